#pragma once
// Playback through Qt Multimedia: the device an open WaveOut holds, whose worker feeds the
// sound server on the audio thread.

#include "platform/AudioDeviceInternal.h"
#include "platform/PlaybackQueue.h"

#include <QAudioFormat>
#include <cstdint>
#include <memory>

namespace vx::audio_detail {

class QtOutWorker;

class QtOut final : public WaveDeviceBackend {
public:
    QtOut(bool gsm, WaveCallback* cb, const QAudioFormat& format, PlaybackRates rates, int64_t limitUs, bool continuous,
          int64_t aheadUs = 0)
        : queue_(std::make_shared<PlaybackQueue>(gsm, cb, rates, limitUs))
        , format_(format)
        , limitUs_(limitUs)
        , continuous_(continuous)
        , aheadUs_(aheadUs)
    {
    }
    ~QtOut() override { close(); }

    int open(uint32_t deviceId, const DeviceFormat& df);
    void write(WaveHeader* h) override;
    void reset() override;
    void close() override;

    PlaybackQueue& queue() { return *queue_; }
    PlaybackQueue* playback() override { return queue_.get(); }

private:
    std::shared_ptr<PlaybackQueue> queue_;
    QAudioFormat format_;
    int64_t limitUs_;
    bool continuous_ = false;
    int64_t aheadUs_ = 0; // WaveOut::setPlayAhead
    // Lives on the audio thread; close() has it deleted there.
    QtOutWorker* worker_ = nullptr;
};

} // namespace vx::audio_detail
