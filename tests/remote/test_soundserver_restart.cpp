// A sound server of the test's own is ended (SIGTERM, or SIGKILL as a crash) and a new one
// started in its place, under VornixServer's remote control server and audio server: the
// server lives, its remote control link answers throughout, and its audio flows both ways again
// by itself, judged by the sound at the sound server's devices: a tone the client sends is heard
// on the sink's monitor, and a tone played into the sink reaches the client.  Once with an
// audio session open across the restart, once with none open then.  And the remote client keys
// its transmission while the sound server is stopped (SIGSTOP): the microphone reaches the
// server once the sound server answers.
//
// Each case brings its own sound server and needs no shared one, so these run under
// AddressSanitizer too, each in a process of its own (the audio layer connects to a sound
// server once a process): a stream used after it failed shows there.
#include "PulseTest.h"
#include "core/DMApplication.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/RAAudio.h"
#include "remote/RAClient.h"
#include "tests/remote/AudioDoubles.h"
#include "tests/remote/LinkDoubles.h"
#include "tests/remote/ServerRig.h"
#include "tests/remote/SoundCheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using vxtest::waitUntil;

namespace {

// The client sends 700 Hz; 1100 Hz is played into the sink beside the server.
constexpr double ClientTone = 700;
constexpr double SinkTone = 1100;
constexpr double Heard = 3000; // amplitude of a tone that is there (the tones have 12000 and more)

struct RestartCase {
    const char* name;
    int signal;
    bool sessionOpen; // an audio session is open while the sound server is ended and restarted
};
void PrintTo(const RestartCase& c, std::ostream* os)
{
    *os << c.name;
}

// A client of the remote control link that sends a heartbeat every 250 ms without waiting for
// it, and notes how long each took to come back.
class Heartbeat {
public:
    explicit Heartbeat(LinePeer& link)
        : FLink(link)
    {
    }
    void Pump()
    {
        if (FOutstanding.isEmpty()) {
            if (FSince.isValid() && FSince.elapsed() < 250)
                return;
            FOutstanding = QStringLiteral("PI:20240101-1200%1;").arg(++FBeats, 6, 10, QLatin1Char('0'));
            FLink.Send(FOutstanding);
            FSince.start();
            return;
        }
        const QStringList lines = FLink.Lines();
        if (lines.mid(FSeen).contains(FOutstanding)) {
            FSeen = int(lines.size());
            FLongestMs = std::max(FLongestMs, FSince.elapsed());
            FOutstanding.clear();
            FSince.start();
        }
    }
    // The longest round trip so far, one still outstanding counted with its time so far.
    qint64 LongestMs() const { return std::max(FLongestMs, FOutstanding.isEmpty() ? 0 : FSince.elapsed()); }
    int Beats() const { return FBeats; }

private:
    LinePeer& FLink;
    QString FOutstanding;
    QElapsedTimer FSince;
    int FBeats = 0;
    int FSeen = 0;
    qint64 FLongestMs = 0;
};

// A sound server of the test's own, the tools to play and hear at its devices, and the
// settings store.
template <typename Base>
class SoundServerAndStore : public OwnSoundServer<Base> {
protected:
    void SetUp() override
    {
        if (!vxtest::SoundClientsInstalled())
            GTEST_SKIP() << "pacat and parec are needed to play and hear at the sound server's devices";
        OwnSoundServer<Base>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        QFile::remove(TDMApplication::SettingsFileName());
        app.emplace();
    }

    std::optional<TDMApplication> app;
};

class SoundServerRestart : public SoundServerAndStore<::testing::TestWithParam<RestartCase>> {
protected:
    void SetUp() override
    {
        SoundServerAndStore::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            rig.emplace();
    }
    void TearDown() override
    {
        if (rig)
            rig->audio.Close();
    }

    // The remote control link logged in, its heartbeat going.
    void LinkLoggedIn(LinePeer& link)
    {
        ASSERT_TRUE(link.Connect(quint16(rig->control.Port())));
        link.Send("MG:Callsign W1AW");
        ASSERT_TRUE(link.WaitFor("MG:Your Password:"));
        link.Send("MG:Password secret");
        ASSERT_TRUE(link.WaitFor("MG:Login OK"));
        heartbeat.emplace(link);
    }

    // An audio client logged in in 8-bit mono PCM at 8000 samples/s.
    std::unique_ptr<vxtest::AudioPeer> Login()
    {
        auto peer = std::make_unique<vxtest::AudioPeer>();
        if (!peer->Connect(audioPort))
            return nullptr;
        peer->Command(RAProtocol::LoginText("W1AW", "secret", "PCM8", 1, 8));
        if (!peer->WaitControl("REMAUD||C:PCM8||M:1||B:8||", 8000))
            return nullptr;
        return peer;
    }

    // Runs the event loop for ms while the client (when there is one) sends its tone as it is
    // spoken, 20 ms at a time, and the heartbeat goes on; until done() holds, when given.
    template <typename Done>
    bool Run(int ms, vxtest::AudioPeer* peer, Done done)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (peer) {
                while (sentMs < sendClock.elapsed()) {
                    peer->Audio(vxtest::ToneOfPCM8(ClientTone, 20, int(sentMs * 8)));
                    sentMs += 20;
                }
            }
            heartbeat->Pump();
            if (done())
                return true;
            if (t.elapsed() > ms)
                return false;
            vxtest::spin(5);
        }
    }
    void Run(int ms, vxtest::AudioPeer* peer)
    {
        Run(ms, peer, [] { return false; });
    }

    // Both ways at the sound server's devices: the client's tone on the sink's monitor, and the
    // sink's tone at the client (its microphone is the sink's monitor).  The players and the
    // recorder are started anew each time, as they end with their sound server.
    void ExpectSoundBothWays(vxtest::AudioPeer& peer, const char* when, const QString& sinkName = QStringLiteral("vxprivate"))
    {
        SCOPED_TRACE(when);
        vxtest::TonePlayer player(SinkTone);
        ASSERT_TRUE(player.Start(sinkName));
        vxtest::MonitorRecorder monitor;
        ASSERT_TRUE(monitor.Start(sinkName + QStringLiteral(".monitor")));
        const qsizetype atClientBefore = peer.AudioBytes().size();
        double played = 0, captured = 0;
        const bool both = Run(30000, &peer, [&] {
            played = vxtest::ToneAmplitude(vxtest::SamplesOfPCM16(monitor.captured), ClientTone, 8000);
            captured = vxtest::ToneAmplitude(vxtest::SamplesOfPCM8(peer.AudioBytes().mid(atClientBefore)), SinkTone, 8000);
            return played > Heard && captured > Heard;
        });
        EXPECT_TRUE(both) << "the client's tone on the sink's monitor: " << played
                          << "; the sink's tone at the client: " << captured;
    }

    std::optional<TServerRig> rig;
    quint16 audioPort = 0;
    std::optional<Heartbeat> heartbeat;
    QElapsedTimer sendClock;
    qint64 sentMs = 0;
};

} // namespace

TEST_P(SoundServerRestart, TheServerLivesAndItsAudioFlowsBothWaysAgain)
{
    const RestartCase c = GetParam();
    LinePeer link;
    ASSERT_NO_FATAL_FAILURE(LinkLoggedIn(link));

    QList<int> states;
    QObject watcher;
    vx::onSoundServerState(&watcher, [&](int state) { states << state; });
    QStringList failures;
    rig->audio.RAServer()->OnException = [&](const QString& m) { failures << m; };
    rig->audio.RAAudioOut()->OnException = [&](const QString& m) { failures << m; };
    audioPort = rig->OpenAudio(mic, sink);
    ASSERT_NE(audioPort, 0);
    sendClock.start();

    // A session that plays and captures: the streams run both ways when the server ends.
    std::unique_ptr<vxtest::AudioPeer> peer = Login();
    ASSERT_TRUE(peer);
    ExpectSoundBothWays(*peer, "before the restart");
    if (!c.sessionOpen) {
        // The client leaves; the playback stays open, as it does until the next codec request.
        peer.reset();
        ASSERT_TRUE(Run(5000, nullptr, [&] { return rig->audio.RAServer()->ServerSocket()->ConnectedUsersCount() == 0; }));
        ASSERT_TRUE(rig->audio.RAAudioOut()->Active());
    }

    // The heartbeat and the client's sound go on while the sound server ends and starts: the
    // wait for it never holds the thread that carries them.
    const auto meanwhile = [&] { Run(0, peer.get()); };
    sound.End(c.signal, meanwhile);
    Run(1000, peer.get());
    ASSERT_TRUE(sound.Start({}, meanwhile)) << sound.Log().toStdString();
    if (!c.sessionOpen) {
        peer = Login();
        ASSERT_TRUE(peer);
    }
    ExpectSoundBothWays(*peer, "after the restart");

    EXPECT_LT(heartbeat->LongestMs(), 5000) << "the remote control link waited";
    EXPECT_GT(heartbeat->Beats(), 10);
    EXPECT_TRUE(states.contains(vx::WaveResult::NoServer)) << "states: " << states.size();
    // The server counts as back once its devices have stopped coming (PipeWire adds them after
    // it answers), which may be a few seconds after the open streams play again.
    Run(10000, peer.get(), [&] { return !states.isEmpty() && states.last() == vx::WaveResult::Ok; });
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last(), vx::WaveResult::Ok);
    // Opens tried while the new server was not yet answering failed with that reason.
    for (const QString& f : failures)
        EXPECT_TRUE(f.endsWith(WaveErrorText(vx::WaveResult::NoServer)) || f.endsWith(WaveErrorText(vx::WaveResult::NotAnswering)))
            << f.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundServerRestart,
                         ::testing::Values(RestartCase{"EndedWithSessionOpen", SIGTERM, true},
                                           RestartCase{"KilledWithSessionOpen", SIGKILL, true},
                                           RestartCase{"EndedWithNoSession", SIGTERM, false},
                                           RestartCase{"KilledWithNoSession", SIGKILL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Five sound-server restarts under one running session: the client's tone at the sink comes
// back as loud as before the first (within 10 %), and whole: no 100 ms of it missing.  (A
// stream started again on the same sink once played weaker and broken up with each restart.)
class SoundServerRestarts : public SoundServerRestart {
protected:
    // The tone's amplitude in each 100 ms of two seconds at the sink's monitor, from 1.5 s after
    // it is first heard (none when it is not heard within 30 s) and once the playback has taken
    // away the backlog of its start: the mean of its four 25 ms quarters, so that the few
    // milliseconds the jitter buffer takes away from a lasting excess (a jump in the tone's phase)
    // count as the little sound they are, and a gap as a gap.
    std::vector<double> ToneAtTheSink(vxtest::AudioPeer& peer)
    {
        vxtest::MonitorRecorder monitor;
        if (!monitor.Start(QStringLiteral("vxprivate.monitor")))
            return {};
        Run(30000, &peer, [&] {
            return vxtest::ToneAmplitude(vxtest::SamplesOfPCM16(monitor.captured), ClientTone, 8000) > Heard;
        });
        // The first moments of a stream fed in real time may run short, as at any start.
        Run(1500, &peer);
        BacklogTakenAway(peer);
        const qsizetype from = monitor.captured.size();
        Run(2000, &peer);
        monitor.Stop();
        const std::vector<double> x = vxtest::SamplesOfPCM16(monitor.captured.mid(from));
        std::vector<double> windows;
        for (size_t at = 0; at + 800 <= x.size(); at += 800) {
            double sum = 0;
            for (size_t q = at; q < at + 800; q += 200)
                sum += 2.0 * std::sqrt(vxtest::tonePower(std::vector<double>(x.begin() + qsizetype(q), x.begin() + qsizetype(q + 200)), ClientTone, 8000));
            windows.push_back(sum / 4);
        }
        return windows;
    }
    // A sound server just started plays nothing for its first moments, and the sound sent
    // meanwhile is a backlog the jitter buffer takes away up to a quarter of each block at a
    // time: with this tone's 20 ms blocks, its phase turned over every 15 ms, which the quarters
    // hear as a gap.  Waits (at most 10 s) until it has taken nothing away for as long as the
    // playback holds, at the sound server too, so that what it cut has been heard.
    void BacklogTakenAway(vxtest::AudioPeer& peer)
    {
        const TRAWaveOut* out = rig->audio.RAAudioOut()->RAWaveOut();
        if (!out)
            return;
        int64_t cut = out->Depth().cutUs;
        QElapsedTimer still;
        still.start();
        Run(10000, &peer, [&] {
            const vx::WaveOut::Depth d = out->Depth();
            if (d.cutUs != cut) {
                cut = d.cutUs;
                still.restart();
            }
            return still.elapsed() * 1000 > d.waitingUs + 100000;
        });
    }
    static std::string Shown(const std::vector<double>& v)
    {
        std::string s;
        for (double a : v)
            s += std::to_string(std::lround(a)) + " ";
        return s;
    }
    static double Median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + qsizetype(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
};

TEST_P(SoundServerRestarts, TheToneAtTheSinkKeepsItsLevelAndHasNoGaps)
{
    LinePeer link;
    ASSERT_TRUE(link.Connect(quint16(rig->control.Port())));
    heartbeat.emplace(link);
    audioPort = rig->OpenAudio(mic, sink);
    ASSERT_NE(audioPort, 0);
    sendClock.start();
    std::unique_ptr<vxtest::AudioPeer> peer = Login();
    ASSERT_TRUE(peer);

    const std::vector<double> before = ToneAtTheSink(*peer);
    ASSERT_GE(before.size(), 15u) << "the client's tone was not heard at the sink";
    const double level = Median(before);
    ASSERT_GT(level, Heard);
    for (int restart = 1; restart <= 5; ++restart) {
        SCOPED_TRACE("after restart " + std::to_string(restart));
        // The client speaks on in real time while the sound server ends and starts, as a
        // remote operator does, who knows nothing of it.
        const auto meanwhile = [&] { Run(0, peer.get()); };
        sound.End(SIGTERM, meanwhile);
        Run(500, peer.get());
        ASSERT_TRUE(sound.Start({}, meanwhile)) << sound.Log().toStdString();
        const std::vector<double> after = ToneAtTheSink(*peer);
        ASSERT_GE(after.size(), 15u) << "the client's tone did not come back";
        EXPECT_NEAR(Median(after), level, level * 0.1);
        // No 100 ms without most of the tone.  (This thread sends it in real time, and the
        // playback has no jitter buffer: a window thinned by a late piece on a busy machine is
        // not judged here.)
        EXPECT_GT(*std::min_element(after.begin(), after.end()), level / 4)
            << "a gap in the tone, 100 ms at a time: " << Shown(after) << "; before the restarts: " << Shown(before);
    }
}

INSTANTIATE_TEST_SUITE_P(FiveTimes, SoundServerRestarts,
                         ::testing::Values(RestartCase{"EndedWithSessionOpen", SIGTERM, true}),
                         [](const auto& info) { return std::string(info.param.name); });

using SoundServerStall = SoundServerAndStore<::testing::Test>;

// The remote client keys its transmission (as MOX keys it) while the sound server is stopped:
// the key returns without waiting for it, and once the sound server answers the microphone opens
// by itself and its sound reaches the server, while the transmission stays keyed.
TEST_F(SoundServerStall, ATransmissionKeyedMeanwhileSendsTheMicrophoneOnceItAnswers)
{
    QTcpServer listener;
    const quint16 port = vxtest::ListenOnAudioPort(listener);
    ASSERT_NE(port, 0);
    TDMAudioClient client;
    TCallbackForm router;
    router.SetClientAudio(client.RAAudioIn(), client.RAAudioOut());
    router.SetApplicationType(isRemoteClient);
    client.RAAudioOut()->Codec().SetDeviceID(uint32_t(sink));
    client.RAAudioIn()->Codec().SetDeviceID(uint32_t(mic));
    client.RAAudioIn()->Codec().SetBufferLength(20);
    client.SetHost("127.0.0.1");
    client.SetAudioPort(port);
    client.SetUsername("W1AW");
    client.SetPassword("secret");
    int codecReplies = 0;
    client.RAClient()->OnCodecChange = [&] { ++codecReplies; };
    client.Connect();
    ASSERT_TRUE(waitUntil([&] { return listener.hasPendingConnections(); }));
    vxtest::AudioPeer server(listener.nextPendingConnection());
    ASSERT_TRUE(server.WaitBlocks(1)); // the login
    server.Command("REMAUD||C:PCM8||M:1||B:8||");
    ASSERT_TRUE(waitUntil([&] { return codecReplies == 1; }));
    vxtest::TonePlayer voice(SinkTone);
    ASSERT_TRUE(voice.Start(QStringLiteral("vxprivate")));

    {
        vxtest::StoppedFor stall(sound.Pid(), 4000);
        ASSERT_TRUE(stall.Stopped());
        client.RAClient()->SetTransmit(true);
        EXPECT_TRUE(stall.Stopped()) << "keying waited for the sound server";
        EXPECT_FALSE(client.RAClient()->Transmit());
        ASSERT_TRUE(waitUntil([&] { return !stall.Stopped(); }, 10000));
    }
    const qsizetype before = server.AudioBytes().size();
    ASSERT_TRUE(waitUntil([&] { return client.RAClient()->Transmit(); }, 10000)) << "the microphone did not open";
    double heard = 0;
    EXPECT_TRUE(waitUntil([&] {
        heard = vxtest::ToneAmplitude(vxtest::SamplesOfPCM8(server.AudioBytes().mid(before)), SinkTone, 8000);
        return heard > Heard;
    }, 10000)) << "the microphone's tone at the server: " << heard;
    EXPECT_TRUE(client.RAClient()->Transmit());
    client.Close();
}

// The radio's devices are the second sink and microphone of two, chosen by name.  The sound
// server is ended and started again with the two the other way round: the streams come back by
// themselves on the radio's devices, and so do a capture and a playback opened anew (a codec
// request), wherever the list puts them now; the other sink hears nothing of the client.  Then
// it starts without the radio's devices: opening them anew is reported as a device that does not
// exist, and nothing is played into the other sink in their place.
class SoundServerDeviceOrder : public SoundServerRestart {
protected:
    SoundServerDeviceOrder() { sinks = {QStringLiteral("vxother"), QStringLiteral("vxradio")}; }

    // The client's tone at a sink's monitor over a second of its sound.
    double ClientToneAt(vxtest::AudioPeer& peer, const QString& sinkName)
    {
        vxtest::MonitorRecorder monitor;
        if (!monitor.Start(sinkName + QStringLiteral(".monitor")))
            return -1;
        Run(1500, &peer);
        monitor.Stop();
        return vxtest::ToneAmplitude(vxtest::SamplesOfPCM16(monitor.captured), ClientTone, 8000);
    }

    void Restart(const QStringList& devices)
    {
        const auto meanwhile = [&] { Run(0, nullptr); };
        sound.End(SIGTERM, meanwhile);
        sound.UseDevices(devices, true);
        ASSERT_TRUE(sound.Start({}, meanwhile)) << sound.Log().toStdString();
        // Once the audio layer is connected to the new one, its lists are the new server's.
        bool answers = false;
        QObject waiter;
        vx::whenSoundServerAnswers(&waiter, [&] { answers = true; });
        ASSERT_TRUE(Run(10000, nullptr, [&] { return answers; }));
    }

    // A codec request: the server closes capture and playback and opens them again.
    bool Reopen(vxtest::AudioPeer& peer)
    {
        const auto replies = peer.Controls().count("REMAUD||C:PCM8||M:1||B:8||");
        peer.Command("REMAUD||C:PCM8||M:1||B:8||");
        return Run(8000, &peer, [&] { return peer.Controls().count("REMAUD||C:PCM8||M:1||B:8||") > replies; });
    }
};

TEST_F(SoundServerDeviceOrder, TheChosenDevicesAreKeptByNameAndOneThatIsGoneIsReported)
{
    LinePeer link;
    ASSERT_NO_FATAL_FAILURE(LinkLoggedIn(link));
    QStringList failures;
    rig->audio.RAServer()->OnException = [&](const QString& m) { failures << m; };
    rig->audio.RAAudioOut()->OnException = [&](const QString& m) { failures << m; };
    const auto placeOf = [](const std::vector<vx::WaveDeviceInfo>& list, const QString& name) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                return int(i);
        return -1;
    };
    const int radioSink = placeOf(vx::waveOutDevices(), "vxradio");
    const int radioMic = placeOf(vx::waveInDevices(), "vxradio_mic");
    ASSERT_GT(radioSink, placeOf(vx::waveOutDevices(), "vxother"));
    audioPort = rig->OpenAudio({uint32_t(radioMic), QStringLiteral("vxradio_mic")}, {uint32_t(radioSink), QStringLiteral("vxradio")});
    ASSERT_NE(audioPort, 0);
    sendClock.start();
    std::unique_ptr<vxtest::AudioPeer> peer = Login();
    ASSERT_TRUE(peer);
    ExpectSoundBothWays(*peer, "before the restart", QStringLiteral("vxradio"));

    Restart({QStringLiteral("vxradio"), QStringLiteral("vxother")});
    ASSERT_LT(placeOf(vx::waveOutDevices(), "vxradio"), placeOf(vx::waveOutDevices(), "vxother")) << "the order did not change";
    ASSERT_LT(placeOf(vx::waveInDevices(), "vxradio_mic"), placeOf(vx::waveInDevices(), "vxother_mic"));
    sentMs = sendClock.elapsed();
    ExpectSoundBothWays(*peer, "after a restart that put the devices the other way round", QStringLiteral("vxradio"));
    ASSERT_TRUE(Reopen(*peer));
    ExpectSoundBothWays(*peer, "opened anew", QStringLiteral("vxradio"));
    EXPECT_LT(ClientToneAt(*peer, QStringLiteral("vxother")), Heard) << "the client's tone went to the other sink";
    EXPECT_TRUE(failures.isEmpty()) << failures.join(" | ").toStdString();

    Restart({QStringLiteral("vxother")});
    sentMs = sendClock.elapsed();
    ASSERT_TRUE(Reopen(*peer));
    EXPECT_LT(ClientToneAt(*peer, QStringLiteral("vxother")), Heard) << "the client's tone went to the other sink";
    EXPECT_TRUE(failures.contains("Cannot open Audio Input Device!\n\rThe specified resource does not exist."))
        << failures.join(" | ").toStdString();
    EXPECT_TRUE(failures.contains("Cannot open Audio Output Device!\n\rThe specified resource does not exist."))
        << failures.join(" | ").toStdString();
    EXPECT_FALSE(rig->audio.RAServer()->AudioActive());
    EXPECT_LT(heartbeat->LongestMs(), 5000) << "the remote control link waited";
}

// The radio's sink and its microphone are unloaded while the server runs, as a USB sound card
// pulled out goes, and loaded again with the same names: once while a session plays and captures
// (the going is said where an open failure is said: the event log takes these texts), once
// before a client logs in (its capture and playback cannot open, and say so).  Both come back by
// themselves on the radio's devices, and the other sink hears nothing of the client meanwhile.
class SoundDeviceUnplugged : public SoundServerDeviceOrder {
};

TEST_P(SoundDeviceUnplugged, ItsGoingIsSaidAndBothDirectionsComeBackOnIt)
{
    const bool sessionRuns = GetParam().sessionOpen;
    LinePeer link;
    ASSERT_NO_FATAL_FAILURE(LinkLoggedIn(link));
    QStringList failures;
    rig->audio.RAServer()->OnException = [&](const QString& m) { failures << m; };
    rig->audio.RAAudioOut()->OnException = [&](const QString& m) { failures << m; };
    audioPort = rig->OpenAudio({0, QStringLiteral("vxradio_mic")}, {0, QStringLiteral("vxradio")});
    ASSERT_NE(audioPort, 0);
    sendClock.start();
    std::unique_ptr<vxtest::AudioPeer> peer;
    if (sessionRuns) {
        peer = Login();
        ASSERT_TRUE(peer);
        ExpectSoundBothWays(*peer, "before the devices went", QStringLiteral("vxradio"));
    }

    ASSERT_TRUE(sound.UnloadDevice(QStringLiteral("vxradio")));
    ASSERT_TRUE(Run(5000, peer.get(), [] {
        return !vx::waveOutDeviceNames().contains("vxradio") && !vx::waveInDeviceNames().contains("vxradioMic");
    })) << "the devices did not go";
    if (!sessionRuns) {
        peer = Login();
        ASSERT_TRUE(peer);
    }
    const QString gone = WaveErrorText(vx::WaveResult::BadDeviceId);
    const QStringList said = sessionRuns
        ? QStringList{"Audio Input Device removed!\n\r" + gone, "Audio Output Device removed!\n\r" + gone}
        : QStringList{"Cannot open Audio Input Device!\n\r" + gone, "Cannot open Audio Output Device!\n\r" + gone};
    EXPECT_TRUE(Run(5000, peer.get(), [&] { return failures.contains(said[0]) && failures.contains(said[1]); }))
        << failures.join(" | ").toStdString();
    EXPECT_LT(ClientToneAt(*peer, QStringLiteral("vxother")), Heard) << "the client's tone went to the other sink";

    ASSERT_TRUE(sound.LoadDevice(QStringLiteral("vxradio")));
    sentMs = sendClock.elapsed();
    ExpectSoundBothWays(*peer, "after the devices came back", QStringLiteral("vxradio"));
    EXPECT_LT(ClientToneAt(*peer, QStringLiteral("vxother")), Heard) << "the client's tone went to the other sink";
    // Each said once.
    EXPECT_EQ(failures.size(), 2) << failures.join(" | ").toStdString();
    EXPECT_LT(heartbeat->LongestMs(), 5000) << "the remote control link waited";
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundDeviceUnplugged,
                         ::testing::Values(RestartCase{"WhileASessionRuns", 0, true}, RestartCase{"BeforeAClientLogsIn", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });
