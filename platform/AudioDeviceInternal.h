#pragma once
// What the sound device files share, inside platform/ only: the backend behind a WaveIn or
// WaveOut, how a device's notifications reach its owner, and the device format.

#include "platform/AudioDevice.h"

#include <QAudioFormat>
#include <QMetaObject>
#include <atomic>
#include <memory>

namespace vx {

class SoundServerNotice;

class WaveDeviceBackend {
public:
    virtual ~WaveDeviceBackend() = default;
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
    // buffer notifications of a device closed meanwhile are dropped at delivery.
    QMetaObject::invokeMethod(
        callback,
        [callback, live, message, header] {
            if ((message == WaveMessage::InData || message == WaveMessage::OutDone) && !live->load())
                return;
            callback->waveMessage(message, header);
        },
        Qt::QueuedConnection);
}

struct DeviceFormat {
    QAudioFormat pcm; // what the sound server sees
    bool gsm = false;
};

// Ok and out filled in when a device can take the format (AudioFormat.cpp).
int checkFormat(const WaveFormatEx& f, DeviceFormat& out);

// What whenSoundServerAnswers and onSoundServerState listen to; the audio thread and the
// in-memory devices raise it.
SoundServerNotice& answeringNotice();

} // namespace audio_detail
} // namespace vx
