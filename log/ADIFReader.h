#pragma once
// Reading ADI files (the text form of ADIF) in pieces: the header up to <EOH>, then one
// record per <EOR>.  The reader is a tokenizer over the text, not over lines: any number of
// records may share a line, a value may span lines, and the last record may end the file
// without a line end.  Tag names match ignoring ASCII letter case.
//
// A value is taken by its length.  Files count it in characters (Unicode code points), as our
// export writes it, in UTF-8 bytes, or in UTF-16 units (as programs written in JavaScript, Java
// or C# do: a character beyond the Basic Multilingual Plane, such as an emoji or a flag's half,
// counts two), and their line ends may have changed since they were counted (CR LF where LF was
// counted, or LF where CR LF was).  So a length is read in each of these ways (characters, bytes
// or UTF-16 units; line ends as they stand, CR LF as one, or LF as two), and a reading whose end
// is a field boundary (optional white space, then a data specifier, the end tag <EOR>, or the
// end of the file) holds whatever the value contains: tags inside it are data ("<3", "<b>",
// "see <NAME:5>Peter", "a <eor> b").  Where more than one reading ends on a boundary the
// shortest holds: it takes no tag of the file into the value (a byte count is far more common
// than a tag typed into a comment; in ASCII text without line breaks all readings are one).  An
// <EOR> inside the value so taken is data only where no shorter reading of the length stops
// elsewhere (it ends on no boundary): otherwise that <EOR> may be the record's own end, and the
// value would take the next record in, so the value ends at that <EOR> and the record is marked
// broken (a record the import reports as skipped).  A file whose PROGRAMID is ours
// counts characters and is read so (line ends as above), so every value we write reads back
// whole.  Where no reading ends on a boundary, the length was miscounted otherwise: a length
// that ends inside a data specifier or its value, or that runs over the record's <EOR>, ends at
// the first data specifier with a length inside it (the next field), or else at that <EOR>.  A
// length that runs over the <EOR> or past the end of the file with no field inside, or that is
// more than four times what it covers up to the next field, is broken: the record is marked,
// and the next record is read from that <EOR> on.  Text between data specifiers is ignored.
//
// One pass over the text finds every data specifier and end tag once, and every character
// whose weight differs between the readings (non-ASCII characters, line ends), and a value's
// outcome is settled by lookups in what it recorded, never by walking again over the text a
// length covers, so however the lengths overlap, reading stays linear in the size of the file.
//
// Encoding: UTF-8 (with or without byte-order mark), UTF-16 with a byte-order mark, and
// anything else that is not valid UTF-8 as Windows-1252 (one byte a character: its lengths are
// never read as UTF-8 bytes).

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace vx::adif {

enum class TFileKind { Plain, LoTWReport, eQSLInbox };

// The domain of the eQSL service, as its inbox files name it in PROGRAMID.
inline constexpr const char* eQSLDomain = "eQSL.cc";
// The PROGRAMID of the files this program writes.
inline constexpr const char* OwnProgramID = "Vornix";

struct TADIFRecord {
    // Values of the 36 log tags (LogField numbers), each its first occurrence, trimmed; a
    // value is set only where Present says so.
    std::array<QString, 36> Values;
    std::bitset<36> Present;
    // "<APP_EQSL_SWL:1>Y": a listener's report.
    bool ListenerReport = false;
    // A length ran past the record's <EOR> or the end of the file, or a value was too long to
    // keep: the values cannot be trusted to be whole.
    bool Broken = false;
    void Clear();
};

class TADIFReader {
public:
    // Values longer than this are cut and their record marked broken: no real field is
    // anywhere near it, and a length of a gigabyte must not make us hold the rest of the file.
    static constexpr qsizetype MaxValueLength = 1 << 20;

    TADIFReader() = default;
    TADIFReader(const TADIFReader&) = delete;
    TADIFReader& operator=(const TADIFReader&) = delete;

    // Opens the file and reads its header.  False when it cannot be read (Error() says why).
    bool Open(const QString& path);
    QString Error() const { return FError; }

    // Whether the file has an <EOH>; without one it has no records.
    bool HeaderFound() const { return FHeaderFound; }
    TFileKind Kind() const { return FKind; }
    // Written by this program (OwnProgramID): its lengths are read in characters only.
    bool OwnFile() const { return FOwnFile; }
    // The call of a "Received eQSLs for " header line; empty without one.
    QString OwnCall() const { return FOwnCall; }

    // The next record ended by <EOR>; false at the end of the file or on a read error.
    bool Next(TADIFRecord& record);
    // Data specifiers after the last <EOR>: a record cut off by the end of the file.  Known
    // once Next() returned false.
    bool TrailingData() const { return FTrailingData; }

private:
    enum class TEncoding { Utf8, Cp1252, Utf16 };
    struct TTag {
        qsizetype NameStart = 0;
        qsizetype NameLength = 0;
        bool HasLength = false;
        qint64 Length = 0;
        qsizetype End = 0; // index after the closing ">"
    };
    enum class TParse { Yes, No, NeedMore };
    // A data specifier with a length, or an end tag (<EOR>; <EOH> in the header), as the scan
    // found it.  Positions count from the start of the text, in UTF-16 units and in code points
    // (Cp); they stay valid while the text before the reading position is dropped.
    struct TItem {
        qint64 Pos = 0;
        qint64 PosCp = 0;
        // Where its value's length ends; an end tag's end.
        qint64 ValueEndCp = 0;
        // How much white space lies right before it (saturated: a boundary needs far less).
        qint32 Blank = 0;
        // Tags are ASCII (their units are code points) and short: the tag's and its name's
        // length, the name beginning after the "<".
        quint8 TagLength = 0;
        quint8 NameLength = 0;
        qint64 End() const { return Pos + TagLength; }
        qint64 EndCp() const { return PosCp + TagLength; }
        qint64 Length() const { return ValueEndCp - EndCp(); }
    };

    // A run of neighbouring characters of the same weights: non-ASCII characters (Extra: UTF-8
    // bytes beyond the first; PairExtra marks a character beyond the Basic Multilingual Plane,
    // two UTF-16 units), the CR of a CR LF pair (weighs nothing where CR LF counts as one), or a
    // bare LF (weighs two where LF counts as CR LF).  X, U, K and F: the sums of those weights
    // (extra bytes, extra UTF-16 units, pair CRs, bare LFs) of the text before the run.
    static constexpr int PairExtra = 3;
    struct TRun {
        qint64 Cp = 0;
        qint64 X = 0;
        qint64 U = 0;
        qint64 K = 0;
        qint64 F = 0;
        qint32 Count = 0;
        quint8 Extra = 0;
        bool PairCR = false;
        bool BareLF = false;
    };
    // One way of reading a length: characters, UTF-8 bytes or UTF-16 units; line ends as they
    // stand (0), CR LF as one (-1), or LF as two (+1).
    enum class TCount { Characters, Bytes, Units };
    struct TReading {
        TCount Count = TCount::Characters;
        int LineEnds = 0;
    };
    // How a length ends: on no field boundary, on one, or on one beyond an <EOR> while a shorter
    // reading stops elsewhere (the value then ends at that <EOR> and its record is marked).
    enum class TEnding { None, Boundary, OverEnd };

    // Reads the next piece of the file into FChunk (whose memory is kept from piece to piece);
    // the number of bytes, 0 at the end, -1 on an error.
    qint64 ReadChunk();
    bool Refill();
    // Parses a data specifier at index `at` of FBuf.
    TParse ParseSpec(qsizetype at, TTag& tag) const;
    // Scans on until the scan reaches code point `cp` or has seen a character other than white
    // space at or after unit `nonBlank`; false when the text ended first.
    bool ScanOn(qint64 cp, qint64 nonBlank);
    void ScanBuffered(qint64 cp, qint64 nonBlank);
    bool TextEnded() const;
    // The first field or end tag at or after the reading position (scanning on as needed);
    // false at the end of the text.  isEnd tells which list index refers to.
    bool NextItem(bool& isEnd, qsizetype& index);
    // Moves the reading position on (header mode keeps the text passed for the kind checks).
    void Advance(qint64 pos, qint64 cp);
    // Whether a value ending at unit e (code point eCp) ends on a field boundary; fields from
    // FFields[from] on may be the next.
    bool IsBoundary(qint64 e, qint64 eCp, qsizetype from);
    // The unit position of a code point the scan has passed.
    qint64 UnitOf(qint64 cp) const;
    // Whether a field of FFields[from, to) has its tag or value reach past code point cp.
    bool AnyReachesPast(qsizetype from, qsizetype to, qint64 cp);
    // Records a character of weights other than one at code point cp (see TRun).
    void AddRun(qint64 cp, int extra, bool pairCR, bool bareLF);
    // The first run that ends after code point cp (at or after the reading position).
    qsizetype RunAt(qint64 cp);
    // What sums of weights (see TRun) add to the count of code points in a reading.
    static qint64 Surplus(const TReading& reading, qint64 x, qint64 u, qint64 k, qint64 f);
    // What the weights of the text before the first run kept add in a reading.
    qint64 SurplusBeforeRuns(const TReading& reading) const;
    // The weight of the text before code point cp in a reading; the difference of two of them is
    // what the text between weighs.  cp lies at or after the reading position, and no run before
    // FRuns[from] ends after it.
    qint64 Weight(const TReading& reading, qint64 cp, qsizetype from) const;
    // The first code point where the text before it weighs `weight` in a reading, at or after a
    // code point whose weight is below it and no run before FRuns[from] ends after; false where
    // no character ends there (inside a character of several bytes or a LF counted as two).
    bool PositionOf(const TReading& reading, qint64 weight, qsizetype from, qint64& cp) const;
    // The end of the value of FFields[index] by the shortest reading of its length that ends on
    // a field boundary (None when none does); OverEnd with the <EOR>'s position when that
    // reading holds an <EOR> and a shorter reading of the same length stops elsewhere.
    TEnding ShortestReading(qsizetype index, qint64& endCp);
    // The value of field FFields[index], taken by its length (empty unless keep: a value nobody
    // reads is not copied); resume is where reading goes on.  broken: the length cannot be right
    // and the value not be trusted.
    QString TakeValue(qsizetype index, bool keep, qint64& resume, qint64& resumeCp, bool& broken);
    // Drops the text before the reading position (always with force, else only once enough has
    // piled up), and what the scan recorded there.
    void Compact(bool force);
    // From the header to the records: the end tag changes, so the text after <EOH> is scanned
    // again.
    void StartRecords();
    int TagIndex(const TItem& item) const;
    bool NameIs(const TItem& item, const char* name) const;
    QChar At(qint64 pos) const { return FBuf[qsizetype(pos - FBase)]; }

    QFile FFile;
    QString FError;
    TEncoding FEncoding = TEncoding::Utf8;
    QStringDecoder FDecoder;
    QByteArray FChunk;
    // The text from unit FBase on: the reading position FPos (code point FPosCp) and what the
    // scan read beyond it.
    QString FBuf;
    qint64 FBase = 0;
    qint64 FPos = 0;
    qint64 FPosCp = 0;
    bool FEof = false;
    bool FInHeader = false;
    QString FHeaderText;
    bool FHeaderFound = false;
    TFileKind FKind = TFileKind::Plain;
    // Written by this program (its PROGRAMID): lengths count characters.
    bool FOwnFile = false;
    QString FOwnCall;
    bool FTrailingData = false;

    // The scan: how far it got, in units and code points, and the last character it saw that is
    // no white space (tags included).
    qint64 FScan = 0;
    qint64 FScanCp = 0;
    qint64 FLastNonBlank = -1;
    // Fields and end tags found, in text order; those before the reading position go at
    // compaction.  FFieldHead and FEndHead: the first at or after the reading position.
    std::vector<TItem> FFields;
    std::vector<TItem> FEnds;
    qsizetype FFieldHead = 0;
    qsizetype FEndHead = 0;
    // Code points of the surrogate pairs scanned (two units for one code point), and how many
    // went with dropped text: the way from code points to units.
    std::vector<qint64> FPairs;
    qint64 FPairsDropped = 0;
    // Characters of weights other than one, from the reading position to the scan, and the sums
    // of their weights up to the scan (see TRun).
    std::vector<TRun> FRuns;
    qint64 FSumX = 0;
    qint64 FSumU = 0;
    qint64 FSumK = 0;
    qint64 FSumF = 0;
    // The first run that ends after the reading position, as far as a lookup has moved it.
    qsizetype FRunHead = 0;
    // The largest ValueEndCp of ranges of FFields (a segment tree), made when a miscounted
    // length first asks and kept up to date from then on.
    std::vector<qint64> FReach;
    qsizetype FReachLeaves = 0;
    qsizetype FReachCount = 0;
    bool FReachValid = false;
};

} // namespace vx::adif
