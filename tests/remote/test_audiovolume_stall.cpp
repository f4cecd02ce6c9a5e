// The volume control while a sound server of the test's own hangs (SIGSTOP): its set-up and its
// changes return while the server is still stopped (the GUI thread makes them), what they could
// not do is done once the server answers, and nothing set meanwhile is lost.
#include "PulseTest.h"
#include "VolumeTest.h"
#include "remote/AudioVolume.h"
#include "remote/RAClient.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <pulse/pulseaudio.h>
#include <utility>
#include <vector>

namespace {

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
            const pa_sample_spec spec{PA_SAMPLE_S16LE, 8000, 1};
            FStream = pa_stream_new(FContext, "test stream", &spec, nullptr);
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

} // namespace

using Changes = std::vector<std::pair<QString, uint32_t>>;

TEST(AudioVolumeStall, ASetUpWhileTheSoundServerHangsReturnsAndIsTakenOnceItAnswers)
{
    VX_REQUIRE_PULSEAUDIO();
    // No retry runs by the clock: the attempt that found the server stopped is the one that
    // completes.
    vxtest::ManualVolumeClock clock;
    vxtest::PrivateSoundServer server;
    vxtest::ScopedPulseServer pointAt(server.Address());
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();

    vxtest::StoppedFor stop(server.Pid(), 20000);
    // The audio client makes its volume control on the GUI thread as the programs start, and
    // a program may close while the server still hangs.
    auto client = std::make_unique<TRAClient>();
    { TAudioVolume closedAtOnce; }
    ASSERT_TRUE(stop.Stopped()) << "the set-up waited for the stopped sound server";
    TAudioVolume& volume = *client->AudioVolume();
    EXPECT_FALSE(volume.Ready());
    EXPECT_EQ(volume.AudioDeviceCount(), 0u);
    EXPECT_TRUE(volume.LastError().endsWith("The sound server does not answer.")) << volume.LastError().toStdString();
    Changes changes;
    volume.OnDeviceStateChange = [&](const QString& id, uint32_t st) { changes.emplace_back(id, st); };
    QString newDefault;
    volume.OnDefaultDeviceChange = [&](TDeviceInfo& d) { newDefault = d.DeviceId; };

    stop.Resume();
    ASSERT_TRUE(vxtest::waitUntil([&] { return volume.Ready(); })) << volume.LastError().toStdString();
    EXPECT_EQ(vxtest::DeviceIds(volume), QStringList{"vxprivate"});
    EXPECT_EQ(changes, (Changes{{"vxprivate", DeviceStateAdded}}));
    EXPECT_EQ(newDefault, "vxprivate");
    EXPECT_EQ(volume.LastError(), "");
}

TEST(AudioVolumeStall, ChangesWhileTheSoundServerHangsReturnAndTakeEffectOnceItAnswers)
{
    VX_REQUIRE_PULSEAUDIO();
    vxtest::ManualVolumeClock clock;
    vxtest::PrivateSoundServer server;
    vxtest::ScopedPulseServer pointAt(server.Address());
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    OwnStream stream;
    ASSERT_NE(stream.Index(), PA_INVALID_INDEX);

    TAudioVolume volume;
    ASSERT_TRUE(volume.Ready()) << volume.LastError().toStdString();
    std::vector<vxtest::VolumeEvent> master, session;
    volume.OnMasterVolumeEvent = [&](bool by, float v, bool m) { master.push_back({by, v, m}); };
    volume.OnVolumeEvent = [&](bool by, float v, bool m) { session.push_back({by, v, m}); };
    Changes changes;
    volume.OnDeviceStateChange = [&](const QString& id, uint32_t st) { changes.emplace_back(id, st); };

    {
        vxtest::StoppedFor stop(server.Pid(), 20000);
        // Selected while the server hangs: the device is chosen, its format read later.
        ASSERT_TRUE(volume.SelectAudioDevice(0));
        volume.SetVolume(0.25f);
        volume.SetMute(true);
        volume.SetMasterVolume(0.4f);
        volume.SetMasterMute(true);
        // A reading fails as the Part's getters do (0.0), and the program's own volume is the one set.
        EXPECT_FLOAT_EQ(volume.GetMasterVolume(), 0.0f);
        EXPECT_FLOAT_EQ(volume.GetVolume(), 0.25f);
        ASSERT_TRUE(stop.Stopped()) << "a change waited for the stopped sound server";
        EXPECT_EQ(volume.DeviceMixFormat().nChannels, 0);
        // A hang is no loss: the device stays.
        EXPECT_TRUE(volume.Ready());
    }

    // Once it answers, the sound server has what was set, and the echoes are known as ours.
    vx::VolumeControl probe;
    ASSERT_TRUE(vxtest::waitUntil([&] { return probe.connectToServer(); })) << probe.lastError().toStdString();
    ASSERT_TRUE(vxtest::waitUntil([&] {
        const auto sink = probe.sinkVolume("vxprivate");
        const auto own = probe.streamVolume(stream.Index());
        return sink && std::abs(sink->volume - 0.4f) < 0.001f && sink->muted && own && std::abs(own->volume - 0.25f) < 0.001f
            && own->muted;
    }));
    ASSERT_TRUE(vxtest::waitUntil([&] { return !master.empty() && master.back().mute && !session.empty() && session.back().mute; }));
    for (const auto& e : master)
        EXPECT_TRUE(e.byMe) << e.volume << " " << e.mute;
    EXPECT_NEAR(master.back().volume, 0.4f, 0.001f);
    for (const auto& e : session)
        EXPECT_TRUE(e.byMe) << e.volume << " " << e.mute;
    EXPECT_NEAR(session.back().volume, 0.25f, 0.001f);
    EXPECT_NEAR(volume.GetMasterVolume(), 0.4f, 0.001f);
    EXPECT_GT(volume.DeviceMixFormat().nChannels, 0);
    EXPECT_TRUE(changes.empty());
}
