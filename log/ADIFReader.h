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
// counted, or LF where CR LF was).  So a length may be read in nine ways (characters, bytes or
// UTF-16 units; line ends as they stand, CR LF as one, or LF as two).  A writer counts every
// value of its file the same way, and a file's line ends changed as a whole, so the reading is
// decided for the file, not value by value: the one under which every value ends on a field
// boundary (optional white space, then a data specifier, the end tag <EOR>, or the end of the
// file), and every value is read by exactly that count, tags inside it included ("<3", "<b>",
// "Юрий <CALL:4>DL1X ok", "Спасибо <EOR> 73").  Values of ASCII text without line breaks read
// the same in every way and decide nothing.
//
// The readings that fit the first records (eight, or all to the end of the file) hold, and keep
// holding while they fit.  Where they read a record differently, a second reader reads the rest
// of the file ahead once in each of them, and those that fit furthest with the fewest oddities
// hold: text left over after a value or a record, records without call or date, a record left
// open at the end of the file, and, as the lesser oddity, values holding a tag.  A reading does
// not fit a record that, where its values hold characters of differing weight, takes a log
// field twice, or that holds an <EOR> with a field after it inside one value: such a length ran
// over the end of a record into the next.  Text after a length that every reading ends at the
// same place (a second header glued in) decides nothing and counts as an oddity.  A file whose
// PROGRAMID is ours counts characters and is read so (line ends as above), as is a Windows-1252
// file.
//
// Where no reading fits the whole file (files glued together from different writers), the
// readings that hold stop fitting at some record, and the readings that fit the records from
// there on hold next; where text is left over under the readings that hold, another reading
// that reads it with fewer oddities and fits the records after it holds from there.  Where the
// readings that hold read a record differently once the file was read ahead, each is followed
// until they stand at the same place again, the one with the fewest oddities there holds, and
// where some fit equally well and read it differently, its records are reported as doubtful and
// read by none.  Where no reading fits a run of records, each record is read value by value
// (files whose values were each counted their own way, or miscounted): each value by the
// shortest reading of its length that ends on a field boundary; an <EOR> inside the value so
// taken is data only where no shorter reading of the length stops elsewhere (it ends on no
// boundary): otherwise that <EOR> may be the record's own end, so the value ends there and the
// record is marked broken (a record the import reports as skipped), and so is the rest after
// that <EOR> when text other than white space follows it.  Where no reading of a length ends on
// a boundary, a length that ends inside a data specifier or its value, or that runs over the
// record's <EOR>, ends at the first data specifier with a length inside it (the next field), or
// else at that <EOR>.  A length that runs over the <EOR> or past the end of the file with no
// field inside, or that is more than four times what it covers up to the next field, is broken:
// the record is marked, and the next record is read from that <EOR> on.  Text between data
// specifiers is ignored.
//
// One pass over the text finds every data specifier and end tag once, and every character
// whose weight differs between the readings (non-ASCII characters, line ends), and a value's
// outcome is settled by lookups in what it recorded, never by walking again over the text a
// length covers.  Each reading moves only forward through a record, a run of records is read
// ahead only where no reading holds or the held ones cannot hold on, at most eight records, and
// the file is read ahead to its end at most once, so however the lengths overlap, reading
// stays linear in the size of the file.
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
#include <limits>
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
    // The readings of the file's lengths that fit it equally well read this record (or the
    // records here) differently: nothing of it can be trusted, and it holds no values.
    bool Doubtful = false;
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

    // The nine readings as bits: reading r counts as TCount(r / 3) with the line ends of
    // variant r % 3 (as they stand, CR LF as one, LF as two).
    static constexpr int ReadingCount = 9;
    using TReadings = quint16;
    static constexpr TReadings AllReadings = (1 << ReadingCount) - 1;
    static constexpr TReadings CharacterReadings = 0x7;
    static constexpr TReading ReadingOf(int r)
    {
        constexpr TCount counts[] = {TCount::Characters, TCount::Bytes, TCount::Units};
        constexpr int lineEnds[] = {0, -1, 1};
        return {counts[r / 3], lineEnds[r % 3]};
    }
    // How far one way of reading may go from where a record began: a record longer than this
    // is read by its lengths value by value, the way of miscounted files.
    static constexpr qint64 RecordLimit = 4 * MaxValueLength;
    // How many records a reading must fit to hold where none held before: fewer fit by chance
    // where each value of a file was counted its own way.
    static constexpr int ConfirmRecords = 8;
    // A record as one way of reading found it: where each log field's first value lies (units).
    struct TParsed {
        // Where the record began; its values lie at offsets from there (within RecordLimit),
        // each valid where Present says so.
        qint64 Base = 0;
        std::array<qint32, 36> Start;
        std::array<qint32, 36> Length;
        std::bitset<36> Present;
        bool Any = false;
        bool Listener = false;
        // A log field came twice, and a value held characters whose weight differs between the
        // readings.
        bool Duplicate = false;
        bool Varies = false;
        // The record read before this one on the same way (FParsed index), or -1.
        int Previous = -1;
        // Nothing to clear: what Present leaves out is never read.
        TParsed() {}
        void Clear(qint64 base);
        bool SameAs(const TParsed& other) const;
    };
    // The field or end tag that follows a value or record (Index -1: not known; Pos TextEnd: the
    // end of the text).
    static constexpr qint64 TextEnd = std::numeric_limits<qint64>::max();
    struct TNext {
        qint64 Pos = TextEnd;
        qsizetype Index = -1;
        bool IsEnd = false;
    };
    // One way through the text: the readings that agree on it, where it reads on, and what it
    // found.
    struct TBranch {
        TReadings Readings = 0;
        qint64 Pos = 0;
        qint64 Cp = 0;
        qint64 RecordStart = 0;
        // Where to look for the next field and end tag: at or before them, unless Next says
        // which comes next.
        qsizetype FieldHint = 0;
        qsizetype EndHint = 0;
        TNext Next;
        // Oddities met (of them: text left over after a value or record, or a record cut off by
        // the end of the text), and values holding a tag (rarer in what people type than in what
        // a miscount makes up, and so the lesser oddity).
        int Anomalies = 0;
        int LeftOver = 0;
        int TagsInside = 0;
        int Records = 0;
        // The last record read to its end (FParsed index, -1 for none), and the one being read.
        int Last = -1;
        bool AtEnd = false;
        bool CutOff = false;
        TParsed Current;
        // Made for every record read: only what the members set is written.
        TBranch() {}
    };
    // The readings of a value whose ends are followed by the same field or end tag: its first
    // end, in units and code points, and what follows.
    struct TEndGroup {
        TReadings Readings = 0;
        qint64 End = 0;
        qint64 EndCp = 0;
        TNext Next;
        // The value holds a data specifier or an end tag; text other than white space follows it.
        bool HoldsTag = false;
        bool TextAfter = false;
    };
    // A value's groups; Varies: it holds characters whose weight differs between the readings.
    struct TEndGroups {
        std::array<TEndGroup, ReadingCount> Groups;
        int Count = 0;
        bool Varies = false;
    };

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
    // The same, end tags from FEnds[endFrom] on, with the field or end tag that follows.
    bool BoundaryAt(qint64 e, qint64 eCp, qsizetype fieldFrom, qsizetype endFrom, TNext& next);
    // Scans on until the longest reading of FFields[index]'s length is covered (or the cap);
    // firstRun: the first run at or after its value.
    void ScanValue(qsizetype index, qsizetype firstRun);
    // The end of the value of FFields[index] in reading r, once ScanValue scanned for it; false
    // where it ends on no character, past the end of the text, or beyond the cap.
    bool ReadingEnd(int r, qsizetype index, qsizetype firstRun, qint64& endCp);
    // Whether that end (found by ReadingEnd) is a field boundary, with what follows; end tags
    // from FEnds[endFrom] on.
    bool EndOnBoundary(int r, qsizetype index, qint64 endCp, qsizetype endFrom, TNext& next);
    // Whether the text from unit s to e holds an <EOR> followed, after white space, by a data
    // specifier that begins before e (fields from FFields[fieldFrom], end tags from
    // FEnds[endFrom] on).
    bool EndThenField(qint64 s, qint64 e, qsizetype fieldFrom, qsizetype endFrom) const;
    // Whether the value of FFields[index], ending at unit e, holds a data specifier or an end
    // tag (end tags from FEnds[endFrom] on).
    bool HoldsTag(qsizetype index, qsizetype endFrom, qint64 e) const;
    // The ends of FFields[index]'s value in the readings, grouped by what follows them; readings
    // whose end is no field boundary go to misfit.  End tags after it are from FEnds[endFrom] on.
    void ValueEnds(qsizetype index, qsizetype endFrom, TReadings readings, TEndGroups& out, TReadings& misfit);
    // The first field or end tag at or after a branch's position (scanning on as needed, the
    // text before the reading position kept); false at the end of the text, or where none lies
    // within RecordLimit of the record's start.
    bool ItemAt(TBranch& b, bool& isEnd, qsizetype& index);
    // Reads the next record from where a branch stands, in each of its readings: the branch
    // ends at the end of its record (or of the text), and the branches it parts from go to
    // `forks`, each at its own; readings whose count ends on no boundary, or that run a record
    // over its end, go to misfit.  keep: the records read are kept in FParsed.  False where the
    // branch itself fits no more.
    bool ReadRecord(TBranch& b, std::vector<TBranch>& forks, TReadings& misfit, bool keep);
    bool ReadOn(TBranch& b, TReadings& misfit, bool keep);
    void FinishRecord(TBranch& b, bool keep);
    // A new branch of the readings at the reading position.
    void StartAtReadingPosition(TBranch& b, TReadings readings) const;
    // Reads on from the reading position in the readings until every branch that still fits
    // stands at the same place, or one has gone too far: the branches go to FSpan.
    void ReadSpan(TReadings readings, TReadings& misfit);
    // Whether two branches of FSpan read the same records.
    bool SameOutcome(const TBranch& a, const TBranch& b) const;
    // The readings (of those given) that fit the next ConfirmRecords records from the reading
    // position, or all to the end of the file.
    TReadings FitAhead(TReadings readings);
    // The records at the reading position: reads a span, narrows the readings that hold, and
    // puts the records of the reading that holds into FPending; false where none holds.
    bool ReadRecords();
    // The readings (of those given) that fit the rest of the file from the reading position with
    // the fewest oddities, as a second reader of the same file finds them.
    TReadings Survey(TReadings readings);
    TReadings BestFromHere(TReadings readings);
    // The record at the reading position read value by value, each by the shortest reading of
    // its length that ends on a boundary; false at the end of the text.
    bool ReadByLengths(TADIFRecord& record);
    void FillRecord(const TParsed& p, TADIFRecord& record) const;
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
    // The sums of weights (see TRun) of the text before code point cp (at or after the reading
    // position; no run before FRuns[from] ends after it).
    struct TSums {
        qint64 X = 0;
        qint64 U = 0;
        qint64 K = 0;
        qint64 F = 0;
    };
    TSums SumsAt(qint64 cp, qsizetype from) const;
    // Those of the text before the first run kept.
    TSums SumsBeforeRuns() const;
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
    // piled up), and what the scan recorded there; true when it did.
    bool Compact(bool force);
    // From the header to the records: the end tag changes, so the text after <EOH> is scanned
    // again.
    void StartRecords();
    int TagIndex(const TItem& item) const;
    bool NameIs(const TItem& item, const char* name) const;
    QChar At(qint64 pos) const { return FBuf[qsizetype(pos - FBase)]; }

    QFile FFile;
    QString FError;
    TEncoding FEncoding = TEncoding::Utf8;
    QStringDecoder::Encoding FDecoding = QStringDecoder::Utf8;
    QStringDecoder FDecoder;
    // Where the text begins in the file (after a byte-order mark).
    qint64 FTextStart = 0;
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
    // The readings this file may be counted in, and those that hold: they fit every record
    // since they were found to fit a run of records (none: records are read value by value).
    // Decided: the rest of the file was read ahead once.
    TReadings FFileReadings = AllReadings;
    TReadings FLive = 0;
    bool FDecided = false;
    // The records after a length that ran over an <EOR> followed by other text begin with the
    // rest of a broken record.
    bool FFollowBroken = false;
    // Records read and not yet handed out (FParsed index, -1 for a doubtful one), and whether
    // the first is the rest of a broken one.
    std::vector<int> FPending;
    std::size_t FPendingAt = 0;
    bool FPendingBroken = false;
    // Scratch of the readings' branches and their records, kept from record to record (their
    // memory too).
    std::vector<TBranch> FSpan;
    std::vector<TBranch> FWork;
    std::vector<TBranch> FDone;
    std::vector<TBranch> FWays;
    TEndGroups FGroups;
    // Whether the records read are judged for oddities (else only where a reading parts), and
    // whether one did part in the record being read.
    bool FJudgeRecords = true;
    bool FForked = false;
    // The ends of the last value read in more than one reading (its tag's position), and of
    // those judged whether they end on a field boundary, with what follows.
    struct TKnownEnds {
        qint64 FieldPos = -1;
        bool Scanned = false;
        // For each reading, the first that weighs the value's text alike.
        std::array<qint8, ReadingCount> Alike{};
        TReadings Known = 0;
        TReadings NoEnd = 0;
        TReadings Judged = 0;
        TReadings OnBoundary = 0;
        std::array<qint64, ReadingCount> Ends{};
        std::array<TNext, ReadingCount> Next{};
    };
    TKnownEnds FKnownEnds;
    // FKnownEnds, for FFields[index]'s value.
    TKnownEnds& KnownEndsOf(qsizetype index);
    std::vector<TParsed> FParsed;
};

} // namespace vx::adif
