#pragma once
// The one writer of a log file.  Whole-file rewrites, new files and the reading of a file
// being loaded (with its one-time header upgrade) run one after another on one thread, in the
// order they were requested.  Appends do not queue: they are written at once on the caller's
// thread, so a QSO reported logged is in the file whatever the writer is doing.
//
// Appends and the writer's replacement of a file meet under one lock.  A rewrite notes at its
// request how many lines had been appended to the file (its snapshot); it writes its lines to
// a temporary file without the lock, adds the lines appended since its snapshot, and only for
// the last of those and the atomic rename takes the lock.  A load reads the file up to the
// length it had under the lock, and its upgrade keeps what was appended meanwhile the same way.
//
// The lock is never held while the disk syncs: the rename that puts a rewrite in place needs
// no sync before it for the few lines added under the lock, and they are synced after it.
//
// Rewrites go through a temporary file and an atomic rename: a failed rewrite leaves the
// old file byte-identical.  Appends are written unbuffered before they report success; a
// failed append is cut back to the file's length before it, so the file never keeps half a
// line.  When even that cut fails, the file needs attention: nothing more is appended to it
// until it is loaded again or rewritten whole.  Nothing is ever appended
// to, or rewritten over, a file that does not begin with a log header (unless the last
// load of that file accepted its header elsewhere), nor appended to a file the last load
// could not make writable (a failed change to UTF-8 or to the current layout).  A line is
// always appended in the file's own encoding, so a file never mixes two.  An append reads no
// more of the file than its first line: the encoding is the one the last load or our own write
// found, as long as the file is still as that left it, or else the one the load under way
// finds in its first pass over the file (through one small buffer, before the whole is read
// into memory), which a line that is not plain ASCII waits for (plain ASCII is the same bytes
// in every encoding).  Only a line of that kind for a file no load has read or is reading makes
// the append read the whole file.
//
// A file is known by its identity (LogFileKey), not by how a path spells it: an append under
// one spelling is kept by a rewrite under another.

#include "log/LogLines.h"
#include "platform/SaveFile.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

class QFile;

class TLogFileWriter {
public:
    struct TResult {
        bool Ok = true;
        QString Error; // why it failed, for the status text
    };

    // What a load found, before the lines are sorted.
    struct TLoadRead {
        bool ReadOk = false;
        QString Error; // read failure, or the failure of a needed rewrite
        vx::loglines::THeaderCheck Header = vx::loglines::THeaderCheck::Invalid;
        QStringList Lines;   // every non-empty line; after an upgrade the converted lines
        bool Sorted = false; // Lines are already sorted and unique
        bool Upgraded = false;  // the previous layout was rewritten in the current one
        bool Converted = false; // the file was rewritten in UTF-8
        bool Writable = false;  // the file takes appends and rewrites
        // Why it does not, when a needed change to UTF-8 or to the current layout failed: the
        // text to show ("<name> could not be changed to UTF-8: <reason>").
        QString Refusal;
    };

    TLogFileWriter();
    // Finishes every job requested so far (a queued save is never dropped), then stops.
    ~TLogFileWriter();
    TLogFileWriter(const TLogFileWriter&) = delete;
    TLogFileWriter& operator=(const TLogFileWriter&) = delete;

    // At once, on the caller's thread: appends one QSO line; a missing file is created with
    // the header line first.  Waits only for the last step of a rewrite, never for a whole one,
    // and, with a line that is not plain ASCII for a file whose encoding is not known yet, for
    // the first pass of the load under way over the file.
    TResult Append(const QString& path, const QString& line);
    // Blocking, run after every job requested before it: creates or replaces the file with one
    // holding only the header line.
    TResult NewFile(const QString& path);

    // Queued; the handler runs on the writer thread.
    // Replaces the file by header and lines, followed by the lines appended to it after this
    // call.  When a later rewrite of the same file is queued behind this one with no load
    // between them, only the later one is written (its lines are the newer snapshot) and both
    // handlers get its result.
    void Rewrite(const QString& path, vx::loglines::TLineSnapshot lines, std::function<void(const TResult&)> done);
    // Reads the file, checks its header and, where needed, rewrites it once in the current
    // layout and in UTF-8 (the original is kept beside it as "<name>.bak" first, unless a
    // backup beside it holds those bytes already: a change that failed is tried again at each
    // load, with one backup).
    void Load(const QString& path, std::function<void(TLoadRead)> done);

    // Waits until every job requested so far has run.
    void Flush();
    // Runs on the writer thread before each rewrite is written, and before a load's upgrade
    // or conversion is; tests hold a rewrite with it.
    void SetBeforeRewrite(std::function<void()> hook);

    // Backup name used for an upgraded file: "<name>.bak", or "<name>.bak.N" when taken.
    static QString BackupName(const QString& path);
    // The backup beside a file ("<name>.bak", "<name>.bak.N") that holds exactly `original`.
    static std::optional<QString> BackupOf(const QString& path, const QByteArray& original);

private:
    struct Job;
    // What the lock guards about one file: the appends made to it, counted, and the lines of
    // those that a rewrite or load under way has yet to add to the file it writes; and what
    // the last load or our own whole write found of it.
    struct TLiveFile {
        uint64_t Appended = 0;
        std::multiset<uint64_t> Snapshots; // of the rewrites and loads not finished
        std::deque<std::pair<uint64_t, QString>> Recent; // appends after the oldest snapshot
        int Loads = 0; // loads that noted their length and have not finished
        // Whether the last load accepted the file for appends and rewrites (none yet: the
        // header decides), and why not when it did not.
        std::optional<bool> Valid;
        QString Refusal;
        // The encoding of the bytes in the file, once known, and the file's state after our
        // last write or reading of it: a load keeps the encoding while the file is still in
        // that state (nobody else has changed it), and only finds it anew otherwise.
        std::optional<vx::loglines::TLogEncoding> Encoding;
        std::optional<vx::TFileState> EncodingState;
        // A failed append could not be cut back: nothing is appended until the file is
        // loaded again or rewritten whole.
        bool NeedsAttention = false;
    };

    void Enqueue(std::unique_ptr<Job> job);
    void Run();
    // Does a job's file work; returns the hand-over of its result, run once the writer
    // counts as idle again, so that whoever the result wakes finds it so.
    std::function<void()> Execute(Job& job);
    TResult DoRewrite(const Job& job);
    TResult DoNewFile(const Job& job);
    TLoadRead DoLoad(Job& job);
    // The reading of a load, up to `size`, and its upgrade or conversion.
    TLoadRead ReadAndCheck(const Job& job, QFile& f);
    // The encoding a load found: appends waiting for it go on.
    void NoteEncoding(const Job& job, vx::loglines::TLogEncoding encoding);
    TResult WriteWithBackup(const Job& job, const QByteArray& original, const QByteArray& bytes);
    // Replaces the file by `bytes` and the lines appended after the job's snapshot.
    TResult ReplaceLive(const Job& job, const QByteArray& bytes);
    void BeforeWholeWrite();
    // Under FFileMutex: a snapshot of the appends so far, kept until released.
    uint64_t TakeSnapshotLocked(const QString& key);
    uint64_t TakeSnapshot(const QString& key);
    // Under FFileMutex: a load's snapshot; the load counts as under way until it finishes.
    uint64_t NoteLoadLocked(const QString& key, const QString& path);
    void ReleaseSnapshot(const QString& key, uint64_t snapshot);
    // Under FFileMutex: the bytes of the lines appended after `from`; `from` moves on to the last.
    QByteArray AppendedSinceLocked(const QString& key, uint64_t& from) const;
    // Under FFileMutex: the verdict of a load or of a whole write on a file.
    void SetVerdictLocked(const QString& key, bool valid, const QString& refusal = {});

    // The queue.
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::unique_ptr<Job>> FQueue;
    bool FStop = false;
    // A job is being carried out (its results are not handed over yet).
    bool FRunning = false;
    std::function<void()> FBeforeRewrite;

    // The file lock: appends, the last step of each replacement of a file, and what they share.
    // Never taken while FMutex is held, nor FMutex under it, and never held across a sync.
    std::mutex FFileMutex;
    // Signalled under FFileMutex when a file's encoding becomes known or a load of it ends.
    std::condition_variable FEncodingKnown;
    QHash<QString, TLiveFile> FLive; // by LogFileKey
    std::thread FThread;
};
