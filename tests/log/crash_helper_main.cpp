// A process for the crash tests of the log, to be killed at any moment.
//
//   vx_log_crash_helper log <folder> <run>
//     opens <folder>/test.log (own call OWN1), prints "READY", then logs QSOs without end while
//     it edits, deletes and QSL-queues the QSOs whose call begins with SEED and saves the log,
//     so that whole-file rewrites run all the time.  Now and then a QSO is logged with the
//     file-size limit at the log's size, so that its append fails.  Right after each AddQSO
//     it prints "OK <call>" or "FAIL <call>", flushed.  The calls are R<run>Q<n>.
//
//   vx_log_crash_helper leftover <file>
//     begins a whole-file save of <file>, writes it all, prints "WRITTEN <temporary file>"
//     and waits to be killed before it renames.
#include "log/LogInterface.h"
#include "platform/SaveFile.h"
#include "tests/support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

void Say(const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The row handle of a seed QSO (the newest but `skip`), -1 when none is left.
int32_t SeedRow(const TLogInterface& log, int skip)
{
    const TLogDataList& rows = log.LogDataList();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows.LineAt(row).contains(QLatin1String(";SEED")) && skip-- <= 0)
            return rows.IndexAt(row);
    }
    return -1;
}

int RunLog(const QString& folder, const QString& run)
{
    TLogInterface log;
    log.SetMyCall(QStringLiteral("OWN1"));
    log.SetLogFolder(folder);
    log.SetLogFileName(QStringLiteral("test.log"));
    log.SetMaxQSOs(0); // every row, so the seed QSOs stay in reach
    bool loaded = false;
    log.OnLogLoaded = [&] { loaded = true; };
    if (!log.Open())
        return 2;
    QDeadlineTimer deadline(60000);
    while (!loaded && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!loaded)
        return 3;
    Say(QStringLiteral("READY"));

    const QString path = log.FullLogFileName();
    TLogRecord r;
    for (int n = 0;; ++n) {
        r.Clear();
        r.SetQSODateAsString(QDate(2024, 1, 1).addDays(n / 86400).toString(QStringLiteral("yyyyMMdd")));
        r.SetTimeOnAsString(QTime(0, 0).addSecs(n % 86400).toString(QStringLiteral("hhmmss")));
        r.SetCall(QStringLiteral("R%1Q%2").arg(run).arg(n));
        r.SetBandAsString(QStringLiteral("20m"));
        r.SetModeAsString(QStringLiteral("CW"));
        bool ok = false;
        if (n % 17 == 16) {
            // The limit holds for the whole process: a rewrite running meanwhile may fail too.
            vxtest::FileSizeLimit limit(rlim_t(QFileInfo(path).size()));
            ok = log.AddQSO(r);
        } else {
            ok = log.AddQSO(r);
        }
        Say(QStringLiteral("%1 %2").arg(ok ? QLatin1String("OK") : QLatin1String("FAIL"), r.Call()));

        switch (n % 8) {
        case 1: // an edit
            if (const int32_t row = SeedRow(log, n % 5); row >= 0 && log.EditQSO(row)) {
                log.EditRecord().SetComment(QStringLiteral("edit %1").arg(n));
                log.SaveQSO();
            }
            break;
        case 3: // a deletion
            if (const int32_t row = SeedRow(log, 0); row >= 0)
                log.DeleteQSO(row);
            break;
        case 5: // a save
            log.SaveLog();
            break;
        case 7: // a QSL queue change, saved once as the grid does
            if (const int32_t row = SeedRow(log, n % 7); row >= 0 && log.QSLQueue(qqLoTW, row))
                log.SaveLog();
            break;
        }
        QCoreApplication::processEvents();
    }
}

int RunLeftover(const QString& file)
{
    vx::TFileSave save(file);
    if (!save.Open() || !save.Write(QByteArray(64 * 1024, 'x')))
        return 2;
    Say(QStringLiteral("WRITTEN %1").arg(save.TemporaryPath()));
    for (;;)
        QThread::sleep(1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "log") == 0)
        return RunLog(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "leftover") == 0)
        return RunLeftover(QString::fromLocal8Bit(argv[2]));
    std::fputs("usage: vx_log_crash_helper log <folder> <run> | leftover <file>\n", stderr);
    return 1;
}
