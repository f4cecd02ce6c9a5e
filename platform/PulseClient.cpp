#include "platform/PulseClient.h"

#include "platform/PulseLoop.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vx::audio_detail {

namespace {

// The audio thread runs at this real-time priority where the process may (as root, or with a
// real-time limit): the server asks for sound a few milliseconds ahead, and a machine busy with
// other work must not keep its answer back.  Below the sound servers' own (5 and more), so their
// threads go first.
constexpr int AudioThreadPriority = 4;

// With the lock held: f runs on the audio thread, soon.
void fromTheLoop(pa_threaded_mainloop* loop, void (*f)(void* data), void* data)
{
    struct Once {
        void (*f)(void*);
        void* data;
    };
    timeEventIn(
        loop, 0,
        [](pa_mainloop_api* a, pa_time_event* e, const struct timeval*, void* p) {
            auto* once = static_cast<Once*>(p);
            a->time_free(e);
            once->f(once->data);
            delete once;
        },
        new Once{f, data});
}

ServerDevice toDevice(uint32_t index, const char* name, const char* description)
{
    return {index, QString::fromUtf8(name), QString::fromUtf8(description ? description : name)};
}

} // namespace

SoundServerNotice& answeringNotice()
{
    // Lives as long as the process: receivers connect to it from any thread at any time.
    static SoundServerNotice* notice = new SoundServerNotice;
    return *notice;
}

PulseClient& PulseClient::get()
{
    // Never freed: devices closed as the process ends still reach it.
    static PulseClient* client = new PulseClient;
    return *client;
}

PulseClient::PulseClient()
{
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return;
    pa_threaded_mainloop_set_name(loop_, "vx-audio");
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return;
    }
    LoopLock lock(loop_);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    fromTheLoop(loop_, [](void*) {
        sched_param param{};
        param.sched_priority = AudioThreadPriority;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param); // refused without the right: as it is
    }, nullptr);
    kickFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (kickFd_ >= 0)
        kickEvent_ = api->io_new(api, kickFd_, PA_IO_EVENT_INPUT, &PulseClient::kickCallback, this);
    connect();
    // The loop's thread ends before the process does, and before the application object's
    // end takes down what its callbacks post to.
    qAddPostRoutine(&PulseClient::shutDownAtExit);
    std::atexit(&PulseClient::shutDownAtExit);
}

void PulseClient::shutDownAtExit()
{
    get().shutDown();
}

void PulseClient::shutDown()
{
    if (!loop_ || quitting_.exchange(true))
        return;
    {
        LoopLock lock(loop_);
        for (PulseStreamOwner* owner : owners_)
            owner->dropStream();
        dropContext();
        phase_ = Phase::Lost;
        pa_threaded_mainloop_signal(loop_, 0);
    }
    // The loop itself stays: a device closed after this still takes its lock, and finds nothing
    // to do.
    pa_threaded_mainloop_stop(loop_);
}

int PulseClient::failure() const
{
    if (!loop_ || quitting_)
        return WaveResult::NoServer;
    if (phase_ == Phase::Lost || phase_ == Phase::Settling)
        return renewing_ ? WaveResult::NotAnswering : WaveResult::NoServer;
    if (stalled_)
        return WaveResult::NotAnswering;
    return WaveResult::Ok;
}

// --- the connection (audio thread, lock held) ----------------------------------------------------

void PulseClient::connect()
{
    if (quitting_)
        return;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vornix");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Vornix", props);
    pa_proplist_free(props);
    if (!context_) {
        lost();
        return;
    }
    pa_context_set_state_callback(context_, &PulseClient::contextState, this);
    pa_context_set_subscribe_callback(
        context_, [](pa_context* c, pa_subscription_event_type_t t, uint32_t index, void* self) { eventCallback(c, int(t), index, self); },
        this);
    // A sound server is never started from here: one that is not there is a lost connection.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        lost();
}

void PulseClient::contextState(pa_context* c, void* self)
{
    auto* me = static_cast<PulseClient*>(self);
    if (c != me->context_)
        return;
    const pa_context_state_t st = pa_context_get_state(c);
    if (st == PA_CONTEXT_READY) {
        pa_operation* op = pa_context_subscribe(
            c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE),
            nullptr, nullptr);
        if (op)
            pa_operation_unref(op);
        me->listDevices();
    } else if (!PA_CONTEXT_IS_GOOD(st)) {
        me->lost();
    }
    pa_threaded_mainloop_signal(me->loop_, 0);
}

void PulseClient::dropContext()
{
    if (!context_)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseClient::lost(bool renew)
{
    dropContext();
    renewing_ = renew;
    listsPending_ = 0;
    if (settle_) {
        pa_threaded_mainloop_get_api(loop_)->time_free(settle_);
        settle_ = nullptr;
    }
    phase_ = Phase::Lost;
    if (!renew)
        stalled_ = false;
    // The streams are gone with the connection; their devices stay open for their owners. The
    // lists stay as the server gave them last.
    for (PulseStreamOwner* owner : owners_)
        owner->dropStream();
    noteState();
    scheduleReconnect();
    pa_threaded_mainloop_signal(loop_, 0);
}

void PulseClient::scheduleReconnect()
{
    if (quitting_ || reconnect_)
        return;
    reconnect_ = timeEventIn(
        loop_, pa_usec_t(ReconnectMs) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api* a, pa_time_event* e, const struct timeval*, void* self) {
            auto* me = static_cast<PulseClient*>(self);
            a->time_free(e);
            me->reconnect_ = nullptr;
            if (!me->context_)
                me->connect();
        },
        this);
}

// The lists are known.  A first connection is ready at once: its callers are waiting for it.
// One made again after the server went away settles first (see settle).
void PulseClient::ready()
{
    stalled_ = false;
    if (phase_ == Phase::Starting) {
        phase_ = Phase::Ready;
        announce();
        pa_threaded_mainloop_signal(loop_, 0);
        return;
    }
    phase_ = Phase::Settling;
    settleStartUs_ = pa_rtclock_now();
    for (PulseStreamOwner* owner : std::vector<PulseStreamOwner*>(owners_))
        owner->makeStream();
    settleAgain();
}

// A sound server that comes back is taken as back once its devices have come too: PipeWire's
// session manager adds them only after the server answers.  Until no device has been added for
// SettleMs (at most MostSettleMs) opens fail as while it was away, so an owner waiting for the
// server opens its device once it is there; devices that were open go on as each appears.
void PulseClient::settleAgain()
{
    if (settle_)
        pa_threaded_mainloop_get_api(loop_)->time_free(settle_);
    settle_ = timeEventIn(
        loop_, pa_usec_t(SettleMs) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api* a, pa_time_event* e, const struct timeval*, void* self) {
            auto* me = static_cast<PulseClient*>(self);
            a->time_free(e);
            me->settle_ = nullptr;
            if (me->phase_ != Phase::Settling)
                return;
            me->phase_ = Phase::Ready;
            me->renewing_ = false;
            me->announce();
            pa_threaded_mainloop_signal(me->loop_, 0);
        },
        this);
}

void PulseClient::listDevices()
{
    listsPending_ = 2;
    foundSinks_.clear();
    foundSources_.clear();
    if (pa_operation* op = pa_context_get_sink_info_list(
            context_,
            [](pa_context*, const pa_sink_info* i, int eol, void* self) {
                auto* me = static_cast<PulseClient*>(self);
                if (eol != 0)
                    me->listFound(true, eol > 0);
                else if (i)
                    me->foundSinks_.push_back(toDevice(i->index, i->name, i->description));
            },
            this))
        pa_operation_unref(op);
    if (pa_operation* op = pa_context_get_source_info_list(
            context_,
            [](pa_context*, const pa_source_info* i, int eol, void* self) {
                auto* me = static_cast<PulseClient*>(self);
                if (eol != 0)
                    me->listFound(false, eol > 0);
                // A sink's monitor is no input of its own.
                else if (i && i->monitor_of_sink == PA_INVALID_INDEX)
                    me->foundSources_.push_back(toDevice(i->index, i->name, i->description));
            },
            this))
        pa_operation_unref(op);
}

void PulseClient::listFound(bool output, bool whole)
{
    if (whole) {
        {
            std::lock_guard g(devicesLock_);
            (output ? sinks_ : sources_) = std::move(output ? foundSinks_ : foundSources_);
        }
        Q_EMIT answeringNotice().devicesChanged();
    }
    listAnswered();
}

void PulseClient::listAnswered()
{
    if (listsPending_ > 0 && --listsPending_ == 0 && context_ && pa_context_get_state(context_) == PA_CONTEXT_READY)
        ready();
}

void PulseClient::eventCallback(pa_context* c, int type, uint32_t index, void* self)
{
    auto* me = static_cast<PulseClient*>(self);
    if (c == me->context_)
        me->handleEvent(unsigned(type), index);
}

void PulseClient::handleEvent(unsigned type, uint32_t index)
{
    const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const unsigned kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    const bool output = facility == PA_SUBSCRIPTION_EVENT_SINK;
    if (facility != PA_SUBSCRIPTION_EVENT_SINK && facility != PA_SUBSCRIPTION_EVENT_SOURCE)
        return;
    if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
        forgetDevice(output, index);
        return;
    }
    if (output) {
        if (pa_operation* op = pa_context_get_sink_info_by_index(
                context_, index,
                [](pa_context*, const pa_sink_info* i, int eol, void* self) {
                    if (eol == 0 && i)
                        static_cast<PulseClient*>(self)->noteDevice(true, toDevice(i->index, i->name, i->description));
                },
                this))
            pa_operation_unref(op);
    } else {
        if (pa_operation* op = pa_context_get_source_info_by_index(
                context_, index,
                [](pa_context*, const pa_source_info* i, int eol, void* self) {
                    if (eol == 0 && i && i->monitor_of_sink == PA_INVALID_INDEX)
                        static_cast<PulseClient*>(self)->noteDevice(false, toDevice(i->index, i->name, i->description));
                },
                this))
            pa_operation_unref(op);
    }
}

void PulseClient::noteDevice(bool output, const ServerDevice& d)
{
    bool added = false;
    {
        std::lock_guard g(devicesLock_);
        std::vector<ServerDevice>& list = output ? sinks_ : sources_;
        auto at = std::find_if(list.begin(), list.end(), [&](const ServerDevice& e) { return e.index == d.index; });
        if (at != list.end()) {
            *at = d;
        } else {
            list.insert(std::upper_bound(list.begin(), list.end(), d, [](const ServerDevice& a, const ServerDevice& b) { return a.index < b.index; }), d);
            added = true;
        }
    }
    if (!added)
        return;
    Q_EMIT answeringNotice().devicesChanged();
    if (phase_ == Phase::Settling && pa_rtclock_now() - settleStartUs_ < pa_usec_t(MostSettleMs) * PA_USEC_PER_MSEC)
        settleAgain();
    // A device waiting for its sink or source goes on once that is there again.
    if (phase_ == Phase::Ready || phase_ == Phase::Settling)
        for (PulseStreamOwner* owner : std::vector<PulseStreamOwner*>(owners_))
            owner->makeStream();
}

void PulseClient::forgetDevice(bool output, uint32_t index)
{
    QString name;
    {
        std::lock_guard g(devicesLock_);
        std::vector<ServerDevice>& list = output ? sinks_ : sources_;
        const auto at = std::find_if(list.begin(), list.end(), [&](const ServerDevice& e) { return e.index == index; });
        if (at == list.end())
            return;
        name = at->name;
        list.erase(at);
    }
    for (PulseStreamOwner* owner : std::vector<PulseStreamOwner*>(owners_))
        owner->deviceRemoved(output, name);
}

// --- whether the server answers --------------------------------------------------------------

void PulseClient::markStalledLocked()
{
    if (!stalled_.exchange(true))
        noteState();
}

void PulseClient::streamAnsweredLocked(pa_stream* s)
{
    // Not a stream failed with its connection.
    if (!context_ || pa_stream_get_context(s) != context_ || pa_context_get_state(context_) != PA_CONTEXT_READY)
        return;
    if (pa_stream_get_state(s) == PA_STREAM_FAILED && pa_context_errno(context_) == PA_ERR_TIMEOUT) {
        // The library's own time-out for the answer is no answer: the server does not answer
        // streams.  Ours it never answered stay there as long as the connection does, and would
        // go on as nobody's once it answered: a new connection ends them, and tells, once it is
        // ready, that the server answers again (PipeWire's service readies no connection while
        // its session manager is away).
        markStalledLocked();
        struct Renew {
            PulseClient* client;
            pa_context* context;
        };
        fromTheLoop(loop_, [](void* p) {
            const auto* r = static_cast<Renew*>(p);
            if (r->client->context_ == r->context && r->client->stalled_ && !r->client->quitting_)
                r->client->lost(true);
            delete r;
        }, new Renew{this, context_});
        return;
    }
    if (stalled_.exchange(false))
        announce();
}

int PulseClient::awaitReadyLocked(uint64_t untilUs)
{
    std::unique_ptr<Deadline> deadline;
    for (;;) {
        if (quitting_ || phase_ == Phase::Lost || phase_ == Phase::Settling)
            return failure();
        if (phase_ == Phase::Ready)
            return stalled_ ? WaveResult::NotAnswering : WaveResult::Ok;
        if (stalled_)
            return WaveResult::NotAnswering;
        if (!deadline)
            deadline = std::make_unique<Deadline>(loop_, untilUs);
        if (deadline->expired()) {
            // Still connecting: its readiness is reported as an answer.
            markStalledLocked();
            return WaveResult::NotAnswering;
        }
        pa_threaded_mainloop_wait(loop_);
    }
}

int PulseClient::resolveLocked(bool output, const WaveDevice& device, QString& name) const
{
    std::lock_guard g(devicesLock_);
    const std::vector<ServerDevice>& list = output ? sinks_ : sources_;
    if (!device.name.isEmpty()) {
        if (std::none_of(list.begin(), list.end(), [&](const ServerDevice& d) { return d.name == device.name; }))
            return WaveResult::BadDeviceId;
        name = device.name;
        return WaveResult::Ok;
    }
    if (device.index == WaveMapper) {
        // A server without any (PipeWire's with no sound card) would hold a stream for its
        // default unanswered for good.
        if (list.empty())
            return WaveResult::BadDeviceId;
        name.clear();
        return WaveResult::Ok;
    }
    if (device.index >= list.size())
        return WaveResult::BadDeviceId;
    name = list[device.index].name;
    return WaveResult::Ok;
}

bool PulseClient::offers(bool output, const WaveDevice& device) const
{
    QString name;
    return resolveLocked(output, device, name) == WaveResult::Ok;
}

bool PulseClient::offersLocked(bool output, const QString& name) const
{
    std::lock_guard g(devicesLock_);
    const std::vector<ServerDevice>& list = output ? sinks_ : sources_;
    if (name.isEmpty())
        return !list.empty();
    return std::any_of(list.begin(), list.end(), [&](const ServerDevice& d) { return d.name == name; });
}

std::vector<ServerDevice> PulseClient::devices(bool output)
{
    if (running()) {
        LoopLock lock(loop_);
        awaitReadyLocked(deadlineIn(AnswerBoundMs));
    }
    std::lock_guard g(devicesLock_);
    return output ? sinks_ : sources_;
}

// --- owners, kicks and holds -------------------------------------------------------------------

void PulseClient::addLocked(PulseStreamOwner* owner)
{
    owners_.push_back(owner);
}

void PulseClient::removeLocked(PulseStreamOwner* owner)
{
    owners_.erase(std::remove(owners_.begin(), owners_.end(), owner), owners_.end());
}

void PulseClient::kick(PulseStreamOwner* owner)
{
    if (owner->kickPending.exchange(true) || kickFd_ < 0)
        return;
    const uint64_t one = 1;
    (void)!::write(kickFd_, &one, sizeof one);
}

void PulseClient::kickCallback(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self)
{
    auto* me = static_cast<PulseClient*>(self);
    uint64_t count = 0;
    (void)!::read(fd, &count, sizeof count);
    for (PulseStreamOwner* owner : std::vector<PulseStreamOwner*>(me->owners_))
        if (owner->kickPending.exchange(false))
            owner->kicked();
}

void PulseClient::hold(int ms)
{
    if (!running() || ms <= 0)
        return;
    LoopLock lock(loop_);
    fromTheLoop(loop_, [](void* p) { ::usleep(useconds_t(reinterpret_cast<intptr_t>(p)) * 1000); },
                reinterpret_cast<void*>(intptr_t(ms)));
}

// --- reports for tests ----------------------------------------------------------------------

void PulseClient::noteUnderflow(const PlaybackUnderflow& u)
{
    std::lock_guard g(underflowsLock_);
    if (underflows_.size() >= 1024)
        underflows_.erase(underflows_.begin());
    underflows_.push_back(u);
}

std::vector<PlaybackUnderflow> PulseClient::underflows() const
{
    std::lock_guard g(underflowsLock_);
    return underflows_;
}

// --- the state as callers see it -----------------------------------------------------------------

void PulseClient::noteState()
{
    std::lock_guard lock(noteLock_);
    if (quitting_)
        return;
    const int state = failure();
    if (std::exchange(reported_, state) != state)
        Q_EMIT answeringNotice().stateChanged(state);
}

void PulseClient::announce()
{
    noteState();
    if (!quitting_ && failure() == WaveResult::Ok)
        Q_EMIT answeringNotice().answering();
}

} // namespace vx::audio_detail
