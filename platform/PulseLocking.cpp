// Qt Multimedia 6.4 ends its connection to the sound server (at the end of the process, and when
// the server goes away) with pa_context_disconnect() and pa_context_unref() without holding the
// lock of its threaded main loop, while that loop's thread may be handling the same connection.
// Both then free the connection's I/O events and libpulse aborts the process ("Assertion
// '!e->dead' failed ... mainloop_io_free()"), now and then, after everything else went right.
//
// The definitions below stand in front of libpulse's own for the whole process (the programs
// export them, see CMakeLists.txt): a context's loop is known from its creation, and its lock is
// taken around those two calls unless the caller runs on that loop's thread.  The lock is
// recursive, so callers that hold it already, as all of ours do, are not affected.
#include <dlfcn.h>
#include <pulse/pulseaudio.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

struct Loops {
    std::mutex m;
    std::unordered_map<const pa_mainloop_api*, pa_threaded_mainloop*> byApi;
    std::unordered_map<const pa_context*, const pa_mainloop_api*> apiOfContext;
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

pa_threaded_mainloop* loopOf(const pa_context* c)
{
    Loops& l = loops();
    std::lock_guard g(l.m);
    const auto ctx = l.apiOfContext.find(c);
    if (ctx == l.apiOfContext.end())
        return nullptr;
    const auto loop = l.byApi.find(ctx->second);
    return loop == l.byApi.end() ? nullptr : loop->second;
}

void noteContext(const pa_context* c, const pa_mainloop_api* api)
{
    if (!c)
        return;
    Loops& l = loops();
    std::lock_guard g(l.m);
    l.apiOfContext[c] = api;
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

} // extern "C"
