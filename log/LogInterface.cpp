/*
 * Keeps the open log book in memory as a sorted list of lines, with two indexes over the own QSOs:
 * a worked-before callbook and a call index. Every disk access goes through a writer that runs on
 * its own thread. A load runs BeginLoad, then StartLoad: the writer reads the file (or the lines
 * just written are taken as they are), the sorting thread runs BuildLoadResult, and the result is
 * posted back through FGuard to DoLogLoaded, which takes over the list and indexes. Appends go to
 * disk at once, while edits, deletes and saves change the list first and then queue a rewrite of
 * the whole file. FilterQSOs and FindQSOsLogPanel fill the view list, and FViewSource records what
 * that list was built from so FilterAppendedQSO can add a single row instead.
 */
#include "log/LogInterface.h"
#include "log/LogPaths.h"

#include "core/DataFiles.h"
#include "log/JobThread.h"
#include "log/LoTWInterface.h"
#include "log/LogADIFUtils.h"
#include "log/LogFileWriter.h"
#include "log/LogLineFilter.h"
#include "log/LogText.h"
#include "log/ResultPost.h"
#include "platform/Clock.h"
#include "platform/SaveFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

using namespace vx::loglines;
using vx::logtext::UpperAscii;

namespace {

// Reported when a handle or a line taken for an edit, delete or QSL change can no longer be found
// in FLogBook.
const QString QSOGoneText = QStringLiteral("The QSO is no longer in the log");

// The difference is clamped at zero before the cast, so a start later than the clock's reading
// gives 0 rather than a huge unsigned value.
uint32_t ElapsedSince(qint64 start)
{
    return uint32_t(std::max<qint64>(0, vx::Clock::monotonicMs() - start));
}

} // namespace

// DoLogLoaded and RewriteDone only reach this object through FGuard, so nothing from a worker is
// handed on unless Deliver runs.
void TLogInterface::DeliverResults()
{
    FGuard->Deliver();
}

// Everything one load produces. It is built off the main thread and shared by pointer between the
// writer's callback, the sorting job and DoLogLoaded. MyCall is the call at the moment the load
// started, and may differ from FMyCall by the time the result arrives.
struct TLogInterface::TLoadResult {
    QString Path;
    QString MyCall;
    TLogFileWriter::TLoadRead Read;
    TLogLineList List;
    TWorkedIndex Index;
    TCallIndex Calls;
    // Counted only for a log whose header is not Invalid; otherwise it stays 0.
    int QSOs = 0;
};

namespace {

// The part of a load that needs no file: sort, drop duplicates and the header line, count
// and index the own QSOs.  Runs on the sorting thread with data of its own.
template <typename Result>
void BuildLoadResult(Result& r)
{
    // A failed read leaves List, Index and Calls empty, and DoLogLoaded reports that the log
    // cannot be opened.
    if (!r.Read.ReadOk)
        return;
    QStringList lines = QSOLinesOf(std::move(r.Read.Lines), r.Read.Sorted, r.Read.Header);
    r.Read.Lines.clear();
    const QString myCall = r.MyCall;
    // The tag function gets its own copy of the call because this runs on the sorting thread and
    // must not read FMyCall.
    r.List.SetTagFunction([myCall](const QString& line) { return CallTag(line, myCall); });
    r.List.Assign(std::move(lines));
    // Without an own call no index is built here; DoLogLoaded rebuilds the indexes if a call was
    // set while the load ran.
    if (r.MyCall.isEmpty())
        return;
    // The previous-QSO lookup also reads a log it may not write.
    const bool valid = r.Read.Header != THeaderCheck::Invalid;
    // Own lines begin with the call and a ';'. Each line inside the range is still checked with
    // startsWith before it is counted or indexed.
    const QString prefix = r.MyCall + QLatin1Char(';');
    const auto [first, last] = r.List.PrefixRange(prefix);
    // The two indexes are made side by side: on two cores a big log opens that much sooner.
    std::thread worked;
    if (valid) {
        // The thread borrows r and prefix by reference, so the join at the end must stay before
        // the function returns. The thread writes only QSOs and Index and this loop writes only
        // Calls; both of them only read List.
        worked = std::thread([&r, &prefix, first = first, last = last] {
            for (int i = first; i < last; ++i) {
                const QString& line = r.List.At(i);
                if (line.startsWith(prefix)) {
                    ++r.QSOs;
                    r.Index.AddLine(line);
                }
            }
        });
    }
    for (int i = first; i < last; ++i) {
        const QString& line = r.List.At(i);
        if (line.startsWith(prefix))
            r.Calls.Add(r.List.HandleAt(i), line, r.MyCall);
    }
    // Sort runs once, after every Add, just as in RebuildCallbook.
    r.Calls.Sort();
    if (worked.joinable())
        worked.join();
}

} // namespace

TLogInterface::TLogInterface(QObject* parent)
    : QObject(parent)
    , FContest(this)
    , FGuard(std::make_shared<TResultPost>(this))
    , FLoadThread(std::make_unique<TJobThread>())
    , FWriter(std::make_unique<TLogFileWriter>())
{
    // At this point FMyCall is still whatever it was default-initialised to; SetMyCall and
    // DoLogLoaded set the tags again when the call changes.
    UpdateCallTags();
    FLogDataList.reserve(3000);
    FDXCCEntityList.reserve(410);
    FADIFUtils = std::make_unique<TLogADIFUtils>();
    // The arguments of the import callback are ignored: the result is read back from LastImport.
    FADIFUtils->OnImport = [this](const QString&, bool, int32_t, int32_t, int32_t, int32_t) {
        DoImportFinished(FADIFUtils->LastImport());
    };
    FADIFUtils->OnLoTWLog = [this](bool success, int32_t qsos) { Fire(OnLoTWLog, success, qsos); };
    SetLoTWInterface(std::make_unique<TLoTWInterface>());
}

TLogInterface::~TLogInterface()
{
    // Detach comes before any worker is stopped; after it, the writer, then the sorting thread,
    // then the ADIF worker are torn down in that order.
    FGuard->Detach();
    // The writer may still hand a load to the sorting thread or the import worker: it goes first.
    FWriter.reset();
    FLoadThread.reset();
    FADIFUtils.reset();
}

// ---- Log file ------------------------------------------------------------------------------

QString TLogInterface::FullLogFileName() const
{
    return FLogFolder + QLatin1Char('/') + FLogFileName;
}

// The key of the full name is cached and computed again only when the name changes or BeginLoad
// clears the cache.
QString TLogInterface::OpenLogKey() const
{
    const QString full = FullLogFileName();
    if (full != FOpenLogKeyOf || FOpenLogKey.isEmpty()) {
        FOpenLogKeyOf = full;
        FOpenLogKey = LogFileKey(full);
    }
    return FOpenLogKey;
}

bool TLogInterface::IsOpenLogFile(const QString& path) const
{
    if (path.isEmpty() || FLogFolder.isEmpty() || FLogFileName.isEmpty())
        return false;
    // The literal full path is compared first, so LogFileKey of the given path is only computed
    // when that comparison fails.
    return path == FullLogFileName() || LogFileKey(path) == OpenLogKey();
}

void TLogInterface::ReportEvent(const QString& text)
{
    // FLogEvent keeps the last reported text, and later steps such as DoLogLoaded read it back.
    FLogEvent = text;
    Fire(OnLogEvent, text);
}

// Returns true only when a load was started. The checks run in order: own call, then folder and
// file name, then whether the file exists. OnLogOpen fires on both outcomes.
bool TLogInterface::Open()
{
    FLogEvent.clear();
    bool started = false;
    if (FMyCall.isEmpty()) {
        FLogEvent = QStringLiteral("You must set your callsign in the Settings");
    } else if (FLogFolder.isEmpty() || FLogFileName.isEmpty()) {
        FLogEvent = QStringLiteral("No open Logbook");
    } else if (!QFileInfo::exists(FullLogFileName())) {
        FLogEvent = QStringLiteral("Cannot open log book ") + FLogFileName;
    } else {
        StartLoad(BeginLoad(), std::nullopt);
        started = true;
    }
    if (!started) {
        // On failure the view is still emptied, so rows of a previously open log do not stay on
        // show.
        FTickTimeStart = vx::Clock::monotonicMs();
        LoadDXCCEntities();
        Fire(OnLogEvent, FLogEvent);
        FLogDataList.clear();
        FViewSource.Stamp = 0;
        Fire(OnLogData);
    }
    Fire(OnLogOpen);
    return started;
}

// The generation is raised so that results of earlier loads still running are dropped in
// DoLogLoaded. Pending lines are cleared because appends made before this point are in the file
// about to be read. FLoadsInFlight is what WaitForWriter waits on.
uint64_t TLogInterface::BeginLoad()
{
    FTickTimeStart = vx::Clock::monotonicMs();
    LoadDXCCEntities();
    // The folder may have been made or linked since the log was named.
    FOpenLogKey.clear();
    FLogIsLoading = true;
    FLogEvent = QStringLiteral("Opening ") + FLogFileName;
    // Example: load 1 starts, then load 2 starts, then load 1 finishes; its generation 1 differs
    // from 2, so its result is dropped, but FLoadsInFlight is still lowered for it.
    const uint64_t generation = ++FLoadGeneration;
    FPendingLines.clear();
    ++FLoadsInFlight;
    Fire(OnLogEvent, FLogEvent);
    FLogDataList.clear();
    // A stamp of 0 marks the view as built from no log state, so FilterAppendedQSO rebuilds it in
    // full.
    FViewSource.Stamp = 0;
    Fire(OnLogData);
    return generation;
}

void TLogInterface::StartLoad(uint64_t generation, std::optional<QStringList> written)
{
    auto result = std::make_shared<TLoadResult>();
    result->Path = FullLogFileName();
    result->MyCall = FMyCall;
    auto guard = FGuard;
    // The destructor resets FWriter before FLoadThread, which keeps this pointer valid while a
    // writer callback may still use it.
    TJobThread* sorter = FLoadThread.get();
    // Sorting and indexing leave the writer free for appends meanwhile.
    const auto build = [this, guard, generation, result] {
        BuildLoadResult(*result);
        guard->Post([this, generation, result] { DoLogLoaded(generation, result); });
    };
    // Lines just written are passed in already sorted and with a current header, so the sorting
    // job skips the file entirely.
    if (written) {
        // What was just written to the file needs no reading back.
        result->Read.ReadOk = true;
        result->Read.Header = THeaderCheck::Current;
        result->Read.Lines = std::move(*written);
        result->Read.Sorted = true;
        result->Read.Writable = true;
        sorter->Post(build);
        return;
    }
    FWriter->Load(result->Path, [result, sorter, build](TLogFileWriter::TLoadRead read) {
        // On the writer's thread, where no save of the file can be under way: the temporary
        // files of saves that a crash interrupted are of no use to anyone.
        vx::RemoveSaveLeftovers(result->Path);
        result->Read = std::move(read);
        sorter->Post(build);
    });
}

void TLogInterface::DoLogLoaded(uint64_t generation, std::shared_ptr<TLoadResult> result)
{
    // Lowered before the generation check, so a stale load also counts as finished for
    // WaitForWriter.
    --FLoadsInFlight;
    if (generation != FLoadGeneration)
        return; // a newer load replaces this one
    Fire(OnTickCount, ElapsedSince(FTickTimeStart));
    // Cleared before RebuildCallbook below, which returns early while a load is marked as running.
    FLogIsLoading = false;
    const QString fileName = QFileInfo(result->Path).fileName();
    const TLogFileWriter::TLoadRead& read = result->Read;
    if (!read.ReadOk) {
        FLogEvent = QStringLiteral("Cannot open log book ") + fileName;
    } else {
        FLogBook = std::move(result->List);
        FCallbook = std::move(result->Index);
        FCallIndex = std::move(result->Calls);
        FLoadedPath = result->Path;
        FWritable = read.Writable;
        int qsos = result->QSOs;
        // The call changed while the file was read, so the tags, the indexes and the count made
        // for the old call are all replaced.
        if (result->MyCall != FMyCall) {
            UpdateCallTags();
            RebuildCallbook();
            const auto [first, last] = OwnRange();
            qsos = 0;
            for (int i = first; i < last; ++i)
                qsos += IsOwnLine(FLogBook.At(i)) ? 1 : 0;
        }
        // Lines appended while the file was read may be missing from what was read.
        for (const QString& line : std::as_const(FPendingLines)) {
            const int32_t handle = FLogBook.Insert(line);
            if (handle >= 0 && IsOwnLine(line)) {
                FCallbook.AddLine(line);
                FCallIndex.Add(handle, line, FMyCall);
                ++qsos;
            }
        }
        // FNotWritable is the text WriteRefusal hands back to every later write attempt.
        if (read.Header == THeaderCheck::Invalid) {
            FNotWritable = QStringLiteral("%1 is no valid log book").arg(fileName);
            FLogEvent = FNotWritable;
        } else if (!read.Writable) {
            // A refusal text from the writer wins; otherwise the text is built from the writer's
            // error.
            FNotWritable = read.Refusal.isEmpty() ? QStringLiteral("Saving %1 failed: %2").arg(fileName, read.Error)
                                                  : read.Refusal;
            FLogEvent = FNotWritable;
        } else {
            FNotWritable.clear();
            FLogEvent = QStringLiteral("%1 open -- %2 QSO(s) for %3").arg(fileName, QString::number(qsos), FMyCall);
        }
    }
    FPendingLines.clear();
    // A message waiting from an import is shown instead of the load's own message, and is then
    // cleared.
    if (!FLogEventImport.isEmpty()) {
        ReportEvent(FLogEventImport);
        FLogEventImport.clear();
    } else {
        ReportEvent(FLogEvent);
    }
    Fire(OnLogLoaded);
    FilterQSOs();
    // A SaveLog asked for during the load is carried out here, but only if writing is now allowed.
    if (FSaveAfterLoad) {
        FSaveAfterLoad = false;
        if (WriteRefusal().isEmpty())
            SaveLog();
    }
}

bool TLogInterface::NewLogFile()
{
    if (FLogFolder.isEmpty() || FLogFileName.isEmpty())
        return false;
    return FWriter->NewFile(FullLogFileName()).Ok;
}

// An empty result means writing is allowed. Refusals are checked in order: a load is running, the
// loaded path is not the currently named log, the log was found not writable.
QString TLogInterface::WriteRefusal() const
{
    if (FLogIsLoading)
        return QStringLiteral("%1 is still loading").arg(FLogFileName);
    if (!IsOpenLogFile(FLoadedPath))
        return QStringLiteral("No open Logbook");
    return FWritable ? QString() : FNotWritable;
}

void TLogInterface::SaveLog()
{
    if (FLogIsLoading) {
        // The list is about to be replaced: save what the load brings.
        FSaveAfterLoad = true;
        return;
    }
    const QString refusal = WriteRefusal();
    if (!refusal.isEmpty()) {
        ReportEvent(refusal);
        return;
    }
    // An empty list of texts means a successful save reports nothing; only a failure produces an
    // event.
    QueueRewrite({});
}

void TLogInterface::QueueRewrite(const QStringList& successTexts)
{
    // The counter is raised before the writer can call back, so WaitForWriter cannot miss this
    // rewrite. The snapshot and the file name are fixed at the moment the rewrite is queued.
    ++FRewritesInFlight;
    const QString fileName = FLogFileName;
    auto guard = FGuard;
    FWriter->Rewrite(FLoadedPath, FLogBook.Snapshot(),
                     [this, guard, successTexts, fileName](const TLogFileWriter::TResult& r) {
                         const QString error = r.Ok ? QString() : QStringLiteral("Saving %1 failed: %2").arg(fileName, r.Error);
                         // The writer's callback does not call RewriteDone directly; the result is
                         // posted through the guard to this object.
                         guard->Post([this, ok = r.Ok, error, successTexts] {
                             RewriteDone(ok, error, successTexts);
                         });
                     });
}

void TLogInterface::RewriteDone(bool ok, const QString& error, const QStringList& successTexts)
{
    --FRewritesInFlight;
    if (!ok) {
        ReportEvent(error);
        return;
    }
    for (const QString& text : successTexts)
        ReportEvent(text);
}

// The counters fall only in RewriteDone and DoLogLoaded, so the wait ends only once those have run
// on this thread.
void TLogInterface::WaitForWriter()
{
    FWriter->Flush();
    while (FRewritesInFlight > 0 || FLoadsInFlight > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TLogInterface::LoadDXCCEntities()
{
    // A list with more than one entry counts as loaded; an empty list or a single entry is read
    // again.
    if (FDXCCEntityList.size() > 1)
        return;
    const QString path = GetCommonDataFileName(QStringLiteral("dxccentity.dat"));
    if (!QFileInfo::exists(path))
        return;
    FDXCCEntityList.clear();
    FDXCCList.clear();
    // The first entry of FDXCCList is empty, so its entries sit one place later than the lines of
    // the file.
    FDXCCList.append(QString());
    if (const auto bytes = ReadTextFileAsUtf8(path)) {
        const QStringList lines = SplitTextLines(QString::fromUtf8(*bytes));
        for (const QString& line : lines) {
            // Lines have the form prefix=name;code. Example: "K=Name;291" gives Prefix "K", Name
            // "Name", ADIFCode 291 and the list text "K Name (291)". With no '=' the prefix is
            // empty and the whole line is read as the rest.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            TDXCCEntity e;
            e.Prefix = eq < 0 ? QString() : line.left(eq);
            const QString rest = line.mid(eq + 1);
            const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
            e.Name = semicolon < 0 ? rest : rest.left(semicolon);
            bool ok = false;
            // A missing or non-numeric code becomes 0.
            const int code = semicolon < 0 ? 0 : rest.mid(semicolon + 1).trimmed().toInt(&ok);
            e.ADIFCode = ok ? code : 0;
            e.Deleted = e.Prefix.startsWith(QLatin1Char('['));
            FDXCCList.append(QStringLiteral("%1 %2 (%3)").arg(e.Prefix, e.Name, QString::number(e.ADIFCode)));
            FDXCCEntityList.append(e);
        }
        // Only FDXCCEntityList is sorted by code, stably so that equal codes keep their file
        // order; FDXCCList stays in file order.
        std::stable_sort(FDXCCEntityList.begin(), FDXCCEntityList.end(),
                         [](const TDXCCEntity& a, const TDXCCEntity& b) { return a.ADIFCode < b.ADIFCode; });
    }
    Fire(OnDXCCListLoadeded);
}

// ---- Lines and the index -------------------------------------------------------------------

bool TLogInterface::IsOwnLine(const QString& line) const
{
    // Runs for every line of a walk: a plain comparison of the code units.
    const qsizetype n = FMyCall.size();
    // Example: with call "AB1", n is 3, so the line must be longer than 3 units and have ';' at
    // index 3. The comparison is case-sensitive.
    return n > 0 && line.size() > n && line[n] == QLatin1Char(';') &&
           std::equal(FMyCall.utf16(), FMyCall.utf16() + n, line.utf16());
}

std::pair<int, int> TLogInterface::OwnRange() const
{
    // With no own call the range is empty, so walks over it find nothing.
    if (FMyCall.isEmpty())
        return {0, 0};
    return FLogBook.PrefixRange(QString(FMyCall + QLatin1Char(';')));
}

int TLogInterface::InsertLine(const QString& line)
{
    // A negative handle leaves the indexes and the journal untouched, and is returned to the
    // caller.
    const int32_t handle = FLogBook.Insert(line);
    if (handle >= 0 && IsOwnLine(line)) {
        FCallbook.AddLine(line);
        FCallIndex.Add(handle, line, FMyCall);
    }
    if (handle >= 0)
        Journal(true, line);
    return handle;
}

void TLogInterface::RemoveLineAt(int pos)
{
    // The indexes are updated before RemoveAt, while At(pos) still returns the old line.
    if (IsOwnLine(FLogBook.At(pos))) {
        FCallbook.RemoveLine(FLogBook.At(pos));
        FCallIndex.Remove(FLogBook.HandleAt(pos), FLogBook.At(pos), FMyCall);
    }
    Journal(false, FLogBook.At(pos));
    FLogBook.RemoveAt(pos);
}

int TLogInterface::ReplaceLineAt(int pos, const QString& line)
{
    // The new line is indexed under the old line's handle.
    const int32_t handle = FLogBook.HandleAt(pos);
    if (IsOwnLine(FLogBook.At(pos))) {
        FCallbook.RemoveLine(FLogBook.At(pos));
        FCallIndex.Remove(handle, FLogBook.At(pos), FMyCall);
    }
    Journal(false, FLogBook.At(pos));
    Journal(true, line);
    const int to = FLogBook.ReplaceAt(pos, line);
    // After a merge into an equal line, that line's key is already counted.
    if (to >= 0 && IsOwnLine(line)) {
        FCallbook.AddLine(line);
        FCallIndex.Add(handle, line, FMyCall);
    }
    return to;
}

// Returns false when the old line is not in the list; the result of ReplaceLineAt is not passed
// on.
bool TLogInterface::ReplaceLine(const QString& oldLine, const QString& newLine)
{
    const int pos = FLogBook.Find(oldLine);
    if (pos < 0)
        return false;
    ReplaceLineAt(pos, newLine);
    return true;
}

void TLogInterface::UpdateCallTags()
{
    const QString myCall = FMyCall;
    // The tag function holds a copy of the call, so it must be set again each time FMyCall
    // changes.
    FLogBook.SetTagFunction([myCall](const QString& line) { return CallTag(line, myCall); });
}

void TLogInterface::RebuildCallbook()
{
    // Skipped while a load runs; DoLogLoaded rebuilds the indexes itself if the call changed in
    // the meantime.
    if (FLogIsLoading)
        return;
    FCallbook.Clear();
    FCallIndex.Clear();
    const auto [first, last] = OwnRange();
    for (int i = first; i < last; ++i) {
        if (IsOwnLine(FLogBook.At(i))) {
            FCallbook.AddLine(FLogBook.At(i));
            FCallIndex.Add(FLogBook.HandleAt(i), FLogBook.At(i), FMyCall);
        }
    }
    FCallIndex.Sort();
}

void TLogInterface::SetMyCall(const QString& v)
{
    if (v != FMyCall) {
        QString call;
        // The call is upper-cased and only '/', digits and A-Z are kept. Example: "dl1abc/p "
        // becomes "DL1ABC/P".
        for (QChar c : UpperAscii(v)) {
            if (c == QLatin1Char('/') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
                call += c;
        }
        FMyCall = call;
        UpdateCallTags();
        RebuildCallbook();
        FilterQSOs();
    }
    // The records and the LoTW interface are given the call on every call of this method, even
    // when it did not change.
    FLogRecord.SetMyCall(FMyCall);
    FEditRecord.SetMyCall(FMyCall);
    FLoTWInterface->SetMyCall(FMyCall);
}

// ---- QSOs ----------------------------------------------------------------------------------

bool TLogInterface::AddQSO()
{
    FLogRecord.SetStationCallsign(FMyCall);
    return AddQSO(FLogRecord);
}

bool TLogInterface::AddQSO(const TLogRecord& record)
{
    // Works on a copy, so the caller's record keeps its own station call.
    TLogRecord qso = record;
    qso.SetStationCallsign(FMyCall);
    const QString line = qso.QSOLine();
    const QString call = qso.Call();
    // Only the folder and file name are checked here, not WriteRefusal, so logging does not wait
    // for a running load.
    if (FLogFolder.isEmpty() || FLogFileName.isEmpty()) {
        ReportEvent(QStringLiteral("Logging %1 failed: No open Logbook").arg(call));
        return false;
    }
    // Written at once, also while the writer rewrites the whole file (that rewrite adds it to
    // the file it puts in place): a QSO reported logged is on the disk.
    const TLogFileWriter::TResult r = FWriter->Append(FullLogFileName(), line);
    if (!r.Ok) {
        ReportEvent(QStringLiteral("Logging %1 failed: %2").arg(call, r.Error));
        return false;
    }
    InsertLine(line);
    if (FLogIsLoading)
        FPendingLines.append(line);
    ReportEvent(QStringLiteral("%1 logged").arg(call));
    Fire(OnLogQSO, call, qso.Band(), qso.ModeType());
    FilterAppendedQSO();
    return true;
}

bool TLogInterface::EditQSO(int32_t index)
{
    // index is a handle. The line and the record as parsed are kept so SaveQSO can find the line
    // again and merge only the fields that were changed.
    const QString line = FLogBook.LineOfHandle(index);
    if (line.isEmpty()) {
        ReportEvent(QSOGoneText);
        return false;
    }
    FEditMode = true;
    FLogBookIndex = index;
    FEditLine = line;
    FEditRecord.ExplodeQSOLine(line);
    FEditBaseline = FEditRecord;
    Fire(OnEditMode, true);
    return true;
}

void TLogInterface::SaveQSO()
{
    if (!FEditMode)
        return;
    const QString refusal = WriteRefusal();
    if (FLogIsLoading) {
        // The edit stays open, so it can be saved once the load is done.
        ReportEvent(refusal); // the edit stays open: it can be saved once the load is done
        return;
    }
    const auto endEdit = [this] {
        FEditMode = false;
        Fire(OnEditMode, false);
    };
    const int pos = FLogBook.Find(FEditLine);
    if (!refusal.isEmpty() || pos < 0) {
        ReportEvent(refusal.isEmpty() ? QSOGoneText : refusal);
        endEdit();
        return;
    }
    FEditRecord.SetStationCallsign(FMyCall);
    const QString call = FEditRecord.Call();
    // A comment of DELETE, in any letter case, deletes the QSO instead of saving it.
    if (UpperAscii(FEditRecord.Comment()) == QLatin1String("DELETE")) {
        RemoveLineAt(pos);
        QueueRewrite({QStringLiteral("%1 QSO deleted").arg(call)});
    } else {
        const QString line = MergeFields(FEditLine, FEditBaseline, FEditRecord);
        const QString saved = QStringLiteral("%1 saved").arg(call);
        // If merging changes nothing, no rewrite is queued, but the QSO is still reported as
        // saved.
        if (line == FEditLine) {
            ReportEvent(saved);
        } else {
            ReplaceLineAt(pos, line);
            FEditLine = line;
            QueueRewrite({saved});
        }
        Fire(OnLogQSO, call, FEditRecord.Band(), FEditRecord.ModeType());
    }
    endEdit();
}

bool TLogInterface::DeleteQSO(int32_t index)
{
    if (index < 0)
        return false;
    const QString refusal = WriteRefusal();
    if (!refusal.isEmpty()) {
        ReportEvent(refusal);
        return false;
    }
    // The handle is turned back into its line and looked up by position, because RemoveLineAt
    // works on positions.
    const int pos = FLogBook.Find(FLogBook.LineOfHandle(index));
    if (pos < 0) {
        ReportEvent(QSOGoneText);
        return false;
    }
    RemoveLineAt(pos);
    QueueRewrite({QStringLiteral("QSO deleted")});
    FilterQSOs();
    return true;
}

bool TLogInterface::QSLQueue(TQSLQueue queue, int32_t index)
{
    // Only a running load is refused here; the new flag changes the list in memory, and this
    // method queues no rewrite.
    if (FLogIsLoading) {
        ReportEvent(WriteRefusal());
        return false;
    }
    const QString line = FLogBook.LineOfHandle(index);
    const int pos = line.isEmpty() ? -1 : FLogBook.Find(line);
    if (pos < 0) {
        ReportEvent(QSOGoneText);
        return false;
    }
    TLogRecord& r = FParseRecord;
    r.ExplodeQSOLine(line);
    const TLogRecord before = r;
    const QString flag = queue == qqCard ? r.QSLSent() : queue == qqLoTW ? r.QSLLoTWSent() : r.QSLeQSLSent();
    // Only a flag of N or R is set to Q. Any other value returns false without an event.
    if (flag != QLatin1String("N") && flag != QLatin1String("R"))
        return false;
    const QString queued = QStringLiteral("Q");
    switch (queue) {
    case qqCard: r.SetQSLSent(queued); break;
    case qqLoTW: r.SetQSLLoTWSent(queued); break;
    case qqeQSL: r.SetQSLeQSLSent(queued); break;
    }
    ReplaceLineAt(pos, MergeFields(line, before, r));
    return true;
}

bool TLogInterface::SearchLog(const QString& call, TBand band, TModeType modeType) const
{
    if (FSearchLogBandAndMode) {
        // When band and mode are both searched, mtAll never counts as worked.
        if (modeType == mtAll)
            return false;
        return FCallbook.ContainsWithMode(WorkedKey(call, band, modeType));
    }
    return FCallbook.ContainsWithoutMode(WorkedKey(call, band));
}

void TLogInterface::FindQSOsLogPanel(const QString& ACall, TBand ABand, TQSOMode AMode, const QString& ASubmode)
{
    Q_UNUSED(ASubmode)
    if (ACall.isEmpty()) {
        FilterQSOs();
        return;
    }
    // A single character changes nothing, so the view keeps its current rows.
    if (ACall.size() == 1)
        return;
    FLogDataList.clear();
    FViewSource.Stamp = 0;
    FTickTimeStart = vx::Clock::monotonicMs();
    TLogInfo info;
    int count = 0;
    bool bandFlag = false;
    bool modeFlag = false;
    TLogFilter bandAndMode;
    bandAndMode.SetBand(FLogFilter.Band());
    bandAndMode.SetMode(FLogFilter.Mode());
    const bool filterBandAndMode = bandAndMode.Filtered();

    // The call field starts right after the fixed-width date and time: the first ";" + typed
    // text in the line must be the one in front of the call.  The index gives the QSOs whose
    // call begins with the text; they are walked newest first, as the log orders them.
    const QString pattern = QLatin1Char(';') + ACall;
    // at is the position of the ';' that stands before the call in a line of this own call; a
    // match must start exactly there.
    const qsizetype at = FMyCall.size() + 16;
    struct TFound {
        TCallIndex::TMatch Match;
        QString Line;
    };
    // Only a text beginning with a digit can also stand in the date or the time.
    const bool mayMatchEarlier = ACall[0].isDigit();
    const std::vector<TCallIndex::TMatch> matches = FCallIndex.Find(ACall);
    std::vector<TFound> found;
    found.reserve(matches.size());
    for (const TCallIndex::TMatch& m : matches) {
        QString line = FLogBook.LineOfHandle(m.Handle);
        if (line.isEmpty() ||
            (mayMatchEarlier && QStringView(line).left(at + pattern.size()).indexOf(pattern) != at))
            continue;
        found.push_back({m, std::move(line)});
    }
    // Matches are ordered by When, newest first. When the two are equal or either is Unordered,
    // the lines themselves decide, in descending order.
    std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
        if (a.Match.When != b.Match.When && a.Match.When != TCallIndex::Unordered &&
            b.Match.When != TCallIndex::Unordered)
            return a.Match.When > b.Match.When;
        return CompareLines(b.Line, a.Line) < 0;
    });
    for (const TFound& f : found) {
        // count and bandFlag take in every match, including those the band and mode filter of the
        // view keeps out of the list.
        ++count;
        if (!bandFlag && f.Match.Band == ABand)
            bandFlag = true;
        if (filterBandAndMode) {
            FParseRecord.ExplodeQSOFields(f.Line, bandAndMode.FieldsRead());
            if (!bandAndMode.Matches(FParseRecord))
                continue;
        }
        // modeFlag needs bandFlag already set by this row or an earlier one, and checks only the
        // mode of this row, not its band.
        if (bandFlag && AMode != mNone && !modeFlag && f.Match.Mode == AMode)
            modeFlag = true;
        FLogDataList.Append(f.Match.Handle, f.Line);
        if (f.Match.Whole) {
            TLogRecord& r = FParseRecord;
            r.ExplodeQSOLine(f.Line);
            if (r.Call() == ACall)
                r.CopyToLogInfo(info);
        }
    }

    // The event text is built only when someone listens. The mode name is left empty unless a mode
    // match was found.
    if (OnLogEvent) {
        FLogEvent = QStringLiteral("%1 %2 with %3 -- %4 on %5 %6")
                        .arg(QString::number(count), count == 1 ? QStringLiteral("QSO") : QStringLiteral("QSOs"),
                             ACall, bandFlag ? QStringLiteral("worked before") : QStringLiteral("new"),
                             QLatin1String(BandNames[ABand]),
                             modeFlag ? QLatin1String(QSOModeNames[AMode]) : QLatin1String(""));
        Fire(OnLogEvent, FLogEvent);
    }
    info.SetQSOs(count);
    if (count > 0)
        Fire(OnLogInfo, info);
    Fire(OnLogData);
    Fire(OnTickCount, ElapsedSince(FTickTimeStart));
}

// ---- View rows and filter ------------------------------------------------------------------

void TLogInterface::FilterQSOs()
{
    FLogDataList.clear();
    FTickTimeStart = vx::Clock::monotonicMs();
    const bool filtered = FLogFilter.Filtered();
    std::optional<TLogLinePrefilter> prefilter;
    // The prefilter is a quick check on the raw line before any field is parsed.
    if (filtered)
        prefilter.emplace(FLogFilter);
    // Only the fields the filter looks at are read: a short filter over a big log reads
    // thousands of lines per key typed.
    const uint64_t fields = FLogFilter.FieldsRead();
    const auto [first, last] = OwnRange();
    // The own range is walked from its last line back to its first. FMaxQSOs of 0 means no limit;
    // with 500, the walk stops once 500 rows are in the list.
    for (int i = last - 1; i >= first; --i) {
        const QString& line = FLogBook.At(i);
        if (!IsOwnLine(line))
            continue;
        if (filtered && (!prefilter->MayMatch(line) || !PassesFilter(line, fields)))
            continue;
        FLogDataList.Append(FLogBook.HandleAt(i), line);
        if (FMaxQSOs > 0 && uint32_t(FLogDataList.size()) >= FMaxQSOs)
            break;
    }
    // Records the stamp, filter, limit and call the view was built from, for FilterAppendedQSO to
    // compare against.
    FViewSource = {FLogBook.Stamp(), FLogFilter, FMaxQSOs, FMyCall};
    Fire(OnLogData);
    Fire(OnTickCount, ElapsedSince(FTickTimeStart));
}

bool TLogInterface::PassesFilter(const QString& line, uint64_t fields)
{
    // Parses into the shared FParseRecord, so no other parse may run at the same time.
    FParseRecord.ExplodeQSOFields(line, fields);
    return FLogFilter.Matches(FParseRecord);
}

void TLogInterface::FilterAppendedQSO()
{
    // A rebuild walks the whole log (all of a big one without a row limit) for one new row.
    const TViewSource& v = FViewSource;
    const bool sameView = v.Stamp != 0 && v.MaxQSOs == FMaxQSOs && v.MyCall == FMyCall && v.Filter == FLogFilter;
    // The line was in the log already.
    const bool unchanged = sameView && v.Stamp == FLogBook.Stamp();
    // Example: the view was built at stamp 7 and one line was added since, so InsertedSince(7)
    // names that line's handle. A negative handle, or any change to the view settings, leads to a
    // full rebuild.
    const int32_t handle = sameView && !unchanged ? FLogBook.InsertedSince(v.Stamp) : -1;
    if (!unchanged && handle < 0) {
        FilterQSOs();
        return;
    }
    FTickTimeStart = vx::Clock::monotonicMs();
    // When the log's stamp is unchanged, no line was added, so only the events fire.
    if (handle >= 0) {
        const QString line = FLogBook.LineOfHandle(handle);
        if (IsOwnLine(line) && (!FLogFilter.Filtered() || PassesFilter(line, FLogFilter.FieldsRead())))
            FLogDataList.InsertInViewOrder(handle, line, FMaxQSOs);
        FViewSource.Stamp = FLogBook.Stamp();
    }
    Fire(OnLogData);
    Fire(OnTickCount, ElapsedSince(FTickTimeStart));
}

void TLogInterface::FilterQSOs(const TLogFilter& ALogFilter)
{
    FLogFilter = ALogFilter;
    FilterQSOs();
}

void TLogInterface::FilterQSOs(const TFilterData& AFilterData)
{
    FLogFilter.CopyFilterDataToLogFilter(AFilterData);
    FilterQSOs();
}

void TLogInterface::LogbookPanelClear()
{
    // Only the filter is cleared, and only the event fires; the view keeps its rows until it is
    // filtered again.
    FLogFilter.Clear();
    Fire(OnLogbookPanelClear);
}

QStringList TLogInterface::GetSubModes(const QString& AMode)
{
    if (AMode.isEmpty())
        return {};
    // The first entry that begins with AMode wins. The one character after the name is skipped and
    // the rest is split on commas.
    for (const char* entry : ADIFSubmodes) {
        const QString e = QString::fromLatin1(entry);
        if (e.startsWith(AMode))
            return e.mid(AMode.size() + 1).split(QLatin1Char(','));
    }
    return {};
}

void TLogInterface::SetLoggingMode(TLoggingMode v)
{
    if (v == FLoggingMode)
        return;
    FLoggingMode = v;
    // Only a change of logging mode filters the rows again; a change of columns, below, does not.
    Fire(OnInitializeColumns);
    Fire(OnInitializeFields);
    FilterQSOs();
    Fire(OnLoggingMode, v);
}

void TLogInterface::SetLogBookColumns(TLogBookColumns v)
{
    if (v == FLogBookColumns)
        return;
    FLogBookColumns = v;
    Fire(OnInitializeColumns);
    Fire(OnInitializeFields);
}

// ---- Message macros ------------------------------------------------------------------------

QString TLogInterface::MessageParser(const QString& TextToSend) const
{
    QString s = TextToSend;
    // Macros are matched ignoring letter case. "<MYGRID>" does not match inside "<MYGRID4>",
    // because their closing '>' sits in different places.
    const auto replace = [&s](const char* macro, const QString& value) {
        const QLatin1String m(macro);
        if (s.contains(m, Qt::CaseInsensitive))
            s.replace(m, value, Qt::CaseInsensitive);
    };
    replace("<MYCALL>", FMyCall);
    replace("<MYGRID>", FMyLocator);
    // With a locator shorter than 4 characters, "<MYGRID4>" stays in the text unchanged.
    if (FMyLocator.size() >= 4)
        replace("<MYGRID4>", FMyLocator.left(4));
    replace("<CALL>", FLogRecord.LogWindowCall());
    replace("<NAME>", FLogRecord.LogWindowName().toUpper());
    replace("<RST>", FLogRecord.LogWindowRST());
    // Example: RST "599" becomes "5NN".
    replace("<RSTN>", QString(FLogRecord.LogWindowRST()).replace(QLatin1Char('9'), QLatin1Char('N')));
    replace("<STX>", FLogRecord.LogWindowSTX());
    // Example: exchange "109" becomes "1TN".
    replace("<STXN>", QString(FLogRecord.LogWindowSTX())
                          .replace(QLatin1Char('0'), QLatin1Char('T'))
                          .replace(QLatin1Char('9'), QLatin1Char('N')));
    replace("<CR>", QStringLiteral("\r"));
    return s;
}
