#pragma once
// The blocks a playback device has been given and not yet handed to the sound server: with a
// buffer length a jitter buffer (below), GSM decoding, and keyed sound's schedule.  Shared by
// the in-memory and the sound server's playback devices.  Any thread.

#include "platform/AudioDeviceInternal.h"
#include "platform/KeyedSchedule.h"

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vx {

class GsmDecoder;

namespace audio_detail {

// Bytes per second of the blocks as written (GSM bytes or PCM) and of the PCM they become.
struct PlaybackRates {
    uint32_t block = 0;
    uint32_t pcm = 0;
    uint32_t pcmFrame = 1;
    uint32_t pcmSampleBytes = 2; // 1: unsigned 8-bit samples
};

// The jitter buffer's measures.
namespace jitter {
// How long the lateness of arrivals is remembered.
constexpr int64_t WindowUs = 8000000;
// The target covers all but the latest arrivals of the window: this share of them (in
// thousandths) is let through late.  A rare longest stall (TCP's recovery of a lost packet
// that was lost again) then costs some sound once, rather than keeping the delay it asked for
// through the whole window.
constexpr int64_t LetLatePerMille = 10;
// Kept beyond the spread measured, for what the window has not seen yet.
constexpr int64_t MarginUs = 10000;
// The most the target grows to for jitter (never below the buffer length): a round trip and
// a few blocks of a long path, which a lost packet stalls TCP for.
constexpr int64_t MaxTargetUs = 250000;
// Once the spread shrinks, the target follows this much a second.
constexpr int64_t FallPerSecondUs = 100000;
// Excess is taken away only once it has lasted this long, and only above this much.
constexpr int64_t ExcessHoldUs = 500000;
constexpr int64_t ExcessFloorUs = 2000;
// Above this much excess a quarter of each block goes, below it an eighth.
constexpr int64_t LargeExcessUs = 200000;
// A device holding less than this has run dry.
constexpr int64_t DryUs = 2000;

inline int64_t maxTarget(int64_t bufferUs) { return std::max(bufferUs, MaxTargetUs); }
// Beyond this much waiting the oldest is dropped at once; a block later than this against the
// earliest begins a new stream (the sender paused or was cut off), it is not jitter.
// Kept above the target's cap, so the one stall of a lost retransmission the target gave up
// on plays late once rather than being cut.
constexpr int64_t HardBoundFloorUs = 600000;
inline int64_t hardBound(int64_t bufferUs) { return std::max(2 * bufferUs, HardBoundFloorUs); }
} // namespace jitter

// Takes frames away from the start of pcm, the sound before and after them overlapped across
// as many frames, so that the join neither clicks nor leaves a hole.  Returns the frames taken
// (fewer when the block is too short for it).
qsizetype cutFrames(QByteArray& pcm, qsizetype frames, const PlaybackRates& rates);

// With a buffer length the queue is a jitter buffer.  Each block's arrival is timed against
// the sound before it in the stream (its lateness); the spread of lateness over the last few
// seconds, counted against the earliest arrival before each block, sets the target: the sound
// kept waiting before a block that comes on time, at least the buffer length, at most 250 ms
// (or the buffer length), coming down slowly once the spread shrinks.  The spread leaves out
// the latest 1 % of the window's arrivals: those run the queue dry.  After running
// dry the queue plays again only once the target is reached.  Excess over the target that
// lasts is taken from each block as it is staged, an eighth or a quarter of it, with a
// crossfade; only what waits beyond the hard bound is dropped at once.
class PlaybackQueue {
public:
    using ClockFn = std::function<int64_t()>;

    // limitUs: the buffer length; 0 = no bound, every block plays as it comes.  clock: of
    // arrivals and takes, waveClockUs when empty.
    PlaybackQueue(bool gsm, WaveCallback* callback, PlaybackRates rates = {}, int64_t limitUs = 0, ClockFn clock = {});
    ~PlaybackQueue();

    // The owner drops blocks once this many wait: filling up again ends there.
    void setBlockLimit(uint32_t blocks);

    // The most the device itself holds: a sound card kept fed with silence between sounds
    // holds its whole buffer, which delays the next block but is no excess of this queue's.
    void setDeviceSlack(int64_t us);

    void push(WaveHeader* h);

    // A block the owner dropped: its sound is missing from the stream, not late.
    void skip(size_t bytes);

    // aheadUs is what the device holds already beyond this queue.  Sound piled up beyond the
    // hard bound (a long backlog) is dropped at once, oldest first.
    void trim(int64_t aheadUs);

    // Up to max bytes of PCM; a block is returned to its owner as soon as the device has
    // converted it into its own staging buffer.  With a buffer length: nothing while the queue
    // fills up again after running dry, and lasting excess taken from each block as it comes.
    QByteArray take(qsizetype max);

    // One whole block, converted (or what a trim left of the oldest), whatever the time; with
    // a buffer length, lasting excess taken from it as take() does.
    bool takeBlock(QByteArray& pcm);

    // Keyed sound: a block with a due time that would start later than this after it is
    // dropped whole (KeyedSchedule).  0: every block plays as it comes.
    void setLateLimit(int64_t us, const PcmFormat& pcm);

    // The next block as it is played when its first frame would start at startUs, or after
    // the block played before it, whichever is later: nothing when the schedule drops it,
    // otherwise all of it, after silence up to its time when it comes early (the blocks before
    // it were dropped), so that the keying is heard in its time.
    bool takeKeyedBlock(QByteArray& pcm, int64_t startUs);
    // Whether the next keyed block is due after untilUs (it then waits for a later request).
    bool keyedBlockDueAfter(int64_t untilUs);

    bool hasData() const;
    int queued() const;
    WaveOut::Depth depth() const;
    void reset();
    void close();
    void postOpen() { post(callback_, live_, WaveMessage::OutOpen, nullptr); }
    void postGone() { post(callback_, live_, WaveMessage::OutGone, nullptr); }

private:
    // One arrival: when it came, how late against the sound before it, and how much later
    // than the earliest arrival before it in the window.
    struct Lateness {
        int64_t atUs;
        int64_t lateUs;
        int64_t aboveUs;
    };

    static size_t blockBytes(const WaveHeader* h) { return std::min<size_t>(h->bufferLength, h->data.size()); }
    int64_t blockUs(size_t bytes) const { return int64_t(bytes) * 1000000 / rates_.block; }
    int64_t pcmUs(qsizetype bytes) const { return int64_t(bytes) * 1000000 / rates_.pcm; }

    int64_t waitingLocked() const { return pcmUs(stage_.size()) + blockUs(queuedBytes_); }
    int64_t playoutLocked(int64_t nowUs) const;
    int64_t leastLateLocked() const;
    void forgetOldLocked(int64_t nowUs);
    void arrivedLocked(size_t bytes);
    bool mayStartLocked(int64_t nowUs) const;
    void takeExcessLocked(int64_t nowUs);
    void trimLocked(int64_t aheadUs);
    bool stageNext();

    mutable std::mutex m_;
    std::deque<WaveHeader*> queue_;
    size_t queuedBytes_ = 0;
    QByteArray stage_;
    int64_t stageDueUs_ = 0; // the staged block's due time; 0: no schedule
    int64_t keyedUntilUs_ = 0; // when the keyed block played last ends
    int64_t lateLimitUs_ = 0;
    PcmFormat pcmFormat_;
    std::unique_ptr<GsmDecoder> decoder_;
    WaveCallback* callback_;
    Live live_;
    PlaybackRates rates_;
    int64_t limitUs_;
    bool closed_ = false;
    // The jitter buffer (with a buffer length only).
    ClockFn clock_;
    uint64_t pushedBytes_ = 0; // the stream's length so far, skipped blocks included
    int64_t aheadUs_ = 0;      // what the device held at the last trim
    int64_t deviceSlackUs_ = 0; // what the device may hold beyond the target (setDeviceSlack)
    std::deque<Lateness> lateness_;
    int64_t spreadUs_ = 0;
    int64_t targetUs_;
    int64_t targetAtUs_ = 0;
    bool refilling_ = true;
    std::optional<int64_t> excessSinceUs_;
    uint32_t blockLimit_ = 0;
    int64_t cutUs_ = 0;
    int64_t droppedUs_ = 0;
};

} // namespace audio_detail
} // namespace vx
