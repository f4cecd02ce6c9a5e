/*
 * Provides the line-level machinery of the log file, all built on one case-folding order
 * (CompareLines): splitting QSO lines into ';' fields, checking and upgrading headers, detecting a
 * file's encoding in one pass or piece by piece, decoding and encoding Windows-1252, and turning
 * text into lines and back into UTF-8 with CR LF. SortUnique, QSOLinesOf and MergeFields prepare
 * lines for loading and editing. The worked-before keys and call tags are cheap per-line summaries
 * used for lookups. TLogLineList keeps the sorted lines in chunks shared copy-on-write with
 * snapshots, next to parallel arrays of handles and tags that must move in step with every insert,
 * removal and replacement.
 */
#include "log/LogLines.h"
#include "platform/SaveFile.h"

#include "log/LogRecord.h"
#include "log/LogText.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <vector>

namespace vx::loglines {

namespace {

// Folds ASCII a-z only; other characters, accented letters included, keep their case and so
// compare as distinct.
inline char16_t Fold(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Space and every code unit below it count as blank, so tabs, CR and NUL are trimmed too.
inline bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

QString Upper(const QString& s)
{
    return vx::logtext::UpperAscii(s);
}

} // namespace

// Windows-1252 characters 0x80 to 0x9F; the five unassigned codes keep their value.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Produces one UTF-16 unit per byte, so the text is as long as the input; bytes below 0x80 and
// from 0xA0 up keep their value (0x41 gives 'A', 0xE9 gives U+00E9), and only 0x80-0x9F go through
// the table.
QString DecodeCp1252(QByteArrayView bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? Cp1252High[b - 0x80] : char16_t(b);
    }
    return s;
}

// The order every sorted structure here relies on: ordinal after ASCII upper-casing, and a line
// that is a prefix of another sorts first. Example: "dl1abc" against "DL1ABD" ties until 'C' < 'D'
// and gives -1; "AB" against "ABC" gives -1. Characters between 'Z' and 'a' in ASCII sort after
// all letters because lower case is folded up.
int CompareLines(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = Fold(pa[i]);
        const char16_t cb = Fold(pb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The size test is a shortcut; equal here means equal up to ASCII case, which is what makes
// "dl1abc" and "DL1ABC" duplicates in SortUnique and Insert.
bool LinesEqual(QStringView a, QStringView b)
{
    return a.size() == b.size() && CompareLines(a, b) == 0;
}

bool StartsWithIgnoringCase(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && CompareLines(text.left(prefix.size()), prefix) == 0;
}

// Clears all 36 views first, so fields past the line's end read as empty. Splits on ';' until upTo
// fields (at most 36) are filled; the 36th field takes the rest of the line, ';' included. Returns
// how many fields were filled: "A;B" gives 2, "A;" gives 2 with an empty second field, and a line
// with more fields than upTo gives upTo.
int SplitFields(QStringView line, std::array<QStringView, 36>& fields, int upTo)
{
    for (auto& f : fields)
        f = QStringView();
    const char16_t* p = line.utf16();
    const qsizetype size = line.size();
    qsizetype start = 0;
    const int last = std::min(upTo, 36);
    for (int k = 0; k < last; ++k) {
        if (k == 35) {
            fields[k] = line.mid(start);
            return 36;
        }
        qsizetype sep = start;
        while (sep < size && p[sep] != u';')
            ++sep;
        fields[k] = line.mid(start, sep - start);
        if (sep >= size)
            return k + 1;
        start = sep + 1;
    }
    return last;
}

// Trims blanks and control characters at both ends; an all-blank field becomes an empty view.
QStringView TrimField(QStringView field)
{
    qsizetype b = 0;
    qsizetype e = field.size();
    while (b < e && IsBlankOrControl(field[b]))
        ++b;
    while (e > b && IsBlankOrControl(field[e - 1]))
        --e;
    return field.mid(b, e - b);
}

// Invalid for an empty list. Current when any line equals currentHeader up to ASCII case, or any
// line beginning with HeaderStart (case-sensitive) contains CurrentHeaderMark; Previous when
// header-like lines exist but none carries the mark; Invalid when none exists.
THeaderCheck CheckFileHeader(const QStringList& lines, const QString& currentHeader)
{
    if (lines.isEmpty())
        return THeaderCheck::Invalid;
    for (const QString& line : lines) {
        if (LinesEqual(line, currentHeader))
            return THeaderCheck::Current;
    }
    bool found = false;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (!it->startsWith(QLatin1String(HeaderStart)))
            continue;
        found = true;
        if (it->contains(QLatin1String(CurrentHeaderMark)))
            return THeaderCheck::Current;
    }
    return found ? THeaderCheck::Previous : THeaderCheck::Invalid;
}

// Brings a line of the previous layout to the current one by parsing and rewriting it through
// TLogRecord. Example: a 30-field line gets three ';' to reach 33 fields, then ";;N;N" adds an
// empty field and two "N" fields, 36 in all. A line the record cannot parse is returned unchanged.
QString UpgradeLine(const QString& line)
{
    // The previous layout has 33 fields; its writer dropped an empty last field, so a line
    // may have fewer.  A line that already has more fields is read as it stands.
    constexpr int PreviousFieldCount = 33;
    std::array<QStringView, 36> fields;
    const int present = SplitFields(line, fields);
    QString upgraded = line;
    if (present <= PreviousFieldCount) {
        upgraded += QString(PreviousFieldCount - present, QLatin1Char(';'));
        upgraded += QLatin1String(";;N;N");
    }
    TLogRecord record;
    if (!record.ExplodeQSOLine(upgraded))
        return line;
    return record.QSOLine();
}

namespace {

// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Eight plain ASCII bytes at a time: most of a log is.
        if (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            // The mask tests the high bit of each of the eight bytes at once; all clear means
            // eight ASCII bytes.
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        char32_t c = 0;
        char32_t least = 0;
        // The lead byte gives the count of continuation bytes, its payload bits and the smallest
        // code point that length may encode.
        if ((*p & 0xE0) == 0xC0) {
            more = 1, c = *p & 0x1F, least = 0x80;
        } else if ((*p & 0xF0) == 0xE0) {
            more = 2, c = *p & 0x0F, least = 0x800;
        } else if ((*p & 0xF8) == 0xF0) {
            more = 3, c = *p & 0x07, least = 0x10000;
        } else {
            // A stray continuation byte (0x80-0xBF) or a lead byte of 0xF8 and above is never
            // valid.
            return false;
        }
        // Fewer than more bytes remain, so the sequence is cut off by the end of the data.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // least rejects overlong forms: C0 80 decodes to 0, below 0x80. Lead bytes 0xF5-0xF7 pass
        // the class test but always exceed 0x10FFFF here.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

} // namespace

// Never fails: a UTF-8 or UTF-16 byte order mark decides first, then well-formed UTF-8 (pure ASCII
// included) gives Utf8 and anything else Windows1252.
TLogEncoding LogFileEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TLogEncoding::Utf8;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return TLogEncoding::Utf16;
    return IsUtf8(bytes) ? TLogEncoding::Utf8 : TLogEncoding::Windows1252;
}

namespace {

// The length of the UTF-8 sequence a lead byte begins; 0 for a byte no sequence begins with.
int Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

// The streamed form of LogFileEncoding for a file read in pieces; feeding all pieces and calling
// Result gives the same answer as LogFileEncoding on the whole. FHead gathers the first three
// bytes across pieces for the byte-order-mark test. Once a piece fails, FUtf8 stays false and
// later pieces are not examined. Example: a piece ending E2 82 keeps them in FCarry; the next
// piece's first byte completes the three-byte sequence, which is checked alone before the rest of
// that piece.
void TLogEncodingScan::Add(QByteArrayView piece)
{
    if (FHead.size() < 3)
        FHead += piece.first(std::min<qsizetype>(3 - FHead.size(), piece.size()));
    if (!FUtf8 || piece.isEmpty())
        return;
    if (!FCarry.isEmpty()) {
        // Only the carried sequence's own bytes are joined to it; the rest is checked in place.
        const qsizetype need = std::min<qsizetype>(Utf8SequenceLength(uchar(FCarry[0])) - FCarry.size(), piece.size());
        FCarry += piece.first(need);
        piece = piece.sliced(need);
        // The piece was too short to finish the carried sequence; it stays carried for the next
        // piece.
        if (FCarry.size() < Utf8SequenceLength(uchar(FCarry[0])))
            return;
        FUtf8 = IsUtf8(FCarry);
        FCarry.clear();
        if (!FUtf8)
            return;
    }
    // A sequence begun in the last three bytes and not ended there waits for the next piece.
    qsizetype cut = piece.size();
    // No sequence is longer than four bytes, so one left unfinished begins within the last three;
    // continuation bytes are stepped over to reach its lead byte.
    for (qsizetype i = piece.size() - 1; i >= 0 && i >= piece.size() - 3; --i) {
        const auto b = uchar(piece[i]);
        if ((b & 0xC0) == 0x80)
            continue;
        const int length = Utf8SequenceLength(b);
        // A lead byte whose sequence fits in the piece is checked in place with the rest; only one
        // running past the end is cut off.
        if (length > 1 && i + length > piece.size())
            cut = i;
        break;
    }
    FUtf8 = IsUtf8(piece.first(cut));
    if (FUtf8)
        FCarry = piece.sliced(cut).toByteArray();
}

// The byte-order-mark tests take precedence over the UTF-8 scan, as in LogFileEncoding.
TLogEncoding TLogEncodingScan::Result() const
{
    if (FHead.startsWith("\xEF\xBB\xBF"))
        return TLogEncoding::Utf8;
    if (FHead.startsWith("\xFF\xFE") || FHead.startsWith("\xFE\xFF"))
        return TLogEncoding::Utf16;
    // A sequence the file ends inside is no UTF-8.
    return FUtf8 && FCarry.isEmpty() ? TLogEncoding::Utf8 : TLogEncoding::Windows1252;
}

// The inverse of DecodeCp1252: ASCII and U+00A0-U+00FF map to the byte of the same value ('A' to
// 0x41, U+00E9 to 0xE9), other characters are looked up in the table. A single character the table
// lacks makes the whole text unencodable (nullopt) rather than substituting anything.
std::optional<QByteArray> EncodeCp1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes[i] = char(c);
            continue;
        }
        const auto* high = std::find(std::cbegin(Cp1252High), std::cend(Cp1252High), c);
        if (high == std::cend(Cp1252High))
            return std::nullopt;
        bytes[i] = char(0x80 + (high - std::cbegin(Cp1252High)));
    }
    return bytes;
}

// Strips the byte order mark before decoding. UTF-16 and Windows-1252 input is marked NeedsRewrite
// because EncodeLines only ever writes UTF-8.
TDecodedText DecodeLogFile(const QByteArray& bytes)
{
    TDecodedText r;
    r.Encoding = LogFileEncoding(bytes);
    switch (r.Encoding) {
    case TLogEncoding::Utf8:
        r.Text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes));
        return r;
    case TLogEncoding::Utf16: {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        r.Text = utf16.decode(QByteArrayView(bytes).sliced(2));
        r.NeedsRewrite = true;
        return r;
    }
    case TLogEncoding::Windows1252:
        r.Text = DecodeCp1252(bytes);
        r.NeedsRewrite = true;
        return r;
    }
    // Reached only for a value outside the three enumerators; returns empty text.
    return r;
}

// Splits at LF and drops one CR before it, and skips empty lines, so "A\r\n\r\nB" gives ["A", "B"]
// and a file ending in CR LF yields no empty last line. The reserve assumes about 80 characters
// per line.
QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    lines.reserve(text.size() / 80 + 1);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (stop > start && text[stop - 1] == QLatin1Char('\r'))
            --stop;
        if (stop > start)
            lines.append(text.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

// UTF-8 without byte order mark, CR LF after every line including the last; the extra eighth
// reserved covers multi-byte characters.
QByteArray EncodeLines(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 2;
    QByteArray bytes;
    bytes.reserve(size + size / 8);
    for (const QString& l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

// The result is true exactly when SaveFileAtomically returns no error text; error carries that
// text otherwise.
bool WriteTextFile(const QString& path, const QStringList& lines, QString& error)
{
    const QByteArray bytes = EncodeLines(lines);
    error = vx::SaveFileAtomically(path, bytes);
    return error.isEmpty();
}

// Sorts positions stably, so among lines equal up to ASCII case the first in input order is kept.
// Example: ["b", "A", "a"] orders A, a, b and returns ["A", "b"].
QStringList SortUnique(const QStringList& lines)
{
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&lines](int a, int b) { return CompareLines(lines[a], lines[b]) < 0; });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (int i : order) {
        if (!sorted.isEmpty() && LinesEqual(sorted.constLast(), lines[i]))
            continue;
        sorted.append(lines[i]);
    }
    return sorted;
}

// A per-field three-way merge: a field takes after's value only where after differs from before,
// otherwise the original line's text stays as written. Example: original "A;B" with only field 3
// (zero-based) changed to "X" grows count to 4 and gives "A;B;;X".
QString MergeFields(const QString& original, const TLogRecord& before, const TLogRecord& after)
{
    std::array<QStringView, 36> fields;
    int count = SplitFields(original, fields);
    std::array<QString, 36> out;
    for (int k = 0; k < LogField::Count; ++k) {
        const QString now = after.FieldAsString(k);
        if (now != before.FieldAsString(k)) {
            out[k] = now;
            count = std::max(count, k + 1);
        } else {
            out[k] = fields[k].toString();
        }
    }
    QString line;
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            line += QLatin1Char(';');
        line += out[k];
    }
    return line;
}

// Takes lines by value and returns the QSO lines sorted, without duplicates or header. With sorted
// true the input must already be in CompareLines order without duplicates, since the header search
// below uses binary search. When header is not Current no line is removed.
QStringList QSOLinesOf(QStringList lines, bool sorted, THeaderCheck header)
{
    // A file the log wrote has its header first and its QSOs in order after it: one look tells,
    // where a sort would compare every line many times over.
    if (!sorted && header == THeaderCheck::Current && !lines.isEmpty() &&
        LinesEqual(lines.at(0), TLogRecord::FileHeader())) {
        bool inOrder = true;
        for (qsizetype i = 1; inOrder && i < lines.size(); ++i)
            inOrder = (i == 1 || CompareLines(lines.at(i - 1), lines.at(i)) < 0) && !LinesEqual(lines.at(i), lines.at(0));
        if (inOrder) {
            lines.removeFirst();
            return lines;
        }
    }
    if (!sorted)
        lines = SortUnique(lines);
    if (header == THeaderCheck::Current) {
        // One header line goes: the current one, else a bare first field, else the last line
        // that begins like a header.
        const auto find = [&lines](QStringView text) {
            const auto it = std::lower_bound(lines.cbegin(), lines.cend(), text,
                                             [](const QString& a, QStringView b) { return CompareLines(a, b) < 0; });
            return (it != lines.cend() && LinesEqual(*it, text)) ? int(it - lines.cbegin()) : -1;
        };
        int pos = find(TLogRecord::FileHeader());
        if (pos < 0)
            pos = find(QString::fromLatin1(HeaderStart));
        // Fallback by linear scan from the end, so the last header-like line is the one removed.
        for (int i = int(lines.size()) - 1; pos < 0 && i >= 0; --i) {
            if (lines[i].startsWith(QLatin1String(HeaderStart)))
                pos = i;
        }
        if (pos >= 0)
            lines.removeAt(pos);
    }
    return lines;
}

// Splits only as far as the mode field. Example: call "dl1abc", band "20m", mode "CW" give
// WithoutMode ";DL1ABC;20M;" and WithMode ";DL1ABC;20M;C;". Modes starting with CW give C and with
// SSB give S, up to case; any other mode, FM for instance, gives D. A blank call yields empty
// keys, which the index ignores.
TWorkedKeys WorkedKeysOfLine(QStringView line)
{
    std::array<QStringView, 36> f;
    SplitFields(line, f, LogField::Mode + 1);
    const QStringView call = TrimField(f[LogField::Call]);
    if (call.isEmpty())
        return {};
    const QStringView band = TrimField(f[LogField::Band]);
    const QStringView mode = TrimField(f[LogField::Mode]);
    const QChar letter = StartsWithIgnoringCase(mode, u"CW")    ? QLatin1Char('C')
                         : StartsWithIgnoringCase(mode, u"SSB") ? QLatin1Char('S')
                                                                : QLatin1Char('D');
    QString key;
    key.reserve(call.size() + band.size() + 5);
    key += QLatin1Char(';');
    key += call;
    key += QLatin1Char(';');
    key += band;
    key += QLatin1Char(';');
    // Upper-cased where it stands (as Upper does): a load makes keys for every line.
    for (QChar& c : key) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    TWorkedKeys keys;
    keys.WithMode = key + letter + QLatin1Char(';');
    keys.WithoutMode = std::move(key);
    return keys;
}

// Must build the same text WorkedKeysOfLine builds for a line, or lookups miss. mtAll gives an
// empty key, which no indexed key equals.
QString WorkedKey(const QString& call, TBand band, TModeType modeType)
{
    QChar letter;
    switch (modeType) {
    case mtCW: letter = QLatin1Char('C'); break;
    case mtPhone: letter = QLatin1Char('S'); break;
    case mtDigital: letter = QLatin1Char('D'); break;
    case mtAll: return {};
    }
    return WorkedKey(call, band) + letter + QLatin1Char(';');
}

// Hits a line's key only when BandNames[band] equals that line's trimmed band field after ASCII
// upper-casing.
QString WorkedKey(const QString& call, TBand band)
{
    return Upper(QLatin1Char(';') + call.trimmed() + QLatin1Char(';') + QLatin1String(BandNames[band]) +
                 QLatin1Char(';'));
}

void TWorkedIndex::Clear()
{
    FWithMode.clear();
    FWithoutMode.clear();
}

// Counts per key, so two QSOs with the same call, band and mode class hold one key with count 2.
void TWorkedIndex::AddLine(QStringView line)
{
    const TWorkedKeys keys = WorkedKeysOfLine(line);
    if (keys.WithMode.isEmpty())
        return;
    ++FWithMode[keys.WithMode];
    ++FWithoutMode[keys.WithoutMode];
}

// A key is erased once its count reaches zero; removing a line whose key is absent changes
// nothing, so counts never go negative.
void TWorkedIndex::RemoveLine(QStringView line)
{
    const TWorkedKeys keys = WorkedKeysOfLine(line);
    if (keys.WithMode.isEmpty())
        return;
    const auto drop = [](QHash<QString, int>& hash, const QString& key) {
        auto it = hash.find(key);
        if (it != hash.end() && --it.value() <= 0)
            hash.erase(it);
    };
    drop(FWithMode, keys.WithMode);
    drop(FWithoutMode, keys.WithoutMode);
}

namespace {
// The valid bit sits above the three packed 16-bit characters (bits 0-47), so a tag of 0 matches
// no typed text, not even an empty one.
constexpr uint64_t CallTagValid = uint64_t(1) << 48;
constexpr int CallTagChars = 3;

// Character k goes to bits 16k to 16k+15; a shorter text leaves the high characters zero.
uint64_t PackChars(QStringView text)
{
    uint64_t packed = 0;
    for (int k = 0; k < CallTagChars && k < text.size(); ++k)
        packed |= uint64_t(text[k].unicode()) << (16 * k);
    return packed;
}
} // namespace

// Nonzero only for a line that starts with myCall (case-sensitive), has ';' right after it and ';'
// again at myCall.size() + 16, with at least one character following. Example: myCall "DL1ABC"
// needs ';' at 6 and 22, and packs the characters from 23 on.
uint64_t CallTag(const QString& line, const QString& myCall)
{
    const qsizetype at = myCall.size() + 16;
    if (myCall.isEmpty() || line.size() <= at + 1 || line[at] != QLatin1Char(';') ||
        line[myCall.size()] != QLatin1Char(';') || !line.startsWith(myCall))
        return 0;
    return CallTagValid | PackChars(QStringView(line).mid(at + 1));
}

// Compares the first min(length, 3) characters exactly and requires the valid bit. Example: "DL"
// keeps bits 0-31 and 48 of the mask; "DL1AB" compares only "DL1", so a match marks a candidate,
// not an equal call.
bool CallTagMatches(uint64_t tag, const QString& typed)
{
    const qsizetype n = std::min<qsizetype>(typed.size(), CallTagChars);
    const uint64_t mask = CallTagValid | (n == 0 ? 0 : (~uint64_t(0) >> (64 - 16 * n)));
    return (tag & mask) == (CallTagValid | PackChars(QStringView(typed).left(n)));
}

// ---- TLogLineList ------------------------------------------------------------------------

int32_t TLogLineList::NewHandles(int count)
{
    // One counter for the whole program, so handles of a replaced list never come back.
    static std::atomic<int32_t> next{1};
    // Returns the first of count consecutive handles; the counter starts at 1, so no handle is 0
    // or -1.
    return next.fetch_add(count);
}

uint64_t TLogLineList::NewStamp()
{
    // Lists are built on the loader's thread too.
    static std::atomic<uint64_t> next{1};
    // Starts at 1, so no list is ever stamped 0.
    return next.fetch_add(1);
}

namespace {
// Lines per chunk: a change copies at most MaxChunk lines when a snapshot shares the chunk,
// and a position is found among Count / FillChunk chunks.
constexpr int MaxChunk = 2048;
// Chunks are filled and split to half of MaxChunk, leaving room to grow before the next split.
constexpr int FillChunk = MaxChunk / 2;
} // namespace

// All lines become one chunk; an empty list gives no chunks and a count of 0.
TLineSnapshot::TLineSnapshot(QStringList lines)
    : FCount(lines.size())
{
    if (!lines.isEmpty())
        FChunks.push_back(std::move(lines));
}

QStringList TLineSnapshot::ToList() const
{
    QStringList all;
    all.reserve(FCount);
    for (const QStringList& chunk : FChunks)
        all.append(chunk);
    return all;
}

// Goes through Snapshot, so it marks every chunk lent too.
QStringList TLogLineList::Lines() const
{
    return Snapshot().ToList();
}

// Shares each chunk's implicitly shared list with the snapshot and marks every chunk lent, so the
// next change to a chunk copies it first (OwnChunk) and the snapshot keeps the lines it was given.
TLineSnapshot TLogLineList::Snapshot() const
{
    FLent.assign(FChunks.size(), true);
    TLineSnapshot s;
    s.FChunks = FChunks;
    s.FCount = Count();
    return s;
}

// FEnds[k] is the number of lines up to the end of chunk k. Example: chunk sizes 1024 and 1024
// give FEnds {1024, 2048}, and position 1024 becomes chunk 1, offset 0. A position equal to Count
// finds no chunk, which is why InsertLineAt treats the end on its own.
std::pair<size_t, int> TLogLineList::Locate(int pos) const
{
    const size_t k = size_t(std::upper_bound(FEnds.cbegin(), FEnds.cend(), pos) - FEnds.cbegin());
    return {k, k == 0 ? pos : pos - FEnds[k - 1]};
}

// Builds a new list from the elements so the lent one stays as the snapshot holds it.
QStringList& TLogLineList::OwnChunk(size_t k)
{
    if (FLent[k]) {
        FChunks[k] = QStringList(FChunks[k].cbegin(), FChunks[k].cend());
        FLent[k] = false;
    }
    return FChunks[k];
}

const QString& TLogLineList::At(int pos) const
{
    Q_ASSERT(pos >= 0 && pos < Count());
    const auto [k, i] = Locate(pos);
    return FChunks[k].at(i);
}

void TLogLineList::InsertLineAt(int pos, const QString& line)
{
    if (FChunks.empty()) {
        FChunks.emplace_back(QStringList{line});
        FEnds.push_back(1);
        FLent.push_back(false);
        return;
    }
    // At the end of the list: into the last chunk.
    auto [k, i] = pos == Count() ? std::pair<size_t, int>(FChunks.size() - 1, int(FChunks.back().size())) : Locate(pos);
    QStringList& chunk = OwnChunk(k);
    chunk.insert(i, line);
    // Every chunk from k on now ends one line later.
    for (size_t j = k; j < FEnds.size(); ++j)
        ++FEnds[j];
    // Example: a chunk growing to 2049 lines keeps 1024 and a new chunk takes 1025. The old end
    // value moves to the new chunk at k+1, and chunk k's end is recomputed from it.
    if (chunk.size() > MaxChunk) {
        QStringList second = chunk.mid(FillChunk);
        chunk.resize(FillChunk);
        FChunks.insert(FChunks.begin() + qsizetype(k) + 1, std::move(second));
        FEnds.insert(FEnds.begin() + qsizetype(k), FEnds[k] - int(FChunks[k + 1].size()));
        FLent.insert(FLent.begin() + qsizetype(k) + 1, false);
    }
}

void TLogLineList::RemoveLineAt(int pos)
{
    const auto [k, i] = Locate(pos);
    OwnChunk(k).removeAt(i);
    for (size_t j = k; j < FEnds.size(); ++j)
        --FEnds[j];
    // An empty chunk is erased at once, because LowerBound reads the last line of every chunk.
    if (FChunks[k].isEmpty()) {
        FChunks.erase(FChunks.begin() + qsizetype(k));
        FEnds.erase(FEnds.begin() + qsizetype(k));
        FLent.erase(FLent.begin() + qsizetype(k));
    }
}

// The partition over chunks is valid because chunks are in order and none is empty. Returns Count
// when text sorts after every line.
int TLogLineList::LowerBound(QStringView text) const
{
    const auto before = [](const QString& a, QStringView b) { return CompareLines(a, b) < 0; };
    // The first chunk whose last line is not before text holds the place.
    const auto chunk = std::partition_point(FChunks.cbegin(), FChunks.cend(),
                                            [&](const QStringList& c) { return before(c.back(), text); });
    if (chunk == FChunks.cend())
        return Count();
    const size_t k = size_t(chunk - FChunks.cbegin());
    const auto it = std::lower_bound(chunk->cbegin(), chunk->cend(), text, before);
    return (k == 0 ? 0 : FEnds[k - 1]) + int(it - chunk->cbegin());
}

// Equality is up to ASCII case; -1 when no such line exists.
int TLogLineList::Find(QStringView text) const
{
    const int pos = LowerBound(text);
    return (pos < Count() && LinesEqual(At(pos), text)) ? pos : -1;
}

// Lines starting with the prefix (up to ASCII case) form one run beginning at its lower bound, so
// a second binary search finds the run's end; the result is half-open. An empty prefix gives {0,
// Count}.
std::pair<int, int> TLogLineList::PrefixRange(QStringView prefix) const
{
    const int first = LowerBound(prefix);
    // The lines with the prefix follow one another from there.
    int lo = first;
    int hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (StartsWithIgnoringCase(At(mid), prefix))
            lo = mid + 1;
        else
            hi = mid;
    }
    return {first, lo};
}

// A line equal to an existing one up to case is refused with -1 and nothing changes. The new
// handle is kept in step across FHandles, FTags and FLineOfHandle. The stamps around Changed and
// the handle are kept so this insert can later be recognized as the list's latest change.
int32_t TLogLineList::Insert(const QString& line)
{
    const int pos = LowerBound(line);
    if (pos < Count() && LinesEqual(At(pos), line))
        return -1;
    const int32_t handle = NewHandles(1);
    InsertLineAt(pos, line);
    FHandles.insert(pos, handle);
    FTags.insert(pos, FTagOf ? FTagOf(line) : 0);
    FLineOfHandle.insert(handle, line);
    FStampBeforeInsert = FStamp;
    Changed();
    FStampOfInsert = FStamp;
    FInsertedHandle = handle;
    return handle;
}

void TLogLineList::RemoveAt(int pos)
{
    // The handle is read before FHandles loses it; a removed handle is never given out again.
    FLineOfHandle.remove(FHandles[pos]);
    RemoveLineAt(pos);
    FHandles.removeAt(pos);
    FTags.removeAt(pos);
    Changed();
}

// Keeps the QSO's handle. A line that still sorts strictly between its neighbours is replaced in
// place; otherwise it is removed and inserted at its new place. If the new line equals another
// existing line up to case, the QSO is dropped: its handle is forgotten, the list is one shorter,
// and -1 is returned.
int TLogLineList::ReplaceAt(int pos, const QString& line)
{
    Changed();
    const int32_t handle = FHandles[pos];
    // Most edits (a QSL flag, a comment) leave the line between its neighbours: replacing it
    // in place keeps queueing every row of a big log from moving the whole list per QSO.
    if ((pos == 0 || CompareLines(At(pos - 1), line) < 0) && (pos + 1 == Count() || CompareLines(line, At(pos + 1)) < 0)) {
        const auto [k, i] = Locate(pos);
        OwnChunk(k)[i] = line;
        FTags[pos] = FTagOf ? FTagOf(line) : 0;
        FLineOfHandle.insert(handle, line);
        return pos;
    }
    RemoveLineAt(pos);
    FHandles.removeAt(pos);
    FTags.removeAt(pos);
    const int to = LowerBound(line);
    if (to < Count() && LinesEqual(At(to), line)) {
        FLineOfHandle.remove(handle);
        return -1;
    }
    InsertLineAt(to, line);
    FHandles.insert(to, handle);
    FTags.insert(to, FTagOf ? FTagOf(line) : 0);
    FLineOfHandle.insert(handle, line);
    return to;
}

// Trusts the input to be sorted and free of duplicates; it is not checked. Example: 2500 lines
// give chunks of 1024, 1024 and 452 with FEnds {1024, 2048, 2500}. Every line gets a fresh handle
// from one consecutive block in sorted order, so handles of the previous content no longer name
// any line.
void TLogLineList::Assign(QStringList sortedLines)
{
    Changed();
    const int n = int(sortedLines.size());
    FChunks.clear();
    FEnds.clear();
    FChunks.reserve(size_t(n / FillChunk + 1));
    FEnds.reserve(size_t(n / FillChunk + 1));
    for (int first = 0; first < n; first += FillChunk) {
        // Room in each chunk for the QSOs logged next, made here (on the loader's thread for a
        // load) and not at the moment a QSO is logged.
        QStringList chunk;
        chunk.reserve(FillChunk + FillChunk / 8);
        chunk.append(sortedLines.mid(first, FillChunk));
        FChunks.push_back(std::move(chunk));
        FEnds.push_back(std::min(n, first + FillChunk));
    }
    FLent.assign(FChunks.size(), false);
    // Growing the big arrays moves all of them, too long for the moment a QSO is logged.
    const qsizetype room = n + n / 16 + 64;
    FHandles.reserve(room);
    FTags.reserve(room);
    const int32_t base = NewHandles(n);
    FHandles.resize(n);
    FLineOfHandle.clear();
    FLineOfHandle.reserve(room);
    for (int i = 0; i < n; ++i) {
        FHandles[i] = base + i;
        FLineOfHandle.insert(base + i, sortedLines[i]);
    }
    Retag();
}

// An empty function makes every tag 0.
void TLogLineList::SetTagFunction(std::function<uint64_t(const QString&)> tagOf)
{
    FTagOf = std::move(tagOf);
    Retag();
}

// Walks the chunks in order so FTags[pos] stays aligned with line pos.
void TLogLineList::Retag()
{
    FTags.resize(Count());
    qsizetype pos = 0;
    for (const QStringList& chunk : FChunks) {
        for (const QString& line : chunk)
            FTags[pos++] = FTagOf ? FTagOf(line) : 0;
    }
}

// Handles are forgotten but the global counter is not reset, so new lines never reuse them.
void TLogLineList::Clear()
{
    Changed();
    FChunks.clear();
    FEnds.clear();
    FLent.clear();
    FHandles.clear();
    FTags.clear();
    FLineOfHandle.clear();
}

} // namespace vx::loglines
