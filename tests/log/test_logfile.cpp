// The log file: opening, loading, the header check and upgrade, appending and saving, and
// what happens to the file when a write fails.
#include "tests/support/FileSizeLimit.h"
#include "LogFixture.h"

#include "core/DataFiles.h"
#include "log/LogFileWriter.h"
#include "tests/support/PrivateMounts.h"

#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The previous layout: the current header without its last three names.
QString PreviousHeader()
{
    QString h = TLogRecord::FileHeader();
    h.chop(QStringLiteral(";SUBMODE;EQSL_QSL_SENT;EQSL_QSL_RCVD").size());
    return h;
}

// A line of the previous layout: the first 33 fields of a current line.
QString PreviousLine(const QString& current, int fields = 33)
{
    return current.split(';').mid(0, fields).join(';');
}

// A log of the header and `lines` padded with one more QSO line so that the file ends `room`
// bytes short of a 4 KiB page: an append then fills the page and needs a new one.
QByteArray LogShortOfAPage(const QStringList& lines, int room)
{
    QByteArray bytes = TLogRecord::FileHeader().toUtf8() + "\r\n";
    for (const QString& l : lines)
        bytes += l.toUtf8() + "\r\n";
    const QByteArray shortest = QSOLine("DL2PAD", "20240101", "000000").toUtf8() + "\r\n";
    const qint64 pad = ((4096 - room) - (bytes.size() + shortest.size()) % 4096 + 4096) % 4096;
    bytes += QSOLine("DL2PAD", "20240101", "000000", "20m", "CW", QString(pad, u'x')).toUtf8() + "\r\n";
    return bytes;
}

// Whether the file holds exactly the bytes expected; otherwise where and how it differs.
testing::AssertionResult FileHolds(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return testing::AssertionFailure() << "the file differs from byte " << at << " on: it holds \""
                                       << actual.mid(at, 80).toStdString() << "\" (" << actual.size()
                                       << " bytes), expected \"" << expected.mid(at, 80).toStdString() << "\" ("
                                       << expected.size() << " bytes)";
}

} // namespace

TEST_F(LogFixture, HeaderOnlyLogOpensWithNoQSOs)
{
    writeLog({});
    ASSERT_TRUE(openAndWait());
    EXPECT_EQ(events.last(), "test.log open -- 0 QSO(s) for OWN1");
    EXPECT_TRUE(log->LogBook().isEmpty());
    EXPECT_FALSE(log->LogIsLoading());
}

TEST_F(LogFixture, OpenCountsOwnQSOsAndKeepsOtherStationsLines)
{
    const QString a = QSOLine("DL1ABC", "20210305", "120000");
    const QString b = QSOLine("K1XYZ", "20210306", "130000");
    const QString other = QSOLine("F5AA", "20210307", "140000", "40m", "SSB", {}, "OTHER");
    writeLog({b, other, a, a, a.toLower()});
    ASSERT_TRUE(openAndWait());
    EXPECT_EQ(events.last(), "test.log open -- 2 QSO(s) for OWN1");
    EXPECT_EQ(log->LogBook(), QStringList({other, a, b}));
    // Only the own station's QSOs are rows, newest first.
    ASSERT_EQ(log->LogDataList().size(), 2);
    EXPECT_EQ(log->LogDataList()[0].Call, "K1XYZ");

    // The next full rewrite writes each line once, sorted, after the header.
    log->SaveLog();
    log->WaitForWriter();
    EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader(), other, a, b}));
}

// The lines of a log come sorted and each once, whether the file holds them in order (as the
// log writes it) or not.
TEST_F(LogFixture, LoadedLinesAreSortedAndUniqueWhateverTheFileHolds)
{
    const QString h = TLogRecord::FileHeader();
    const QString a = QSOLine("DL1ABC", "20210305", "120000");
    const QString b = QSOLine("K1XYZ", "20210306", "130000");
    const QString c = QSOLine("F5AA", "20210307", "140000");
    // Another station's, sorted after the header line.
    const QString w = QSOLine("JA1XX", "20210301", "100000", "20m", "CW", {}, "W1AW");
    const struct {
        const char* what;
        QStringList file;
        QStringList lines;
    } cases[] = {
        {"in order", {h, a, b, c}, {a, b, c}},
        {"out of order", {h, c, a, b}, {a, b, c}},
        {"a line twice in a row", {h, a, a, b}, {a, b}},
        {"a line again in small letters", {h, a, a.toLower(), b}, {a, b}},
        {"the header again among lines in order", {h, a, h, w}, {a, w}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeLog(c.file, {});
        ASSERT_TRUE(openAndWait());
        EXPECT_EQ(log->LogBook(), c.lines);
    }
}

TEST_F(LogFixture, OpenRefusalsLeaveTheViewEmpty)
{
    const struct {
        QString call, folder, file, text;
    } cases[] = {
        {"", dir.path(), "test.log", "You must set your callsign in the Settings"},
        {"OWN1", "", "test.log", "No open Logbook"},
        {"OWN1", dir.path(), "", "No open Logbook"},
        {"OWN1", dir.path(), "missing.log", "Cannot open log book missing.log"},
    };
    writeLog({QSOLine("DL1ABC", "20210305", "120000")});
    // One counter for the whole loop: the setters fire the handler too.
    int data = 0;
    log->OnLogData = [&] { ++data; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        log->SetMyCall(c.call);
        log->SetLogFolder(c.folder);
        log->SetLogFileName(c.file);
        data = 0;
        EXPECT_FALSE(log->Open());
        EXPECT_EQ(events.last(), c.text);
        EXPECT_TRUE(log->LogDataList().isEmpty());
        EXPECT_EQ(data, 1);
        EXPECT_FALSE(log->LogIsLoading());
    }
    log->OnLogData = nullptr;
}

TEST_F(LogFixture, PreviousLayoutIsUpgradedOnceKeepingABackup)
{
    const QString a = QSOLine("DL1ABC", "20210305", "120000", "20m", "CW", "nice");
    const QString b = QSOLine("K1XYZ", "20210306", "130000", "40m", "SSB");
    // A QSO whose notes are the header's first name: it is a QSO, not a header.
    TLogRecord r;
    r.ExplodeQSOLine(QSOLine("G4ABC", "20210307", "140000"));
    r.SetNotes("STATION_CALLSIGN");
    const QString notes = r.QSOLine();
    // A line that cannot be read cleanly (no such date) is kept as it was.
    const QString unreadable = PreviousLine(QSOLine("JA1AA", "20210308", "150000")).replace("20210308", "2021XX08");
    const QByteArray original = (PreviousHeader() + "\r\n" + PreviousLine(a) + "\r\n" +
                                 PreviousLine(b, 32) + "\r\n" + PreviousLine(notes) + "\r\n" + unreadable + "\r\n")
                                    .toUtf8();
    writeBytes(original);

    ASSERT_TRUE(openAndWait());
    EXPECT_EQ(events.last(), "test.log open -- 4 QSO(s) for OWN1");
    // Every line gains an empty submode and "N" for eQSL sent and received.
    EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader(), a, b, notes, unreadable}));
    EXPECT_EQ(readBytes(LogFixture::path() + ".bak"), original);

    // A second open finds the current layout and leaves the file alone.
    const QByteArray upgraded = readBytes();
    const QDateTime modified = QFileInfo(path()).lastModified();
    QThread::msleep(20);
    ASSERT_TRUE(openAndWait());
    EXPECT_EQ(readBytes(), upgraded);
    EXPECT_EQ(QFileInfo(path()).lastModified(), modified);
    EXPECT_FALSE(QFileInfo::exists(path() + ".bak.1"));
}

// Each open of a log whose one-time change cannot be written (the file may not grow that much,
// its backup may) tries the change again with the backup the first open made: six opens leave
// one backup holding the log as it was, and the status names the change.  A backup of other
// bytes is neither taken for it nor replaced: the log edited since gets one of its own.
TEST_F(LogFixture, EveryOpenOfALogWhoseChangeCannotBeWrittenKeepsOneBackup)
{
    QStringList lines;
    for (int i = 0; i < 4; ++i)
        lines << QSOLine(QStringLiteral("DL%1ABC").arg(i), "20240101", QStringLiteral("12000%1").arg(i), "20m", "CW",
                         QString(100, u'\u00e9'));
    const QString edit = QSOLine("F5AA", "20240102", "120000", "40m", "SSB", QStringLiteral("\u00e0 bient\u00f4t"));
    const auto windows1252 = [](const QStringList& l) {
        return (TLogRecord::FileHeader() + "\r\n" + l.join("\r\n") + "\r\n").toLatin1();
    };
    const auto previousLayout = [](const QStringList& l) {
        QString text = PreviousHeader() + "\r\n";
        for (const QString& line : l)
            text += PreviousLine(line) + "\r\n";
        return text.toUtf8();
    };
    const auto backups = [this] { return QDir(dir.path()).entryList({"test.log.bak*"}, QDir::Files, QDir::Name); };
    const struct {
        const char* change;
        std::function<QByteArray(const QStringList&)> file;
    } cases[] = {
        {"UTF-8", windows1252},
        {"the current layout", previousLayout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        for (const QString& file : backups())
            QFile::remove(dir.filePath(file));
        const QString refused = QStringLiteral("test.log could not be changed to %1: File too large").arg(c.change);
        const QByteArray original = c.file(lines);
        writeBytes(original);
        {
            vxtest::FileSizeLimit limit(rlim_t(original.size() + 3));
            for (int open = 1; open <= 6; ++open) {
                ASSERT_TRUE(openAndWait());
                EXPECT_EQ(events.last(), refused);
            }
        }
        EXPECT_EQ(backups(), QStringList({"test.log.bak"}));
        EXPECT_EQ(readBytes(), original);
        EXPECT_EQ(readBytes(path() + ".bak"), original);

        const QByteArray edited = c.file(lines + QStringList{edit});
        writeBytes(edited);
        {
            vxtest::FileSizeLimit limit(rlim_t(edited.size() + 3));
            for (int open = 1; open <= 2; ++open) {
                ASSERT_TRUE(openAndWait());
                EXPECT_EQ(events.last(), refused);
            }
        }
        EXPECT_EQ(backups(), QStringList({"test.log.bak", "test.log.bak.1"}));
        EXPECT_EQ(readBytes(path() + ".bak"), original);
        EXPECT_EQ(readBytes(path() + ".bak.1"), edited);

        // Without the limit the change is made, beside the backups there already.
        ASSERT_TRUE(openAndWait());
        EXPECT_EQ(events.last(), "test.log open -- 5 QSO(s) for OWN1");
        EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader()}) + lines + QStringList{edit});
        EXPECT_EQ(backups(), QStringList({"test.log.bak", "test.log.bak.1"}));
    }
}

TEST_F(LogFixture, FileWithoutHeaderIsNotOpenedForLogging)
{
    for (const QByteArray& foreign : {QByteArray("just some text\r\nOWN1;x\r\n"), QByteArray()}) {
        writeBytes(foreign);
        events.clear();
        ASSERT_TRUE(openAndWait());
        EXPECT_EQ(events.last(), "test.log is no valid log book");
        TLogRecord q;
        q.ExplodeQSOLine(QSOLine("DL1ABC", "20210305", "120000"));
        EXPECT_FALSE(log->AddQSO(q));
        EXPECT_EQ(events.last(), "Logging DL1ABC failed: test.log is no valid log book");
        log->SaveLog();
        log->WaitForWriter();
        EXPECT_EQ(readBytes(), foreign);
    }
}

TEST_F(LogFixture, AppendCreatesAMissingFileWithHeaderAndNeverJoinsAnUnendedLine)
{
    log->SetLogFileName("new.log");
    TLogRecord q;
    q.ExplodeQSOLine(QSOLine("DL1ABC", "20210305", "120000"));
    ASSERT_TRUE(log->AddQSO(q));
    EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader(), QSOLine("DL1ABC", "20210305", "120000")}));

    log->SetLogFileName("test.log");
    const QString last = QSOLine("K1XYZ", "20210306", "130000");
    writeBytes((TLogRecord::FileHeader() + "\r\n" + last).toUtf8()); // no line end after the last line
    ASSERT_TRUE(openAndWait());
    ASSERT_TRUE(log->AddQSO(q));
    EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader(), last, QSOLine("DL1ABC", "20210305", "120000")}));
    EXPECT_EQ(events.last(), "DL1ABC logged");
}

TEST_F(LogFixture, Windows1252LogIsConvertedToUtf8BeforeAnythingIsAppended)
{
    TLogRecord r;
    r.ExplodeQSOLine(QSOLine("DL1ABC", "20210305", "120000"));
    r.SetName(QStringLiteral("J\u00fcrgen"));
    const QString a = r.QSOLine();
    QByteArray cp1252 = (TLogRecord::FileHeader() + "\r\n" + a + "\r\n").toLatin1();
    writeBytes(cp1252);
    ASSERT_TRUE(openAndWait());
    EXPECT_EQ(readBytes(), (TLogRecord::FileHeader() + "\r\n" + a + "\r\n").toUtf8());
    EXPECT_EQ(readBytes(path() + ".bak"), cp1252);

    r.ExplodeQSOLine(QSOLine("F5AA", "20210306", "120000"));
    r.SetName(QStringLiteral("Ren\u00e9"));
    ASSERT_TRUE(log->AddQSO(r));
    ASSERT_TRUE(openAndWait());
    EXPECT_EQ(log->LogBook(), QStringList({a, r.QSOLine()}));
}

TEST_F(LogFixture, FailedSaveLeavesTheFileAndKeepsTheEditInMemory)
{
    QDir(dir.path()).mkdir("ro");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    log->SetLogFolder(dir.path() + "/ro");
    const QString a = QSOLine("DL1ABC", "20210305", "120000");
    writeLog({a});
    ::chmod(QFile::encodeName(path()).constData(), 0644);
    ASSERT_TRUE(openAndWait());
    const QByteArray before = readBytes();

    ASSERT_TRUE(log->EditQSO(rowOf("DL1ABC")));
    log->EditRecord().SetComment("edited");
    const QString edited = log->EditRecord().QSOLine();
    int logged = 0;
    log->OnLogQSO = [&](const QString&, TBand, TModeType) { ++logged; };
    {
        ReadOnlyFolder readOnly(log->LogFolder());
        QFile probe(log->LogFolder() + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "this process may write into read-only folders";
        }
        log->SaveQSO();
        log->WaitForWriter();

        // Appending fails as well: nothing is added, nothing is reported as logged.
        TLogRecord q;
        q.ExplodeQSOLine(QSOLine("K1XYZ", "20210306", "130000"));
        EXPECT_FALSE(log->AddQSO(q));
        EXPECT_TRUE(events.last().startsWith("Logging K1XYZ failed: ")) << events.last().toStdString();
        EXPECT_FALSE(log->SearchLog("K1XYZ", bd20, mtCW));
        EXPECT_FALSE(log->NewLogFile());
    }
    EXPECT_TRUE(std::any_of(events.cbegin(), events.cend(),
                            [](const QString& e) { return e.startsWith("Saving test.log failed: "); }));
    EXPECT_FALSE(events.contains("DL1ABC saved"));
    EXPECT_EQ(logged, 1); // only the edit; the failed QSO was not logged
    EXPECT_EQ(readBytes(), before);
    EXPECT_EQ(log->LogBook(), QStringList({edited}));

    // Once the folder is writable again the next save writes the kept state.
    log->SaveLog();
    log->WaitForWriter();
    EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader(), edited}));
}

TEST_F(LogFixture, NewLogFileHoldsOnlyTheHeader)
{
    writeLog({QSOLine("DL1ABC", "20210305", "120000")});
    ASSERT_TRUE(log->NewLogFile());
    EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader()}));
    ASSERT_TRUE(openAndWait());
    EXPECT_EQ(events.last(), "test.log open -- 0 QSO(s) for OWN1");
}

TEST_F(LogFixture, SaveBeforeAnyLoadOrOfAnotherFileIsRefused)
{
    writeLog({QSOLine("DL1ABC", "20210305", "120000")});
    const QByteArray before = readBytes();
    log->SaveLog();
    EXPECT_EQ(events.last(), "No open Logbook");
    ASSERT_TRUE(openAndWait());
    log->SetLogFileName("other.log");
    log->SaveLog();
    log->WaitForWriter();
    EXPECT_EQ(events.last(), "No open Logbook");
    EXPECT_FALSE(QFileInfo::exists(path()));
    log->SetLogFileName("test.log");
    EXPECT_EQ(readBytes(), before);
}

TEST_F(LogFixture, DXCCEntitiesAreReadAtTheFirstOpenThatFindsTheFile)
{
    writeLog({});
    int loadedLists = 0;
    log->OnDXCCListLoadeded = [&] { ++loadedLists; };
    ASSERT_TRUE(openAndWait());
    EXPECT_TRUE(log->DXCCEntityList().isEmpty());
    EXPECT_EQ(loadedLists, 0);

    const QString target = GetCommonDataFileName("dxccentity.dat");
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(ShippedDataFolder() + "/dxccentity.dat", target));
    ASSERT_TRUE(openAndWait());
    EXPECT_EQ(loadedLists, 1);
    const auto& entities = log->DXCCEntityList();
    ASSERT_GT(entities.size(), 300);
    EXPECT_TRUE(std::is_sorted(entities.cbegin(), entities.cend(),
                               [](const TDXCCEntity& a, const TDXCCEntity& b) { return a.ADIFCode < b.ADIFCode; }));
    EXPECT_EQ(log->DXCCList().size(), entities.size() + 1);
    EXPECT_EQ(log->DXCCList().first(), "");
    EXPECT_TRUE(std::any_of(entities.cbegin(), entities.cend(), [](const TDXCCEntity& e) { return e.Deleted; }));
    const auto dl = std::find_if(entities.cbegin(), entities.cend(), [](const TDXCCEntity& e) { return e.ADIFCode == 230; });
    ASSERT_NE(dl, entities.cend());
    EXPECT_TRUE(log->DXCCList().contains(QStringLiteral("%1 %2 (230)").arg(dl->Prefix, dl->Name)));

    ASSERT_TRUE(openAndWait()); // read once per run
    EXPECT_EQ(loadedLists, 1);
    QFile::remove(target);
}

// A real full file system: a small tmpfs in a mount namespace of the test's own (tests
// using it begin with VX_RUN_IN_PRIVATE_MOUNTS).
class FullDiskLog : public LogFixture {
protected:
    // Puts the log folder on the small disk and opens a log of `lines` there, whose end leaves
    // 11 bytes of room in its last page: an append's first bytes still fit, the rest does
    // not.  Skips the test where no disk can be mounted.
    void OpenLogOnSmallDisk(const QStringList& lines)
    {
        const QString folder = dir.path() + "/disk";
        ASSERT_TRUE(QDir().mkpath(folder));
        disk.emplace(folder, 64 * 1024);
        if (!disk->Mounted())
            GTEST_SKIP() << disk->Error().toStdString();
        log->SetLogFolder(folder);
        writeBytes(LogShortOfAPage(lines, 11));
        ASSERT_EQ(QFileInfo(path()).size() % 4096, 4096 - 11);
        ASSERT_TRUE(openAndWait());
    }

    std::optional<vxtest::TSmallDisk> disk;
};

// On a full disk a QSO that is reported as not logged leaves no trace in the file, and the
// system's reason is shown.
TEST_F(FullDiskLog, AppendLeavesTheFileAsItWas)
{
    VX_RUN_IN_PRIVATE_MOUNTS();
    const QString kept = QSOLine("DL1ABC", "20240105", "120000");
    OpenLogOnSmallDisk({kept});
    if (IsSkipped() || HasFatalFailure())
        return;
    const QByteArray before = readBytes();
    ASSERT_TRUE(disk->Fill());

    const QString line = QSOLine("R77Q65", "20240105", "120500");
    TLogRecord q;
    q.ExplodeQSOLine(line);
    int logged = 0;
    log->OnLogQSO = [&](const QString&, TBand, TModeType) { ++logged; };
    EXPECT_FALSE(log->AddQSO(q));
    EXPECT_EQ(events.last(), "Logging R77Q65 failed: No space left on device");
    EXPECT_TRUE(FileHolds(readBytes(), before));
    EXPECT_EQ(logged, 0);
    EXPECT_FALSE(log->LogBook().contains(line));
    ASSERT_TRUE(openAndWait());
    EXPECT_FALSE(log->LogBook().contains(line));
    EXPECT_TRUE(log->LogBook().contains(kept));

    // With room again the next append lands cleanly after the last line.
    disk->Free();
    ASSERT_TRUE(log->AddQSO(q));
    EXPECT_TRUE(FileHolds(readBytes(), before + line.toUtf8() + "\r\n"));
    ASSERT_TRUE(openAndWait());
    EXPECT_TRUE(log->LogBook().contains(line));
    EXPECT_EQ(logged, 1);

    // A new file that cannot be written whole is not left behind half-written.
    ASSERT_TRUE(disk->Fill());
    log->SetLogFileName("new.log");
    EXPECT_FALSE(log->AddQSO(q));
    EXPECT_EQ(events.last(), "Logging R77Q65 failed: No space left on device");
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// A whole-file save on a full disk names the system's reason and leaves the file as it was.
TEST_F(FullDiskLog, ASaveNamesTheSystemsReason)
{
    VX_RUN_IN_PRIVATE_MOUNTS();
    OpenLogOnSmallDisk({QSOLine("DL1ABC", "20240105", "120000")});
    if (IsSkipped() || HasFatalFailure())
        return;
    const QByteArray before = readBytes();
    ASSERT_TRUE(disk->Fill());
    ASSERT_TRUE(log->EditQSO(rowOf("DL1ABC")));
    log->EditRecord().SetComment("edited");
    log->SaveQSO();
    log->WaitForWriter();
    EXPECT_EQ(events.last(), "Saving test.log failed: No space left on device");
    EXPECT_TRUE(FileHolds(readBytes(), before));
}

// On a nearly full disk where the backup of a Windows-1252 log fits and its change to UTF-8
// does not, each open tries the change again with the backup the first made: with room for two
// backups, six opens leave one, the log as it was, and a message that names the change.
TEST_F(FullDiskLog, EveryOpenOfALogThatCannotBeChangedToUtf8KeepsOneBackup)
{
    VX_RUN_IN_PRIVATE_MOUNTS();
    const QString folder = dir.path() + "/disk";
    ASSERT_TRUE(QDir().mkpath(folder));
    disk.emplace(folder, 64 * 1024);
    if (!disk->Mounted())
        GTEST_SKIP() << disk->Error().toStdString();
    log->SetLogFolder(folder);
    QStringList lines;
    for (int i = 0; i < 8; ++i)
        lines << QSOLine(QStringLiteral("DL%1ABC").arg(i), "20240101", QStringLiteral("12000%1").arg(i), "20m", "CW",
                         QString(800, u'\u00e9'));
    const QString text = TLogRecord::FileHeader() + "\r\n" + lines.join("\r\n") + "\r\n";
    const QByteArray windows1252 = text.toLatin1();
    // Two pages as it is, four once changed.
    ASSERT_LE(windows1252.size(), 2 * 4096);
    ASSERT_GT(text.toUtf8().size(), 3 * 4096);
    writeBytes(windows1252);
    ASSERT_TRUE(disk->Fill());
    QFile filler(folder + "/.filler");
    ASSERT_TRUE(filler.resize(filler.size() - 5 * 4096)) << "room for two backups, not for the change";

    for (int open = 1; open <= 6; ++open) {
        SCOPED_TRACE(open);
        events.clear();
        ASSERT_TRUE(openAndWait());
        EXPECT_EQ(events.last(), "test.log could not be changed to UTF-8: No space left on device");
        EXPECT_EQ(QDir(folder).entryList({"test.log.*"}, QDir::Files | QDir::Hidden), QStringList({"test.log.bak"}));
    }
    EXPECT_TRUE(FileHolds(readBytes(), windows1252));
    EXPECT_TRUE(FileHolds(readBytes(path() + ".bak"), windows1252));
}

// When the failed append cannot even be cut off again, the user is told that the file needs
// attention, and nothing more is appended to it until it is opened again.
TEST_F(FullDiskLog, AFailedAppendThatCannotBeCutBackStopsLoggingUntilReopened)
{
    VX_RUN_IN_PRIVATE_MOUNTS();
    OpenLogOnSmallDisk({QSOLine("DL1ABC", "20240105", "120000")});
    if (IsSkipped() || HasFatalFailure())
        return;
    const QByteArray before = readBytes();
    // Append-only: the file takes appends but cannot be cut shorter.
    if (!vxtest::SetAppendOnly(path(), true))
        GTEST_SKIP() << "the append-only attribute cannot be set here: " << std::strerror(errno);
    struct Clear {
        QString file;
        ~Clear() { vxtest::SetAppendOnly(file, false); }
    } clear{path()};
    ASSERT_TRUE(disk->Fill());

    TLogRecord q;
    q.ExplodeQSOLine(QSOLine("R77Q65", "20240105", "120500"));
    EXPECT_FALSE(log->AddQSO(q));
    EXPECT_EQ(events.last(), "Logging R77Q65 failed: No space left on device; test.log could not be cut back "
                             "(Operation not permitted) and needs attention: open it again before logging");
    EXPECT_EQ(readBytes().size(), before.size() + 11) << "the fragment the system wrote stays";

    // Even with room again nothing is appended to the damaged file.
    disk->Free();
    const QByteArray damaged = readBytes();
    TLogRecord other;
    other.ExplodeQSOLine(QSOLine("K1XYZ", "20240105", "121000"));
    EXPECT_FALSE(log->AddQSO(other));
    EXPECT_EQ(events.last(), "Logging K1XYZ failed: test.log needs attention: open it again before logging");
    EXPECT_TRUE(FileHolds(readBytes(), damaged));

    // Opened again, the file takes appends; ours starts on a line of its own.
    ASSERT_TRUE(openAndWait());
    ASSERT_TRUE(log->AddQSO(other));
    EXPECT_TRUE(FileHolds(readBytes(), damaged + "\r\n" + QSOLine("K1XYZ", "20240105", "121000").toUtf8() + "\r\n"));
}

// A save whose write is cut short (a file-size limit, a disk filling up meanwhile) must not
// replace the log with the cut text.
TEST_F(LogFixture, ASaveCutShortLeavesTheLogWhole)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QSOLine(QStringLiteral("DL%1ABC").arg(i), "20210305", QStringLiteral("12%1").arg(i, 4, 10, QChar('0')));
    writeLog(lines);
    ASSERT_TRUE(openAndWait());
    const QByteArray before = readBytes();

    ASSERT_TRUE(log->EditQSO(rowOf("DL7ABC")));
    log->EditRecord().SetComment(QString(200, u'c'));
    {
        vxtest::FileSizeLimit limit(rlim_t(before.size()));
        log->SaveQSO();
        log->WaitForWriter();
    }
    EXPECT_TRUE(std::any_of(events.cbegin(), events.cend(),
                            [](const QString& e) { return e.startsWith("Saving test.log failed: "); }));
    EXPECT_FALSE(events.contains("DL7ABC saved"));
    EXPECT_EQ(readBytes(), before);
}

// While a rewrite runs the operator does not wait for it, and a QSO reported logged is in the
// file at once; the rewrite keeps it in the file it puts in place.  A QSO whose append fails
// meanwhile is nowhere: not in memory, not in the file a later rewrite writes.
TEST_F(LogFixture, AQSOLoggedWhileARewriteRunsIsInTheFileAtOnceAndAFailedOneNowhere)
{
    const QString kept = QSOLine("DL1ABC", "20210305", "120000");
    const QString gone = QSOLine("G4GONE", "20210304", "110000");
    writeLog({gone, kept});
    ASSERT_TRUE(openAndWait());
    const QString logged = QSOLine("K1XYZ", "20210306", "130000");
    const QString failing = QSOLine("W1AW", "20210307", "140000");
    TLogRecord q;
    {
        RewriteHold hold(log->FileWriter());
        log->SaveLog();
        ASSERT_TRUE(vxtest::waitUntil([&] { return hold.Held(); }));
        q.ExplodeQSOLine(logged);
        EXPECT_TRUE(log->AddQSO(q));
        EXPECT_FALSE(hold.TimedOut()) << "logging waited for the rewrite";
        EXPECT_EQ(events.last(), "K1XYZ logged");
        EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader(), gone, kept, logged})) << "on disk at once";
    }
    log->WaitForWriter();
    EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader(), gone, kept, logged}))
        << "the rewrite kept what was appended after it was asked for";

    {
        RewriteHold hold(log->FileWriter());
        log->SaveLog();
        ASSERT_TRUE(vxtest::waitUntil([&] { return hold.Held(); }));
        // The file cannot grow any more: the append fails, the rewrites of no more bytes pass.
        vxtest::FileSizeLimit limit(rlim_t(readBytes().size()));
        q.ExplodeQSOLine(failing);
        EXPECT_FALSE(log->AddQSO(q));
        EXPECT_EQ(events.last(), "Logging W1AW failed: File too large");
        ASSERT_TRUE(log->DeleteQSO(rowOf("G4GONE")));
        hold.Release();
        log->WaitForWriter();
    }
    EXPECT_FALSE(std::any_of(events.cbegin(), events.cend(), [](const QString& e) { return e.startsWith("Saving"); }))
        << events.join('\n').toStdString();
    EXPECT_FALSE(log->SearchLog("W1AW", bd20, mtCW));
    EXPECT_EQ(rowOf("W1AW"), -1);
    EXPECT_EQ(log->LogBook(), QStringList({kept, logged}));
    EXPECT_EQ(fileLines(), QStringList({TLogRecord::FileHeader(), kept, logged}));
    ASSERT_TRUE(openAndWait());
    EXPECT_EQ(log->LogBook(), QStringList({kept, logged}));
}

// A load's one-time conversion to UTF-8 or upgrade to the current layout keeps a QSO logged
// while it runs as written, in UTF-8 and the current layout: logged the moment the log is
// opened, before the writer has read a line of it, or while the conversion is being written.
TEST_F(LogFixture, AQSOLoggedWhileALoadConvertsTheFileIsKept)
{
    TLogRecord r;
    r.ExplodeQSOLine(QSOLine("DL1ABC", "20210305", "120000"));
    r.SetName(QStringLiteral("J\u00fcrgen"));
    const QString a = r.QSOLine();
    r.ExplodeQSOLine(QSOLine("F5AA", "20210306", "120000"));
    r.SetName(QStringLiteral("Ren\u00e9"));
    const QString b = r.QSOLine();
    const QByteArray windows1252 = (TLogRecord::FileHeader() + "\r\n" + a + "\r\n").toLatin1();
    const QByteArray previous = (PreviousHeader() + "\r\n" + PreviousLine(a) + "\r\n").toUtf8();
    const struct {
        const char* name;
        QByteArray file;
        bool whileWriting; // logged once the conversion is about to be written, else at once
    } cases[] = {
        {"Windows-1252, logged at the open", windows1252, false},
        {"Windows-1252, logged while converting", windows1252, true},
        {"previous layout, logged at the open", previous, false},
        {"previous layout, logged while upgrading", previous, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.file);
        QFile::remove(path() + ".bak");
        const int before = loaded;
        {
            RewriteHold hold(log->FileWriter());
            ASSERT_TRUE(log->Open());
            if (c.whileWriting) {
                ASSERT_TRUE(vxtest::waitUntil([&] { return hold.Held(); }));
            }
            EXPECT_TRUE(log->AddQSO(r));
            EXPECT_EQ(events.last(), "F5AA logged");
            ASSERT_TRUE(vxtest::waitUntil([&] { return hold.Held(); }));
            hold.Release();
            ASSERT_TRUE(vxtest::waitUntil([&] { return loaded > before; }));
        }
        EXPECT_EQ(readBytes(), (TLogRecord::FileHeader() + "\r\n" + a + "\r\n" + b + "\r\n").toUtf8());
        EXPECT_EQ(log->LogBook(), QStringList({a, b}));
        ASSERT_TRUE(openAndWait());
        EXPECT_EQ(log->LogBook(), QStringList({a, b}));
    }
}
