// The public face of the sound devices: WaveIn, WaveOut, the device lists and the sound
// server's state as the audio layer sees it.  Each open device is in memory (MemoryAudio) or a
// stream of the sound server (PulseCapture.h, PulsePlayback.h).
#include "platform/AudioDevice.h"

#include "platform/AudioDeviceInternal.h"
#include "platform/MemoryDevices.h"
#include "platform/PulseCapture.h"
#include "platform/PulseClient.h"
#include "platform/PulseLoop.h"
#include "platform/PulsePlayback.h"

#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

namespace vx {

// --- WaveIn / WaveOut -----------------------------------------------------------------------

// A format query of a capture (output false) or playback device; counts the attempt on
// in-memory devices.  The sound server converts every rate and channel count these formats
// allow: what is asked is whether it answers and has the device.
static int queryDevice(bool output, const WaveDevice& device, const WaveFormatEx& format)
{
    // checkFormat both rejects a format it cannot serve and fills df with its GSM and PCM sides,
    // so every later step works from df rather than from the raw record.
    audio_detail::DeviceFormat df;
    if (const int r = audio_detail::checkFormat(format, df); r != WaveResult::Ok)
        return r;
    // The in-memory count is kept under the memory mutex so that MemoryAudio::attempts can read it
    // from the test thread; the answer is whatever setOpenResult last set for that index, Ok when
    // none was set.
    if (MemoryAudio::inUse()) {
        {
            std::lock_guard lock(audio_detail::memory().m);
            ++audio_detail::memory().attempts[{output, device.index}];
        }
        return audio_detail::memoryOpenResult(output, device.index);
    }
    audio_detail::PulseClient& client = audio_detail::PulseClient::get();
    // With no client running, the query fails at once with NoServer instead of waiting out the
    // answer bound.
    if (!client.running())
        return WaveResult::NoServer;
    // The deadline is fixed here, so awaitReadyLocked waits at most until AnswerBoundMs from this
    // point.
    const uint64_t until = audio_detail::deadlineIn(audio_detail::AnswerBoundMs);
    // The loop lock stays held for both Locked calls below, so the server's state cannot change
    // between the readiness check and the name lookup.
    audio_detail::LoopLock lock(client.loop());
    if (const int r = client.awaitReadyLocked(until); r != WaveResult::Ok)
        return r;
    // resolveLocked fills the server's name for the device; a query only needs its result, so the
    // name is dropped.
    QString name;
    return client.resolveLocked(output, device, name);
}

WaveIn::WaveIn() = default;
// close() returns InvalidHandle on a device never opened, so destroying one is harmless.
WaveIn::~WaveIn() { close(); }

int WaveIn::query(const WaveDevice& device, const WaveFormatEx& format)
{
    return queryDevice(false, device, format);
}

int WaveIn::open(const WaveDevice& device, const WaveFormatEx& format, WaveCallback* callback)
{
    // A second open is refused while one is held; the open device and its buffers are left as they
    // are.
    if (d_)
        return WaveResult::Allocated;
    audio_detail::DeviceFormat df;
    if (const int r = audio_detail::checkFormat(format, df); r != WaveResult::Ok)
        return r;
    if (MemoryAudio::inUse()) {
        // The result set for this index is checked before anything is built, so a failing open
        // leaves d_ null and posts no InOpen.
        if (const int r = audio_detail::memoryOpenResult(false, device.index); r != WaveResult::Ok)
            return r;
        auto dev = std::make_unique<audio_detail::MemIn>(device.index, df.gsm, callback);
        // InOpen is posted to the callback's thread and delivered later, never from inside this
        // call.
        dev->queue().postOpen();
        d_ = std::move(dev);
        device_ = device;
        return WaveResult::Ok;
    }
    // A failed server open destroys dev on return; d_ stays null and isOpen() stays false.
    auto dev = std::make_unique<audio_detail::PulseIn>(df.gsm, callback, df.pcm);
    QString name;
    if (const int r = dev->open(device, name); r != WaveResult::Ok)
        return r;
    dev->queue().postOpen();
    d_ = std::move(dev);
    // The stored device carries the name the server resolved, so device() reports which sink or
    // source was actually opened.
    device_ = WaveDevice(device.index, name);
    return WaveResult::Ok;
}

bool WaveIn::isOpen() const { return d_ != nullptr; }

int WaveIn::addBuffer(WaveHeader* header)
{
    if (!d_)
        return WaveResult::InvalidHandle;
    if (!header)
        return WaveResult::InvalidParam;
    // The header stays the caller's; it must live until InData hands it back or a reset or close
    // returns it.
    d_->add(header);
    return WaveResult::Ok;
}

int WaveIn::start()
{
    return d_ ? d_->start() : WaveResult::InvalidHandle;
}

int WaveIn::reset()
{
    if (!d_)
        return WaveResult::InvalidHandle;
    d_->reset();
    return WaveResult::Ok;
}

int WaveIn::close()
{
    if (!d_)
        return WaveResult::InvalidHandle;
    // Resetting first hands every queued buffer back through InData before the close, and the
    // close then posts InClose.
    d_->reset();
    d_->close();
    // Dropping the backend makes isOpen() false, and any later call returns InvalidHandle until
    // open succeeds again.
    d_.reset();
    return WaveResult::Ok;
}

WaveOut::WaveOut() = default;
WaveOut::~WaveOut() { close(); }

int WaveOut::query(const WaveDevice& device, const WaveFormatEx& format)
{
    return queryDevice(true, device, format);
}

// The frame size is kept at least 1, so a degenerate format never hands the backend a frame size
// of zero.
static audio_detail::PlaybackRates playbackRates(const WaveFormatEx& format, const audio_detail::DeviceFormat& df)
{
    return {format.nAvgBytesPerSec, uint32_t(df.pcm.bytesFor(1000000)), uint32_t(std::max<int64_t>(1, df.pcm.frameBytes())),
            df.pcm.sampleBytes};
}

// Stored only; it is read by the next open (as limitUs) and does not touch a device that is
// already open.
void WaveOut::setBufferLength(uint32_t ms)
{
    bufferMs_ = ms;
}

void WaveOut::skip(uint32_t bytes)
{
    // Nothing happens while closed or when the backend offers no playback side.
    if (d_ && d_->playback())
        d_->playback()->skip(bytes);
}

WaveOut::Depth WaveOut::depth() const
{
    // A default Depth has every field zero and waiting false, as the header promises for a closed
    // device.
    return d_ && d_->playback() ? d_->playback()->depth() : Depth{};
}

int64_t WaveOut::maxTargetUs(uint32_t bufferMs)
{
    // Widening to 64 bits before multiplying keeps large values exact: 250 ms becomes 250000 µs,
    // and nothing wraps near the 32-bit limit.
    return audio_detail::jitter::maxTarget(int64_t(bufferMs) * 1000);
}

int64_t WaveOut::hardBoundUs(uint32_t bufferMs)
{
    return audio_detail::jitter::hardBound(int64_t(bufferMs) * 1000);
}

int WaveOut::open(const WaveDevice& device, const WaveFormatEx& format, WaveCallback* callback)
{
    if (d_)
        return WaveResult::Allocated;
    audio_detail::DeviceFormat df;
    if (const int r = audio_detail::checkFormat(format, df); r != WaveResult::Ok)
        return r;
    // For example, a 200 ms buffer length gives limitUs 200000; 0 passes on as 0, meaning no
    // bound.
    const int64_t limitUs = int64_t(bufferMs_) * 1000;
    if (MemoryAudio::inUse()) {
        if (const int r = audio_detail::memoryOpenResult(true, device.index); r != WaveResult::Ok)
            return r;
        auto dev = std::make_unique<audio_detail::MemOut>(device.index, df.gsm, callback, playbackRates(format, df), limitUs, df.pcm);
        // The in-memory device always takes the late limit, so tests can exercise dropping without
        // a continuous stream.
        dev->queue().setLateLimit(int64_t(lateLimitMs_) * 1000, df.pcm);
        dev->queue().setBlockLimit(blockLimit_);
        dev->queue().postOpen();
        d_ = std::move(dev);
        device_ = device;
        return WaveResult::Ok;
    }
    // The server stream takes the continuous mode and the play-ahead converted to microseconds.
    auto dev = std::make_unique<audio_detail::PulseOut>(df.gsm, callback, df.pcm, playbackRates(format, df), limitUs, continuous_,
                                                        int64_t(aheadMs_) * 1000);
    // On the server path the late limit applies only to a continuous device; otherwise it is 0 and
    // nothing is dropped.
    dev->queue().setLateLimit(continuous_ ? int64_t(lateLimitMs_) * 1000 : 0, df.pcm);
    dev->queue().setBlockLimit(blockLimit_);
    QString name;
    // Limits are set before open so they are in force from the first block; a failed open posts no
    // OutOpen.
    if (const int r = dev->open(device, name); r != WaveResult::Ok)
        return r;
    dev->queue().postOpen();
    d_ = std::move(dev);
    device_ = WaveDevice(device.index, name);
    return WaveResult::Ok;
}

bool WaveOut::isOpen() const { return d_ != nullptr; }

int WaveOut::write(WaveHeader* header)
{
    if (!d_)
        return WaveResult::InvalidHandle;
    if (!header)
        return WaveResult::InvalidParam;
    // The header's ownership is as for WaveIn::addBuffer: the caller keeps it alive until OutDone,
    // a reset or a close returns it.
    d_->write(header);
    return WaveResult::Ok;
}

int WaveOut::reset()
{
    if (!d_)
        return WaveResult::InvalidHandle;
    d_->reset();
    return WaveResult::Ok;
}

int WaveOut::close()
{
    if (!d_)
        return WaveResult::InvalidHandle;
    d_->reset();
    d_->close();
    d_.reset();
    return WaveResult::Ok;
}

static std::vector<WaveDeviceInfo> devices(bool output)
{
    std::vector<WaveDeviceInfo> list;
    // Entries keep the server's order, taking only the name and description of each.
    for (const audio_detail::ServerDevice& d : audio_detail::PulseClient::get().devices(output))
        list.push_back({d.name, d.description});
    return list;
}

static QStringList descriptions(const std::vector<WaveDeviceInfo>& list)
{
    QStringList names;
    for (const WaveDeviceInfo& d : list)
        names << d.description;
    return names;
}

std::vector<WaveDeviceInfo> waveInDevices()
{
    return devices(false);
}

std::vector<WaveDeviceInfo> waveOutDevices()
{
    return devices(true);
}

QStringList waveInDeviceNames()
{
    return descriptions(waveInDevices());
}

QStringList waveOutDeviceNames()
{
    return descriptions(waveOutDevices());
}

void whenSoundServerAnswers(QObject* context, std::function<void()> f)
{
    // A null context or an empty function is ignored, and nothing is ever called.
    if (!context || !f)
        return;
    // In memory this reads the flag that setSoundServerAnswering sets; otherwise the server counts
    // as answering while its failure() is Ok.
    const auto answering = [] {
        if (MemoryAudio::inUse()) {
            std::lock_guard lock(audio_detail::memory().m);
            return audio_detail::memory().answering;
        }
        return audio_detail::PulseClient::get().failure() == WaveResult::Ok;
    };
    // Once, whether through the notice or because it answers already.
    auto once = std::make_shared<std::atomic<bool>>(false);
    // The connection is shared with the lambda so that the first call can remove its own
    // connection.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto call = [once, connection, f = std::move(f)] {
        // exchange returns the old value, so only the first caller, whether the notice or the
        // queued invoke, sees false and goes on to f.
        if (once->exchange(true))
            return;
        QObject::disconnect(*connection);
        f();
    };
    *connection = QObject::connect(&audio_detail::answeringNotice(), &SoundServerNotice::answering, context, call, Qt::QueuedConnection);
    // Looked at after connecting, so that an answer in between is not missed.
    if (answering())
        QMetaObject::invokeMethod(context, call, Qt::QueuedConnection);
}

void whenSoundDeviceOffered(QObject* context, bool output, const WaveDevice& device, std::function<void()> f)
{
    if (!context || !f)
        return;
    // In memory a device counts as offered when the server answers and its open result is anything
    // but BadDeviceId.
    const auto offered = [output, device] {
        if (MemoryAudio::inUse()) {
            {
                std::lock_guard lock(audio_detail::memory().m);
                if (!audio_detail::memory().answering)
                    return false;
            }
            return audio_detail::memoryOpenResult(output, device.index) != WaveResult::BadDeviceId;
        }
        const audio_detail::PulseClient& client = audio_detail::PulseClient::get();
        return client.failure() == WaveResult::Ok && client.offers(output, device);
    };
    auto once = std::make_shared<std::atomic<bool>>(false);
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    auto check = [once, connections, offered, f = std::move(f)] {
        // offered() is tested before the once flag is claimed, so a notice that arrives while the
        // device is still missing does not use up the single call.
        if (!offered() || once->exchange(true))
            return;
        // Both connections are removed, so after f has run no later notice runs check again.
        for (const QMetaObject::Connection& c : *connections)
            QObject::disconnect(c);
        f();
    };
    // The device may come while the server does not count as answering yet (settling after a
    // restart): looked at again when it does.
    connections->push_back(QObject::connect(&audio_detail::answeringNotice(), &SoundServerNotice::devicesChanged, context, check,
                                            Qt::QueuedConnection));
    connections->push_back(
        QObject::connect(&audio_detail::answeringNotice(), &SoundServerNotice::answering, context, check, Qt::QueuedConnection));
    // Looked at after connecting, so that a device added in between is not missed.
    QMetaObject::invokeMethod(context, check, Qt::QueuedConnection);
}

QString soundServerReason(int result)
{
    // Only the two server-level failures have text; every other result, Ok included, gives an
    // empty string for the caller to handle.
    switch (result) {
    case WaveResult::NotAnswering:
        return QStringLiteral("The sound server does not answer.");
    case WaveResult::NoServer:
        return QStringLiteral("No sound server is running.");
    default:
        return {};
    }
}

void onSoundServerState(QObject* context, std::function<void(int state)> f)
{
    if (!context || !f)
        return;
    // The connection is never removed here; Qt drops it when context is destroyed, so f runs for
    // every state change until then.
    QObject::connect(&audio_detail::answeringNotice(), &SoundServerNotice::stateChanged, context, [f = std::move(f)](int state) { f(state); },
                     Qt::QueuedConnection);
}

int64_t waveClockUs()
{
    // steady_clock never jumps with wall-clock changes, so due times stay comparable for as long
    // as the process runs.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void holdAudioThread(int ms)
{
    audio_detail::PulseClient::get().hold(ms);
}

std::vector<PlaybackUnderflow> playbackUnderflows()
{
    return audio_detail::PulseClient::get().underflows();
}

void tapPlayback(bool on)
{
    audio_detail::tapPlayback(on);
}

PlaybackTap tappedPlayback()
{
    return audio_detail::tappedPlayback();
}

void setPlaybackFault(PlaybackFault fault)
{
    audio_detail::setPlaybackFault(fault);
}

LiveAudioObjects liveAudioObjects()
{
    const audio_detail::PulseClient& c = audio_detail::PulseClient::get();
    // Each counter is loaded on its own, so the three values may come from slightly different
    // moments.
    return {c.playbackStreams.load(), c.captureStreams.load(), c.devicesOpen.load()};
}

} // namespace vx
