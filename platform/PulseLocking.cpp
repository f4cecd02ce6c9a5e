// Three faults of Qt Multimedia 6.4's use of libpulse, mended here from outside because Qt's own
// code cannot be reached:
//
// 1. It ends its connection to the sound server (at the end of the process, and when the server
//    goes away) with pa_context_disconnect() and pa_context_unref() without holding the lock of
//    its threaded main loop, while that loop's thread may be handling the same connection.  Both
//    then free the connection's I/O events and libpulse aborts the process ("Assertion '!e->dead'
//    failed ... mainloop_io_free()"), now and then, after everything else went right.
// 2. Its sink's write() takes that lock and returns without giving it back when
//    pa_stream_begin_write() or pa_stream_write() fails, as they do once the server has gone
//    away.  The next stop of that loop (when Qt lets go of the lost connection, and at the end
//    of the process) then waits for ever: the sound never comes back and the process never ends.
// 3. Its push-mode sink asks the server to drain the stream whenever the stream underflows,
//    though the program goes on writing to it (in push mode the stream's end is never known).
//    PipeWire's PulseAudio service, once asked, throws away part of the sound written next
//    (about 90 ms of a burst after a pause) and plays a sliver of it after the rest.
//
// The definitions below stand in front of libpulse's own for the whole process (the programs
// export them, see CMakeLists.txt).  A context's loop, and a stream's, is known from its
// creation.  (1) The lock is taken around those two calls unless the caller runs on that loop's
// thread; it is recursive, so callers that hold it already, as all of ours do, are not affected.
// (2) Where that Qt runs, a failed write gives back the lock Qt will not.  Nothing of ours
// writes to a stream through libpulse itself.  (3) A drain asked for from within a stream's own
// underflow callback is not sent; a stream's end (Qt's close) still drains it.
#include <dlfcn.h>
#include <pulse/pulseaudio.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

struct Loops {
    std::mutex m;
    std::unordered_map<const pa_mainloop_api*, pa_threaded_mainloop*> byApi;
    std::unordered_map<const pa_context*, const pa_mainloop_api*> apiOfContext;
    // A stream that failed no longer knows its context: its loop is kept from its creation.
    std::unordered_map<const pa_stream*, const pa_mainloop_api*> apiOfStream;
    // The underflow callback each stream's owner set, called through underflowOf().
    std::unordered_map<const pa_stream*, std::pair<pa_stream_notify_cb_t, void*>> underflowCallbacks;
};

// Never destroyed: contexts are still ended from exit handlers.
Loops& loops()
{
    static auto* l = new Loops;
    return *l;
}

template <typename F>
F next(const char* name)
{
    auto* f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    if (!f) {
        std::fprintf(stderr, "Vornix: %s not found in the sound server's client library\n", name);
        std::abort();
    }
    return f;
}

// The loop a context or stream was made on, while that loop lives.
template <typename Key>
pa_threaded_mainloop* loopIn(const std::unordered_map<const Key*, const pa_mainloop_api*>& apiOf, const Key* key)
{
    Loops& l = loops();
    std::lock_guard g(l.m);
    const auto api = apiOf.find(key);
    if (api == apiOf.end())
        return nullptr;
    const auto loop = l.byApi.find(api->second);
    return loop == l.byApi.end() ? nullptr : loop->second;
}

pa_threaded_mainloop* loopOf(const pa_context* c)
{
    return loopIn(loops().apiOfContext, c);
}

void noteContext(const pa_context* c, const pa_mainloop_api* api)
{
    if (!c)
        return;
    Loops& l = loops();
    std::lock_guard g(l.m);
    l.apiOfContext[c] = api;
}

void noteStream(const pa_stream* s, const pa_context* c)
{
    if (!s)
        return;
    Loops& l = loops();
    std::lock_guard g(l.m);
    const auto ctx = l.apiOfContext.find(c);
    if (ctx != l.apiOfContext.end())
        l.apiOfStream[s] = ctx->second;
}

pa_threaded_mainloop* loopOfStream(const pa_stream* s)
{
    return loopIn(loops().apiOfStream, s);
}

// Qt 6.4's sink write() keeps the loop's lock when a write fails (fault 2 above).
bool qtKeepsLockOnFailedWrite()
{
    static const bool keeps = std::strncmp(qVersion(), "6.4.", 4) == 0;
    return keeps;
}

// A write to the stream failed: give back the lock its Qt caller will not.
void failedWrite(const pa_stream* s)
{
    if (!qtKeepsLockOnFailedWrite())
        return;
    pa_threaded_mainloop* loop = loopOfStream(s);
    if (loop && !pa_threaded_mainloop_in_thread(loop))
        pa_threaded_mainloop_unlock(loop);
}

// The stream whose underflow callback runs on this thread (fault 3 above).
thread_local const pa_stream* underflowing = nullptr;

void underflowOf(pa_stream* s, void*)
{
    std::pair<pa_stream_notify_cb_t, void*> callback{};
    {
        Loops& l = loops();
        std::lock_guard g(l.m);
        const auto it = l.underflowCallbacks.find(s);
        if (it == l.underflowCallbacks.end())
            return;
        callback = it->second;
    }
    const pa_stream* outer = std::exchange(underflowing, s);
    callback.first(s, callback.second);
    underflowing = outer;
}

// Holds the lock of a context's threaded loop, unless there is none or this is its own thread.
class ContextLock {
public:
    explicit ContextLock(const pa_context* c)
        : loop_(loopOf(c))
    {
        if (loop_ && pa_threaded_mainloop_in_thread(loop_))
            loop_ = nullptr;
        if (loop_)
            pa_threaded_mainloop_lock(loop_);
    }
    ~ContextLock()
    {
        if (loop_)
            pa_threaded_mainloop_unlock(loop_);
    }
    ContextLock(const ContextLock&) = delete;
    ContextLock& operator=(const ContextLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

} // namespace

extern "C" {

pa_threaded_mainloop* pa_threaded_mainloop_new(void)
{
    static const auto real = next<pa_threaded_mainloop* (*)()>("pa_threaded_mainloop_new");
    pa_threaded_mainloop* m = real();
    if (m) {
        Loops& l = loops();
        std::lock_guard g(l.m);
        l.byApi[pa_threaded_mainloop_get_api(m)] = m;
    }
    return m;
}

void pa_threaded_mainloop_free(pa_threaded_mainloop* m)
{
    static const auto real = next<void (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_free");
    {
        Loops& l = loops();
        std::lock_guard g(l.m);
        for (auto it = l.byApi.begin(); it != l.byApi.end();) {
            if (it->second == m)
                it = l.byApi.erase(it);
            else
                ++it;
        }
    }
    real(m);
}

pa_context* pa_context_new(pa_mainloop_api* api, const char* name)
{
    static const auto real = next<pa_context* (*)(pa_mainloop_api*, const char*)>("pa_context_new");
    pa_context* c = real(api, name);
    noteContext(c, api);
    return c;
}

pa_context* pa_context_new_with_proplist(pa_mainloop_api* api, const char* name, const pa_proplist* props)
{
    static const auto real
        = next<pa_context* (*)(pa_mainloop_api*, const char*, const pa_proplist*)>("pa_context_new_with_proplist");
    pa_context* c = real(api, name, props);
    noteContext(c, api);
    return c;
}

void pa_context_disconnect(pa_context* c)
{
    static const auto real = next<void (*)(pa_context*)>("pa_context_disconnect");
    ContextLock lock(c);
    real(c);
}

void pa_context_unref(pa_context* c)
{
    static const auto real = next<void (*)(pa_context*)>("pa_context_unref");
    ContextLock lock(c);
    real(c);
}

pa_stream* pa_stream_new(pa_context* c, const char* name, const pa_sample_spec* ss, const pa_channel_map* map)
{
    static const auto real
        = next<pa_stream* (*)(pa_context*, const char*, const pa_sample_spec*, const pa_channel_map*)>("pa_stream_new");
    pa_stream* s = real(c, name, ss, map);
    noteStream(s, c);
    return s;
}

pa_stream* pa_stream_new_with_proplist(pa_context* c, const char* name, const pa_sample_spec* ss, const pa_channel_map* map,
                                       pa_proplist* props)
{
    static const auto real = next<pa_stream* (*)(pa_context*, const char*, const pa_sample_spec*, const pa_channel_map*, pa_proplist*)>(
        "pa_stream_new_with_proplist");
    pa_stream* s = real(c, name, ss, map, props);
    noteStream(s, c);
    return s;
}

int pa_stream_begin_write(pa_stream* s, void** data, size_t* nbytes)
{
    static const auto real = next<int (*)(pa_stream*, void**, size_t*)>("pa_stream_begin_write");
    const int r = real(s, data, nbytes);
    if (r < 0)
        failedWrite(s);
    return r;
}

int pa_stream_write(pa_stream* s, const void* data, size_t nbytes, pa_free_cb_t freeData, int64_t offset, pa_seek_mode_t seek)
{
    static const auto real = next<int (*)(pa_stream*, const void*, size_t, pa_free_cb_t, int64_t, pa_seek_mode_t)>("pa_stream_write");
    const int r = real(s, data, nbytes, freeData, offset, seek);
    if (r < 0)
        failedWrite(s);
    return r;
}

void pa_stream_set_underflow_callback(pa_stream* s, pa_stream_notify_cb_t cb, void* userdata)
{
    static const auto real = next<void (*)(pa_stream*, pa_stream_notify_cb_t, void*)>("pa_stream_set_underflow_callback");
    {
        Loops& l = loops();
        std::lock_guard g(l.m);
        if (cb)
            l.underflowCallbacks[s] = {cb, userdata};
        else
            l.underflowCallbacks.erase(s);
    }
    real(s, cb ? underflowOf : nullptr, nullptr);
}

pa_operation* pa_stream_drain(pa_stream* s, pa_stream_success_cb_t cb, void* userdata)
{
    static const auto real = next<pa_operation* (*)(pa_stream*, pa_stream_success_cb_t, void*)>("pa_stream_drain");
    if (s && s == underflowing)
        return nullptr; // it ran short; it has not ended
    return real(s, cb, userdata);
}

} // extern "C"
