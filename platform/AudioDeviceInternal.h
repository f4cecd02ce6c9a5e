#pragma once
// What the sound device files share, inside platform/ only: the backend behind a WaveIn or
// WaveOut, how a device's notifications reach its owner, and the device format.

#include "platform/AudioDevice.h"

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>

namespace vx {

namespace audio_detail {
class PlaybackQueue;
}

class WaveDeviceBackend {
public:
    virtual ~WaveDeviceBackend() = default;
    // A playback device's queue; null for a capture device.
    virtual audio_detail::PlaybackQueue* playback() { return nullptr; }
    virtual int start() { return WaveResult::Ok; }
    virtual void add(WaveHeader*) {}
    virtual void write(WaveHeader*) {}
    virtual void reset() = 0;
    // Afterwards the device touches no header and posts nothing but its close notification.
    virtual void close() = 0;
};

namespace audio_detail {

// Whether a device still holds the headers it was given (false once it is closed).
using Live = std::shared_ptr<std::atomic<bool>>;

inline void post(WaveCallback* callback, const Live& live, WaveMessage message, WaveHeader* header)
{
    if (!callback)
        return;
    // Queued with the callback as context: dropped if the receiver is gone by then, and
    // buffer and device notifications of a device closed meanwhile are dropped at delivery.
    QMetaObject::invokeMethod(
        callback,
        [callback, live, message, header] {
            if (message != WaveMessage::InOpen && message != WaveMessage::OutOpen && message != WaveMessage::InClose
                && message != WaveMessage::OutClose && !live->load())
                return;
            callback->waveMessage(message, header);
        },
        Qt::QueuedConnection);
}

// Linear PCM as the sound server sees it: 16-bit signed or 8-bit unsigned samples,
// interleaved.
struct PcmFormat {
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t sampleBytes = 2;

    int64_t frameBytes() const { return int64_t(channels) * sampleBytes; }
    // Whole frames only.
    int64_t bytesFor(int64_t us) const { return frameBytes() * (int64_t(rate) * us / 1000000); }
    int64_t durationUs(int64_t bytes) const
    {
        return frameBytes() > 0 && rate > 0 ? bytes / frameBytes() * 1000000 / rate : 0;
    }
    char silence() const { return sampleBytes == 1 ? char(0x80) : char(0); }
};

struct DeviceFormat {
    PcmFormat pcm; // what the device hands out or takes (GSM: 16-bit mono)
    bool gsm = false;
};

// Ok and out filled in when a device can take the format (AudioFormat.cpp).
int checkFormat(const WaveFormatEx& f, DeviceFormat& out);

} // namespace audio_detail

// Raised, from any thread, each time the sound server answers again after it did not (or was not
// there); receivers connect queued.
class SoundServerNotice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void answering();
    // The sound server's state as the audio layer sees it changed (a WaveResult code).
    void stateChanged(int state);
    // A sink or source was added, or the lists were read anew.
    void devicesChanged();
};

namespace audio_detail {
// What whenSoundServerAnswers and onSoundServerState listen to; the sound server connection and
// the in-memory devices raise it.
SoundServerNotice& answeringNotice();
} // namespace audio_detail
} // namespace vx
