#include "log/LogFileWriter.h"
#include "log/LogPaths.h"
#include "platform/SaveFile.h"

#include "core/DataFiles.h"
#include "log/LogRecord.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <future>
#include <optional>

using namespace vx::loglines;

struct TLogFileWriter::Job {
    enum Kind { NewFile, Rewrite, Load, Barrier } kind;
    QString path;
    QString key; // the file's identity, taken at the request
    vx::loglines::TLineSnapshot lines;
    uint64_t snapshot = 0; // NewFile, Rewrite: the appends their lines hold
    // Load: the length read and the appends it holds, when noted at the request.
    bool noted = false;
    qint64 size = 0;
    std::vector<std::function<void(const TResult&)>> done;
    std::function<void(TLoadRead)> loadDone;
    std::promise<TResult> promise;
};

namespace {

QString NoLogBook(const QString& path)
{
    return QStringLiteral("%1 is no valid log book").arg(FileNameOf(path));
}

// The first line of the file, without byte-order mark and line end; nullopt when the file
// cannot be read or is in UTF-16 (we never append UTF-8 to it).
std::optional<QString> ReadFirstLine(QFile& f)
{
    QByteArray head;
    while (!f.atEnd() && head.size() < 65536) {
        const QByteArray chunk = f.read(4096);
        if (chunk.isEmpty())
            break;
        head += chunk;
        if (chunk.contains('\n'))
            break;
    }
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return std::nullopt;
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    const qsizetype nl = head.indexOf('\n');
    if (nl >= 0)
        head.truncate(nl);
    if (head.endsWith('\r'))
        head.chop(1);
    return QString::fromUtf8(head);
}

QString NotConverted(const QString& path, const QString& reason)
{
    return QStringLiteral("%1 could not be changed to UTF-8: %2").arg(FileNameOf(path), reason);
}

QString NotUpgraded(const QString& path, const QString& reason)
{
    return QStringLiteral("%1 could not be changed to the current layout: %2").arg(FileNameOf(path), reason);
}

// Whether a file holds exactly these bytes.
bool FileHolds(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.size() != bytes.size() || !f.open(QIODevice::ReadOnly))
        return false;
    qint64 at = 0;
    while (at < bytes.size()) {
        const QByteArray chunk = f.read(std::min<qint64>(bytes.size() - at, qint64(1) << 20));
        if (chunk.isEmpty() || QByteArrayView(chunk) != QByteArrayView(bytes).sliced(at, chunk.size()))
            return false;
        at += chunk.size();
    }
    return f.atEnd();
}

QString NeedsAttention(const QString& path)
{
    return QStringLiteral("%1 needs attention: open it again before logging").arg(FileNameOf(path));
}

// A failed write whose traces could not be removed from the file.
QString NotCutBack(const QString& error, const QString& path, const QString& reason)
{
    return QStringLiteral("%1; %2 could not be cut back (%3) and needs attention: open it again before logging")
        .arg(error, FileNameOf(path), reason);
}

// Writes all bytes to an unbuffered file.  On failure, error holds the system's reason: a
// short write is followed by one more write of the rest, which then fails with it.
bool WriteAll(QFile& f, const QByteArray& bytes, QString& error)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            error = f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("Write error");
            return false;
        }
        done += n;
    }
    return true;
}

bool IsPlainAscii(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool IsCurrentHeader(const QString& line)
{
    return line.startsWith(QLatin1String(HeaderStart)) && line.contains(QLatin1String(CurrentHeaderMark));
}

} // namespace

TLogFileWriter::TLogFileWriter()
{
    FThread = std::thread([this] { Run(); });
}

TLogFileWriter::~TLogFileWriter()
{
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TLogFileWriter::Enqueue(std::unique_ptr<Job> job)
{
    {
        std::lock_guard lock(FMutex);
        FQueue.push_back(std::move(job));
    }
    FWake.notify_all();
}

TLogFileWriter::TResult TLogFileWriter::NewFile(const QString& path)
{
    auto job = std::make_unique<Job>();
    job->kind = Job::NewFile;
    job->path = path;
    job->key = LogFileKey(path);
    job->snapshot = TakeSnapshot(job->key);
    auto result = job->promise.get_future();
    Enqueue(std::move(job));
    return result.get();
}

void TLogFileWriter::Rewrite(const QString& path, vx::loglines::TLineSnapshot lines,
                             std::function<void(const TResult&)> done)
{
    auto job = std::make_unique<Job>();
    job->kind = Job::Rewrite;
    job->path = path;
    job->key = LogFileKey(path);
    job->lines = std::move(lines);
    // The caller's lines hold every append made so far; later ones are added when it is written.
    job->snapshot = TakeSnapshot(job->key);
    if (done)
        job->done.push_back(std::move(done));
    Enqueue(std::move(job));
}

void TLogFileWriter::Load(const QString& path, std::function<void(TLoadRead)> done)
{
    auto job = std::make_unique<Job>();
    job->kind = Job::Load;
    job->path = path;
    job->key = LogFileKey(path);
    job->loadDone = std::move(done);
    // With nothing ahead of it, the load's length is noted now: a QSO logged before the writer
    // gets to it lies beyond what the load converts, so an upgrade or a change of encoding
    // keeps it as written.  Only the requesting thread makes the writer busy, so the queue
    // stays as seen until the job is in it.
    bool idle = false;
    {
        std::lock_guard lock(FMutex);
        idle = FQueue.empty() && !FRunning;
    }
    if (idle) {
        std::lock_guard lock(FFileMutex);
        job->size = QFileInfo(path).size();
        job->snapshot = NoteLoadLocked(job->key, path);
        job->noted = true;
    }
    Enqueue(std::move(job));
}

void TLogFileWriter::Flush()
{
    auto job = std::make_unique<Job>();
    job->kind = Job::Barrier;
    auto result = job->promise.get_future();
    Enqueue(std::move(job));
    result.wait();
}

void TLogFileWriter::SetBeforeRewrite(std::function<void()> hook)
{
    std::lock_guard lock(FMutex);
    FBeforeRewrite = std::move(hook);
}

void TLogFileWriter::Run()
{
    for (;;) {
        std::unique_ptr<Job> job;
        std::optional<std::pair<QString, uint64_t>> dropped;
        {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
            if (FQueue.empty())
                return; // stopping, and everything requested has run
            job = std::move(FQueue.front());
            FQueue.pop_front();
            if (job->kind == Job::Rewrite) {
                // A newer snapshot of the same file waits behind this one: write only that.
                for (auto& later : FQueue) {
                    if (later->key != job->key)
                        continue;
                    if (later->kind == Job::Load)
                        break;
                    if (later->kind == Job::Rewrite) {
                        later->done.insert(later->done.begin(), std::make_move_iterator(job->done.begin()),
                                           std::make_move_iterator(job->done.end()));
                        dropped.emplace(job->key, job->snapshot);
                        job.reset();
                        break;
                    }
                }
            }
            if (job)
                FRunning = true;
        }
        if (dropped) {
            ReleaseSnapshot(dropped->first, dropped->second);
            continue;
        }
        const std::function<void()> handOver = Execute(*job);
        {
            std::lock_guard lock(FMutex);
            FRunning = false;
        }
        handOver();
    }
}

void TLogFileWriter::BeforeWholeWrite()
{
    std::function<void()> hook;
    {
        std::lock_guard lock(FMutex);
        hook = FBeforeRewrite;
    }
    if (hook)
        hook();
}

std::function<void()> TLogFileWriter::Execute(Job& job)
{
    const auto result = [&job](const TResult& r) {
        return [&job, r] {
            job.promise.set_value(r);
            for (auto& done : job.done)
                done(r);
        };
    };
    switch (job.kind) {
    case Job::NewFile: return result(DoNewFile(job));
    case Job::Rewrite: {
        BeforeWholeWrite();
        const TResult r = DoRewrite(job);
        job.lines = {};
        return result(r);
    }
    case Job::Load: {
        auto r = std::make_shared<TLoadRead>(DoLoad(job));
        return [&job, r] {
            if (job.loadDone)
                job.loadDone(std::move(*r));
        };
    }
    case Job::Barrier: return result({});
    }
    return [] {};
}

uint64_t TLogFileWriter::TakeSnapshotLocked(const QString& key)
{
    TLiveFile& live = FLive[key];
    live.Snapshots.insert(live.Appended);
    return live.Appended;
}

uint64_t TLogFileWriter::NoteLoadLocked(const QString& key, const QString& path)
{
    TLiveFile& live = FLive[key];
    ++live.Loads;
    // A load reads the file afresh: the encoding we knew holds only while the file is as our
    // last write or reading left it.  Someone else may have changed or replaced it since; then
    // this load tells the encoding once it has read the file.
    if (!live.EncodingState || vx::FileStateOf(path) != live.EncodingState)
        live.Encoding.reset();
    return TakeSnapshotLocked(key);
}

uint64_t TLogFileWriter::TakeSnapshot(const QString& key)
{
    std::lock_guard lock(FFileMutex);
    return TakeSnapshotLocked(key);
}

void TLogFileWriter::SetVerdictLocked(const QString& key, bool valid, const QString& refusal)
{
    TLiveFile& live = FLive[key];
    live.Valid = valid;
    live.Refusal = valid ? QString() : refusal;
}

void TLogFileWriter::ReleaseSnapshot(const QString& key, uint64_t snapshot)
{
    std::lock_guard lock(FFileMutex);
    const auto it = FLive.find(key);
    if (it == FLive.end())
        return;
    TLiveFile& live = *it;
    if (const auto s = live.Snapshots.find(snapshot); s != live.Snapshots.end())
        live.Snapshots.erase(s);
    // Lines that no rewrite or load under way needs any more are let go.
    const uint64_t oldest = live.Snapshots.empty() ? live.Appended : *live.Snapshots.begin();
    while (!live.Recent.empty() && live.Recent.front().first <= oldest)
        live.Recent.pop_front();
}

QByteArray TLogFileWriter::AppendedSinceLocked(const QString& key, uint64_t& from) const
{
    QByteArray bytes;
    const auto it = FLive.constFind(key);
    if (it == FLive.cend())
        return bytes;
    for (const auto& [number, line] : it->Recent) {
        if (number <= from)
            continue;
        bytes += line.toUtf8();
        bytes += "\r\n";
        from = number;
    }
    return bytes;
}

TLogFileWriter::TResult TLogFileWriter::Append(const QString& path, const QString& line)
{
    const QString key = LogFileKey(path);
    std::unique_lock lock(FFileMutex);
    // Plain ASCII is the same bytes in every encoding a line is appended in; any other line
    // needs the file's.  While a load reads the file afresh, that load tells it: the append
    // waits for its reading (never for its conversion, sort or anything queued) rather than
    // read the whole file again here.
    const bool plain = IsPlainAscii(line);
    if (!plain) {
        FEncodingKnown.wait(lock, [this, &key] {
            const TLiveFile& l = FLive[key];
            return l.Encoding || l.Loads == 0;
        });
    }
    TLiveFile& live = FLive[key];
    if (live.NeedsAttention)
        return {false, NeedsAttention(path)};
    // Counted, and kept for the rewrites under way, which add it to the file they write.
    const auto appended = [&live, &line] {
        ++live.Appended;
        if (!live.Snapshots.empty())
            live.Recent.emplace_back(live.Appended, line);
    };
    QFile f(path);
    if (!f.exists()) {
        // Unbuffered: a write that fails is seen at once, and nothing is retried later.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return {false, f.errorString()};
        const QByteArray bytes = (TLogRecord::FileHeader() + QLatin1String("\r\n") + line + QLatin1String("\r\n")).toUtf8();
        QString error;
        if (!WriteAll(f, bytes, error)) {
            f.close();
            // The file is ours alone: removing it is the cut back.
            if (!f.remove()) {
                live.NeedsAttention = true;
                return {false, NotCutBack(error, path, f.errorString())};
            }
            return {false, error};
        }
        live.Valid = true;
        live.Refusal.clear();
        live.Encoding = TLogEncoding::Utf8;
        live.EncodingState = vx::FileStateOf(f.handle());
        FEncodingKnown.notify_all();
        appended();
        return {};
    }

    // Never append to a file that is not a log in our layout and encoding.
    if (!f.open(QIODevice::ReadOnly))
        return {false, f.errorString()};
    const auto first = ReadFirstLine(f);
    if (first && !live.Encoding && !plain) {
        // No load has read the file so far, and none is reading it: its bytes tell, once.
        f.seek(0);
        const QByteArray all = f.readAll();
        if (f.error() == QFileDevice::NoError)
            live.Encoding = LogFileEncoding(all);
    }
    f.close();
    if (!first || live.Encoding == TLogEncoding::Utf16)
        return {false, NoLogBook(path)};
    // A log in the previous layout takes the line while a load that will upgrade it has noted
    // its length: the upgrade converts what lies before and keeps our line as it is.
    const bool upgrading = live.Loads > 0 && first->startsWith(QLatin1String(HeaderStart));
    if (!upgrading) {
        // The last load's verdict holds, whatever the first line says now: a log it could not
        // change to UTF-8 keeps its header but would get a line in another encoding.
        if (live.Valid == false)
            return {false, live.Refusal.isEmpty() ? NoLogBook(path) : live.Refusal};
        if (!IsCurrentHeader(*first) && !live.Valid)
            return {false, NoLogBook(path)};
    }
    // In the file's own encoding: a log still in Windows-1252 (its change to UTF-8 under way,
    // or not asked for yet) gets its line in Windows-1252.  A change to UTF-8 adds it anew.
    QByteArray text;
    if (live.Encoding == TLogEncoding::Windows1252) {
        const auto cp1252 = EncodeCp1252(line);
        if (!cp1252)
            return {false, QStringLiteral("%1 is in Windows-1252, which cannot hold every character of this QSO")
                               .arg(FileNameOf(path))};
        text = *cp1252;
    } else {
        text = line.toUtf8();
    }

    if (!f.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return {false, f.errorString()};
    // The length and last byte of the file as it is now, through the handle we append with.
    const qint64 size = f.size();
    char last = '\n';
    if (size > 0 && f.seek(size - 1) && !f.getChar(&last))
        last = '\n';
    QByteArray bytes;
    if (last != '\n')
        bytes += "\r\n"; // a last line without line end must not swallow ours
    bytes += text;
    bytes += "\r\n";
    QString error;
    if (!WriteAll(f, bytes, error)) {
        // Whatever part of the line reached the file is cut off again, so the file stays as
        // it was: a QSO reported as not logged must not come back at the next load.
        if (!f.resize(size)) {
            const QString cut = f.errorString();
            f.close();
            live.NeedsAttention = true;
            return {false, NotCutBack(error, path, cut)};
        }
        f.close();
        return {false, error};
    }
    // The encoding holds for the file as it is now, with our line.
    const auto state = vx::FileStateOf(f.handle());
    f.close();
    if (f.error() != QFileDevice::NoError)
        return {false, f.errorString()};
    if (live.Encoding)
        live.EncodingState = state;
    appended();
    return {};
}

TLogFileWriter::TResult TLogFileWriter::ReplaceLive(const Job& job, const QByteArray& bytes)
{
    // The lines appended after the snapshot follow the bytes; a last line without line end
    // (whatever its last byte, a NUL included) must not swallow the first of them.
    const auto lineEnd = [](const vx::TFileSave& save, QByteArray& appended) {
        if (!appended.isEmpty() && save.LastByte() && *save.LastByte() != '\n')
            appended.prepend("\r\n");
    };
    vx::TFileSave save(job.path);
    bool ok = save.Open() && save.Write(bytes);
    // What was appended while the bulk was written is added, and all of it put on the disk,
    // without the lock: under it only the appends of the last moments are left to write.
    uint64_t added = job.snapshot;
    QByteArray appended;
    {
        std::lock_guard lock(FFileMutex);
        appended = AppendedSinceLocked(job.key, added);
    }
    lineEnd(save, appended);
    ok = ok && (appended.isEmpty() || save.Write(appended)) && save.Sync();

    {
        // Under the lock only line writes and the rename: the disk's sync waits until after.
        std::lock_guard lock(FFileMutex);
        if (ok) {
            QByteArray rest = AppendedSinceLocked(job.key, added);
            lineEnd(save, rest);
            ok = (rest.isEmpty() || save.Write(rest)) && save.Publish();
        }
        if (ok) {
            TLiveFile& live = FLive[job.key];
            live.Valid = true;
            live.Refusal.clear();
            live.Encoding = TLogEncoding::Utf8; // all of it is ours now
            live.EncodingState = vx::FileStateOf(job.path);
            live.NeedsAttention = false;
            FEncodingKnown.notify_all();
        }
    }
    if (!ok || !save.Finish())
        return {false, save.Error()};
    return {};
}

TLogFileWriter::TResult TLogFileWriter::DoRewrite(const Job& job)
{
    TResult r;
    {
        std::lock_guard lock(FFileMutex);
        const TLiveFile& live = FLive[job.key];
        if (live.Valid == false)
            r = {false, live.Refusal.isEmpty() ? NoLogBook(job.path) : live.Refusal};
    }
    if (r.Ok) {
        QByteArray bytes;
        qsizetype size = 0;
        job.lines.ForEach([&size](const QString& l) { size += l.size() + 2; });
        bytes.reserve(size + size / 8 + 256);
        bytes += TLogRecord::FileHeader().toUtf8();
        bytes += "\r\n";
        job.lines.ForEach([&bytes](const QString& l) {
            bytes += l.toUtf8();
            bytes += "\r\n";
        });
        r = ReplaceLive(job, bytes);
    }
    ReleaseSnapshot(job.key, job.snapshot);
    return r;
}

TLogFileWriter::TResult TLogFileWriter::DoNewFile(const Job& job)
{
    const TResult r = ReplaceLive(job, EncodeLines({TLogRecord::FileHeader()}));
    ReleaseSnapshot(job.key, job.snapshot);
    return r;
}

QString TLogFileWriter::BackupName(const QString& path)
{
    return BackupFileName(path);
}

std::optional<QString> TLogFileWriter::BackupOf(const QString& path, const QByteArray& original)
{
    const QString first = path + QLatin1String(".bak");
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? first : first + QLatin1Char('.') + QString::number(n);
        if (!QFileInfo::exists(name))
            return std::nullopt;
        if (FileHolds(name, original))
            return name;
    }
}

TLogFileWriter::TResult TLogFileWriter::WriteWithBackup(const Job& job, const QByteArray& original,
                                                        const QByteArray& bytes)
{
    // A change that failed leaves the file as it was, and the next load tries again: the
    // backup made then still holds these bytes and is not made a second time.
    if (!BackupOf(job.path, original)) {
        if (const QString error = vx::SaveFileAtomically(BackupName(job.path), original); !error.isEmpty())
            return {false, error};
    }
    return ReplaceLive(job, bytes);
}

TLogFileWriter::TLoadRead TLogFileWriter::DoLoad(Job& job)
{
    const QString& path = job.path;
    TLoadRead r;
    QFile f(path);
    {
        std::lock_guard lock(FFileMutex);
        // Opening the file again is the user's answer to a file that needed attention.
        FLive[job.key].NeedsAttention = false;
        if (!job.noted) {
            // Whole lines only: what is appended from now on lies beyond this length, and an
            // upgrade below adds it after what it converts.
            job.size = QFileInfo(path).size();
            job.snapshot = NoteLoadLocked(job.key, path);
            job.noted = true;
        }
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            r.Error = f.errorString();
    }
    if (r.Error.isEmpty())
        r = ReadAndCheck(job, f);
    {
        std::lock_guard lock(FFileMutex);
        --FLive[job.key].Loads;
        // A load that could not read the file tells no encoding: appends waiting for it go on.
        FEncodingKnown.notify_all();
    }
    ReleaseSnapshot(job.key, job.snapshot);
    return r;
}

void TLogFileWriter::NoteEncoding(const Job& job, TLogEncoding encoding)
{
    // Appends from now on are made in the encoding the file has until it is changed.
    std::lock_guard lock(FFileMutex);
    TLiveFile& live = FLive[job.key];
    live.Encoding = encoding;
    live.EncodingState = vx::FileStateOf(job.path);
    FEncodingKnown.notify_all();
}

TLogFileWriter::TLoadRead TLogFileWriter::ReadAndCheck(const Job& job, QFile& f)
{
    const QString& path = job.path;
    const qint64 size = job.size;
    TLoadRead r;
    // The file's first `size` bytes, piece by piece through one buffer.
    QByteArray buffer(qint64(1) << 20, Qt::Uninitialized);
    const auto readPieces = [&f, size, &buffer](auto take) {
        for (qint64 done = 0; done < size;) {
            const qint64 n = f.read(buffer.data(), std::min<qint64>(size - done, buffer.size()));
            if (n <= 0)
                break;
            take(QByteArrayView(buffer.constData(), n));
            done += n;
        }
        return f.error() == QFileDevice::NoError;
    };
    // The encoding first: a QSO that waits for it waits for that pass alone, not for the whole
    // file to land in fresh memory, which costs many times more.
    TLogEncodingScan scan;
    if (!readPieces([&scan](QByteArrayView piece) { scan.Add(piece); }) || !f.seek(0)) {
        r.Error = f.errorString();
        return r;
    }
    NoteEncoding(job, scan.Result());
    QByteArray bytes;
    bytes.reserve(size);
    if (!readPieces([&bytes](QByteArrayView piece) { bytes += piece; })) {
        r.Error = f.errorString();
        return r;
    }
    f.close();
    r.ReadOk = true;

    const auto verdict = [this, &job](bool valid, const QString& refusal = {}) {
        std::lock_guard lock(FFileMutex);
        SetVerdictLocked(job.key, valid, refusal);
    };
    TDecodedText text = DecodeLogFile(bytes);
    // Another program may have changed the file between the two passes: the bytes read last
    // are the ones this load goes by.
    NoteEncoding(job, text.Encoding);
    r.Lines = SplitTextLines(text.Text);
    r.Header = CheckFileHeader(r.Lines, TLogRecord::FileHeader());
    switch (r.Header) {
    case THeaderCheck::Invalid:
        verdict(false, NoLogBook(path));
        return r;
    case THeaderCheck::Previous: {
        // Only header lines are dropped; every other line is converted or kept as it is.
        QStringList converted;
        converted.reserve(r.Lines.size());
        for (const QString& line : std::as_const(r.Lines)) {
            if (!line.startsWith(QLatin1String(HeaderStart)))
                converted.append(UpgradeLine(line));
        }
        r.Lines = SortUnique(converted);
        r.Sorted = true;
        QStringList all;
        all.reserve(r.Lines.size() + 1);
        all.append(TLogRecord::FileHeader());
        all.append(r.Lines);
        BeforeWholeWrite();
        const TResult w = WriteWithBackup(job, bytes, EncodeLines(all));
        r.Upgraded = w.Ok;
        r.Writable = w.Ok;
        r.Error = w.Error;
        if (!w.Ok)
            r.Refusal = NotUpgraded(path, w.Error);
        verdict(w.Ok, r.Refusal);
        return r;
    }
    case THeaderCheck::Current:
        if (text.NeedsRewrite) {
            // Our appends are UTF-8: the file is changed to UTF-8 once, byte for byte the
            // same text otherwise.
            BeforeWholeWrite();
            const TResult w = WriteWithBackup(job, bytes, text.Text.toUtf8());
            r.Converted = w.Ok;
            r.Writable = w.Ok;
            r.Error = w.Error;
            if (!w.Ok)
                r.Refusal = NotConverted(path, w.Error);
            verdict(w.Ok, r.Refusal);
            return r;
        }
        r.Writable = true;
        verdict(true);
        return r;
    }
    return r;
}
