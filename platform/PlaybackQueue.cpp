/*
 * Holds written blocks in a deque and stages them one at a time: each is decoded from GSM when
 * configured, and its header goes back to the owner as soon as it is staged. Blocks are then
 * handed out by take, takeBlock or takeKeyedBlock. With a nonzero buffer length, every push
 * records how late the block came, and that sets a target delay. take then holds sound back after
 * running dry until the target is met, staged blocks are shortened with a crossfade when excess
 * lasts, and sound beyond the hard bound is dropped. Public methods lock m_; the helpers ending in
 * Locked and stageNext expect it already held.
 */
#include "platform/PlaybackQueue.h"

#include "platform/GsmCodec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace vx::audio_detail {

namespace {

// Unsigned 8-bit samples are centred by subtracting 128 (byte 200 gives 72); otherwise the sample
// is 16-bit, copied with memcpy so an unaligned position can still be read.
qsizetype sampleAt(const char* p, uint32_t sampleBytes)
{
    if (sampleBytes == 1)
        return qsizetype(uint8_t(*p)) - 128;
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void setSample(char* p, uint32_t sampleBytes, qsizetype v)
{
    if (sampleBytes == 1) {
        *p = char(uint8_t(std::clamp<qsizetype>(v + 128, 0, 255)));
        return;
    }
    const auto s = int16_t(std::clamp<qsizetype>(v, -32768, 32767));
    std::memcpy(p, &s, 2);
}
} // namespace

qsizetype cutFrames(QByteArray& pcm, qsizetype frames, const PlaybackRates& rates)
{
    // A frame size of 0 is treated as 1 so the divisions below cannot divide by zero.
    const qsizetype frame = qsizetype(std::max<uint32_t>(rates.pcmFrame, 1));
    const uint32_t sb = rates.pcmSampleBytes == 1 ? 1 : 2;
    // Cutting f frames needs 2f frames: the first f are overwritten by a blend with the next f,
    // which are then removed. For example, 1000 bytes with 4-byte frames allow at most 125 frames.
    frames = std::min(frames, pcm.size() / frame / 2);
    if (frames <= 0)
        return 0;
    const qsizetype n = frames * frame;
    char* d = pcm.data();
    // The loop steps by sample, and f is the frame index, so every sample of one frame gets the
    // same weight.
    for (qsizetype at = 0; at + qsizetype(sb) <= n; at += sb) {
        const qsizetype f = at / frame;
        // With frames = 4, frame 0 mixes 7/8 of a with 1/8 of b, and frame 3 mixes 1/8 of a with
        // 7/8 of b.
        const qsizetype a = sampleAt(d + at, sb), b = sampleAt(d + at + n, sb);
        // The later sound's weight rises from near 0 to near 1 across the overlap.
        setSample(d + at, sb, (a * (2 * (frames - f) - 1) + b * (2 * f + 1)) / (2 * frames));
    }
    // The second copy, already blended into the first, is removed, so the block shrinks by exactly
    // n bytes.
    pcm.remove(n, n);
    return frames;
}


// When block or pcm is 0 the buffer length is forced to 0, so blockUs and pcmUs, which divide by
// those rates, are only used when both are set.
PlaybackQueue::PlaybackQueue(bool gsm, WaveCallback* callback, PlaybackRates rates, int64_t limitUs, ClockFn clock)
    : callback_(callback)
    , live_(std::make_shared<std::atomic<bool>>(true))
    , rates_(rates)
    , limitUs_(rates.block > 0 && rates.pcm > 0 ? limitUs : 0)
    , clock_(clock ? std::move(clock) : ClockFn(waveClockUs))
    , targetUs_(limitUs_)
{
    if (gsm)
        decoder_ = std::make_unique<GsmDecoder>();
}

PlaybackQueue::~PlaybackQueue() = default;

void PlaybackQueue::setDeviceSlack(int64_t us)
{
    std::lock_guard lock(m_);
    // A negative slack counts as none.
    deviceSlackUs_ = std::max<int64_t>(0, us);
}

void PlaybackQueue::setBlockLimit(uint32_t blocks)
{
    std::lock_guard lock(m_);
    blockLimit_ = blocks;
}

void PlaybackQueue::push(WaveHeader* h)
{
    std::lock_guard lock(m_);
    if (closed_)
        return;
    // The arrival is timed before its bytes are added to the stream length, so its lateness is
    // measured against the sound before it.
    if (limitUs_ > 0)
        arrivedLocked(blockBytes(h));
    queue_.push_back(h);
    queuedBytes_ += blockBytes(h);
    // Trims against what the device held at the last trim call.
    trimLocked(aheadUs_);
}

void PlaybackQueue::skip(size_t bytes)
{
    std::lock_guard lock(m_);
    // Advancing the stream length keeps the next arrival from looking late by the dropped block's
    // duration.
    pushedBytes_ += bytes;
}

void PlaybackQueue::trim(int64_t aheadUs)
{
    std::lock_guard lock(m_);
    aheadUs_ = aheadUs;
    trimLocked(aheadUs);
}

QByteArray PlaybackQueue::take(qsizetype max)
{
    std::lock_guard lock(m_);
    QByteArray out;
    const int64_t now = limitUs_ > 0 ? clock_() : 0;
    // After running dry, nothing is returned until mayStartLocked finds the target reached.
    if (limitUs_ > 0 && refilling_) {
        if (!mayStartLocked(now))
            return out;
        refilling_ = false;
    }
    while (out.size() < max) {
        if (stage_.isEmpty()) {
            if (!stageNext()) {
                // Nothing more, and the device holds (almost) nothing: dry.
                if (limitUs_ > 0 && aheadUs_ + pcmUs(out.size()) < jitter::DryUs)
                    refilling_ = true;
                break;
            }
            // Excess is judged at the time this block would start playing: now, plus what this
            // call has already returned.
            if (limitUs_ > 0)
                takeExcessLocked(now + pcmUs(out.size()));
        }
        const qsizetype n = std::min(stage_.size(), max - out.size());
        out.append(stage_.constData(), n);
        stage_.remove(0, n);
    }
    return out;
}

bool PlaybackQueue::takeBlock(QByteArray& pcm)
{
    std::lock_guard lock(m_);
    if (stage_.isEmpty()) {
        if (!stageNext())
            return false;
        if (limitUs_ > 0)
            takeExcessLocked(clock_());
    }
    // takeBlock ignores refilling and timing and always empties the stage.
    pcm = stage_;
    stage_.clear();
    stageDueUs_ = 0;
    return true;
}

void PlaybackQueue::setLateLimit(int64_t us, const PcmFormat& pcm)
{
    std::lock_guard lock(m_);
    lateLimitUs_ = us;
    pcmFormat_ = pcm;
}

bool PlaybackQueue::takeKeyedBlock(QByteArray& pcm, int64_t startUs)
{
    std::lock_guard lock(m_);
    if (stage_.isEmpty() && !stageNext())
        return false;
    // A sound server whose buffer grew past the one asked for (after its stream ran dry)
    // asks for more while it still holds the block before: that one's end bounds the start.
    startUs = std::max(startUs, keyedUntilUs_);
    pcm.clear();
    // When the schedule drops the block, pcm stays empty, yet the call still returns true.
    if (KeyedSchedule::plays(stageDueUs_, startUs, lateLimitUs_)) {
        // Silence is added only with a late limit set and a block due after the start. Due at
        // 1,050,000 and starting at 1,000,000 gives 50 ms of silence first.
        if (lateLimitUs_ > 0 && stageDueUs_ > startUs) {
            pcm.fill(pcmFormat_.silence(), qsizetype(pcmFormat_.bytesFor(stageDueUs_ - startUs)));
        }
        pcm += stage_;
        // Only a block that plays moves the end; a dropped one leaves keyedUntilUs_ as it was.
        keyedUntilUs_ = startUs + pcmFormat_.durationUs(pcm.size());
    }
    stage_.clear();
    stageDueUs_ = 0;
    return true;
}

bool PlaybackQueue::keyedBlockDueAfter(int64_t untilUs)
{
    std::lock_guard lock(m_);
    if (stage_.isEmpty() && !stageNext())
        return false;
    // Without a late limit, no block is ever held for a later request.
    return lateLimitUs_ > 0 && stageDueUs_ > std::max(untilUs, keyedUntilUs_);
}

bool PlaybackQueue::hasData() const
{
    std::lock_guard lock(m_);
    return !queue_.empty() || !stage_.isEmpty();
}

int PlaybackQueue::queued() const
{
    std::lock_guard lock(m_);
    return int(queue_.size());
}

WaveOut::Depth PlaybackQueue::depth() const
{
    std::lock_guard lock(m_);
    WaveOut::Depth d;
    if (limitUs_ <= 0)
        return d;
    const int64_t now = clock_();
    d.targetUs = targetUs_;
    d.spreadUs = spreadUs_;
    // The delay at which the sound now plays, beyond the delay of the earliest arrival in the
    // window.
    d.playoutUs = lateness_.empty() ? 0 : playoutLocked(now) - leastLateLocked();
    d.waitingUs = aheadUs_ + waitingLocked();
    d.waiting = refilling_;
    d.cutUs = cutUs_;
    d.droppedUs = droppedUs_;
    return d;
}

void PlaybackQueue::reset()
{
    std::lock_guard lock(m_);
    // Queued headers go back to their owner; a staged block's header was already returned by
    // stageNext.
    for (WaveHeader* h : queue_)
        post(callback_, live_, WaveMessage::OutDone, h);
    queue_.clear();
    queuedBytes_ = 0;
    stage_.clear();
    stageDueUs_ = 0;
    keyedUntilUs_ = 0;
    if (decoder_)
        decoder_->clear();
    // What comes next is a stream of its own.
    lateness_.clear();
    // The next stream again waits for the target before anything is taken.
    refilling_ = true;
    excessSinceUs_.reset();
}

void PlaybackQueue::close()
{
    std::lock_guard lock(m_);
    closed_ = true;
    live_->store(false);
    queue_.clear();
    queuedBytes_ = 0;
    stage_.clear();
    post(callback_, live_, WaveMessage::OutClose, nullptr);
}

// now plus everything still held is when the queued sound ends; subtracting the stream's length
// gives that end's offset, which is comparable with an arrival's lateness.
int64_t PlaybackQueue::playoutLocked(int64_t nowUs) const { return nowUs + aheadUs_ + waitingLocked() - blockUs(pushedBytes_); }

int64_t PlaybackQueue::leastLateLocked() const
{
    int64_t least = std::numeric_limits<int64_t>::max();
    for (const Lateness& l : lateness_)
        least = std::min(least, l.lateUs);
    return least;
}

void PlaybackQueue::forgetOldLocked(int64_t nowUs)
{
    // Entries sit in arrival order, so only the front can be older than the window.
    while (!lateness_.empty() && nowUs - lateness_.front().atUs > jitter::WindowUs)
        lateness_.pop_front();
}

void PlaybackQueue::arrivedLocked(size_t bytes)
{
    const int64_t now = clock_();
    // If the stream has 1 s pushed and this block arrives at clock 5 s, late is 4 s. A 20 ms block
    // arriving at 5.02 s is again 4 s late; one arriving at 5.07 s is 4.05 s late and 50 ms above
    // the least.
    const int64_t late = now - blockUs(pushedBytes_);
    forgetOldLocked(now);
    int64_t least = lateness_.empty() ? late : std::min(leastLateLocked(), late);
    // With a 100 ms buffer the hard bound is max(200 ms, 600 ms) = 600 ms.
    if (late - least > jitter::hardBound(limitUs_)) {
        // The sender paused (nothing to send while not transmitting) or was cut off:
        // a new stream.
        lateness_.clear();
        least = late;
    }
    lateness_.push_back({now, late, late - least});
    pushedBytes_ += bytes;
    std::vector<int64_t> above;
    above.reserve(lateness_.size());
    for (const Lateness& l : lateness_)
        above.push_back(l.aboveUs);
    // With 250 entries let is 2, so the third-largest aboveUs is the spread; below 100 entries let
    // is 0 and the largest one counts.
    const auto let = ptrdiff_t(above.size() * size_t(jitter::LetLatePerMille) / 1000);
    const auto at = above.end() - 1 - let;
    // nth_element only puts the chosen rank in place, which is cheaper than a full sort.
    std::nth_element(above.begin(), at, above.end());
    const int64_t spread = *at;
    spreadUs_ = spread;
    // A 60 ms buffer with a 100 ms spread gives a 110 ms target; the result is never below the
    // buffer length nor above 250 ms or the buffer length.
    const int64_t measured = std::clamp(spread + jitter::MarginUs, limitUs_, jitter::maxTarget(limitUs_));
    // The target rises at once but falls at most 100 ms per second since the last arrival: 20 ms
    // later it can drop by 2 ms.
    if (measured >= targetUs_)
        targetUs_ = measured;
    else
        targetUs_ = std::max(measured, targetUs_ - jitter::FallPerSecondUs * std::max<int64_t>(0, now - targetAtUs_) / 1000000);
    targetAtUs_ = now;
}

bool PlaybackQueue::mayStartLocked(int64_t nowUs) const
{
    if (queue_.empty() && stage_.isEmpty())
        return false;
    if (lateness_.empty())
        return true;
    // The newest block is left out of what is waiting. Playback starts on whichever comes first:
    // the target waiting, the playout delay reaching the target, the block limit being hit, or the
    // hard bound being reached.
    const int64_t waiting = aheadUs_ + waitingLocked();
    const int64_t newest = queue_.empty() ? 0 : blockUs(blockBytes(queue_.back()));
    return waiting - newest >= targetUs_ || playoutLocked(nowUs) - leastLateLocked() >= targetUs_
           || (blockLimit_ > 0 && queue_.size() >= blockLimit_) || waiting - newest >= jitter::hardBound(limitUs_);
}

void PlaybackQueue::takeExcessLocked(int64_t nowUs)
{
    forgetOldLocked(nowUs);
    if (lateness_.empty()) {
        excessSinceUs_.reset();
        return;
    }
    // Excess is the delay beyond both the target and what the device itself may hold.
    const int64_t excess = playoutLocked(nowUs) - leastLateLocked() - targetUs_ - deviceSlackUs_;
    if (excess <= jitter::ExcessFloorUs) {
        excessSinceUs_.reset();
        return;
    }
    // The hold time starts at the first sign of excess and restarts whenever excess falls to 2 ms
    // or less.
    if (!excessSinceUs_)
        excessSinceUs_ = nowUs;
    if (nowUs - *excessSinceUs_ < jitter::ExcessHoldUs)
        return;
    // With a 20 ms staged block and 50 ms excess, the cut is an eighth, 2.5 ms; at 16000 PCM bytes
    // per second and 2-byte frames that is 20 frames.
    const int64_t share = excess > jitter::LargeExcessUs ? 4 : 8;
    const int64_t cutUs = std::min(excess, pcmUs(stage_.size()) / share);
    const qsizetype frames = qsizetype(cutUs * int64_t(rates_.pcm) / 1000000 / std::max<uint32_t>(rates_.pcmFrame, 1));
    const qsizetype cut = cutFrames(stage_, frames, rates_);
    // cutUs_ adds what cutFrames really took, which can be less than asked for on a short block.
    cutUs_ += pcmUs(cut * qsizetype(std::max<uint32_t>(rates_.pcmFrame, 1)));
}

void PlaybackQueue::trimLocked(int64_t aheadUs)
{
    if (limitUs_ <= 0 || closed_ || queue_.empty())
        return;
    const int64_t bound = jitter::hardBound(limitUs_);
    for (;;) {
        // The newest block never counts against the bound and is never dropped.
        const int64_t waiting = aheadUs + pcmUs(stage_.size()) + blockUs(queuedBytes_ - blockBytes(queue_.back()));
        const int64_t excess = waiting - bound;
        if (excess <= 0)
            return;
        if (stage_.isEmpty()) {
            if (queue_.size() < 2)
                return;
            WaveHeader* h = queue_.front();
            // A whole oldest block goes when it fits within the excess; otherwise it is staged and
            // cut partially in the next pass.
            if (blockUs(blockBytes(h)) <= excess) {
                queue_.pop_front();
                queuedBytes_ -= blockBytes(h);
                droppedUs_ += blockUs(blockBytes(h));
                post(callback_, live_, WaveMessage::OutDone, h);
            } else {
                stageNext(); // only part of it goes: cut below, in whole frames
            }
            continue;
        }
        const qsizetype frame = qsizetype(rates_.pcmFrame);
        // Microseconds are rounded up to bytes, then up to whole frames: 10,001 µs at 16000 B/s
        // gives 161 bytes, which becomes 162 with 2-byte frames.
        qsizetype cut = qsizetype((excess * rates_.pcm + 999999) / 1000000);
        cut = std::min(stage_.size(), (cut + frame - 1) / frame * frame);
        if (cut <= 0)
            return;
        stage_.remove(0, cut);
        droppedUs_ += pcmUs(cut);
        stageDueUs_ = 0; // what is left of it plays as it is
    }
}

bool PlaybackQueue::stageNext()
{
    if (closed_ || queue_.empty())
        return false;
    WaveHeader* h = queue_.front();
    queue_.pop_front();
    const size_t n = blockBytes(h);
    queuedBytes_ -= n;
    // A GSM stream is decoded into PCM here; otherwise the block's bytes are copied as they are.
    stage_ = decoder_ ? decoder_->feed(h->data.data(), n) : QByteArray(h->data.data(), qsizetype(n));
    stageDueUs_ = h->dueUs; // its header goes back to its owner now
    // Once the block is copied or decoded, its header is no longer needed and goes back to its
    // owner.
    post(callback_, live_, WaveMessage::OutDone, h);
    return true;
}

} // namespace vx::audio_detail
