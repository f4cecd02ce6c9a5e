#include "platform/AudioThread.h"

#include "platform/SoundServerWatch.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>

namespace vx {
namespace audio_detail {

namespace {

bool qtConnected()
{
    // A sink without a format gets as far as Qt's check of its connection to the sound server
    // (FatalError when there is none) and no further: no stream is made.
    auto* probe = new QAudioSink(QAudioDevice(), QAudioFormat());
    probe->start();
    const bool connected = probe->error() != QAudio::FatalError;
    probe->deleteLater();
    return connected;
}

void endAudioThread()
{
    audioThread().shutDown();
}

bool findDevice(bool output, uint32_t id, QAudioDevice& device)
{
    if (id == WaveMapper) {
        device = output ? QMediaDevices::defaultAudioOutput() : QMediaDevices::defaultAudioInput();
        return !device.isNull();
    }
    const QList<QAudioDevice> list = output ? QMediaDevices::audioOutputs() : QMediaDevices::audioInputs();
    if (id >= uint32_t(list.size()))
        return false;
    device = list[qsizetype(id)];
    return true;
}

} // namespace

LiveCounts& liveCounts()
{
    static LiveCounts c;
    return c;
}

AudioThread::AudioThread()
{
    thread = new QThread;
    thread->setObjectName(QStringLiteral("vx-audio"));
    thread->start(QThread::TimeCriticalPriority);
    context = new QObject;
    context->moveToThread(thread);
    watch = std::make_unique<SoundServerWatch>([this] { serverLost(); }, [this] { announce(); });
    if (!watch->start())
        watch.reset(); // no client loop: Qt alone, as before
    endAudioThreadFirst();
}

AudioThread::~AudioThread() { shutDown(); }

void AudioThread::shutDown()
{
    if (quitting.exchange(true))
        return;
    {
        std::lock_guard lock(m);
    }
    wake.notify_all();
    QMetaObject::invokeMethod(context, [c = context] { delete c; }, Qt::QueuedConnection);
    thread->quit();
    // A thread caught in Qt's wait for a sound server that never answers is left to the
    // end of the process, and so is what it may still use.
    if (!thread->wait(2000)) {
        (void)watch.release();
        return;
    }
    watch.reset();
    delete thread;
    thread = nullptr;
}

int AudioThread::failure()
{
    if (quitting)
        return WaveResult::NoServer;
    const bool stalled = watch && watch->stalled();
    std::lock_guard lock(m);
    // A set-up still in Qt's hands when the server went away never comes back: Qt waits for
    // its stream for ever, and this thread with it.
    if (!serverUp && overdue > 0)
        return WaveResult::Stuck;
    if (!serverUp)
        return WaveResult::NoServer;
    if (stalled || overdue > 0)
        return WaveResult::NotAnswering;
    return WaveResult::Ok;
}

void AudioThread::noteState()
{
    std::lock_guard lock(noteLock);
    if (quitting)
        return;
    const int state = failure();
    if (std::exchange(reported, state) != state)
        Q_EMIT answeringNotice().stateChanged(state);
}

void AudioThread::announce()
{
    noteState();
    if (!quitting && failure() == WaveResult::Ok)
        Q_EMIT answeringNotice().answering();
}

void AudioThread::overdueBegin()
{
    {
        std::lock_guard lock(m);
        ++overdue;
    }
    noteState();
}

void AudioThread::overdueEnd()
{
    {
        std::lock_guard lock(m);
        --overdue;
    }
    announce();
}

void AudioThread::serverLost()
{
    if (quitting)
        return;
    {
        std::lock_guard lock(m);
        serverUp = false;
        if (!std::exchange(holding, true))
            QMetaObject::invokeMethod(context, [this] { holdUntilServerBack(); }, Qt::QueuedConnection);
    }
    noteState();
}

void AudioThread::holdUntilServerBack()
{
    while (!quitting) {
        watch->reconnect();
        if (watch->waitConnected(ServerCheckMs))
            break;
        std::unique_lock lock(m);
        wake.wait_for(lock, std::chrono::milliseconds(ServerCheckMs), [this] { return quitting.load(); });
    }
    {
        std::lock_guard lock(m);
        holding = false;
    }
    checkQt();
}

void AudioThread::checkQt()
{
    if (quitting)
        return;
    const bool up = (!watch || (watch->connected() && watch->answers(ServerProbeMs))) && qtConnected();
    {
        std::lock_guard lock(m);
        if (holding)
            return; // lost again meanwhile: the hold looks again when it ends
        serverUp = up;
    }
    if (up) {
        announce();
        return;
    }
    noteState();
    if (!std::exchange(checkPending, true)) {
        QTimer::singleShot(ServerCheckMs, context, [this] {
            checkPending = false;
            checkQt();
        });
    }
}

void AudioThread::qtLost()
{
    {
        std::lock_guard lock(m);
        serverUp = false;
    }
    noteState();
    checkQt();
}

int AudioThread::gate()
{
    if (quitting)
        return WaveResult::NoServer;
    {
        std::lock_guard lock(m);
        if (!serverUp)
            return WaveResult::NoServer;
    }
    if (!watch)
        return WaveResult::Ok;
    if (watch->stalled())
        return WaveResult::NotAnswering; // its last request is still unanswered
    if (!watch->connected() && !watch->waitConnected(ServerProbeMs)) {
        noteState();
        return watch->stalled() ? WaveResult::NotAnswering : WaveResult::NoServer;
    }
    if (!watch->answers(ServerProbeMs)) {
        noteState();
        return WaveResult::NotAnswering;
    }
    return WaveResult::Ok;
}

void endAudioThreadFirst()
{
    qRemovePostRoutine(endAudioThread);
    qAddPostRoutine(endAudioThread);
}

AudioThread& audioThread()
{
    static AudioThread t;
    return t;
}

std::atomic<int> setUpHoldMs{0}; // holdAudioSetUps

// Audio thread.
int qtQuery(bool output, uint32_t id, const DeviceFormat& df, QAudioDevice& device)
{
    if (const int r = audioThread().gate(); r != WaveResult::Ok)
        return r;
    if (!findDevice(output, id, device))
        return WaveResult::BadDeviceId;
    if (!device.isFormatSupported(df.pcm))
        return WaveResult::BadFormat;
    return WaveResult::Ok;
}

int fromQtError(QAudio::Error e)
{
    switch (e) {
    case QAudio::NoError:
        return WaveResult::Ok;
    case QAudio::OpenError:
        return WaveResult::Allocated;
    case QAudio::FatalError:
        // Qt's sign that it has no connection to the sound server.
        audioThread().qtLost();
        return WaveResult::NoServer;
    default:
        return WaveResult::NoMem;
    }
}

} // namespace audio_detail

void holdAudioThread(int ms)
{
    QMetaObject::invokeMethod(audio_detail::audioThread().context, [ms] { QThread::msleep(ulong(std::max(0, ms))); }, Qt::QueuedConnection);
}

void holdAudioSetUps(int ms)
{
    audio_detail::setUpHoldMs = std::max(0, ms);
}

LiveAudioObjects liveAudioObjects()
{
    const audio_detail::LiveCounts& c = audio_detail::liveCounts();
    return {c.sinks.load(), c.sources.load(), c.workers.load()};
}

} // namespace vx
