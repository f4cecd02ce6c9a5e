// A process killed at any moment: the log keeps every QSO it reported logged and none it
// reported failed, and the next open removes only what an interrupted save left behind.
// The process is vx_log_crash_helper; the log is read back through the real open path.
#include "LogFixture.h"

#include "platform/SaveFile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTime>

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

// The call of every QSO line.
QSet<QString> CallsOf(const QStringList& lines)
{
    QSet<QString> calls;
    for (const QString& line : lines)
        calls.insert(line.section(QLatin1Char(';'), 3, 3));
    return calls;
}

// The files in a folder that IsSaveLeftover takes for leftovers of saves of `path`.
QStringList Leftovers(const QString& path)
{
    QStringList found;
    const QFileInfo target(path);
    for (const QString& name : target.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (vx::IsSaveLeftover(path, name))
            found << name;
    }
    return found;
}

} // namespace

// Every run kills the helper at a random moment while it logs QSOs and the log is rewritten
// over and over.  VX_CRASH_SEED repeats a failed series.
TEST_F(LogFixture, EveryQSOReportedLoggedSurvivesAKillWhileRewritesRun)
{
    QStringList seeds;
    for (int i = 0; i < 2000; ++i)
        seeds << QSOLine(QStringLiteral("SEED%1").arg(i), QStringLiteral("2020%1").arg(101 + i % 28, 4, 10, QChar('0')),
                         QTime(0, 0).addSecs(i * 37).toString("hhmmss"));
    writeLog(seeds);

    const quint32 seed = qEnvironmentVariableIsSet("VX_CRASH_SEED") ? quint32(qEnvironmentVariableIntValue("VX_CRASH_SEED"))
                                                                   : quint32(20240611);
    SCOPED_TRACE("VX_CRASH_SEED=" + std::to_string(seed));
    QRandomGenerator random(seed);
    int logged = 0;
    int failed = 0;
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        QProcess helper;
        QString ready;
        ASSERT_TRUE(StartHelper(helper, {"log", dir.path(), QString::number(run)}, "READY", ready));
        // Read on while waiting, so the helper never blocks on a full pipe.
        QDeadlineTimer deadline(random.bounded(20, 300));
        while (!deadline.hasExpired() && helper.state() == QProcess::Running)
            helper.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        Kill(helper);
        ASSERT_EQ(helper.exitStatus(), QProcess::CrashExit)
            << "the helper ended by itself: " << helper.readAllStandardError().toStdString();

        QStringList reportedLogged;
        QStringList reportedFailed;
        while (helper.canReadLine()) {
            const QString line = QString::fromUtf8(helper.readLine());
            if (!line.endsWith(QLatin1Char('\n')))
                break; // cut off by the kill
            const QString call = line.section(QLatin1Char(' '), 1).trimmed();
            (line.startsWith(QLatin1String("OK ")) ? reportedLogged : reportedFailed) << call;
        }
        logged += reportedLogged.size();
        failed += reportedFailed.size();

        ASSERT_TRUE(openAndWait());
        const QSet<QString> calls = CallsOf(log->LogBook());
        for (const QString& call : std::as_const(reportedLogged))
            EXPECT_TRUE(calls.contains(call)) << call.toStdString() << " was reported logged and is lost";
        for (const QString& call : std::as_const(reportedFailed))
            EXPECT_FALSE(calls.contains(call)) << call.toStdString() << " was reported failed and is in the log";
        EXPECT_EQ(Leftovers(path()), QStringList()) << "the open removes what an interrupted save left";
        if (HasFailure())
            return;
    }
    EXPECT_GT(logged, 0);
    EXPECT_GT(failed, 0) << "no append was made to fail";
}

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
