// ADIF import into the open log: real files of other programs, LoTW reports and eQSL inbox
// files, the matching window, which values a merge takes, bad input, and QSOs logged while an
// import runs.
#include "ImportFixture.h"

#include "log/LoTWInterface.h"
#include "log/LogLines.h"
#include "log/LogText.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cctype>
#include <random>
#include <tuple>

using vx::adif::TADIFReader;
using vx::adif::TFileKind;

namespace {

// An ADIF record of the given fields, "<TAG:n>value " each.
QByteArray Record(std::initializer_list<std::pair<const char*, const char*>> fields)
{
    QByteArray r;
    for (const auto& [tag, value] : fields)
        r += "<" + QByteArray(tag) + ":" + QByteArray::number(QByteArray(value).size()) + ">" + value + " ";
    return r + "<EOR>";
}

const QByteArray Header = "Test file\r\n<ADIF_VER:5>3.1.4 <EOH>\r\n";
// The fields of a QSO that would be taken, for records spoilt by a later field.
const QByteArray QSO_ = "<CALL:4>AA1A <QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW ";

} // namespace

// ---- Real files ------------------------------------------------------------------------------

struct RealFileCase {
    const char* file;
    int inserted;
    int updated;
    // QSOs in bands or modes the log does not know.
    int withoutBandOrMode = 0;
};

class RealFileImport : public ImportFixture, public ::testing::WithParamInterface<RealFileCase> {};

TEST_P(RealFileImport, CountsOfAnEmptyLog)
{
    openLog();
    const RealFileCase c = GetParam();
    const ImportCounts r = importAndWait(TestData(c.file));
    EXPECT_EQ(r.Inserted, c.inserted);
    EXPECT_EQ(r.Updated, c.updated);
    EXPECT_EQ(r.Skipped, 0);
    EXPECT_EQ(r.QSOs, c.inserted);
    EXPECT_TRUE(r.Success);
    EXPECT_EQ(log->LogBook().size(), c.inserted);
    QString text = QStringLiteral("%1 QSOs inserted, %2 QSOs updated").arg(c.inserted).arg(c.updated);
    if (c.withoutBandOrMode > 0)
        text += QStringLiteral(", %1 QSOs without band or mode").arg(c.withoutBandOrMode);
    EXPECT_EQ(events.count(text), 1) << events.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, RealFileImport,
                         ::testing::Values(RealFileCase{"adif/ADIF_316_test_QSOs_2025_08_27.adi", 6191, 0, 3533},
                                           RealFileCase{"adif/wsjtx_2.6.1_log.adi", 502, 26},
                                           RealFileCase{"adif/qrz.adi", 924, 7},
                                           RealFileCase{"adif/N3FJP-AClogAdif.adi", 436, 2},
                                           RealFileCase{"adif/Log4OM.adi", 122, 0}));

TEST_F(ImportFixture, RealValuesSurviveTheImport)
{
    openLog();
    importAndWait(TestData("adif/ADIF_316_test_QSOs_2025_08_27.adi"));
    EXPECT_EQ(qso("T2AFP").Comment(), "His power was > 10 Watts & < 100 Watts.  Hope to meet up again in 3 days' time.");
    const TLogRecord tz = qso("TZ1FQC");
    EXPECT_EQ(tz.QSODateAsString(), "20250712");
    // A value counted with CR LF in a file of LF lines stops at the next field.
    EXPECT_TRUE(tz.Notes().startsWith("His power was > 10 Watts")) << tz.Notes().toStdString();
    EXPECT_TRUE(tz.Notes().endsWith("in 3 days' time.")) << tz.Notes().toStdString();
    EXPECT_EQ(qso("CY0FVG").SATName(), "AO-85");
    EXPECT_EQ(qso("VE9ASR").CQZone(), "05");
    // Records without STATION_CALLSIGN are the own station's.
    EXPECT_EQ(qso("VE9ASR").StationCallsign(), OwnCall);

    // Counted in UTF-8 bytes: the value ends at the next field, not in it.
    importAndWait(TestData("adif/qrz.adi"));
    EXPECT_EQ(qso("VA2MKX").QTH(), QString::fromUtf8("Montréal"));
}

// ---- Round trip: import, our ADIF export, import into a second log ---------------------------

namespace {

// Every ADIF file of the shared test data, whatever its name.
std::vector<QString> RealAdifFiles()
{
    std::vector<QString> files;
    for (const QFileInfo& f : QDir(TestData("adif")).entryInfoList({"*.adi", "*.ADI"}, QDir::Files, QDir::Name))
        files.push_back(f.absoluteFilePath());
    return files;
}

std::string TestNameOf(const QString& file)
{
    std::string name;
    for (const char c : QFileInfo(file).completeBaseName().toStdString())
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace

class RoundTrip : public ImportFixture {
protected:
    // Exports every QSO of the open log (each station call in turn, as the export takes only
    // the own call's) and imports the files into a second log; returns that log's lines.
    QStringList exportAndImportAgain()
    {
        QStringList stations;
        for (const QString& line : log->LogBook()) {
            const QString station = line.section(';', 0, 0);
            if (!stations.contains(station))
                stations << station;
        }
        QStringList exports;
        for (const QString& station : stations) {
            log->SetMyCall(station);
            exports << dir.filePath(QStringLiteral("export%1.adi").arg(exports.size()));
            EXPECT_TRUE(log->ADIFExport(exports.last(), false, QString())) << station.toStdString();
        }
        log->SetMyCall(OwnCall);

        QTemporaryDir secondDir;
        TLogInterface second;
        second.SetMyCall(OwnCall);
        second.SetLogFolder(secondDir.path());
        second.SetLogFileName("second.log");
        writeBytes(TLogRecord::FileHeader().toUtf8() + "\r\n", second.FullLogFileName());
        int imported = 0;
        int loads = 0;
        second.OnLogImport = [&](const QString&, bool, int32_t, int32_t, int32_t, int32_t) { ++imported; };
        second.OnLogLoaded = [&] { ++loads; };
        EXPECT_TRUE(second.Open());
        EXPECT_TRUE(vxtest::waitUntil([&] { return loads > 0; }));
        for (const QString& file : exports) {
            const int before = imported;
            second.ADIFImport(file);
            EXPECT_TRUE(vxtest::waitUntil([&] { return imported > before; }, 60000));
            EXPECT_TRUE(vxtest::waitUntil([&] { return !second.LogIsLoading(); }, 60000));
        }
        second.WaitForWriter();
        return second.LogBook();
    }

    // The lines of one list that the other does not hold, a few of each, for the message.
    static std::string Differences(const QStringList& a, const QStringList& b)
    {
        QStringList out;
        for (const auto& [from, to, sign] : {std::tuple{&a, &b, "- "}, std::tuple{&b, &a, "+ "}}) {
            int shown = 0;
            for (const QString& line : *from) {
                if (!to->contains(line) && shown++ < 5)
                    out << sign + line;
            }
        }
        return out.join('\n').toStdString();
    }
};

class RealFileRoundTrip : public RoundTrip, public ::testing::WithParamInterface<QString> {};

// What the log holds of a real file comes back unchanged through our ADIF export.  Fields the
// log cannot hold (bands and modes it does not know, frequencies beyond its range or finer than
// a kilohertz, locators of 8 characters ...) are already gone from the first log, so the two
// logs hold the same lines.
TEST_P(RealFileRoundTrip, ExportAndImportAgainGivesTheSameLines)
{
    QString file = GetParam();
    TADIFReader kind;
    ASSERT_TRUE(kind.Open(file));
    if (kind.Kind() != TFileKind::Plain) {
        // A LoTW report or eQSL inbox inserts nothing: its records go in as a plain file.
        QFile report(file);
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        const QByteArray bytes = report.readAll();
        const qsizetype eoh = bytes.toUpper().indexOf("<EOH>");
        ASSERT_GE(eoh, 0);
        file = writeAdif("plain.adi", Header + bytes.mid(eoh + 5));
    }
    openLog();
    const ImportCounts first = importAndWait(file);
    ASSERT_EQ(first.Skipped, 0);
    const QStringList lines = log->LogBook();
    ASSERT_GT(lines.size(), 0);
    ASSERT_EQ(lines.size(), first.Inserted);
    const QStringList again = exportAndImportAgain();
    EXPECT_EQ(again.size(), lines.size());
    EXPECT_TRUE(again == lines) << Differences(lines, again);
}

INSTANTIATE_TEST_SUITE_P(SharedTestData, RealFileRoundTrip, ::testing::ValuesIn(RealAdifFiles()),
                         [](const auto& info) { return TestNameOf(info.param); });

// Values with text shaped like tags, non-ASCII letters and the log's field separator: each is
// taken whole by its length, kept in one field of the log line, and written back whole.
TEST_F(RoundTrip, TagShapedValuesSurviveImportExportAndImport)
{
    openLog();
    const struct {
        QByteArray value;
        QString stored;
    } cases[] = {
        {"tnx <3 QSO <b>Hans</b> & Gr\xc3\xbc\xc3\x9f" "e", QString::fromUtf8("tnx <3 QSO <b>Hans</b> & Grüße")},
        {"a<b>;c", "a<b>,c"},
        {"x <eor>", "x <eor>"},
        {"<3", "<3"},
        {"see <CALL:4>K1AB", "see <CALL:4>K1AB"},
    };
    QByteArray text = Header;
    int n = 0;
    for (const auto& c : cases) {
        const QByteArray length = QByteArray::number(vx::logtext::TextLength(QString::fromUtf8(c.value)));
        const QByteArray call = "TS" + QByteArray::number(++n) + "X";
        text += "<CALL:" + QByteArray::number(call.size()) + ">" + call +
                " <QSO_DATE:8>20240301 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW <COMMENT:" + length + ">" + c.value +
                " <QTH:" + length + ">" + c.value + "<EOR>\r\n";
    }
    const ImportCounts r = importAndWait(writeAdif("tags.adi", text));
    ASSERT_EQ(r.Inserted, n);
    n = 0;
    for (const auto& c : cases) {
        const TLogRecord q = qso(QStringLiteral("TS%1X").arg(++n));
        EXPECT_EQ(q.Comment(), c.stored);
        EXPECT_EQ(q.QTH(), c.stored);
        EXPECT_EQ(q.QSOLine().count(';'), 35);
    }
    const QStringList lines = log->LogBook();
    const QStringList again = exportAndImportAgain();
    EXPECT_TRUE(again == lines) << Differences(lines, again);
}

// Lengths that are right although tags inside the value run past it, or an <EOR> stands in it:
// each record is taken whole (nothing skipped), and its QSO comes back the same through our
// export.
TEST_F(RoundTrip, RightCountsAroundTagsInsideAreImportedAndWrittenBackWhole)
{
    openLog();
    const struct {
        QByteArray fields;
        int field;
        const char* value;
        int other = -1;
        const char* otherValue = nullptr;
    } cases[] = {
        {"<NOTES:9>a <eor> b", LogField::Notes, "a <eor> b"},
        {"<NOTES:11>a <eor> b c", LogField::Notes, "a <eor> b c"},
        {"<COMMENT:16>was <NAME:9>Pete <NAME:4>Anna", LogField::Comment, "was <NAME:9>Pete", LogField::Name, "Anna"},
        {"<COMMENT:15>note <NAME:9>Al <NAME:5>Peter", LogField::Comment, "note <NAME:9>Al", LogField::Name, "Peter"},
        {"<NOTES:10><CALL:4>AB", LogField::Notes, "<CALL:4>AB"},
        {"<NOTES:13>text <CALL:4>", LogField::Notes, "text <CALL:4>"},
        {"<NOTES:17><QTH:10>Elsewhere", LogField::Notes, "<QTH:10>Elsewhere", LogField::QTH, ""},
    };
    QByteArray text = Header;
    int n = 0;
    for (const auto& c : cases) {
        const QByteArray call = "TW" + QByteArray::number(++n) + "X";
        text += "<CALL:" + QByteArray::number(call.size()) + ">" + call +
                " <QSO_DATE:8>20240301 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW " + c.fields + "<EOR>\r\n";
    }
    const ImportCounts r = importAndWait(writeAdif("counted.adi", text));
    EXPECT_EQ(r.Inserted, n);
    EXPECT_EQ(r.Skipped, 0);
    EXPECT_EQ(events.last(), QStringLiteral("%1 QSOs inserted, 0 QSOs updated").arg(n)) << events.join('|').toStdString();
    n = 0;
    for (const auto& c : cases) {
        const QString call = QStringLiteral("TW%1X").arg(++n);
        const TLogRecord q = qso(call);
        EXPECT_EQ(q.Call(), call);
        EXPECT_EQ(q.FieldAsString(c.field), QString::fromUtf8(c.value)) << c.fields.toStdString();
        if (c.other >= 0) {
            EXPECT_EQ(q.FieldAsString(c.other), QString::fromUtf8(c.otherValue)) << c.fields.toStdString();
        }
    }
    const QStringList lines = log->LogBook();
    const QStringList again = exportAndImportAgain();
    EXPECT_TRUE(again == lines) << Differences(lines, again);
}

// Non-ASCII text before an <EOR> or a tag typed into a value: counted in bytes or UTF-16 units
// the length would end on that tag.  Our export names itself, so its counts are read as the
// characters they are, and every QSO comes back identical.
TEST_F(RoundTrip, OurExportOfNonASCIIBeforeATypedTagReadsBackIdentical)
{
    const QString values[] = {QString::fromUtf8("ÿÿÿÿÿÿÿÿ <EOR> x"),
                              QString::fromUtf8("Юрий Юрий <EOR>abc"),
                              QString::fromUtf8("Юрий <NAME:9>"),
                              QString::fromUtf8("Юрий <NAME:9>Иван"),
                              QString::fromUtf8("Grüße <CALL:5>DL1AB"),
                              QString::fromUtf8("東京 <eor>"),
                              QString::fromUtf8("\U0001F44D\U0001F44D <EOR> x"),
                              QString::fromUtf8("73 \U0001F1E9\U0001F1EA\U0001F1FA\U0001F1F8 \U0001F44D<EOR>")};
    QStringList lines;
    int n = 0;
    for (const QString& v : values) {
        TLogRecord r;
        r.SetStationCallsign(OwnCall);
        r.SetQSODateAsString("20240301");
        r.SetTimeOnAsString(QStringLiteral("12%1").arg(n, 2, 10, QLatin1Char('0')));
        r.SetCall(QStringLiteral("TX%1X").arg(++n));
        r.SetBandAsString("20m");
        r.SetModeAsString("SSB");
        r.SetComment(v);
        r.SetName(v);
        r.SetQTH(v);
        r.SetNotes(v);
        lines << r.QSOLine();
    }
    openLog(lines);
    const QStringList before = log->LogBook();
    ASSERT_EQ(before.size(), n);
    const QStringList again = exportAndImportAgain();
    EXPECT_EQ(again.size(), n);
    EXPECT_TRUE(again == before) << Differences(before, again);
}

// A writer that counts UTF-16 units: the next QSO after an emoji before <EOR> is its own, and a
// record whose only fitting reading would take an <EOR> and the next QSO in is reported skipped
// with its reason, the QSO after it inserted.
TEST_F(ImportFixture, UTF16CountsKeepTheNextQSOAndADoubtfulRecordIsReported)
{
    openLog();
    const QString flags = QString::fromUtf8("\U0001F1E9\U0001F1EA\U0001F1FA\U0001F1F8");
    const QString grins = QString::fromUtf8("\U0001F600").repeated(6);
    const QString text = QString::fromLatin1(Header) +
                         "<CALL:5>RA9AA <QSO_DATE:8>20240301 <TIME_ON:4>1200 <BAND:3>20m <MODE:3>SSB <COMMENT:14>73 " +
                         flags + QString::fromUtf8(" \U0001F44D<EOR>\r\n") +
                         "<CALL:5>RA9AB <QSO_DATE:8>20240301 <TIME_ON:4>1210 <BAND:3>20m <MODE:3>SSB <EOR>\r\n" +
                         // 12 is neither the 7 characters' nor their 13 units' count.
                         "<CALL:5>RA9AC <QSO_DATE:8>20240301 <TIME_ON:4>1220 <BAND:3>20m <MODE:3>SSB <COMMENT:12>" +
                         grins + "x<EOR>\r\n" +
                         "<CALL:5>RA9AD <QSO_DATE:8>20240301 <TIME_ON:4>1230 <BAND:3>20m <MODE:3>SSB <EOR>\r\n";
    const ImportCounts r = importAndWait(writeAdif("utf16.adi", text.toUtf8()));
    EXPECT_EQ(r.Inserted, 3);
    EXPECT_EQ(r.Skipped, 1);
    EXPECT_EQ(events.last(), "3 QSOs inserted, 0 QSOs updated, 1 records skipped (1 with a field length that does not fit)")
        << events.join('|').toStdString();
    EXPECT_EQ(qso("RA9AA").Comment(), "73 " + flags + QString::fromUtf8(" \U0001F44D"));
    EXPECT_EQ(qso("RA9AB").TimeOnAsString().left(4), "1210");
    EXPECT_EQ(qso("RA9AC").Call(), "");
    EXPECT_EQ(qso("RA9AD").TimeOnAsString().left(4), "1230");
}

// ---- Counts in characters or bytes, line ends changed after counting -------------------------

// How a writer counts a value's length: in characters, in UTF-8 bytes, or in UTF-16 units (as
// String.length does in JavaScript, Java and C#: a character beyond the Basic Multilingual
// Plane counts two).
enum class Counted { Characters, Bytes, Units };

qsizetype CountedLength(Counted counted, const QString& value)
{
    return counted == Counted::Bytes   ? value.toUtf8().size()
           : counted == Counted::Units ? value.size()
                                       : vx::logtext::TextLength(value);
}

// A field as such a writer writes it.
QString CountedField(Counted counted, int field, const QString& value)
{
    return QString::fromLatin1(ADIFFieldTags[field]) + QString::number(CountedLength(counted, value)) + ">" + value;
}

// A value as the log keeps it.
QString KeptValue(int field, const QString& value)
{
    TLogRecord scratch;
    scratch.SetFieldAsString(field, value);
    return scratch.FieldAsString(field);
}

struct CountedLogCase {
    const char* name;
    Counted counted;
    bool crlf;          // counted on text with CR LF line ends, else LF
    bool lineEndsSwapped; // the line ends changed to the other kind after counting
};

class CountedLogImport : public RoundTrip, public ::testing::WithParamInterface<CountedLogCase> {};

// A generated log of 2,000 QSOs with non-ASCII values (Cyrillic, accented Latin, Greek, Japanese,
// emoji and flags, values of several lines) in every position of their records, the last before
// <EOR> included, with and without a blank before <EOR>: every QSO is inserted with every value
// whole, whatever the counts and line ends, and comes back the same through our export.
TEST_P(CountedLogImport, EveryQSOWithEveryValueWhole)
{
    const CountedLogCase c = GetParam();
    const QString texts[] = {QString::fromUtf8("Новосибирск"),
                             QString::fromUtf8("спасибо за QSO"),
                             QString::fromUtf8("Юрий"),
                             QString::fromUtf8("Montréal"),
                             QString::fromUtf8("Grüße aus Köln"),
                             QString::fromUtf8("São Paulo"),
                             QString::fromUtf8("Ελλάδα"),
                             QString::fromUtf8("東京都"),
                             QString::fromUtf8("山田太郎"),
                             QString::fromUtf8("ありがとう 73"),
                             QString::fromUtf8("73 \U0001F600"),
                             QString::fromUtf8("73 \U0001F1E9\U0001F1EA\U0001F1FA\U0001F1F8 \U0001F44D"),
                             QString::fromUtf8("\U0001F44D\U0001F44D\U0001F44D\U0001F600\U0001F600\U0001F600\U0001F600"),
                             QString::fromUtf8("Sí \U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7\U0001F1EE\U0001F1F9 73"),
                             QString::fromUtf8("Zoë \U0001F600\nline \U0001F44D\U0001F44D\U0001F44D\U0001F44D\U0001F44D"),
                             QString::fromUtf8("first line\nsecond line"),
                             QString::fromUtf8("первая строка\nвторая\nтретья"),
                             QString::fromUtf8("Łódź\n東京"),
                             "tnx fer QSO"};
    const int textFields[] = {LogField::Comment, LogField::Notes,  LogField::Name,     LogField::QTH,
                              LogField::QSLVia,  LogField::SATName, LogField::ContestID};
    const QString newLine = c.crlf ? "\r\n" : "\n";
    const QString separators[] = {"", " ", newLine, " " + newLine + "  "};
    std::mt19937 random(64);

    // The records as text with the line ends they were counted with, and the values of each.
    constexpr int Count = 2000;
    QString text = "Generated" + newLine + "<ADIF_VER:5>3.1.4 <EOH>" + newLine;
    std::vector<std::vector<std::pair<int, QString>>> written(Count);
    for (int n = 0; n < Count; ++n) {
        std::vector<std::pair<int, QString>> fields = {
            {LogField::Call, QStringLiteral("U%1AB").arg(n)},
            {LogField::QSODate, QDate(2020, 1, 1).addDays(n / 100).toString("yyyyMMdd")},
            {LogField::TimeOn, QTime(0, 0).addSecs(n % 100 * 600).toString("hhmm")},
            {LogField::Band, "20m"},
            {LogField::Mode, "SSB"}};
        for (const int field : textFields) {
            if (random() % 3 != 0) {
                QString value = texts[random() % std::size(texts)];
                fields.emplace_back(field, value.replace("\n", newLine));
            }
        }
        std::shuffle(fields.begin(), fields.end(), random);
        // Every other record ends on a non-ASCII value (every text but the last).
        if (n % 2 == 0) {
            const int last = textFields[n % std::size(textFields)];
            std::erase_if(fields, [last](const auto& f) { return f.first == last; });
            QString value = texts[n / 2 % (std::size(texts) - 1)];
            fields.emplace_back(last, value.replace("\n", newLine));
        }
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const auto& [field, value] = fields[k];
            text += CountedField(c.counted, field, value);
            if (k + 1 < fields.size())
                text += separators[random() % std::size(separators)];
        }
        text += (n % 4 < 2 ? " <EOR>" : "<EOR>") + newLine;
        written[n] = fields;
    }
    if (c.lineEndsSwapped) {
        if (c.crlf)
            text.replace("\r\n", "\n");
        else
            text.replace("\n", "\r\n");
    }

    openLog();
    const ImportCounts r = importAndWait(writeAdif("counted.adi", text.toUtf8()));
    EXPECT_EQ(r.Inserted, Count);
    EXPECT_EQ(r.Skipped, 0);
    EXPECT_EQ(events.last(), QStringLiteral("%1 QSOs inserted, 0 QSOs updated").arg(Count));
    const QStringList lines = log->LogBook();
    ASSERT_EQ(lines.size(), Count);
    QHash<QString, QString> byCall;
    for (const QString& line : lines)
        byCall.insert(line.section(';', 3, 3), line);
    // Each value as the log keeps the text of the file.
    const auto kept = [&](int field, QString value) {
        if (c.lineEndsSwapped)
            value = c.crlf ? value.replace("\r\n", "\n") : value.replace("\n", "\r\n");
        return KeptValue(field, value);
    };
    int wrong = 0;
    for (int n = 0; n < Count && wrong < 10; ++n) {
        const QString call = QStringLiteral("U%1AB").arg(n);
        ASSERT_TRUE(byCall.contains(call)) << call.toStdString();
        TLogRecord q;
        q.ExplodeQSOLine(byCall.value(call));
        for (const auto& [field, value] : written[n]) {
            const QString expected = kept(field, value);
            if (q.FieldAsString(field) != expected) {
                ++wrong;
                ADD_FAILURE() << call.toStdString() << " field " << field << ": " << q.FieldAsString(field).toStdString()
                              << " instead of " << expected.toStdString();
            }
        }
    }

    const QStringList again = exportAndImportAgain();
    EXPECT_TRUE(again == lines) << Differences(lines, again);
}

INSTANTIATE_TEST_SUITE_P(Counts, CountedLogImport,
                         ::testing::Values(CountedLogCase{"CharactersLF", Counted::Characters, false, false},
                                           CountedLogCase{"CharactersCRLF", Counted::Characters, true, false},
                                           CountedLogCase{"BytesLF", Counted::Bytes, false, false},
                                           CountedLogCase{"BytesCRLF", Counted::Bytes, true, false},
                                           CountedLogCase{"UTF16UnitsLF", Counted::Units, false, false},
                                           CountedLogCase{"UTF16UnitsCRLF", Counted::Units, true, false},
                                           CountedLogCase{"CharactersLFNowCRLF", Counted::Characters, false, true},
                                           CountedLogCase{"CharactersCRLFNowLF", Counted::Characters, true, true},
                                           CountedLogCase{"BytesLFNowCRLF", Counted::Bytes, false, true},
                                           CountedLogCase{"BytesCRLFNowLF", Counted::Bytes, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Values holding a typed tag -------------------------------------------------------------

namespace {

// A log of QSOs whose COMMENT and NOTES hold text beyond ASCII with an <EOR>, <eor> or
// <CALL:4>... typed into it, first, in the middle or last in their record, some NOTES on two
// lines, as one writer writes it; the fields of each QSO.
struct TypedTagLog {
    QString Text;
    std::vector<std::vector<std::pair<int, QString>>> Written;
};

TypedTagLog WriteTypedTagLog(Counted counted, const QString& newLine, int first, int count, unsigned seed)
{
    const QString typed[] = {QString::fromUtf8("Спасибо за QSO <EOR> 73"),
                             QString::fromUtf8("Юрий, Новосибирск <CALL:4>DL1X ok"),
                             QString::fromUtf8("Спасибо <EOR>x"),
                             QString::fromUtf8("Привет <eor> до свидания"),
                             QString::fromUtf8("Grüße aus Köln <CALL:4>K1AB 73"),
                             QString::fromUtf8("東京から <EOR> 73"),
                             QString::fromUtf8("Ελλάδα <eor>"),
                             QString::fromUtf8("Привет <EOR>"),
                             QString::fromUtf8("73 \U0001F600 <eor> \U0001F44D"),
                             QString::fromUtf8("Zoë \U0001F1E9\U0001F1EA <CALL:4>DL1X de DL"),
                             QString::fromUtf8("Юрий <CALL:4>UA9X")};
    const QString twoLines[] = {QString::fromUtf8("Привет\nмир <eor> 73"),
                                QString::fromUtf8("первая строка\n<EOR> вторая"),
                                QString::fromUtf8("Юрий\n<CALL:4>DL1X ok"),
                                QString::fromUtf8("спасибо\nза QSO <EOR>")};
    const QString names[] = {QString::fromUtf8("Юрий"), QString::fromUtf8("Zoë"), QString::fromUtf8("山田太郎"), "Bob"};
    const QString separators[] = {"", " ", newLine};
    std::mt19937 random(seed);
    TypedTagLog log;
    log.Text = "Generated" + newLine + "<ADIF_VER:5>3.1.4 <EOH>" + newLine;
    for (int n = first; n < first + count; ++n) {
        std::vector<std::pair<int, QString>> fields = {
            {LogField::Call, QStringLiteral("T%1AB").arg(n)},
            {LogField::QSODate, QDate(2020, 1, 1).addDays(n / 100).toString("yyyyMMdd")},
            {LogField::TimeOn, QTime(0, 0).addSecs(n % 100 * 600).toString("hhmm")},
            {LogField::Band, "40m"},
            {LogField::Mode, "SSB"},
            {LogField::Name, names[random() % std::size(names)]}};
        std::shuffle(fields.begin(), fields.end(), random);
        QString notes =
            random() % 3 == 0 ? twoLines[random() % std::size(twoLines)] : typed[random() % std::size(typed)];
        // First, in the middle or last in the record, in turn.
        const auto place = [&fields](int turn) {
            return fields.begin() + (turn == 0 ? 0 : turn == 1 ? fields.size() / 2 : fields.size());
        };
        fields.insert(place(n % 3), {LogField::Comment, typed[random() % std::size(typed)]});
        fields.insert(place(n / 3 % 3), {LogField::Notes, notes.replace("\n", newLine)});
        for (std::size_t k = 0; k < fields.size(); ++k) {
            log.Text += CountedField(counted, fields[k].first, fields[k].second);
            if (k + 1 < fields.size())
                log.Text += separators[random() % std::size(separators)];
        }
        log.Text += (n % 2 ? " <EOR>" : "<EOR>") + newLine;
        log.Written.push_back(std::move(fields));
    }
    return log;
}

// What is wrong in the open log, against the QSOs written: QSOs changed (a field not as
// written), absent, or made up (a call nobody wrote, or a QSO twice); a few of each.
struct LogCheck {
    int Changed = 0;
    int Absent = 0;
    int MadeUp = 0;
    QStringList Examples;
};

LogCheck CheckLog(const QStringList& lines, const std::vector<std::vector<std::pair<int, QString>>>& written)
{
    LogCheck check;
    QHash<QString, QString> byCall;
    for (const QString& line : lines) {
        const QString call = line.section(';', 3, 3);
        if (byCall.contains(call))
            ++check.MadeUp;
        byCall.insert(call, line);
    }
    QSet<QString> calls;
    for (const auto& fields : written) {
        QString call;
        for (const auto& [field, value] : fields) {
            if (field == LogField::Call)
                call = value;
        }
        calls.insert(call);
        if (!byCall.contains(call)) {
            ++check.Absent;
            continue;
        }
        TLogRecord q;
        q.ExplodeQSOLine(byCall.value(call));
        for (const auto& [field, value] : fields) {
            if (q.FieldAsString(field) != KeptValue(field, value)) {
                ++check.Changed;
                if (check.Examples.size() < 5)
                    check.Examples << call + ": " + q.FieldAsString(field) + " instead of " + value;
                break;
            }
        }
    }
    for (auto it = byCall.cbegin(); it != byCall.cend(); ++it) {
        if (!calls.contains(it.key())) {
            ++check.MadeUp;
            if (check.Examples.size() < 10)
                check.Examples << "made up: " + it.value();
        }
    }
    return check;
}

struct TypedTagCase {
    const char* name;
    Counted counted;
    bool crlf;
};

class TypedTagLogImport : public ImportFixture, public ::testing::WithParamInterface<TypedTagCase> {};

} // namespace

// Each file is read by the one count its writer used, so a value holding an <EOR> or a field
// typed after text whose bytes, UTF-16 units or line ends another count would end on comes in
// whole, and no QSO is changed, lost or made up from a comment.
TEST_P(TypedTagLogImport, EveryQSOWhole)
{
    const TypedTagCase c = GetParam();
    constexpr int Count = 2000;
    const TypedTagLog written = WriteTypedTagLog(c.counted, c.crlf ? "\r\n" : "\n", 0, Count, 74);
    openLog();
    const ImportCounts r = importAndWait(writeAdif("typed.adi", written.Text.toUtf8()));
    EXPECT_EQ(r.Inserted, Count);
    EXPECT_EQ(r.Updated, 0);
    EXPECT_EQ(r.Skipped, 0);
    const LogCheck check = CheckLog(log->LogBook(), written.Written);
    EXPECT_EQ(check.Changed, 0) << check.Examples.join('\n').toStdString();
    EXPECT_EQ(check.Absent, 0);
    EXPECT_EQ(check.MadeUp, 0) << check.Examples.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Counts, TypedTagLogImport,
                         ::testing::Values(TypedTagCase{"CharactersLF", Counted::Characters, false},
                                           TypedTagCase{"CharactersCRLF", Counted::Characters, true},
                                           TypedTagCase{"UTF16UnitsLF", Counted::Units, false},
                                           TypedTagCase{"UTF16UnitsCRLF", Counted::Units, true},
                                           TypedTagCase{"BytesLF", Counted::Bytes, false},
                                           TypedTagCase{"BytesCRLF", Counted::Bytes, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files glued together from a writer that counts characters and one that counts bytes (or
// UTF-16 units), the second with its header in the middle: no single count fits them, and still
// every QSO is whole or reported as skipped, none changed or made up.
TEST_F(ImportFixture, FilesGluedFromTwoWritersKeepEveryQSOWholeOrReportIt)
{
    const struct {
        Counted first;
        const char* firstNewLine;
        Counted second;
        const char* secondNewLine;
    } cases[] = {
        {Counted::Characters, "\n", Counted::Bytes, "\r\n"},
        {Counted::Bytes, "\n", Counted::Characters, "\n"},
        {Counted::Units, "\r\n", Counted::Characters, "\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const TypedTagLog first = WriteTypedTagLog(c.first, c.firstNewLine, 0, 1000, 7 + n);
        const TypedTagLog second = WriteTypedTagLog(c.second, c.secondNewLine, 1000, 1000, 8 + n);
        std::vector<std::vector<std::pair<int, QString>>> written = first.Written;
        written.insert(written.end(), second.Written.begin(), second.Written.end());
        log->SetLogFileName(QStringLiteral("glued%1.log").arg(++n));
        openLog();
        const ImportCounts r = importAndWait(writeAdif("glued.adi", (first.Text + second.Text).toUtf8()));
        EXPECT_EQ(r.Updated, 0) << n;
        EXPECT_EQ(r.Inserted + r.Skipped, 2000) << n;
        EXPECT_EQ(log->LogBook().size(), r.Inserted) << n;
        const LogCheck check = CheckLog(log->LogBook(), written);
        EXPECT_EQ(check.Changed, 0) << n << ": " << check.Examples.join('\n').toStdString();
        EXPECT_EQ(check.Absent, r.Skipped) << n;
        EXPECT_EQ(check.MadeUp, 0) << n << ": " << check.Examples.join('\n').toStdString();
    }
}

// A record that two counts read equally well, and differently: each value ends on a field in
// either, with a tag the other takes as a field inside one value each.  It is reported, not
// inserted with a value cut or a field made up; the QSO after it is read.
TEST_F(ImportFixture, ARecordTwoCountsReadEquallyWellIsReported)
{
    openLog();
    const QByteArray text = Header +
                            "<CALL:5>DL1AB <QSO_DATE:8>20240101 <COMMENT:18>\xd0\xb0\xd0\xb1\xd0\xb2\xd0\xb3\xd0\xb4"
                            "\xd0\xb5\xd0\xb6\xd0\xb7\xd0\xb8<APP_X:0> "
                            "<NOTES:28>1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\nz<APP_Y:0> "
                            "<QTH:4>\xd0\xb6\r\nz <EOR>\r\n"
                            "<CALL:5>DL2XY <QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW <EOR>\r\n";
    const ImportCounts r = importAndWait(writeAdif("twoways.adi", text));
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(r.Skipped, 1);
    EXPECT_EQ(events.last(), "1 QSOs inserted, 0 QSOs updated, 1 records skipped (1 whose field lengths read more "
                             "than one way)")
        << events.join('|').toStdString();
    EXPECT_TRUE(qso("DL1AB").Call().isEmpty());
    EXPECT_EQ(qso("DL2XY").TimeOnAsString(), "120000");
}

// The faults of values holding a typed tag, each in a file of its own: every QSO whole, nothing
// skipped, no call taken from a comment.
TEST_F(ImportFixture, TypedTagsAfterTextBeyondASCIIStayInTheirValue)
{
    const auto qsoFields = [](std::initializer_list<std::pair<int, QString>> before,
                              std::initializer_list<std::pair<int, QString>> after) {
        std::vector<std::pair<int, QString>> fields(before);
        fields.insert(fields.end(), after);
        return fields;
    };
    const std::pair<int, QString> call{LogField::Call, "DL1AB"}, date{LogField::QSODate, "20240301"},
        time{LogField::TimeOn, "1230"}, band{LogField::Band, "20m"}, mode{LogField::Mode, "SSB"};
    const QString cyrillicCall = QString::fromUtf8("Юрий, Новосибирск <CALL:4>DL1X ok");
    const QString thanks = QString::fromUtf8("Спасибо за QSO <EOR> 73 и удачи");
    const std::pair<int, QString> callComment{LogField::Comment, cyrillicCall}, thanksComment{LogField::Comment, thanks};
    const struct {
        const char* name;
        Counted counted;
        const char* newLine;
        std::vector<std::pair<int, QString>> fields;
    } cases[] = {
        // The byte reading of the 33 characters ends at the typed <CALL:4>.
        {"TypedCallBeforeTheCall", Counted::Characters, "\r\n",
         qsoFields({date, time, callComment}, {call, band, mode})},
        {"TypedCallInUTF16Units", Counted::Units, "\n",
         qsoFields({date, time, {LogField::Comment, QString::fromUtf8("73 \U0001F600 <CALL:4>DL1X ok")}},
                   {call, band, mode})},
        // An <EOR> typed into a value first in the record, or before band and mode, or before
        // the start time.
        {"TypedEORFirst", Counted::Characters, "\r\n", qsoFields({thanksComment}, {call, date, time, band, mode})},
        {"TypedEORBeforeBandAndMode", Counted::Characters, "\n",
         qsoFields({call, date, time, thanksComment}, {band, mode})},
        {"TypedEORBeforeTheTime", Counted::Characters, "\n", qsoFields({call, date, thanksComment}, {time, band, mode})},
        {"TypedEORAndATextAfterIt", Counted::Characters, "\r\n",
         qsoFields({call, date, time, band, mode, {LogField::Comment, QString::fromUtf8("Спасибо <EOR>x")}}, {})},
        {"TypedEORInUTF16Units", Counted::Units, "\r\n",
         qsoFields({{LogField::Comment, QString::fromUtf8("73 \U0001F1E9\U0001F1EA <EOR> \U0001F44D")}},
                   {call, date, time, band, mode})},
        // Counted in bytes with LF: the reading that counts LF as two bytes is shorter.
        {"TwoLineNotesInBytesWithLF", Counted::Bytes, "\n",
         qsoFields({call, date, time, {LogField::Notes, QString::fromUtf8("Привет\nмир <eor> 73")}}, {band, mode})},
        {"TwoLineNotesLastInBytesWithLF", Counted::Bytes, "\n",
         qsoFields({call, date, time, band, mode, {LogField::Notes, QString::fromUtf8("спасибо\nза QSO <EOR>")}}, {})},
    };
    openLog();
    int n = 0;
    for (const auto& c : cases) {
        // Each case in a log of its own, with a plain QSO after it.
        const QString newLine = QString::fromLatin1(c.newLine);
        QString text = "Generated" + newLine + "<ADIF_VER:5>3.1.4 <EOH>" + newLine;
        std::vector<std::pair<int, QString>> fields = c.fields;
        for (auto& [field, value] : fields) {
            if (field == LogField::Call)
                value = QStringLiteral("DL%1AB").arg(++n);
            value.replace("\n", newLine);
            text += CountedField(c.counted, field, value) + " ";
        }
        text += "<EOR>" + newLine + "<CALL:5>DL2XY <QSO_DATE:8>20240301 <TIME_ON:4>1300 <EOR>" + newLine;
        const int before = int(log->LogBook().size());
        const ImportCounts r = importAndWait(writeAdif(QStringLiteral("case%1.adi").arg(n), text.toUtf8()));
        EXPECT_EQ(r.Skipped, 0) << c.name;
        EXPECT_EQ(r.Inserted + r.Updated, 2) << c.name;
        EXPECT_EQ(log->LogBook().size(), before + (n == 1 ? 2 : 1)) << c.name;
        const LogCheck check = CheckLog(log->LogBook().filter(QStringLiteral(";DL%1AB;").arg(n)), {fields});
        EXPECT_EQ(check.Changed + check.Absent + check.MadeUp, 0)
            << c.name << ": " << check.Examples.join('\n').toStdString();
        EXPECT_TRUE(qso("DL1X").Call().isEmpty()) << c.name;
        EXPECT_TRUE(qso("K1AB").Call().isEmpty()) << c.name;
    }
}

// A QSO carries what its record says: the band comes from the record, else from its frequency
// by the band plan, else it stays empty; a missing mode stays empty.
TEST_F(RoundTrip, BandAndModeOnlyFromTheRecord)
{
    openLog();
    const struct {
        const char* call;
        QByteArray fields;
        const char* band;
        const char* mode;
    } cases[] = {
        {"KG4NEX", "<BAND:4>23cm <FREQ:8>1296.200 <MODE:5>QRA64", "", "QRA64"},
        {"NB1A", "<MODE:3>FT8", "", "FT8"},
        {"NB2A", "<FREQ:6>14.074 <MODE:3>FT8", "20m", "FT8"},
        {"NB3A", "<BAND:5>2190m <FREQ:6>0.1360 <MODE:2>CW", "", "CW"},
        {"NB4A", "<BAND:3>8m <FREQ:6>7.0300 <MODE:2>CW", "40m", "CW"},
        {"NM1A", "<BAND:3>20m", "20m", ""},
        {"NM2A", "<BAND:3>20m <MODE:5>MTONE", "20m", ""},
        {"NB5A", "<BAND:3>17m <FREQ:6>14.074 <MODE:3>SSB", "17m", "SSB"},
        {"NN1A", "", "", ""},
    };
    QByteArray text = Header;
    for (const auto& c : cases)
        text += "<CALL:" + QByteArray::number(qstrlen(c.call)) + ">" + c.call +
                " <QSO_DATE:8>20240301 <TIME_ON:4>1200 " + c.fields + " <EOR>\r\n";
    const ImportCounts r = importAndWait(writeAdif("bands.adi", text));
    ASSERT_EQ(r.Inserted, int(std::size(cases)));
    for (const auto& c : cases) {
        const TLogRecord q = qso(c.call);
        EXPECT_EQ(q.BandAsString(), c.band) << c.call;
        EXPECT_EQ(q.ModeAsString(), c.mode) << c.call;
    }
    EXPECT_TRUE(events.contains("9 QSOs inserted, 0 QSOs updated, 6 QSOs without band or mode"))
        << events.join('|').toStdString();

    const QStringList lines = log->LogBook();
    const QStringList again = exportAndImportAgain();
    EXPECT_TRUE(again == lines) << Differences(lines, again);
}

TEST_F(ImportFixture, ImportingAFileAgainUpdatesEveryQSOAndLeavesTheFileAsItWas)
{
    openLog();
    const QString file = TestData("adif/ADIF_316_test_QSOs_2025_08_27.adi");
    importAndWait(file);
    const QByteArray before = readBytes();
    const ImportCounts again = importAndWait(file);
    EXPECT_EQ(again.Inserted, 0);
    EXPECT_EQ(again.Updated, 6191);
    EXPECT_EQ(again.QSOs, 6191);
    EXPECT_EQ(readBytes(), before);
    // The file is a log: one header line, then the QSO lines in their sorted order.
    const QStringList lines = fileLines();
    EXPECT_EQ(lines.first(), TLogRecord::FileHeader());
    EXPECT_EQ(lines.mid(1), log->LogBook());
}

TEST_F(ImportFixture, LoTWReportConfirmsTheQSOsOfTheLogAndInsertsNothing)
{
    const QString report = TestData("lotw/lotwreport_qsldetail.adi");
    const TLogADIFUtils::TConversion converted = TLogADIFUtils::Convert(report);
    ASSERT_EQ(converted.QSOs, 85);
    // The log holds the report's QSOs as logged 10 minutes later, without confirmations.
    QStringList lines;
    for (const QString& line : converted.Lines.mid(1)) {
        TLogRecord r;
        r.ExplodeQSOLine(line);
        r.SetTimeOnHHMM(r.QSODateTime().addSecs(600));
        r.SetQSLRcvd("N");
        r.SetQSLLoTWRcvd("N");
        r.SetGridSquare("");
        r.SetDXCC("");
        r.SetCQZone("");
        if (r.Call() == "IC8TEM")
            r.SetIOTA("");
        if (r.Call() == "G4WQG")
            r.SetIOTA("EU-999");
        lines << r.QSOLine();
    }
    openLog(lines);
    ASSERT_EQ(log->LogBook().size(), 85);

    const ImportCounts r = importAndWait(report);
    EXPECT_EQ(r.Updated, 85);
    EXPECT_EQ(r.Inserted, 0);
    int confirmed = 0;
    for (const QString& line : log->LogBook()) {
        TLogRecord q;
        q.ExplodeQSOLine(line);
        confirmed += q.QSLLoTWRcvd() == "Y";
        EXPECT_EQ(q.QSLRcvd(), "N") << "paper QSL " << q.Call().toStdString();
    }
    EXPECT_EQ(confirmed, 85);
    const TLogRecord ic8tem = qso("IC8TEM");
    EXPECT_EQ(ic8tem.GridSquare(), "JN70cn");
    EXPECT_EQ(ic8tem.DXCC(), "248");
    EXPECT_EQ(ic8tem.CQZone(), "15");
    EXPECT_EQ(ic8tem.IOTA(), "EU-031");
    EXPECT_EQ(qso("G4WQG").IOTA(), "EU-999");
    // Time and the rest of the QSO stay the log's.
    EXPECT_EQ(ic8tem.TimeOnAsString(), "140200");
}

TEST_F(ImportFixture, LoTWReportIntoAnEmptyLogInsertsNothing)
{
    openLog();
    const QByteArray before = readBytes();
    const ImportCounts r = importAndWait(TestData("lotw/lotwreport_qsldetail.adi"));
    EXPECT_EQ(r.Inserted, 0);
    EXPECT_EQ(r.Updated, 0);
    EXPECT_FALSE(r.Success);
    EXPECT_EQ(readBytes(), before);
    EXPECT_TRUE(events.contains("No QSOs imported or updated"));
}

TEST_F(ImportFixture, AConfirmationTakesOnlyTheValuesItHolds)
{
    TLogRecord q;
    q.ExplodeQSOLine(QSOLine("K1ABC", "20240301", "120000"));
    q.SetGridSquare("FN42");
    q.SetDXCC("291");
    q.SetCQZone("05");
    q.SetUSState("MA");
    openLog({q.QSOLine(), QSOLine("K2ABC", "20240301", "130000")});
    const QByteArray text = "<PROGRAMID:4>LoTW <EOH>\r\n"
                            "<CALL:5>K1ABC<QSO_DATE:8>20240301<TIME_ON:6>120500<BAND:3>20M<MODE:2>CW"
                            "<QSL_RCVD:1>Y<GRIDSQUARE:0><DXCC:0><CQZ:0><STATE:0><EOR>\r\n"
                            "<CALL:5>K2ABC<QSO_DATE:8>20240301<TIME_ON:6>130000<BAND:3>20M<MODE:2>CW"
                            "<QSL_RCVD:1>Y<DXCC:3>291<STATE:2>NY // New York<GRIDSQUARE:4>FN30<EOR>\r\n";
    const ImportCounts r = importAndWait(writeAdif("lotw.adi", text));
    EXPECT_EQ(r.Updated, 2);
    const TLogRecord k1 = qso("K1ABC");
    EXPECT_EQ(k1.QSLLoTWRcvd(), "Y");
    EXPECT_EQ(k1.GridSquare(), "FN42");
    EXPECT_EQ(k1.DXCC(), "291");
    EXPECT_EQ(k1.CQZone(), "05");
    EXPECT_EQ(k1.USState(), "MA");
    const TLogRecord k2 = qso("K2ABC");
    EXPECT_EQ(k2.USState(), "NY");
    EXPECT_EQ(k2.GridSquare(), "FN30");
    EXPECT_EQ(k2.QSLRcvd(), "N");
}

TEST_F(ImportFixture, RecordsAreFoundWhateverTheLines)
{
    openLog();
    // Two records on one line, then one that ends the file without a line end.
    const QByteArray text = Header + Record({{"CALL", "AA1A"}, {"QSO_DATE", "20240101"}, {"TIME_ON", "1000"}}) +
                            Record({{"call", "BB1B"}, {"qso_date", "20240101"}, {"time_on", "1100"}}) + "\n" +
                            "<Call:4>CC1C<QSO_DATE:8:D>20240101<TIME_ON:4>1200<EOR>";
    const ImportCounts r = importAndWait(writeAdif("lines.adi", text));
    EXPECT_EQ(r.Inserted, 3);
    EXPECT_EQ(log->LogBook().size(), 3);
    EXPECT_EQ(qso("CC1C").TimeOnAsString(), "120000");
}

struct WindowCase {
    const char* logDate;
    const char* logTime;
    const char* fileDate;
    const char* fileTime;
    bool merges;
};

class ImportWindow : public ImportFixture, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ImportWindow, SameDayWithin16Minutes)
{
    const WindowCase c = GetParam();
    openLog({QSOLine("DL1ABC", c.logDate, c.logTime)});
    const QByteArray text = Header + Record({{"CALL", "DL1ABC"}, {"QSO_DATE", c.fileDate}, {"TIME_ON", c.fileTime},
                                             {"BAND", "20m"}, {"MODE", "CW"}, {"NAME", "Hans"}});
    const ImportCounts r = importAndWait(writeAdif("w.adi", text));
    EXPECT_EQ(r.Updated, c.merges ? 1 : 0);
    EXPECT_EQ(r.Inserted, c.merges ? 0 : 1);
    if (c.merges) {
        // The log keeps its own start time.
        EXPECT_EQ(qso("DL1ABC").TimeOnAsString(), QString(c.logTime));
        EXPECT_EQ(qso("DL1ABC").Name(), "Hans");
    }
}

INSTANTIATE_TEST_SUITE_P(Matching, ImportWindow,
                         ::testing::Values(WindowCase{"20240301", "120000", "20240301", "1215", true},
                                           WindowCase{"20240301", "120000", "20240301", "121559", true},
                                           WindowCase{"20240301", "120000", "20240301", "1216", false},
                                           WindowCase{"20240301", "120000", "20240301", "1145", true},
                                           WindowCase{"20240301", "235500", "20240302", "0005", false}));

TEST_F(ImportFixture, TheSameQSOTwiceInAFileIsInsertedOnceAndUpdatedOnce)
{
    openLog();
    const QByteArray rec = Record({{"CALL", "DL1ABC"}, {"QSO_DATE", "20240301"}, {"TIME_ON", "1200"}});
    const ImportCounts r = importAndWait(writeAdif("twice.adi", Header + rec + "\n" + rec + "\n"));
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(r.Updated, 1);
}

TEST_F(ImportFixture, EmptyOrRefusedValuesNeverOverwriteTheLog)
{
    TLogRecord q;
    q.SetStationCallsign(OwnCall);
    q.SetQSODateAsString("20240301");
    q.SetTimeOnAsString("1200");
    q.SetCall("DL1ABC");
    q.SetBandAsString("20m");
    q.SetModeAsString("CW");
    q.SetName("Op");
    q.SetGridSquare("JO62");
    q.SetQSLRcvd("Y");
    q.SetQSLLoTWRcvd("Y");
    openLog({q.QSOLine()});
    const QByteArray base = "<CALL:6>DL1ABC <QSO_DATE:8>20240301 <TIME_ON:4>1201 <BAND:3>20m <MODE:2>CW ";
    const QByteArray text = Header + base + "<NAME:0> <GRIDSQUARE:0> <QSL_RCVD:1>V <LOTW_QSL_RCVD:1>N <EOR>\n" + base +
                            "<QSL_RCVD:1>N <COMMENT:3>tnx <EOR>\n";
    const ImportCounts r = importAndWait(writeAdif("keep.adi", text));
    EXPECT_EQ(r.Updated, 2);
    const TLogRecord after = qso("DL1ABC");
    EXPECT_EQ(after.Name(), "Op");
    EXPECT_EQ(after.GridSquare(), "JO62");
    EXPECT_EQ(after.QSLRcvd(), "Y");
    EXPECT_EQ(after.QSLLoTWRcvd(), "Y");
    EXPECT_EQ(after.Comment(), "tnx");
}

TEST_F(ImportFixture, RecordsThatAreNoQSOAreSkippedAndCounted)
{
    openLog();
    const QByteArray text = Header + Record({{"CALL", "AA1A"}, {"QSO_DATE", "20210230"}}) + "\n" +
                            Record({{"QSO_DATE", "20210301"}, {"TIME_ON", "1000"}}) + "\n" +
                            Record({{"CALL", "BB1B"}, {"QSO_DATE", "20210301"}, {"TIME_ON", "2561"}}) + "\n" +
                            Record({{"CALL", "CC1C"}}) + "\n" +
                            // No reading of the count fits (neither 14 characters nor 14 bytes end
                            // on a field): the record is skipped, the next one is read on its own.
                            "<CALL:4>EE1E <QSO_DATE:8>20210301 <TIME_ON:4>1000 <COMMENT:14>спасиб<EOR>\n" +
                            Record({{"CALL", "DD1D"}, {"QSO_DATE", "20210301"}, {"TIME_ON", "1000"}}) + "\n";
    const ImportCounts r = importAndWait(writeAdif("skip.adi", text));
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(r.Skipped, 5);
    EXPECT_EQ(qso("DD1D").Call(), "DD1D");
    EXPECT_TRUE(events.contains("1 QSOs inserted, 0 QSOs updated, 1 QSOs without band or mode, 5 records skipped "
                                "(1 with a field length that does not fit, 4 without call or valid date and time)"))
        << events.join('|').toStdString();
}

TEST_F(ImportFixture, eQSLInboxConfirmsMatchesAndRejectsTheRest)
{
    TLogRecord q;
    q.SetStationCallsign("DJ3EI");
    q.SetQSODateAsString("20240322");
    q.SetTimeOnAsString("172400");
    q.SetCall("II2GM");
    q.SetBandAsString("40m");
    q.SetModeAsString("SSB");
    q.SetRSTRcvd("55");
    q.SetRSTSent("57");
    openLog({q.QSOLine()});
    const QByteArray text = "Received eQSLs for DJ3EI \r\nfor QSOs between 04-Mar-2024 and 31-Dec-2034\r\n"
                            "<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<ADIF_Ver:5>3.1.0\r\n<EOH>\r\n"
                            "<CALL:5>II2GM<QSO_DATE:8:D>20240322<TIME_ON:4>1730<BAND:3>40M<MODE:3>SSB"
                            "<RST_SENT:2>59<QSL_SENT:1>Y<QSL_SENT_VIA:1>E<PROP_MODE:3>SAT<EOR>\r\n"
                            "<CALL:5>K1ABC<QSO_DATE:8:D>20240323<TIME_ON:4>0800<BAND:3>20M<MODE:2>CW"
                            "<RST_SENT:3>599<QSL_SENT:1>Y<EOR>\r\n"
                            "<CALL:5>K2ABC<QSO_DATE:8:D>20240323<TIME_ON:4>0900<BAND:3>20M<MODE:2>CW"
                            "<QSL_SENT:1>Y<APP_EQSL_SWL:1>Y<EOR>\r\n";
    const ImportCounts r = importAndWait(writeAdif("inbox.adi", text));
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(r.Inserted, 0);
    EXPECT_EQ(log->LogBook().size(), 1);
    const TLogRecord after = qso("II2GM");
    EXPECT_EQ(after.QSLeQSLRcvd(), "Y");
    EXPECT_EQ(after.RSTRcvd(), "59");
    EXPECT_EQ(after.RSTSent(), "57");
    EXPECT_EQ(after.QSLSent(), "N");
    EXPECT_EQ(after.PropMode(), pmNone);

    // The unmatched record (not the listener's) is kept aside with the comment "eQSL".
    const QStringList lines = fileLines(dir.filePath("eqsl_rejected.log"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], TLogRecord::FileHeader());
    TLogRecord k;
    k.ExplodeQSOLine(lines[1]);
    EXPECT_EQ(k.Call(), "K1ABC");
    EXPECT_EQ(k.StationCallsign(), "DJ3EI");
    EXPECT_EQ(k.Comment(), "eQSL");
}

// ---- Bad input and failures --------------------------------------------------------------

struct BadInputCase {
    const char* name;
    QByteArray text;
    const char* status;
};

class ImportBadInput : public ImportFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(ImportBadInput, NothingChangesAndTheResultSaysWhy)
{
    openLog({QSOLine("DL1ABC", "20240301", "120000")});
    const QByteArray before = readBytes();
    const BadInputCase c = GetParam();
    const ImportCounts r = importAndWait(writeAdif("bad.adi", c.text));
    EXPECT_FALSE(r.Success);
    EXPECT_EQ(r.Inserted, 0);
    EXPECT_EQ(readBytes(), before);
    EXPECT_EQ(events.last(), QString::fromLatin1(c.status)) << events.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportBadInput,
    ::testing::Values(
        BadInputCase{"HugeLength", Header + "<CALL:1073741824>AA1A <QSO_DATE:8>20240101",
                     "No QSOs imported or updated, 1 records skipped (1 cut off at the end of the file)"},
        BadInputCase{"TagWithoutClose", Header + "<CALL:4 AA1A <QSO_DATE:8>20240101 <TIME_ON:4>1000 <EOR>",
                     "No QSOs imported or updated, 1 records skipped (1 without call or valid date and time)"},
        BadInputCase{"Truncated", Header + "<CALL:4>AA1A <QSO_DATE:8>2024", "No QSOs imported or updated, 1 records skipped (1 cut off at the end of the file)"},
        BadInputCase{"NoHeaderEnd", "<CALL:4>AA1A <QSO_DATE:8>20240101 <EOR>", "No QSOs imported or updated"},
        BadInputCase{"LengthPastTheEndOfTheFile", Header + QSO_ + "<COMMENT:50>short <EOR>\r\n",
                     "No QSOs imported or updated, 1 records skipped (1 with a field length that does not fit)"},
        BadInputCase{"LengthOverTheRecordEnd", Header + QSO_ + "<COMMENT:20>short <EOR>\r\n<CALL:1>X <EOR>\r\n",
                     "No QSOs imported or updated, 2 records skipped (1 with a field length that does not fit, 1 without call or valid date and time)"},
        // Counted neither in characters nor in bytes: the count takes no <EOR> or field of the next
        // record into the value.
        BadInputCase{"NonASCIICountOverTheRecordEnd",
                     Header + QSO_ + "<COMMENT:14>\xd1\x81\xd0\xbf\xd0\xb0\xd1\x81\xd0\xb8\xd0\xb1<EOR>\r\n<CALL:1>X <EOR>\r\n",
                     "No QSOs imported or updated, 2 records skipped (1 with a field length that does not fit, 1 without "
                     "call or valid date and time)"},
        BadInputCase{"LengthsOverstatedInEveryRecord",
                     Header + "<CALL:999999>AA1A <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\r\n"
                              "<CALL:999999>BB1B <QSO_DATE:8>20240101 <TIME_ON:4>1300 <EOR>\r\n",
                     "No QSOs imported or updated, 2 records skipped (2 with a field length that does not fit)"},
        BadInputCase{"Length2Pow31", Header + "<CALL:2147483648>AA1A <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>",
                     "No QSOs imported or updated, 1 records skipped (1 with a field length that does not fit)"},
        BadInputCase{"Length2Pow63", Header + "<CALL:9223372036854775808>AA1A <QSO_DATE:8>20240101 <EOR>",
                     "No QSOs imported or updated, 1 records skipped (1 without call or valid date and time)"},
        BadInputCase{"LengthMinus1AsUnsigned", Header + "<CALL:4294967295>AA1A <QSO_DATE:8>20240101 <EOR>",
                     "No QSOs imported or updated, 1 records skipped (1 with a field length that does not fit)"},
        BadInputCase{"NegativeLength", Header + "<CALL:-4>AA1A <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>",
                     "No QSOs imported or updated, 1 records skipped (1 without call or valid date and time)"},
        // Lengths shrinking from tag to tag past the end of a file without <EOR>, and lengths
        // ending in turn inside the values of the short fields at the record's end.
        BadInputCase{"ShrinkingLengthsPastTheEnd",
                     Header + QSO_ + "<COMMENT:9000000><COMMENT:8999980><COMMENT:8999960>\r\n",
                     "No QSOs imported or updated, 1 records skipped (1 cut off at the end of the file)"},
        BadInputCase{"LengthsEndingInShortFields",
                     Header + QSO_ + "<COMMENT:34>abcde <COMMENT:28>abcde <NAME:4>abcd <QTH:4>wxyz <EOR>\r\n",
                     "No QSOs imported or updated, 1 records skipped (1 with a field length that does not fit)"},
        BadInputCase{"Binary", QByteArray("\x00\xff<\x01<EOH", 8), "No QSOs imported or updated"}),
    [](const auto& info) { return std::string(info.param.name); });

// A megabyte of random bytes, and the same after a header so that the records are read: the
// log is left as it was and the result says that nothing was imported.
TEST_F(ImportFixture, RandomBytesChangeNothing)
{
    openLog({QSOLine("DL1ABC", "20240301", "120000")});
    const QByteArray before = readBytes();
    std::mt19937 random(20240301);
    // Weighted towards what data specifiers are made of, so that many almost are.
    const QByteArray alphabet = "<<<<>>>>::::0123456789EORHCALeorhcal_ \r\n\xc3\xa9\xff";
    QByteArray noise(1 << 20, '\0');
    for (char& c : noise)
        c = random() % 4 == 0 ? char(random()) : alphabet[random() % alphabet.size()];
    for (const QByteArray& text : {noise, Header + noise}) {
        const ImportCounts r = importAndWait(writeAdif("noise.adi", text));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(r.Inserted + r.Updated, 0);
        EXPECT_EQ(readBytes(), before);
        EXPECT_TRUE(events.last().startsWith("No QSOs imported or updated")) << events.last().toStdString();
    }
    EXPECT_EQ(log->LogBook().size(), 1);
}

TEST_F(ImportFixture, AMissingFileStillEndsWithAResult)
{
    openLog();
    const ImportCounts r = importAndWait(dir.filePath("missing.adi"));
    EXPECT_FALSE(r.Success);
    EXPECT_EQ(r.LogFilename, path());
    EXPECT_TRUE(events.last().startsWith("Importing missing.adi failed: ")) << events.last().toStdString();
}

TEST_F(ImportFixture, ALogThatCannotBeWrittenIsLeftAsItWas)
{
    // A folder of its own that an ordinary user may read.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QDir(dir.path()).mkdir("ro");
    log->SetLogFolder(dir.filePath("ro"));
    writeLog({QSOLine("DL1ABC", "20240301", "120000")});
    ::chmod(QFile::encodeName(path()).constData(), 0644);
    openLog();
    const QByteArray before = readBytes();
    const QString adif = writeAdif("ok.adi", Header + Record({{"CALL", "AA1A"}, {"QSO_DATE", "20240101"}}));
    ::chmod(QFile::encodeName(adif).constData(), 0644);
    ImportCounts r;
    {
        ReadOnlyFolder readOnly(log->LogFolder());
        QFile probe(log->LogFolder() + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "this process may write into read-only folders";
        }
        r = importAndWait(adif);
    }
    EXPECT_FALSE(r.Success);
    EXPECT_EQ(r.Inserted, 0);
    EXPECT_EQ(readBytes(), before);
    EXPECT_TRUE(events.last().startsWith("Saving test.log failed: ")) << events.join('|').toStdString();
    EXPECT_EQ(log->LogBook().size(), 1);
    EXPECT_FALSE(log->ImportRunning());
}

TEST_F(ImportFixture, RejectedRecordsThatCannotBeKeptStopTheImport)
{
    TLogRecord q;
    q.ExplodeQSOLine(QSOLine("II2GM", "20240322", "172400", "40m", "SSB"));
    openLog({q.QSOLine()});
    const QByteArray before = readBytes();
    const QString adif = writeAdif("inbox.adi", "<PROGRAMID:21>eQSL.cc DownloadInBox <EOH>\r\n"
                                                "<CALL:5>II2GM<QSO_DATE:8>20240322<TIME_ON:4>1730<BAND:3>40M"
                                                "<MODE:3>SSB<QSL_SENT:1>Y<EOR>\r\n"
                                                "<CALL:5>K1ABC<QSO_DATE:8>20240323<TIME_ON:4>0800<BAND:3>20M"
                                                "<MODE:2>CW<QSL_SENT:1>Y<EOR>\r\n");
    ImportCounts r;
    {
        FileSizeLimit full(10);
        r = importAndWait(adif);
    }
    EXPECT_FALSE(r.Success);
    EXPECT_EQ(readBytes(), before);
    EXPECT_EQ(qso("II2GM").QSLeQSLRcvd(), "N");
    EXPECT_TRUE(events.last().startsWith("Saving eqsl_rejected.log failed: ")) << events.join('|').toStdString();
}

TEST_F(ImportFixture, AFileThatIsNoLogIsNeverWritten)
{
    writeBytes("just some text\r\n");
    const QByteArray before = readBytes();
    log->ADIFImport(writeAdif("ok.adi", Header + Record({{"CALL", "AA1A"}, {"QSO_DATE", "20240101"}})));
    ASSERT_TRUE(vxtest::waitUntil([&] { return !results.isEmpty(); }));
    EXPECT_FALSE(results.last().Success);
    EXPECT_EQ(readBytes(), before);
    EXPECT_EQ(events.last(), "test.log is no valid log book");
}

// ---- Concurrency --------------------------------------------------------------------------

TEST_F(ImportFixture, QSOsLoggedOrEditedWhileAnImportRunsAreKept)
{
    openLog({QSOLine("EDIT1", "20200101", "100000"), QSOLine("GONE1", "20200101", "110000")});
    const QString file = TestData("adif/ADIF_316_test_QSOs_2025_08_27.adi");
    log->ADIFImport(file);
    // The import read the log before these reach the file.
    TLogRecord r;
    r.SetQSODateAsString("20240101");
    r.SetTimeOnAsString("0800");
    r.SetCall("NEW1");
    ASSERT_TRUE(log->AddQSO(r));
    ASSERT_TRUE(log->EditQSO(rowOf("EDIT1")));
    log->EditRecord().SetName("Edited");
    log->SaveQSO();
    ASSERT_TRUE(log->DeleteQSO(rowOf("GONE1")));
    ASSERT_TRUE(vxtest::waitUntil([&] { return !results.isEmpty(); }, 60000));
    ASSERT_TRUE(vxtest::waitUntil([&] { return !log->LogIsLoading(); }));
    log->WaitForWriter();

    EXPECT_EQ(results.last().Inserted, 6191);
    EXPECT_EQ(results.last().QSOs, 6191 + 2);
    EXPECT_EQ(log->LogBook().size(), 6191 + 2);
    EXPECT_EQ(qso("NEW1").Call(), "NEW1");
    EXPECT_EQ(qso("EDIT1").Name(), "Edited");
    EXPECT_TRUE(qso("GONE1").Call().isEmpty());
    EXPECT_EQ(fileLines().mid(1), log->LogBook());
}

TEST_F(ImportFixture, ASecondImportWhileOneRunsIsRefusedWithAResult)
{
    openLog();
    const QString file = TestData("adif/qrz.adi");
    log->ADIFImport(file);
    log->ADIFImport(file);
    ASSERT_TRUE(vxtest::waitUntil([&] { return results.size() == 2; }, 60000));
    EXPECT_FALSE(results[0].Success);
    EXPECT_TRUE(events.contains("An ADIF import is still running"));
    EXPECT_EQ(results[1].Inserted, 924);
}

TEST_F(ImportFixture, TheLoTWReportIsMergedIntoEveryListedLog)
{
    openLog();
    const QString report = TestData("lotw/lotwreport_qsldetail.adi");
    QStringList logs;
    for (const char* name : {"a.log", "b.log"}) {
        const QString file = dir.filePath(name);
        QStringList lines{TLogRecord::FileHeader()};
        for (const QString& line : TLogADIFUtils::Convert(report).Lines.mid(1, 3))
            lines << line;
        writeBytes(vx::loglines::EncodeLines(lines), file);
        logs << file;
    }
    QDir().mkpath(dir.filePath("lotw"));
    QFile::copy(report, dir.filePath("lotw/lotwreport.adi"));
    log->LoTWInterface()->SetLoTWReportPath(dir.filePath("lotw"));
    log->ADIFImportLoTW({}, logs + QStringList{dir.filePath("missing.log")});
    ASSERT_TRUE(vxtest::waitUntil([&] { return results.size() == 3; }, 60000));
    EXPECT_EQ(results[0].LogFilename, logs[0]);
    EXPECT_EQ(results[0].Updated, 3);
    EXPECT_EQ(results[1].LogFilename, logs[1]);
    EXPECT_EQ(results[1].Updated, 3);
    EXPECT_FALSE(results[2].Success);
    EXPECT_TRUE(events.contains("Cannot open log book missing.log"));
    // The open log is not one of them and was not touched.
    EXPECT_EQ(log->LogBook().size(), 0);
}

TEST_F(ImportFixture, TheLoTWReportBecomesLogLines)
{
    const QString report = dir.filePath("lotwreport.adi");
    QFile::copy(TestData("lotw/lotwreport_qsldetail.adi"), report);
    bool success = false;
    int qsos = -1;
    log->OnLoTWLog = [&](bool s, int32_t n) {
        success = s;
        qsos = n;
    };
    log->WriteLoTWLog(report);
    ASSERT_TRUE(vxtest::waitUntil([&] { return qsos >= 0; }));
    EXPECT_TRUE(success);
    EXPECT_EQ(qsos, 85);
    const QStringList lines = fileLines(dir.filePath("lotwreport.log"));
    ASSERT_EQ(lines.size(), 86);
    EXPECT_EQ(lines[0], TLogRecord::FileHeader());
    TLogRecord first;
    first.ExplodeQSOLine(lines[1]);
    EXPECT_EQ(first.StationCallsign(), "R3LO");
    EXPECT_EQ(first.Call(), "IC8TEM");
    EXPECT_EQ(first.QSODateAsString(), "20260126");
}
