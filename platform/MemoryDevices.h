/*
 * Declares the shared registry of in-memory sound devices and the two device classes that tests
 * drive by hand. MemoryState holds, under one mutex, the on flag, pointers to live devices by id,
 * scripted open and start results, attempt counts and the simulated server state. MemIn wraps a
 * CaptureQueue and MemOut a PlaybackQueue. Each implements both the backend interface used by the
 * wave devices and the interface that tests use, and each keeps its own registry entry current.
 */
#pragma once
// In-memory sound devices for tests (MemoryAudio): nothing reaches a sound server; tests feed
// capture data and play queued blocks by hand.

#include "platform/AudioDeviceInternal.h"
#include "platform/CaptureQueue.h"
#include "platform/PlaybackQueue.h"

#include <map>
#include <mutex>
#include <utility>

namespace vx::audio_detail {

class MemIn;
class MemOut;

struct MemoryState {
    std::mutex m;
    bool on = false;
    // The pointers are not owned; each device adds and removes its own entry.
    std::map<uint32_t, MemIn*> inputs;
    std::map<uint32_t, MemOut*> outputs;
    // Keyed by direction (true for output) and device id; an absent key means Ok.
    std::map<std::pair<bool, uint32_t>, int> openResults;
    std::map<uint32_t, int> startResults;
    std::map<std::pair<bool, uint32_t>, int> attempts;
    bool answering = true;
    int state = WaveResult::Ok; // as reported to onSoundServerState
};

MemoryState& memory();

class MemIn final : public WaveDeviceBackend, public MemoryWaveIn {
public:
    MemIn(uint32_t id, bool gsm, WaveCallback* cb);
    // Unregistering here too means a device destroyed without close leaves no entry pointing at
    // it.
    ~MemIn() override { unregister(); }

    int start() override;
    void add(WaveHeader* h) override { queue_.add(h); }
    void reset() override;
    void close() override;

    void feed(const QByteArray& pcm) override;
    bool flush() override { return queue_.flushOne(); }
    int queuedBuffers() const override { return queue_.queued(); }
    bool started() const override { return started_; }

    CaptureQueue& queue() { return queue_; }

private:
    void unregister();

    uint32_t id_;
    CaptureQueue queue_;
    bool started_ = false;
};

class MemOut final : public WaveDeviceBackend, public MemoryWaveOut {
public:
    MemOut(uint32_t id, bool gsm, WaveCallback* cb, PlaybackRates rates, int64_t limitUs, const PcmFormat& format);
    ~MemOut() override { unregister(); }

    void write(WaveHeader* h) override { queue_.push(h); }
    void reset() override { queue_.reset(); }
    void close() override;

    int queuedBlocks() const override { return queue_.queued(); }
    bool playNext() override;
    bool playNextAt(int64_t atUs) override;
    QByteArray played() const override;

    PlaybackQueue& queue() { return queue_; }
    PlaybackQueue* playback() override { return &queue_; }

private:
    void unregister();

    uint32_t id_;
    PlaybackQueue queue_;
    PcmFormat format_;
    // mutable so that played(), which is const, can still lock it.
    mutable std::mutex m_;
    QByteArray played_;
    // 0 means playNextAt has not played anything yet.
    int64_t playedUntilUs_ = 0; // when what playNextAt played ends
};

// The result set for opens of that device (Ok when none).
int memoryOpenResult(bool output, uint32_t id);

} // namespace vx::audio_detail
