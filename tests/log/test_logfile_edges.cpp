// The log file at the edges: one file under several spellings of its path, the last bytes a
// crash leaves, a log still in Windows-1252 that could not be changed, a QSO logged as a big
// log starts loading, a log shared with a group.
#include "ImportFixture.h"

#include "log/LoTWInterface.h"
#include "log/LogLines.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OtherGroup.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

// A QSO of the given call, with a name that only some encodings hold.
TLogRecord QSOWithName(const QString& call, const QString& time, const QString& name)
{
    TLogRecord r;
    r.ExplodeQSOLine(QSOLine(call, "20240105", time));
    r.SetName(name);
    return r;
}

// Bytes this thread has read from files so far, as the system counts them; none where it
// keeps no count.
std::optional<qint64> BytesReadByThisThread()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

} // namespace

// However the log folder is spelled, the log is one file: a QSO logged while the log is
// rewritten under another spelling (the writer asked directly, or the LoTW update of the open
// log, which names the log as its file list does) is in the file after the rewrite, and the
// file and the list in memory agree, the update's confirmations included.
TEST_F(ImportFixture, AQSOLoggedWhileTheLogIsRewrittenUnderAnotherSpellingIsKept)
{
    const QString report = TestData("lotw/lotwreport_qsldetail.adi");
    // The report's QSOs as logged, without their confirmations.
    QStringList unconfirmed;
    for (const QString& line : TLogADIFUtils::Convert(report).Lines.mid(1)) {
        TLogRecord r;
        r.ExplodeQSOLine(line);
        r.SetQSLLoTWRcvd("N");
        unconfirmed << r.QSOLine();
    }
    ASSERT_EQ(unconfirmed.size(), 85);
    QDir().mkpath(dir.filePath("lotw"));
    ASSERT_TRUE(QFile::copy(report, dir.filePath("lotw/lotwreport.adi")));
    log->LoTWInterface()->SetLoTWReportPath(dir.filePath("lotw"));

    const struct {
        const char* name;
        std::function<QString(const QString& parent)> folder; // the setting, for a log in parent/logs
    } spellings[] = {
        {"clean", [](const QString& p) { return p + "/logs"; }},
        {"ending in /", [](const QString& p) { return p + "/logs/"; }},
        {"holding //", [](const QString& p) { return p + "//logs"; }},
        {"holding /./", [](const QString& p) { return p + "/./logs"; }},
        {"relative", [](const QString& p) { return QDir::current().relativeFilePath(p + "/logs"); }},
        {"a linked folder", [](const QString& p) { return p + "/link"; }},
    };
    int row = 0;
    for (const auto& spelling : spellings) {
        for (const bool lotw : {false, true}) {
            SCOPED_TRACE(std::string(spelling.name) + (lotw ? ", the LoTW update" : ", a rewrite"));
            const QString parent = dir.filePath(QStringLiteral("row%1").arg(++row));
            ASSERT_TRUE(QDir().mkpath(parent + "/logs"));
            ASSERT_TRUE(QFile::link(parent + "/logs", parent + "/link"));
            log->SetLogFolder(spelling.folder(parent));
            writeLog(unconfirmed);
            ASSERT_TRUE(openAndWait());
            // The other spelling: the log as a file list shows it.
            const QString listed = QDir(parent + "/logs").absoluteFilePath("test.log");
            const TLogRecord logged = QSOWithName("K1NEW", "235900", "Ann");
            results.clear();
            std::atomic<int> rewrites{0};
            {
                RewriteHold hold(log->FileWriter());
                if (lotw) {
                    log->ADIFImportLoTW({}, {listed});
                } else {
                    log->FileWriter().Rewrite(listed, log->LogBookSnapshot(), [&](const TLogFileWriter::TResult& r) {
                        EXPECT_TRUE(r.Ok) << r.Error.toStdString();
                        ++rewrites;
                    });
                }
                ASSERT_TRUE(vxtest::waitUntil([&] { return hold.Held(); }, 60000));
                EXPECT_TRUE(log->AddQSO(logged));
            }
            if (lotw) {
                ASSERT_TRUE(vxtest::waitUntil([&] { return !results.isEmpty() && !log->LogIsLoading(); }, 60000));
                EXPECT_EQ(results.last().Updated, 85);
            }
            log->WaitForWriter();
            EXPECT_EQ(rewrites.load(), lotw ? 0 : 1);

            const QStringList book = log->LogBook();
            EXPECT_TRUE(book.contains(logged.QSOLine()));
            // The QSO logged meanwhile follows the rewritten lines in the file.
            QStringList file = fileLines().mid(1);
            file.sort();
            EXPECT_TRUE(file == book) << "the file and the list in memory differ";
            const auto confirmed = std::count_if(book.cbegin(), book.cend(), [](const QString& line) {
                TLogRecord r;
                r.ExplodeQSOLine(line);
                return r.QSLLoTWRcvd() == "Y";
            });
            EXPECT_EQ(confirmed, lotw ? 85 : 0);
            ASSERT_TRUE(openAndWait());
            EXPECT_EQ(log->LogBook(), book) << "a fresh load reads what was in memory";
        }
    }
}

// A log whose last bytes are NULs without a line end (what a crash or a full disk leaves),
// here in Windows-1252 so that opening it changes it to UTF-8: a QSO logged as the load
// starts, or while the change is written, is a line of its own; the old lines stay as they were.
TEST_F(LogFixture, AQSOLoggedAsALogEndingInNulBytesLoadsIsALineOfItsOwn)
{
    const TLogRecord old = QSOWithName("DL1ABC", "120000", QStringLiteral("J\u00fcrgen"));
    const TLogRecord logged = QSOWithName("F5AA", "130000", QStringLiteral("Ren\u00e9"));
    const QByteArray tail("\0\0\0", 3);
    for (const bool whileWriting : {false, true}) {
        SCOPED_TRACE(whileWriting ? "logged while the change is written" : "logged at the open");
        writeBytes((TLogRecord::FileHeader() + "\r\n" + old.QSOLine() + "\r\n").toLatin1() + tail);
        QFile::remove(path() + ".bak");
        const int before = loaded;
        {
            RewriteHold hold(log->FileWriter());
            ASSERT_TRUE(log->Open());
            if (whileWriting) {
                ASSERT_TRUE(vxtest::waitUntil([&] { return hold.Held(); }));
            }
            EXPECT_TRUE(log->AddQSO(logged));
            ASSERT_TRUE(vxtest::waitUntil([&] { return hold.Held(); }));
        }
        ASSERT_TRUE(vxtest::waitUntil([&] { return loaded > before; }));
        log->WaitForWriter();
        EXPECT_EQ(readBytes(), (TLogRecord::FileHeader() + "\r\n" + old.QSOLine() + "\r\n").toUtf8() + tail + "\r\n" +
                                   logged.QSOLine().toUtf8() + "\r\n");
        ASSERT_TRUE(openAndWait());
        const QStringList book = log->LogBook();
        EXPECT_TRUE(book.contains(old.QSOLine()));
        EXPECT_TRUE(book.contains(logged.QSOLine()));
    }
}

// A log in Windows-1252 whose change to UTF-8 cannot be written (the file may not grow that
// much; the folder takes no new file) never gets a line in UTF-8.  A QSO logged after the load
// said so is refused with the reason; one logged as the load starts, before it is known, is
// written in Windows-1252 and reads back as typed.
TEST_F(LogFixture, ALogThatCouldNotBeChangedToUtf8TakesNoLineInAnotherEncoding)
{
    // Letters that take two bytes in UTF-8: the change makes the file 400 bytes longer.
    QStringList lines;
    for (int i = 0; i < 4; ++i)
        lines << QSOLine(QStringLiteral("DL%1ABC").arg(i), "20240101", QStringLiteral("12000%1").arg(i), "20m", "CW",
                         QString(100, u'\u00e9'));
    const QByteArray windows1252 = (TLogRecord::FileHeader() + "\r\n" + lines.join("\r\n") + "\r\n").toLatin1();
    const TLogRecord jose = QSOWithName("EA1XX", "130000", QStringLiteral("Jos\u00e9"));

    const struct {
        const char* name;
        QString reason;
        std::function<std::shared_ptr<void>(const QString& folder)> obstacle;
    } failures[] = {
        {"a file-size limit", "File too large",
         [&](const QString&) { return std::make_shared<vxtest::FileSizeLimit>(rlim_t(windows1252.size() + 300)); }},
        {"a folder that takes no new file", "Permission denied",
         [&](const QString& folder) { return std::make_shared<ReadOnlyFolder>(folder); }},
    };
    for (const auto& failure : failures) {
        for (const bool atTheOpen : {false, true}) {
            SCOPED_TRACE(std::string(failure.name) + (atTheOpen ? ", logged at the open" : ", logged after the load"));
            writeBytes(windows1252);
            ::chmod(QFile::encodeName(path()).constData(), 0666);
            QFile::remove(path() + ".bak");
            events.clear();
            {
                const auto obstacle = failure.obstacle(dir.path());
                const int before = loaded;
                {
                    // The change is held until the QSO logged at the open is written.
                    RewriteHold hold(log->FileWriter());
                    ASSERT_TRUE(log->Open());
                    if (atTheOpen) {
                        EXPECT_TRUE(log->AddQSO(jose));
                    }
                    ASSERT_TRUE(vxtest::waitUntil([&] { return hold.Held(); }));
                }
                ASSERT_TRUE(vxtest::waitUntil([&] { return loaded > before; }));
                EXPECT_TRUE(events.contains("test.log could not be changed to UTF-8: " + failure.reason))
                    << events.join('\n').toStdString();
                if (!atTheOpen) {
                    EXPECT_FALSE(log->AddQSO(jose));
                    EXPECT_EQ(events.last(),
                              "Logging EA1XX failed: test.log could not be changed to UTF-8: " + failure.reason);
                }
                log->WaitForWriter();
            }
            const QByteArray expected =
                atTheOpen ? windows1252 + jose.QSOLine().toLatin1() + "\r\n" : windows1252;
            EXPECT_EQ(readBytes(), expected) << "the file holds only Windows-1252";
            EXPECT_EQ(vx::loglines::LogFileEncoding(readBytes()), vx::loglines::TLogEncoding::Windows1252);
            // Without the obstacle the log is changed to UTF-8 and reads as typed.
            ASSERT_TRUE(openAndWait());
            EXPECT_EQ(log->LogBook().contains(jose.QSOLine()), atTheOpen);
            EXPECT_EQ(vx::loglines::LogFileEncoding(readBytes()), vx::loglines::TLogEncoding::Utf8);
        }
    }
}

// The encoding of a log read in pieces, as a load's first pass reads it, is the encoding of the
// whole, wherever the pieces split a character or a byte-order mark.
TEST(LogEncodingScan, PiecesTellWhatTheWholeTells)
{
    using vx::loglines::TLogEncoding;
    const struct {
        const char* name;
        QByteArray bytes;
        TLogEncoding whole;
    } cases[] = {
        {"empty", "", TLogEncoding::Utf8},
        {"ASCII", "DL1ABC 20240101 Joe\r\n", TLogEncoding::Utf8},
        {"two, three and four bytes", "J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x98\x80!", TLogEncoding::Utf8},
        {"ends on a four-byte character", "ab\xF0\x9F\x98\x80", TLogEncoding::Utf8},
        {"byte-order mark", "\xEF\xBB\xBF" "caf\xC3\xA9", TLogEncoding::Utf8},
        {"UTF-16 mark", QByteArray("\xFF\xFEJ\0o\0", 6), TLogEncoding::Utf16},
        {"Windows-1252", "Jos\xE9 M\xFCller", TLogEncoding::Windows1252},
        {"ends inside a character", "abc\xE2\x82", TLogEncoding::Windows1252},
        {"a character cut by ASCII", "\xE2\x82" "A\xAC", TLogEncoding::Windows1252},
        {"overlong", "a\xC0\xAF", TLogEncoding::Windows1252},
        {"surrogate", "\xED\xA0\x80z", TLogEncoding::Windows1252},
        {"past U+10FFFF", "\xF4\x90\x80\x80", TLogEncoding::Windows1252},
        {"continuation first", "\x80" "abc", TLogEncoding::Windows1252},
        {"no lead byte", "ab\xF8\x88\x80\x80\x80", TLogEncoding::Windows1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(vx::loglines::LogFileEncoding(c.bytes), c.whole);
        const QByteArrayView all(c.bytes);
        // Two pieces split at every place, three pieces at every pair of places, and a byte at a time.
        for (qsizetype i = 0; i <= all.size(); ++i) {
            for (qsizetype j = i; j <= all.size(); ++j) {
                vx::loglines::TLogEncodingScan scan;
                scan.Add(all.first(i));
                scan.Add(all.sliced(i, j - i));
                scan.Add(all.sliced(j));
                EXPECT_EQ(scan.Result(), c.whole) << "split at " << i << " and " << j;
            }
        }
        vx::loglines::TLogEncodingScan bytewise;
        for (const char b : all)
            bytewise.Add(QByteArrayView(&b, 1));
        EXPECT_EQ(bytewise.Result(), c.whole) << "a byte at a time";
    }
}

// A QSO logged the moment a big log starts loading reads no more of the file than its first
// line on the logging thread, whatever its name holds: the encoding is the one the last load
// found while the file is as it left it, else the one the load under way finds (a line that is
// not plain ASCII waits for that load's reading).  Each QSO lands in the file in its encoding.
TEST_F(LogFixture, AQSOLoggedAsABigLogStartsLoadingReadsOnlyItsFirstLine)
{
    if (!BytesReadByThisThread())
        GTEST_SKIP() << "the system keeps no count of the bytes a thread reads";
    QStringList lines;
    // Few lines, each long: the file is big, the load's sorting quick.
    for (int i = 0; i < 400; ++i)
        lines << QSOLine(QStringLiteral("DL%1AA").arg(i), "20240101", QTime(0, 0).addSecs(i).toString("hhmmss"), "20m",
                         "CW", QStringLiteral("%1 QSO number %2 ").arg(i % 20 ? "a" : "caf\u00e9").arg(i) + QString(700, u'x'));
    const QString text = TLogRecord::FileHeader() + "\r\n" + lines.join("\r\n") + "\r\n";
    const QByteArray utf8 = text.toUtf8();
    ASSERT_GT(utf8.size(), 4 * 65536);
    const struct {
        const char* name;
        bool freshLogbook; // a logbook that never read the file, as at the program's start
        bool changedSince; // replaced by its text in Windows-1252 since the last load, so changed to UTF-8
        QString qsoName;
    } cases[] = {
        {"read before, ASCII", false, false, "Joe"},
        {"read before, umlaut", false, false, QStringLiteral("J\u00fcrgen")},
        {"never read, ASCII", true, false, "Joe"},
        {"never read, umlaut", true, false, QStringLiteral("J\u00fcrgen")},
        {"changed since it was read, umlaut", false, true, QStringLiteral("J\u00fcrgen")},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(utf8);
        QFile::remove(path() + ".bak");
        ASSERT_TRUE(openAndWait(120000));
        if (c.changedSince)
            writeBytes(text.toLatin1()); // the same text in Windows-1252, written by someone else
        TLogInterface fresh;
        fresh.SetMyCall(OwnCall);
        fresh.SetLogFolder(log->LogFolder());
        fresh.SetLogFileName(log->LogFileName());
        int freshLoaded = 0;
        fresh.OnLogLoaded = [&] { ++freshLoaded; };
        TLogInterface& logbook = c.freshLogbook ? fresh : *log;
        const int before = loaded;

        const TLogRecord qso = QSOWithName(QStringLiteral("K%1NEW").arg(++row), "235900", c.qsoName);
        ASSERT_TRUE(logbook.Open());
        const qint64 readBefore = *BytesReadByThisThread();
        EXPECT_TRUE(logbook.AddQSO(qso));
        const qint64 read = *BytesReadByThisThread() - readBefore;
        EXPECT_LT(read, 65536) << "the logging thread read " << read << " bytes of a file of " << utf8.size();
        ASSERT_TRUE(vxtest::waitUntil([&] { return c.freshLogbook ? freshLoaded > 0 : loaded > before; }, 120000));
        logbook.WaitForWriter();

        EXPECT_EQ(readBytes(), utf8 + qso.QSOLine().toUtf8() + "\r\n");
        EXPECT_TRUE(logbook.LogBook().contains(qso.QSOLine()));
    }
}

// A log shared with a group keeps its group and its mode when it is rewritten.
TEST_F(LogFixture, AGroupSharedLogKeepsItsGroupAndModeAfterARewrite)
{
    const auto group = vxtest::OtherGroup();
    if (!group)
        GTEST_SKIP() << "no group other than the own one to give a file";
    writeLog({QSOLine("DL1ABC", "20240101", "120000"), QSOLine("G4XYZ", "20240102", "120000")});
    const QByteArray file = QFile::encodeName(path());
    ASSERT_EQ(::chown(file.constData(), uid_t(-1), *group), 0);
    ASSERT_EQ(::chmod(file.constData(), 0660), 0);
    ASSERT_TRUE(openAndWait());
    ASSERT_TRUE(log->DeleteQSO(rowOf("G4XYZ")));
    log->WaitForWriter();
    EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader(), QSOLine("DL1ABC", "20240101", "120000")}));
    struct stat st {};
    ASSERT_EQ(::stat(file.constData(), &st), 0);
    EXPECT_EQ(st.st_gid, *group);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
}
