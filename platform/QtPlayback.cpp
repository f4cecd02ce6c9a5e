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
// A sound server that has asked for nothing for this long (and longer than a few of its
// buffers) while it answers has left the stream stuck: PipeWire's PulseAudio service may never
// ask again for a stream that once ran dry.  The stream goes on in a new sink.
constexpr qint64 StuckMs = 500;

// 8-bit sound goes to the sound server as 16-bit: a stream that runs dry on a busy machine is
// filled there with zero bytes (PipeWire), which are silence in 16 bits but full scale in 8, a
// burst into the radio's transmit audio.
QAudioFormat sinkFormatOf(QAudioFormat format)
{
    if (format.sampleFormat() == QAudioFormat::UInt8)
        format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QByteArray widened(const QByteArray& pcm8)
{
    QByteArray pcm16(pcm8.size() * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(pcm16.data());
    for (qsizetype i = 0; i < pcm8.size(); ++i)
        out[i] = qint16((int(uint8_t(pcm8[i])) - 128) << 8);
    return pcm16;
}

} // namespace

class QtOutWorker final : public QObject {
public:
    QtOutWorker(std::shared_ptr<PlaybackQueue> queue, const QAudioFormat& format, int64_t limitUs, bool continuous,
                int64_t aheadUs = 0)
        : queue_(std::move(queue))
        , format_(sinkFormatOf(format))
        , widen_(format.sampleFormat() == QAudioFormat::UInt8 ? 2 : 1)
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
        retireSink();
    }

    int open(const QAudioDevice& device)
    {
        device_ = device;
        const int r = startSink();
        if (r != WaveResult::Ok)
            return r;
        started_ = true;
        // Held up longer than half the buffer, the stream may have run dry.
        dryAfterMs_ = std::max<qint64>(1, format_.durationForBytes(int(sink_->bufferSize())) / 2000);
        stuckAfterMs_ = std::max<qint64>(StuckMs, 4 * format_.durationForBytes(int(sink_->bufferSize())) / 1000);
        // Every stream is kept fed from the start (see topUpWithSilence).
        pump();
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
        if (streamStuck()) {
            // Its blocks wait in the queue meanwhile, within its bound.
            renewSink();
            return;
        }
        if (limitUs_ > 0) {
            // What the sound server holds still to be played counts against the bound too.
            const qint64 held = std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree()) + pending_.size() * widen_;
            queue_->trim(format_.durationForBytes(int(held)));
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
                    pending_ = queue_->take(room / widen_);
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
        // Nothing more to play now (none waiting, or a jitter buffer filling up again): the
        // stream gets silence rather than run dry.  A file's stream is fed its whole length
        // ahead and closed after it: silence put in before it would push its end past the close.
        if (aheadUs_ == 0 && pending_.isEmpty())
            quiet_ = topUpWithSilence(frame) || quiet_;
        // Fed for as long as it is open.
        if (!timer_.isActive())
            timer_.start();
    }

    // A stream the sound server saw run dry restarts with the sink rewound to play the new
    // block at once, over sound the sink already played: the start of the block is lost to
    // whoever listens (a click on a keyed tone), and PipeWire's PulseAudio service plays only
    // part of the sound that follows, or asks for none ever again.  Kept full of silence, the
    // stream never runs dry and a block simply follows it.  True when silence was written.  A
    // stream the server said ran dry gets a buffer of it even before the server asks for more.
    bool topUpWithSilence(int frame, bool dry = false)
    {
        qint64 room = sink_->bytesFree();
        if (dry)
            room = std::max<qint64>(room, sink_->bufferSize());
        room -= room % frame;
        if (room <= 0)
            return false;
        // The sink's format is never 8-bit (sinkFormatOf): zero is silence.
        return writeToSink(QByteArray(room, char(0))) > 0;
    }

    // The sound server has asked for nothing for longer than a stuck stream may (StuckMs), also
    // after all that was written should have played, seen by this thread throughout (a stream
    // kept full asks for nothing while this thread is held up, and asks again once it runs),
    // while it answers.  A server that does not answer asks for nothing either: that stream
    // waits for it.
    bool streamStuck()
    {
        const bool seenThroughout = lastPump_.isValid() && lastPump_.elapsed() <= 10 * PumpIntervalMs;
        lastPump_.start();
        if (sink_->bytesFree() > 0 || !seenThroughout) {
            noRoomSince_.invalidate();
            return false;
        }
        if (!noRoomSince_.isValid()) {
            noRoomSince_.start();
            return false;
        }
        // A keyed block goes whole beyond the room asked for: the sink asks for nothing until
        // that has played.
        if (noRoomSince_.elapsed() < stuckAfterMs_ || nowUs() < writtenUntilUs_ + stuckAfterMs_ * 1000)
            return false;
        noRoomSince_.invalidate();
        return audioThread().gate() == WaveResult::Ok;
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

    // Writes sound of the queue's format; how much of it went.
    qint64 write(const QByteArray& data)
    {
        if (widen_ == 1)
            return writeToSink(data);
        const qint64 written = writeToSink(widened(data));
        return written > 0 ? written / widen_ : written;
    }

    qint64 writeToSink(const QByteArray& data)
    {
        const qint64 written = io_->write(data);
        if (written > 0)
            writtenUntilUs_ = std::max(writtenUntilUs_, nowUs()) + format_.durationForBytes(int(written));
        return written;
    }

    qint64 nowUs() const { return clock_.nsecsElapsed() / 1000; }

    // A new sink for the device, started, in place of the one there was: a stream started
    // again on the same sink plays weaker and broken up each time.
    int startSink()
    {
        retireSink();
        // Qt's streams share one connection to the sound server, which answers its requests in
        // order, and a stopped stream's removal after any drain of it: when this stream is ready,
        // nothing more is to come for the sinks stopped before, and they can go.
        std::vector<QAudioSink*> answered = std::exchange(audioThread().retiredSinks, {});
        QAudioSink* sink = counted(new QAudioSink(device_, format_), liveCounts().sinks);
        sink_ = sink;
        // Sound known whole in advance gets a stream buffer as long as its play-ahead (never more:
        // the server starts a stream once it holds its buffer) and is fed that far ahead.
        const int64_t serverUs = aheadUs_ > 0 ? aheadUs_ : limitUs_ > 0 ? std::min<int64_t>(limitUs_, SinkBufferUs) : SinkBufferUs;
        sink_->setBufferSize(format_.bytesForDuration(serverUs));
        // Kept full of silence between sounds, the sink's buffer is no excess to cut away.
        queue_->setDeviceSlack(serverUs);
        QObject::connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            if (sink == sink_ && started_ && state == QAudio::StoppedState && sink->error() != QAudio::NoError)
                pump(); // lets go of the stream
        });
        io_ = sink_->start();
        const int r = fromQtError(sink_->error());
        if (r != WaveResult::Ok || !io_ || sink_->state() == QAudio::StoppedState) {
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
        clock_.start();
        writtenUntilUs_ = 0;
        quiet_ = true;
        sincePump_.invalidate();
        noRoomSince_.invalidate();
        return WaveResult::Ok;
    }

    // Each time a stream runs dry Qt asks the sound server to drain it, and the answer goes to
    // the sink object, also when it comes after the stream was stopped (late, from a busy or
    // stalled server).  So a stopped sink is kept until the server has answered for it.
    void retireSink()
    {
        if (!sink_)
            return;
        io_ = nullptr;
        // Its stop is no failure of the stream this worker goes on with.
        QObject::disconnect(sink_, nullptr, this, nullptr);
        sink_->stop();
        QAudioSink* retired = std::exchange(sink_, nullptr);
        retired->setParent(audioThread().context);
        audioThread().retiredSinks.push_back(retired);
    }

    // A stuck stream goes on in a new sink at once; one that cannot start now is a failed
    // stream (see pump).
    void renewSink()
    {
        startSink();
        pump();
    }

    // The stream anew in a new sink, once the sound server answers after it failed.
    void restart()
    {
        if (!recovery_.startAgain(device_, [this] { return startSink() == WaveResult::Ok; }, [this] { restart(); }))
            return;
        pump();
    }

    std::shared_ptr<PlaybackQueue> queue_;
    QAudioFormat format_; // the sink's
    int widen_ = 1; // bytes at the sink for each byte of the queue's sound (sinkFormatOf)
    bool continuous_ = false;
    QElapsedTimer sincePump_;
    qint64 dryAfterMs_ = 0;
    QElapsedTimer noRoomSince_;
    QElapsedTimer lastPump_;
    qint64 stuckAfterMs_ = StuckMs;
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
