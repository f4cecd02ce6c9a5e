// Ends connections to the sound server the way Qt Multimedia 6.4 ends its own: disconnect and
// unref without the loop's lock, while a second connection keeps changing the default sink, so
// that the server sends events all the time.  Linked with the audio layer, whose definitions take
// the lock; prints "ended cleanly" when every round ended without libpulse aborting.
#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

struct Connection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
};

void onState(pa_context*, void* loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

void onSinkInfo(pa_context*, const pa_sink_info*, int, void*) {}

struct SinkVolume {
    pa_threaded_mainloop* loop;
    pa_cvolume volume{};
    bool known = false;
};

void onDefaultSink(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    auto* s = static_cast<SinkVolume*>(data);
    if (info && eol == 0) {
        s->volume = info->volume;
        s->known = true;
    }
    pa_threaded_mainloop_signal(s->loop, 0);
}

void onDone(pa_context*, int, void* loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

// Waits, with the loop's lock held, for an operation to end.
void await(pa_threaded_mainloop* loop, pa_operation* op)
{
    if (!op)
        return;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(loop);
    pa_operation_unref(op);
}

// As Qt does: each change of a sink is asked about.
void onEvent(pa_context* c, pa_subscription_event_type_t t, uint32_t index, void*)
{
    if ((t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK)
        if (pa_operation* op = pa_context_get_sink_info_by_index(c, index, onSinkInfo, nullptr))
            pa_operation_unref(op);
}

bool open(Connection& k, bool subscribe)
{
    k.loop = pa_threaded_mainloop_new();
    if (!k.loop || pa_threaded_mainloop_start(k.loop) < 0)
        return false;
    pa_threaded_mainloop_lock(k.loop);
    k.context = pa_context_new(pa_threaded_mainloop_get_api(k.loop), "Vornix test");
    pa_context_set_state_callback(k.context, onState, k.loop);
    pa_context_state_t st = PA_CONTEXT_FAILED;
    if (pa_context_connect(k.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        while ((st = pa_context_get_state(k.context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(st))
            pa_threaded_mainloop_wait(k.loop);
    }
    if (st == PA_CONTEXT_READY && subscribe) {
        pa_context_set_subscribe_callback(k.context, onEvent, nullptr);
        const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
        if (pa_operation* op = pa_context_subscribe(k.context, mask, nullptr, nullptr))
            pa_operation_unref(op);
    }
    pa_threaded_mainloop_unlock(k.loop);
    return st == PA_CONTEXT_READY;
}

// The way of ending under test: no lock held.
void endUnlocked(Connection& k)
{
    pa_context_disconnect(k.context);
    pa_context_unref(k.context);
    pa_threaded_mainloop_stop(k.loop);
    pa_threaded_mainloop_free(k.loop);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
    Connection noise;
    if (!open(noise, false)) {
        std::fputs("no sound server answers\n", stderr);
        return 2;
    }
    // The default sink's volume goes between its own and half of it, and back to its own at the
    // end: the tests after this one hear that sink.
    SinkVolume original{noise.loop};
    pa_threaded_mainloop_lock(noise.loop);
    await(noise.loop, pa_context_get_sink_info_by_name(noise.context, "@DEFAULT_SINK@", onDefaultSink, &original));
    pa_threaded_mainloop_unlock(noise.loop);
    if (!original.known) {
        std::fputs("the default sink is not known\n", stderr);
        return 2;
    }
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        pa_cvolume half = original.volume;
        pa_cvolume_scale(&half, pa_cvolume_max(&original.volume) / 2);
        for (int i = 0; !stop; ++i) {
            const pa_cvolume v = (i & 1) ? original.volume : half;
            // One change at a time, each answered before the next, a millisecond apart: a flood
            // of them left PipeWire's session manager, on a busy machine, working through its
            // backlog for minutes, and the sound server answering nobody meanwhile.  A change a
            // millisecond still ends an unlocked connection amid events within a few rounds.
            pa_threaded_mainloop_lock(noise.loop);
            await(noise.loop, pa_context_set_sink_volume_by_name(noise.context, "@DEFAULT_SINK@", &v, onDone, noise.loop));
            pa_threaded_mainloop_unlock(noise.loop);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int failed = 0;
    for (int i = 0; i < rounds && failed == 0; ++i) {
        Connection k;
        if (!open(k, true))
            ++failed;
        std::this_thread::sleep_for(std::chrono::microseconds(500 + (i % 7) * 300));
        endUnlocked(k);
    }
    stop = true;
    changer.join();
    // PipeWire's PulseAudio service answers a volume change before the sink has it, and may
    // apply a change sent earlier after a later one was answered: the sink's own volume is set
    // again until it reads back so twice in a row.
    int settled = 0;
    for (int tries = 0; tries < 50 && settled < 2; ++tries) {
        SinkVolume now{noise.loop};
        pa_threaded_mainloop_lock(noise.loop);
        await(noise.loop, pa_context_get_sink_info_by_name(noise.context, "@DEFAULT_SINK@", onDefaultSink, &now));
        const bool same = now.known && pa_cvolume_equal(&now.volume, &original.volume);
        if (!same)
            await(noise.loop, pa_context_set_sink_volume_by_name(noise.context, "@DEFAULT_SINK@", &original.volume, onDone, noise.loop));
        pa_threaded_mainloop_unlock(noise.loop);
        settled = same ? settled + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Our own way of ending: with the lock.
    pa_threaded_mainloop_lock(noise.loop);
    pa_context_disconnect(noise.context);
    pa_context_unref(noise.context);
    pa_threaded_mainloop_unlock(noise.loop);
    pa_threaded_mainloop_stop(noise.loop);
    pa_threaded_mainloop_free(noise.loop);
    if (failed) {
        std::fputs("a connection failed\n", stderr);
        return 3;
    }
    if (settled < 2) {
        std::fputs("the default sink's volume did not come back\n", stderr);
        return 4;
    }
    std::puts("ended cleanly");
    return 0;
}
