#pragma once
// Waiting on libpulse's threaded main loop with a bound: its lock for a scope, and a time event
// that wakes a waiter once its time is up (pa_threaded_mainloop_wait has no bound of its own).
// Shared by the sound devices' connection and the volume control; platform/ only.

#include <pulse/pulseaudio.h>

namespace vx::audio_detail {

// Holds the library's lock for a scope.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop)
        : loop_(loop)
    {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

inline pa_usec_t deadlineIn(int ms)
{
    return pa_rtclock_now() + pa_usec_t(ms) * PA_USEC_PER_MSEC;
}

// With the lock held: a time event on the loop that many microseconds from now (the loop's own
// time events run on the wall clock).
inline pa_time_event* timeEventIn(pa_threaded_mainloop* loop, pa_usec_t us, pa_time_event_cb_t callback, void* data)
{
    timeval at;
    pa_gettimeofday(&at);
    pa_timeval_add(&at, us);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    return api->time_new(api, &at, callback, data);
}

// Made and freed with the lock held; until (pa_rtclock_now's clock) is when the waiter gives up.
class Deadline {
public:
    Deadline(pa_threaded_mainloop* loop, pa_usec_t until)
        : loop_(loop)
        , until_(until)
    {
        const pa_usec_t now = pa_rtclock_now();
        event_ = timeEventIn(loop_, until > now ? until - now : 0, &Deadline::expire, this);
    }
    ~Deadline()
    {
        if (event_)
            pa_threaded_mainloop_get_api(loop_)->time_free(event_);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    bool expired() const { return expired_ || pa_rtclock_now() >= until_; }

private:
    static void expire(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
    {
        auto* d = static_cast<Deadline*>(self);
        d->expired_ = true;
        pa_threaded_mainloop_signal(d->loop_, 0);
    }

    pa_threaded_mainloop* loop_;
    pa_usec_t until_;
    bool expired_ = false;
    pa_time_event* event_ = nullptr;
};

} // namespace vx::audio_detail
