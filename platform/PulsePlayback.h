#pragma once
// Playback on a stream of the sound server: the device an open WaveOut holds.  The server asks
// for sound as it plays (the stream's write callback, on the audio thread), and the device
// answers from its queue; a block handed over while the server waits for sound goes at once.

#include "platform/AudioDeviceInternal.h"
#include "platform/PlaybackQueue.h"
#include "platform/PulseStream.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace vx::audio_detail {

class PulseOut final : public WaveDeviceBackend, public PulseDevice {
public:
    PulseOut(bool gsm, WaveCallback* cb, const PcmFormat& format, PlaybackRates rates, int64_t limitUs, bool continuous,
             int64_t aheadUs);
    ~PulseOut() override { close(); }

    // Ok, with the sound server's name for the device opened (empty: its default).
    int open(const WaveDevice& device, QString& opened) { return openStream(device, opened); }
    void write(WaveHeader* h) override;
    void reset() override;
    void close() override;

    PlaybackQueue& queue() { return *queue_; }
    PlaybackQueue* playback() override { return queue_.get(); }

private:
    // Audio thread, lock held.
    pa_stream* newStream(pa_context* c) override;
    void streamReady() override { fill(); }
    void streamGone() override { fill(); }
    void deviceGone() override { queue_->postGone(); }
    void retried() override;
    void kicked() override { fill(); }
    // Live sound with a buffer length: a jitter buffer, neither keyed nor known in advance.
    bool live() const { return limitUs_ > 0 && !continuous_ && aheadUs_ <= 0; }
    void fill();
    void fillKeyed();
    int64_t heldUs() const;
    int64_t bufferedUs() const;
    size_t writable() const;
    void send(const QByteArray& pcm);
    void sendSilence(size_t bytes);
    void handOver(const char* data, size_t bytes, bool silent);

    static void writeCallback(pa_stream* s, size_t bytes, void* self);
    static void underflowCallback(pa_stream* s, void* self);

    std::unique_ptr<PlaybackQueue> queue_;
    PcmFormat format_;       // of the queue's sound
    PcmFormat serverFormat_; // at the sound server (see PulsePlayback.cpp)
    int64_t limitUs_;
    bool continuous_;
    int64_t aheadUs_;
    int64_t serverUs_ = 0; // the most the stream's buffer at the server holds
    uint64_t streamNumber_ = 0; // of the stream now (PlaybackUnderflow)
    int64_t writtenFrames_ = 0; // handed over on the stream now (PlaybackWrite)
};

// For tests (AudioDevice.h): the tap on what the playback streams are handed, and a fault of ours.
void tapPlayback(bool on);
PlaybackTap tappedPlayback();
void setPlaybackFault(PlaybackFault fault);

} // namespace vx::audio_detail
