#pragma once
// The audio thread: where Qt Multimedia is asked for devices and streams, how long a caller
// waits for it, and how it follows the sound server's state.  Also the counts of live Qt
// objects that tests read.
//
// Everything that asks Qt for devices or streams runs on the audio thread, never on the
// caller's: Qt waits for the sound server without a bound wherever it connects or opens a
// stream.  A caller waits for the audio thread at most AnswerBoundMs; past that its call fails
// (NotAnswering) and the job, when it ends, gives back what it made on the audio thread.
// Before a job asks Qt anything, the audio thread asks the sound server itself over a
// connection of its own (SoundServerWatch): a server that does not answer is not handed to
// Qt, so the audio thread is rarely caught in Qt's wait.
//
// Qt 6.4 connects to the sound server from the thread that first uses it, here the audio
// thread, and when that connection breaks it tries once more, three seconds later, from that
// thread's event loop: a server still away by then leaves Qt's sound dead for the rest of the
// process.  So while our own connection says the server is away, the audio thread keeps out
// of its event loop (holdUntilServerBack): Qt's one retry waits until the server is back.


#include "platform/AudioDeviceInternal.h"

#include <QAudio>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QAudioDevice;
class QAudioSink;

namespace vx {

class SoundServerWatch;

namespace audio_detail {

// How long a caller waits for the audio thread to set a device up.
constexpr int AnswerBoundMs = 1000;
// How long the audio thread waits for the sound server to answer before it asks Qt.
constexpr int ServerProbeMs = 500;
// How often the audio thread looks again while the server is away or Qt not connected to it.
constexpr int ServerCheckMs = 250;

// Live Qt devices and workers, for tests.
struct LiveCounts {
    std::atomic<int> sinks{0};
    std::atomic<int> sources{0};
    std::atomic<int> workers{0};
};

LiveCounts& liveCounts();

template <typename T>
T* counted(T* device, std::atomic<int>& count)
{
    ++count;
    QObject::connect(device, &QObject::destroyed, [&count] { --count; });
    return device;
}

// Keeps endAudioThread the last routine added to the application object's end, so that it
// runs before the clean-up of Qt's sound layer, which is added when that is first used.
void endAudioThreadFirst();

struct AudioThread {
    QThread* thread = nullptr;
    QObject* context = nullptr;
    // Stopped playback sinks the sound server may still answer for (see QtOutWorker); used on
    // the audio thread only.  Children of the context, so they go with the thread at the latest.
    std::vector<QAudioSink*> retiredSinks;
    std::unique_ptr<SoundServerWatch> watch;
    std::atomic<bool> quitting{false};
    std::mutex m;
    std::condition_variable wake; // ends a hold at the end of the process
    // Under m:
    bool serverUp = true; // a sound server is there and Qt is connected to it
    int overdue = 0;      // jobs still running, or waiting to run, past their caller's wait
    bool holding = false; // a hold is on its way or running
    QStringList inputNames, outputNames; // as the server gave them last
    std::mutex noteLock;        // one report at a time, so they go out in order
    int reported = WaveResult::Ok; // under noteLock
    // Audio thread only:
    bool checkPending = false;

    AudioThread();
    ~AudioThread();

    // Ends the thread for good: later calls fail at once.  Run as the application object goes
    // (endAudioThread), before Qt's sound layer is taken down, so nothing of ours is still at
    // work in it then.
    void shutDown();
    // Ok when a device call may go to the audio thread; otherwise why it would fail.
    int failure();
    // Any thread, no lock held: tells those who follow the sound server's state of a change.
    void noteState();
    // Any thread, no lock held.
    void announce();
    void overdueBegin();
    void overdueEnd();
    // From the watch: the server went away, or there was none.
    void serverLost();
    // Audio thread: see the top of this file.  Nothing else runs here meanwhile; callers fail
    // at once.
    void holdUntilServerBack();
    // Audio thread: whether Qt is connected to the sound server again; when it is, devices may
    // be opened once more, else it is looked at again shortly.
    void checkQt();
    // Audio thread: Qt has no connection to the sound server.
    void qtLost();
    // Audio thread, before anything that may make Qt wait for the sound server.
    int gate();
};

AudioThread& audioThread();

extern std::atomic<int> setUpHoldMs; // holdAudioSetUps

struct AudioJob {
    enum class State { Queued, Running, Done, Abandoned };
    std::mutex m;
    std::condition_variable done;
    State state = State::Queued;
    int result = WaveResult::Error;
};

// Runs work on the audio thread and waits for its result at most AnswerBoundMs (device set-up
// only: never the data path).  A job that has not ended by then counts as failed
// (NotAnswering) and is left to end alone: late() then gets rid of what it made, on the audio
// thread, so work and late must hold (by value) all they use.  Until it ends, further calls
// fail at once.
template <typename Work, typename Late>
int onAudioThread(Work work, Late late)
{
    AudioThread& t = audioThread();
    if (QThread::currentThread() == t.thread)
        return work();
    if (const int r = t.failure(); r != WaveResult::Ok)
        return r;
    auto job = std::make_shared<AudioJob>();
    QMetaObject::invokeMethod(
        t.context,
        [&t, job, work, late]() mutable {
            {
                std::lock_guard lock(job->m);
                if (job->state == AudioJob::State::Abandoned) {
                    job->state = AudioJob::State::Done;
                    t.overdueEnd();
                    return;
                }
                job->state = AudioJob::State::Running;
            }
            const int r = work();
            if (const int ms = setUpHoldMs.load(); ms > 0)
                QThread::msleep(ulong(ms));
            bool abandoned = false;
            {
                std::lock_guard lock(job->m);
                abandoned = job->state == AudioJob::State::Abandoned;
                job->state = AudioJob::State::Done;
                job->result = r;
            }
            job->done.notify_all();
            if (abandoned) {
                late();
                t.overdueEnd();
            }
        },
        Qt::QueuedConnection);
    std::unique_lock lock(job->m);
    if (job->done.wait_for(lock, std::chrono::milliseconds(AnswerBoundMs), [&] { return job->state == AudioJob::State::Done; })) {
        endAudioThreadFirst();
        return job->result;
    }
    job->state = AudioJob::State::Abandoned;
    // Under the job's lock: the job counts itself out only after this.
    t.overdueBegin();
    return WaveResult::NotAnswering;
}

template <typename Work>
int onAudioThread(Work work)
{
    return onAudioThread(std::move(work), [] {});
}

// Audio thread: the device of that index (WaveMapper: the default) if it can take the format.
int qtQuery(bool output, uint32_t id, const DeviceFormat& df, QAudioDevice& device);

// A Qt stream error as a device result; notes it when Qt has lost the sound server.
int fromQtError(QAudio::Error e);

} // namespace audio_detail
} // namespace vx
