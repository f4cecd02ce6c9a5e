/*
 * Counts the QSOs of a log into statistic rows on a worker thread and brings the rows back to the
 * GUI thread. TLogStatisticsV2 holds the settings, and each setter that changes a value calls
 * RunStatistics. RunStatistics copies the log lines, own call, entity list and lookup tables into
 * a TStatisticsInput, cancels any older run and posts a TStatisticsThread to a job thread. The run
 * lays out one row per key of the chosen kind, then appends a Worked row and a Total row. It
 * counts each own, non-ignored QSO that passes the mode and QSL filters, newest first, and then
 * works out the percentages and worked counts. The result returns through the TResultPost guard to
 * RunFinished, which keeps it only when no later run or Clear has raised the generation number
 * since.
 */
#include "log/LogStatistics.h"

#include "core/DataFiles.h"
#include "log/JobThread.h"
#include "log/LogInterface.h"
#include "log/LogLines.h"
#include "log/LogRecord.h"
#include "log/LogText.h"
#include "log/ResultPost.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QMap>
#include <algorithm>

using vx::loglines::CompareLines;
using vx::logtext::UpperAscii;

// The position of an entry plus one is its row key for statStates, so Alaska and Hawaii, the last
// two entries, get keys 49 and 50. The third field becomes the Prefix of the row.
const std::array<TUSState, 50> USStates = {{
    {"CT", "Connecticut", "1"},    {"MA", "Massachusetts", "1"}, {"ME", "Maine", "1"},
    {"NH", "New Hampshire", "1"},  {"RI", "Rhode Island", "1"},  {"VT", "Vermont", "1"},
    {"NJ", "New Jersey", "2"},     {"NY", "New York", "2"},      {"DE", "Delaware", "3"},
    {"MD", "Maryland", "3"},       {"PA", "Pennsylvania", "3"},  {"AL", "Alabama", "4"},
    {"FL", "Florida", "4"},        {"GA", "Georgia", "4"},       {"KY", "Kentucky", "4"},
    {"NC", "North Carolina", "4"}, {"SC", "South Carolina", "4"}, {"TN", "Tennessee", "4"},
    {"VA", "Virginia", "4"},       {"AR", "Arkansas", "5"},      {"LA", "Louisiana", "5"},
    {"MS", "Mississippi", "5"},    {"NM", "New Mexico", "5"},    {"OK", "Oklahoma", "5"},
    {"TX", "Texas", "5"},          {"CA", "California", "6"},    {"AZ", "Arizona", "7"},
    {"ID", "Idaho", "7"},          {"MT", "Montana", "7"},       {"NV", "Nevada", "7"},
    {"OR", "Oregon", "7"},         {"UT", "Utah", "7"},          {"WA", "Washington", "7"},
    {"WY", "Wyoming", "7"},        {"MI", "Michigan", "8"},      {"OH", "Ohio", "8"},
    {"WV", "West Virginia", "8"},  {"IL", "Illinois", "9"},      {"IN", "Indiana", "9"},
    {"WI", "Wisconsin", "9"},      {"CO", "Colorado", "0"},      {"IA", "Iowa", "0"},
    {"KS", "Kansas", "0"},         {"MN", "Minnesota", "0"},     {"MO", "Missouri", "0"},
    {"ND", "North Dakota", "0"},   {"NE", "Nebraska", "0"},      {"SD", "South Dakota", "0"},
    {"AK", "Alaska", "KL7"},       {"HI", "Hawaii", "KH6"},
}};

namespace {

// ADIF entity codes the counting knows by number.
constexpr int32_t EntityCanada = 1;
constexpr int32_t EntityAlaska = 6;
constexpr int32_t EntityMexico = 50;
constexpr int32_t EntityHawaii = 110;
constexpr int32_t EntityUSA = 291;
// Must equal the table position plus one of the Alaska and Hawaii entries in USStates.
constexpr int32_t StateAlaskaKey = 49;
constexpr int32_t StateHawaiiKey = 50;

// The cancel flag is looked at once per this many lines.
constexpr int CancelCheckLines = 4096;

// Builds the mask bit of one LogField index for ExplodeQSOFields, so the index must be below 64.
constexpr uint64_t Bit(int field)
{
    return uint64_t(1) << field;
}

// These kinds find their row by a text key, an IOTA reference or a grid, through FByKeyName
// instead of a numeric key.
bool UsesKeyNames(TLogStatisticsType kind)
{
    return kind == statIOTA || kind == statFields || kind == statVUCC || kind == statFFMA;
}

// The non-empty lines of a data file; none when it is missing or cannot be read.
QStringList DataFileLines(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    const auto bytes = ReadTextFileAsUtf8(path);
    // A failed read gives an empty list, the same as a missing file.
    return bytes ? vx::loglines::SplitTextLines(QString::fromUtf8(*bytes)) : QStringList();
}

// Mode rows are named from QSOModeNames by index, except that mMFSK is shown as FT4.
QString ModeRowName(int mode)
{
    // Both FT4 forms read alike: the mode of its own and MFSK, under which FT4 is logged.
    return mode == mMFSK ? QStringLiteral("FT4") : QString::fromLatin1(QSOModeNames[size_t(mode)]);
}

} // namespace

// ---- TStatisticsThread ---------------------------------------------------------------------

TStatisticsThread::TStatisticsThread(TStatisticsInput input, std::shared_ptr<std::atomic<bool>> cancelled)
    : FIn(std::move(input))
    , FCancelled(std::move(cancelled))
{
}

// A line is the own station's only when it starts with MyCall exactly, compared case-sensitively,
// followed by ';'. For example, with "AB1C", the line "AB1C;…" passes but "AB1CD;…" fails because
// character 4 is 'D'. An empty MyCall matches no line.
bool TStatisticsThread::IsOwnLine(const QString& line) const
{
    const qsizetype n = FIn.MyCall.size();
    return n > 0 && line.size() > n && line[n] == QLatin1Char(';') &&
           std::equal(FIn.MyCall.utf16(), FIn.MyCall.utf16() + n, line.utf16());
}

// A paper or LoTW sent status of "I" keeps the QSO out of every count, in Execute and in
// AddVUCCGrids alike.
bool TStatisticsThread::Ignored(const TLogRecord& qso)
{
    return qso.QSLSent() == QLatin1String("I") || qso.QSLLoTWSent() == QLatin1String("I");
}

// Band, mode and the four QSL statuses are always parsed, because the filters and Ignored read
// them. The chosen kind adds the fields it counts by, and statStates adds DXCC to find Alaska and
// Hawaii.
uint64_t TStatisticsThread::FieldsRead() const
{
    uint64_t fields = Bit(LogField::Band) | Bit(LogField::Mode) | Bit(LogField::QSLSent) | Bit(LogField::QSLRcvd) |
                      Bit(LogField::QSLLoTWSent) | Bit(LogField::QSLLoTWRcvd);
    switch (FIn.Kind) {
    case statDXCC:
    case statDXCCDeleted:
    case statDXCCChallenge: fields |= Bit(LogField::DXCC); break;
    case statContinents: fields |= Bit(LogField::Continent); break;
    case statZones: fields |= Bit(LogField::CQZone); break;
    case statIOTA: fields |= Bit(LogField::IOTA); break;
    case statStates: fields |= Bit(LogField::DXCC) | Bit(LogField::USState); break;
    case statFields:
    case statVUCC: fields |= Bit(LogField::GridSquare); break;
    case statFFMA: fields |= Bit(LogField::GridSquare) | Bit(LogField::DXCC); break;
    default: break;
    }
    return fields;
}

// Returns false only when cancelled. FLines must be set before PrepareRows, because the VUCC rows
// are built from it. The row layout must exist before counting, because every count finds its row.
bool TStatisticsThread::Execute()
{
    FLines = FIn.Lines.ToList();
    PrepareRows();
    if (FResult.Rows.empty())
        return true;
    TLogRecord qso;
    const uint64_t fields = FieldsRead();
    // The newest QSOs first.
    for (qsizetype i = FLines.size() - 1; i >= 0; --i) {
        // The check also runs at i == 0, so the last stretch is covered. FCancelled may be null.
        if (i % CancelCheckLines == 0 && FCancelled && FCancelled->load(std::memory_order_relaxed))
            return false;
        const QString& line = FLines.at(i);
        if (!IsOwnLine(line))
            continue;
        // One record is reused for every line, and only the fields in the mask are parsed into it.
        qso.ExplodeQSOFields(line, fields);
        if (!Ignored(qso))
            CountQSO(qso);
    }
    Finalize();
    return true;
}

// Keys from WorkedKey on are dropped, so no key row can be taken for a summary row, which FindKey
// locates by position.
void TStatisticsThread::AddRow(int32_t key, const QString& keyName, const QString& name, const QString& prefix)
{
    // The keys from 9998 on are the summary rows'.
    if (key >= TStatistic::WorkedKey)
        return;
    TStatistic row;
    row.Key = key;
    row.KeyName = keyName;
    row.Name = name;
    row.Prefix = prefix;
    FResult.Rows.push_back(std::move(row));
}

// Without a log there are no rows, and Counted stays false, so RunFinished keeps the old bands.
// Otherwise the rows end up as key rows sorted by key, then Worked, then Total. FindKey's binary
// search and every "size() - 2" in this class rely on that layout.
void TStatisticsThread::PrepareRows()
{
    TStatisticList& rows = FResult.Rows;
    rows.clear();
    if (!FIn.HasLog)
        return;
    FResult.Counted = true;
    FResult.Bands = TBands();
    rows.reserve(410);
    switch (FIn.Kind) {
    case statNone: break;
    case statBandMode:
        for (int m = 0; m < QSOModeCount; ++m)
            AddRow(m, ModeRowName(m));
        break;
    case statDXCC:
    case statDXCCDeleted:
    case statDXCCChallenge:
        for (const TDXCCEntity& e : FIn.Entities) {
            // Deleted entities get a row only for statDXCCDeleted.
            if (FIn.Kind == statDXCCDeleted || !e.Deleted)
                AddRow(e.ADIFCode, e.Prefix, e.Name);
        }
        break;
    case statContinents:
        for (int c = coAF; c <= coAN; ++c)
            AddRow(c, QString::fromLatin1(ContinentNames[size_t(c)]));
        break;
    case statZones:
        for (int z = 1; z <= 40; ++z)
            AddRow(z, QStringLiteral("%1").arg(z, 2, 10, QLatin1Char('0')));
        break;
    case statIOTA:
        for (qsizetype i = 0; i < FIn.IOTA.size(); ++i) {
            const TIOTA& iota = FIn.IOTA.at(i);
            // The list position is the key, and QSOs find the row by its reference through
            // FByKeyName.
            AddRow(int32_t(i), iota.IOTARef, iota.IslandGroup, iota.Prefix);
        }
        break;
    case statStates:
        for (size_t i = 0; i < USStates.size(); ++i) {
            const TUSState& s = USStates[i];
            AddRow(int32_t(i + 1), QString::fromLatin1(s.Abbreviation), QString::fromLatin1(s.Name),
                   QString::fromLatin1(s.Area));
        }
        break;
    case statFields:
        for (char a = 'A'; a <= 'R'; ++a) {
            for (char b = 'A'; b <= 'R'; ++b)
                AddRow(100 * a + b, QString(QLatin1Char(a)) + QLatin1Char(b));
        }
        break;
    case statVUCC: AddVUCCGrids(); break;
    case statFFMA:
        for (qsizetype i = 0; i < FIn.FFMA.size(); ++i)
            AddRow(int32_t(i), FIn.FFMA.at(i));
        break;
    }
    // Stable sort by key, before the summary rows are added, so they stay last.
    SortByKey();
    TStatistic worked;
    worked.Key = TStatistic::WorkedKey;
    rows.push_back(std::move(worked));
    TStatistic total;
    total.Key = TStatistic::TotalKey;
    total.KeyName = QStringLiteral("Total");
    rows.push_back(std::move(total));
    // Must come after the summary rows are appended, because the index covers all rows but the
    // last two.
    if (UsesKeyNames(FIn.Kind))
        IndexKeyNames();
}

void TStatisticsThread::SortByKey()
{
    std::stable_sort(FResult.Rows.begin(), FResult.Rows.end(),
                     [](const TStatistic& a, const TStatistic& b) { return a.Key < b.Key; });
}

// Maps each upper-cased key name to its row index. The indexes stay valid because rows are neither
// reordered nor erased until Finalize.
void TStatisticsThread::IndexKeyNames()
{
    FByKeyName.clear();
    const int keyRows = int(FResult.Rows.size()) - 2;
    FByKeyName.reserve(keyRows);
    for (int i = 0; i < keyRows; ++i) {
        const QString name = UpperAscii(FResult.Rows[size_t(i)].KeyName);
        // The first row of a name takes its QSOs, as a search from the top finds it.
        if (!FByKeyName.contains(name))
            FByKeyName.insert(name, i);
    }
}

// Builds one row per distinct four-character grid prefix met on 6 m, with case folded, so "fn31"
// and "FN31" share a row named after whichever line came first. QMap iterates in key order, so
// rows are alphabetical, with keys 0, 1, 2 and so on.
void TStatisticsThread::AddVUCCGrids()
{
    // Upper-cased grid -> the form met first.
    QMap<QString, QString> grids;
    TLogRecord qso;
    const uint64_t fields =
        Bit(LogField::Band) | Bit(LogField::GridSquare) | Bit(LogField::QSLSent) | Bit(LogField::QSLLoTWSent);
    for (const QString& line : FLines) {
        if (!IsOwnLine(line))
            continue;
        qso.ExplodeQSOFields(line, fields);
        if (Ignored(qso) || qso.Band() != bd6 || qso.GridSquare().isEmpty())
            continue;
        const QString grid = qso.GridSquare().left(4);
        const QString key = UpperAscii(grid);
        if (!grids.contains(key))
            grids.insert(key, grid);
    }
    int32_t position = 0;
    for (const QString& grid : std::as_const(grids))
        AddRow(position++, grid);
}

// Summary rows are found by position and key rows by binary search. A key without a row, such as a
// deleted entity under statDXCC, gives null.
TStatistic* TStatisticsThread::FindKey(int32_t key)
{
    TStatisticList& rows = FResult.Rows;
    if (rows.size() < 2)
        return nullptr;
    if (key == TStatistic::WorkedKey)
        return &rows[rows.size() - 2];
    if (key == TStatistic::TotalKey)
        return &rows.back();
    const auto keyRowsEnd = rows.end() - 2;
    const auto it = std::lower_bound(rows.begin(), keyRowsEnd, key,
                                     [](const TStatistic& row, int32_t k) { return row.Key < k; });
    return it != keyRowsEnd && it->Key == key ? &*it : nullptr;
}

// Upper-casing both sides lets "fn31" find the row "FN31". An unknown name gives null.
TStatistic* TStatisticsThread::FindKeyName(const QString& name)
{
    const auto it = FByKeyName.constFind(UpperAscii(name));
    return it == FByKeyName.constEnd() ? nullptr : &FResult.Rows[size_t(*it)];
}

// Col[0] is the row total, Col[modeType] the mode class column, and BandCol gives the band column.
// A null row counts nothing.
void TStatisticsThread::Add(TStatistic* row, TBand band, TModeType modeType)
{
    if (!row)
        return;
    ++row->Col[0];
    // A QSO without mode or band counts in MIX only, not in a class or band column.
    if (modeType != mtAll)
        ++row->Col[modeType];
    if (band != bdAll)
        ++row->Col[size_t(TStatistic::BandCol(band))];
}

// The band goes into Bands, which records the bands met. Total is counted even when no row has the
// key, so Total can exceed the sum of the key rows.
void TStatisticsThread::AddEntry(int32_t key, TBand band, TModeType modeType)
{
    if (band != bdAll)
        FResult.Bands.Include(band);
    Add(FindKey(key), band, modeType);
    Add(FindKey(TStatistic::TotalKey), band, modeType);
}

void TStatisticsThread::AddKeyName(const QString& name, TBand band, TModeType modeType)
{
    if (band != bdAll)
        FResult.Bands.Include(band);
    Add(FindKeyName(name), band, modeType);
    Add(FindKey(TStatistic::TotalKey), band, modeType);
}

// Mode rows get only the total and band columns, because the row itself is the mode.
void TStatisticsThread::AddBandMode(TQSOMode mode, TBand band)
{
    if (band != bdAll)
        FResult.Bands.Include(band);
    for (TStatistic* row : {FindKey(mode), FindKey(TStatistic::TotalKey)}) {
        if (!row)
            continue;
        ++row->Col[0];
        if (band != bdAll)
            ++row->Col[size_t(TStatistic::BandCol(band))];
    }
}

// fmJT passes FT8, JT65, JT9 and MFSK, under which FT4 is logged. A filter value not listed passes
// every QSO.
bool TStatisticsThread::ModePasses(const TLogRecord& qso) const
{
    const TModeType type = qso.ModeType();
    switch (FIn.FilterMode) {
    case fmAll: return true;
    case fmCW: return type == mtCW;
    case fmPhone: return type == mtPhone;
    case fmDigital: return type == mtDigital;
    case fmRTTY: return qso.Mode() == mRTTY;
    case fmJT: {
        const TQSOMode m = qso.Mode();
        return type == mtDigital && (m == mFT8 || m == mJT65 || m == mJT9 || m == mMFSK);
    }
    }
    return true;
}

// fqNotConfirmed drops only QSOs whose paper and LoTW received statuses are both exactly "N".
// Empty or other values pass.
bool TStatisticsThread::QSLPasses(const TLogRecord& qso) const
{
    const QLatin1String yes("Y");
    const QLatin1String no("N");
    switch (FIn.FilterQSL) {
    case fqNone: return true;
    case fqNotConfirmed: return !(qso.QSLRcvd() == no && qso.QSLLoTWRcvd() == no);
    case fqConfirmed: return qso.QSLRcvd() == yes || qso.QSLLoTWRcvd() == yes;
    case fqLoTW: return qso.QSLLoTWRcvd() == yes;
    }
    return true;
}

// bd70c is never counted. For the DXCC Challenge, 60 m and every band after bd6 in enum order are
// left out.
void TStatisticsThread::CountQSO(const TLogRecord& qso)
{
    const TBand band = qso.Band();
    if (band == bd70c)
        return;
    if (!ModePasses(qso) || !QSLPasses(qso))
        return;
    if (FIn.Kind == statDXCCChallenge && (band > bd6 || band == bd60))
        return;
    const TModeType type = qso.ModeType();
    const int32_t entity = qso.ADIFCode();
    switch (FIn.Kind) {
    case statNone: break;
    case statBandMode: AddBandMode(qso.Mode(), band); break;
    case statDXCC:
    case statDXCCDeleted:
    case statDXCCChallenge:
        if (entity > 0)
            AddEntry(entity, band, type);
        break;
    case statContinents:
        if (qso.Continent() != coAll)
            AddEntry(qso.Continent(), band, type);
        break;
    case statZones:
        if (const int zone = qso.CQZoneAsInteger(); zone != 0)
            AddEntry(zone, band, type);
        break;
    case statIOTA:
        if (!qso.IOTA().isEmpty())
            AddKeyName(qso.IOTA(), band, type);
        break;
    case statStates:
        // Alaska and Hawaii are found by entity code, not by the state field.
        if (entity == EntityAlaska) {
            AddEntry(StateAlaskaKey, band, type);
        } else if (entity == EntityHawaii) {
            AddEntry(StateHawaiiKey, band, type);
        } else if (const QString state = qso.USState(); !state.isEmpty()) {
            // A linear, case-sensitive search for the abbreviation, so "ct" would not match "CT".
            for (size_t i = 0; i < USStates.size(); ++i) {
                if (state == QLatin1String(USStates[i].Abbreviation)) {
                    AddEntry(int32_t(i + 1), band, type);
                    break;
                }
            }
        }
        break;
    case statFields:
        if (qso.GridSquare().size() >= 4)
            AddKeyName(qso.GridSquare().left(2), band, type);
        break;
    case statVUCC:
        if (band == bd6 && qso.GridSquare().size() >= 4)
            AddKeyName(qso.GridSquare().left(4), band, type);
        break;
    case statFFMA:
        // FFMA counts only 6 m QSOs with Canada, Mexico or the USA as the entity.
        if (band == bd6 && qso.GridSquare().size() >= 4 &&
            (entity == EntityCanada || entity == EntityMexico || entity == EntityUSA))
            AddKeyName(qso.GridSquare().left(4), band, type);
        break;
    }
}

// The sum of Col[0] over the key rows is taken before empty rows are erased. For example, rows of
// 3 and 1 give a sum of 4, so the percentages are 75 and 25. The Worked row's Col[0] is still 0
// when percentages are set, so it gets 0, while Total is fixed at 100. Count is the number of key
// rows with any QSO.
void TStatisticsThread::Finalize()
{
    TStatisticList& rows = FResult.Rows;
    FResult.Count = 0;
    FDXCCChallenge = 0;
    if (rows.size() < 2)
        return;
    int64_t sum = 0;
    for (auto it = rows.begin(); it != rows.end() - 2; ++it)
        sum += it->Col[0];
    if (!FIn.DisplayAllRows) {
        rows.erase(std::remove_if(rows.begin(), rows.end() - 2,
                                  [](const TStatistic& row) { return row.Col[0] == 0; }),
                   rows.end() - 2);
    }
    if (sum > 0) {
        for (TStatistic& row : rows)
            row.Percentage = row.Key == TStatistic::TotalKey ? 100.0 : double(row.Col[0]) / double(sum) * 100.0;
    }
    TStatistic& worked = rows[rows.size() - 2];
    for (auto it = rows.begin(); it != rows.end() - 2; ++it) {
        if (it->Col[0] != 0)
            ++FResult.Count;
        // Rows whose name starts with '[' are left out of the challenge count.
        const bool slotRow = !it->KeyName.startsWith(QLatin1Char('['));
        // Worked's Col[c] counts the key rows that have QSOs in column c. Column 0 is included, so
        // Worked's Col[0] is the number of rows with any QSO.
        for (int c = 0; c < TStatistic::ColCount; ++c) {
            if (it->Col[size_t(c)] == 0)
                continue;
            ++worked.Col[size_t(c)];
            // Band slots: 160 m to 6 m without 60 m.
            const bool slotBand = c == TStatistic::BandCol(bd160) || c == TStatistic::BandCol(bd80) ||
                                  (c >= TStatistic::BandCol(bd40) && c <= TStatistic::BandCol(bd6));
            if (slotBand && slotRow)
                ++FDXCCChallenge;
        }
    }
    if (FIn.Kind == statDXCCChallenge)
        worked.KeyName = QStringLiteral("Total: %1").arg(FDXCCChallenge);
    // Only the summary rows left means nothing was shown, so the list is emptied.
    if (rows.size() == 2)
        rows.clear();
    rows.shrink_to_fit();
}

// ---- TLogStatisticsV2 ----------------------------------------------------------------------

TLogStatisticsV2::TLogStatisticsV2(QObject* parent)
    : QObject(parent)
    , FRows(std::make_shared<const TStatisticList>())
    , FGuard(std::make_shared<TResultPost>(this))
{
    FIOTAList.reserve(1400);
}

// The guard is detached before the run is cancelled and the thread let go. The log's callback
// captures this object, so it is cleared to keep a later log load from calling Clear on it. The
// busy cursor is restored last.
TLogStatisticsV2::~TLogStatisticsV2()
{
    FGuard->Detach();
    CancelRun();
    FThread.reset();
    if (FLogInterface)
        FLogInterface->OnLogLoaded = nullptr;
    SetBusy(false);
}

// Lets FGuard run the calls that finished runs posted to it, such as RunFinished.
void TLogStatisticsV2::DeliverResults()
{
    FGuard->Deliver();
}

// Each setter reruns the statistics only when the value really changes.
void TLogStatisticsV2::SetStatisticsType(TLogStatisticsType v)
{
    if (v == FStatisticsType)
        return;
    FStatisticsType = v;
    RunStatistics();
}

void TLogStatisticsV2::SetFilterMode(TFilterModeType v)
{
    if (v == FFilterMode)
        return;
    FFilterMode = v;
    RunStatistics();
}

void TLogStatisticsV2::SetFilterQSL(TFilterQSLType v)
{
    if (v == FFilterQSL)
        return;
    FFilterQSL = v;
    RunStatistics();
}

void TLogStatisticsV2::SetDisplayAllRows(bool v)
{
    if (v == FDisplayAllRows)
        return;
    FDisplayAllRows = v;
    RunStatistics();
}

TLogInterface* TLogStatisticsV2::LogInterface() const
{
    return FLogInterface;
}

// Null is ignored. The previous log's callback is cleared, so only the current log calls back, and
// loading it clears the rows shown.
void TLogStatisticsV2::SetLogInterface(TLogInterface* log)
{
    if (!log)
        return;
    if (FLogInterface && FLogInterface != log)
        FLogInterface->OnLogLoaded = nullptr;
    FLogInterface = log;
    log->OnLogLoaded = [this] { Clear(); };
}

// Override cursors stack in Qt, so FBusy makes sure one set is balanced by one restore.
void TLogStatisticsV2::SetBusy(bool busy)
{
    if (busy == FBusy)
        return;
    FBusy = busy;
    // The engine also serves programs without a screen.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

// The worker reads the flag every CancelCheckLines lines. Dropping the pointer gives the next run
// a flag of its own.
void TLogStatisticsV2::CancelRun()
{
    if (FCancel)
        FCancel->store(true, std::memory_order_relaxed);
    FCancel.reset();
}

// statNone only clears the rows. The lookup tables load on first use, and a table read as empty is
// read again on the next run.
void TLogStatisticsV2::RunStatistics()
{
    if (FStatisticsType == statNone) {
        Clear();
        return;
    }
    if (FStatisticsType == statFFMA && FFFMAList.isEmpty())
        LoadFFMAList();
    if (FStatisticsType == statIOTA && FIOTAList.isEmpty())
        LoadIOTAList();

    TStatisticsInput in;
    in.HasLog = !FLogInterface.isNull();
    in.Kind = FStatisticsType;
    in.FilterMode = FFilterMode;
    in.FilterQSL = FFilterQSL;
    in.DisplayAllRows = FDisplayAllRows;
    if (FLogInterface) {
        // Shared copies: later changes of the log detach from them and leave the run alone.
        in.MyCall = FLogInterface->MyCall();
        in.Lines = FLogInterface->LogBookSnapshot();
        in.Entities = FLogInterface->DXCCEntityList();
    }
    in.IOTA = FIOTAList;
    in.FFMA = FFFMAList;

    // An older run still counting is not wanted any more.
    CancelRun();
    FCancel = std::make_shared<std::atomic<bool>>(false);
    auto run = std::make_shared<TStatisticsThread>(std::move(in), FCancel);
    // The generation tells RunFinished whether this run is still the latest. The in-flight count
    // keeps the busy cursor until every run has reported back.
    const uint64_t generation = ++FGeneration;
    ++FRunsInFlight;
    SetBusy(true);
    if (!FThread)
        FThread = std::make_unique<TJobThread>();
    auto guard = FGuard;
    // The lambda does not use this. The copied guard keeps the post target alive, and RunFinished
    // reaches this object only through guard->Post.
    FThread->Post([this, guard, run, generation]() mutable {
        std::shared_ptr<TStatisticsResult> done;
        try {
            if (run->Execute())
                done = std::make_shared<TStatisticsResult>(run->TakeResult());
        } catch (...) {
            // The run ends without rows; the GUI thread still hears of it.
        }
        // The copies of the log and the lookup tables are let go here, not on the GUI thread.
        run.reset();
        // done stays null when the run was cancelled or threw.
        guard->Post([this, generation, done] { RunFinished(generation, done); });
    });
}

// For example, when runs 1 and 2 are started, run 1 reports to find generation 2: in flight drops
// to 1 and the report is dropped. Run 2 then brings in flight to 0, restores the cursor and shows
// its rows.
void TLogStatisticsV2::RunFinished(uint64_t generation, std::shared_ptr<TStatisticsResult> done)
{
    --FRunsInFlight;
    if (FRunsInFlight == 0)
        SetBusy(false);
    // An overtaken run has nothing to tell: its rows would be shown under the settings of
    // the run or Clear that overtook it.
    if (generation != FGeneration)
        return;
    // A current run without a result shows no rows.
    TStatisticsResult result = done ? std::move(*done) : TStatisticsResult();
    // A run without a log keeps the previous band set.
    if (result.Counted)
        FBands = result.Bands;
    FRows = std::make_shared<const TStatisticList>(std::move(result.Rows));
    FCount = result.Count;
    Fire(OnFinished);
}

// Raising the generation makes RunFinished drop any result still on its way.
void TLogStatisticsV2::Clear()
{
    // A run still counting counted what is not shown any more.
    CancelRun();
    ++FGeneration;
    FRows = std::make_shared<const TStatisticList>();
    Fire(OnFinished);
}

// The first line is skipped as the header. Lines with fewer than three fields, and references that
// are empty or start with '*' or '#', are skipped too. The list is sorted by reference with
// CompareLines and cut to WorkedKey entries, because the position becomes the row key.
QList<TIOTA> TLogStatisticsV2::ReadIOTAFile(const QString& path)
{
    QList<TIOTA> list;
    const QStringList lines = DataFileLines(path);
    // The first line is the header.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char(';'));
        // A line without reference, prefix and group names no island group.
        if (fields.size() < 3)
            continue;
        const QString ref = fields.at(0).trimmed();
        if (ref.isEmpty() || ref.startsWith(QLatin1Char('*')) || ref.startsWith(QLatin1Char('#')))
            continue;
        list.append(TIOTA{ref, fields.at(1).trimmed(), fields.at(2).trimmed()});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const TIOTA& a, const TIOTA& b) { return CompareLines(a.IOTARef, b.IOTARef) < 0; });
    // Row keys from 9998 on belong to the summary rows.
    if (list.size() > TStatistic::WorkedKey)
        list.resize(TStatistic::WorkedKey);
    list.squeeze();
    return list;
}

// Each non-empty trimmed line is one grid, and no header is skipped. The list is cut at WorkedKey
// entries, because positions become row keys.
QStringList TLogStatisticsV2::ReadFFMAFile(const QString& path)
{
    QStringList list;
    for (const QString& line : DataFileLines(path)) {
        const QString grid = line.trimmed();
        if (!grid.isEmpty() && list.size() < TStatistic::WorkedKey)
            list.append(grid);
    }
    return list;
}

void TLogStatisticsV2::LoadIOTAList()
{
    // The file path comes from GetCommonDataFileName. A missing file leaves the list empty.
    FIOTAList = ReadIOTAFile(GetCommonDataFileName(QStringLiteral("iota.dat")));
}

void TLogStatisticsV2::LoadFFMAList()
{
    FFFMAList = ReadFFMAFile(GetCommonDataFileName(QStringLiteral("ffma.dat")));
}
