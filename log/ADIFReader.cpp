#include "log/ADIFReader.h"

#include "core/RCTypes.h"
#include "log/LogLines.h"
#include "log/LogText.h"

#include <QLatin1String>
#include <QStringView>
#include <algorithm>
#include <cstring>
#include <vector>

namespace vx::adif {

namespace {

constexpr qint64 ChunkBytes = qint64(1) << 20;
// Header text kept for the kind checks; a header is a few lines.
constexpr qsizetype HeaderKeep = qsizetype(1) << 20;
// A data specifier is "<", a name, ":", digits, optionally ":" and a type, ">".
constexpr qsizetype MaxNameLength = 128;
constexpr int MaxDigits = 18;
constexpr int MaxTypeLength = 16;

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
        FDecoder = QStringDecoder(QStringDecoder::Utf8);
    } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        start = 2;
        FEncoding = TEncoding::Utf16;
        FDecoder = QStringDecoder(head.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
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
        FDecoder = QStringDecoder(QStringDecoder::Utf8);
    }
    if (!FFile.seek(start)) {
        FError = FFile.errorString();
        return false;
    }

    // Header: everything up to <EOH>, read specifier by specifier (PROGRAMID names the kind of
    // file).
    QStringList programIds;
    TTag tag;
    FInHeader = true;
    qsizetype scan = FPos;
    for (;;) {
        if (scan - FPos > HeaderKeep)
            scan -= KeepHeaderText(scan);
        const qsizetype lt = NextTag(scan, tag);
        if (lt < 0) {
            KeepHeaderText(FBuf.size());
            break;
        }
        if (!tag.HasLength) {
            if (NameIs(tag, "EOH")) {
                const qsizetype end = tag.End - KeepHeaderText(lt);
                FPos = end;
                FHeaderFound = true;
                break;
            }
            scan = tag.End;
            continue;
        }
        qsizetype resume = 0;
        bool broken = false;
        const bool programId = NameIs(tag, "PROGRAMID");
        const QString value = TakeValue(tag, programId, resume, broken);
        if (programId)
            programIds << value;
        scan = resume;
    }
    FInHeader = false;
    FEndAt = -1;
    if (!FError.isEmpty())
        return false;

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

qsizetype TADIFReader::Compact(bool force)
{
    if (FPos == 0 || (!force && FPos < FBuf.size() && FPos < ChunkBytes))
        return 0;
    const qsizetype removed = FPos;
    // Moved down in place rather than removed from the front: room freed at the front of a
    // string is not used again for appends, so the buffer would be allocated anew each time.
    char16_t* data = reinterpret_cast<char16_t*>(FBuf.data());
    std::memmove(data, data + removed, (FBuf.size() - removed) * sizeof(char16_t));
    FBuf.truncate(FBuf.size() - removed);
    FPos = 0;
    FEndAt = -1;
    return removed;
}

qsizetype TADIFReader::KeepHeaderText(qsizetype upTo)
{
    const qsizetype room = HeaderKeep - FHeaderText.size();
    if (room > 0)
        FHeaderText += QStringView(FBuf).mid(FPos, std::min(upTo - FPos, room));
    FPos = upTo;
    return Compact(true);
}

TADIFReader::TParse TADIFReader::ParseSpec(qsizetype at, TTag& tag)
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

qsizetype TADIFReader::NextTag(qsizetype from, TTag& tag)
{
    for (;;) {
        const qsizetype lt = FBuf.indexOf(QLatin1Char('<'), from);
        if (lt < 0) {
            if (FEof || !FError.isEmpty())
                return -1;
            // Nothing here can start a specifier: let it go before reading on.
            if (FInHeader) {
                KeepHeaderText(FBuf.size());
            } else {
                FPos = FBuf.size();
                Compact(true);
            }
            from = FBuf.size();
            Refill();
            continue;
        }
        switch (ParseSpec(lt, tag)) {
        case TParse::Yes: return lt;
        case TParse::No: from = lt + 1; break;
        case TParse::NeedMore: Refill(); from = lt; break;
        }
    }
}

QString TADIFReader::TakeValue(const TTag& tag, bool keep, qsizetype& resume, bool& broken)
{
    const char* endName = FInHeader ? "EOH" : "EOR";
    const qint64 length = tag.Length;
    qsizetype i = tag.End;
    qint64 taken = 0;
    // The first data specifier with a length inside the value: where a miscounted value ends.
    qsizetype field = -1;
    qint64 takenAtField = 0;
    // Inside the value of a field that lies wholly inside this one: where that value ends.
    // Tags in it are its data, not ours; only an end tag still counts.
    qint64 innerEnd = -1;
    // An end tag that the length runs over or ends inside: the length was miscounted.
    qsizetype end = -1;
    bool endCut = false;
    enum class TOutcome { Whole, Miscount, PastEof, Capped } outcome = TOutcome::Whole;

    // The outcome is settled by the first of: the length used up (whole), a tag the length
    // cuts through, an end tag it runs over, the end of the file, the value cap.  Nothing
    // after that point is looked at, so a length of a million costs no more than the record.
    for (;;) {
        if (taken >= length)
            break;
        if (i - tag.End >= MaxValueLength) {
            outcome = TOutcome::Capped;
            break;
        }
        if (i >= FBuf.size()) {
            if (!Refill()) {
                outcome = TOutcome::PastEof;
                break;
            }
            continue;
        }
        // An end tag known to lie ahead that the rest of the length reaches past (code points
        // never outnumber UTF-16 units): a miscount that stops at the field already found,
        // whatever lies between.
        if (field >= 0 && FEndAt >= i && FEndFrom <= i && FEndAt - tag.End < MaxValueLength &&
            length - taken > FEndClose - i) {
            outcome = TOutcome::Miscount;
            break;
        }
        const QChar c = FBuf[i];
        if (c == u'<') {
            TTag next;
            const TParse p = ParseSpec(i, next);
            if (p == TParse::NeedMore) {
                Refill();
                continue;
            }
            if (p == TParse::Yes) {
                // Tags are ASCII: their characters are code points.
                const qint64 specLength = next.End - i;
                if (!next.HasLength && NameIs(next, endName)) {
                    FEndFrom = tag.End;
                    FEndAt = i;
                    FEndClose = next.End;
                    if (taken + specLength != length) {
                        // Running over the record's end, or ending inside it.
                        end = i;
                        endCut = taken + specLength > length;
                        outcome = TOutcome::Miscount;
                        break;
                    }
                    // The value ends with the end tag: it lies wholly inside and is data.
                } else if (next.HasLength && innerEnd < 0) {
                    if (field < 0) {
                        field = i;
                        takenAtField = taken;
                    }
                    if (next.Length > length - taken - specLength) {
                        // The length ends inside this field or its value.
                        outcome = TOutcome::Miscount;
                        break;
                    }
                    // A field wholly inside the value: data, its value included.
                    taken += specLength;
                    i = next.End;
                    innerEnd = taken + next.Length;
                    if (taken >= innerEnd)
                        innerEnd = -1;
                    continue;
                }
            }
        }
        i += (c.isHighSurrogate() && i + 1 < FBuf.size() && FBuf[i + 1].isLowSurrogate()) ? 2 : 1;
        ++taken;
        if (innerEnd >= 0 && taken >= innerEnd)
            innerEnd = -1;
    }

    qsizetype stop = i;
    broken = false;
    switch (outcome) {
    case TOutcome::Whole:
        break;
    case TOutcome::Miscount:
    case TOutcome::PastEof:
        if (field >= 0) {
            // The next field began inside: CR LF or UTF-8 bytes counted, which at most
            // quadruples a length.  Anything beyond that is no miscount but a broken length.
            stop = field;
            broken = length > 4 * takenAtField;
        } else if (end >= 0) {
            // Ending inside the record's end is CR LF counted for LF: the record ends there.
            // Running over it, the record cannot be trusted; the next one begins at that end.
            stop = end;
            broken = !endCut;
        } else {
            broken = true;
        }
        break;
    case TOutcome::Capped:
        broken = true;
        break;
    }
    resume = stop;
    if (!keep)
        return {};
    return vx::loglines::TrimField(QStringView(FBuf).mid(tag.End, stop - tag.End)).toString();
}

bool TADIFReader::NameIs(const TTag& tag, const char* name) const
{
    return NameEquals(QStringView(FBuf).mid(tag.NameStart, tag.NameLength), QLatin1StringView(name));
}

int TADIFReader::TagIndex(qsizetype start, qsizetype length) const
{
    if (length > TTagNames::MaxLength)
        return -1;
    const QStringView name = QStringView(FBuf).mid(start, length);
    for (const TTagNames::TName& n : TagNames().ByLength[length]) {
        if (NameEquals(name, n.Name))
            return n.Field;
    }
    return -1;
}

bool TADIFReader::Next(TADIFRecord& record)
{
    record.Clear();
    if (!FHeaderFound || !FError.isEmpty())
        return false;
    bool any = false;
    TTag tag;
    for (;;) {
        Compact(false);
        const qsizetype lt = NextTag(FPos, tag);
        if (lt < 0) {
            FPos = FBuf.size();
            FTrailingData = any;
            return false;
        }
        if (!tag.HasLength) {
            FPos = tag.End;
            // An <EOR> with nothing before it is no record.
            if (any && NameIs(tag, "EOR"))
                return true;
            continue;
        }
        // Only the first value of a log tag is kept, and of the others only the listener mark.
        const int k = TagIndex(tag.NameStart, tag.NameLength);
        const bool listener = k < 0 && NameIs(tag, "APP_EQSL_SWL");
        const bool keep = (k >= 0 && !record.Present[k]) || listener;
        qsizetype resume = 0;
        bool broken = false;
        QString value = TakeValue(tag, keep, resume, broken);
        FPos = resume;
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

} // namespace vx::adif
