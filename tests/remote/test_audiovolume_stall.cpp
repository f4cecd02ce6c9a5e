// The volume control while a sound server of the test's own hangs (SIGSTOP): its set-up and its
// changes return while the server is still stopped (the GUI thread makes them), what they could
// not do is done once the server answers, and nothing set meanwhile is lost.
#include "PulseTest.h"
#include "VolumeTest.h"
#include "remote/AudioVolume.h"
#include "remote/RAClient.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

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
    vxtest::OwnStream stream;
    ASSERT_NE(stream.Index(), PA_INVALID_INDEX);

    TAudioVolume volume;
    ASSERT_TRUE(volume.Ready()) << volume.LastError().toStdString();
    std::vector<vxtest::VolumeEvent> master, session;
    volume.OnMasterVolumeEvent = [&](bool by, float v, bool m) { master.push_back({by, v, m}); };
    volume.OnVolumeEvent = [&](bool by, float v, bool m) { session.push_back({by, v, m}); };
    Changes changes;
    volume.OnDeviceStateChange = [&](const QString& id, uint32_t st) { changes.emplace_back(id, st); };

    // A change just made: its news comes from the sound server after the next one was made.
    volume.SetVolume(0.6f);
    {
        vxtest::StoppedFor stop(server.Pid(), 20000);
        // Selected while the server hangs: the device is chosen, its format read later.
        ASSERT_TRUE(volume.SelectAudioDevice(0));
        volume.SetVolume(0.25f);
        volume.SetMute(true);
        volume.SetMasterVolume(0.4f);
        volume.SetMasterMute(true);
        // A reading that cannot be made gives 0.0; the program's own volume is the one set.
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
    // (Only the last own change is known by its echo: that of 0.6 may come as someone else's.)
    EXPECT_TRUE(session.back().byMe);
    EXPECT_NEAR(session.back().volume, 0.25f, 0.001f);
    EXPECT_NEAR(volume.GetMasterVolume(), 0.4f, 0.001f);
    EXPECT_GT(volume.DeviceMixFormat().nChannels, 0);
    EXPECT_TRUE(changes.empty());
}
