#include "platform/SoundServerWatch.h"

#include <chrono>
#include <pulse/pulseaudio.h>
#include <utility>

namespace vx {

namespace {

// Holds the library's lock for a scope.
class WatchLock {
public:
    explicit WatchLock(pa_threaded_mainloop* loop)
        : loop_(loop)
    {
        pa_threaded_mainloop_lock(loop_);
    }
    ~WatchLock() { pa_threaded_mainloop_unlock(loop_); }

private:
    pa_threaded_mainloop* loop_;
};

} // namespace

SoundServerWatch::SoundServerWatch(std::function<void()> onLost, std::function<void()> onAnswers)
    : onLost_(std::move(onLost))
    , onAnswers_(std::move(onAnswers))
{
}

SoundServerWatch::~SoundServerWatch()
{
    if (!loop_)
        return;
    {
        WatchLock lock(loop_);
        dropContext();
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool SoundServerWatch::start()
{
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return false;
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return false;
    }
    reconnect();
    return true;
}

// With the lock held.
void SoundServerWatch::dropContext()
{
    if (!context_)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    phase_ = Failed;
}

void SoundServerWatch::reconnect()
{
    if (!loop_)
        return;
    WatchLock lock(loop_);
    if (context_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
        return;
    dropContext();
    phase_ = Connecting;
    waiting_ = false;
    gaveUp_ = false;
    asked_ = 0;
    {
        std::lock_guard g(m_);
        answered_ = 0;
    }
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vornix sound server watch");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Vornix", props);
    pa_proplist_free(props);
    if (context_) {
        pa_context_set_state_callback(context_, &SoundServerWatch::stateCallback, this);
        // A sound server is never started from here: one that is not there is reported lost.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0)
            return;
        dropContext();
    }
    phase_ = Failed;
    if (!std::exchange(lostReported_, true))
        onLost_();
}

// On the library's thread (or inside a connect) with its lock held.
void SoundServerWatch::stateCallback(pa_context* c, void* self)
{
    auto* me = static_cast<SoundServerWatch*>(self);
    if (c != me->context_)
        return;
    const pa_context_state_t st = pa_context_get_state(c);
    if (st == PA_CONTEXT_READY) {
        me->phase_ = Ready;
        me->lostReported_ = false;
        // Someone stopped waiting for this connection: it answers now.
        if (me->gaveUp_.exchange(false))
            me->onAnswers_();
    } else if (!PA_CONTEXT_IS_GOOD(st)) {
        me->phase_ = Failed;
        me->waiting_ = false;
        me->gaveUp_ = false;
        if (!std::exchange(me->lostReported_, true))
            me->onLost_();
    } else {
        return;
    }
    {
        std::lock_guard g(me->m_);
    }
    me->changed_.notify_all();
}

// On the library's thread with its lock held.
void SoundServerWatch::answerCallback(pa_context* c, const pa_server_info*, void* self)
{
    auto* me = static_cast<SoundServerWatch*>(self);
    if (c != me->context_)
        return;
    me->waiting_ = false;
    {
        std::lock_guard g(me->m_);
        // The server answers in order: everything asked so far is answered.
        me->answered_ = me->asked_;
    }
    me->changed_.notify_all();
    if (me->gaveUp_.exchange(false))
        me->onAnswers_();
}

bool SoundServerWatch::waitConnected(int ms)
{
    if (!loop_)
        return true;
    {
        std::unique_lock g(m_);
        changed_.wait_for(g, std::chrono::milliseconds(ms), [this] { return phase_ != Connecting; });
    }
    WatchLock lock(loop_);
    if (phase_ == Connecting)
        gaveUp_ = true; // still on its way: its readiness is reported as an answer
    return phase_ == Ready;
}

bool SoundServerWatch::answers(int ms)
{
    if (!loop_)
        return true;
    uint64_t ticket = 0;
    {
        WatchLock lock(loop_);
        if (!context_ || phase_ != Ready)
            return false;
        if (!waiting_) {
            pa_operation* op = pa_context_get_server_info(context_, &SoundServerWatch::answerCallback, this);
            if (!op)
                return false;
            pa_operation_unref(op);
            ++asked_;
            waiting_ = true;
        }
        ticket = asked_;
    }
    bool answered = false;
    {
        std::unique_lock g(m_);
        answered = changed_.wait_for(g, std::chrono::milliseconds(ms), [&] { return answered_ >= ticket || phase_ != Ready; })
                && answered_ >= ticket;
    }
    if (!answered) {
        WatchLock lock(loop_);
        // Unless it was answered (or the connection lost) just now, its late answer is reported.
        if (waiting_ && phase_ == Ready)
            gaveUp_ = true;
    }
    return answered;
}

} // namespace vx
