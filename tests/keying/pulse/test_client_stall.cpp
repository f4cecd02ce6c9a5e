// VornixClient's sound while a sound server of the test's own is stopped (SIGSTOP): the remote
// audio client's playback, the CW sidetone and a voice message's sound file hold the GUI thread
// no longer than their bound; the playback and the sidetone open by themselves once the server
// goes on, and a message file plays again.
#include "keying/CWSidetone.h"
#include "platform/SoundFilePlayer.h"
#include "remote/CallbackForm.h"
#include "remote/RAAudio.h"
#include "remote/RAClient.h"
#include "tests/keying/pulse/ToneFile.h"
#include "tests/remote/AudioDoubles.h"
#include "tests/remote/PulseTest.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using vxtest::waitUntil;

TEST(ClientSoundStall, NothingWaitsForTheStoppedSoundServerAndTheSoundComesBack)
{
    VX_REQUIRE_PULSEAUDIO();
    if (!FirstToUseSound())
        GTEST_SKIP() << "the sound server connection was made by an earlier run in this process";
    vxtest::PrivateSoundServer sound;
    ASSERT_TRUE(sound.Start()) << sound.Log().toStdString();
    vxtest::ScopedPulseServer pointAt(sound.Address());
    vx::MemoryAudio::use(false);
    const int sink = vxtest::DeviceIndex(true, "PrivateSink");
    if (sink < 0)
        GTEST_SKIP() << "the sound server connection was made by an earlier test of this process: "
                        "run this test on its own";

    // The audio client, logged in to a server played by the test.
    TCallbackForm router;
    TRAAudio in, out;
    in.SetAudioComponent(actWaveIn);
    in.Prepare();
    out.SetAudioComponent(actWaveOut);
    out.Prepare();
    out.Codec().SetDeviceID(uint32_t(sink));
    router.SetClientAudio(&in, &out);
    router.SetApplicationType(isRemoteClient);
    QTcpServer listener;
    const quint16 port = vxtest::ListenOnAudioPort(listener);
    ASSERT_NE(port, 0);
    TRAClient client;
    client.SetAudioInput(&in);
    client.SetAudioOutput(&out);
    client.SetHost("127.0.0.1");
    client.SetAudioPort(port);
    client.SetUser("W1AW");
    client.SetPassword("secret");
    int codecReplies = 0;
    client.OnCodecChange = [&] { ++codecReplies; };
    client.Connect();
    ASSERT_TRUE(waitUntil([&] { return listener.hasPendingConnections(); }));
    vxtest::AudioPeer server(listener.nextPendingConnection());
    ASSERT_TRUE(server.WaitBlocks(1)); // the login
    ASSERT_TRUE(waitUntil([&] { return client.Connected(); }));

    TCWSidetone sidetone;
    sidetone.SetDeviceID(uint32_t(sink));
    QTemporaryDir dir;
    const QString message = dir.filePath("msg1.wav");
    ASSERT_TRUE(vxtest::WriteToneFile(message, 700, 500));
    vx::SoundFilePlayer player;

    {
        vxtest::StoppedFor stall(sound.Pid(), 4000);
        ASSERT_TRUE(stall.Stopped());
        server.Command("REMAUD||C:PCM8||M:1||B:8||");
        ASSERT_TRUE(waitUntil([&] { return codecReplies == 1; }, 8000));
        EXPECT_TRUE(stall.Stopped()) << "the codec reply's playback waited for the sound server";
        sidetone.Open();
        EXPECT_FALSE(player.play(message));
        EXPECT_TRUE(stall.Stopped()) << "the sidetone or the message file waited for the sound server";
        EXPECT_FALSE(out.Active());
        EXPECT_FALSE(sidetone.Active());
        EXPECT_FALSE(player.isPlaying());
    }

    ASSERT_TRUE(waitUntil([&] { return out.Active(); }, 5000)) << "the playback did not come back";
    ASSERT_TRUE(waitUntil([&] { return sidetone.Active(); }, 5000)) << "the sidetone did not come back";
    EXPECT_TRUE(player.play(message)) << player.lastError().toStdString();
    sidetone.Close();
    client.Disconnect();
}
