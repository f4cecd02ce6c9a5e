// Qt Multimedia ends its sound server connection without its loop's lock; the audio layer's
// definitions in front of libpulse take it.  These tests hold that in place.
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
                             "pa_context_new_with_proplist", "pa_context_disconnect", "pa_context_unref"}) {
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
