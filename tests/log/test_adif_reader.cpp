// The ADI reader: data specifiers wherever they stand, lengths that real files miscount,
// the header and its file kinds, encodings, and files larger than one read.
#include "core/RCTypes.h"
#include "log/ADIFReader.h"
#include "log/LogLines.h"
#include "log/LogRecord.h"
#include "log/LogText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <vector>

#include "QStringPrint.h"

using vx::adif::TADIFReader;
using vx::adif::TADIFRecord;
using vx::adif::TFileKind;
using vx::logtext::TextLength;

namespace {

struct ReadResult {
    bool Opened = false;
    bool HeaderFound = false;
    TFileKind Kind = TFileKind::Plain;
    QString OwnCall;
    QList<TADIFRecord> Records;
    bool Trailing = false;
};

ReadResult Read(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.adi");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    ReadResult r;
    TADIFReader reader;
    r.Opened = reader.Open(path);
    r.HeaderFound = reader.HeaderFound();
    r.Kind = reader.Kind();
    r.OwnCall = reader.OwnCall();
    TADIFRecord a;
    while (reader.Next(a))
        r.Records << a;
    r.Trailing = reader.TrailingData();
    return r;
}

const QByteArray Header = "header\r\n<EOH>\r\n";

struct ValueCase {
    const char* name;
    QByteArray record;
    int field;
    QString value;
};

class ReaderValues : public ::testing::TestWithParam<ValueCase> {};

} // namespace

TEST_P(ReaderValues, ValueOfOneField)
{
    const ValueCase c = GetParam();
    const ReadResult r = Read(Header + c.record);
    ASSERT_EQ(r.Records.size(), 1);
    EXPECT_EQ(r.Records[0].Values[c.field], c.value);
    EXPECT_TRUE(r.Records[0].Present[c.field]);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReaderValues,
    ::testing::Values(
        ValueCase{"LowerCaseTag", "<call:4>aa1a <eor>", LogField::Call, "aa1a"},
        ValueCase{"TypeIndicator", "<QSO_DATE:8:D>20240101<CALL:1>X<EOR>", LogField::QSODate, "20240101"},
        ValueCase{"BlanksTrimmed", "<NAME:9>  Bob    <EOR>", LogField::Name, "Bob"},
        ValueCase{"LessThanInValue", "<COMMENT:9>5 < 10 W <EOR>", LogField::Comment, "5 < 10 W"},
        ValueCase{"FirstOccurrenceWins", "<NAME:3>Bob <NAME:3>Tom <EOR>", LogField::Name, "Bob"},
        ValueCase{"ShortLengthCuts", "<NAME:2>Bobby <EOR>", LogField::Name, "Bo"},
        // Files count CR LF where they hold LF: the value stops at the next field.
        ValueCase{"CRLFCountedInLF", "<NOTES:9>one\ntwo\n<CALL:4>AA1A <EOR>", LogField::Notes, "one\ntwo"},
        ValueCase{"CallAfterCRLFOvercount", "<NOTES:9>one\ntwo\n<CALL:4>AA1A <EOR>", LogField::Call, "AA1A"},
        // UTF-8 bytes counted: the value stops at the next field.
        ValueCase{"Utf8ByteLength", "<QTH:9>Montr\xc3\xa9" "al <CALL:4>AA1A <EOR>", LogField::QTH,
                  QString::fromUtf8("Montréal")},
        // Characters counted, as we write them, and nothing in between.
        ValueCase{"CharacterLength", "<QTH:8>Montr\xc3\xa9" "al<CALL:4>AA1A<EOR>", LogField::QTH,
                  QString::fromUtf8("Montréal")},
        // Counted to one or two characters too many: the value stops where the record ends.
        ValueCase{"CRLFCountedBeforeRecordEnd", "<CALL:4>AA1A<NOTES:9>one\ntwo<EOR>", LogField::Notes, "one\ntwo"},
        ValueCase{"ZeroLength", "<NAME:0><CALL:4>AA1A <EOR>", LogField::Name, ""},
        ValueCase{"HugeLength", "<NAME:99999999999>Bob <CALL:4>AA1A <EOR>", LogField::Name, "Bob"},
        ValueCase{"UnclosedTagIsText", "<CALL:4 AA1A <NAME:3>Bob <EOR>", LogField::Name, "Bob"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text shaped like a tag is data as long as the length covers it; only a data specifier with
// a length ends a value early.
TEST(ADIFReader, TagShapedTextInsideAValueIsData)
{
    const struct {
        QByteArray value;
        QString expected;
    } cases[] = {
        {"<3", "<3"},
        {"<b>x</b>", "<b>x</b>"},
        {"a<b>;c", "a<b>;c"},
        {"<EOR>", "<EOR>"},
        {"tnx <3 QSO <b>Hans</b> & Gr\xc3\xbc\xc3\x9f" "e", QString::fromUtf8("tnx <3 QSO <b>Hans</b> & Grüße")},
        {"<APP_X_Y>", "<APP_X_Y>"},
    };
    for (const auto& c : cases) {
        const QByteArray length = QByteArray::number(TextLength(QString::fromUtf8(c.value)));
        // Right before the next field, and as the last value of its record.
        for (const QByteArray& record : {"<COMMENT:" + length + ">" + c.value + "<CALL:4>AA1A<EOR>",
                                         "<CALL:4>AA1A<COMMENT:" + length + ">" + c.value + "<EOR>"}) {
            const ReadResult r = Read(Header + record + "\r\n<CALL:4>BB1B <EOR>\r\n");
            ASSERT_EQ(r.Records.size(), 2) << record.toStdString();
            EXPECT_EQ(r.Records[0].Values[LogField::Comment], c.expected) << record.toStdString();
            EXPECT_EQ(r.Records[0].Values[LogField::Call], "AA1A") << record.toStdString();
            EXPECT_FALSE(r.Records[0].Broken) << record.toStdString();
        }
    }
}

// Our export writes lengths in characters and names itself in PROGRAMID; the reader counts such
// a file's lengths the same way, so every value we write comes back whole, also where non-ASCII
// letters before a tag or an <EOR> typed into it would make a byte or UTF-16 count end there.
// From another writer a value may be read short (a byte count that ends on the tag inside holds)
// or its record be reported broken (a shorter reading stops elsewhere while the value holds an
// <EOR>), but never with what follows it in the value.
TEST(ADIFReader, OurOwnRecordsReadBackWhole)
{
    const QString values[] = {QString::fromUtf8("tnx <3 QSO <b>Hans</b> & Grüße"), "a<b>,c", "<EOR>",
                              QString::fromUtf8("Łódź 東京 \U0001F600 <CALL <eor>"), "x</b", "see <CALL:5>K1ABC",
                              // Tags inside whose own lengths run past the value.
                              "a <eor> b", "a <eor> b c", "was <NAME:9>Pete", "note <NAME:9>Al", "<CALL:4>AB",
                              "text <CALL:4>", "<QTH:10>Elsewhere", "<NAME:99>", QString::fromUtf8("<QTH:3>é\U0001F600"),
                              // Counted in bytes or UTF-16 units these end on the tag inside.
                              QString::fromUtf8("ÿÿÿÿÿÿÿÿ <EOR> x"), QString::fromUtf8("Юрий Юрий <EOR>abc"),
                              QString::fromUtf8("Юрий <NAME:9>"), QString::fromUtf8("\U0001F44D\U0001F44D <EOR> x"),
                              QString::fromUtf8("Grüße <CALL:5>DL1AB")};
    const QByteArray next = "\r\n<CALL:4>BB1B <NAME:3>Bob <EOR>\r\n";
    for (const QString& v : values) {
        TLogRecord r;
        r.SetCall("AA1A");
        r.SetComment(v);
        r.SetNotes(v);
        r.SetName(v);
        r.SetQTH(v);
        const QString adif = r.GetADIFRecord(r.QSOLine());
        const ReadResult back = Read("<PROGRAMID:6>Vornix\r\n<EOH>\r\n" + adif.toUtf8() + next);
        ASSERT_EQ(back.Records.size(), 2) << adif.toStdString();
        for (const int field : {LogField::Comment, LogField::Notes, LogField::Name, LogField::QTH})
            EXPECT_EQ(back.Records[0].Values[field], v) << adif.toStdString();
        EXPECT_EQ(back.Records[0].Values[LogField::Call], "AA1A") << adif.toStdString();
        EXPECT_EQ(back.Records[0].Values[LogField::QSLeQSLRcvd], "N") << adif.toStdString();
        EXPECT_FALSE(back.Records[0].Broken) << adif.toStdString();

        const ReadResult foreign = Read(Header + adif.toUtf8() + next);
        ASSERT_GE(foreign.Records.size(), 2) << adif.toStdString();
        // A shorter reading may end on the tag inside (the byte count is the more common), but
        // no value ever runs on into what follows.
        EXPECT_TRUE(v.startsWith(foreign.Records[0].Values[LogField::Comment])) << adif.toStdString();
        EXPECT_EQ(foreign.Records.last().Values[LogField::Call], "BB1B") << adif.toStdString();
        EXPECT_EQ(foreign.Records.last().Values[LogField::Name], "Bob") << adif.toStdString();
        EXPECT_FALSE(foreign.Records.last().Broken) << adif.toStdString();
    }
}

// Lengths counted in UTF-16 units: each character beyond the Basic Multilingual Plane (emoji,
// flags) counts two, so in characters the count runs that many characters too far: over the
// record's <EOR>, the blank before it, the line end after it, or the whole next field.  The
// UTF-16 reading ends on the value's own field boundary.  Where only the character reading fits
// and it holds an <EOR> (the next record), the record is reported broken, and the next one is
// read whole.
TEST(ADIFReader, CountsInUTF16UnitsEndOnTheirField)
{
    const QString flags = QString::fromUtf8("\U0001F1E9\U0001F1EA\U0001F1FA\U0001F1F8"); // two flags
    const QString thumb = QString::fromUtf8("\U0001F44D");
    const QString grin = QString::fromUtf8("\U0001F600");
    const struct {
        const char* name;
        QString value;
        qsizetype length; // -1: in UTF-16 units
        QByteArray after;
        bool broken;
        const char* name2 = nullptr; // NAME of the first record
    } cases[] = {
        {"OverEOR", "73 " + flags + " " + thumb, -1, "<EOR>", false},
        {"OverBlankAndEOR", "tnx " + flags + " " + grin + thumb, -1, " <EOR>", false},
        {"OverEORAndLineEnd", QString::fromUtf8("Grüße ") + flags + flags.left(4) + " " + grin, -1, "<EOR>\r\n", false},
        {"OverAWholeField", flags + flags + flags, -1, "<NAME:4>Hans<EOR>", false, "Hans"},
        // Characters counted: the UTF-16 reading ends inside a character or on no boundary.
        {"CharactersBeforeEOR", "73 " + flags + " " + thumb, 9, "<EOR>", false},
        {"CharactersBeforeAField", flags + flags + flags, 12, "<NAME:4>Hans<EOR>", false, "Hans"},
        // Counted otherwise: only the characters end on a boundary, past the <EOR>.
        {"OnlyCharactersFitOverEOR", grin + grin + grin + grin + grin + grin + "x", 12, "<EOR>", true},
        {"OnlyCharactersFitOverTheNextRecord", grin + grin + grin + grin + grin + grin + "x", 48,
         "<EOR>\r\n<CALL:5>RA9AB <QSO_DATE:8>20240302 <EOR>", true},
    };
    for (const auto& c : cases) {
        for (const QByteArray& newLine : {QByteArray("\r\n"), QByteArray("\n")}) {
            const qsizetype length = c.length < 0 ? c.value.size() : c.length;
            const QByteArray record = "<CALL:5>RA9AA <COMMENT:" + QByteArray::number(length) + ">" + c.value.toUtf8() +
                                      c.after + newLine + "<CALL:5>RA9AC <NAME:3>Bob <EOR>" + newLine;
            const ReadResult r = Read(Header + record);
            ASSERT_GE(r.Records.size(), 2) << c.name;
            const TADIFRecord& a = r.Records[0];
            EXPECT_EQ(a.Broken, c.broken) << c.name;
            EXPECT_EQ(a.Values[LogField::Call], "RA9AA") << c.name;
            if (!c.broken) {
                EXPECT_EQ(a.Values[LogField::Comment], c.value) << c.name;
                EXPECT_EQ(a.Values[LogField::Name], QString::fromUtf8(c.name2 ? c.name2 : "")) << c.name;
                EXPECT_EQ(r.Records.size(), 2) << c.name;
            } else {
                EXPECT_FALSE(a.Values[LogField::Comment].contains("RA9AB")) << c.name;
            }
            const TADIFRecord& last = r.Records.last();
            EXPECT_EQ(last.Values[LogField::Call], "RA9AC") << c.name;
            EXPECT_EQ(last.Values[LogField::Name], "Bob") << c.name;
            EXPECT_FALSE(last.Broken) << c.name;
        }
    }
}

// A tag that lies wholly inside a counted value, its own value included, is data, as other
// readers take it; where the count ends on no field boundary, a tag it cuts through, or an
// <EOR> it runs over, shows a miscounted length, and the value then ends at the first field
// inside or at that <EOR>.
TEST(ADIFReader, CountedValuesHoldWholeTags)
{
    const struct {
        const char* name;
        QByteArray record;
        std::vector<std::pair<int, const char*>> values; // nullptr: not present
        bool broken;
    } cases[] = {
        {"NameInComment", "<COMMENT:23>hello see <NAME:5>Peter,<EOR>",
         {{LogField::Comment, "hello see <NAME:5>Peter"}, {LogField::Name, nullptr}}, false},
        {"GridInComment", "<COMMENT:27>QSO with <GRIDSQUARE:4>JO62.<EOR>",
         {{LogField::Comment, "QSO with <GRIDSQUARE:4>JO62"}, {LogField::GridSquare, nullptr}}, false},
        {"CallInComment", "<COMMENT:17>see <CALL:5>K1ABC,<NAME:3>Bob<EOR>",
         {{LogField::Comment, "see <CALL:5>K1ABC"}, {LogField::Call, nullptr}, {LogField::Name, "Bob"}}, false},
        {"CallInCommentAndOwnCall", "<COMMENT:17>see <CALL:5>K1ABC,<CALL:4>AA1A<EOR>",
         {{LogField::Comment, "see <CALL:5>K1ABC"}, {LogField::Call, "AA1A"}}, false},
        {"LowerCase", "<comment:23>hello see <name:5>Peter,<eor>",
         {{LogField::Comment, "hello see <name:5>Peter"}, {LogField::Name, nullptr}}, false},
        {"TypeLetters", "<COMMENT:25:S>hello see <NAME:5:S>Peter,<EOR>",
         {{LogField::Comment, "hello see <NAME:5:S>Peter"}, {LogField::Name, nullptr}}, false},
        {"EndsWithEOR", "<CALL:5>K1ABC <COMMENT:8>73 <EOR><EOR>",
         {{LogField::Comment, "73 <EOR>"}, {LogField::Call, "K1ABC"}}, false},
        // Miscounts.
        {"CountEndsInTheTagsValue", "<COMMENT:20>hello see <NAME:5>Peter,<EOR>",
         {{LogField::Comment, "hello see"}, {LogField::Name, "Peter"}}, false},
        {"CountEndsInTheTag", "<COMMENT:13>hello see <NAME:5>Peter<EOR>",
         {{LogField::Comment, "hello see"}, {LogField::Name, "Peter"}}, false},
        {"CountEndsInEOR", "<CALL:5>K1ABC <COMMENT:4>73\n<EOR>", {{LogField::Comment, "73"}}, false},
        {"CountRunsOverEOR", "<CALL:5>K1ABC <COMMENT:11>73 <EOR> Bob<EOR>", {{LogField::Comment, "73"}}, true},
        {"CountFarOverEOR", "<COMMENT:60>hello see <NAME:5>Peter<EOR>",
         {{LogField::Comment, "hello see"}, {LogField::Name, "Peter"}}, true},
        // Every value after a miscount is read again by its own length.
        {"OverstatedTwice", "<CALL:99999>AA1A <QSO_DATE:8>20240101 <NAME:999>Bob <QTH:4>Here <EOR>",
         {{LogField::Call, "AA1A"}, {LogField::QSODate, "20240101"}, {LogField::Name, "Bob"}, {LogField::QTH, "Here"}},
         true},
    };
    for (const auto& c : cases) {
        const ReadResult r = Read(Header + c.record + "\r\n<CALL:4>BB1B <EOR>\r\n");
        ASSERT_EQ(r.Records.size(), 2) << c.name;
        for (const auto& [field, value] : c.values) {
            EXPECT_EQ(r.Records[0].Present[field], value != nullptr) << c.name << " field " << field;
            if (value) {
                EXPECT_EQ(r.Records[0].Values[field], QString::fromUtf8(value)) << c.name << " field " << field;
            }
        }
        EXPECT_EQ(r.Records[0].Broken, c.broken) << c.name;
        EXPECT_EQ(r.Records[1].Values[LogField::Call], "BB1B") << c.name;
        EXPECT_FALSE(r.Records[1].Broken) << c.name;
    }
}

// Lengths counted in UTF-8 bytes, or before the file's line ends changed (LF counted where CR LF
// stands, or CR LF where LF stands), or both: the value ends where a reading of the count ends
// on a field boundary, the shortest of them, and takes no <EOR> or tag of the file into it.
// Counts in characters still hold tags inside where no shorter reading ends on one.
TEST(ADIFReader, CountsInBytesOrWithChangedLineEndsEndOnTheirField)
{
    const struct {
        const char* name;
        QByteArray record;
        std::vector<std::pair<int, const char*>> values; // nullptr: not present
    } cases[] = {
        // Counted in bytes, the last value of its record: as characters the count runs over
        // <EOR> and ends on the next record's field.
        {"BytesLastBeforeEOR", "<CALL:5>DL1AB <MODE:3>SSB <COMMENT:12>спасиб<EOR>",
         {{LogField::Comment, "спасиб"}, {LogField::Call, "DL1AB"}}},
        {"BytesLastBeforeBlankAndEOR", "<CALL:5>DL1AB <COMMENT:12>спасиб <EOR>", {{LogField::Comment, "спасиб"}}},
        {"BytesOfThreeByteLetters", "<CALL:5>DL1AB <NAME:9>山田太<EOR>", {{LogField::Name, "山田太"}}},
        {"BytesOfFourByteLetters", "<CALL:5>DL1AB <COMMENT:7>73 \U0001F600<EOR>", {{LogField::Comment, "73 \U0001F600"}}},
        // As characters the count would take the whole next field.
        {"BytesBeforeAField", "<COMMENT:22>Новосибирск<QTH:4>Omsk <CALL:5>DL1AB <EOR>",
         {{LogField::Comment, "Новосибирск"}, {LogField::QTH, "Omsk"}, {LogField::Call, "DL1AB"}}},
        {"BytesWithATagInside", "<CALL:5>DL1AB <COMMENT:20>Grüße <NAME:4>Hans<EOR>",
         {{LogField::Comment, "Grüße <NAME:4>Hans"}, {LogField::Name, nullptr}}},
        // Counted in characters.
        {"CharactersLast", "<CALL:5>DL1AB <QTH:8>Montréal<EOR>", {{LogField::QTH, "Montréal"}}},
        {"CharactersWithATagInside", "<CALL:5>DL1AB <COMMENT:18>Grüße <NAME:4>Hans<EOR>",
         {{LogField::Comment, "Grüße <NAME:4>Hans"}, {LogField::Name, nullptr}}},
        // Counted with LF, the file now CR LF: one character more per line break.
        {"LFCountedNowCRLF", "<CALL:5>DL1AB <NOTES:17>line one\r\nline two<EOR>",
         {{LogField::Notes, "line one\r\nline two"}}},
        {"LFCountedNowCRLFBeforeAField", "<NOTES:17>line one\r\nline two<CALL:5>DL1AB <EOR>",
         {{LogField::Notes, "line one\r\nline two"}, {LogField::Call, "DL1AB"}}},
        {"LFCountedNowCRLFTwice", "<CALL:5>DL1AB <NOTES:14>a\r\nb\r\nline three <EOR>",
         {{LogField::Notes, "a\r\nb\r\nline three"}}},
        // Counted with CR LF, the file now LF.
        {"CRLFCountedNowLF", "<CALL:5>DL1AB <NOTES:18>line one\nline two<EOR>", {{LogField::Notes, "line one\nline two"}}},
        // Both: bytes counted with the other line ends.
        {"BytesLFCountedNowCRLF", "<CALL:5>DL1AB <COMMENT:19>Привет\r\nмир<EOR>", {{LogField::Comment, "Привет\r\nмир"}}},
        {"BytesCRLFCountedNowLF", "<CALL:5>DL1AB <COMMENT:20>Привет\nмир <EOR>", {{LogField::Comment, "Привет\nмир"}}},
        {"BytesLFCountedNowCRLFBeforeAField", "<COMMENT:19>Привет\r\nмир<CALL:5>DL1AB<EOR>",
         {{LogField::Comment, "Привет\r\nмир"}, {LogField::Call, "DL1AB"}}},
    };
    for (const auto& c : cases) {
        for (const QByteArray& next : {QByteArray("\r\n<CALL:4>BB1B <EOR>\r\n"), QByteArray("\n<CALL:4>BB1B <EOR>\n")}) {
            const ReadResult r = Read(Header + c.record + next);
            EXPECT_EQ(r.Records.size(), 2) << c.name;
            if (r.Records.size() != 2)
                continue;
            for (const auto& [field, value] : c.values) {
                EXPECT_EQ(r.Records[0].Present[field], value != nullptr) << c.name << " field " << field;
                if (value) {
                    EXPECT_EQ(r.Records[0].Values[field], QString::fromUtf8(value)) << c.name << " field " << field;
                }
            }
            EXPECT_FALSE(r.Records[0].Broken) << c.name;
            EXPECT_EQ(r.Records[1].Values[LogField::Call], "BB1B") << c.name;
            EXPECT_FALSE(r.Records[1].Broken) << c.name;
        }
    }

    // Where the bytes of the letters before an <EOR> inside a value add up to the count, the byte
    // reading holds in a UTF-8 file; a Windows-1252 file counts its bytes as characters.
    for (const auto& [letters, comment] :
         {std::pair{QByteArray("\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc"), "üüüüü"},
          std::pair{QByteArray("\xfc\xfc\xfc\xfc\xfc"), "üüüüü<EOR>"}}) {
        const ReadResult r = Read(Header + "<CALL:5>DL1AB <COMMENT:10>" + letters + "<EOR> <EOR>\r\n<CALL:4>BB1B <EOR>\r\n");
        ASSERT_EQ(r.Records.size(), 2) << comment;
        EXPECT_EQ(r.Records[0].Values[LogField::Comment], QString::fromUtf8(comment));
        EXPECT_EQ(r.Records[1].Values[LogField::Call], "BB1B");
    }
}

// The online logbook's download puts every field on a line of its own and counts UTF-8 bytes
// ("<qth:9>Montréal"): every value of every record is the rest of its line.
TEST(ADIFReader, ByteCountedDownloadReadsWhole)
{
    QFile f(QStringLiteral(VX_TESTDATA_DIR "/adif/qrz.adi"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    std::vector<std::array<std::optional<QString>, LogField::Count>> expected(1);
    int byteCounted = 0;
    bool records = false;
    for (const QByteArray& line : lines) {
        if (!records) {
            records = line.trimmed().toLower() == "<eoh>";
            continue;
        }
        if (line.toLower() == "<eor>") {
            expected.emplace_back();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        const qsizetype close = line.indexOf('>');
        if (!line.startsWith('<') || colon < 0 || close < colon)
            continue;
        const QByteArray value = line.mid(close + 1);
        ASSERT_EQ(line.mid(colon + 1, close - colon - 1).toInt(), value.size()) << line.toStdString();
        byteCounted += TextLength(QString::fromUtf8(value)) != value.size();
        const QByteArray tag = "<" + line.mid(1, colon).toUpper();
        for (int k = 0; k < LogField::Count; ++k) {
            if (tag == ADIFFieldTags[k] && !expected.back()[k])
                expected.back()[k] = QString::fromUtf8(value).trimmed();
        }
    }
    expected.pop_back();
    EXPECT_EQ(byteCounted, 4);

    const ReadResult r = Read([&] {
        f.seek(0);
        return f.readAll();
    }());
    ASSERT_EQ(r.Records.size(), qsizetype(expected.size()));
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_FALSE(r.Records[n].Broken) << "record " << n;
        for (int k = 0; k < LogField::Count; ++k) {
            EXPECT_EQ(r.Records[n].Present[k], expected[n][k].has_value()) << "record " << n << " field " << k;
            if (expected[n][k]) {
                EXPECT_EQ(r.Records[n].Values[k], *expected[n][k]) << "record " << n << " field " << k;
            }
        }
    }
}

// A count that ends on a field boundary (white space, then a data specifier, <EOR> or the end of
// the file) is right whatever the value holds: tags inside whose own lengths run past the
// value, or an <EOR>, are data.
TEST(ADIFReader, CountsEndingOnAFieldBoundaryHoldTheWholeValue)
{
    const struct {
        const char* name;
        QByteArray fields;
        std::vector<std::pair<int, const char*>> values; // nullptr: not present
    } cases[] = {
        {"EORInside", "<NOTES:9>a <eor> b", {{LogField::Notes, "a <eor> b"}}},
        {"EORInsideAndMore", "<NOTES:11>a <eor> b c", {{LogField::Notes, "a <eor> b c"}}},
        {"NameRunningOverTheNext", "<COMMENT:16>was <NAME:9>Pete <NAME:4>Anna",
         {{LogField::Comment, "was <NAME:9>Pete"}, {LogField::Name, "Anna"}}},
        {"NameRunningIntoTheNext", "<COMMENT:15>note <NAME:9>Al <NAME:5>Peter",
         {{LogField::Comment, "note <NAME:9>Al"}, {LogField::Name, "Peter"}}},
        // The record's own call comes first: a call inside would be no value of its own.
        {"CallCutShort", "<NOTES:10><CALL:4>AB", {{LogField::Notes, "<CALL:4>AB"}, {LogField::Call, "AA1A"}}},
        {"CallWithoutValue", "<NOTES:13>text <CALL:4>", {{LogField::Notes, "text <CALL:4>"}, {LogField::Call, "AA1A"}}},
        {"QTHCutShort", "<NOTES:17><QTH:10>Elsewhere", {{LogField::Notes, "<QTH:10>Elsewhere"}, {LogField::QTH, nullptr}}},
        {"CountedInCharacters", "<NOTES:15><QTH:9>Montr\xc3\xa9" "al",
         {{LogField::Notes, "<QTH:9>Montr\xc3\xa9" "al"}, {LogField::QTH, nullptr}}},
    };
    // The boundaries a value may end on: the record's end, the next field, either after white
    // space.
    const QByteArray ends[] = {"<EOR>", " <EOR>", "\r\n<eor>", "<STATE:2>MA<EOR>", " \t\r\n <STATE:2>MA <EOR>"};
    for (const auto& c : cases) {
        for (const QByteArray& end : ends) {
            const QByteArray record = "<CALL:4>AA1A " + c.fields + end;
            const ReadResult r = Read(Header + record + "\r\n<CALL:4>BB1B <EOR>\r\n");
            ASSERT_EQ(r.Records.size(), 2) << record.toStdString();
            const TADIFRecord& a = r.Records[0];
            for (const auto& [field, value] : c.values) {
                EXPECT_EQ(a.Present[field], value != nullptr) << record.toStdString() << " field " << field;
                if (value) {
                    EXPECT_EQ(a.Values[field], QString::fromUtf8(value)) << record.toStdString() << " field " << field;
                }
            }
            EXPECT_FALSE(a.Broken) << record.toStdString();
            EXPECT_EQ(r.Records[1].Values[LogField::Call], "BB1B") << record.toStdString();
        }
    }

    // The end of the file is a boundary too: the <eor> inside is data, so the record has no end.
    const ReadResult r = Read(Header + "<CALL:4>AA1A <NOTES:9>a <eor> b \r\n");
    EXPECT_TRUE(r.Records.isEmpty());
    EXPECT_TRUE(r.Trailing);
}

// Records with right counts always read back whole: values made of tag-shaped pieces in ASCII
// (where every reading of a count is one), and values of non-ASCII letters and line ends counted
// in characters or in UTF-8 bytes.  (Non-ASCII letters before a tag inside a value may be read
// short: a byte count that ends on that tag holds.)  And damaged files of random tags and lengths
// always read to their end, with no value beyond the cap.
TEST(ADIFReader, RandomRecordsWithRightCountsReadBackWhole)
{
    std::mt19937 random(58);
    const QString pieces[] = {"<", ">", ":", "<EOR>", "<eor>", "<EOH>", "<CALL:4>", "<NAME:", "<QTH:10>", "12", "9>",
                              " ", "  ", "\r\n", "\t", "x", "Peter", "<APP_X_Y>", "<NOTES:0>", ";", "<3"};
    // No ">": nothing in these makes a tag.
    const QString text[] = {"<", "<3", "12", " ", "\r\n", "\n", "\r", "\t", "x", ";", "Peter", QString::fromUtf8("é"),
                            QString::fromUtf8("\U0001F600"), QString::fromUtf8("д"), QString::fromUtf8("東京")};
    const int tags[] = {LogField::Call,  LogField::Comment, LogField::Notes,    LogField::Name,
                        LogField::QTH,   LogField::QSLVia,  LogField::ContestID, LogField::SATName};
    const QByteArray separators[] = {"", " ", "\r\n", " \t ", "\n\n"};
    QByteArray adi = Header;
    std::vector<std::vector<std::pair<int, QString>>> written;
    for (int n = 0; n < 3000; ++n) {
        std::vector<std::pair<int, QString>> record;
        std::vector<int> order(std::begin(tags), std::end(tags));
        std::shuffle(order.begin(), order.end(), random);
        order.resize(1 + random() % order.size());
        for (const int field : order) {
            const bool ascii = random() % 2 == 0;
            QString value;
            for (int k = random() % 12; k > 0; --k)
                value += ascii ? pieces[random() % std::size(pieces)] : text[random() % std::size(text)];
            const QByteArray bytes = value.toUtf8();
            const qsizetype length = ascii || random() % 2 == 0 ? TextLength(value) : bytes.size();
            adi += QByteArray(ADIFFieldTags[field]) + QByteArray::number(length) + ">" + bytes +
                    separators[random() % std::size(separators)];
            record.emplace_back(field, vx::loglines::TrimField(value).toString());
        }
        adi += "<EOR>" + separators[random() % std::size(separators)];
        written.push_back(std::move(record));
    }
    const ReadResult r = Read(adi);
    ASSERT_EQ(r.Records.size(), qsizetype(written.size()));
    for (std::size_t n = 0; n < written.size(); ++n) {
        for (const auto& [field, value] : written[n]) {
            ASSERT_TRUE(r.Records[n].Present[field]) << "record " << n << " field " << field;
            ASSERT_EQ(r.Records[n].Values[field], value) << "record " << n << " field " << field;
        }
        ASSERT_FALSE(r.Records[n].Broken) << "record " << n;
    }
    EXPECT_FALSE(r.Trailing);

    // Damaged: random tags with random lengths, near, far and huge, amid random text.
    for (int file = 0; file < 20; ++file) {
        QByteArray damaged = Header;
        for (int n = 0; n < 2000; ++n) {
            switch (random() % 4) {
            case 0: damaged += "<EOR>"; break;
            case 1:
                damaged += (random() % 2 ? pieces[random() % std::size(pieces)] : text[random() % std::size(text)]).toUtf8();
                break;
            default: {
                const int scale = random() % 3;
                const qint64 length = scale == 0 ? random() % 20 : scale == 1 ? random() % 20000 : qint64(random()) << 20;
                damaged += QByteArray(ADIFFieldTags[tags[random() % std::size(tags)]]) + QByteArray::number(length) + ">";
            }
            }
        }
        const ReadResult d = Read(damaged);
        EXPECT_LE(d.Records.size(), damaged.toUpper().count("<EOR>"));
        for (const TADIFRecord& a : d.Records) {
            for (const QString& value : a.Values)
                ASSERT_LE(value.size(), 2 * TADIFReader::MaxValueLength);
        }
    }
}

// A length that cannot be a miscount breaks its record: the record is marked and the next one
// is read as it stands.
TEST(ADIFReader, LengthsThatRunPastTheRecordBreakIt)
{
    const QByteArray next = "\r\n<CALL:4>BB1B <NAME:3>Bob <EOR>\r\n";
    const struct {
        const char* name;
        QByteArray record;
    } cases[] = {
        {"OverItsEndIntoTheNext", "<CALL:4>AA1A <COMMENT:40>short <EOR>"},
        {"Length2Pow31", "<CALL:2147483648>AA1A <QSO_DATE:8>20240101 <EOR>"},
        {"Length2Pow32Less4", "<CALL:4294967292>AA1A <QSO_DATE:8>20240101 <EOR>"},
        {"NothingBeforeTheNextField", "<NAME:3><CALL:4>AA1A <EOR>"},
    };
    for (const auto& c : cases) {
        const ReadResult r = Read(Header + c.record + next);
        ASSERT_EQ(r.Records.size(), 2) << c.name;
        EXPECT_TRUE(r.Records[0].Broken) << c.name;
        EXPECT_FALSE(r.Records[1].Broken) << c.name;
        EXPECT_EQ(r.Records[1].Values[LogField::Call], "BB1B") << c.name;
        EXPECT_EQ(r.Records[1].Values[LogField::Name], "Bob") << c.name;
        EXPECT_FALSE(r.Trailing) << c.name;
    }

    // Run past the end of the file: the record is broken, or cut off where it has no end.
    ReadResult r = Read(Header + "<CALL:4>AA1A <COMMENT:50>short <EOR>\r\n");
    ASSERT_EQ(r.Records.size(), 1);
    EXPECT_TRUE(r.Records[0].Broken);
    r = Read(Header + "<CALL:4>AA1A <COMMENT:50>short\r\n");
    EXPECT_TRUE(r.Records.isEmpty());
    EXPECT_TRUE(r.Trailing);

    // Lengths no number can hold, and negative ones, make no data specifier at all.
    for (const QByteArray& length : {QByteArray("-4"), QByteArray("99999999999999999999"), QByteArray("+4")}) {
        r = Read(Header + "<CALL:" + length + ">AA1A <NAME:3>Bob <EOR>");
        ASSERT_EQ(r.Records.size(), 1) << length.toStdString();
        EXPECT_FALSE(r.Records[0].Present[LogField::Call]) << length.toStdString();
        EXPECT_EQ(r.Records[0].Values[LogField::Name], "Bob") << length.toStdString();
    }
}

// A header value whose length runs past <EOH> ends there, and the records after it are read.
TEST(ADIFReader, HeaderValueRunningPastTheHeaderEnd)
{
    const ReadResult r = Read("<PROGRAMID:400>X <EOH>\r\n<CALL:4>AA1A <EOR>\r\n<CALL:4>BB1B <EOR>");
    EXPECT_TRUE(r.HeaderFound);
    ASSERT_EQ(r.Records.size(), 2);
    EXPECT_EQ(r.Records[0].Values[LogField::Call], "AA1A");
}

TEST(ADIFReader, RecordsAreFoundAnywhereAndOnlyWithTheirEnd)
{
    const ReadResult r = Read(Header + "<CALL:1>A <EOR><CALL:1>B <eor>\n\n<EOR> junk <APP_X_EOF>\n<CALL:1>C<EOR>\n<CALL:1>D");
    ASSERT_EQ(r.Records.size(), 3);
    EXPECT_EQ(r.Records[2].Values[LogField::Call], "C");
    // The last record has no end: it is cut off, not taken.
    EXPECT_TRUE(r.Trailing);
    EXPECT_FALSE(r.Records[0].Present[LogField::Name]);

    EXPECT_FALSE(Read(Header + "<CALL:1>A <EOR>\r\n").Trailing);
}

TEST(ADIFReader, WithoutHeaderEndThereAreNoRecords)
{
    const ReadResult r = Read("<CALL:4>AA1A <QSO_DATE:8>20240101 <EOR>\n");
    EXPECT_TRUE(r.Opened);
    EXPECT_FALSE(r.HeaderFound);
    EXPECT_TRUE(r.Records.isEmpty());
}

TEST(ADIFReader, HeaderTellsTheKindOfFile)
{
    struct Case {
        QByteArray header;
        TFileKind kind;
        QString ownCall;
    } cases[] = {
        {"ARRL Logbook of the World Status Report\r\n<PROGRAMID:4>LoTW\r\n<eoh>", TFileKind::LoTWReport, ""},
        {"<programid:4>LoTW <EOH>", TFileKind::LoTWReport, ""},
        {"<PROGRAMID:4>LOTW <EOH>", TFileKind::Plain, ""},
        {"Received eQSLs for DJ3EI \r\nfor QSOs between 04-Mar-2024 and 31-Dec-2034\r\n"
         "<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<ADIF_Ver:5>3.1.0\r\n<EOH>",
         TFileKind::eQSLInbox, "DJ3EI"},
        {"<PROGRAMID:6>WSJT-X <EOH>", TFileKind::Plain, ""},
    };
    for (const Case& c : cases) {
        const ReadResult r = Read(c.header + "\r\n<CALL:1>A <EOR>\r\n");
        EXPECT_EQ(r.Kind, c.kind) << c.header.toStdString();
        EXPECT_EQ(r.OwnCall, c.ownCall) << c.header.toStdString();
        EXPECT_EQ(r.Records.size(), 1) << c.header.toStdString();
    }
}

TEST(ADIFReader, Encodings)
{
    const QString montreal = QString::fromUtf8("Montréal");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString qth;
    } cases[] = {
        {"Utf8Bom", "\xEF\xBB\xBF" + Header + "<QTH:8>Montr\xc3\xa9" "al <EOR>", montreal},
        {"Windows1252", Header + "<QTH:8>Montr\xe9" "al <NAME:4>\x80uro <EOR>", montreal},
        {"Utf16", [&] {
             const QString text = Header + "<QTH:8>" + montreal + " <EOR>";
             QByteArray b("\xFF\xFE");
             b.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
             return b;
         }(), montreal},
    };
    for (const Case& c : cases) {
        const ReadResult r = Read(c.bytes);
        ASSERT_EQ(r.Records.size(), 1) << c.name;
        EXPECT_EQ(r.Records[0].Values[LogField::QTH], c.qth) << c.name;
    }
    EXPECT_EQ(Read(cases[1].bytes).Records[0].Values[LogField::Name], QString::fromUtf8("€uro"));
}

TEST(ADIFReader, FilesLargerThanOneReadAndOverlongValues)
{
    // Records across the boundaries of the pieces the file is read in.
    QByteArray text = Header;
    const int count = 40000;
    for (int i = 0; i < count; ++i)
        text += "<CALL:" + QByteArray::number(QByteArray::number(i).size() + 1) + ">C" + QByteArray::number(i) +
                " <COMMENT:20>" + QByteArray(20, 'a' + i % 26) + "<EOR>\r\n";
    ASSERT_GT(text.size(), 2 << 20);
    ReadResult r = Read(text);
    ASSERT_EQ(r.Records.size(), count);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(r.Records[i].Values[LogField::Call], "C" + QString::number(i));
        ASSERT_EQ(r.Records[i].Values[LogField::Comment], QString(20, QChar('a' + i % 26)));
    }

    // A value longer than any field cannot be taken whole: it is cut and its record marked
    // broken, and the field after it is still found.
    const qsizetype huge = 3 * TADIFReader::MaxValueLength;
    r = Read(Header + "<NOTES:" + QByteArray::number(huge) + ">" + QByteArray(huge, 'x') + "<CALL:4>AA1A <EOR>");
    ASSERT_EQ(r.Records.size(), 1);
    EXPECT_EQ(r.Records[0].Values[LogField::Notes].size(), TADIFReader::MaxValueLength);
    EXPECT_EQ(r.Records[0].Values[LogField::Call], "AA1A");
    EXPECT_TRUE(r.Records[0].Broken);
}

TEST(ADIFReader, ListenerReportsAndUnreadableFiles)
{
    const ReadResult r = Read(Header + "<CALL:1>A <app_eqsl_swl:1>y <EOR><CALL:1>B <APP_EQSL_SWL:1>N <EOR>");
    ASSERT_EQ(r.Records.size(), 2);
    EXPECT_TRUE(r.Records[0].ListenerReport);
    EXPECT_FALSE(r.Records[1].ListenerReport);

    TADIFReader missing;
    EXPECT_FALSE(missing.Open("/nonexistent/file.adi"));
    EXPECT_FALSE(missing.Error().isEmpty());
}
