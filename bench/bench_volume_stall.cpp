// The volume control while the sound server hangs.  VornixClient and VornixServer make their
// volume control on the GUI thread as they start (the remote audio client's), and its changes
// are made there too.  With a sound server of this benchmark's own, stopped (SIGSTOP) and let go
// on in turns:
//  1. the audio client's set-up (a TRAClient made and, while the server is stopped, also closed);
//  2. changes on a volume control made beforehand with a playback stream of the process:
//     the program's volume and mute, the device's volume and mute, each call timed while the
//     server is stopped, then the time from letting it go on until it has every value;
//  3. both programs started on the X display, timed until their window shows, with the server
//     answering and stopped.
//
// Targets: the set-up and each change while the server is stopped <= 1500 ms (about the volume
// control's one-second wait); the values at the sound server within 2000 ms of its going on;
// each program's window with the server stopped (median) no later than 1500 ms after its window
// with the server answering (median); every volume control made while stopped ready afterwards.
// Usage: xvfb-run -a vx_bench_volume_stall [--rounds N]
// Exit code 0 when every target is met, 1 when one is missed, 2 when no sound server of its own
// can be started (pulseaudio and pactl are needed) or there is no X display.
#include "BenchTargets.h"
#include "BenchWait.h"
#include "platform/VolumeControl.h"
#include "remote/AudioVolume.h"
#include "remote/RAClient.h"
#include "tests/remote/PulseTest.h"
#include "tests/remote/VolumeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Whether a mapped top-level window's title holds the text.
class WindowWatch {
public:
    WindowWatch()
        : FConnection(xcb_connect(nullptr, nullptr))
    {
        if (!Ok())
            return;
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        FNetName = Atom("_NET_WM_NAME");
        FUtf8 = Atom("UTF8_STRING");
    }
    ~WindowWatch() { xcb_disconnect(FConnection); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool Ok() const { return FConnection && !xcb_connection_has_error(FConnection); }

    bool Shows(const QString& text)
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, FRoot), nullptr);
        if (!tree)
            return false;
        bool found = false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, children[i]), nullptr);
            const bool mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
            found = mapped && Title(children[i]).contains(text);
        }
        free(tree);
        return found;
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return atom;
    }

    QString Title(xcb_window_t w)
    {
        QString all;
        for (const auto& [property, type] : {std::pair{FNetName, FUtf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
            xcb_get_property_reply_t* r =
                xcb_get_property_reply(FConnection, xcb_get_property(FConnection, 0, w, property, type, 0, 1024), nullptr);
            if (r && xcb_get_property_value_length(r) > 0)
                all += QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
            free(r);
        }
        return all;
    }

    xcb_connection_t* FConnection;
    xcb_window_t FRoot = 0;
    xcb_atom_t FNetName = 0;
    xcb_atom_t FUtf8 = 0;
};

// Starts a program as a user does, with folders of its own and the sound server given, and
// times it until its window shows; -1 when none showed within a minute.
double WindowAfter(WindowWatch& watch, const QString& program, const QString& title, const QString& soundServer)
{
    QTemporaryDir home;
    for (const char* sub : {"runtime", "config", "data"})
        QDir(home.path()).mkpath(sub);
    QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("HOME", home.path());
    env.insert("PULSE_SERVER", soundServer);
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    double ms = -1;
    if (p.waitForStarted(10000)) {
        while (t.elapsed() < 60000 && p.state() == QProcess::Running) {
            if (watch.Shows(title)) {
                ms = double(t.elapsed());
                break;
            }
            QThread::msleep(10);
        }
    }
    // Its close-down is not what is timed here.
    p.kill();
    p.waitForFinished(10000);
    return ms;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int rounds = 5;
    const QStringList args = app.arguments();
    for (qsizetype a = 1; a + 1 < args.size(); a += 2)
        if (args[a] == "--rounds")
            rounds = std::max(1, args[a + 1].toInt());

    WindowWatch windows;
    if (!windows.Ok()) {
        std::fprintf(stderr, "vx_bench_volume_stall: no X display; run it under xvfb-run -a\n");
        return 2;
    }
    vxtest::PrivateSoundServer sound;
    if (!sound.Start()) {
        std::fprintf(stderr, "vx_bench_volume_stall: no sound server of its own could be started "
                             "(pulseaudio and pactl are needed)\n");
        return 2;
    }
    vxtest::ScopedPulseServer pointAt(sound.Address());
    TBenchTargets targets;

    // 1 and 2: the GUI thread's calls.
    vxtest::OwnStream stream;
    TAudioVolume volume;
    vx::VolumeControl probe;
    if (stream.Index() == PA_INVALID_INDEX || !volume.Ready() || !volume.SelectAudioDevice(0) || !probe.connectToServer()) {
        targets.Fail("the volume control could not be set up with the sound server answering");
        return targets.ExitCode();
    }
    std::vector<double> setUpAnswering, setUpStopped, closeStopped, changeStopped, appliedAfter;
    int readyAfter = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer call;
        call.start();
        delete new TRAClient;
        setUpAnswering.push_back(double(call.elapsed()));

        const float level = 0.2f + 0.1f * float(r % 6);
        const bool mute = r % 2 == 0;
        std::unique_ptr<TRAClient> client;
        {
            vxtest::StoppedFor stop(sound.Pid(), 30000);
            call.start();
            client = std::make_unique<TRAClient>();
            setUpStopped.push_back(double(call.elapsed()));
            call.start();
            delete new TRAClient;
            closeStopped.push_back(double(call.elapsed()));
            for (const auto& change : std::vector<std::function<void()>>{
                     [&] { volume.SetVolume(level); }, [&] { volume.SetMute(mute); },
                     [&] { volume.SetMasterVolume(level); }, [&] { volume.SetMasterMute(mute); }}) {
                call.start();
                change();
                changeStopped.push_back(double(call.elapsed()));
            }
            if (!stop.Stopped())
                targets.Fail("round " + std::to_string(r + 1) + ": the sound server went on before the calls were done");
        }
        // The server goes on: the time until it has every value set meanwhile.
        QElapsedTimer applied;
        applied.start();
        const auto has = [&] {
            const auto sink = probe.sinkVolume("vxprivate");
            const auto own = probe.streamVolume(stream.Index());
            return sink && std::fabs(sink->volume - level) < 0.001f && sink->muted == mute && own
                && std::fabs(own->volume - level) < 0.001f && own->muted == mute;
        };
        BenchWait([&] { return has(); }, 10000);
        if (has())
            appliedAfter.push_back(double(applied.elapsed()));
        else
            targets.Fail("round " + std::to_string(r + 1) + ": the values set while the server was stopped never reached it");
        BenchWait([&] { return client->AudioVolume()->Ready(); }, 10000);
        if (client->AudioVolume()->Ready())
            ++readyAfter;
    }
    targets.Times("audio client set-up, sound server answering", setUpAnswering, 1500);
    targets.Times("audio client set-up, sound server stopped", setUpStopped, 1500);
    targets.Times("audio client set-up and close, sound server stopped", closeStopped, 1500);
    targets.Times("volume or mute change, sound server stopped", changeStopped, 1500);
    targets.Times("values at the sound server after it goes on", appliedAfter, 2000);
    targets.Count("volume controls made while stopped, ready afterwards", readyAfter, rounds);

    // 3: the programs.
    const QString build = QStringLiteral(VX_BUILD_DIR);
    const struct {
        const char* name;
        QString path;
        QString title;
    } programs[] = {{"VornixServer", build + "/apps/server/VornixServer", "Vornix Server"},
                    {"VornixClient", build + "/apps/client/VornixClient", "CAT & Remote Control"}};
    for (const auto& program : programs) {
        if (!QFile::exists(program.path)) {
            targets.Fail(std::string(program.name) + " is not built: " + program.path.toStdString());
            continue;
        }
        std::vector<double> answering, stopped;
        for (int r = 0; r < rounds; ++r) {
            const double a = WindowAfter(windows, program.path, program.title, sound.Address());
            double s = -1;
            {
                vxtest::StoppedFor stop(sound.Pid(), 60000);
                s = WindowAfter(windows, program.path, program.title, sound.Address());
            }
            std::printf("%s round %d: window after %.0f ms answering, %.0f ms stopped\n", program.name, r + 1, a, s);
            if (a < 0 || s < 0)
                targets.Fail(std::string(program.name) + ": no window showed");
            else {
                answering.push_back(a);
                stopped.push_back(s);
            }
            // Ready for the next start.
            BenchWait([&] { return probe.sinkVolume("vxprivate").has_value(); }, 10000);
        }
        const double limit = Median(answering) + 1500;
        std::printf("%s: window after %.0f ms (median) with the sound server answering\n", program.name, Median(answering));
        targets.Times(std::string(program.name) + " window, sound server stopped", stopped, limit, TBenchTargets::Median);
    }
    return targets.ExitCode();
}
