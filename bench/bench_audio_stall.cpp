// The remote control link and the remote audio while the sound server stalls, ends or restarts.
// VornixServer's remote control server and audio server run here beside a sound server of this
// benchmark's own; a client on the remote control link, on a thread of its own, sends a
// heartbeat every 100 ms and times each round trip.  Each round has four sessions:
// - stop: the sound server is stopped (SIGSTOP) for a while, and meanwhile an audio client logs
//   in (the capture's first open), asks for a codec (capture closed and opened again) and sends
//   audio (the playback's open); then the server goes on;
// - end, kill: with an audio session running both ways, the sound server is ended with SIGTERM
//   (as at a sound-system restart) or SIGKILL (a crash) while the client goes on sending, and a
//   new one started 2 s later;
// - kill with no session: the same with no audio session open then; the next one logs in after.
// Each session ends once sound flows both ways again, judged at the sound server's devices: the
// client's tone (700 Hz) heard on the sink's monitor (parec), and a tone played into the sink
// (1100 Hz, pacat) received by the client.
//
// Targets: every heartbeat round trip <= 1500 ms; each request of a stop session, and the
// client's audio while the sound server is away, answered within 1500 ms; sound both ways again
// in every session, within 10 s of the sound server going on or the new one answering; after
// each, the sound server holds the open devices' streams and no more (asked of it with pactl).
// Usage: vx_bench_audio_stall [--sessions N] [--stop SECONDS]   (N rounds of the four, default 2)
// Exit code 0 when every target is met, 1 when one is missed, 2 when no sound server of its own
// can be started (pulseaudio, pactl, pacat and parec are needed).
#include "BenchTargets.h"
#include "BenchWait.h"
#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/MicroHamInterface.h"
#include "platform/SerialPort.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "remote/RemoteLine.h"
#include "tests/remote/AudioDoubles.h"
#include "tests/remote/LinkDoubles.h"
#include "tests/remote/PulseTest.h"
#include "tests/remote/ServerRig.h"
#include "tests/remote/SoundCheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A client of the remote control link on a thread of its own (its socket waits without an
// event loop): logs in, then times a heartbeat every 100 ms until stopped.
class THeartbeat {
public:
    explicit THeartbeat(quint16 port)
        : FThread([this, port] { Run(port); })
    {
    }
    ~THeartbeat() { Stop(); }
    void Stop()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
    }
    bool LoggedIn() const { return FLoggedIn; }
    // Round trips so far, in ms; one still waiting counts with its time so far.
    std::vector<double> RoundTrips()
    {
        std::lock_guard lock(FLock);
        std::vector<double> all = FRoundTrips;
        if (FWaiting.isValid())
            all.push_back(double(FWaiting.elapsed()));
        return all;
    }
    int Lost() const { return FLost; }

private:
    bool WaitFor(QTcpSocket& socket, QByteArray& buffer, const QByteArray& wanted, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!buffer.contains(wanted)) {
            if (t.elapsed() > timeoutMs || FStop)
                return false;
            if (socket.waitForReadyRead(50))
                buffer += socket.readAll();
        }
        buffer.remove(0, buffer.indexOf(wanted) + wanted.size());
        return true;
    }
    void Run(quint16 port)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000))
            return;
        QByteArray buffer;
        const auto send = [&](const QString& line) {
            socket.write(RemoteLine::Encode(line));
            socket.waitForBytesWritten(1000);
        };
        if (!WaitFor(socket, buffer, "MG:Your Callsign:", 5000))
            return;
        send(QStringLiteral("MG:Callsign W1AW"));
        if (!WaitFor(socket, buffer, "MG:Your Password:", 5000))
            return;
        send(QStringLiteral("MG:Password secret"));
        if (!WaitFor(socket, buffer, "MG:Login OK", 5000))
            return;
        FLoggedIn = true;
        for (int beat = 0; !FStop; ++beat) {
            const QString stamp = QStringLiteral("PI:20240101-%1;").arg(beat % 1000000000, 9, 10, QLatin1Char('0'));
            {
                std::lock_guard lock(FLock);
                FWaiting.start();
            }
            send(stamp);
            const bool back = WaitFor(socket, buffer, stamp.toLatin1(), 30000);
            {
                std::lock_guard lock(FLock);
                if (back)
                    FRoundTrips.push_back(double(FWaiting.elapsed()));
                FWaiting.invalidate();
            }
            if (!back && !FStop)
                ++FLost;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    std::atomic<bool> FStop{false};
    std::atomic<bool> FLoggedIn{false};
    std::atomic<int> FLost{0};
    std::mutex FLock;
    std::vector<double> FRoundTrips;
    QElapsedTimer FWaiting;
    std::thread FThread;
};

// The client's side of an audio session: logs in, sends its tone as it is spoken, 20 ms at a
// time, from a timer of the GUI thread, so it goes on while the benchmark waits.
class TSession {
public:
    explicit TSession(quint16 port)
    {
        FOk = FPeer.Connect(port);
        QObject::connect(&FSender, &QTimer::timeout, [this] {
            while (FSending && FSentMs < FClock.elapsed()) {
                FPeer.Audio(vxtest::ToneOfPCM8(700, 20, int(FSentMs * 8)));
                FSentMs += 20;
            }
        });
        FClock.start();
        FSender.start(20);
    }
    bool Ok() const { return FOk; }
    vxtest::AudioPeer& Peer() { return FPeer; }
    bool Login(const QString& reply, int timeoutMs)
    {
        FPeer.Command(RAProtocol::LoginText("W1AW", "secret", "PCM8", 1, 8));
        BenchWait([&] { return FPeer.Controls().count(reply) >= 1; }, timeoutMs);
        return FPeer.Controls().count(reply) >= 1;
    }
    // The tone goes out from now on.
    void Speak()
    {
        FSentMs = FClock.elapsed();
        FSending = true;
    }

private:
    vxtest::AudioPeer FPeer;
    QTimer FSender;
    QElapsedTimer FClock;
    qint64 FSentMs = 0;
    bool FSending = false;
    bool FOk = false;
};

// Waits until sound flows both ways at the sound server's devices; the ms it took, or -1.
double SoundBothWays(TSession& session, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    vxtest::TonePlayer radio(1100);
    vxtest::MonitorRecorder monitor;
    if (!radio.Start(QStringLiteral("vxprivate")) || !monitor.Start(QStringLiteral("vxprivate.monitor")))
        return -1;
    session.Speak();
    const qsizetype before = session.Peer().AudioBytes().size();
    const auto heard = [&] {
        const qsizetype from = std::max<qsizetype>(0, monitor.captured.size() - 16000 * 2);
        const QByteArray atClient = session.Peer().AudioBytes().mid(before);
        return vxtest::ToneAmplitude(vxtest::SamplesOfPCM16(monitor.captured.mid(from)), 700, 8000) > 3000
            && vxtest::ToneAmplitude(vxtest::SamplesOfPCM8(atClient.mid(std::max<qsizetype>(0, atClient.size() - 16000))), 1100,
                                     8000)
                   > 3000;
    };
    BenchWait(heard, timeoutMs);
    return heard() ? double(t.elapsed()) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int rounds = 2;
    int stopSeconds = 12;
    const QStringList args = app.arguments();
    for (qsizetype a = 1; a + 1 < args.size(); a += 2) {
        if (args[a] == "--sessions")
            rounds = std::max(1, args[a + 1].toInt());
        else if (args[a] == "--stop")
            stopSeconds = std::max(1, args[a + 1].toInt());
    }

    if (!vxtest::SoundClientsInstalled()) {
        std::fprintf(stderr, "vx_bench_audio_stall: pacat and parec are needed\n");
        return 2;
    }
    vxtest::PrivateSoundServer sound(true);
    if (!sound.Start()) {
        std::fprintf(stderr, "vx_bench_audio_stall: no sound server of its own could be started "
                             "(pulseaudio and pactl are needed)\n");
        return 2;
    }
    vxtest::ScopedPulseServer pointAt(sound.Address());
    const int sink = vxtest::DeviceIndex(true, "PrivateSink");
    const int mic = vxtest::DeviceIndex(false, "PrivateMic");
    if (sink < 0 || mic < 0) {
        std::fprintf(stderr, "vx_bench_audio_stall: the sound server of its own shows no PrivateSink and PrivateMic\n");
        return 2;
    }

    QFile::remove(TDMApplication::SettingsFileName());
    TDMApplication settings;
    TServerRig rig;
    TDMServer& control = rig.control;
    TDMAudioServer& audio = rig.audio;
    const quint16 audioPort = rig.OpenAudio(mic, sink);

    TBenchTargets targets;
    if (!control.Active() || !audio.RAServer()->ServerSocket()->Active()) {
        targets.Fail("the remote control and audio servers did not start");
        return targets.ExitCode();
    }
    THeartbeat heartbeat(quint16(control.Port()));
    BenchWait([&] { return heartbeat.LoggedIn(); }, 10000);
    if (!heartbeat.LoggedIn()) {
        targets.Fail("the heartbeat client did not log in");
        return targets.ExitCode();
    }

    std::vector<double> loginMs, codecMs, playbackMs, awayMs, backMs;
    int sessions = 0, recovered = 0, streamsRight = 0;
    const QString reply = QStringLiteral("REMAUD||C:PCM8||M:1||B:8||");
    // The client's audio handled while the sound server does not answer: an echoed probe behind
    // it comes back.
    const auto probe = [&](vxtest::AudioPeer& peer, std::vector<double>& times) {
        QElapsedTimer call;
        call.start();
        const qsizetype before = peer.AudioBlocks().size();
        peer.Command(RAProtocol::EchoOn);
        peer.Audio("probe");
        peer.Command(RAProtocol::EchoOff);
        BenchWait([&] { return peer.AudioBlocks().size() > before && peer.AudioBlocks().last() == "probe"; }, 30000);
        times.push_back(double(call.elapsed()));
    };
    const auto leave = [&](std::unique_ptr<TSession>& session) {
        session->Peer().Socket()->disconnectFromHost();
        BenchWait([&] { return audio.RAServer()->ServerSocket()->ConnectedUsersCount() == 0; }, 5000);
        session.reset();
    };
    const auto back = [&](const char* what, std::unique_ptr<TSession>& session) {
        ++sessions;
        const double ms = SoundBothWays(*session, 20000);
        if (ms >= 0) {
            ++recovered;
            backMs.push_back(ms);
        }
        if (ms >= 0)
            std::printf("%s: sound both ways again %.0f ms after the sound server answered\n", what, ms);
        else
            std::printf("%s: sound did NOT flow both ways again\n", what);
        // What the sound server holds for this process, asked of the server itself: the open
        // devices' streams and no more.
        const vxtest::StreamsAtServer open{audio.RAAudioOut()->Active() ? 1 : 0, audio.RAServer()->AudioActive() ? 1 : 0};
        vxtest::StreamsAtServer found;
        BenchWait([&] { return (found = vxtest::OwnStreamsAtServer()) == open; }, 3000);
        if (found == open)
            ++streamsRight;
        else
            std::printf("%s: the sound server holds %d playback and %d capture streams for %d and %d open\n", what, found.playback,
                        found.capture, open.playback, open.capture);
    };

    for (int r = 0; r < rounds; ++r) {
        // stop: requests while the sound server is stopped.
        {
            auto session = std::make_unique<TSession>(audioPort);
            if (!session->Ok()) {
                targets.Fail("the audio client did not connect");
                break;
            }
            vxtest::AudioPeer& peer = session->Peer();
            {
                vxtest::StoppedFor stall(sound.Pid(), stopSeconds * 1000);
                QElapsedTimer call;
                call.start();
                session->Login(reply, 30000);
                loginMs.push_back(double(call.elapsed()));
                call.start();
                peer.Command(reply);
                BenchWait([&] { return peer.Controls().count(reply) >= 2; }, 30000);
                codecMs.push_back(double(call.elapsed()));
                // The playback's open with the client's first audio.
                peer.Audio(QByteArray(160, char(128)));
                probe(peer, playbackMs);
                // The rest of the stall, with the GUI thread in its event loop as the program's.
                BenchWait([&] { return !stall.Stopped(); }, stopSeconds * 1000 + 5000);
            }
            back("stop", session);
            leave(session);
            audio.RAAudioOut()->Close();
        }
        // end, kill: the sound server goes with a session running both ways; kill with no
        // session: with none open then.
        struct End {
            const char* what;
            int signal;
            bool sessionOpen;
        };
        for (const End e : {End{"end", SIGTERM, true}, End{"kill", SIGKILL, true}, End{"kill with no session", SIGKILL, false}}) {
            auto session = std::make_unique<TSession>(audioPort);
            if (!session->Ok() || !session->Login(reply, 10000) || SoundBothWays(*session, 20000) < 0) {
                targets.Fail(std::string(e.what) + ": no sound both ways before the sound server went");
                continue;
            }
            if (!e.sessionOpen)
                leave(session);
            sound.End(e.signal);
            if (session)
                probe(session->Peer(), awayMs);
            BenchWait([] { return false; }, 2000);
            if (!sound.Start()) {
                targets.Fail(std::string(e.what) + ": the new sound server did not start");
                break;
            }
            if (!session) {
                session = std::make_unique<TSession>(audioPort);
                if (!session->Ok() || !session->Login(reply, 10000)) {
                    targets.Fail(std::string(e.what) + ": the audio client did not log in after the restart");
                    continue;
                }
            }
            back(e.what, session);
            leave(session);
        }
    }
    heartbeat.Stop();

    std::printf("%d rounds; the sound server stopped for %d s in each stop session\n", rounds, stopSeconds);
    targets.Times("heartbeat round trip on the remote control link", heartbeat.RoundTrips(), 1500);
    targets.Count("heartbeats that never came back", heartbeat.Lost(), 0);
    targets.Times("first audio login answered (stopped)", loginMs, 1500);
    targets.Times("codec request answered (stopped)", codecMs, 1500);
    targets.Times("client audio handled, playback open (stopped)", playbackMs, 1500);
    targets.Times("client audio handled (sound server gone)", awayMs, 1500);
    targets.Times("sound both ways again after the sound server answered", backMs, 10000);
    targets.Count("sessions with sound both ways again", recovered, sessions);
    targets.Count("sessions after which the sound server held only the open devices' streams", streamsRight, sessions);
    audio.Close();
    return targets.ExitCode();
}
