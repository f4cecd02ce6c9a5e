#include "platform/QtPlayback.h"

#include "platform/AudioThread.h"
#include "platform/StreamRecovery.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace vx::audio_detail {

namespace {

// The sound server's buffer: short, so the playback path adds little latency; the audio thread
// tops it up every few milliseconds (a continuous playback's blocks go whole, beyond it).  A
// playback with a buffer length of its own gets a sound server buffer no longer than that, so
// what sits there stays within the bound its queue keeps.
constexpr int SinkBufferUs = 30000;
constexpr int PumpIntervalMs = 5;
// Keyed sound: with less than this left at the sound server a stream counts as running dry.
constexpr qint64 DryMarginUs = 5000;

} // namespace

class QtOutWorker final : public QObject {
public:
    QtOutWorker(std::shared_ptr<PlaybackQueue> queue, const QAudioFormat& format, int64_t limitUs, bool continuous,
                int64_t aheadUs = 0)
        : queue_(std::move(queue))
        , format_(format)
        , continuous_(continuous)
        , limitUs_(limitUs)
        , aheadUs_(aheadUs)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(PumpIntervalMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { pump(); });
        ++liveCounts().workers;
    }
    ~QtOutWorker() override
    {
        --liveCounts().workers;
        started_ = false;
        // The sink's stop may run the event loop: a call queued for this worker (from a
        // device's reset) must not reach it half taken down, as it does when the thread ends.
        QCoreApplication::removePostedEvents(this);
        if (!sink_)
            return;
        sink_->stop();
        // Each time a stream runs dry Qt asks the sound server to drain it, and the answer goes
        // to the sink object, also when it comes after the stream was stopped (late, from a busy
        // or stalled server).  So the stopped sink is kept until the server has answered for it.
        QAudioSink* retired = std::exchange(sink_, nullptr);
        retired->setParent(audioThread().context);
        audioThread().retiredSinks.push_back(retired);
    }

    int open(const QAudioDevice& device)
    {
        // Qt's streams share one connection to the sound server, which answers its requests in
        // order, and a stopped stream's removal after any drain of it: when this stream is ready,
        // nothing more is to come for the sinks stopped before, and they can go.
        std::vector<QAudioSink*> answered = std::exchange(audioThread().retiredSinks, {});
        clock_.start();
        device_ = device;
        QAudioSink* sink = counted(new QAudioSink(device, format_), liveCounts().sinks);
        sink_ = sink;
        // Sound known whole in advance gets a stream buffer as long as its play-ahead (never more:
        // the server starts a stream once it holds its buffer) and is fed that far ahead.
        const int64_t serverUs = aheadUs_ > 0 ? aheadUs_ : limitUs_ > 0 ? std::min<int64_t>(limitUs_, SinkBufferUs) : SinkBufferUs;
        sink_->setBufferSize(format_.bytesForDuration(serverUs));
        QObject::connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            if (sink == sink_ && started_ && state == QAudio::StoppedState && sink->error() != QAudio::NoError)
                pump(); // lets go of the stream
        });
        io_ = sink_->start();
        const int r = fromQtError(sink_->error());
        if (r != WaveResult::Ok || !io_) {
            // No stream, no answer: they wait for the next one.
            std::vector<QAudioSink*>& retired = audioThread().retiredSinks;
            retired.insert(retired.end(), answered.begin(), answered.end());
            // This one never started: nothing is to come for it.  (Later, not here: a sink's
            // destructor runs the event loop.)
            std::exchange(sink_, nullptr)->deleteLater();
            io_ = nullptr;
            return r != WaveResult::Ok ? r : WaveResult::Error;
        }
        for (QAudioSink* done : answered)
            done->deleteLater();
        started_ = true;
        if (continuous_) {
            // Held up longer than half the buffer, the stream may have run dry.
            dryAfterMs_ = std::max<qint64>(1, format_.durationForBytes(int(sink_->bufferSize())) / 2000);
            pump();
        }
        return WaveResult::Ok;
    }

    // Any thread: have the audio thread top the sink up soon.
    void kick()
    {
        if (!kicked_.exchange(true))
            QMetaObject::invokeMethod(this, [this] {
                kicked_ = false;
                pump();
            }, Qt::QueuedConnection);
    }

    void dropPending() { pending_.clear(); }

private:
    void pump()
    {
        const int frame = std::max(1, format_.bytesPerFrame());
        if (!io_ || (sink_->state() == QAudio::StoppedState && sink_->error() != QAudio::NoError)) {
            // The stream failed (its device may be gone already): let go of it, and hand the
            // blocks back unplayed rather than let them pile up until it runs again.
            io_ = nullptr;
            recovery_.fail([this] { restart(); });
            pending_.clear();
            while (!queue_->take(1 << 20).isEmpty()) {
            }
            timer_.stop();
            return;
        }
        if (limitUs_ > 0) {
            // What the sound server holds still to be played counts against the bound too.
            const qint64 held = std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree()) + pending_.size();
            queue_->trim(format_.durationForBytes(held));
        }
        // A block after the audio thread was held up gets silence first should the stream have
        // run dry meanwhile, or be about to (held up longer than half the buffer in a quiet
        // spell, or streamRunsDry): its restart rewinds the sink over that silence instead of
        // over the start of the block.  Inside sound nothing is inserted.
        const bool mayBeDry = continuous_ && ((quiet_ && sincePump_.isValid() && sincePump_.elapsed() > dryAfterMs_)
                                              || streamRunsDry());
        sincePump_.start();
        // A block waiting follows that silence at once: a sound server slower than this
        // thread's clock (a busy machine) looks dry at nearly every pump, and a block that
        // waited for a pump without silence would wait for seconds.
        bool afterSilence = false;
        if (mayBeDry && topUpWithSilence(frame, sink_->state() == QAudio::IdleState)) {
            quiet_ = true;
            afterSilence = pending_.isEmpty() && queue_->hasData();
            if (!afterSilence) {
                if (!timer_.isActive())
                    timer_.start();
                return;
            }
        }
        for (;;) {
            if (pending_.isEmpty()) {
                qint64 room = sink_->bytesFree();
                if (aheadUs_ > 0) {
                    // Sound known whole in advance goes to the sound server up to the play-ahead
                    // beyond what this thread's count says it still holds, however little room
                    // it asks for: it keeps what it is given, and plays on while this thread is
                    // held up.
                    const qint64 heldUs = std::max<qint64>(0, writtenUntilUs_ - nowUs());
                    room = std::max<qint64>(room, format_.bytesForDuration(std::max<qint64>(0, aheadUs_ - heldUs)));
                }
                room -= room % frame;
                if (room <= 0 && !afterSilence)
                    break;
                afterSilence = false;
                if (continuous_) {
                    // Keyed sound goes whole, however little room the sound server asked for:
                    // what it holds of a character plays on while this thread is held up, so
                    // a busy machine never cuts an element apart.  The next block follows when
                    // the server asks for more, near the end of this one.  A block too far
                    // behind its schedule is dropped whole (KeyedSchedule); it would start after
                    // what the server holds, by the server's word (what it asks for), which
                    // unlike this thread's count never drifts from what it plays.
                    const int64_t startUs =
                        waveClockUs() + format_.durationForBytes(int(std::max<qint64>(0, sink_->bufferSize() - room)));
                    if (!queue_->takeKeyedBlock(pending_, startUs))
                        break;
                    if (pending_.isEmpty())
                        continue;
                } else {
                    pending_ = queue_->take(room);
                    if (pending_.isEmpty())
                        break;
                }
            }
            const qint64 written = write(pending_);
            if (written <= 0)
                break;
            pending_.remove(0, written);
            quiet_ = false;
        }
        if (continuous_ && pending_.isEmpty() && !queue_->hasData())
            quiet_ = topUpWithSilence(frame) || quiet_;
        const bool more = continuous_ || !pending_.isEmpty() || queue_->hasData();
        if (more && !timer_.isActive())
            timer_.start();
        else if (!more)
            timer_.stop();
    }

    // A stream the sound server saw run dry restarts with the sink rewound to play the new
    // block at once, over sound the sink already played: the start of the block is lost to
    // whoever listens (a click on a keyed tone).  Kept full of silence, the stream never runs
    // dry and a block simply follows it.  True when silence was written.  A stream the server
    // said ran dry gets a buffer of it even before the server asks for more.
    bool topUpWithSilence(int frame, bool dry = false)
    {
        qint64 room = sink_->bytesFree();
        if (dry)
            room = std::max<qint64>(room, sink_->bufferSize());
        room -= room % frame;
        if (room <= 0)
            return false;
        const char zero = format_.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
        return write(QByteArray(room, zero)) > 0;
    }

    // Whether the sound server has run out of this stream's sound, or is about to.  Its own
    // word first: it said the stream ran dry (the sink went idle, Qt's answer to an underrun),
    // or it asks for nearly its whole buffer, so it holds less than it reads ahead of what is
    // heard.  Its word comes late from a busy machine, so also when, by this thread's clock,
    // all that was written has been played.
    bool streamRunsDry() const
    {
        if (sink_->state() == QAudio::IdleState)
            return true;
        const qint64 held = std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree());
        return format_.durationForBytes(int(held)) < DryMarginUs || nowUs() >= writtenUntilUs_;
    }

    qint64 write(const QByteArray& data)
    {
        const qint64 written = io_->write(data);
        if (written > 0)
            writtenUntilUs_ = std::max(writtenUntilUs_, nowUs()) + format_.durationForBytes(int(written));
        return written;
    }

    qint64 nowUs() const { return clock_.nsecsElapsed() / 1000; }

    // The stream anew on the same sink, once the sound server answers after it failed.
    void restart()
    {
        QIODevice* io = recovery_.startAgain(sink_, device_, [this] { restart(); });
        if (!io)
            return;
        io_ = io;
        clock_.start();
        writtenUntilUs_ = 0;
        quiet_ = true;
        sincePump_.invalidate();
        pump();
    }

    std::shared_ptr<PlaybackQueue> queue_;
    QAudioFormat format_;
    bool continuous_ = false;
    QElapsedTimer sincePump_;
    qint64 dryAfterMs_ = 0;
    bool quiet_ = true; // silence was the last thing written
    QElapsedTimer clock_;
    qint64 writtenUntilUs_ = 0; // when what was written runs out at the sound server, by clock_
    QAudioSink* sink_ = nullptr;
    QAudioDevice device_;
    // Qt's, freed by Qt when the stream fails.
    QPointer<QIODevice> io_;
    bool started_ = false;
    StreamRecovery recovery_{this, true};
    int64_t limitUs_;
    int64_t aheadUs_;
    QTimer timer_;
    QByteArray pending_;
    std::atomic<bool> kicked_{false};
};

int QtOut::open(uint32_t deviceId, const DeviceFormat& df)
{
    // The job may outlive this object (see onAudioThread): it holds copies only.
    auto made = std::make_shared<QtOutWorker*>(nullptr);
    const int r = onAudioThread(
        [made, deviceId, df, queue = queue_, format = format_, limitUs = limitUs_, continuous = continuous_,
         aheadUs = aheadUs_] {
            QAudioDevice device;
            if (const int q = qtQuery(true, deviceId, df, device); q != WaveResult::Ok)
                return q;
            auto* worker = new QtOutWorker(queue, format, limitUs, continuous, aheadUs);
            if (const int o = worker->open(device); o != WaveResult::Ok) {
                delete worker;
                return o;
            }
            *made = worker;
            return WaveResult::Ok;
        },
        [made] { delete std::exchange(*made, nullptr); });
    if (r == WaveResult::Ok)
        worker_ = *made;
    return r;
}

void QtOut::write(WaveHeader* h)
{
    queue_->push(h);
    if (worker_)
        worker_->kick();
}

void QtOut::reset()
{
    queue_->reset();
    if (worker_)
        QMetaObject::invokeMethod(worker_, [w = worker_] { w->dropPending(); }, Qt::QueuedConnection);
}

void QtOut::close()
{
    if (!worker_)
        return;
    queue_->close();
    // The worker shares the queue, which hands out nothing once closed; the sink goes
    // away on the audio thread without the caller waiting for it.
    worker_->deleteLater();
    worker_ = nullptr;
}

} // namespace vx::audio_detail
