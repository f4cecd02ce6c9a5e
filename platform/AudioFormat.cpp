// The wave formats a device accepts, and the PCM each is for the sound server.
#include "platform/AudioDeviceInternal.h"

#include "platform/GsmCodec.h"

namespace vx::audio_detail {

// Fills out only on success; on BadFormat it is left as it was.
int checkFormat(const WaveFormatEx& f, DeviceFormat& out)
{
    if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000)
        return WaveResult::BadFormat;
    if (f.wFormatTag == WaveFormatPcm) {
        if ((f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nChannels < 1 || f.nChannels > 2)
            return WaveResult::BadFormat;
        // The header fields must agree exactly: 16-bit stereo at 44100 Hz needs block align 4 and
        // 176400 average bytes per second.
        if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8 || f.nAvgBytesPerSec != f.nSamplesPerSec * f.nBlockAlign)
            return WaveResult::BadFormat;
        out.pcm = {f.nSamplesPerSec, f.nChannels, uint16_t(f.wBitsPerSample / 8)};
        out.gsm = false;
        return WaveResult::Ok;
    }
    if (f.wFormatTag == WaveFormatGsm610) {
        if (f.nChannels != 1 || f.nBlockAlign != GsmBytesPerBlock)
            return WaveResult::BadFormat;
        // GSM reaches the sound server as 16-bit mono PCM at the stated rate; only channels and
        // the 65-byte block are checked here.
        out.pcm = {f.nSamplesPerSec, 1, 2};
        out.gsm = true;
        return WaveResult::Ok;
    }
    return WaveResult::BadFormat;
}

} // namespace vx::audio_detail
