/*
 * Keeps in-memory input and output devices in one process-wide registry, keyed by device id and
 * guarded by one mutex, so tests can reach a device, script the results of its open and start, and
 * simulate the sound server's state. Each MemIn and MemOut enters itself in the registry when
 * constructed and removes itself on close or destruction, but only while the entry still points at
 * it. MemIn hands fed PCM to its capture queue only while started. MemOut collects what it plays
 * into a byte array, either block by block or at keyed times with silence filling the gaps.
 */
#include "platform/MemoryDevices.h"


#include <algorithm>

namespace vx {
namespace audio_detail {

MemoryState& memory()
{
    // A function-local static is built on the first call, and C++ makes that initialization
    // thread-safe, so every device and test shares this one instance.
    static MemoryState s;
    return s;
}

MemIn::MemIn(uint32_t id, bool gsm, WaveCallback* cb)
    : id_(id)
    , queue_(gsm, cb)
{
    std::lock_guard lock(memory().m);
    // A later device with the same id replaces this entry; unregister then leaves the newer entry
    // in place.
    memory().inputs[id_] = this;
}

int MemIn::start()
{
    {
        std::lock_guard lock(memory().m);
        auto it = memory().startResults.find(id_);
        // Only a scripted non-Ok result fails the start; started_ then stays false and feed
        // discards data.
        if (it != memory().startResults.end() && it->second != WaveResult::Ok)
            return it->second;
    }
    started_ = true;
    return WaveResult::Ok;
}

void MemIn::reset()
{
    started_ = false;
    queue_.returnAll();
}

void MemIn::close()
{
    started_ = false;
    queue_.close();
    unregister();
}

void MemIn::feed(const QByteArray& pcm)
{
    // PCM fed before start, or after reset or close, is dropped rather than kept for later.
    if (started_)
        queue_.deliver(pcm.constData(), size_t(pcm.size()));
}

void MemIn::unregister()
{
    std::lock_guard lock(memory().m);
    auto it = memory().inputs.find(id_);
    // The pointer comparison keeps a device that has since taken over this id registered.
    if (it != memory().inputs.end() && it->second == this)
        memory().inputs.erase(it);
}

MemOut::MemOut(uint32_t id, bool gsm, WaveCallback* cb, PlaybackRates rates, int64_t limitUs, const PcmFormat& format)
    : id_(id)
    , queue_(gsm, cb, rates, limitUs)
    , format_(format)
{
    std::lock_guard lock(memory().m);
    memory().outputs[id_] = this;
}

void MemOut::close()
{
    queue_.close();
    unregister();
}

bool MemOut::playNext()
{
    QByteArray pcm;
    if (!queue_.takeBlock(pcm))
        return false;
    // m_ guards played_ against played() running on another thread; the queue takes its own lock
    // inside takeBlock.
    std::lock_guard lock(m_);
    played_ += pcm;
    return true;
}

bool MemOut::playNextAt(int64_t atUs)
{
    std::lock_guard lock(m_);
    // playedUntilUs_ of 0 means no keyed block has played yet, so the block starts at atUs. If the
    // last one ended at 1,020,000 and atUs is 1,000,000, it starts at 1,020,000 so that the sounds
    // do not overlap.
    const int64_t startUs = playedUntilUs_ > 0 ? std::max(atUs, playedUntilUs_) : atUs;
    QByteArray pcm;
    if (!queue_.takeKeyedBlock(pcm, startUs))
        return false;
    // A gap between the last end and this start is filled with silence: ending at 1,000,000 and
    // starting at 1,040,000 gives 40 ms of silence bytes before the block.
    if (playedUntilUs_ > 0 && startUs > playedUntilUs_) {
        played_ += QByteArray(qsizetype(format_.bytesFor(startUs - playedUntilUs_)), format_.silence());
    }
    played_ += pcm;
    // pcm may already begin with silence added by takeKeyedBlock, and may be empty when the
    // schedule dropped the block; the end counts whatever was returned.
    playedUntilUs_ = startUs + format_.durationUs(pcm.size());
    return true;
}

QByteArray MemOut::played() const
{
    std::lock_guard lock(m_);
    return played_;
}

void MemOut::unregister()
{
    std::lock_guard lock(memory().m);
    auto it = memory().outputs.find(id_);
    if (it != memory().outputs.end() && it->second == this)
        memory().outputs.erase(it);
}

int memoryOpenResult(bool output, uint32_t id)
{
    std::lock_guard lock(memory().m);
    auto it = memory().openResults.find({output, id});
    // Ok when nothing was scripted for that direction and id.
    return it == memory().openResults.end() ? WaveResult::Ok : it->second;
}

} // namespace audio_detail

// --- MemoryAudio ----------------------------------------------------------------------------

void MemoryAudio::use(bool on)
{
    std::lock_guard lock(audio_detail::memory().m);
    audio_detail::memory().on = on;
    // Scripted results, attempt counts and the server state go back to their defaults, while
    // registered devices stay registered.
    audio_detail::memory().openResults.clear();
    audio_detail::memory().startResults.clear();
    audio_detail::memory().attempts.clear();
    audio_detail::memory().answering = true;
    audio_detail::memory().state = WaveResult::Ok;
}

bool MemoryAudio::inUse()
{
    std::lock_guard lock(audio_detail::memory().m);
    return audio_detail::memory().on;
}

MemoryWaveIn* MemoryAudio::input(uint32_t deviceId)
{
    std::lock_guard lock(audio_detail::memory().m);
    auto it = audio_detail::memory().inputs.find(deviceId);
    return it == audio_detail::memory().inputs.end() ? nullptr : it->second;
}

MemoryWaveOut* MemoryAudio::output(uint32_t deviceId)
{
    std::lock_guard lock(audio_detail::memory().m);
    auto it = audio_detail::memory().outputs.find(deviceId);
    return it == audio_detail::memory().outputs.end() ? nullptr : it->second;
}

void MemoryAudio::setOpenResult(bool output, uint32_t deviceId, int result)
{
    {
        std::lock_guard lock(audio_detail::memory().m);
        // The key pairs the direction (true for output) with the id.
        audio_detail::memory().openResults[{output, deviceId}] = result;
    }
    // A device that was missing may be there now.
    Q_EMIT audio_detail::answeringNotice().devicesChanged();
}

void MemoryAudio::setStartResult(uint32_t deviceId, int result)
{
    std::lock_guard lock(audio_detail::memory().m);
    audio_detail::memory().startResults[deviceId] = result;
}

void MemoryAudio::setSoundServerAnswering(bool on)
{
    // Answering maps to Ok and not answering to NotAnswering, so both setters share one path.
    setSoundServerState(on ? WaveResult::Ok : WaveResult::NotAnswering);
}

void MemoryAudio::setSoundServerState(int state)
{
    bool changed = false;
    {
        std::lock_guard lock(audio_detail::memory().m);
        audio_detail::memory().answering = state == WaveResult::Ok;
        // std::exchange returns the old state, so changed is true only when the state really
        // moved.
        changed = std::exchange(audio_detail::memory().state, state) != state;
    }
    // Signals are emitted after the lock is released, because a slot that calls back into
    // MemoryAudio would otherwise block on the non-recursive mutex.
    if (changed)
        Q_EMIT audio_detail::answeringNotice().stateChanged(state);
    // answering() is emitted on every Ok, even when the state was already Ok.
    if (state == WaveResult::Ok)
        Q_EMIT audio_detail::answeringNotice().answering();
}

int MemoryAudio::attempts(bool output, uint32_t deviceId)
{
    std::lock_guard lock(audio_detail::memory().m);
    auto it = audio_detail::memory().attempts.find({output, deviceId});
    // A direction and id with no recorded attempt give 0.
    return it == audio_detail::memory().attempts.end() ? 0 : it->second;
}

} // namespace vx
