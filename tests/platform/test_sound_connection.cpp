// The process's connection to the sound server: nothing of the sound server's client library
// is defined in front of its own, a process that uses sound ends cleanly whatever the server
// sends meanwhile, and a playback whose server was killed gives its blocks back and lets the
// process end.  The last two in processes of their own (tests/platform/sound_end_helper.cpp).
#include "tests/remote/PulseTest.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(SoundConnection, TheSoundServersLibraryIsCalledAsItIs)
{
    for (const char* name : {"pa_threaded_mainloop_new", "pa_context_new_with_proplist", "pa_context_disconnect",
                             "pa_context_unref", "pa_stream_new", "pa_stream_write", "pa_stream_drain"}) {
        void* found = dlsym(RTLD_DEFAULT, name);
        Dl_info info{};
        ASSERT_TRUE(found && dladdr(found, &info)) << name;
        EXPECT_TRUE(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName().startsWith("libpulse"))
            << name << " is found in " << info.dli_fname;
    }
}

namespace {

struct Helper {
    bool ended = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray out, err;
};

// Runs the helper, calling meanwhile while it runs.
template <typename Meanwhile>
Helper RunHelper(const QStringList& args, const QProcessEnvironment& env, int timeoutMs, Meanwhile meanwhile)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VX_SOUND_END_HELPER), args);
    Helper h;
    QElapsedTimer t;
    t.start();
    p.waitForStarted(5000);
    while (p.state() != QProcess::NotRunning && t.elapsed() < timeoutMs) {
        meanwhile();
        p.waitForFinished(5);
    }
    h.ended = p.state() == QProcess::NotRunning;
    if (!h.ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    h.status = p.exitStatus();
    h.code = p.exitCode();
    h.out = p.readAllStandardOutput().trimmed();
    h.err = p.readAllStandardError();
    return h;
}

} // namespace

// Processes with a playback and a capture open end at every moment of their sound, some with
// the devices closed first and some with them still open, while the server sends events all the
// time (the sink's volume changed, one answered change at a time).  None may abort or crash at
// its end.
TEST(SoundConnection, AProcessThatUsesSoundEndsCleanlyWhileTheServerSendsEvents)
{
    VX_REQUIRE_PULSE();
    vx::VolumeControl volume;
    ASSERT_TRUE(volume.connectToServer()) << volume.lastError().toStdString();
    const QString sink = volume.defaultSinkName();
    const std::optional<vx::VolumeState> before = volume.sinkVolume(sink);
    ASSERT_TRUE(before);
    int change = 0;
    QElapsedTimer spaced;
    spaced.start();
    const auto events = [&] {
        if (spaced.elapsed() < 3)
            return;
        volume.setSinkVolume(sink, (++change % 2) ? 0.5f : 0.6f);
        spaced.start();
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Helper h = RunHelper({QStringLiteral("end"), QString::number(round % 8 * 25), QString::number(round % 2)},
                                   QProcessEnvironment::systemEnvironment(), 20000, events);
        ASSERT_TRUE(h.ended) << "the process did not come to its end";
        EXPECT_EQ(h.status, QProcess::NormalExit) << h.err.toStdString();
        EXPECT_EQ(h.code, 0) << h.err.toStdString();
        EXPECT_EQ(h.out, "ended") << h.err.toStdString();
        if (HasFailure())
            break;
    }
    // The tests after this one find the sink as it was: set until it reads back so (PipeWire's
    // service may apply an earlier change after a later one).
    for (int i = 0; i < 20; ++i) {
        volume.setSinkVolume(sink, before->volume);
        vxtest::spin(50);
        const auto now = volume.sinkVolume(sink);
        if (now && std::abs(now->volume - before->volume) < 0.005f)
            break;
    }
}

// The sound server is killed while the playback holds blocks, and more are written after:
// every block comes back unplayed, the close returns and the process ends by itself.
TEST(SoundConnection, APlaybackWrittenToAfterItsServerWasKilledGivesItsBlocksBackAndTheProcessEnds)
{
    VX_REQUIRE_PULSEAUDIO();
    vxtest::PrivateSoundServer server;
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), server.Address());
    const Helper h = RunHelper({QStringLiteral("killed"), QString::number(server.Pid())}, env, 30000, [] {});
    ASSERT_TRUE(h.ended) << "the process never came to its end";
    EXPECT_EQ(h.status, QProcess::NormalExit) << h.err.toStdString();
    EXPECT_EQ(h.code, 0) << h.err.toStdString();
    EXPECT_EQ(h.out, "ended 60/60") << h.err.toStdString();
}
