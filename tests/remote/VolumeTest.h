#pragma once
// Helpers shared by the volume control's tests.

#include "platform/Clock.h"
#include "remote/AudioVolume.h"

#include <QStringList>
#include <pulse/pulseaudio.h>

namespace vxtest {

// The manual clock for a test's scope: the volume control's retries run only when advanced.
struct ManualVolumeClock {
    ManualVolumeClock() { vx::Clock::useManual(); }
    ~ManualVolumeClock() { vx::Clock::useSystem(); }
};

// The identifiers of the volume control's devices, in list order.
inline QStringList DeviceIds(const TAudioVolume& v)
{
    QStringList ids;
    for (uint32_t i = 0; i < v.AudioDeviceCount(); ++i)
        ids << v.AudioDeviceInfo(i).DeviceId;
    return ids;
}

// One volume event as the volume control raised it.
struct VolumeEvent {
    bool byMe;
    float volume;
    bool mute;
};

// A playback stream of this process (held back, so it plays nothing), made with the sound
// server's own client library: the volume control takes it for the program's own.
class OwnStream {
public:
    OwnStream()
    {
        FLoop = pa_threaded_mainloop_new();
        pa_threaded_mainloop_start(FLoop);
        pa_threaded_mainloop_lock(FLoop);
        FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "vx-test-stream");
        pa_context_set_state_callback(FContext, &OwnStream::Wake, FLoop);
        if (pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            while (PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext)) && pa_context_get_state(FContext) != PA_CONTEXT_READY)
                pa_threaded_mainloop_wait(FLoop);
        }
        if (pa_context_get_state(FContext) == PA_CONTEXT_READY) {
            const pa_sample_spec format{PA_SAMPLE_S16LE, 8000, 1};
            FStream = pa_stream_new(FContext, "test stream", &format, nullptr);
            pa_stream_set_state_callback(FStream, [](pa_stream*, void* loop) { Wake(nullptr, loop); }, FLoop);
            if (pa_stream_connect_playback(FStream, nullptr, nullptr, PA_STREAM_START_CORKED, nullptr, nullptr) >= 0) {
                while (PA_STREAM_IS_GOOD(pa_stream_get_state(FStream)) && pa_stream_get_state(FStream) != PA_STREAM_READY)
                    pa_threaded_mainloop_wait(FLoop);
            }
            if (pa_stream_get_state(FStream) == PA_STREAM_READY)
                FIndex = pa_stream_get_index(FStream);
        }
        pa_threaded_mainloop_unlock(FLoop);
    }
    ~OwnStream()
    {
        pa_threaded_mainloop_lock(FLoop);
        if (FStream) {
            pa_stream_set_state_callback(FStream, nullptr, nullptr);
            pa_stream_disconnect(FStream);
            pa_stream_unref(FStream);
        }
        pa_context_set_state_callback(FContext, nullptr, nullptr);
        pa_context_disconnect(FContext);
        pa_context_unref(FContext);
        pa_threaded_mainloop_unlock(FLoop);
        pa_threaded_mainloop_stop(FLoop);
        pa_threaded_mainloop_free(FLoop);
    }
    OwnStream(const OwnStream&) = delete;
    OwnStream& operator=(const OwnStream&) = delete;

    // The stream's index at the sound server, PA_INVALID_INDEX when it could not be made.
    uint32_t Index() const { return FIndex; }

private:
    static void Wake(pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

    pa_threaded_mainloop* FLoop = nullptr;
    pa_context* FContext = nullptr;
    pa_stream* FStream = nullptr;
    uint32_t FIndex = PA_INVALID_INDEX;
};

} // namespace vxtest
