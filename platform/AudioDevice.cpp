// The public face of the sound devices: WaveIn, WaveOut, the device lists and the sound
// server's state as the audio layer sees it.  Each open device is in memory (MemoryAudio) or a
// Qt Multimedia device on the audio thread.
#include "platform/AudioDevice.h"

#include "platform/AudioDeviceInternal.h"
#include "platform/AudioThread.h"
#include "platform/MemoryDevices.h"
#include "platform/QtCapture.h"
#include "platform/QtPlayback.h"
#include "platform/SoundServerWatch.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

namespace vx {

namespace audio_detail {

SoundServerNotice& answeringNotice()
{
    // Lives as long as the process: receivers connect to it from any thread at any time.
    static SoundServerNotice* notice = new SoundServerNotice;
    return *notice;
}

} // namespace audio_detail

// --- WaveIn / WaveOut -----------------------------------------------------------------------

// A format query of a capture (output false) or playback device; counts the attempt on
// in-memory devices.
static int queryDevice(bool output, uint32_t deviceId, const WaveFormatEx& format)
{
    audio_detail::DeviceFormat df;
    if (const int r = audio_detail::checkFormat(format, df); r != WaveResult::Ok)
        return r;
    if (MemoryAudio::inUse()) {
        {
            std::lock_guard lock(audio_detail::memory().m);
            ++audio_detail::memory().attempts[{output, deviceId}];
        }
        return audio_detail::memoryOpenResult(output, deviceId);
    }
    return audio_detail::onAudioThread([output, deviceId, df] {
        QAudioDevice device;
        return audio_detail::qtQuery(output, deviceId, df, device);
    });
}

WaveIn::WaveIn() = default;
WaveIn::~WaveIn() { close(); }

int WaveIn::query(uint32_t deviceId, const WaveFormatEx& format)
{
    return queryDevice(false, deviceId, format);
}

int WaveIn::open(uint32_t deviceId, const WaveFormatEx& format, WaveCallback* callback)
{
    if (d_)
        return WaveResult::Allocated;
    audio_detail::DeviceFormat df;
    if (const int r = audio_detail::checkFormat(format, df); r != WaveResult::Ok)
        return r;
    if (MemoryAudio::inUse()) {
        if (const int r = audio_detail::memoryOpenResult(false, deviceId); r != WaveResult::Ok)
            return r;
        auto dev = std::make_unique<audio_detail::MemIn>(deviceId, df.gsm, callback);
        dev->queue().postOpen();
        d_ = std::move(dev);
        return WaveResult::Ok;
    }
    auto dev = std::make_unique<audio_detail::QtIn>(df.gsm, callback, df.pcm);
    if (const int r = dev->open(deviceId, df); r != WaveResult::Ok)
        return r;
    dev->queue().postOpen();
    d_ = std::move(dev);
    return WaveResult::Ok;
}

bool WaveIn::isOpen() const { return d_ != nullptr; }

int WaveIn::addBuffer(WaveHeader* header)
{
    if (!d_)
        return WaveResult::InvalidHandle;
    if (!header)
        return WaveResult::InvalidParam;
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
    d_->reset();
    d_->close();
    d_.reset();
    return WaveResult::Ok;
}

WaveOut::WaveOut() = default;
WaveOut::~WaveOut() { close(); }

int WaveOut::query(uint32_t deviceId, const WaveFormatEx& format)
{
    return queryDevice(true, deviceId, format);
}

static audio_detail::PlaybackRates playbackRates(const WaveFormatEx& format, const audio_detail::DeviceFormat& df)
{
    return {format.nAvgBytesPerSec, uint32_t(df.pcm.bytesForDuration(1000000)), uint32_t(std::max(1, df.pcm.bytesPerFrame())),
            uint32_t(std::max(1, df.pcm.bytesPerSample()))};
}

void WaveOut::setBufferLength(uint32_t ms)
{
    bufferMs_ = ms;
}

void WaveOut::skip(uint32_t bytes)
{
    if (d_ && d_->playback())
        d_->playback()->skip(bytes);
}

WaveOut::Depth WaveOut::depth() const
{
    return d_ && d_->playback() ? d_->playback()->depth() : Depth{};
}

int64_t WaveOut::maxTargetUs(uint32_t bufferMs)
{
    return audio_detail::jitter::maxTarget(int64_t(bufferMs) * 1000);
}

int64_t WaveOut::hardBoundUs(uint32_t bufferMs)
{
    return audio_detail::jitter::hardBound(int64_t(bufferMs) * 1000);
}

int WaveOut::open(uint32_t deviceId, const WaveFormatEx& format, WaveCallback* callback)
{
    if (d_)
        return WaveResult::Allocated;
    audio_detail::DeviceFormat df;
    if (const int r = audio_detail::checkFormat(format, df); r != WaveResult::Ok)
        return r;
    const int64_t limitUs = int64_t(bufferMs_) * 1000;
    if (MemoryAudio::inUse()) {
        if (const int r = audio_detail::memoryOpenResult(true, deviceId); r != WaveResult::Ok)
            return r;
        auto dev = std::make_unique<audio_detail::MemOut>(deviceId, df.gsm, callback, playbackRates(format, df), limitUs, df.pcm);
        dev->queue().setLateLimit(int64_t(lateLimitMs_) * 1000, df.pcm);
        dev->queue().setBlockLimit(blockLimit_);
        dev->queue().postOpen();
        d_ = std::move(dev);
        return WaveResult::Ok;
    }
    auto dev = std::make_unique<audio_detail::QtOut>(df.gsm, callback, df.pcm, playbackRates(format, df), limitUs, continuous_,
                                                     int64_t(aheadMs_) * 1000);
    dev->queue().setLateLimit(continuous_ ? int64_t(lateLimitMs_) * 1000 : 0, df.pcm);
    dev->queue().setBlockLimit(blockLimit_);
    if (const int r = dev->open(deviceId, df); r != WaveResult::Ok)
        return r;
    dev->queue().postOpen();
    d_ = std::move(dev);
    return WaveResult::Ok;
}

bool WaveOut::isOpen() const { return d_ != nullptr; }

int WaveOut::write(WaveHeader* header)
{
    if (!d_)
        return WaveResult::InvalidHandle;
    if (!header)
        return WaveResult::InvalidParam;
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

static QStringList deviceNames(bool output)
{
    audio_detail::AudioThread& t = audio_detail::audioThread();
    auto names = std::make_shared<QStringList>();
    const int r = audio_detail::onAudioThread([names, output] {
        if (const int g = audio_detail::audioThread().gate(); g != WaveResult::Ok)
            return g;
        for (const QAudioDevice& d : output ? QMediaDevices::audioOutputs() : QMediaDevices::audioInputs())
            *names << d.description();
        return WaveResult::Ok;
    });
    std::lock_guard lock(t.m);
    QStringList& known = output ? t.outputNames : t.inputNames;
    if (r == WaveResult::Ok)
        known = *names;
    return known;
}

QStringList waveInDeviceNames()
{
    return deviceNames(false);
}

QStringList waveOutDeviceNames()
{
    return deviceNames(true);
}

void whenSoundServerAnswers(QObject* context, std::function<void()> f)
{
    if (!context || !f)
        return;
    const auto answering = [] {
        if (MemoryAudio::inUse()) {
            std::lock_guard lock(audio_detail::memory().m);
            return audio_detail::memory().answering;
        }
        return audio_detail::audioThread().failure() == WaveResult::Ok;
    };
    // Once, whether through the notice or because it answers already.
    auto once = std::make_shared<std::atomic<bool>>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto call = [once, connection, f = std::move(f)] {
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

QString soundServerReason(int result)
{
    switch (result) {
    case WaveResult::NotAnswering:
        return QStringLiteral("The sound server does not answer.");
    case WaveResult::NoServer:
        return QStringLiteral("No sound server is running.");
    case WaveResult::Stuck:
        return QStringLiteral("The sound server went away during an open; sound returns once the program is started again.");
    default:
        return {};
    }
}

void onSoundServerState(QObject* context, std::function<void(int state)> f)
{
    if (!context || !f)
        return;
    QObject::connect(&audio_detail::answeringNotice(), &SoundServerNotice::stateChanged, context, [f = std::move(f)](int state) { f(state); },
                     Qt::QueuedConnection);
}

int64_t waveClockUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace vx
