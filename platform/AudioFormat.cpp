// The wave formats a device accepts, and the PCM the sound server sees for each.
#include "platform/AudioDeviceInternal.h"

#include "platform/GsmCodec.h"

namespace vx::audio_detail {

int checkFormat(const WaveFormatEx& f, DeviceFormat& out)
{
    if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000)
        return WaveResult::BadFormat;
    if (f.wFormatTag == WaveFormatPcm) {
        if ((f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nChannels < 1 || f.nChannels > 2)
            return WaveResult::BadFormat;
        if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8 || f.nAvgBytesPerSec != f.nSamplesPerSec * f.nBlockAlign)
            return WaveResult::BadFormat;
        out.pcm.setSampleRate(int(f.nSamplesPerSec));
        out.pcm.setChannelCount(f.nChannels);
        out.pcm.setSampleFormat(f.wBitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        out.gsm = false;
        return WaveResult::Ok;
    }
    if (f.wFormatTag == WaveFormatGsm610) {
        if (f.nChannels != 1 || f.nBlockAlign != GsmBytesPerBlock)
            return WaveResult::BadFormat;
        out.pcm.setSampleRate(int(f.nSamplesPerSec));
        out.pcm.setChannelCount(1);
        out.pcm.setSampleFormat(QAudioFormat::Int16);
        out.gsm = true;
        return WaveResult::Ok;
    }
    return WaveResult::BadFormat;
}

} // namespace vx::audio_detail
