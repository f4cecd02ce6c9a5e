// A process killed at any moment: the next open of the log removes only what an interrupted
// save left behind.  The process is vx_log_crash_helper; the log is read back through the
// real open path.
#include "LogFixture.h"

#include "platform/SaveFile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

namespace {

// Starts the helper and waits for its first line, which must begin with `ready`.
testing::AssertionResult StartHelper(QProcess& helper, const QStringList& args, const QString& ready,
                                     QString& firstLine)
{
    helper.start(QStringLiteral(VX_LOG_CRASH_HELPER), args);
    if (!helper.waitForStarted(30000))
        return testing::AssertionFailure() << "the helper did not start: " << helper.errorString().toStdString();
    QDeadlineTimer deadline(60000);
    while (!helper.canReadLine()) {
        if (deadline.hasExpired() || helper.state() == QProcess::NotRunning)
            return testing::AssertionFailure() << "the helper never got ready: "
                                               << helper.readAllStandardError().toStdString();
        helper.waitForReadyRead(100);
    }
    firstLine = QString::fromUtf8(helper.readLine()).trimmed();
    if (!firstLine.startsWith(ready))
        return testing::AssertionFailure() << "the helper said " << firstLine.toStdString();
    return testing::AssertionSuccess();
}

// Kills the helper and waits for it to be gone.
void Kill(QProcess& helper)
{
    helper.kill();
    helper.waitForFinished(30000);
}

} // namespace

// Opening a log removes the temporary file a killed save left beside it, and nothing else:
// files a person may have made beside it, an earlier program's leftovers (nothing proves
// them ours), and a folder or a link under a leftover's name all stay.
TEST_F(LogFixture, OpeningRemovesWhatAKilledSaveLeftAndNoOtherFile)
{
    const QString line = QSOLine("DL1ABC", "20210305", "120000");
    writeLog({line});

    QProcess helper;
    QString written;
    ASSERT_TRUE(StartHelper(helper, {"leftover", path()}, "WRITTEN ", written));
    Kill(helper);
    const QString leftover = written.section(QLatin1Char(' '), 1);
    ASSERT_TRUE(QFileInfo(leftover).isFile()) << leftover.toStdString();
    EXPECT_EQ(QFileInfo(leftover).dir(), QDir(dir.path()));
    EXPECT_TRUE(vx::IsSaveLeftover(path(), QFileInfo(leftover).fileName()));

    const QStringList neighbours = {"test.log.Backup", "test.log.Before", "test.log.OldLog", "test.log.MyCopy",
                                    "test.log.Summer", "test.log.Friday", "test.log.aBcDeF", "test.log.kTqWzB",
                                    "test.log.bak",    "test.log.2024",   "test.log.vxsave-0123456789AB.tmp",
                                    "test.log.vxsave-0123456789ab",       "other.log.vxsave-0123456789ab.tmp"};
    for (const QString& name : neighbours)
        writeBytes(name.toUtf8(), dir.filePath(name));
    const QString folder = dir.filePath("test.log.vxsave-00000000aaaa.tmp");
    ASSERT_TRUE(QDir().mkdir(folder));
    writeBytes("kept", folder + "/inside");
    const QString link = dir.filePath("test.log.vxsave-00000000bbbb.tmp");
    ASSERT_TRUE(QFile::link(dir.filePath("test.log.bak"), link));

    ASSERT_TRUE(openAndWait());
    EXPECT_FALSE(QFileInfo::exists(leftover));
    for (const QString& name : neighbours)
        EXPECT_EQ(readBytes(dir.filePath(name)), name.toUtf8()) << name.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(readBytes(folder + "/inside"), "kept");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(log->LogBook(), QStringList{line});
}
