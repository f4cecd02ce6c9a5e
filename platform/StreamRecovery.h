#pragma once
// Starting a failed stream of an open device again once a sound server answers.

#include "platform/AudioThread.h"

#include <QAudio>
#include <QAudioDevice>
#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <utility>

namespace vx::audio_detail {

// A stream that failed is started again this long after the sound server answers, or looked at
// again after this while its device is not offered.
constexpr int RestartDelayMs = ServerCheckMs;
constexpr int DeviceMissingRetryMs = 1000;

// Audio thread: whether the sound server offers the device a stream was made for.  Qt waits for
// ever for a stream to a device the server does not have.
bool deviceOffered(bool output, const QAudioDevice& device);

// A stream of a device that is open for its owner fails when the sound server goes away: Qt
// then frees the device it handed out for the stream (on its connection's failure, in the audio
// thread's event loop, possibly inside another sink's or source's destructor).  A worker lets go
// of it at once, by Qt's word (the stream stopped with an error) or on seeing it gone, and
// starts the stream again once a sound server answers.  Audio thread only.
class StreamRecovery {
public:
    explicit StreamRecovery(QObject* worker, bool output)
        : worker_(worker)
        , output_(output)
    {
    }
    // The stream failed (the worker has let go of it): restart is called once a sound server
    // answers, and again later for as long as it cannot start the stream yet.  Only the first
    // call of a failure counts.
    template <typename Restart>
    void fail(Restart restart)
    {
        if (!std::exchange(failed_, true))
            retryWhenServerAnswers(std::move(restart));
    }
    // From a restart: the stream (a QAudioSink or QAudioSource of that device) started again,
    // and its new device; none when it cannot start now, and restart is called again later.
    template <typename Stream, typename Restart>
    QIODevice* startAgain(Stream* stream, const QAudioDevice& device, Restart restart)
    {
        if (!failed_)
            return nullptr;
        if (audioThread().gate() != WaveResult::Ok) {
            retryWhenServerAnswers(std::move(restart));
            return nullptr;
        }
        if (!deviceOffered(output_, device)) {
            QTimer::singleShot(DeviceMissingRetryMs, worker_, [this, restart] { retry(restart); });
            return nullptr;
        }
        QIODevice* io = stream->start();
        if (!io || stream->state() == QAudio::StoppedState) {
            fromQtError(stream->error()); // notes that Qt has no connection, when that is why
            retryWhenServerAnswers(std::move(restart));
            return nullptr;
        }
        running();
        return io;
    }
    void running() { failed_ = false; }

private:
    template <typename Restart>
    void retryWhenServerAnswers(Restart restart)
    {
        // A little after the answer: Qt may need a moment to connect again.
        whenSoundServerAnswers(worker_, [this, restart] {
            QTimer::singleShot(RestartDelayMs, worker_, [this, restart] { retry(restart); });
        });
    }
    template <typename Restart>
    void retry(Restart restart)
    {
        if (failed_)
            restart();
    }

    QObject* worker_;
    bool output_;
    bool failed_ = false;
};

} // namespace vx::audio_detail
