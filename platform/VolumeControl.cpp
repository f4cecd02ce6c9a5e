/*
 * Reads and sets the volume and mute of PulseAudio sinks and of this process's playback streams,
 * reports their changes and meters their peaks, through a client of its own. The library runs its
 * callbacks on a threaded main loop. Each query takes the loop's lock, sends one operation and
 * waits in waitFor until its callback signals, the connection breaks or AnswerWaitMs passes. An
 * unanswered request marks the connection stalled: queries then fail at once until a server-info
 * request sent by markStalled is answered, and then handleAnswers reads the lists again. context_
 * holds the live connection and pending_ holds an attempt under way, numbered by attempt_ so that
 * a posted result of a replaced attempt is ignored. Code on the library's thread only records,
 * looks up or posts, and the handlers (onSinkAdded and the like) run through queued calls on the
 * object's thread.
 */
#include "platform/VolumeControl.h"

#include "platform/AudioDevice.h"
#include "platform/PulseLoop.h"

#include <QMetaObject>
#include <algorithm>
#include <pulse/pulseaudio.h>
#include <unistd.h>

namespace vx {

namespace {

using audio_detail::Deadline;
using audio_detail::LoopLock;

// The error text for a server that does not answer, set by usable, markStalled and a connect that
// runs late.
const QString NotAnswering = soundServerReason(WaveResult::NotAnswering);

// The absolute time by which a request started now must be answered. Callers take it before
// locking, so any time spent waiting for the lock counts against it.
pa_usec_t answerDeadline()
{
    return audio_detail::deadlineIn(VolumeControl::AnswerWaitMs);
}

float toFloat(const pa_cvolume& cv)
{
    // Takes the loudest channel relative to normal volume and clamps it to 0..1: a sink boosted to
    // 98304 (150% of 65536) reads as 1.0.
    const double v = double(pa_cvolume_max(&cv)) / double(PA_VOLUME_NORM);
    return float(std::clamp(v, 0.0, 1.0));
}

pa_volume_t fromFloat(float v)
{
    // Rounds to the nearest volume step: 0.3 × 65536 = 19660.8, and adding 0.5 makes the
    // truncation give 19661.
    return pa_volume_t(double(v) * double(PA_VOLUME_NORM) + 0.5);
}

bool isOwnStream(const pa_proplist* props)
{
    // A stream counts as ours when the process id it carries matches this process. A stream
    // without that property never matches, and neither does one whose value is not a number,
    // because toLongLong gives 0 for it.
    const char* pid = pa_proplist_gets(props, PA_PROP_APPLICATION_PROCESS_ID);
    return pid && QByteArray(pid).toLongLong() == qint64(getpid());
}

SoundSinkInfo toSinkInfo(const pa_sink_info* i)
{
    SoundSinkInfo s;
    s.index = i->index;
    s.name = QString::fromUtf8(i->name);
    // Falls back to the name when the server gives no description, and a missing monitor becomes
    // an empty string.
    s.description = QString::fromUtf8(i->description ? i->description : i->name);
    s.monitorSource = QString::fromUtf8(i->monitor_source_name ? i->monitor_source_name : "");
    s.channels = i->sample_spec.channels;
    s.sampleRate = i->sample_spec.rate;
    // Bytes per sample times eight: float32 gives 32, and s16 gives 16.
    s.bitsPerSample = int(pa_sample_size(&i->sample_spec)) * 8;
    s.floatSamples = i->sample_spec.format == PA_SAMPLE_FLOAT32LE || i->sample_spec.format == PA_SAMPLE_FLOAT32BE;
    return s;
}

// Filled by sinkListCallback while the caller waits in waitFor. sinks and volumes grow together,
// one entry per sink.
struct SinkQuery {
    pa_threaded_mainloop* loop;
    std::vector<SoundSinkInfo> sinks;
    std::vector<VolumeState> volumes;
};

void sinkListCallback(pa_context*, const pa_sink_info* i, int eol, void* data)
{
    auto* q = static_cast<SinkQuery*>(data);
    // The library calls once per entry and then once more with eol nonzero to end the list. Only
    // real entries are kept, and every call signals, so that the waiting thread looks at the
    // operation's state again.
    if (eol == 0 && i) {
        q->sinks.push_back(toSinkInfo(i));
        q->volumes.push_back({toFloat(i->volume), i->mute != 0});
    }
    pa_threaded_mainloop_signal(q->loop, 0);
}

// onlyOwn keeps only this process's streams. indexes, volumes and channels stay parallel, one
// entry per stream.
struct StreamQuery {
    pa_threaded_mainloop* loop;
    std::vector<uint32_t> indexes;
    std::vector<VolumeState> volumes;
    std::vector<int> channels;
    bool onlyOwn = true;
};

void streamListCallback(pa_context*, const pa_sink_input_info* i, int eol, void* data)
{
    auto* q = static_cast<StreamQuery*>(data);
    if (eol == 0 && i && (!q->onlyOwn || isOwnStream(i->proplist))) {
        q->indexes.push_back(i->index);
        q->volumes.push_back({toFloat(i->volume), i->mute != 0});
        q->channels.push_back(i->volume.channels);
    }
    pa_threaded_mainloop_signal(q->loop, 0);
}

// defaultSink stays empty when the server names no default sink or never answers.
struct ServerQuery {
    pa_threaded_mainloop* loop;
    QString defaultSink;
};

void serverInfoCallback(pa_context*, const pa_server_info* i, void* data)
{
    auto* q = static_cast<ServerQuery*>(data);
    if (i && i->default_sink_name)
        q->defaultSink = QString::fromUtf8(i->default_sink_name);
    pa_threaded_mainloop_signal(q->loop, 0);
}

// ok stays false unless successCallback runs and reports success, so a cancelled or unanswered
// request reads as a failure.
struct Success {
    pa_threaded_mainloop* loop;
    bool ok = false;
};

void successCallback(pa_context*, int success, void* data)
{
    auto* s = static_cast<Success*>(data);
    s->ok = success != 0;
    pa_threaded_mainloop_signal(s->loop, 0);
}

} // namespace

// No connection is made here. connectToServer and handleServerLost start the timer after a
// failure, and each tick calls tryReconnect.
VolumeControl::VolumeControl(QObject* parent)
    : QObject(parent)
    , retry_(new Timer(RetryIntervalMs, false, this))
{
    retry_->OnTimer = [this] { tryReconnect(); };
}

// Stops the library's thread before the members go, so no callback reaches a destroyed object.
VolumeControl::~VolumeControl() { disconnectFromServer(); }

// On the library's thread with its lock held.
void VolumeControl::contextStateCallback(pa_context* c, void* self)
{
    auto* me = static_cast<VolumeControl*>(self);
    const pa_context_state_t st = pa_context_get_state(c);
    // Two contexts may exist at once. The live context_ posts handleServerLost on its first bad
    // state only, guarded by lostPosted_ until a new context goes live. pending_ posts
    // handleAttempt with the attempt number current now once it is ready or has failed, so
    // handleAttempt can tell a result that belongs to an attempt already replaced.
    if (c == me->context_) {
        if (!PA_CONTEXT_IS_GOOD(st) && !me->lostPosted_) {
            me->lostPosted_ = true;
            QMetaObject::invokeMethod(me, [me] { me->handleServerLost(); }, Qt::QueuedConnection);
        }
    } else if (c == me->pending_ && (st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st))) {
        const unsigned attempt = me->attempt_;
        const bool ready = st == PA_CONTEXT_READY;
        QMetaObject::invokeMethod(me, [me, attempt, ready] { me->handleAttempt(attempt, ready); }, Qt::QueuedConnection);
    }
    // Wakes a blocking connect or query, which then sees the new state.
    pa_threaded_mainloop_signal(me->loop_, 0);
}

bool VolumeControl::startLoop()
{
    // Made once and kept across reconnects. Only disconnectFromServer frees it.
    if (loop_)
        return true;
    loop_ = pa_threaded_mainloop_new();
    // A loop that was made but would not start is freed, so the next call starts again from
    // nothing.
    if (loop_ && pa_threaded_mainloop_start(loop_) >= 0)
        return true;
    if (loop_)
        pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    return false;
}

// With the lock held.
pa_context* VolumeControl::newContext()
{
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vornix volume control");
    pa_context* c = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Vornix", props);
    pa_proplist_free(props);
    // The state callback carries this object, which is why every context passes through
    // dropContext (which clears it) before the object goes.
    if (c)
        pa_context_set_state_callback(c, &VolumeControl::contextStateCallback, this);
    return c;
}

// With the lock held, for the context just made ready.
void VolumeControl::subscribe()
{
    // Events for sinks, sink inputs and the server arrive on the library's thread through
    // subscribeCallback. The subscribe request itself is not waited for.
    pa_context_set_subscribe_callback(
        context_, [](pa_context* ctx, pa_subscription_event_type_t t, uint32_t idx, void* self) { subscribeCallback(ctx, int(t), idx, self); },
        this);
    pa_operation* op = pa_context_subscribe(
        context_, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SERVER),
        nullptr, nullptr);
    if (op)
        pa_operation_unref(op);
}

void VolumeControl::dropContext(pa_context* c)
{
    // The callbacks are cleared first, so no later state change of this context reaches
    // contextStateCallback or handleEvent.
    pa_context_set_subscribe_callback(c, nullptr, nullptr);
    pa_context_set_state_callback(c, nullptr, nullptr);
    pa_context_disconnect(c);
    pa_context_unref(c);
}

bool VolumeControl::connectToServer()
{
    // A live connection is kept as it is, and no lists are read.
    if (context_)
        return true;
    if (!startLoop()) {
        lastError_ = QStringLiteral("cannot start the sound server client");
        return false;
    }
    const pa_usec_t until = answerDeadline();
    bool ok = false;
    {
        LoopLock lock(loop_);
        // A connection under way in the background is replaced by this one.
        if (pending_) {
            dropContext(pending_);
            pending_ = nullptr;
        }
        pa_context* c = newContext();
        if (c) {
            bool late = false;
            // PA_CONTEXT_NOAUTOSPAWN: a server that is not running is not started by this client.
            if (pa_context_connect(c, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
                Deadline deadline(loop_, until);
                // Each state change signals the loop through contextStateCallback and wakes this
                // wait to look again. Ready, failed or past the deadline ends the wait.
                for (;;) {
                    const pa_context_state_t st = pa_context_get_state(c);
                    if (st == PA_CONTEXT_READY) {
                        ok = true;
                        break;
                    }
                    if (!PA_CONTEXT_IS_GOOD(st))
                        break;
                    if (deadline.expired()) {
                        late = true;
                        break;
                    }
                    pa_threaded_mainloop_wait(loop_);
                }
            }
            // Ready: the context becomes the live one, and the loss and stall flags left by the
            // last connection are reset.
            if (ok) {
                context_ = c;
                lostPosted_ = false;
                stalled_ = false;
                subscribe();
            } else if (late) {
                // A server that hangs may still answer: the attempt goes on in the background
                // and reports its result as any later one does (handleAttempt).
                lastError_ = NotAnswering;
                // A fresh number: any result already posted for an earlier attempt no longer
                // matches in handleAttempt.
                ++attempt_;
                pending_ = c;
            } else {
                // Failed: the library's error for this context becomes the message, and the
                // context is released.
                lastError_ = QString::fromUtf8(pa_strerror(pa_context_errno(c)));
                dropContext(c);
            }
        } else {
            lastError_ = QStringLiteral("cannot create the sound server context");
        }
    }
    if (!ok) {
        // The sound server may not be up yet: it is looked for again in the background.
        retry_->start();
        return false;
    }
    lastError_.clear();
    // Learn the sinks and our streams, so removals can be told by name.
    sinks();
    ownStreams();
    return true;
}

void VolumeControl::tryReconnect()
{
    // Nothing to do while a connection is live, or before any loop has run.
    if (context_ || !loop_)
        return;
    LoopLock lock(loop_);
    // An attempt that has not come to a result since the last tick has hung: start afresh.
    if (pending_) {
        dropContext(pending_);
        pending_ = nullptr;
    }
    pa_context* c = newContext();
    if (!c)
        return;
    // Numbered before connecting, because the state callback reads attempt_ when it posts a
    // result.
    ++attempt_;
    pending_ = c;
    // Returns at once: a local socket connects or fails straight away, and the handshake
    // that follows is reported through the state callback.
    if (pa_context_connect(c, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && pending_ == c) {
        dropContext(c);
        pending_ = nullptr;
    }
}

// Runs on the object's thread for a posted result of a background attempt. The result applies only
// to the attempt that is still pending while nothing is live.
void VolumeControl::handleAttempt(unsigned attempt, bool ready)
{
    if (!loop_)
        return;
    {
        LoopLock lock(loop_);
        // Example: tryReconnect makes attempt 4, and the next tick replaces it with attempt 5. A
        // late ready for attempt 4 then arrives with 4 ≠ 5 and is dropped, together with any
        // result after a connect has already succeeded.
        if (attempt != attempt_ || !pending_ || context_)
            return;
        if (!ready) {
            dropContext(pending_);
            pending_ = nullptr;
            return; // the timer tries again
        }
        // The pending context becomes the live one. Afterwards the timer stops and the lists are
        // read again, outside the lock.
        context_ = pending_;
        pending_ = nullptr;
        lostPosted_ = false;
        stalled_ = false;
        subscribe();
    }
    retry_->stop();
    lastError_.clear();
    sinks();
    ownStreams();
    // Called last, once the lists are fresh.
    if (onServerBack)
        onServerBack();
}

void VolumeControl::handleServerLost()
{
    // Nothing live: the loss was already handled, or the object disconnected.
    if (!context_)
        return;
    {
        LoopLock lock(loop_);
        // The peak streams belong to the dead context, so they go before it.
        stopPeak(sinkPeakStream_);
        stopPeak(streamPeakStream_);
        dropContext(context_);
        context_ = nullptr;
        stalled_ = false;
        // The indexes known on the old connection are forgotten. sinks and ownStreams fill them
        // afresh on the next connection.
        sinkNames_.clear();
        ownStreams_.clear();
    }
    // The meters read zero while there is no connection.
    sinkPeak_.store(0.0f);
    streamPeak_.store(0.0f);
    lastError_ = QStringLiteral("the connection to the sound server was lost");
    retry_->start();
    if (onServerLost)
        onServerLost();
}

void VolumeControl::disconnectFromServer()
{
    retry_->stop();
    if (loop_) {
        {
            LoopLock lock(loop_);
            stopPeak(sinkPeakStream_);
            stopPeak(streamPeakStream_);
            if (context_) {
                dropContext(context_);
                context_ = nullptr;
            }
            if (pending_) {
                dropContext(pending_);
                pending_ = nullptr;
            }
        }
        // Joins the library's thread: no callback runs after this.
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

bool VolumeControl::usable()
{
    // Fails without blocking when there is no context, or when a stall is still awaiting its
    // answer; in that case lastError_ says the server does not answer.
    if (!context_)
        return false;
    if (stalled_) {
        lastError_ = NotAnswering;
        return false;
    }
    return true;
}

// Called with the lock held; waits (releasing it) until the operation has finished, at the
// latest until untilUs (pa_rtclock_now's clock).  A connection that breaks meanwhile ends the
// wait: its operations are never answered.  One the server leaves unanswered past the time
// marks the connection stalled.
bool VolumeControl::waitFor(pa_operation* op, uint64_t untilUs)
{
    // No operation was made, so there is nothing to wait for and the result is a failure.
    if (!op)
        return false;
    {
        Deadline deadline(loop_, untilUs);
        // Each callback in this file signals the loop, which wakes this wait to look at the state
        // again.
        while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
            if (!context_ || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
                pa_operation_cancel(op);
                break;
            }
            // A stall marked meanwhile ends this wait too, without waiting out its own deadline.
            if (stalled_ || deadline.expired()) {
                // Its late answer, if any, goes nowhere: the caller's data is gone by then.
                pa_operation_cancel(op);
                markStalled();
                break;
            }
            pa_threaded_mainloop_wait(loop_);
        }
    }
    // DONE only when the reply came. A cancelled operation is not DONE, so this returns false.
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return done;
}

// With the lock held.
void VolumeControl::markStalled()
{
    lastError_ = NotAnswering;
    // Only the first stall sends the server-info request, and later stalls wait on the same one.
    if (!stalled_.exchange(true))
        askWhetherAnswering();
}

// With the lock held: a request whose answer tells that the server answers again.  The server
// answers in order, so that answer also means the ones given up on were answered.
void VolumeControl::askWhetherAnswering()
{
    if (pa_operation* op = pa_context_get_server_info(context_, &VolumeControl::answeringCallback, this))
        pa_operation_unref(op);
}

// On the library's thread with its lock held.
void VolumeControl::answeringCallback(pa_context* c, const pa_server_info* info, void* self)
{
    auto* me = static_cast<VolumeControl*>(self);
    // Ignored for a context that is no longer live, for a stall already ended, and for a broken
    // connection, which handleServerLost deals with.
    if (c != me->context_ || !me->stalled_ || !PA_CONTEXT_IS_GOOD(pa_context_get_state(c)))
        return;
    if (!info) {
        // The library gave up waiting (its own time-out, far longer than ours): ask again.
        me->askWhetherAnswering();
        return;
    }
    // Cleared here on the library's thread, so usable passes again as soon as the answer comes.
    // The refresh follows on the object's thread.
    me->stalled_ = false;
    QMetaObject::invokeMethod(me, [me] { me->handleAnswers(); }, Qt::QueuedConnection);
}

void VolumeControl::handleAnswers()
{
    // If the connection stalled again between the post and this run, the refresh waits for the
    // next answer, which posts this again.
    if (!context_ || stalled_)
        return;
    lastError_.clear();
    // What a query cut short left out.
    sinks();
    ownStreams();
    if (onServerAnswers)
        onServerAnswers();
}

// Also rebuilds sinkNames_, which handleEvent needs to name a sink on its removal, when the server
// no longer knows it.
std::vector<SoundSinkInfo> VolumeControl::sinks()
{
    if (!usable())
        return {};
    const pa_usec_t until = answerDeadline();
    LoopLock lock(loop_);
    SinkQuery q{loop_, {}, {}};
    // A failed or late query returns nothing and leaves sinkNames_ as it was.
    if (!waitFor(pa_context_get_sink_info_list(context_, &sinkListCallback, &q), until))
        return {};
    sinkNames_.clear();
    for (const auto& s : q.sinks)
        sinkNames_.emplace_back(s.index, s.name);
    return q.sinks;
}

// Empty when the server has no default sink, or when it did not answer.
QString VolumeControl::defaultSinkName()
{
    if (!usable())
        return {};
    const pa_usec_t until = answerDeadline();
    LoopLock lock(loop_);
    ServerQuery q{loop_, {}};
    waitFor(pa_context_get_server_info(context_, &serverInfoCallback, &q), until);
    return q.defaultSink;
}

std::optional<VolumeState> VolumeControl::sinkVolume(const QString& sink)
{
    if (!usable())
        return std::nullopt;
    const pa_usec_t until = answerDeadline();
    LoopLock lock(loop_);
    SinkQuery q{loop_, {}, {}};
    const QByteArray name = sink.toUtf8();
    // The lookup by name reuses sinkListCallback and gives at most one entry, or none for an
    // unknown sink.
    if (!waitFor(pa_context_get_sink_info_by_name(context_, name.constData(), &sinkListCallback, &q), until) || q.volumes.empty())
        return std::nullopt;
    return q.volumes.front();
}

bool VolumeControl::setSinkVolume(const QString& sink, float volume)
{
    if (!usable())
        return false;
    const pa_usec_t until = answerDeadline();
    LoopLock lock(loop_);
    SinkQuery q{loop_, {}, {}};
    const QByteArray name = sink.toUtf8();
    // The sink is looked up first for its channel count, which the volume sent must match.
    if (!waitFor(pa_context_get_sink_info_by_name(context_, name.constData(), &sinkListCallback, &q), until) || q.sinks.empty())
        return false;
    // Every channel gets the same level: 0.5 on a stereo sink sets both channels to 32768.
    pa_cvolume cv;
    pa_cvolume_set(&cv, unsigned(q.sinks.front().channels), fromFloat(volume));
    Success s{loop_};
    // Both requests share one deadline, so the second request has only the time the first one
    // left.
    waitFor(pa_context_set_sink_volume_by_name(context_, name.constData(), &cv, &successCallback, &s), until);
    return s.ok;
}

bool VolumeControl::setSinkMute(const QString& sink, bool muted)
{
    if (!usable())
        return false;
    const pa_usec_t until = answerDeadline();
    LoopLock lock(loop_);
    Success s{loop_};
    const QByteArray name = sink.toUtf8();
    waitFor(pa_context_set_sink_mute_by_name(context_, name.constData(), muted ? 1 : 0, &successCallback, &s), until);
    return s.ok;
}

// Replaces ownStreams_, which handleEvent uses to recognise the removal of one of our streams.
std::vector<uint32_t> VolumeControl::ownStreams()
{
    if (!usable())
        return {};
    const pa_usec_t until = answerDeadline();
    LoopLock lock(loop_);
    StreamQuery q{loop_, {}, {}, {}, true};
    if (!waitFor(pa_context_get_sink_input_info_list(context_, &streamListCallback, &q), until))
        return {};
    ownStreams_ = q.indexes;
    return q.indexes;
}

std::optional<VolumeState> VolumeControl::streamVolume(uint32_t stream)
{
    if (!usable())
        return std::nullopt;
    const pa_usec_t until = answerDeadline();
    LoopLock lock(loop_);
    // With onlyOwn false, any stream index can be asked about, not only this process's.
    StreamQuery q{loop_, {}, {}, {}, false};
    if (!waitFor(pa_context_get_sink_input_info(context_, stream, &streamListCallback, &q), until) || q.volumes.empty())
        return std::nullopt;
    return q.volumes.front();
}

bool VolumeControl::setStreamVolume(uint32_t stream, float volume)
{
    if (!usable())
        return false;
    const pa_usec_t until = answerDeadline();
    LoopLock lock(loop_);
    StreamQuery q{loop_, {}, {}, {}, false};
    if (!waitFor(pa_context_get_sink_input_info(context_, stream, &streamListCallback, &q), until) || q.channels.empty())
        return false;
    pa_cvolume cv;
    // At least one channel, because a volume with zero channels is not valid.
    pa_cvolume_set(&cv, unsigned(std::max(1, q.channels.front())), fromFloat(volume));
    Success s{loop_};
    waitFor(pa_context_set_sink_input_volume(context_, stream, &cv, &successCallback, &s), until);
    return s.ok;
}

bool VolumeControl::setStreamMute(uint32_t stream, bool muted)
{
    if (!usable())
        return false;
    const pa_usec_t until = answerDeadline();
    LoopLock lock(loop_);
    Success s{loop_};
    waitFor(pa_context_set_sink_input_mute(context_, stream, muted ? 1 : 0, &successCallback, &s), until);
    return s.ok;
}

// --- notifications ----------------------------------------------------------------------------

void VolumeControl::subscribeCallback(pa_context*, int type, uint32_t index, void* self)
{
    // The event type arrives as an int and goes on unsigned, so the mask tests in handleEvent work
    // on it.
    static_cast<VolumeControl*>(self)->handleEvent(unsigned(type), index);
}

// Runs on the library's thread with its lock held: look the new values up, then post them.
void VolumeControl::handleEvent(unsigned type, uint32_t index)
{
    // One value carries both the facility (sink, sink input, server) and the kind (new, change,
    // remove), and the masks split them.
    const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;

    if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        // A removed sink is no longer known to the server, so its name comes from sinkNames_. A
        // sink that is not listed there is not reported.
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            auto it = std::find_if(sinkNames_.begin(), sinkNames_.end(), [index](const auto& p) { return p.first == index; });
            if (it == sinkNames_.end())
                return;
            const QString name = it->second;
            sinkNames_.erase(it);
            QMetaObject::invokeMethod(this, [this, index, name] {
                if (onSinkRemoved)
                    onSinkRemoved(index, name);
            }, Qt::QueuedConnection);
            return;
        }
        // New or changed: the sink's values are looked up without waiting, because this runs on
        // the library's thread, which has to process the reply itself.
        const bool added = kind == PA_SUBSCRIPTION_EVENT_NEW;
        struct Ctx {
            VolumeControl* self;
            bool added;
        };
        // The lookup owns this record on the heap. It is freed on the call that ends the list, or
        // here at once when no operation was made.
        auto* ctx = new Ctx{this, added};
        pa_operation* op = pa_context_get_sink_info_by_index(
            context_, index,
            [](pa_context*, const pa_sink_info* i, int eol, void* data) {
                auto* c = static_cast<Ctx*>(data);
                // The entry call carries i, and the closing call (eol nonzero) frees the record.
                if (eol != 0 || !i) {
                    if (eol != 0)
                        delete c;
                    return;
                }
                VolumeControl* self = c->self;
                const uint32_t idx = i->index;
                const QString name = QString::fromUtf8(i->name);
                const VolumeState st{toFloat(i->volume), i->mute != 0};
                // An added sink joins sinkNames_ at once, unless sinks() has already listed it, so
                // a later removal can be named. A change posts the new volume instead.
                if (c->added) {
                    if (std::none_of(self->sinkNames_.begin(), self->sinkNames_.end(), [idx](const auto& p) { return p.first == idx; }))
                        self->sinkNames_.emplace_back(idx, name);
                    QMetaObject::invokeMethod(self, [self, idx, name] {
                        if (self->onSinkAdded)
                            self->onSinkAdded(idx, name);
                    }, Qt::QueuedConnection);
                } else {
                    QMetaObject::invokeMethod(self, [self, name, st] {
                        if (self->onSinkVolume)
                            self->onSinkVolume(name, st);
                    }, Qt::QueuedConnection);
                }
            },
            ctx);
        if (op)
            pa_operation_unref(op);
        else
            delete ctx;
        return;
    }

    if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            // Only removals of streams in ownStreams_ are reported. Other streams belong to other
            // programs, or were never listed.
            auto it = std::find(ownStreams_.begin(), ownStreams_.end(), index);
            if (it == ownStreams_.end())
                return;
            ownStreams_.erase(it);
            QMetaObject::invokeMethod(this, [this, index] {
                if (onOwnStreamRemoved)
                    onOwnStreamRemoved(index);
            }, Qt::QueuedConnection);
            return;
        }
        // New or changed stream: looked up without waiting. The callback keeps only this process's
        // streams, and one not yet in ownStreams_ is added to it and reported as new.
        pa_operation* op = pa_context_get_sink_input_info(
            context_, index,
            [](pa_context*, const pa_sink_input_info* i, int eol, void* data) {
                if (eol != 0 || !i || !isOwnStream(i->proplist))
                    return;
                auto* self = static_cast<VolumeControl*>(data);
                const uint32_t idx = i->index;
                const bool added = std::find(self->ownStreams_.begin(), self->ownStreams_.end(), idx) == self->ownStreams_.end();
                if (added)
                    self->ownStreams_.push_back(idx);
                const VolumeState st{toFloat(i->volume), i->mute != 0};
                QMetaObject::invokeMethod(self, [self, idx, st, added] {
                    if (self->onOwnStream)
                        self->onOwnStream(idx, st, added);
                }, Qt::QueuedConnection);
            },
            this);
        if (op)
            pa_operation_unref(op);
        return;
    }

    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        // Any server change, a new default sink among them, reads the server info again and posts
        // the default sink's name, which is empty when there is none.
        pa_operation* op = pa_context_get_server_info(
            context_,
            [](pa_context*, const pa_server_info* i, void* data) {
                if (!i)
                    return;
                auto* self = static_cast<VolumeControl*>(data);
                const QString sink = QString::fromUtf8(i->default_sink_name ? i->default_sink_name : "");
                QMetaObject::invokeMethod(self, [self, sink] {
                    if (self->onDefaultSinkChanged)
                        self->onDefaultSinkChanged(sink);
                }, Qt::QueuedConnection);
            },
            this);
        if (op)
            pa_operation_unref(op);
    }
}

// --- peak meters ------------------------------------------------------------------------------

bool VolumeControl::startSinkPeak(const QString& sink)
{
    // The sink's monitor source is found through a full sinks() query, which also rebuilds
    // sinkNames_. An unknown sink, or one without a monitor, starts nothing.
    if (!usable())
        return false;
    QString monitor;
    for (const auto& s : sinks())
        if (s.name == sink)
            monitor = s.monitorSource;
    if (monitor.isEmpty())
        return false;
    LoopLock lock(loop_);
    // The meter's target is set before the stream that writes into it starts.
    sinkPeakStream_.value = &sinkPeak_;
    return startPeak(sinkPeakStream_, monitor, std::nullopt);
}

bool VolumeControl::startStreamPeak(uint32_t stream)
{
    if (!usable())
        return false;
    // The stream's sink decides which monitor to listen on.
    QString monitor;
    {
        const pa_usec_t until = answerDeadline();
        LoopLock lock(loop_);
        // A local query record: the lookup callback stores only the stream's sink index, then
        // signals.
        struct Q {
            pa_threaded_mainloop* loop;
            uint32_t sink = PA_INVALID_INDEX;
        } q{loop_};
        waitFor(pa_context_get_sink_input_info(
            context_, stream,
            [](pa_context*, const pa_sink_input_info* i, int, void* data) {
                auto* q = static_cast<Q*>(data);
                if (i)
                    q->sink = i->sink;
                pa_threaded_mainloop_signal(q->loop, 0);
            },
            &q),
            until);
        // A lookup that failed, ran late or found no such stream leaves sink at PA_INVALID_INDEX,
        // and no meter starts.
        if (q.sink == PA_INVALID_INDEX)
            return false;
        SinkQuery sq{loop_, {}, {}};
        waitFor(pa_context_get_sink_info_by_index(context_, q.sink, &sinkListCallback, &sq), until);
        if (sq.sinks.empty())
            return false;
        monitor = sq.sinks.front().monitorSource;
    }
    LoopLock lock(loop_);
    streamPeakStream_.value = &streamPeak_;
    // The stream's index goes along, so the recording on the sink's monitor is limited to that one
    // stream.
    return startPeak(streamPeakStream_, monitor, stream);
}

// With the lock held.
bool VolumeControl::startPeak(Peak& peak, const QString& source, std::optional<uint32_t> stream)
{
    // A meter already running on this slot is replaced, and its value starts again from 0.
    stopPeak(peak);
    peak.value->store(0.0f);
    pa_sample_spec ss;
    ss.format = PA_SAMPLE_FLOAT32NE;
    ss.channels = 1;
    // One mono float channel at 25 samples per second; with PEAK_DETECT, each sample is the peak
    // of its 40 ms.
    ss.rate = 25;
    pa_stream* s = pa_stream_new(context_, "Peak meter", &ss, nullptr);
    if (!s)
        return false;
    // Records only this sink input from the monitor, instead of everything the sink plays.
    if (stream)
        pa_stream_set_monitor_stream(s, *stream);
    pa_stream_set_read_callback(
        s,
        [](pa_stream* st, size_t, void* data) {
            auto* value = static_cast<std::atomic<float>*>(data);
            const void* p = nullptr;
            size_t n = 0;
            if (pa_stream_peek(st, &p, &n) < 0)
                return;
            // Only the newest float of the chunk is kept, clamped to 0..1: with n = 12 bytes, the
            // float at index 3 − 1 = 2 is stored.
            if (p && n >= sizeof(float))
                value->store(std::clamp(static_cast<const float*>(p)[n / sizeof(float) - 1], 0.0f, 1.0f));
            // A chunk with a length but no data still has to be dropped to move on. With n = 0
            // there is nothing to drop.
            if (n > 0)
                pa_stream_drop(st);
        },
        peak.value);
    // maxlength of −1 leaves it to the server. A fragsize of one float, together with
    // ADJUST_LATENCY, asks for each sample soon after it is recorded.
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.fragsize = sizeof(float);
    const QByteArray name = source.toUtf8();
    // DONT_MOVE keeps the meter on this monitor source instead of letting it be moved to another.
    if (pa_stream_connect_record(s, name.constData(), &attr,
                                 pa_stream_flags_t(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY)) < 0) {
        // A stream that did not connect is released, and the slot stays empty.
        pa_stream_unref(s);
        return false;
    }
    peak.stream = s;
    return true;
}

// With the lock held.
void VolumeControl::stopPeak(Peak& peak)
{
    if (!peak.stream)
        return;
    // The read callback is cleared first, so no sample is stored after the stop.
    pa_stream_set_read_callback(peak.stream, nullptr, nullptr);
    pa_stream_disconnect(peak.stream);
    pa_stream_unref(peak.stream);
    peak.stream = nullptr;
}

} // namespace vx
