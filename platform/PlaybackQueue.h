#pragma once
// The blocks a playback device has been given and not yet handed to the sound server: the
// bound on how much sound waits (a buffer length), GSM decoding, and keyed sound's schedule.
// Shared by the in-memory and the Qt playback devices.  Any thread.

#include "platform/AudioDeviceInternal.h"
#include "platform/KeyedSchedule.h"

#include <QAudioFormat>
#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace vx {

class GsmDecoder;

namespace audio_detail {

// Bytes per second of the blocks as written (GSM bytes or PCM) and of the PCM they become.
struct PlaybackRates {
    uint32_t block = 0;
    uint32_t pcm = 0;
    uint32_t pcmFrame = 1;
};

class PlaybackQueue {
public:
    // limitUs: at most this much sound waits before the newest block (0 = no bound).
    PlaybackQueue(bool gsm, WaveCallback* callback, PlaybackRates rates = {}, int64_t limitUs = 0);
    ~PlaybackQueue();

    void push(WaveHeader* h);

    // Sound that piled up (a burst at the start, or after a stall) is dropped, oldest first,
    // rather than kept as delay: aheadUs is what the device holds already beyond this queue.
    void trim(int64_t aheadUs);

    // Up to max bytes of PCM; a block is returned to its owner as soon as the device has
    // converted it into its own staging buffer.
    QByteArray take(qsizetype max);

    // One whole block, converted (or what a trim left of the oldest).
    bool takeBlock(QByteArray& pcm);

    // Keyed sound: a block with a due time that would start later than this after it is
    // dropped whole (KeyedSchedule).  0: every block plays as it comes.
    void setLateLimit(int64_t us, const QAudioFormat& pcm);

    // The next block as it is played when its first frame would start at startUs, or after
    // the block played before it, whichever is later: nothing when the schedule drops it,
    // otherwise all of it, after silence up to its time when it comes early (the blocks before
    // it were dropped), so that the keying is heard in its time.
    bool takeKeyedBlock(QByteArray& pcm, int64_t startUs);

    bool hasData() const;
    int queued() const;
    void reset();
    void close();
    void postOpen() { post(callback_, live_, WaveMessage::OutOpen, nullptr); }

private:
    static size_t blockBytes(const WaveHeader* h) { return std::min<size_t>(h->bufferLength, h->data.size()); }
    int64_t blockUs(size_t bytes) const { return int64_t(bytes) * 1000000 / rates_.block; }
    int64_t pcmUs(qsizetype bytes) const { return int64_t(bytes) * 1000000 / rates_.pcm; }

    void trimLocked(int64_t aheadUs);
    bool stageNext();

    mutable std::mutex m_;
    std::deque<WaveHeader*> queue_;
    size_t queuedBytes_ = 0;
    QByteArray stage_;
    int64_t stageDueUs_ = 0; // the staged block's due time; 0: no schedule
    int64_t keyedUntilUs_ = 0; // when the keyed block played last ends
    int64_t lateLimitUs_ = 0;
    QAudioFormat pcmFormat_;
    std::unique_ptr<GsmDecoder> decoder_;
    WaveCallback* callback_;
    Live live_;
    PlaybackRates rates_;
    int64_t limitUs_;
    bool closed_ = false;
};

} // namespace audio_detail
} // namespace vx
