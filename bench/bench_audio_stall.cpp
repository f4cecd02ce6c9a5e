// The remote control link while the sound server stalls.  VornixServer's remote control server
// and audio server run here beside a sound server of this benchmark's own; a client on the
// remote control link, on a thread of its own, sends a heartbeat every 100 ms and times each
// round trip.  In each session the sound server is stopped (SIGSTOP) for a while, and meanwhile
// an audio client logs in (the capture's first open), asks for a codec (capture closed and
// opened again) and sends audio (the playback's open); then the server goes on, and the
// session ends once capture and playback run again.
//
// Targets: every heartbeat round trip <= 1500 ms; each of the three requests answered within
// 1500 ms; capture and playback running again after every stall.
// Usage: vx_bench_audio_stall [--sessions N] [--stop SECONDS]
// Exit code 0 when every target is met, 1 when one is missed, 2 when no sound server of its own
// can be started (pulseaudio and pactl are needed).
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

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTcpSocket>
#include <atomic>
#include <chrono>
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

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int sessions = 3;
    int stopSeconds = 12;
    const QStringList args = app.arguments();
    for (qsizetype a = 1; a + 1 < args.size(); a += 2) {
        if (args[a] == "--sessions")
            sessions = std::max(1, args[a + 1].toInt());
        else if (args[a] == "--stop")
            stopSeconds = std::max(1, args[a + 1].toInt());
    }

    vxtest::PrivateSoundServer sound(true);
    if (!sound.Start()) {
        std::fprintf(stderr, "vx_bench_audio_stall: no sound server of its own could be started "
                             "(pulseaudio and pactl are needed)\n");
        return 2;
    }
    vxtest::ScopedPulseServer pointAt(sound.Address());
    const int sink = int(vx::waveOutDeviceNames().indexOf("PrivateSink"));
    const int mic = int(vx::waveInDeviceNames().indexOf("PrivateMic"));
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

    std::vector<double> loginMs, codecMs, playbackMs;
    int recovered = 0;
    const QString reply = QStringLiteral("REMAUD||C:PCM8||M:1||B:8||");
    for (int s = 0; s < sessions; ++s) {
        vxtest::AudioPeer peer;
        if (!peer.Connect(audioPort)) {
            targets.Fail("the audio client did not connect");
            break;
        }
        QElapsedTimer call;
        {
            vxtest::StoppedFor stall(sound.Pid(), stopSeconds * 1000);
            call.start();
            peer.Command(RAProtocol::LoginText("W1AW", "secret", "PCM8", 1, 8));
            BenchWait([&] { return peer.Controls().count(reply) >= 1; }, 30000);
            loginMs.push_back(double(call.elapsed()));

            call.start();
            peer.Command(reply);
            BenchWait([&] { return peer.Controls().count(reply) >= 2; }, 30000);
            codecMs.push_back(double(call.elapsed()));

            // The playback's open, then an echoed probe: handled once the probe is back.
            call.start();
            const qsizetype before = peer.AudioBlocks().size();
            peer.Audio(QByteArray(160, char(128)));
            peer.Command(RAProtocol::EchoOn);
            peer.Audio("probe");
            peer.Command(RAProtocol::EchoOff);
            BenchWait([&] { return peer.AudioBlocks().size() > before && peer.AudioBlocks().last() == "probe"; }, 30000);
            playbackMs.push_back(double(call.elapsed()));

            // The rest of the stall, with the GUI thread in its event loop as the program's.
            BenchWait([&] { return !stall.Stopped(); }, stopSeconds * 1000 + 5000);
        }
        // Capture comes back by itself; the playback with the client's next audio.
        QElapsedTimer back;
        back.start();
        while (back.elapsed() < 10000 && !(audio.RAServer()->AudioActive() && audio.RAAudioOut()->Active())) {
            peer.Audio(QByteArray(160, char(128)));
            BenchWait([] { return false; }, 20);
        }
        if (audio.RAServer()->AudioActive() && audio.RAAudioOut()->Active())
            ++recovered;
        std::printf("session %d: capture and playback %s %lld ms after the stall\n", s + 1,
                    recovered == s + 1 ? "ran again" : "did NOT run again", back.elapsed());
        peer.Socket()->disconnectFromHost();
        BenchWait([&] { return audio.RAServer()->ServerSocket()->ConnectedUsersCount() == 0; }, 5000);
        audio.RAAudioOut()->Close();
    }
    heartbeat.Stop();

    std::printf("sound server stopped for %d s in each of %d sessions\n", stopSeconds, sessions);
    targets.Times("heartbeat round trip on the remote control link", heartbeat.RoundTrips(), 1500);
    targets.Count("heartbeats that never came back", heartbeat.Lost(), 0);
    targets.Times("first audio login answered", loginMs, 1500);
    targets.Times("codec request answered", codecMs, 1500);
    targets.Times("client audio handled (playback open)", playbackMs, 1500);
    targets.Count("sessions whose capture and playback ran again", recovered, sessions);
    audio.Close();
    return targets.ExitCode();
}
