// Qt Multimedia ends its sound server connection without its loop's lock, and keeps that lock
// after a failed write; the audio layer's definitions in front of libpulse mend both.  These
// tests hold that in place.
#include "tests/remote/PulseTest.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(PulseLocking, TheSharedLibrariesCallsReachTheProgramsOwnDefinitions)
{
    // Qt Multimedia resolves these by the process's global lookup: the program must export them.
    for (const char* name : {"pa_threaded_mainloop_new", "pa_threaded_mainloop_free", "pa_context_new",
                             "pa_context_new_with_proplist", "pa_context_disconnect", "pa_context_unref", "pa_stream_new",
                             "pa_stream_new_with_proplist", "pa_stream_begin_write", "pa_stream_write"}) {
        void* found = dlsym(RTLD_DEFAULT, name);
        Dl_info info{};
        ASSERT_TRUE(found && dladdr(found, &info)) << name;
        EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath(),
                  QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
            << name << " is found in " << info.dli_fname;
    }
}

TEST(PulseLocking, ConnectionsEndedWithoutTheLockWhileTheServerSendsEventsEndCleanly)
{
    VX_REQUIRE_PULSE();
    // Without the lock taken for it this ends in one of libpulse's assertions or a crash within
    // a few hundred rounds.
    const QStringList volume{QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")};
    const QString before = vxtest::pactl(volume);
    QProcess helper;
    helper.start(QStringLiteral(VX_PULSE_UNLOCKED_END), {QStringLiteral("300")});
    ASSERT_TRUE(helper.waitForFinished(120000));
    const QByteArray err = helper.readAllStandardError();
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(helper.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(helper.readAllStandardOutput().trimmed(), "ended cleanly");
    // The tests after this one hear that sink as they found it.
    EXPECT_EQ(vxtest::pactl(volume), before);
}

TEST(PulseLocking, APlaybackWrittenToAfterItsServerWentAwayLetsTheProcessGoOn)
{
    VX_REQUIRE_PULSEAUDIO();
    vxtest::PrivateSoundServer server;
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    // Without the lock given back for Qt, its letting go of the lost connection waits for ever.
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), server.Address());
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(VX_QT_WRITE_AFTER_SERVER_GONE), {QString::number(server.Pid())});
    const bool ended = helper.waitForFinished(30000);
    if (!ended)
        helper.kill();
    ASSERT_TRUE(ended) << "the process never came to its end";
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << helper.readAllStandardError().toStdString();
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
    EXPECT_EQ(helper.readAllStandardOutput().trimmed(), "ended");
}
