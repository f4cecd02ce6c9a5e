// Volume control against the real sound server: what we set is what pactl sees, and what
// pactl changes reaches our events.
#include "PulseTest.h"
#include "VolumeTest.h"
#include "remote/AudioVolume.h"
#include "remote/CallbackForm.h"
#include "remote/RAAudio.h"
#include "tests/support/Wait.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using vxtest::VolumeEvent;

class AudioVolumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_PULSE();
        vx::MemoryAudio::use(false);
        volume = std::make_unique<TAudioVolume>();
        ASSERT_TRUE(volume->Ready()) << volume->LastError().toStdString();
        // Events are appended in arrival order; the tests read back() for the latest one and
        // clear() the vector before provoking an event they must tell apart from earlier ones.
        volume->OnMasterVolumeEvent = [this](bool by, float v, bool m) { master.push_back({by, v, m}); };
        volume->OnVolumeEvent = [this](bool by, float v, bool m) { session.push_back({by, v, m}); };
        // nullIndex stays -1 if no device has the id "null", and the assertion below then fails
        // the test.
        for (uint32_t i = 0; i < volume->AudioDeviceCount(); ++i)
            if (volume->AudioDeviceInfo(i).DeviceId == "null")
                nullIndex = int(i);
        ASSERT_GE(nullIndex, 0);
    }
    void TearDown() override
    {
        // SetUp can stop early, but gtest still runs TearDown, so the server is checked again here
        // before pactl is called.
        if (!vxtest::pulseReachable())
            return;
        // Puts the null sink back to full volume, unmuted and default, so each test starts from
        // the same sink state.
        vxtest::pactl({"set-sink-volume", "null", "100%"});
        vxtest::pactl({"set-sink-mute", "null", "0"});
        vxtest::pactl({"set-default-sink", "null"});
    }

    // Plays a tone on the null sink through a playback component, so this process has a stream.
    void startStream()
    {
        // A negative index means no playback device named NullSink was found.
        const int sink = vxtest::DeviceIndex(true, QStringLiteral("NullSink"));
        ASSERT_GE(sink, 0);
        out.SetAudioComponent(actWaveOut);
        out.Prepare();
        out.Codec().SetCodec(PCM8);
        out.Codec().SetBitsPerSample(16);
        out.Codec().SetDeviceID(uint32_t(sink));
        out.Codec().SetBufferLength(2900); // the whole tone is written at once: it plays once this much waits
        router.SetClientAudio(nullptr, &out);
        router.SetApplicationType(isRemoteClient);
        out.Open();
        const auto tone = vxtest::sine(700, 8000, 8000 * 3, 12000);
        QByteArray pcm;
        // Each sample is stored as little-endian 16-bit, low byte first. For example, 0x1234
        // becomes the bytes 0x34 then 0x12.
        for (double v : tone) {
            const int16_t s = int16_t(v);
            pcm.append(char(s & 0xFF));
            pcm.append(char((s >> 8) & 0xFF));
        }
        // The tone is handed over in 320-byte pieces, which is 160 samples of 16 bits each.
        for (qsizetype at = 0; at < pcm.size(); at += 320)
            out.Play(pcm.constData() + at, 320);
    }

    std::unique_ptr<TAudioVolume> volume;
    int nullIndex = -1;
    std::vector<VolumeEvent> master, session;
    // router and out are fixture members so the stream started in startStream keeps playing until
    // a test closes it.
    TCallbackForm router;
    TRAAudio out;
};

} // namespace

TEST_F(AudioVolumeTest, DeviceListAndSelection)
{
    EXPECT_FALSE(volume->WindowXPMode());
    EXPECT_EQ(volume->DefaultAudioDevice().DeviceId, "null");
    EXPECT_EQ(volume->DefaultAudioDevice().DeviceName, "NullSink");
    // An index one past the last device gives an empty device id rather than failing.
    EXPECT_TRUE(volume->AudioDeviceInfo(volume->AudioDeviceCount()).DeviceId.isEmpty());

    EXPECT_FALSE(volume->SelectAudioDevice(volume->AudioDeviceCount()));
    ASSERT_TRUE(volume->SelectAudioDevice(uint32_t(nullIndex)));
    EXPECT_EQ(volume->SelectedDevice().DeviceId, "null");
    // The null sink is expected to be stereo at 48 kHz.
    EXPECT_EQ(volume->MasterChannels(), 2u);
    EXPECT_EQ(volume->DeviceMixFormat().nSamplesPerSec, 48000u);
    EXPECT_EQ(volume->DeviceMixFormat().nChannels, 2);
    // Selecting the selected device again changes nothing.
    EXPECT_FALSE(volume->SelectAudioDevice(uint32_t(nullIndex)));
}

TEST_F(AudioVolumeTest, MasterVolumeAndMuteBothWays)
{
    ASSERT_TRUE(volume->SelectAudioDevice(uint32_t(nullIndex)));

    volume->SetMasterVolume(0.5f);
    // The leading space matters: a reading of 150% appears as " 150%", which does not contain "
    // 50%".
    EXPECT_TRUE(vxtest::pactl({"get-sink-volume", "null"}).contains(" 50%"));
    EXPECT_NEAR(volume->GetMasterVolume(), 0.5f, 0.001f);
    // Events arrive asynchronously, so the test polls. byMe is true because this object made the
    // change.
    ASSERT_TRUE(vxtest::waitUntil([&] { return !master.empty(); }));
    EXPECT_TRUE(master.back().byMe);
    EXPECT_NEAR(master.back().volume, 0.5f, 0.001f);

    volume->SetMasterVolume(1.5f); // out of range: ignored
    volume->SetMasterVolume(-0.1f);
    // Neither 1.5 nor -0.1 replaced the 0.5, so both values fall outside the accepted range.
    EXPECT_NEAR(volume->GetMasterVolume(), 0.5f, 0.001f);

    volume->SetMasterMute(true);
    EXPECT_TRUE(vxtest::pactl({"get-sink-mute", "null"}).contains("yes"));
    EXPECT_TRUE(volume->IsMasterMuted());
    // The size must reach 2 because the mute event arrives after the volume event already in
    // master.
    ASSERT_TRUE(vxtest::waitUntil([&] { return master.size() >= 2; }));
    EXPECT_TRUE(master.back().byMe);
    EXPECT_TRUE(master.back().mute);

    // A change made elsewhere.
    master.clear();
    vxtest::pactl({"set-sink-volume", "null", "30%"});
    ASSERT_TRUE(vxtest::waitUntil([&] { return !master.empty(); }));
    // A change made through pactl arrives with byMe false. mute is still true from the earlier
    // SetMasterMute.
    EXPECT_FALSE(master.back().byMe);
    EXPECT_NEAR(master.back().volume, 0.3f, 0.001f);
    EXPECT_TRUE(master.back().mute);

    // Suppressed events: nothing arrives.
    volume->SetSuppressEvent(true);
    master.clear();
    vxtest::pactl({"set-sink-mute", "null", "0"});
    // Waits 200 ms so any event has time to arrive before the check that none did.
    vxtest::spin(200);
    EXPECT_TRUE(master.empty());
    // Even with events suppressed, reading the mute state still reflects the change made through
    // pactl.
    EXPECT_FALSE(volume->IsMasterMuted());
}

TEST_F(AudioVolumeTest, ProgramVolumeFollowsItsStreams)
{
    // state stays -1 until the first session state event arrives.
    int state = -1;
    volume->OnSessionStateEvent = [&](int s) { state = s; };
    volume->SetVolume(1.5f); // ignored
    // With no stream yet, the program volume reads 1.0 and the out-of-range value leaves it there.
    EXPECT_FLOAT_EQ(volume->GetVolume(), 1.0f);

    startStream();
    // Waits for the session to become active once the tone is playing.
    ASSERT_TRUE(vxtest::waitUntil([&] { return state == AudioSessionStateActive; }));

    volume->SetVolume(0.5f);
    ASSERT_TRUE(vxtest::waitUntil([&] { return !session.empty(); }));
    EXPECT_TRUE(session.back().byMe);
    EXPECT_NEAR(session.back().volume, 0.5f, 0.001f);
    EXPECT_NEAR(volume->GetVolume(), 0.5f, 0.001f);

    // pactl sees our stream at 50 %, and a change made there comes back as someone else's.
    const QString inputs = vxtest::pactl({"list", "sink-inputs"});
    const QString pidLine = QStringLiteral("application.process.id = \"%1\"").arg(getpid());
    // This process's stream is found in pactl's listing by its process id. The search then walks
    // back to the nearest "Sink Input #" header, and the text between them is the stream's block.
    // For example, "Sink Input #42 … application.process.id = "1234"" gives the index "42".
    qsizetype at = inputs.indexOf(pidLine);
    ASSERT_GE(at, 0) << inputs.toStdString();
    const qsizetype start = inputs.lastIndexOf(QStringLiteral("Sink Input #"), at);
    const QString block = inputs.mid(start, at - start);
    EXPECT_TRUE(block.contains(" 50%")) << block.toStdString();
    const QString index = QRegularExpression(QStringLiteral("Sink Input #(\\d+)")).match(block).captured(1);

    session.clear();
    vxtest::pactl({"set-sink-input-volume", index, "80%"});
    ASSERT_TRUE(vxtest::waitUntil([&] { return !session.empty(); }));
    EXPECT_FALSE(session.back().byMe);
    EXPECT_NEAR(session.back().volume, 0.8f, 0.001f);

    volume->SetMute(true);
    // session still holds the 0.8 event, so back() is valid while waiting for the mute.
    ASSERT_TRUE(vxtest::waitUntil([&] { return session.back().mute; }));
    EXPECT_TRUE(session.back().byMe);
    EXPECT_TRUE(volume->IsMuted());
    volume->SetMute(false);

    // Peak meters see the tone.
    ASSERT_TRUE(volume->SelectAudioDevice(uint32_t(nullIndex)));
    EXPECT_TRUE(volume->SetupPeakMeter());
    volume->GetMasterPeak();
    // Both the program's peak and the master peak must rise above 0.05 within 2000 ms.
    EXPECT_TRUE(vxtest::waitUntil([&] { return volume->GetPeak() > 0.05f && volume->GetMasterPeak() > 0.05f; }, 2000))
        << volume->GetPeak() << " " << volume->GetMasterPeak();

    out.Close();
    // Closing the playback component ends the stream, and the session then turns inactive.
    EXPECT_TRUE(vxtest::waitUntil([&] { return state == AudioSessionStateInactive; }));
}

TEST_F(AudioVolumeTest, DeviceAndDefaultDeviceChanges)
{
    // Each entry pairs a device id with the state reported for it.
    std::vector<std::pair<QString, uint32_t>> changes;
    QString newDefault;
    volume->OnDeviceStateChange = [&](const QString& id, uint32_t st) { changes.emplace_back(id, st); };
    volume->OnDefaultDeviceChange = [&](TDeviceInfo& d) { newDefault = d.DeviceId + "/" + d.DeviceName; };
    const uint32_t before = volume->AudioDeviceCount();

    bool ok = false;
    // load-module prints the new module's index. It is trimmed and kept so the same module can be
    // unloaded later.
    const QString module = vxtest::pactl({"load-module", "module-null-sink", "sink_name=vxsecond",
                                          "sink_properties=device.description=SecondSink"},
                                         &ok)
                               .trimmed();
    ASSERT_TRUE(ok);
    ASSERT_TRUE(vxtest::waitUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes.back(), std::make_pair(QStringLiteral("vxsecond"), DeviceStateAdded));
    // The device list grows by exactly the added sink.
    EXPECT_EQ(volume->AudioDeviceCount(), before + 1);

    vxtest::pactl({"set-default-sink", "vxsecond"});
    ASSERT_TRUE(vxtest::waitUntil([&] { return !newDefault.isEmpty(); }));
    EXPECT_EQ(newDefault, "vxsecond/SecondSink");
    EXPECT_EQ(volume->DefaultAudioDevice().DeviceId, "vxsecond");

    // The default goes back to null before the second sink is removed, and the wait confirms the
    // object has seen that change.
    vxtest::pactl({"set-default-sink", "null"});
    ASSERT_TRUE(vxtest::waitUntil([&] { return volume->DefaultAudioDevice().DeviceId == "null"; }));

    changes.clear();
    vxtest::pactl({"unload-module", module});
    ASSERT_TRUE(vxtest::waitUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes.back(), std::make_pair(QStringLiteral("vxsecond"), DeviceStateRemoved));
    // Unloading the module removes the sink, and the count returns to its starting value.
    EXPECT_EQ(volume->AudioDeviceCount(), before);
}
