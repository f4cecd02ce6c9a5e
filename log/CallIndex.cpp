/*
 * Indexes the own QSOs of a log by the call they worked, so that a typed prefix finds its earlier
 * QSOs. Add and Remove locate a line's call after myCall and its fixed-width date and time. Add
 * reads the band and mode through small per-text caches and appends an entry to the call's bucket.
 * FBucketOf maps each call to a bucket number. FSorted orders those numbers by call: Sort rebuilds
 * it while FSortDue is set, and after that Add inserts new buckets in place.
 */
#include "log/CallIndex.h"

#include "log/LogLines.h"

#include <algorithm>
#include <array>

namespace vx::loglines {

namespace {

uint64_t WhenOf(QStringView line, qsizetype dateAt)
{
    // "yyyymmdd;hhmmss" right after the station call and its ";".
    uint64_t when = 0;
    // Fifteen characters with the separator at offset 8 skipped leave fourteen digits, so
    // 12345678;123456 gives 12345678123456. Add calls this only after CallOf has accepted the
    // line.
    for (qsizetype i = dateAt; i < dateAt + 15; ++i) {
        if (i == dateAt + 8)
            continue;
        const char16_t c = line[i].unicode();
        if (c < u'0' || c > u'9')
            return TCallIndex::Unordered;
        when = when * 10 + (c - u'0');
    }
    return when;
}

// The call of an own line, or nothing.
QStringView CallOf(const QString& line, const QString& myCall)
{
    if (CallTag(line, myCall) == 0)
        return {};
    // Skips myCall, its ';', the 15 date and time characters and the next ';', so with a
    // 5-character myCall the worked call starts at 22.
    const qsizetype at = myCall.size() + 17;
    const qsizetype end = line.indexOf(QLatin1Char(';'), at);
    return QStringView(line).mid(at, (end < 0 ? line.size() : end) - at);
}

} // namespace

void TCallIndex::Clear()
{
    FBuckets.clear();
    FBucketOf.clear();
    FSorted.clear();
    // While this is set, Add does not keep FSorted in order, and the next Find sorts everything
    // once.
    FSortDue = true;
    FCount = 0;
}

void TCallIndex::Sort()
{
    FSorted.resize(FBuckets.size());
    for (size_t i = 0; i < FBuckets.size(); ++i)
        FSorted[i] = int(i);
    // Only bucket numbers are sorted, so the numbers stored in FBucketOf stay valid.
    std::sort(FSorted.begin(), FSorted.end(), [this](int a, int b) { return FBuckets[a].Call < FBuckets[b].Call; });
    FSortDue = false;
}

void TCallIndex::Add(int32_t handle, const QString& line, const QString& myCall)
{
    const QStringView call = CallOf(line, myCall);
    if (call.isEmpty())
        return;
    // Band and mode as the line reader takes them, without reading the other fields.
    std::array<QStringView, 36> fields;
    SplitFields(line, fields, LogField::Mode + 1);
    const TBand band = BandOf(TrimField(fields[LogField::Band]));
    const TQSOMode mode = ModeOf(TrimField(fields[LogField::Mode]));

    const QString key = call.toString();
    auto it = FBucketOf.constFind(key);
    int bucket;
    if (it != FBucketOf.cend()) {
        bucket = *it;
    } else {
        bucket = int(FBuckets.size());
        FBuckets.push_back({key, {}});
        FBucketOf.insert(key, bucket);
        // Once FSorted is current, a new bucket goes to its place by binary search, and no further
        // Sort is needed.
        if (!FSortDue) {
            const auto at = std::lower_bound(FSorted.begin(), FSorted.end(), key,
                                             [this](int b, const QString& k) { return FBuckets[b].Call < k; });
            FSorted.insert(at, bucket);
        }
    }
    FBuckets[bucket].Entries.push_back({handle, WhenOf(line, myCall.size() + 1), band, mode});
    ++FCount;
}

namespace {

template <typename T, typename Read>
T CachedReading(std::vector<std::pair<QString, T>>& seen, QStringView text, Read read)
{
    for (const auto& [t, value] : seen) {
        if (t == text)
            return value;
    }
    const T value = read(text.toString());
    // At most 64 distinct texts are cached; any text beyond those is parsed through the record on
    // every call.
    if (seen.size() < 64)
        seen.emplace_back(text.toString(), value);
    return value;
}

} // namespace

TBand TCallIndex::BandOf(QStringView text)
{
    // FRecord serves only as a parser here: the band it settles on after taking the text is the
    // answer.
    return CachedReading(FBandTexts, text, [this](const QString& t) {
        FRecord.SetBandAsString(t);
        return FRecord.Band();
    });
}

TQSOMode TCallIndex::ModeOf(QStringView text)
{
    return CachedReading(FModeTexts, text, [this](const QString& t) {
        FRecord.SetModeAsString(t);
        return FRecord.Mode();
    });
}

void TCallIndex::Remove(int32_t handle, const QString& line, const QString& myCall)
{
    const QStringView call = CallOf(line, myCall);
    if (call.isEmpty())
        return;
    const auto it = FBucketOf.constFind(call.toString());
    if (it == FBucketOf.cend())
        return;
    std::vector<TEntry>& entries = FBuckets[*it].Entries;
    const auto e = std::find_if(entries.begin(), entries.end(), [handle](const TEntry& x) { return x.Handle == handle; });
    if (e == entries.end())
        return;
    // Only the first entry with this handle goes. The bucket stays even when empty, so bucket
    // numbers remain stable.
    entries.erase(e);
    --FCount;
}

std::vector<TCallIndex::TMatch> TCallIndex::Find(const QString& prefix)
{
    std::vector<TMatch> matches;
    if (prefix.isEmpty())
        return matches;
    if (FSortDue)
        Sort();
    // Calls beginning with the prefix sit together in the order of code units.
    auto it = std::lower_bound(FSorted.begin(), FSorted.end(), prefix,
                               [this](int b, const QString& p) { return FBuckets[b].Call < p; });
    // The binary search lands on the first call not below the prefix, and the loop ends at the
    // first call that does not start with it.
    for (; it != FSorted.end() && FBuckets[*it].Call.startsWith(prefix); ++it) {
        const TBucket& b = FBuckets[*it];
        // With prefix DL1, a call of DL1 followed by blanks counts as Whole, while DL1AB does not.
        const bool whole = QStringView(b.Call).mid(prefix.size()).trimmed().isEmpty();
        for (const TEntry& e : b.Entries)
            matches.push_back({e.Handle, e.When, e.Band, e.Mode, whole});
    }
    return matches;
}

} // namespace vx::loglines
