#pragma once
// Helpers for tests that need the PulseAudio daemon of the test run (scripts/pulse-start.sh):
// whether it answers, its command-line client, a sound server of a test's own, and signal
// measures for test tones.

#include "platform/AudioDevice.h"
#include "platform/VolumeControl.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <pulse/pulseaudio.h>
#include <thread>
#include <utility>
#include <functional>
#include <vector>

namespace vxtest {

inline bool pulseReachable()
{
    static const bool reachable = [] {
        vx::VolumeControl probe;
        return probe.connectToServer();
    }();
    return reachable;
}

// The place in the device list (as the settings pages show it) of the sound server's sink
// (output) or source with that description; -1 when it has none.  A sound server that has not
// answered yet is waited for, at most timeoutMs: on a busy machine the first connection and its
// lists take longer than a device call waits.
inline int DeviceIndex(bool output, const QString& description, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int i = int((output ? vx::waveOutDeviceNames() : vx::waveInDeviceNames()).indexOf(description));
        if (i >= 0 || deadline.hasExpired())
            return i;
        bool answers = false;
        QObject waiter;
        vx::whenSoundServerAnswers(&waiter, [&answers] { answers = true; });
        vxtest::waitUntil([&] { return answers || deadline.hasExpired(); }, int(std::max<qint64>(1, deadline.remainingTime())));
        vxtest::spin(50);
    }
}

#define VX_REQUIRE_PULSE()                                                                            \
    do {                                                                                              \
        if (!vxtest::pulseReachable())                                                                \
            GTEST_SKIP() << "no PulseAudio daemon reachable in XDG_RUNTIME_DIR; run the tests through " \
                            "./test.sh, which starts one (scripts/pulse-start.sh)";                    \
    } while (0)

// Runs pactl with the arguments; its standard output, or "" when it failed.
inline QString pactl(const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    const bool done = p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return done ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The streams the sound server holds for this process, as the server itself lists them (its sink
// inputs: playback; its source outputs: capture), not as the audio layer counts them; -1 when
// it did not answer.
struct StreamsAtServer {
    int playback = -1;
    int capture = -1;
    bool operator==(const StreamsAtServer& o) const { return playback == o.playback && capture == o.capture; }
};

inline void PrintTo(const StreamsAtServer& s, std::ostream* os)
{
    *os << s.playback << " playback, " << s.capture << " capture";
}

// The numbers of this process's sink inputs (playback) or source outputs, as the server lists
// them; nothing when it did not answer (ok false).
inline QStringList OwnStreamIndexes(bool playback, bool* ok = nullptr)
{
    const QString mine = QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
    const QString list = pactl({QStringLiteral("list"), playback ? QStringLiteral("sink-inputs") : QStringLiteral("source-outputs")}, ok);
    QStringList indexes;
    // Each stream's block starts "Sink Input #12" or "Source Output #7".
    for (const QString& block : list.split(QLatin1Char('#')).mid(1))
        if (block.contains(mine))
            indexes << block.section(QLatin1Char('\n'), 0, 0).trimmed();
    return indexes;
}

// Has the sound server end a stream of ours (a sink input when playback, else a source output),
// as it does for a stream whose device it has no use for: on a connection of the test's own,
// through the server's client library (pactl has no such command).  Whether it did.
inline bool EndStreamAtServer(bool playback, uint32_t index)
{
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "vx-test-kill");
    int done = 0; // 1 ended, -1 failed
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const auto runUntil = [&](const std::function<bool()>& pred) {
        while (!pred() && std::chrono::steady_clock::now() < until)
            pa_mainloop_iterate(loop, 0, nullptr), std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return pred();
    };
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0
        && runUntil([&] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || pa_context_get_state(context) == PA_CONTEXT_READY; })
        && pa_context_get_state(context) == PA_CONTEXT_READY) {
        const pa_context_success_cb_t answered = [](pa_context*, int success, void* result) { *static_cast<int*>(result) = success ? 1 : -1; };
        pa_operation* op = playback ? pa_context_kill_sink_input(context, index, answered, &done)
                                    : pa_context_kill_source_output(context, index, answered, &done);
        if (op) {
            runUntil([&] { return done != 0; });
            pa_operation_unref(op);
        }
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return done == 1;
}

inline StreamsAtServer OwnStreamsAtServer()
{
    const auto count = [&](bool playback) {
        bool ok = false;
        const QStringList found = OwnStreamIndexes(playback, &ok);
        return ok ? int(found.size()) : -1;
    };
    return {count(true), count(false)};
}

// Power of one frequency in a block of samples (Goertzel), normalised by the block length.
inline double tonePower(const std::vector<double>& x, double freq, double rate)
{
    const double w = 2.0 * M_PI * freq / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return power / (double(x.size()) * double(x.size()));
}

// Whether the sound servers of the tests' own are PipeWire (pipewire, wireplumber and
// pipewire-pulse) rather than PulseAudio: scripts/test-pipewire.sh says so for its round.
inline bool PipeWireWanted()
{
    return qgetenv("VX_SOUND_SERVER") == "pipewire";
}

// A sound server of the test's own on a socket of its own, with one null sink (PrivateSink),
// so the daemon the other audio tests share is never touched.  With a microphone, the sink's
// monitor is also an input (PrivateMic), kept awake as the shared daemon's is.  On PipeWire
// (PipeWireWanted) it is the three processes of scripts/pipewire-start.sh, and ending it ends
// all three.
class PrivateSoundServer {
public:
    explicit PrivateSoundServer(bool withMicrophone = false)
        : FPipeWire(PipeWireWanted())
    {
        UseDevices({QStringLiteral("vxprivate")}, withMicrophone);
    }

    // The devices of the next Start, in the order the server makes them (which is the order it
    // lists them in): for each name a null sink of that name, described by its name (a single
    // one, as the constructor makes it, as "PrivateSink"), and with microphones its monitor as a
    // source "<name>_mic" described as "<name>Mic" (or "PrivateMic").  The first is the default.
    void UseDevices(const QStringList& sinks, bool withMicrophones)
    {
        FSinks = sinks;
        FWithMicrophones = withMicrophones;
        QByteArray lines;
        for (const QString& sink : sinks)
            lines += DeviceLines(sink).join("\n") + "\n";
        if (!sinks.isEmpty()) {
            lines += "set-default-sink " + sinks[0].toUtf8() + "\n";
            if (withMicrophones)
                lines += "set-default-source " + sinks[0].toUtf8() + "_mic\n";
        }
        if (FPipeWire) {
            QFile devices(FDir.filePath("devices"));
            if (devices.open(QIODevice::WriteOnly | QIODevice::Truncate))
                devices.write(lines);
            return;
        }
        QFile config(FDir.filePath("server.pa"));
        if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            config.write("load-module module-native-protocol-unix auth-anonymous=1 socket=" + Socket().toUtf8() + "\n" + lines);
    }
    ~PrivateSoundServer()
    {
        // No event loop here: the test's objects may be half gone.
        if (FPipeWire) {
            for (qint64 pid : FPids)
                ::kill(pid_t(pid), SIGKILL);
            FPids.clear();
            QProcess stop;
            stop.start(QStringLiteral(VX_SOURCE_DIR "/scripts/pipewire-stop.sh"), {FDir.filePath("runtime")});
            stop.waitForFinished(10000);
            return;
        }
        if (FDaemon.state() != QProcess::NotRunning) {
            FDaemon.kill();
            FDaemon.waitForFinished(5000);
        }
    }

    // Unloads a sink of UseDevices and its microphone while the server runs, as a USB sound card
    // pulled out goes, the microphone first; LoadDevice makes them again with the same names.
    bool UnloadDevice(const QString& sink)
    {
        const QString modules = vxtest::pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")});
        const QStringList lines = modules.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        bool all = true;
        for (const QString& of : {QStringLiteral("source_name=") + sink + QStringLiteral("_mic"), QStringLiteral("sink=") + sink + QStringLiteral(" "),
                                  QStringLiteral("source_name=") + sink + QStringLiteral("_silence"), QStringLiteral("sink_name=") + sink + QStringLiteral(" ")})
            for (const QString& line : lines)
                if ((line + QLatin1Char(' ')).contains(of)) {
                    bool ok = false;
                    vxtest::pactl({QStringLiteral("unload-module"), line.section(QLatin1Char('\t'), 0, 0)}, &ok);
                    all = all && ok;
                }
        return all;
    }
    bool LoadDevice(const QString& sink)
    {
        for (const QByteArray& line : DeviceLines(sink)) {
            QProcess p;
            p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("pactl ") + QString::fromUtf8(line)});
            if (!p.waitForFinished(5000) || p.exitCode() != 0)
                return false;
        }
        return true;
    }

    QString Socket() const { return FPipeWire ? FDir.filePath("runtime/pulse/native") : FDir.filePath("native"); }
    // The process the sound server's clients talk to (PipeWire's PulseAudio service there).
    qint64 Pid() const { return FPipeWire ? (FPids.size() == 3 ? FPids[2] : 0) : FDaemon.processId(); }
    QString Address() const { return QStringLiteral("unix:") + Socket(); }
    // PipeWire's session manager (wireplumber), which links every new stream to its device; 0 on
    // PulseAudio, which has none.
    qint64 SessionManagerPid() const { return FPipeWire && FPids.size() == 3 ? FPids[1] : 0; }
    QString Log() const
    {
        QFile f(FDir.filePath(FPipeWire ? "runtime/pipewire.log" : "server.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    // Starts the daemon, with further daemon options if given (PulseAudio only), and waits
    // until it answers.  The wait runs the caller's event loop and calls meanwhile (when given)
    // throughout, never blocking the thread: that thread may carry what the test judges (a
    // link's heartbeat).
    bool Start(const QStringList& options = {}, const std::function<void()>& meanwhile = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QDir(FDir.path()).mkpath("runtime");
        env.insert("XDG_RUNTIME_DIR", FDir.filePath("runtime"));
        env.remove("PULSE_SERVER");
        if (FPipeWire)
            return StartPipeWire(env, meanwhile);
        FDaemon.setProcessEnvironment(env);
        FDaemon.setProcessChannelMode(QProcess::MergedChannels);
        FDaemon.start(QStringLiteral("pulseaudio"),
                      QStringList{"-n", "-F", FDir.filePath("server.pa"), "--daemonize=no", "--exit-idle-time=-1",
                                  "--disallow-exit=yes", "--use-pid-file=no", "--log-target=file:" + FDir.filePath("server.log")}
                          + options);
        if (!Await([this] { return FDaemon.state() != QProcess::Starting; }, 5000, meanwhile)
            || FDaemon.state() != QProcess::Running)
            return false;
        return Answers(meanwhile);
    }

    // Ends it as a crash would: no goodbye to its clients.
    void Kill() { End(SIGKILL); }
    // Ends it with a signal (SIGTERM: it says goodbye to its clients, as at a sound-system
    // restart) and waits until it is gone, as Start waits.
    void End(int signal, const std::function<void()>& meanwhile = {})
    {
        if (FPipeWire) {
            EndPipeWire(signal, meanwhile);
            return;
        }
        if (FDaemon.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(FDaemon.processId()), signal);
        const auto gone = [this] { return FDaemon.state() == QProcess::NotRunning; };
        if (!Await(gone, 5000, meanwhile)) {
            FDaemon.kill();
            Await(gone, 5000, meanwhile);
        }
    }

private:
    template <typename Pred>
    static bool Await(Pred pred, int timeoutMs, const std::function<void()>& meanwhile)
    {
        return vxtest::waitUntil([&] {
            if (meanwhile)
                meanwhile();
            return pred();
        }, timeoutMs);
    }

    bool Answers(const std::function<void()>& meanwhile) const
    {
        QProcess probe;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PULSE_SERVER", Address());
        probe.setProcessEnvironment(e);
        QDeadlineTimer deadline(10000);
        for (;;) {
            probe.start(QStringLiteral("pactl"), {"info"});
            Await([&] { return probe.state() == QProcess::NotRunning; }, 2000, meanwhile);
            if (probe.state() != QProcess::NotRunning) {
                probe.kill();
                Await([&] { return probe.state() == QProcess::NotRunning; }, 2000, meanwhile);
            } else if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
                return true;
            }
            if (deadline.hasExpired() || (!FPipeWire && FDaemon.state() == QProcess::NotRunning))
                return false;
            Await([] { return false; }, 10, meanwhile);
        }
    }

    bool StartPipeWire(const QProcessEnvironment& env, const std::function<void()>& meanwhile)
    {
        QProcess start;
        start.setProcessEnvironment(env);
        start.setProcessChannelMode(QProcess::ForwardedChannels);
        start.start(QStringLiteral(VX_SOURCE_DIR "/scripts/pipewire-start.sh"),
                    {FDir.filePath("runtime"), FDir.filePath("devices")});
        // The script gives PipeWire a minute to answer (a busy machine running other sound
        // systems beside it once took 26 s), then adds the devices.
        if (!Await([&] { return start.state() == QProcess::NotRunning; }, 90000, meanwhile))
            return false;
        FPids.clear();
        QFile pids(FDir.filePath("runtime/pipewire.pids"));
        if (pids.open(QIODevice::ReadOnly))
            for (const QByteArray& pid : pids.readAll().simplified().split(' '))
                FPids.push_back(pid.toLongLong());
        return FPids.size() == 3 && Answers(meanwhile);
    }

    void EndPipeWire(int signal, const std::function<void()>& meanwhile)
    {
        if (FPids.empty())
            return;
        for (qint64 pid : FPids)
            ::kill(pid_t(pid), signal);
        const bool gone = Await([this] {
            for (qint64 pid : FPids)
                if (::kill(pid_t(pid), 0) == 0)
                    return false;
            return true;
        }, 5000, meanwhile);
        if (!gone)
            for (qint64 pid : FPids)
                ::kill(pid_t(pid), SIGKILL);
        FPids.clear();
        // Its D-Bus session too, and whatever of the three was still there.
        QProcess stop;
        stop.start(QStringLiteral(VX_SOURCE_DIR "/scripts/pipewire-stop.sh"), {FDir.filePath("runtime")});
        Await([&] { return stop.state() == QProcess::NotRunning; }, 10000, meanwhile);
    }

    // The commands that make a sink of UseDevices (and its microphone), one a line.
    QList<QByteArray> DeviceLines(const QString& name) const
    {
        const qsizetype i = FSinks.indexOf(name);
        const auto description = [&](const char* what) {
            return FSinks.size() == 1 ? QByteArray("Private") + what
                                      : name.toUtf8() + (QByteArray(what) == "Sink" ? QByteArray() : QByteArray(what));
        };
        const QByteArray sink = name.toUtf8();
        QList<QByteArray> lines;
        if (i < 0)
            return lines;
        if (FPipeWire)
            lines << "load-module module-null-sink sink_name=" + sink + " rate=48000 "
                     "'sink_properties=device.description=" + description("Sink") + " session.suspend-timeout-seconds=0'";
        else
            lines << "load-module module-null-sink sink_name=" + sink + " sink_properties=device.description=" + description("Sink");
        if (FWithMicrophones) {
            lines << "load-module module-remap-source master=" + sink + ".monitor source_name=" + sink +
                     "_mic source_properties=device.description=" + description("Mic");
            // PulseAudio keeps a sink awake with a silent loopback; PipeWire's never suspends.
            if (!FPipeWire)
                lines << "load-module module-null-source source_name=" + sink + "_silence rate=48000"
                      << "load-module module-loopback source=" + sink + "_silence sink=" + sink +
                             " latency_msec=20 source_dont_move=true sink_dont_move=true";
        }
        return lines;
    }

    QTemporaryDir FDir;
    QProcess FDaemon;
    bool FPipeWire;
    QStringList FSinks;
    bool FWithMicrophones = false;
    std::vector<qint64> FPids;
};

// Stops a process (SIGSTOP) and lets it go on (SIGCONT) after ms, from a thread of its own, so
// it goes on even while the test's thread is held up; at the latest when this goes.
class StoppedFor {
public:
    StoppedFor(qint64 pid, int ms)
        : FPid(pid)
    {
        FStopped = ::kill(pid_t(pid), SIGSTOP) == 0;
        FThread = std::thread([this, ms] {
            std::unique_lock lock(FLock);
            FWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FEnd; });
            ::kill(pid_t(FPid), SIGCONT);
            FStopped = false;
        });
    }
    ~StoppedFor() { Resume(); }
    StoppedFor(const StoppedFor&) = delete;
    StoppedFor& operator=(const StoppedFor&) = delete;

    // Still stopped: what the test saw happened while the process did not run.
    bool Stopped() const { return FStopped; }
    // Lets it go on now.
    void Resume()
    {
        {
            std::lock_guard lock(FLock);
            FEnd = true;
        }
        FWake.notify_all();
        if (FThread.joinable())
            FThread.join();
    }

private:
    qint64 FPid;
    std::atomic<bool> FStopped{false};
    std::mutex FLock;
    std::condition_variable FWake;
    bool FEnd = false;
    std::thread FThread;
};

// Points this process's sound server connections somewhere else for a while.
class ScopedPulseServer {
public:
    explicit ScopedPulseServer(const QString& address)
        : FOld(qgetenv("PULSE_SERVER"))
        , FHad(qEnvironmentVariableIsSet("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", address.toUtf8());
    }
    ~ScopedPulseServer()
    {
        if (FHad)
            qputenv("PULSE_SERVER", FOld);
        else
            qunsetenv("PULSE_SERVER");
    }

private:
    QByteArray FOld;
    bool FHad;
};

inline std::vector<double> sine(double freq, double rate, int count, double amplitude)
{
    std::vector<double> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[size_t(i)] = amplitude * std::sin(2.0 * M_PI * freq * i / rate);
    return v;
}

} // namespace vxtest

// The audio layer connects to a sound server once a process and keeps that connection while the
// server lasts: a test that points the process at a sound server of its own must be the first in
// its process to use sound.  True only the first time it is asked.
inline bool FirstToUseSound()
{
    static bool ranBefore = false;
    return !std::exchange(ranBefore, true);
}

#define VX_REQUIRE_PULSEAUDIO()                                                                     \
    do {                                                                                           \
        const char* server = vxtest::PipeWireWanted() ? "pipewire-pulse" : "pulseaudio";           \
        if (QStandardPaths::findExecutable(QString::fromLatin1(server)).isEmpty() ||               \
            QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())                     \
            GTEST_SKIP() << server << " and pactl are needed for a sound server of the test's own"; \
    } while (0)

// A sound server of the test's own with a sink and a microphone (its monitor), the process
// pointed at it: the fixture for tests that stop, end or restart the sound server.  A fixture may
// name more sinks (each with its microphone) before SetUp: sink and mic are then the first's.
template <typename Base = ::testing::Test>
class OwnSoundServer : public Base {
protected:
    void SetUp() override
    {
        VX_REQUIRE_PULSEAUDIO();
        if (!FirstToUseSound())
            GTEST_SKIP() << "the sound server connection was made by an earlier test of this process";
        sound.UseDevices(sinks, true);
        ASSERT_TRUE(sound.Start()) << sound.Log().toStdString();
        pointAt.emplace(sound.Address());
        vx::MemoryAudio::use(false);
        const bool one = sinks.size() == 1;
        sink = vxtest::DeviceIndex(true, one ? QStringLiteral("PrivateSink") : sinks[0]);
        mic = vxtest::DeviceIndex(false, one ? QStringLiteral("PrivateMic") : sinks[0] + QStringLiteral("Mic"));
        if (sink < 0 || mic < 0)
            GTEST_SKIP() << "the sound server connection was made by an earlier test of this process: "
                            "run this test on its own";
    }

    QStringList sinks{QStringLiteral("vxprivate")};
    vxtest::PrivateSoundServer sound{true};
    std::optional<vxtest::ScopedPulseServer> pointAt;
    int sink = -1;
    int mic = -1;
};
