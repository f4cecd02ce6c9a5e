#pragma once
// Capture from a stream of the sound server: the device an open WaveIn holds.  The server hands
// over what it records as it records it (the stream's read callback, on the audio thread), and
// the device fills its owner's buffers with it; what comes while the owner has no buffer queued
// waits a while (BacklogUs in PulseCapture.cpp) for the next one.

#include "platform/AudioDeviceInternal.h"
#include "platform/CaptureQueue.h"
#include "platform/PulseStream.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace vx::audio_detail {

class PulseIn final : public WaveDeviceBackend, public PulseDevice {
public:
    PulseIn(bool gsm, WaveCallback* cb, const PcmFormat& format);
    ~PulseIn() override { close(); }

    // Ok, with the sound server's name for the device opened (empty: its default).
    int open(const WaveDevice& device, QString& opened) { return openStream(device, opened); }
    int start() override;
    void add(WaveHeader* h) override;
    void reset() override;
    void close() override;

    CaptureQueue& queue() { return *queue_; }

private:
    // Audio thread, lock held.
    pa_stream* newStream(pa_context* c) override;
    void kicked() override { deliver(); }
    void deviceGone() override { queue_->postGone(); }
    void read();
    void deliver();
    void corked(bool on);

    static void readCallback(pa_stream* s, size_t bytes, void* self);

    std::unique_ptr<CaptureQueue> queue_;
    PcmFormat format_;
    // Under the loop's lock.
    bool started_ = false;
    QByteArray backlog_; // recorded, not yet taken by a buffer
};

} // namespace vx::audio_detail
