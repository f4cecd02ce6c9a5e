#include "log/ADIFReader.h"

#include "core/RCTypes.h"
#include "log/LogLines.h"
#include "log/LogRecord.h"
#include "log/LogText.h"

#include <QLatin1String>
#include <QStringView>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

namespace vx::adif {

namespace {

constexpr qint64 ChunkBytes = qint64(1) << 20;
// How far the scan reads on when the reader has used up what it found.
constexpr qint64 ScanAhead = qint64(1) << 12;
// Header text kept for the kind checks; a header is a few lines.
constexpr qsizetype HeaderKeep = qsizetype(1) << 20;
// A data specifier is "<", a name, ":", digits, optionally ":" and a type, ">".
constexpr qsizetype MaxNameLength = 128;
constexpr int MaxDigits = 18;
constexpr int MaxTypeLength = 16;
static_assert(1 + MaxNameLength + 1 + MaxDigits + 1 + MaxTypeLength + 1 < 256, "a tag's length fits a byte");
// White space before a tag counted as far as a boundary may need it.
constexpr qint64 MaxBlank = qint64(1) << 30;

bool IsNameChar(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Whether a tag name in the text is the given upper-case ASCII name, in any letter case.  Names
// are compared for every data specifier of a file: a plain loop, no library call.
bool NameEquals(QStringView text, QLatin1StringView upper)
{
    if (text.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c -= u'a' - u'A';
        if (c != char16_t(upper[i].unicode()))
            return false;
    }
    return true;
}

// The 36 log tags by the length of their names (without "<" and ":"): a data specifier's name
// is compared only with the few of its length.
struct TTagNames {
    static constexpr qsizetype MaxLength = 24;
    struct TName {
        QLatin1StringView Name;
        int Field;
    };
    std::array<std::vector<TName>, MaxLength + 1> ByLength;
};

const TTagNames& TagNames()
{
    static const TTagNames names = [] {
        TTagNames n;
        for (int k = 0; k < 36; ++k) {
            const QLatin1StringView t(ADIFFieldTags[k]);
            const QLatin1StringView name = t.mid(1, t.size() - 2);
            Q_ASSERT(name.size() <= TTagNames::MaxLength);
            n.ByLength[name.size()].push_back({name, k});
        }
        return n;
    }();
    return names;
}


// The first index from `from` on where the predicate (true, then false) turns false, searched in
// steps that double: lookups land close to where they start.
template <typename T, typename P>
qsizetype Gallop(const std::vector<T>& items, qsizetype from, P pred)
{
    const qsizetype n = qsizetype(items.size());
    qsizetype lo = from;
    qsizetype step = 1;
    while (lo < n && pred(items[lo])) {
        const qsizetype hi = std::min(lo + step, n);
        if (hi == n || !pred(items[hi - 1]))
            return std::partition_point(items.begin() + lo + 1, items.begin() + hi, pred) - items.begin();
        lo = hi;
        step *= 2;
    }
    return lo;
}

} // namespace

void TADIFRecord::Clear()
{
    for (std::size_t k = 0; k < Values.size(); ++k) {
        if (Present[k])
            Values[k].clear();
    }
    Present.reset();
    ListenerReport = false;
    Broken = false;
    Doubtful = false;
}

bool TADIFReader::Open(const QString& path)
{
    FFile.setFileName(path);
    if (!FFile.open(QIODevice::ReadOnly)) {
        FError = FFile.errorString();
        return false;
    }
    const QByteArray head = FFile.peek(4);
    qint64 start = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        start = 3;
    } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        start = 2;
        FEncoding = TEncoding::Utf16;
        FDecoding = head.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
    } else {
        // Windows-1252 unless the whole file is valid UTF-8: one quick pass before reading.
        QStringDecoder probe(QStringDecoder::Utf8);
        QString decoded;
        for (;;) {
            const qint64 got = ReadChunk();
            if (got <= 0)
                break;
            const QByteArrayView chunk(FChunk.constData(), got);
            if (std::all_of(chunk.cbegin(), chunk.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                continue;
            decoded.resize(probe.requiredSpace(got));
            probe.appendToBuffer(decoded.data(), chunk);
            if (probe.hasError())
                break;
        }
        if (FFile.error() != QFileDevice::NoError) {
            FError = FFile.errorString();
            return false;
        }
        FEncoding = probe.hasError() ? TEncoding::Cp1252 : TEncoding::Utf8;
    }
    FDecoder = QStringDecoder(FDecoding);
    FTextStart = start;
    if (!FFile.seek(start)) {
        FError = FFile.errorString();
        return false;
    }

    // Header: everything up to <EOH>, read specifier by specifier (PROGRAMID names the kind of
    // file).
    QStringList programIds;
    FInHeader = true;
    for (;;) {
        Compact(false);
        bool isEnd = false;
        qsizetype index = 0;
        if (!NextItem(isEnd, index)) {
            Advance(FScan, FScanCp);
            break;
        }
        if (isEnd) {
            const TItem end = FEnds[index];
            Advance(end.Pos, end.PosCp);
            FPos = end.End();
            FPosCp = end.EndCp();
            FHeaderFound = true;
            break;
        }
        const bool programId = NameIs(FFields[index], "PROGRAMID");
        qint64 resume = 0;
        qint64 resumeCp = 0;
        bool broken = false;
        const QString value = TakeValue(index, programId, resume, resumeCp, broken);
        if (programId)
            programIds << value;
        Advance(resume, resumeCp);
    }
    FInHeader = false;
    if (!FError.isEmpty())
        return false;
    StartRecords();

    FOwnFile = programIds.contains(QLatin1String(OwnProgramID));
    // Our own files count characters; a Windows-1252 file has one byte a character.
    FFileReadings = FOwnFile || FEncoding == TEncoding::Cp1252 ? CharacterReadings : AllReadings;
    FLive = 0;
    if (programIds.contains(QStringLiteral("LoTW"))) {
        FKind = TFileKind::LoTWReport;
    } else {
        for (const QString& id : std::as_const(programIds)) {
            if (id.contains(QLatin1String(eQSLDomain)))
                FKind = TFileKind::eQSLInbox;
        }
    }
    // "Received eQSLs for K1ABC": the call whose inbox this is.
    const QLatin1String received("Received eQSLs for ");
    const qsizetype at = FHeaderText.indexOf(received);
    if (at >= 0) {
        const QString rest = FHeaderText.mid(at + received.size());
        qsizetype end = 0;
        while (end < rest.size() && rest[end].unicode() > 0x20)
            ++end;
        FOwnCall = vx::logtext::UpperAscii(rest.left(end));
    }
    FHeaderText.clear();
    return true;
}

qint64 TADIFReader::ReadChunk()
{
    FChunk.resize(ChunkBytes);
    return FFile.read(FChunk.data(), ChunkBytes);
}

bool TADIFReader::Refill()
{
    if (FEof)
        return false;
    const qint64 got = ReadChunk();
    if (got <= 0) {
        if (FFile.error() != QFileDevice::NoError)
            FError = FFile.errorString();
        FEof = true;
        return false;
    }
    const QByteArrayView bytes(FChunk.constData(), got);
    if (FEncoding == TEncoding::Cp1252) {
        FBuf += vx::loglines::DecodeCp1252(bytes);
        return true;
    }
    // Decoded straight into the buffer, which keeps its memory from piece to piece.
    const qsizetype old = FBuf.size();
    FBuf.resize(old + FDecoder.requiredSpace(got));
    const QChar* end = FDecoder.appendToBuffer(FBuf.data() + old, bytes);
    FBuf.truncate(end - FBuf.constData());
    return true;
}

bool TADIFReader::Compact(bool force)
{
    const qsizetype removed = qsizetype(FPos - FBase);
    if (removed == 0 || (!force && removed < FBuf.size() && removed < ChunkBytes))
        return false;
    // Moved down in place rather than removed from the front: room freed at the front of a
    // string is not used again for appends, so the buffer would be allocated anew each time.
    char16_t* data = reinterpret_cast<char16_t*>(FBuf.data());
    std::memmove(data, data + removed, (FBuf.size() - removed) * sizeof(char16_t));
    FBuf.truncate(FBuf.size() - removed);
    FBase = FPos;

    const auto before = [this](const TItem& item) { return item.Pos < FPos; };
    const auto fields = std::partition_point(FFields.begin(), FFields.end(), before);
    if (fields != FFields.begin()) {
        FFields.erase(FFields.begin(), fields);
        FReachValid = false;
    }
    FEnds.erase(FEnds.begin(), std::partition_point(FEnds.begin(), FEnds.end(), before));
    FFieldHead = 0;
    FEndHead = 0;
    // What follows a known end is an index into the lists.
    FKnownEnds.FieldPos = -1;
    const auto pairs = std::lower_bound(FPairs.begin(), FPairs.end(), FPosCp);
    FPairsDropped += pairs - FPairs.begin();
    FPairs.erase(FPairs.begin(), pairs);
    // The runs after them keep the sums of what went.
    FRuns.erase(FRuns.begin(), std::partition_point(FRuns.begin(), FRuns.end(), [this](const TRun& r) {
                    return r.Cp + r.Count <= FPosCp;
                }));
    FRunHead = 0;
    return true;
}

void TADIFReader::StartRecords()
{
    // The scan classed what it found after <EOH> by the header's end tag: scan it again.
    FFields.clear();
    FEnds.clear();
    FKnownEnds.FieldPos = -1;
    FFields.reserve(1024);
    FEnds.reserve(256);
    FRuns.reserve(1024);
    FFieldHead = 0;
    FEndHead = 0;
    FReachValid = false;
    FPairs.erase(std::lower_bound(FPairs.begin(), FPairs.end(), FPosCp), FPairs.end());
    // No run reaches over <EOH>'s ">"; the sums go back to where the scan starts again.
    const auto again = std::partition_point(FRuns.begin(), FRuns.end(), [this](const TRun& r) { return r.Cp < FPosCp; });
    if (again != FRuns.end()) {
        FSumX = again->X;
        FSumU = again->U;
        FSumK = again->K;
        FSumF = again->F;
        FRuns.erase(again, FRuns.end());
    }
    FRunHead = 0;
    FScan = FPos;
    FScanCp = FPosCp;
    FLastNonBlank = FPos - 1;
    Compact(true);
}

void TADIFReader::Advance(qint64 pos, qint64 cp)
{
    if (FInHeader) {
        const qsizetype room = HeaderKeep - FHeaderText.size();
        if (room > 0)
            FHeaderText += QStringView(FBuf).mid(qsizetype(FPos - FBase), std::min<qint64>(pos - FPos, room));
    }
    FPos = pos;
    FPosCp = cp;
}

TADIFReader::TParse TADIFReader::ParseSpec(qsizetype at, TTag& tag) const
{
    const QStringView buf(FBuf);
    const qsizetype n = buf.size();
    const TParse more = FEof ? TParse::No : TParse::NeedMore;
    qsizetype i = at + 1;
    tag.NameStart = i;
    while (i < n && i - tag.NameStart <= MaxNameLength && IsNameChar(buf[i].unicode()))
        ++i;
    if (i >= n)
        return more;
    tag.NameLength = i - tag.NameStart;
    if (tag.NameLength == 0 || tag.NameLength > MaxNameLength)
        return TParse::No;
    if (buf[i] == u'>') {
        tag.HasLength = false;
        tag.Length = 0;
        tag.End = i + 1;
        return TParse::Yes;
    }
    if (buf[i] != u':')
        return TParse::No;
    ++i;
    qint64 length = 0;
    int digits = 0;
    while (i < n && IsDigit(buf[i].unicode())) {
        // More digits than any length needs make no specifier; stopping here also keeps the
        // number within 64 bits.
        if (++digits > MaxDigits)
            return TParse::No;
        length = length * 10 + (buf[i].unicode() - u'0');
        ++i;
    }
    if (i >= n)
        return more;
    if (buf[i] == u':') {
        const qsizetype typeStart = ++i;
        while (i < n && i - typeStart <= MaxTypeLength && IsLetter(buf[i].unicode()))
            ++i;
        if (i >= n)
            return more;
    }
    if (buf[i] != u'>')
        return TParse::No;
    tag.HasLength = true;
    tag.Length = length;
    tag.End = i + 1;
    return TParse::Yes;
}

bool TADIFReader::TextEnded() const
{
    return FEof && FScan >= FBase + FBuf.size();
}

void TADIFReader::ScanBuffered(qint64 cp, qint64 nonBlank)
{
    const char16_t* d = reinterpret_cast<const char16_t*>(FBuf.constData());
    const qsizetype n = FBuf.size();
    const QLatin1StringView endName(FInHeader ? "EOH" : "EOR");
    qsizetype i = qsizetype(FScan - FBase);
    qint64 c = FScanCp;
    qint64 lastNonBlank = FLastNonBlank;
    while (i < n && c < cp && lastNonBlank < nonBlank) {
        // Plain ASCII text up to the next "<", line end or other character: one unit, one code
        // point and one byte each.
        const qsizetype run = i + std::min<qint64>(n - i, cp - c);
        const qsizetype from = i;
        for (; i < run; ++i) {
            const char16_t ch = d[i];
            if (ch > 0x20) {
                if (ch == u'<' || ch >= 0x80)
                    break;
                lastNonBlank = FBase + i;
                if (lastNonBlank >= nonBlank) {
                    ++i;
                    break;
                }
            } else if (ch == u'\r' || ch == u'\n') {
                break;
            }
        }
        c += i - from;
        if (i >= run || lastNonBlank >= nonBlank)
            continue;
        const char16_t ch = d[i];
        if (ch == u'<') {
            TTag tag;
            const TParse p = ParseSpec(i, tag);
            if (p == TParse::NeedMore)
                break;
            if (p == TParse::No) {
                lastNonBlank = FBase + i;
                ++i;
                ++c;
                continue;
            }
            // Tags are ASCII: their units are code points.
            TItem item;
            item.Pos = FBase + i;
            item.PosCp = c;
            item.Blank = qint32(std::min<qint64>(item.Pos - (lastNonBlank + 1), MaxBlank));
            item.TagLength = quint8(tag.End - i);
            item.NameLength = quint8(tag.NameLength);
            if (tag.HasLength) {
                item.ValueEndCp = item.EndCp() + tag.Length;
                FFields.push_back(item);
            } else if (NameEquals(QStringView(d + tag.NameStart, tag.NameLength), endName)) {
                item.ValueEndCp = item.EndCp();
                FEnds.push_back(item);
            }
            c = item.EndCp();
            lastNonBlank = FBase + tag.End - 1;
            i = tag.End;
            continue;
        }
        if (ch == u'\r') {
            // A CR is one of a pair when a LF follows, which may be unread yet.
            if (i + 1 >= n && !FEof)
                break;
            if (i + 1 < n && d[i + 1] == u'\n') {
                AddRun(c, 0, true, false);
                i += 2;
                c += 2;
            } else {
                ++i;
                ++c;
            }
            continue;
        }
        if (ch == u'\n') {
            AddRun(c, 0, false, true);
            ++i;
            ++c;
            continue;
        }
        if ((ch & 0xFC00) == 0xD800) {
            // A high surrogate: one code point in two units with the low one after it, which may
            // be unread yet.
            if (i + 1 >= n && !FEof)
                break;
            if (i + 1 < n && (d[i + 1] & 0xFC00) == 0xDC00) {
                FPairs.push_back(c);
                AddRun(c, PairExtra, false, false);
                lastNonBlank = FBase + i + 1;
                i += 2;
            } else {
                AddRun(c, 2, false, false);
                lastNonBlank = FBase + i;
                ++i;
            }
            ++c;
            continue;
        }
        AddRun(c, ch < 0x800 ? 1 : 2, false, false);
        lastNonBlank = FBase + i;
        ++i;
        ++c;
    }
    FScan = FBase + i;
    FScanCp = c;
    FLastNonBlank = lastNonBlank;
}

bool TADIFReader::ScanOn(qint64 cp, qint64 nonBlank)
{
    for (;;) {
        ScanBuffered(cp, nonBlank);
        if (FScanCp >= cp || FLastNonBlank >= nonBlank)
            return true;
        if (TextEnded())
            return false;
        // At the end of what was read, or at a tag or character the rest of which is unread.
        Refill();
    }
}

bool TADIFReader::NextItem(bool& isEnd, qsizetype& index)
{
    for (;;) {
        while (FFieldHead < qsizetype(FFields.size()) && FFields[FFieldHead].Pos < FPos)
            ++FFieldHead;
        while (FEndHead < qsizetype(FEnds.size()) && FEnds[FEndHead].Pos < FPos)
            ++FEndHead;
        // What the reader has passed goes once it is most of a list, so the lists stay as short
        // as what the scan found ahead.
        if (FFieldHead >= 1024 && FFieldHead * 2 >= qsizetype(FFields.size())) {
            FFields.erase(FFields.begin(), FFields.begin() + FFieldHead);
            FFieldHead = 0;
            FReachValid = false;
            FKnownEnds.FieldPos = -1;
        }
        if (FEndHead >= 1024 && FEndHead * 2 >= qsizetype(FEnds.size())) {
            FEnds.erase(FEnds.begin(), FEnds.begin() + FEndHead);
            FEndHead = 0;
            FKnownEnds.FieldPos = -1;
        }
        if (FRuns.size() >= 2048 && RunAt(FPosCp) * 2 >= qsizetype(FRuns.size())) {
            FRuns.erase(FRuns.begin(), FRuns.begin() + FRunHead);
            FRunHead = 0;
        }
        const bool field = FFieldHead < qsizetype(FFields.size());
        const bool end = FEndHead < qsizetype(FEnds.size());
        // Whatever the scan found comes before anything it has yet to find.
        if (field || end) {
            isEnd = end && (!field || FEnds[FEndHead].Pos < FFields[FFieldHead].Pos);
            index = isEnd ? FEndHead : FFieldHead;
            return true;
        }
        if (TextEnded())
            return false;
        // Nothing up to the scan can start an item: let it go before reading on.
        Advance(FScan, FScanCp);
        Compact(false);
        ScanOn(FScanCp + ScanAhead, std::numeric_limits<qint64>::max());
    }
}

qint64 TADIFReader::UnitOf(qint64 cp) const
{
    const auto pairs = std::lower_bound(FPairs.cbegin(), FPairs.cend(), cp) - FPairs.cbegin();
    return cp + FPairsDropped + pairs;
}

void TADIFReader::AddRun(qint64 cp, int extra, bool pairCR, bool bareLF)
{
    if (!FRuns.empty()) {
        TRun& last = FRuns.back();
        if (last.Cp + last.Count == cp && last.Extra == extra && last.PairCR == pairCR && last.BareLF == bareLF &&
            last.Count < std::numeric_limits<qint32>::max()) {
            ++last.Count;
            FSumX += extra;
            FSumU += extra == PairExtra;
            FSumK += pairCR;
            FSumF += bareLF;
            return;
        }
    }
    TRun run;
    run.Cp = cp;
    run.X = FSumX;
    run.U = FSumU;
    run.K = FSumK;
    run.F = FSumF;
    run.Count = 1;
    run.Extra = quint8(extra);
    run.PairCR = pairCR;
    run.BareLF = bareLF;
    FRuns.push_back(run);
    FSumX += extra;
    FSumU += extra == PairExtra;
    FSumK += pairCR;
    FSumF += bareLF;
}


qsizetype TADIFReader::RunAt(qint64 cp)
{
    // The reader moves on from run to run: what it passed is not searched again.
    FRunHead = Gallop(FRuns, std::min<qsizetype>(FRunHead, FRuns.size()),
                      [this](const TRun& r) { return r.Cp + r.Count <= FPosCp; });
    return Gallop(FRuns, FRunHead, [cp](const TRun& r) { return r.Cp + r.Count <= cp; });
}

qint64 TADIFReader::Surplus(const TReading& reading, qint64 x, qint64 u, qint64 k, qint64 f)
{
    const qint64 units = reading.Count == TCount::Bytes ? x : reading.Count == TCount::Units ? u : 0;
    return units + (reading.LineEnds < 0 ? -k : reading.LineEnds > 0 ? f : 0);
}

TADIFReader::TSums TADIFReader::SumsBeforeRuns() const
{
    // Before the first run kept the sums are its own; with none kept, those found so far.
    if (FRuns.empty())
        return {FSumX, FSumU, FSumK, FSumF};
    const TRun& first = FRuns.front();
    return {first.X, first.U, first.K, first.F};
}

TADIFReader::TSums TADIFReader::SumsAt(qint64 cp, qsizetype from) const
{
    // The last run that begins before cp.
    const qsizetype after = Gallop(FRuns, from, [cp](const TRun& r) { return r.Cp < cp; });
    if (after == 0)
        return SumsBeforeRuns();
    const TRun& r = FRuns[after - 1];
    const qint64 j = std::min<qint64>(cp - r.Cp, r.Count);
    return {r.X + j * r.Extra, r.U + j * (r.Extra == PairExtra), r.K + j * r.PairCR, r.F + j * r.BareLF};
}

qint64 TADIFReader::Weight(const TReading& reading, qint64 cp, qsizetype from) const
{
    const TSums s = SumsAt(cp, from);
    return cp + Surplus(reading, s.X, s.U, s.K, s.F);
}

bool TADIFReader::PositionOf(const TReading& reading, qint64 weight, qsizetype from, qint64& cp) const
{
    const auto startWeight = [&reading](const TRun& r) { return r.Cp + Surplus(reading, r.X, r.U, r.K, r.F); };
    // The last run that begins at or below the weight.
    const qsizetype after = Gallop(FRuns, from, [&](const TRun& r) { return startWeight(r) <= weight; });
    if (after == 0) {
        const TSums s = SumsBeforeRuns();
        cp = weight - Surplus(reading, s.X, s.U, s.K, s.F);
        return true;
    }
    const TRun& r = FRuns[after - 1];
    const qint64 each = 1 + (reading.Count == TCount::Bytes ? r.Extra : 0) +
                        (reading.Count == TCount::Units && r.Extra == PairExtra ? 1 : 0) -
                        (reading.LineEnds < 0 && r.PairCR ? 1 : 0) +
                        (reading.LineEnds > 0 && r.BareLF ? 1 : 0);
    const qint64 into = weight - startWeight(r);
    if (into <= each * r.Count) {
        // Inside the run or at its end: a run that weighs nothing ends where it begins.
        if (each == 0) {
            cp = r.Cp;
            return into == 0;
        }
        cp = r.Cp + into / each;
        return into % each == 0;
    }
    cp = r.Cp + r.Count + (into - each * r.Count);
    return true;
}

TADIFReader::TKnownEnds& TADIFReader::KnownEndsOf(qsizetype index)
{
    if (FKnownEnds.FieldPos != FFields[index].Pos)
        FKnownEnds = {FFields[index].Pos};
    return FKnownEnds;
}

void TADIFReader::ScanValue(qsizetype index, qsizetype firstRun)
{
    // Once for a value, however many readings look at it.
    TKnownEnds& known = KnownEndsOf(index);
    if (known.Scanned)
        return;
    known.Scanned = true;
    const TItem& tag = FFields[index];
    const qint64 capCp = tag.EndCp() + MaxValueLength;
    // Characters with CR LF counted as one reach furthest: the scan goes on until it has passed
    // that end.  The text up to the scan weighs the sums of every run found (none ends beyond
    // it).
    const TReading longest{TCount::Characters, -1};
    const qint64 startLongest = Weight(longest, tag.EndCp(), firstRun);
    const qint64 length = tag.Length();
    while (FScanCp < capCp) {
        const qint64 missing = length - (FScanCp + Surplus(longest, FSumX, FSumU, FSumK, FSumF) - startLongest);
        if (missing <= 0 || !ScanOn(std::min(FScanCp + missing, capCp), std::numeric_limits<qint64>::max()))
            break;
    }
    // Every reading ends in the text scanned: readings that weigh it alike end alike, and the
    // first of each such class stands for the others.
    const TSums from = SumsAt(tag.EndCp(), firstRun);
    const bool sameBytes = FSumX == from.X;
    const bool sameUnits = FSumU == from.U;
    const bool samePairs = FSumK == from.K;
    const bool sameLFs = FSumF == from.F;
    for (int r = 0; r < ReadingCount; ++r) {
        int count = r / 3;
        int lineEnds = r % 3;
        if ((count == 1 && sameBytes) || (count == 2 && sameUnits))
            count = 0;
        if ((lineEnds == 1 && samePairs) || (lineEnds == 2 && sameLFs))
            lineEnds = 0;
        known.Alike[r] = qint8(count * 3 + lineEnds);
    }
}

bool TADIFReader::ReadingEnd(int r, qsizetype index, qsizetype firstRun, qint64& endCp)
{
    const TItem& tag = FFields[index];
    // A value is read in several readings, and often again (ahead, then value by value): the
    // ends found for the last one are kept.
    TKnownEnds& known = KnownEndsOf(index);
    const TReadings bit = TReadings(1) << r;
    if (known.Known & bit) {
        endCp = known.Ends[r];
        return true;
    }
    if (known.NoEnd & bit)
        return false;
    if (const int alike = known.Alike[r]; alike != r) {
        const bool found = ReadingEnd(alike, index, firstRun, endCp);
        (found ? known.Known : known.NoEnd) |= bit;
        known.Ends[r] = endCp;
        return found;
    }
    const TReading reading = ReadingOf(r);
    const qint64 weight = Weight(reading, tag.EndCp(), firstRun) + tag.Length();
    // A reading that runs past the text scanned ends on nothing read (the scan covered every
    // reading of the value, up to the cap or the end of the text).
    if (weight > FScanCp + Surplus(reading, FSumX, FSumU, FSumK, FSumF) ||
        !PositionOf(reading, weight, firstRun, endCp) || endCp > tag.EndCp() + MaxValueLength) {
        known.NoEnd |= bit;
        return false;
    }
    known.Known |= bit;
    known.Ends[r] = endCp;
    return true;
}

bool TADIFReader::EndOnBoundary(int r, qsizetype index, qint64 endCp, qsizetype endFrom, TNext& next)
{
    // Known with its end (ReadingEnd came first).
    const TReadings bit = TReadings(1) << r;
    if (FKnownEnds.FieldPos == FFields[index].Pos && (FKnownEnds.Judged & bit)) {
        next = FKnownEnds.Next[r];
        return FKnownEnds.OnBoundary & bit;
    }
    const bool onBoundary = BoundaryAt(UnitOf(endCp), endCp, index + 1, endFrom, next);
    if (FKnownEnds.FieldPos == FFields[index].Pos && (FKnownEnds.Known & bit)) {
        FKnownEnds.Judged |= bit;
        FKnownEnds.OnBoundary |= onBoundary ? bit : 0;
        FKnownEnds.Next[r] = next;
    }
    return onBoundary;
}

TADIFReader::TEnding TADIFReader::ShortestReading(qsizetype index, qint64& endCp)
{
    const TItem tag = FFields[index];
    const qint64 sCp = tag.EndCp();
    const qint64 capCp = sCp + MaxValueLength;
    // Where the text holds only characters of weight one, every reading ends where the count
    // of characters does.
    const qint64 textCp = std::min({tag.ValueEndCp, capCp, FScanCp});
    const qsizetype first = RunAt(sCp);
    if (first == qsizetype(FRuns.size()) || FRuns[first].Cp >= textCp) {
        if (tag.ValueEndCp > textCp)
            return TEnding::None;
        endCp = tag.ValueEndCp;
        return IsBoundary(UnitOf(endCp), endCp, index + 1) ? TEnding::Boundary : TEnding::None;
    }
    ScanValue(index, first);
    // Each end with its reading, shortest first.
    std::array<std::pair<qint64, int>, ReadingCount> ends{};
    std::size_t count = 0;
    for (int r = 0; r < ReadingCount; ++r) {
        qint64 cp = 0;
        if (!(FFileReadings >> r & 1) || !ReadingEnd(r, index, first, cp))
            continue;
        std::size_t at = count++;
        for (; at > 0 && ends[at - 1].first > cp; --at)
            ends[at] = ends[at - 1];
        ends[at] = {cp, r};
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0 && ends[k].first == ends[k - 1].first)
            continue;
        TNext next;
        if (!EndOnBoundary(ends[k].second, index, ends[k].first, FEndHead, next))
            continue;
        endCp = ends[k].first;
        // An end tag inside the value is data only where no shorter reading of the count stops
        // elsewhere; otherwise it may be the record's own end, and the value would take the next
        // record in.
        const qint64 s = tag.End();
        const auto endAt = std::partition_point(FEnds.begin() + FEndHead, FEnds.end(),
                                                [s](const TItem& item) { return item.Pos < s; });
        if (k > 0 && endAt != FEnds.end() && endAt->EndCp() <= endCp) {
            endCp = endAt->PosCp;
            return TEnding::OverEnd;
        }
        return TEnding::Boundary;
    }
    return TEnding::None;
}

bool TADIFReader::IsBoundary(qint64 e, qint64 eCp, qsizetype from)
{
    TNext next;
    return BoundaryAt(e, eCp, from, FEndHead, next);
}

bool TADIFReader::BoundaryAt(qint64 e, qint64 eCp, qsizetype fieldFrom, qsizetype endFrom, TNext& next)
{
    next = TNext{};
    if (e < FScan) {
        const char16_t c = At(e).unicode();
        if (c > 0x20 && c != u'<')
            return false;
    }
    // The white space after the value is scanned once, however many lengths end in it; a run
    // longer than any value is no boundary.
    const bool more = FLastNonBlank >= e || ScanOn(eCp + TADIFReader::MaxValueLength, e);
    if (FLastNonBlank < e)
        return !more;
    // The first field or end tag from e on (mostly the very next of its list): a boundary when
    // nothing but white space lies before it.
    const auto first = [e](const std::vector<TItem>& items, qsizetype head) {
        return Gallop(items, std::min<qsizetype>(head, items.size()), [e](const TItem& item) { return item.Pos < e; });
    };
    const qsizetype field = first(FFields, fieldFrom);
    const qsizetype end = first(FEnds, endFrom);
    const bool isEnd = end < qsizetype(FEnds.size()) &&
                       (field == qsizetype(FFields.size()) || FEnds[end].Pos < FFields[field].Pos);
    if (!isEnd && field == qsizetype(FFields.size()))
        return false;
    const TItem& n = isEnd ? FEnds[end] : FFields[field];
    if (n.Pos - n.Blank > e || n.Pos - e > TADIFReader::MaxValueLength)
        return false;
    next = {n.Pos, isEnd ? end : field, isEnd};
    return true;
}

bool TADIFReader::AnyReachesPast(qsizetype from, qsizetype to, qint64 cp)
{
    if (from >= to)
        return false;
    const qsizetype count = qsizetype(FFields.size());
    if (!FReachValid || count > FReachLeaves) {
        FReachLeaves = 64;
        while (FReachLeaves < count)
            FReachLeaves *= 2;
        FReach.assign(2 * FReachLeaves, std::numeric_limits<qint64>::min());
        for (qsizetype i = 0; i < count; ++i)
            FReach[FReachLeaves + i] = FFields[i].ValueEndCp;
        for (qsizetype i = FReachLeaves - 1; i > 0; --i)
            FReach[i] = std::max(FReach[2 * i], FReach[2 * i + 1]);
        FReachValid = true;
    } else {
        for (qsizetype i = FReachCount; i < count; ++i) {
            qsizetype at = FReachLeaves + i;
            FReach[at] = FFields[i].ValueEndCp;
            for (at /= 2; at > 0; at /= 2)
                FReach[at] = std::max(FReach[2 * at], FReach[2 * at + 1]);
        }
    }
    FReachCount = count;
    qint64 reach = std::numeric_limits<qint64>::min();
    for (qsizetype l = from + FReachLeaves, r = to + FReachLeaves; l < r; l /= 2, r /= 2) {
        if (l & 1)
            reach = std::max(reach, FReach[l++]);
        if (r & 1)
            reach = std::max(reach, FReach[--r]);
    }
    return reach > cp;
}

QString TADIFReader::TakeValue(qsizetype index, bool keep, qint64& resume, qint64& resumeCp, bool& broken)
{
    // Copied: the scan below may add to the lists.
    const TItem tag = FFields[index];
    const qint64 s = tag.End();
    const qint64 length = tag.Length();
    const qint64 eCp = tag.ValueEndCp;
    const qint64 capCp = tag.EndCp() + MaxValueLength;
    // The scan goes as far as the value's end or the cap; only the boundary test looks past it,
    // at the white space and the tag that follow.
    ScanOn(std::min(eCp, capCp), std::numeric_limits<qint64>::max());
    const bool withinCap = eCp <= capCp;
    const bool pastEnd = FScanCp < std::min(eCp, capCp);
    const qint64 textCp = std::min({eCp, capCp, FScanCp});
    broken = false;

    qint64 stop = 0;
    qint64 stopCp = 0;
    // Ending on a field boundary, the length holds whatever the value contains, unless another
    // reading stops before an <EOR> it holds: the record then ends at that <EOR>, marked.
    const TEnding ending = ShortestReading(index, stopCp);
    if (ending != TEnding::None) {
        stop = UnitOf(stopCp);
        broken = ending == TEnding::OverEnd;
    } else {
        if (withinCap && !pastEnd) {
            stopCp = eCp;
            stop = UnitOf(eCp);
        }
        // The fields and the end tag the length covers.
        const qsizetype first = index + 1;
        const qsizetype inside =
            std::partition_point(FFields.begin() + first, FFields.end(),
                                 [textCp](const TItem& item) { return item.PosCp < textCp; }) -
            FFields.begin();
        const auto endAt = std::partition_point(FEnds.begin() + FEndHead, FEnds.end(),
                                                [s](const TItem& item) { return item.Pos < s; });
        const TItem* end = endAt != FEnds.end() && endAt->PosCp < textCp ? &*endAt : nullptr;
        // An end tag that closes the value exactly is data; one it ends inside or runs over, or a
        // field whose tag or value it ends inside, shows a miscount.
        const bool overEnd = end && end->EndCp() != eCp;
        const bool cut = AnyReachesPast(first, inside, eCp);
        if (!overEnd && !cut && !pastEnd) {
            if (!withinCap) {
                // A value longer than any field: cut, and not to be trusted.
                stopCp = capCp;
                stop = UnitOf(capCp);
                broken = true;
            }
        } else {
            const qint64 bound = overEnd ? end->PosCp : textCp;
            if (first < inside && FFields[first].PosCp < bound) {
                // The next field began inside: CR LF or UTF-8 bytes counted, which at most
                // quadruples a length.  Anything beyond that is no miscount but a broken length.
                const TItem& next = FFields[first];
                stop = next.Pos;
                stopCp = next.PosCp;
                broken = length > 4 * (next.PosCp - tag.EndCp());
            } else if (overEnd) {
                // Ending inside the record's end is CR LF counted for LF: the record ends there.
                // Running over it, the record cannot be trusted; the next one begins at that end.
                stop = end->Pos;
                stopCp = end->PosCp;
                broken = end->EndCp() < eCp;
            } else {
                // Past the end of the text with nothing inside.
                stop = FScan;
                stopCp = FScanCp;
                broken = true;
            }
        }
    }
    resume = stop;
    resumeCp = stopCp;
    if (!keep)
        return {};
    return vx::loglines::TrimField(QStringView(FBuf).mid(qsizetype(s - FBase), qsizetype(stop - s))).toString();
}

bool TADIFReader::NameIs(const TItem& item, const char* name) const
{
    return NameEquals(QStringView(FBuf).mid(qsizetype(item.Pos + 1 - FBase), item.NameLength),
                      QLatin1StringView(name));
}

int TADIFReader::TagIndex(const TItem& item) const
{
    const qsizetype length = item.NameLength;
    if (length > TTagNames::MaxLength)
        return -1;
    const QStringView name = QStringView(FBuf).mid(qsizetype(item.Pos + 1 - FBase), length);
    for (const TTagNames::TName& n : TagNames().ByLength[length]) {
        if (NameEquals(name, n.Name))
            return n.Field;
    }
    return -1;
}

void TADIFReader::TParsed::Clear(qint64 base)
{
    Base = base;
    Present.reset();
    Any = false;
    Listener = false;
    Duplicate = false;
    Varies = false;
    Previous = -1;
}

bool TADIFReader::TParsed::SameAs(const TParsed& other) const
{
    if (Present != other.Present || Listener != other.Listener)
        return false;
    for (std::size_t k = 0; k < Start.size(); ++k) {
        if (Present[k] && (Base + Start[k] != other.Base + other.Start[k] || Length[k] != other.Length[k]))
            return false;
    }
    return true;
}

bool TADIFReader::HoldsTag(qsizetype index, qsizetype endFrom, qint64 e) const
{
    const qint64 s = FFields[index].End();
    const qsizetype end = Gallop(FEnds, std::min<qsizetype>(endFrom, FEnds.size()),
                                 [s](const TItem& item) { return item.Pos < s; });
    return (index + 1 < qsizetype(FFields.size()) && FFields[index + 1].Pos < e) ||
           (end < qsizetype(FEnds.size()) && FEnds[end].Pos < e);
}

bool TADIFReader::EndThenField(qint64 s, qint64 e, qsizetype fieldFrom, qsizetype endFrom) const
{
    const auto after = [](qint64 pos) { return [pos](const TItem& item) { return item.Pos < pos; }; };
    for (qsizetype end = Gallop(FEnds, std::min<qsizetype>(endFrom, FEnds.size()), after(s));
         end < qsizetype(FEnds.size()) && FEnds[end].End() <= e; ++end) {
        const qint64 endsAt = FEnds[end].End();
        fieldFrom = Gallop(FFields, std::min<qsizetype>(fieldFrom, FFields.size()), after(endsAt));
        if (fieldFrom == qsizetype(FFields.size()) || FFields[fieldFrom].Pos >= e)
            return false;
        const TItem& field = FFields[fieldFrom];
        if (field.Pos - field.Blank <= endsAt && (end + 1 == qsizetype(FEnds.size()) || FEnds[end + 1].Pos > field.Pos))
            return true;
    }
    return false;
}

void TADIFReader::ValueEnds(qsizetype index, qsizetype endFrom, TReadings readings, TEndGroups& out, TReadings& misfit)
{
    out.Count = 0;
    out.Varies = false;
    // Taken out first: the scans below may add to the list.
    const qint64 s = FFields[index].End();
    const qint64 sCp = FFields[index].EndCp();
    const qint64 valueEndCp = FFields[index].ValueEndCp;
    const qint64 capCp = sCp + MaxValueLength;
    if (FScanCp < std::min(valueEndCp, capCp))
        ScanOn(std::min(valueEndCp, capCp), std::numeric_limits<qint64>::max());
    const qint64 textCp = std::min({valueEndCp, capCp, FScanCp});
    const qsizetype first = RunAt(sCp);
    if (first == qsizetype(FRuns.size()) || FRuns[first].Cp >= textCp) {
        // Only characters of weight one: every reading ends where the count of characters does.
        if (valueEndCp > textCp) {
            misfit |= readings;
            return;
        }
        const qint64 e = UnitOf(valueEndCp);
        TEndGroup& group = out.Groups[0];
        group.TextAfter = false;
        if (!BoundaryAt(e, valueEndCp, index + 1, endFrom, group.Next)) {
            // Text between data specifiers (a second header glued in) tells the readings
            // nothing apart; a tag the count covers or ends in shows a miscount.
            if (HoldsTag(index, endFrom, e)) {
                misfit |= readings;
                return;
            }
            group.TextAfter = true;
            group.Next = {e, -1, false};
        }
        group.Readings = readings;
        group.End = e;
        group.EndCp = valueEndCp;
        group.HoldsTag = false;
        out.Count = 1;
        return;
    }
    out.Varies = true;
    ScanValue(index, first);
    std::array<qint64, ReadingCount> ends{};
    std::array<TNext, ReadingCount> nexts{};
    TReadings ending = 0;
    TReadings fits = 0;
    for (int r = 0; r < ReadingCount; ++r) {
        const TReadings bit = TReadings(1) << r;
        if (!(readings & bit) || !ReadingEnd(r, index, first, ends[r]))
            continue;
        ending |= bit;
        // Each end is judged once, however many readings share it.
        int same = 0;
        while (same < r && !((ending & (TReadings(1) << same)) && ends[same] == ends[r]))
            ++same;
        if (same < r) {
            if (fits & (TReadings(1) << same)) {
                fits |= bit;
                nexts[r] = nexts[same];
            }
            continue;
        }
        // A value that holds an <EOR> with a field after it ran over its record's end.
        if (EndOnBoundary(r, index, ends[r], endFrom, nexts[r]) &&
            !EndThenField(s, UnitOf(ends[r]), index + 1, endFrom))
            fits |= bit;
    }
    misfit |= readings & ~fits;
    // Readings whose ends are followed by the same field or end tag differ only by white space.
    for (int r = 0; r < ReadingCount; ++r) {
        if (!(fits >> r & 1))
            continue;
        int g = 0;
        while (g < out.Count && out.Groups[g].Next.Pos != nexts[r].Pos)
            ++g;
        if (g == out.Count) {
            const qint64 e = UnitOf(ends[r]);
            out.Groups[out.Count++] = {0, e, ends[r], nexts[r], HoldsTag(index, endFrom, e), false};
        }
        TEndGroup& group = out.Groups[g];
        group.Readings |= TReadings(1) << r;
        if (ends[r] < group.EndCp) {
            group.EndCp = ends[r];
            group.End = UnitOf(ends[r]);
        }
    }
}

bool TADIFReader::ItemAt(TBranch& b, bool& isEnd, qsizetype& index)
{
    // Where the last value or record ended on a boundary, what follows is known.
    if (b.Next.Index >= 0) {
        isEnd = b.Next.IsEnd;
        index = b.Next.Index;
        b.Next = TNext{};
        return true;
    }
    for (;;) {
        const qint64 pos = b.Pos;
        const auto before = [pos](const TItem& item) { return item.Pos < pos; };
        b.FieldHint = Gallop(FFields, std::min<qsizetype>(b.FieldHint, FFields.size()), before);
        b.EndHint = Gallop(FEnds, std::min<qsizetype>(b.EndHint, FEnds.size()), before);
        const bool field = b.FieldHint < qsizetype(FFields.size());
        const bool end = b.EndHint < qsizetype(FEnds.size());
        // Whatever the scan found comes before anything it has yet to find.
        if (field || end) {
            isEnd = end && (!field || FEnds[b.EndHint].Pos < FFields[b.FieldHint].Pos);
            index = isEnd ? b.EndHint : b.FieldHint;
            return true;
        }
        if (TextEnded() || FScan - b.RecordStart > RecordLimit)
            return false;
        ScanOn(FScanCp + ScanAhead, std::numeric_limits<qint64>::max());
    }
}

void TADIFReader::FinishRecord(TBranch& b, bool keep)
{
    const TParsed& p = b.Current;
    // What a right reading rarely meets: a record without call or date, or other text than white
    // space after it.  Judged where readings are compared.
    if (FJudgeRecords || FForked) {
        if (!p.Present[LogField::Call] || !p.Present[LogField::QSODate])
            ++b.Anomalies;
        if (!BoundaryAt(b.Pos, b.Cp, b.FieldHint, b.EndHint, b.Next)) {
            ++b.Anomalies;
            ++b.LeftOver;
        }
    }
    ++b.Records;
    if (keep) {
        // Only what Present covers is copied.
        TParsed& kept = FParsed.emplace_back();
        kept.Clear(p.Base);
        kept.Present = p.Present;
        kept.Listener = p.Listener;
        for (unsigned long long present = p.Present.to_ullong(); present != 0; present &= present - 1) {
            const int k = std::countr_zero(present);
            kept.Start[k] = p.Start[k];
            kept.Length[k] = p.Length[k];
        }
        kept.Previous = b.Last;
        b.Last = int(FParsed.size()) - 1;
    }
    b.Current.Clear(b.Pos);
    b.RecordStart = b.Pos;
}

bool TADIFReader::ReadRecord(TBranch& b, std::vector<TBranch>& forks, TReadings& misfit, bool keep)
{
    b.Current.Clear(b.Pos);
    b.RecordStart = b.Pos;
    FWork.clear();
    FForked = false;
    const bool fits = ReadOn(b, misfit, keep);
    while (!FWork.empty()) {
        TBranch fork = std::move(FWork.back());
        FWork.pop_back();
        if (ReadOn(fork, misfit, keep))
            forks.push_back(std::move(fork));
    }
    return fits;
}

bool TADIFReader::ReadOn(TBranch& b, TReadings& misfit, bool keep)
{
    TEndGroups& groups = FGroups;
    for (;;) {
        bool isEnd = false;
        qsizetype index = 0;
        if (!ItemAt(b, isEnd, index)) {
            // Text longer than any record without a tag in it ends no reading's record.
            if (!TextEnded()) {
                misfit |= b.Readings;
                return false;
            }
            // The end of the text: a record begun there is cut off.
            b.AtEnd = true;
            b.Pos = FScan;
            b.Cp = FScanCp;
            if (b.Current.Any) {
                b.CutOff = true;
                ++b.Anomalies;
                ++b.LeftOver;
            }
            return true;
        }
        if (isEnd) {
            const TItem& end = FEnds[index];
            b.Pos = end.End();
            b.Cp = end.EndCp();
            b.EndHint = index + 1;
            // An <EOR> with nothing before it is no record.
            if (!b.Current.Any) {
                b.RecordStart = b.Pos;
                b.Current.Base = b.Pos;
                continue;
            }
            // A field taken twice where the readings of a value part: a length ran over the end
            // of a record into the next.
            if (b.Current.Duplicate && b.Current.Varies) {
                misfit |= b.Readings;
                return false;
            }
            FinishRecord(b, keep);
            return true;
        }
        if (FFields[index].Pos - b.RecordStart > RecordLimit) {
            misfit |= b.Readings;
            return false;
        }
        ValueEnds(index, b.EndHint, b.Readings, groups, misfit);
        if (groups.Count == 0)
            return false;
        const qint64 valueStart = FFields[index].End();
        const int k = TagIndex(FFields[index]);
        const bool listener = k < 0 && NameIs(FFields[index], "APP_EQSL_SWL");
        const auto take = [&](TBranch& t, const TEndGroup& group) {
            t.Readings = group.Readings;
            t.Pos = group.End;
            t.Cp = group.EndCp;
            t.Next = group.Next;
            t.FieldHint = index + 1;
            t.TagsInside += group.HoldsTag;
            t.Anomalies += group.TextAfter;
            t.LeftOver += group.TextAfter;
            TParsed& p = t.Current;
            p.Any = true;
            p.Varies = p.Varies || groups.Varies;
            if (k >= 0) {
                if (p.Present[k]) {
                    p.Duplicate = true;
                } else {
                    p.Present[k] = true;
                    p.Start[k] = qint32(valueStart - p.Base);
                    p.Length[k] = qint32(group.End - valueStart);
                }
            } else if (listener) {
                const QStringView value = QStringView(FBuf).mid(qsizetype(valueStart - FBase),
                                                                qsizetype(group.End - valueStart));
                p.Listener = p.Listener || vx::loglines::TrimField(value).startsWith(u'Y', Qt::CaseInsensitive);
            }
        };
        // Readings that end apart read on apart.
        for (int g = 1; g < groups.Count; ++g) {
            FWork.push_back(b);
            take(FWork.back(), groups.Groups[g]);
            FForked = true;
        }
        take(b, groups.Groups[0]);
    }
}

void TADIFReader::StartAtReadingPosition(TBranch& b, TReadings readings) const
{
    b.Readings = readings;
    b.Pos = FPos;
    b.Cp = FPosCp;
    b.FieldHint = FFieldHead;
    b.EndHint = FEndHead;
    // A record is read from its first field on.
    if (FFieldHead < qsizetype(FFields.size()) && FFields[FFieldHead].Pos == FPos)
        b.Next = {FPos, FFieldHead, false};
}

void TADIFReader::ReadSpan(TReadings readings, TReadings& misfit)
{
    FSpan.clear();
    FParsed.clear();
    StartAtReadingPosition(FSpan.emplace_back(), readings);
    TReadings lost = 0;
    for (;;) {
        // The branch furthest behind reads its next record, until all stand where the furthest
        // does: there they have read the same text.
        qint64 furthest = 0;
        for (const TBranch& b : FSpan)
            furthest = std::max(furthest, b.Pos);
        std::size_t behind = FSpan.size();
        for (std::size_t i = 0; i < FSpan.size(); ++i) {
            const TBranch& b = FSpan[i];
            if (b.AtEnd || (b.Records > 0 && b.Pos >= furthest))
                continue;
            if (behind == FSpan.size() || b.Pos < FSpan[behind].Pos)
                behind = i;
        }
        if (behind == FSpan.size() || FSpan[behind].Pos - FPos > RecordLimit)
            break;
        FDone.clear();
        // Where every reading of the file holds, a span that never parts compares nothing.
        FJudgeRecords = readings != FFileReadings || FSpan.size() > 1 || FSpan[behind].Records > 0;
        const bool fits = ReadRecord(FSpan[behind], FDone, lost, true);
        FJudgeRecords = true;
        if (!fits)
            FSpan.erase(FSpan.begin() + qsizetype(behind));
        FSpan.insert(FSpan.end(), FDone.begin(), FDone.end());
    }
    TReadings fitting = 0;
    for (const TBranch& b : FSpan)
        fitting |= b.Readings;
    misfit = readings & ~fitting;
}

bool TADIFReader::SameOutcome(const TBranch& a, const TBranch& b) const
{
    if (a.Pos != b.Pos || a.CutOff != b.CutOff || a.Records != b.Records)
        return false;
    for (int i = a.Last, j = b.Last; i >= 0 && j >= 0; i = FParsed[i].Previous, j = FParsed[j].Previous) {
        if (i != j && !FParsed[i].SameAs(FParsed[j]))
            return false;
    }
    return true;
}

void TADIFReader::FillRecord(const TParsed& p, TADIFRecord& record) const
{
    for (unsigned long long present = p.Present.to_ullong(); present != 0; present &= present - 1) {
        const int k = std::countr_zero(present);
        const QStringView value = QStringView(FBuf).mid(qsizetype(p.Base + p.Start[k] - FBase), p.Length[k]);
        record.Values[k] = vx::loglines::TrimField(value).toString();
    }
    record.Present = p.Present;
    record.ListenerReport = p.Listener;
}

TADIFReader::TReadings TADIFReader::FitAhead(TReadings readings)
{
    TReadings alive = readings;
    FWays.clear();
    StartAtReadingPosition(FWays.emplace_back(), readings);
    for (;;) {
        // The way furthest behind reads its next record.
        std::size_t behind = FWays.size();
        for (std::size_t i = 0; i < FWays.size(); ++i) {
            const TBranch& w = FWays[i];
            if (!w.AtEnd && w.Records < ConfirmRecords && (w.Readings & alive) &&
                (behind == FWays.size() || w.Pos < FWays[behind].Pos))
                behind = i;
        }
        if (behind == FWays.size() || FWays[behind].Pos - FPos > RecordLimit)
            break;
        TBranch& way = FWays[behind];
        way.Readings &= alive;
        TReadings misfit = 0;
        FDone.clear();
        if (ReadRecord(way, FDone, misfit, false))
            FDone.push_back(way);
        FWays.erase(FWays.begin() + qsizetype(behind));
        alive &= ~misfit;
        for (const TBranch& d : FDone) {
            // Ways that meet read on as one, as far as the one of them with fewer records.
            const auto met =
                std::find_if(FWays.begin(), FWays.end(), [&d](const TBranch& w) { return w.Pos == d.Pos; });
            if (met == FWays.end()) {
                FWays.push_back(d);
            } else {
                met->Readings |= d.Readings;
                met->Records = std::min(met->Records, d.Records);
            }
        }
    }
    TReadings fitting = 0;
    for (const TBranch& w : FWays)
        fitting |= w.Readings;
    return fitting & alive;
}

bool TADIFReader::ReadRecords()
{
    const auto allSame = [this] {
        return std::all_of(FSpan.begin() + 1, FSpan.end(),
                           [this](const TBranch& b) { return SameOutcome(FSpan.front(), b); });
    };
    const auto odd = [](const TBranch& b) { return std::pair{b.Anomalies, b.TagsInside}; };
    const auto fewestOdd = [this, &odd] {
        return odd(*std::min_element(FSpan.begin(), FSpan.end(),
                                     [&odd](const TBranch& a, const TBranch& b) { return odd(a) < odd(b); }));
    };
    TReadings misfit = 0;
    if (FLive != 0) {
        ReadSpan(FLive, misfit);
        FLive &= ~misfit;
    }
    if (FLive == 0) {
        // No reading holds here yet: the readings that fit the records from here on for a while
        // (or to the end of the file) hold, else this record is read value by value.
        FLive = FitAhead(FFileReadings);
        if (FLive == 0)
            return false;
        ReadSpan(FLive, misfit);
        FLive &= ~misfit;
    }
    if (!FDecided && !allSame()) {
        // Readings that fit every record so far read this one differently: the rest of the file
        // decides, once.
        FDecided = true;
        const TReadings best = Survey(FLive);
        if (best != FLive) {
            FLive = best;
            ReadSpan(FLive, misfit);
        }
    }
    if (FSpan.empty())
        return false;
    // Text left over where the readings that hold read (after a value or a record's end): the
    // records of another writer may begin here, glued on, and a count of theirs end early.
    // Another reading holds from here when it reads this with fewer oddities and fits the
    // records after it.
    if (const auto held = fewestOdd();
        (FFileReadings & ~FLive) != 0 &&
        std::all_of(FSpan.begin(), FSpan.end(), [](const TBranch& b) { return b.LeftOver > 0; })) {
        const TReadings others = FFileReadings & ~FLive;
        ReadSpan(others, misfit);
        if (!FSpan.empty() && fewestOdd() < held) {
            if (const TReadings confirmed = FitAhead(others & ~misfit))
                FLive = confirmed;
        }
        ReadSpan(FLive, misfit);
    }
    FPending.clear();
    FPendingAt = 0;
    const TBranch* chosen = &FSpan.front();
    if (!allSame()) {
        // The branch with the fewest oddities holds; where several read the text differently
        // with as few, none can be trusted.
        const auto fewest = fewestOdd();
        bool doubtful = false;
        const TBranch* furthest = nullptr;
        int records = 1;
        chosen = nullptr;
        for (const TBranch& b : FSpan) {
            if (odd(b) != fewest)
                continue;
            if (!chosen)
                chosen = &b;
            else if (!SameOutcome(*chosen, b))
                doubtful = true;
            if (!furthest || b.Pos > furthest->Pos)
                furthest = &b;
            records = std::max(records, b.Records);
        }
        if (doubtful) {
            FPending.assign(std::size_t(records), -1);
            Advance(furthest->Pos, furthest->Cp);
            return true;
        }
    }
    for (int i = chosen->Last; i >= 0; i = FParsed[i].Previous)
        FPending.push_back(i);
    std::reverse(FPending.begin(), FPending.end());
    if (chosen->CutOff)
        FTrailingData = true;
    Advance(chosen->Pos, chosen->Cp);
    return true;
}

TADIFReader::TReadings TADIFReader::Survey(TReadings readings)
{
    qint64 offset = FTextStart;
    switch (FEncoding) {
    case TEncoding::Cp1252: offset += FPosCp; break;
    case TEncoding::Utf16: offset += 2 * FPos; break;
    case TEncoding::Utf8: offset += Weight({TCount::Bytes, 0}, FPosCp, RunAt(FPosCp)); break;
    }
    TADIFReader ahead;
    ahead.FFile.setFileName(FFile.fileName());
    // Unreadable now: nothing is decided, and where the readings part, records are read one by one.
    if (!ahead.FFile.open(QIODevice::ReadOnly) || !ahead.FFile.seek(offset))
        return readings;
    ahead.FEncoding = FEncoding;
    ahead.FDecoding = FDecoding;
    ahead.FDecoder = QStringDecoder(FDecoding);
    ahead.FHeaderFound = true;
    ahead.StartRecords();
    return ahead.BestFromHere(readings);
}

TADIFReader::TReadings TADIFReader::BestFromHere(TReadings readings)
{
    // For each reading: how far it fits (where the record it does not fit begins), then its
    // oddities and values holding a tag, the best the least.
    std::array<std::tuple<qint64, qint64, qint64>, ReadingCount> odd{};
    odd.fill({-TextEnd, 0, 0});
    TReadings alive = readings;
    std::vector<TBranch> ways(1);
    ways[0].Readings = readings;
    while (!ways.empty() && std::popcount(alive) > 1) {
        // The way furthest behind reads its next record; the text before it goes.
        const auto behind = std::min_element(ways.begin(), ways.end(),
                                             [](const TBranch& a, const TBranch& b) { return a.Pos < b.Pos; });
        TBranch way = *behind;
        ways.erase(behind);
        Advance(way.Pos, way.Cp);
        if (Compact(false)) {
            for (TBranch& w : ways) {
                w.FieldHint = w.EndHint = 0;
                w.Next = TNext{};
            }
            way.FieldHint = way.EndHint = 0;
            way.Next = TNext{};
        }
        way.Readings &= alive;
        if (way.Readings == 0)
            continue;
        way.Anomalies = 0;
        way.TagsInside = 0;
        TReadings misfit = 0;
        FDone.clear();
        const qint64 from = way.Pos;
        if (ReadRecord(way, FDone, misfit, false))
            FDone.push_back(way);
        alive &= ~misfit;
        for (int r = 0; r < ReadingCount; ++r) {
            if (misfit >> r & 1)
                std::get<0>(odd[r]) = -from;
        }
        for (const TBranch& d : FDone) {
            for (int r = 0; r < ReadingCount; ++r) {
                if (d.Readings >> r & 1) {
                    std::get<1>(odd[r]) += d.Anomalies;
                    std::get<2>(odd[r]) += d.TagsInside;
                }
            }
            if (d.AtEnd)
                continue;
            // Ways that meet read on as one.
            const auto met = std::find_if(ways.begin(), ways.end(), [&d](const TBranch& w) { return w.Pos == d.Pos; });
            if (met != ways.end())
                met->Readings |= d.Readings;
            else
                ways.push_back(d);
        }
    }
    // Where every reading stops fitting (glued files), those that fit furthest.
    TReadings best = 0;
    std::tuple<qint64, qint64, qint64> fewest{TextEnd, 0, 0};
    for (int r = 0; r < ReadingCount; ++r) {
        if (!(readings >> r & 1))
            continue;
        if (odd[r] < fewest) {
            fewest = odd[r];
            best = 0;
        }
        if (odd[r] == fewest)
            best |= TReadings(1) << r;
    }
    return best;
}

bool TADIFReader::ReadByLengths(TADIFRecord& record)
{
    bool any = false;
    for (;;) {
        Compact(false);
        bool isEnd = false;
        qsizetype index = 0;
        if (!NextItem(isEnd, index)) {
            Advance(FScan, FScanCp);
            FTrailingData = FTrailingData || any;
            return false;
        }
        if (isEnd) {
            const TItem& end = FEnds[index];
            Advance(end.End(), end.EndCp());
            // An <EOR> with nothing before it is no record.
            if (any)
                return true;
            continue;
        }
        // Only the first value of a log tag is kept, and of the others only the listener mark.
        const int k = TagIndex(FFields[index]);
        const bool listener = k < 0 && NameIs(FFields[index], "APP_EQSL_SWL");
        const bool keep = (k >= 0 && !record.Present[k]) || listener;
        qint64 resume = 0;
        qint64 resumeCp = 0;
        bool broken = false;
        QString value = TakeValue(index, keep, resume, resumeCp, broken);
        if (broken) {
            // The value ended at an <EOR> it may have run over: what follows that <EOR> up to the
            // next is the rest of this record unless only white space lies between.
            const auto at = std::partition_point(FEnds.begin() + FEndHead, FEnds.end(),
                                                 [resume](const TItem& item) { return item.Pos < resume; });
            if (at != FEnds.end() && at->Pos == resume && !IsBoundary(at->End(), at->EndCp(), index + 1))
                FFollowBroken = true;
        }
        Advance(resume, resumeCp);
        any = true;
        record.Broken = record.Broken || broken;
        if (k >= 0 && keep) {
            record.Values[k] = std::move(value);
            record.Present[k] = true;
        } else if (listener && value.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive)) {
            record.ListenerReport = true;
        }
    }
}

bool TADIFReader::Next(TADIFRecord& record)
{
    record.Clear();
    if (!FHeaderFound || !FError.isEmpty())
        return false;
    for (;;) {
        // Handed out before the text they lie in goes.
        if (FPendingAt < FPending.size()) {
            const int parsed = FPending[FPendingAt];
            if (parsed < 0)
                record.Doubtful = true;
            else
                FillRecord(FParsed[parsed], record);
            record.Broken = FPendingAt == 0 && FPendingBroken;
            ++FPendingAt;
            return true;
        }
        Compact(false);
        bool isEnd = false;
        qsizetype index = 0;
        if (!NextItem(isEnd, index)) {
            Advance(FScan, FScanCp);
            return false;
        }
        if (isEnd) {
            const TItem& end = FEnds[index];
            Advance(end.End(), end.EndCp());
            FFollowBroken = false;
            continue;
        }
        // A record begins at its first field.
        Advance(FFields[index].Pos, FFields[index].PosCp);
        const bool rest = std::exchange(FFollowBroken, false);
        if (!ReadRecords()) {
            // No reading fits it: its lengths were miscounted otherwise.
            if (!ReadByLengths(record))
                return false;
            record.Broken = record.Broken || rest;
            return true;
        }
        FPendingBroken = rest;
    }
}

} // namespace vx::adif
