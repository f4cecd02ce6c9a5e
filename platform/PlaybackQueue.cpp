#include "platform/PlaybackQueue.h"

#include "platform/GsmCodec.h"

#include <algorithm>

namespace vx::audio_detail {

PlaybackQueue::PlaybackQueue(bool gsm, WaveCallback* callback, PlaybackRates rates, int64_t limitUs)
    : callback_(callback)
    , live_(std::make_shared<std::atomic<bool>>(true))
    , rates_(rates)
    , limitUs_(rates.block > 0 && rates.pcm > 0 ? limitUs : 0)
{
    if (gsm)
        decoder_ = std::make_unique<GsmDecoder>();
}

PlaybackQueue::~PlaybackQueue() = default;

void PlaybackQueue::push(WaveHeader* h)
{
    std::lock_guard lock(m_);
    if (closed_)
        return;
    queue_.push_back(h);
    queuedBytes_ += blockBytes(h);
    trimLocked(0);
}

void PlaybackQueue::trim(int64_t aheadUs)
{
    std::lock_guard lock(m_);
    trimLocked(aheadUs);
}

QByteArray PlaybackQueue::take(qsizetype max)
{
    std::lock_guard lock(m_);
    QByteArray out;
    while (out.size() < max) {
        if (stage_.isEmpty() && !stageNext())
            break;
        const qsizetype n = std::min(stage_.size(), max - out.size());
        out.append(stage_.constData(), n);
        stage_.remove(0, n);
    }
    return out;
}

bool PlaybackQueue::takeBlock(QByteArray& pcm)
{
    std::lock_guard lock(m_);
    if (stage_.isEmpty() && !stageNext())
        return false;
    pcm = stage_;
    stage_.clear();
    stageDueUs_ = 0;
    return true;
}

void PlaybackQueue::setLateLimit(int64_t us, const QAudioFormat& pcm)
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
    if (KeyedSchedule::plays(stageDueUs_, startUs, lateLimitUs_)) {
        if (lateLimitUs_ > 0 && stageDueUs_ > startUs) {
            const char zero = pcmFormat_.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
            pcm.fill(zero, pcmFormat_.bytesForDuration(stageDueUs_ - startUs));
        }
        pcm += stage_;
        keyedUntilUs_ = startUs + pcmFormat_.durationForBytes(int(pcm.size()));
    }
    stage_.clear();
    stageDueUs_ = 0;
    return true;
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

void PlaybackQueue::reset()
{
    std::lock_guard lock(m_);
    for (WaveHeader* h : queue_)
        post(callback_, live_, WaveMessage::OutDone, h);
    queue_.clear();
    queuedBytes_ = 0;
    stage_.clear();
    stageDueUs_ = 0;
    keyedUntilUs_ = 0;
    if (decoder_)
        decoder_->clear();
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

void PlaybackQueue::trimLocked(int64_t aheadUs)
{
    if (limitUs_ <= 0 || closed_ || queue_.empty())
        return;
    for (;;) {
        // The newest block never counts against the limit and is never dropped.
        const int64_t waiting = aheadUs + pcmUs(stage_.size()) + blockUs(queuedBytes_ - blockBytes(queue_.back()));
        const int64_t excess = waiting - limitUs_;
        if (excess <= 0)
            return;
        if (stage_.isEmpty()) {
            if (queue_.size() < 2)
                return;
            WaveHeader* h = queue_.front();
            if (blockUs(blockBytes(h)) <= excess) {
                queue_.pop_front();
                queuedBytes_ -= blockBytes(h);
                post(callback_, live_, WaveMessage::OutDone, h);
            } else {
                stageNext(); // only part of it goes: cut below, in whole frames
            }
            continue;
        }
        const qsizetype frame = qsizetype(rates_.pcmFrame);
        qsizetype cut = qsizetype((excess * rates_.pcm + 999999) / 1000000);
        cut = std::min(stage_.size(), (cut + frame - 1) / frame * frame);
        if (cut <= 0)
            return;
        stage_.remove(0, cut);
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
    stage_ = decoder_ ? decoder_->feed(h->data.data(), n) : QByteArray(h->data.data(), qsizetype(n));
    stageDueUs_ = h->dueUs; // its header goes back to its owner now
    post(callback_, live_, WaveMessage::OutDone, h);
    return true;
}

} // namespace vx::audio_detail
