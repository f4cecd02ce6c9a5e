#pragma once
// The buffers a capture device fills, in the order its owner queued them; shared by the
// in-memory and the sound server's capture devices.  Any thread.

#include "platform/AudioDeviceInternal.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

namespace vx {

class GsmEncoder;

namespace audio_detail {

class CaptureQueue {
public:
    CaptureQueue(bool gsm, WaveCallback* callback);
    ~CaptureQueue();

    void add(WaveHeader* h);
    // Captured PCM, encoded for a GSM device, into the queued buffers; full ones go back.
    void deliver(const char* pcm, size_t bytes);
    // Bytes of PCM the queued buffers can take now (before a GSM device encodes it).
    size_t room() const;
    bool flushOne();
    void returnAll();
    int queued() const;
    void close();
    void postOpen() { post(callback_, live_, WaveMessage::InOpen, nullptr); }
    void postGone() { post(callback_, live_, WaveMessage::InGone, nullptr); }

private:
    mutable std::mutex m_;
    std::deque<WaveHeader*> queue_;
    std::unique_ptr<GsmEncoder> encoder_;
    WaveCallback* callback_;
    Live live_;
    bool closed_ = false;
};

} // namespace audio_detail
} // namespace vx
