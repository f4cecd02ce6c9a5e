#pragma once
// Capture through Qt Multimedia: the device an open WaveIn holds, whose worker reads the
// sound server on the audio thread.

#include "platform/AudioDeviceInternal.h"
#include "platform/CaptureQueue.h"

#include <QAudioFormat>
#include <cstdint>
#include <memory>

namespace vx::audio_detail {

class QtInWorker;

class QtIn final : public WaveDeviceBackend {
public:
    QtIn(bool gsm, WaveCallback* cb, const QAudioFormat& format)
        : queue_(std::make_shared<CaptureQueue>(gsm, cb))
        , format_(format)
    {
    }
    ~QtIn() override { close(); }

    int open(uint32_t deviceId, const DeviceFormat& df);
    int start() override;
    void add(WaveHeader* h) override { queue_->add(h); }
    void reset() override;
    void close() override;

    CaptureQueue& queue() { return *queue_; }

private:
    std::shared_ptr<CaptureQueue> queue_;
    QAudioFormat format_;
    // Lives on the audio thread; close() has it deleted there.
    QtInWorker* worker_ = nullptr;
};

} // namespace vx::audio_detail
