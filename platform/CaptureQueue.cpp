/*
 * Fills a capture device's queued buffers in order from captured PCM and hands each back through a
 * posted InData notification, all under one mutex. For a GSM device deliver first runs the PCM
 * through its encoder, so the buffers receive whole 65-byte blocks only. flushOne and returnAll
 * hand buffers back before they are full; close clears the shared live flag so notifications
 * already posted for its buffers are dropped on delivery.
 */
#include "platform/CaptureQueue.h"

#include "platform/GsmCodec.h"

#include <algorithm>
#include <cstring>

namespace vx::audio_detail {

CaptureQueue::CaptureQueue(bool gsm, WaveCallback* callback)
    : callback_(callback)
    , live_(std::make_shared<std::atomic<bool>>(true))
{
    if (gsm)
        encoder_ = std::make_unique<GsmEncoder>();
}

CaptureQueue::~CaptureQueue() = default;

void CaptureQueue::add(WaveHeader* h)
{
    std::lock_guard lock(m_);
    if (!closed_)
        queue_.push_back(h);
}

void CaptureQueue::deliver(const char* pcm, size_t bytes)
{
    std::lock_guard lock(m_);
    if (closed_)
        return;
    QByteArray converted;
    if (encoder_) {
        converted = encoder_->feed(pcm, bytes);
        pcm = converted.constData();
        bytes = size_t(converted.size());
    }
    while (bytes > 0 && !queue_.empty()) {
        WaveHeader* h = queue_.front();
        const uint32_t capacity = std::min<uint32_t>(h->bufferLength, uint32_t(h->data.size()));
        // Guards against a header whose recorded count already passes its capacity, which would
        // otherwise wrap the unsigned subtraction.
        const uint32_t room = capacity > h->bytesRecorded ? capacity - h->bytesRecorded : 0;
        const uint32_t take = uint32_t(std::min<size_t>(room, bytes));
        if (take > 0)
            std::memcpy(h->data.data() + h->bytesRecorded, pcm, take);
        h->bytesRecorded += take;
        pcm += take;
        bytes -= take;
        // A buffer with zero capacity takes nothing yet still passes this test, so it is handed
        // back rather than blocking the queue.
        if (h->bytesRecorded >= capacity) {
            queue_.pop_front();
            post(callback_, live_, WaveMessage::InData, h);
        }
    }
    // Sound with no buffer queued is lost, as on any capture device.
}

size_t CaptureQueue::room() const
{
    std::lock_guard lock(m_);
    if (closed_)
        return 0;
    size_t room = 0;
    for (const WaveHeader* h : queue_) {
        const uint32_t capacity = std::min<uint32_t>(h->bufferLength, uint32_t(h->data.size()));
        room += capacity > h->bytesRecorded ? capacity - h->bytesRecorded : 0;
    }
    if (!encoder_)
        return room;
    // Whole blocks of 320 samples each, less what waits in the encoder.
    const size_t pcm = room / GsmBytesPerBlock * GsmSamplesPerBlock * 2;
    return pcm > encoder_->pending() ? pcm - encoder_->pending() : 0;
}

bool CaptureQueue::flushOne()
{
    std::lock_guard lock(m_);
    if (closed_ || queue_.empty())
        return false;
    post(callback_, live_, WaveMessage::InData, queue_.front());
    queue_.pop_front();
    return true;
}

void CaptureQueue::returnAll()
{
    std::lock_guard lock(m_);
    for (WaveHeader* h : queue_)
        post(callback_, live_, WaveMessage::InData, h);
    queue_.clear();
    // Dropping the encoder's partial block keeps leftover sound out of buffers queued later.
    if (encoder_)
        encoder_->clear();
}

int CaptureQueue::queued() const
{
    std::lock_guard lock(m_);
    return int(queue_.size());
}

void CaptureQueue::close()
{
    std::lock_guard lock(m_);
    closed_ = true;
    live_->store(false);
    // The headers are dropped without InData; the owner hears only InClose, which passes the live
    // check.
    queue_.clear();
    post(callback_, live_, WaveMessage::InClose, nullptr);
}

} // namespace vx::audio_detail
