// A sound server of the test's own that stalls (SIGSTOP) or goes away: the audio server's
// logins, codec requests and playback never hold the GUI thread while it does not answer (an
// open returns within its bound, about a second), so the remote control link keeps answering;
// its audio comes back by itself once the server answers again, also when a new server took the
// place of one that went away, and of one that stalled during an open and was then ended; and
// the opens that failed meanwhile leave nothing behind.
#include "PulseTest.h"
#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/MicroHamInterface.h"
#include "platform/SerialPort.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "tests/keying/pulse/Recorder.h"
#include "tests/remote/AudioDoubles.h"
#include "tests/remote/LinkDoubles.h"
#include "tests/remote/ServerRig.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

using vxtest::waitUntil;

namespace {

// Amplitude of the strongest 100 ms of 700 Hz in 8000 samples/s.
double Amplitude700(const std::vector<double>& x)
{
    double best = 0;
    for (size_t at = 0; at + 800 <= x.size(); at += 400)
        best = std::max(best, vxtest::tonePower(std::vector<double>(x.begin() + qsizetype(at), x.begin() + qsizetype(at) + 800), 700, 8000));
    return 2.0 * std::sqrt(best);
}

std::vector<double> FromPCM8(const QByteArray& pcm)
{
    std::vector<double> x;
    for (char b : pcm)
        x.push_back((double(uint8_t(b)) - 128.0) * 256.0);
    return x;
}

std::vector<double> FromPCM16(const QByteArray& pcm)
{
    std::vector<double> x;
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        x.push_back(double(qFromLittleEndian<qint16>(pcm.constData() + i)));
    return x;
}

// 700 Hz at 8000 samples/s: 8-bit or 16-bit mono.
QByteArray Tone(int ms, int bits)
{
    QByteArray pcm;
    for (double v : vxtest::sine(700, 8000, 8 * ms, 24000)) {
        const auto s = int16_t(std::lround(v));
        if (bits == 8) {
            pcm.append(char(uint8_t(128 + s / 256)));
        } else {
            pcm.append(char(s & 0xFF));
            pcm.append(char((s >> 8) & 0xFF));
        }
    }
    return pcm;
}

vx::WaveFormatEx Pcm8000(uint16_t bits)
{
    return vx::pcmWaveFormat(8000, 1, bits);
}

struct Ignore : vx::WaveCallback {
    void waveMessage(vx::WaveMessage, vx::WaveHeader*) override {}
};

} // namespace

struct StallCase {
    const char* name;
    bool replaced; // ended while it stalls (SIGKILL) and a new one started in its place
};
void PrintTo(const StallCase& c, std::ostream* os)
{
    *os << c.name;
}

using SoundServerStall = OwnSoundServer<::testing::TestWithParam<StallCase>>;
using SoundServerGone = OwnSoundServer<>;

TEST_P(SoundServerStall, TheServerKeepsAnsweringItsClientsAndItsAudioComesBack)
{

    // The remote control server, with a client logged in whose heartbeat shows whether the
    // GUI thread serves the link.
    QFile::remove(TDMApplication::SettingsFileName());
    TDMApplication app;
    TServerRig rig;
    TDMServer& control = rig.control;
    ASSERT_TRUE(control.Active());
    LinePeer link;
    ASSERT_TRUE(link.Connect(quint16(control.Port())));
    link.Send("MG:Callsign W1AW");
    ASSERT_TRUE(link.WaitFor("MG:Your Password:"));
    link.Send("MG:Password secret");
    ASSERT_TRUE(link.WaitFor("MG:Login OK"));
    int beats = 0;
    const auto heartbeatAnswered = [&] {
        const QString beat = QStringLiteral("PI:20240101-1200%1000;").arg(++beats, 2, 10, QLatin1Char('0'));
        link.Send(beat);
        return link.WaitFor(beat, 8000);
    };

    // The audio server: capture from the sink's monitor, the clients' audio played into the sink.
    TDMAudioServer& audio = rig.audio;
    QStringList failures;
    audio.RAServer()->OnException = [&](const QString& m) { failures << m; };
    audio.RAAudioOut()->OnException = [&](const QString& m) { failures << m; };
    const quint16 audioPort = rig.OpenAudio(mic, sink);
    ASSERT_TRUE(audio.RAServer()->ServerSocket()->Active());
    vxtest::AudioPeer peer;
    ASSERT_TRUE(peer.Connect(audioPort));
    // Everything the peer sent before has been handled once its echoed probe is back.
    const auto handled = [&] {
        const qsizetype before = peer.AudioBlocks().size();
        peer.Command(RAProtocol::EchoOn);
        peer.Audio("probe");
        peer.Command(RAProtocol::EchoOff);
        return waitUntil([&] { return peer.AudioBlocks().size() > before && peer.AudioBlocks().last() == "probe"; }, 8000);
    };

    {
        // Whatever the server does below happens while the sound server is stopped, or the
        // assertions after it see the sound server going on again.
        vxtest::StoppedFor stall(sound.Pid(), 5000);
        ASSERT_TRUE(stall.Stopped());

        // An open the stopped server does not answer returns within its bound.
        {
            Ignore callback;
            QElapsedTimer took;
            took.start();
            vx::WaveOut out;
            EXPECT_EQ(out.open(uint32_t(sink), Pcm8000(8), &callback), vx::WaveResult::NotAnswering);
            EXPECT_LT(took.elapsed(), 1500);
        }

        // A first audio login: the reply comes, without capture.
        peer.Command(RAProtocol::LoginText("W1AW", "secret", "PCM8", 1, 8));
        ASSERT_TRUE(peer.WaitControl("REMAUD||C:PCM8||M:1||B:8||", 8000));
        EXPECT_TRUE(stall.Stopped()) << "the login waited for the sound server";
        EXPECT_FALSE(audio.RAServer()->AudioActive());
        EXPECT_TRUE(heartbeatAnswered());
        EXPECT_TRUE(stall.Stopped()) << "the remote control link waited for the sound server";

        // A codec request: closed and opened again, the reply comes.
        peer.Command("REMAUD||C:PCM8||M:1||B:8||");
        ASSERT_TRUE(waitUntil([&] { return peer.Controls().count("REMAUD||C:PCM8||M:1||B:8||") == 2; }, 8000));
        EXPECT_TRUE(stall.Stopped()) << "the codec request waited for the sound server";
        EXPECT_TRUE(heartbeatAnswered());

        // The client's audio: the playback is opened again for it.
        for (int i = 0; i < 5; ++i)
            peer.Audio(Tone(20, 8));
        ASSERT_TRUE(handled());
        EXPECT_TRUE(stall.Stopped()) << "the playback's open waited for the sound server";
        EXPECT_FALSE(audio.RAAudioOut()->Active());
        EXPECT_TRUE(heartbeatAnswered());
        EXPECT_TRUE(stall.Stopped()) << "the remote control link waited for the sound server";
        ASSERT_FALSE(failures.isEmpty());
        EXPECT_EQ(failures.first(), "Cannot open Audio Input Device!\n\rThe sound server does not answer.");
        EXPECT_TRUE(failures.contains("Cannot open Audio Output Device!\n\rThe sound server does not answer."))
            << failures.join(" | ").toStdString();

        if (GetParam().replaced) {
            // Ended without ever answering (SIGKILL reaches a stopped process), and a new one
            // started in its place while the heartbeat goes on.
            const auto meanwhile = [&] { vxtest::spin(1); };
            sound.End(SIGKILL, meanwhile);
            ASSERT_TRUE(sound.Start({}, meanwhile)) << sound.Log().toStdString();
            EXPECT_TRUE(heartbeatAnswered());
        }
        // And so on, for as long as the sound server stays stopped.
        while (stall.Stopped()) {
            EXPECT_TRUE(heartbeatAnswered());
            vxtest::spin(250);
        }
    }

    // The sound server goes on: the capture opens by itself, and the client's audio is played
    // and comes back to it through the sink's monitor.
    ASSERT_TRUE(waitUntil([&] { return audio.RAServer()->AudioActive(); }, 5000));
    const qsizetype heardBefore = peer.AudioBytes().size();
    for (int i = 0; i < 100 && Amplitude700(FromPCM8(peer.AudioBytes().mid(heardBefore))) < 5000; ++i) {
        peer.Audio(Tone(20, 8));
        vxtest::spin(20);
    }
    EXPECT_TRUE(audio.RAAudioOut()->Active());
    EXPECT_GT(Amplitude700(FromPCM8(peer.AudioBytes().mid(heardBefore))), 5000.0) << "the client's tone did not come back";
    EXPECT_TRUE(heartbeatAnswered());
    audio.Close();
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundServerStall,
                         ::testing::Values(StallCase{"GoesOn", false}, StallCase{"EndedAndReplaced", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundServerGone, FailedOpensLeaveNothingBehindAndARestartedServerPlays)
{
    Ignore callback;
    const vx::WaveFormatEx f = Pcm8000(8);
    {
        vx::WaveOut played;
        ASSERT_EQ(played.open(uint32_t(sink), f, &callback), vx::WaveResult::Ok);
    }
    vxtest::spin(100);
    const vx::LiveAudioObjects before = vx::liveAudioObjects();

    sound.Kill();
    vxtest::spin(300);
    QList<int> results;
    for (int i = 0; i < 90; ++i) {
        vx::WaveOut out;
        results << out.open(uint32_t(sink), f, &callback);
    }
    EXPECT_EQ(results.count(vx::WaveResult::NoServer), 90) << "results: " << results.size();
    EXPECT_EQ(vx::waveOutDeviceNames().value(sink), "PrivateSink") << "the names the server gave last";
    vxtest::spin(100);
    const vx::LiveAudioObjects after = vx::liveAudioObjects();
    EXPECT_EQ(after.sinks, before.sinks);
    EXPECT_EQ(after.sources, before.sources);
    EXPECT_EQ(after.workers, before.workers);

    // A new sound server in its place, seconds later: the next open works, and what it plays is
    // heard.
    vxtest::spin(4000);
    bool answers = false;
    QObject waiter;
    vx::whenSoundServerAnswers(&waiter, [&] { answers = true; });
    vxtest::spin(50);
    EXPECT_FALSE(answers);
    ASSERT_TRUE(sound.Start()) << sound.Log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return answers; }, 10000));
    vxtest::Recorder recorder;
    ASSERT_TRUE(recorder.Start(uint32_t(mic)));
    vx::WaveOut out;
    ASSERT_EQ(out.open(uint32_t(sink), Pcm8000(16), &callback), vx::WaveResult::Ok);
    vx::WaveHeader tone;
    const QByteArray pcm = Tone(1000, 16);
    tone.data.assign(pcm.begin(), pcm.end());
    tone.bufferLength = uint32_t(pcm.size());
    out.write(&tone);
    EXPECT_TRUE(waitUntil([&] { return Amplitude700(FromPCM16(recorder.captured)) > 5000; }, 5000)) << "the tone was not heard";
    recorder.Stop();
    out.close();
}

// An open the stopped sound server does not answer in time gives up, and so does the stream it
// asked for: once the server answers again it holds exactly the open devices' streams, asked of
// the server itself, and none once every device is closed.  The same for a stream made again
// (after the server ended the one before) that its device's close lets go of before the server
// answered it.
TEST_F(SoundServerGone, StreamsGivenUpOnAreEndedAtTheServerOnceItAnswers)
{
    Ignore callback;
    const auto answers = [&] {
        bool back = false;
        QObject waiter;
        vx::whenSoundServerAnswers(&waiter, [&] { back = true; });
        return waitUntil([&] { return back; }, 10000);
    };
    const auto streamsAre = [&](int playback, int capture) {
        const vxtest::StreamsAtServer want{playback, capture};
        vxtest::StreamsAtServer found;
        waitUntil([&] { return (found = vxtest::OwnStreamsAtServer()) == want; }, 3000);
        return found;
    };

    vx::WaveOut kept;
    ASSERT_EQ(kept.open(uint32_t(sink), Pcm8000(16), &callback), vx::WaveResult::Ok);
    EXPECT_EQ(streamsAre(1, 0), (vxtest::StreamsAtServer{1, 0}));

    // A playback, then a capture, opened while the server is stopped.
    for (const bool output : {true, false}) {
        SCOPED_TRACE(output ? "playback" : "capture");
        {
            vxtest::StoppedFor stall(sound.Pid(), 2500);
            vx::WaveOut out;
            vx::WaveIn in;
            const int result = output ? out.open(uint32_t(sink), Pcm8000(16), &callback)
                                      : in.open(uint32_t(mic), Pcm8000(16), &callback);
            EXPECT_EQ(result, vx::WaveResult::NotAnswering);
            EXPECT_TRUE(stall.Stopped());
        }
        ASSERT_TRUE(answers());
        EXPECT_EQ(streamsAre(1, 0), (vxtest::StreamsAtServer{1, 0}));
    }

    // The server ends the kept playback's stream; while it is stopped the stream is made again
    // (a second later), and the device is closed before the server answers it.
    const QStringList inputs = vxtest::OwnStreamIndexes(true);
    ASSERT_EQ(inputs.size(), 1);
    ASSERT_TRUE(vxtest::EndStreamAtServer(true, inputs[0].toUInt()));
    ASSERT_TRUE(waitUntil([] { return vx::liveAudioObjects().sinks == 0; }, 3000)) << vx::liveAudioObjects().sinks;
    {
        vxtest::StoppedFor stall(sound.Pid(), 3000);
        EXPECT_TRUE(waitUntil([] { return vx::liveAudioObjects().sinks == 1; }, 2500)) << "the stream was not made again";
        kept.close();
        EXPECT_TRUE(stall.Stopped());
    }
    ASSERT_TRUE(answers());
    EXPECT_EQ(streamsAre(0, 0), (vxtest::StreamsAtServer{0, 0}));
    EXPECT_TRUE(waitUntil([] { return vx::liveAudioObjects().sinks == 0 && vx::liveAudioObjects().sources == 0; }, 3000));
}

// Remote audio sessions opened and closed many times (VX_AUDIO_SESSIONS, 60 unless set) beside
// VornixServer's audio server, the sound server stopped now and then for a second or two while
// a client logs in, asks for a codec, sends its first audio (the playback's open) or leaves:
// after every session the sound server holds exactly the streams of the devices that are open,
// asked of the server itself, and after every stall the client's audio reaches the radio (the
// sink) and comes back from its microphone (the sink's monitor).
TEST_F(SoundServerGone, ManySessionsWithStallsLeaveTheServerOnlyTheOpenDevicesStreams)
{
    const int sessions = qEnvironmentVariableIsSet("VX_AUDIO_SESSIONS") ? qEnvironmentVariableIntValue("VX_AUDIO_SESSIONS") : 60;
    const unsigned seed = unsigned(QDateTime::currentMSecsSinceEpoch());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::srand(seed);
    QFile::remove(TDMApplication::SettingsFileName());
    TDMApplication app;
    TServerRig rig;
    TDMAudioServer& audio = rig.audio;
    const quint16 audioPort = rig.OpenAudio(mic, sink);
    ASSERT_TRUE(audio.RAServer()->ServerSocket()->Active());
    const QString reply = QStringLiteral("REMAUD||C:PCM8||M:1||B:8||");
    const auto open = [&] {
        return vxtest::StreamsAtServer{audio.RAAudioOut()->Active() ? 1 : 0, audio.RAServer()->AudioActive() ? 1 : 0};
    };

    enum Step { Login, Codec, FirstAudio, Leave, Steps };
    int stalls = 0;
    for (int s = 0; s < sessions && !HasFatalFailure(); ++s) {
        SCOPED_TRACE("session " + std::to_string(s));
        // A stall in about one session of five, at one of its steps.
        const int stallAt = std::rand() % 5 == 0 ? std::rand() % Steps : -1;
        std::optional<vxtest::StoppedFor> stall;
        const auto step = [&](int at) {
            if (at == stallAt) {
                stall.emplace(sound.Pid(), 1200 + std::rand() % 800);
                ++stalls;
            }
        };
        auto peer = std::make_unique<vxtest::AudioPeer>();
        ASSERT_TRUE(peer->Connect(audioPort));
        step(Login);
        peer->Command(RAProtocol::LoginText("W1AW", "secret", "PCM8", 1, 8));
        ASSERT_TRUE(peer->WaitControl(reply, 8000));
        step(Codec);
        peer->Command(reply);
        ASSERT_TRUE(waitUntil([&] { return peer->Controls().count(reply) == 2; }, 8000));
        step(FirstAudio);
        peer->Audio(Tone(20, 8));
        vxtest::spin(50);
        if (stall || stallAt == Leave) {
            if (stallAt == Leave)
                step(Leave);
            peer.reset();
            ASSERT_TRUE(waitUntil([&] { return audio.RAServer()->ServerSocket()->ConnectedUsersCount() == 0; }, 8000));
            // The server goes on; a client of its own comes to be heard.
            ASSERT_TRUE(waitUntil([&] { return !stall || !stall->Stopped(); }, 5000));
            stall.reset();
            peer = std::make_unique<vxtest::AudioPeer>();
            ASSERT_TRUE(peer->Connect(audioPort));
            peer->Command(RAProtocol::LoginText("W1AW", "secret", "PCM8", 1, 8));
            ASSERT_TRUE(peer->WaitControl(reply, 8000));
            ASSERT_TRUE(waitUntil([&] { return audio.RAServer()->AudioActive(); }, 5000)) << "the capture did not come back";
            const qsizetype heardBefore = peer->AudioBytes().size();
            for (int i = 0; i < 150 && Amplitude700(FromPCM8(peer->AudioBytes().mid(heardBefore))) < 5000; ++i) {
                peer->Audio(Tone(20, 8));
                vxtest::spin(20);
            }
            ASSERT_GT(Amplitude700(FromPCM8(peer->AudioBytes().mid(heardBefore))), 5000.0)
                << "the client's audio did not reach the radio after the stall";
        }
        peer.reset();
        ASSERT_TRUE(waitUntil([&] { return audio.RAServer()->ServerSocket()->ConnectedUsersCount() == 0; }, 8000));
        vxtest::StreamsAtServer found;
        EXPECT_TRUE(waitUntil([&] { return (found = vxtest::OwnStreamsAtServer()) == open(); }, 3000))
            << "the sound server holds " << ::testing::PrintToString(found) << " for "
            << ::testing::PrintToString(open()) << " open";
    }
    EXPECT_GT(stalls, 0);
    audio.Close();
    EXPECT_TRUE(waitUntil([&] { return vxtest::OwnStreamsAtServer() == vxtest::StreamsAtServer{0, 0}; }, 3000));
}

// A sound server that answers its clients' requests but not their streams (PipeWire's service
// while its session manager is held up): the open gives up at its bound, and the sound server counts as
// answering again only once it answers that stream, not when it answers anything else, so the
// owners waiting for it do not open again and again, each open holding their thread for its
// bound in vain.  Meanwhile opens fail at once.
TEST_F(SoundServerGone, ServerAnswersAgainOnlyOnceItAnswersTheStreamGivenUpOn)
{
    if (!sound.SessionManagerPid())
        GTEST_SKIP() << "PipeWire's session manager is needed (VX_SOUND_SERVER=pipewire)";
    Ignore callback;
    bool answers = false;
    QObject waiter;
    {
        vxtest::StoppedFor managerAway(sound.SessionManagerPid(), 4000);
        vx::WaveOut out;
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(out.open(uint32_t(sink), Pcm8000(16), &callback), vx::WaveResult::NotAnswering);
        EXPECT_LT(took.elapsed(), 1500);
        vx::whenSoundServerAnswers(&waiter, [&] { answers = true; });
        vxtest::spin(1000);
        EXPECT_FALSE(answers) << "counted as answering while the stream given up on is not answered";
        took.start();
        vx::WaveIn in;
        EXPECT_EQ(in.open(uint32_t(mic), Pcm8000(16), &callback), vx::WaveResult::NotAnswering);
        EXPECT_LT(took.elapsed(), 100) << "an open waited again";
        EXPECT_TRUE(managerAway.Stopped());
    }
    ASSERT_TRUE(waitUntil([&] { return answers; }, 10000));
    vx::WaveOut out;
    vx::WaveIn in;
    EXPECT_EQ(out.open(uint32_t(sink), Pcm8000(16), &callback), vx::WaveResult::Ok);
    EXPECT_EQ(in.open(uint32_t(mic), Pcm8000(16), &callback), vx::WaveResult::Ok);
    vxtest::StreamsAtServer found;
    EXPECT_TRUE(waitUntil([&] { return (found = vxtest::OwnStreamsAtServer()) == vxtest::StreamsAtServer{1, 1}; }, 3000))
        << ::testing::PrintToString(found);
}
