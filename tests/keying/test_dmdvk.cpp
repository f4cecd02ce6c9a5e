// The voice keyer module: its port and settings, when it opens the router, the router's
// names as voice captions, the relay of router commands over the remote link, and which
// sound file a remote client plays along with a voice message, and the files it refuses.
#include "core/DMApplication.h"
#include "core/MicroHamInterface.h"
#include "keying/DMDVK.h"
#include "keying/DMMessages.h"
#include "platform/AudioDevice.h"
#include "platform/SerialPort.h"
#include "tests/core/ModuleDoubles.h"
#include "tests/support/Pty.h"
#include "tests/support/Wait.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using vxtest::waitUntil;

class DVKTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(router.ok());
        app = std::make_unique<TDMApplication>();
        app->SetDM(&dm);
        dvk.SetDM(&dm);
        dvk.SetServer(&server);
        dvk.SetClient(&client);
        dvk.SetMessages(&msgs);
        dvk.DVKComPortEvent = [this](TCOMPortState s) { portEvents << s; };
        dvk.MicroHamInterface()->SetRegistryFileName(dir.filePath("urouter.ini"));
        dvk.ComPort()->setPort(router.slaveName());
        msgs.SetDM(&dm);
        msgs.SetDVK(&dvk);
    }
    // The role as the start-up reads it from the settings, which decide whether the message
    // panel (and with it the router) is in use.
    void Role(TApplicationType role)
    {
        app->IniRegistry()->WriteInteger("Client\\Application", "ApplicationType", role);
        app->IniRead();
        ASSERT_EQ(dm.ApplicationType(), role);
    }

    ScopedConfigHome home;
    vxtest::Pty router;
    QTemporaryDir dir;
    TApplicationRole dm;
    RecordingServer server;
    RecordingClient client;
    std::unique_ptr<TDMApplication> app;
    TDMMessages msgs;
    TDMDVK dvk;
    QList<int> portEvents;
};

TEST_F(DVKTest, CreationState)
{
    EXPECT_EQ(DMDVK, &dvk);
    const vx::SerialPort& port = *dvk.ComPort();
    EXPECT_EQ(port.baudRate(), 19200);
    EXPECT_EQ(port.dataBits(), 8);
    EXPECT_EQ(port.stopBits(), vx::SerialPort::StopBits::One);
    EXPECT_EQ(port.parity(), vx::SerialPort::Parity::None);
    EXPECT_EQ(port.flowControl(), vx::SerialPort::FlowControl::None);
    EXPECT_FALSE(port.dtr());
    EXPECT_FALSE(port.rts());
    EXPECT_EQ(TDMDVK().ComPort()->port(), "");
    EXPECT_EQ(dvk.MicroHamInterface()->COMPort(), dvk.ComPort());
    EXPECT_EQ(dvk.MicroHamInterface()->MessageBank(), "Default");
    EXPECT_EQ(dvk.MicroHamInterface()->MessageName(9), "Message 9");
    EXPECT_FALSE(dvk.UseDVK());
    EXPECT_FALSE(dvk.PlayMessages());
    EXPECT_EQ(dvk.PlayMessagesFolder(), "");
}

TEST_F(DVKTest, SettingsRoundTripThroughANewStore)
{
    dvk.IniRead();
    EXPECT_EQ(dvk.ComPort()->port(), "");
    EXPECT_FALSE(dvk.UseDVK());
    EXPECT_FALSE(dvk.PlayMessages());

    dvk.SetUseDVK(true);
    dvk.ComPort()->setPort("/dev/ttyUSB2");
    dvk.SetPlayMessages(true);
    dvk.SetPlayMessagesFolder("/home/op/voice messages");
    dvk.IniWrite();
    app->Close();
    app.reset();

    app = std::make_unique<TDMApplication>();
    EXPECT_EQ(app->IniRegistry()->ReadString(TDMDVK::Section, "Enabled", ""), "1");
    TDMDVK read;
    read.IniRead();
    EXPECT_TRUE(read.UseDVK());
    EXPECT_EQ(read.ComPort()->port(), "/dev/ttyUSB2");
    EXPECT_TRUE(read.PlayMessages());
    EXPECT_EQ(read.PlayMessagesFolder(), "/home/op/voice messages");
    EXPECT_EQ(read.MicroHamInterface()->RegistryFileName(), dvk.MicroHamInterface()->RegistryFileName());
}

TEST_F(DVKTest, OpensTheRouterInEveryRoleButTheRemoteServer)
{
    Role(isRemoteServer);
    dvk.Open();
    EXPECT_FALSE(dvk.ComPort()->connected());
    EXPECT_TRUE(router.readFor(100).isEmpty());
    EXPECT_TRUE(portEvents.isEmpty());

    Role(isLocal);
    dvk.Open();
    EXPECT_TRUE(dvk.ComPort()->connected());
    EXPECT_EQ(dvk.MicroHamInterface()->ApplicationType(), isLocal);
    EXPECT_EQ(router.readFor(2000, 10), QByteArray("V\rC\rI1\rMB\r"));
    dvk.Close();
    EXPECT_FALSE(dvk.ComPort()->connected());
    EXPECT_EQ(portEvents, (QList<int>{comOpen, comClosed}));

    // A router that goes away is reported.
    dvk.Open();
    router.readFor(500, 10);
    router.closeMaster();
    EXPECT_TRUE(waitUntil([&] { return portEvents.contains(ComError); }, 3000));
}

TEST_F(DVKTest, RouterNamesBecomeVoiceCaptions)
{
    QFile names(dvk.MicroHamInterface()->RegistryFileName());
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    names.write("[Software\\microHAM\\urouter\\voiceMsgs\\banks\\Contest]\n"
                "msgName2=CQ contest\n");
    names.close();
    Role(isLocal);
    msgs.SetModeType(mtPhone);
    dvk.Open();
    router.readFor(2000, 10);

    router.write("MBContest\r");
    ASSERT_TRUE(waitUntil([&] { return msgs.GetMessageCaption(mtPhone, 3) == "CQ contest"; }, 3000));
    EXPECT_EQ(msgs.MessageAction(3)->text(), "Msg 3");
    msgs.Update();
    EXPECT_EQ(msgs.MessageAction(3)->text(), "CQ contest");
    EXPECT_EQ(msgs.MessageAction(3)->toolTip(), "Msg 3");

    // A name from the server reaches a client's captions the same way.
    msgs.SetMessageCaption(mtPhone, 3, "Msg 3");
    Role(isRemoteClient);
    dvk.Open();
    dvk.MicroHamInterface()->HandleCommandRcvdFromClient("ZC3CQ DX;");
    EXPECT_EQ(msgs.GetMessageCaption(mtPhone, 3), "CQ DX");
}

TEST_F(DVKTest, CarriesRouterCommandsOverTheLinkByRole)
{
    Role(isLocalAndRemoteServer);
    dvk.Open();
    router.readFor(2000, 10);
    router.write("C1\r");
    EXPECT_TRUE(waitUntil([&] { return server.Lines.contains("DV:C1;"); }, 3000));
    EXPECT_TRUE(client.Lines.isEmpty());
    dvk.Close();

    server.Lines.clear();
    Role(isRemoteClient);
    dvk.Open();
    EXPECT_FALSE(dvk.ComPort()->connected());
    dvk.MicroHamInterface()->PlayMessage(4);
    dvk.MicroHamInterface()->AbortMessage();
    EXPECT_EQ(client.Lines, (QStringList{"DV:MP4;", "DV:MA;"}));
    EXPECT_TRUE(server.Lines.isEmpty());
}

TEST_F(DVKTest, AClientWithoutTheSoundFileOnlyAsksTheServer)
{
    // A folder with blanks in its name that holds other messages but not number 4, and a
    // folder that does not exist.
    const QString withBlanks = dir.filePath("voice messages");
    ASSERT_TRUE(QDir().mkpath(withBlanks));
    QFile other(withBlanks + "/msg3.wav");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    Role(isRemoteClient);
    dvk.Open();
    dvk.SetPlayMessages(true);
    msgs.SetModeType(mtPhone);
    for (const QString& folder : {withBlanks, dir.filePath("no such folder"), QString()}) {
        client.Lines.clear();
        dvk.SetPlayMessagesFolder(folder);
        msgs.MessageAction(4)->trigger();
        EXPECT_EQ(client.Lines, QStringList{"DV:MP4;"}) << folder.toStdString();
        EXPECT_FALSE(dvk.MessageFilePlaying()) << folder.toStdString();
    }
    EXPECT_EQ(dvk.MessageFileName(4), "");
    dvk.SetPlayMessagesFolder(withBlanks);
    EXPECT_EQ(dvk.MessageFileName(4), withBlanks + "/msg4.wav");
    EXPECT_FALSE(dvk.PlayMessageFile(0));
    EXPECT_FALSE(dvk.PlayMessageFile(10));

    client.Lines.clear();
    msgs.EscapeAction->trigger();
    EXPECT_EQ(client.Lines, QStringList{"DV:MA;"});
}

namespace {

// A mono 16-bit 8000 Hz WAV file holding pcm, then `after` (a chunk or stray bytes); the RIFF
// and data sizes are those a finished file has unless the row gives others.
QByteArray Wav(const QByteArray& pcm, std::optional<quint32> riffSize = {}, std::optional<quint32> dataSize = {},
               const QByteArray& after = {})
{
    QByteArray f;
    const auto u32 = [&f](quint32 v) { f.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&f](quint16 v) { f.append(reinterpret_cast<const char*>(&v), 2); };
    f.append("RIFF");
    u32(riffSize.value_or(quint32(36 + pcm.size() + after.size())));
    f.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    f.append("data");
    u32(dataSize.value_or(quint32(pcm.size())));
    return f + pcm + after;
}

} // namespace

// The sound file of a voice message plays to the end of its sound, also when the recorder
// left the data size unwritten (as one that writes as it goes does until it closes the file)
// or the file was cut short; a file with no sound to play is refused and the user is told
// why, never played as silence reported a success.
TEST_F(DVKTest, AMessageFilePlaysToTheEndOfItsSoundOrIsRefusedWithItsReason)
{
    vx::MemoryAudio::use(true);
    const auto memoryOff = qScopeGuard([] { vx::MemoryAudio::use(false); });
    QByteArray pcm; // 0.25 s of a ramp: three blocks of the player's
    for (int i = 0; i < 2000; ++i) {
        const qint16 v = qint16(i * 13 - 13000);
        pcm.append(reinterpret_cast<const char*>(&v), 2);
    }
    const QByteArray list = QByteArray("LIST\x0c\0\0\0INFOISFT\0\0\0\0", 20);
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray heard;   // empty: refused
        const char* reason; // what the refusal says
    };
    const Case cases[] = {
        {"a finished file", Wav(pcm), pcm, nullptr},
        {"data size 0, RIFF size of the bare header", Wav(pcm, 36, 0), pcm, nullptr},
        {"data size 0, RIFF size 0", Wav(pcm, 0, 0), pcm, nullptr},
        {"data and RIFF size FFFFFFFF", Wav(pcm, 0xFFFFFFFFu, 0xFFFFFFFFu), pcm, nullptr},
        {"data size larger than the file", Wav(pcm, 36 + 4 * 4000, 4 * 4000), pcm, nullptr},
        {"data size 0, half a sample at the end", Wav(pcm + QByteArray(1, '\x01'), 0, 0), pcm, nullptr},
        {"RIFF size 0, a LIST chunk after the data", Wav(pcm, 0, {}, list), pcm, nullptr},
        {"a finished file with an empty data chunk", Wav({}), {}, "The WAV file holds no sound: its data chunk is empty."},
        {"an empty data chunk, a LIST chunk after it", Wav({}, {}, 0, list), {}, "The WAV file holds no sound: its data chunk is empty."},
        {"data size 0 and nothing recorded", Wav({}, 0, 0), {}, "The WAV file holds no sound: its data chunk is empty."},
        {"not a WAV file", "this is no RIFF file", {}, "It is not a WAV file."},
        {"no data chunk", Wav({}).left(36), {}, "The WAV file has no data chunk."},
        {"MPEG layer 3", Wav(pcm).replace(20, 2, QByteArray("\x55\0", 2)), {}, "(format tag 85, 16 bits per sample, 8000 Hz, channels: 1)"},
    };
    dvk.SetPlayMessagesFolder(dir.path());
    QStringList errors;
    dvk.OnMessageFileError = [&](const QString& text) { errors << text; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        QFile file(dir.filePath("msg2.wav"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.file), c.file.size());
        file.close();

        const bool played = dvk.PlayMessageFile(2);
        vx::MemoryWaveOut* out = vx::MemoryAudio::output(vx::WaveMapper);
        if (c.heard.isEmpty()) {
            EXPECT_FALSE(played);
            EXPECT_FALSE(dvk.MessageFilePlaying());
            EXPECT_EQ(out, nullptr); // no output opened for silence
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].startsWith("The sound file of message 2 cannot be played: " + dir.filePath("msg2.wav") + "\n"))
                << errors[0].toStdString();
            EXPECT_TRUE(errors[0].contains(c.reason)) << errors[0].toStdString();
            continue;
        }
        ASSERT_TRUE(played);
        EXPECT_EQ(errors, QStringList{});
        ASSERT_NE(out, nullptr);
        while (out->playNext()) {
        }
        // The file's sound, whole, then only silence (at most 50 ms) to end the stream.
        const QByteArray sounded = out->played();
        ASSERT_GE(sounded.size(), c.heard.size());
        EXPECT_TRUE(sounded.left(c.heard.size()) == c.heard);
        const QByteArray after = sounded.mid(c.heard.size());
        EXPECT_LE(after.size(), 800);
        EXPECT_EQ(after.count('\0'), after.size());
        // Played out, the output closes once its tail has sounded.
        EXPECT_TRUE(dvk.MessageFilePlaying());
        EXPECT_TRUE(waitUntil([&] { return !dvk.MessageFilePlaying(); }, 3000));
    }
}
