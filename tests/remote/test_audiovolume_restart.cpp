// Volume control while the sound server goes away and comes back.  A sound server of this
// test's own, on a socket of its own, so the daemon the other audio tests share is never
// touched.
#include "PulseTest.h"
#include "VolumeTest.h"
#include "platform/Clock.h"
#include "remote/AudioVolume.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using vxtest::DeviceIds;

using Changes = std::vector<std::pair<QString, uint32_t>>;

TEST(AudioVolumeServer, FollowsTheSoundServerThroughACrashAndARestart)
{
    VX_REQUIRE_PULSEAUDIO();
    vxtest::ManualVolumeClock clock;
    vxtest::PrivateSoundServer server;
    vxtest::ScopedPulseServer pointAt(server.Address());
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();

    TAudioVolume volume;
    ASSERT_TRUE(volume.Ready()) << volume.LastError().toStdString();
    EXPECT_EQ(DeviceIds(volume), QStringList{"vxprivate"});
    ASSERT_TRUE(volume.SelectAudioDevice(0));
    Changes changes;
    volume.OnDeviceStateChange = [&](const QString& id, uint32_t st) { changes.emplace_back(id, st); };

    // The server dies: not ready, the device reported gone, and no change is taken that
    // could not be applied.
    server.Kill();
    ASSERT_TRUE(vxtest::waitUntil([&] { return !volume.Ready(); }));
    EXPECT_EQ(volume.AudioDeviceCount(), 0u);
    EXPECT_EQ(changes, (Changes{{"vxprivate", DeviceStateRemoved}}));
    volume.SetVolume(0.3f);
    EXPECT_FLOAT_EQ(volume.GetVolume(), 0.0f);
    volume.SetMasterVolume(0.3f);
    EXPECT_FLOAT_EQ(volume.GetMasterVolume(), 0.0f);

    // Retries while it is away change nothing; once it is back, everything is.
    vx::Clock::advance(vx::VolumeControl::RetryIntervalMs);
    vxtest::spin(100);
    EXPECT_FALSE(volume.Ready());
    changes.clear();
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    vx::Clock::advance(vx::VolumeControl::RetryIntervalMs);
    ASSERT_TRUE(vxtest::waitUntil([&] { return volume.Ready(); })) << volume.LastError().toStdString();
    EXPECT_EQ(DeviceIds(volume), QStringList{"vxprivate"});
    EXPECT_EQ(changes, (Changes{{"vxprivate", DeviceStateAdded}}));
    EXPECT_FLOAT_EQ(volume.GetVolume(), 1.0f);
    // The selected device is controlled again.
    volume.SetMasterVolume(0.5f);
    EXPECT_NEAR(volume.GetMasterVolume(), 0.5f, 0.001f);
}

TEST(AudioVolumeServer, ASoundServerThatStartsLaterIsFound)
{
    VX_REQUIRE_PULSEAUDIO();
    vxtest::ManualVolumeClock clock;
    vxtest::PrivateSoundServer server;
    vxtest::ScopedPulseServer pointAt(server.Address());

    TAudioVolume volume;
    Changes changes;
    volume.OnDeviceStateChange = [&](const QString& id, uint32_t st) { changes.emplace_back(id, st); };
    QString newDefault;
    volume.OnDefaultDeviceChange = [&](TDeviceInfo& d) { newDefault = d.DeviceId; };
    EXPECT_FALSE(volume.Ready());
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    vx::Clock::advance(vx::VolumeControl::RetryIntervalMs);
    ASSERT_TRUE(vxtest::waitUntil([&] { return volume.Ready(); })) << volume.LastError().toStdString();
    EXPECT_EQ(DeviceIds(volume), QStringList{"vxprivate"});
    EXPECT_EQ(volume.DefaultAudioDevice().DeviceId, "vxprivate");
    EXPECT_EQ(newDefault, "vxprivate");
    EXPECT_EQ(changes, (Changes{{"vxprivate", DeviceStateAdded}}));
}
