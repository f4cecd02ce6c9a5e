#pragma once
// Whole-file writes that either replace the file completely or leave it as it was.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class QSaveFile;

namespace vx {

// A whole-file save in steps: a temporary file beside the target takes every byte, then an
// atomic rename puts it in the target's place.  A writer that must add to the file at the
// last moment (under a lock of its own) writes the bulk first and the rest just before
// Commit.  The temporary file's name carries a marker of ours (IsSaveLeftover), so that the
// leftover of a save a crash interrupted can be told from any file a person made; dropped
// without Commit, the temporary file is removed.
//
// The target keeps its permissions and, where the user may set it, its group (a log shared
// with a group stays shared); a new file gets the usual mode (0666 less the umask).  A link is
// followed: the file it names is replaced, the link stays.
class TFileSave {
public:
    explicit TFileSave(const QString& path);
    ~TFileSave();
    TFileSave(const TFileSave&) = delete;
    TFileSave& operator=(const TFileSave&) = delete;

    // Creates the temporary file.  Refused when the target is a folder or a file the user
    // may not write.
    bool Open();
    // Writes all of `bytes`, or fails with the system's reason (a short write is followed by
    // one more write of the rest, which then fails with it).
    bool Write(const QByteArray& bytes);
    // Puts what was written so far on the disk.
    bool Sync();
    // Syncs what is not yet on the disk and renames the temporary file over the target.
    bool Commit();
    // Renames the temporary file over the target at once, without waiting for the disk: for a
    // writer that holds a lock of its own meanwhile.  What was written since the last Sync
    // is put on the disk by Finish, called once that lock is let go.
    bool Publish();
    // After Publish: syncs what is not yet on the disk and closes the file.
    bool Finish();

    // Why the last step failed.
    QString Error() const { return FError; }
    // The temporary file (empty before Open and after Commit).
    QString TemporaryPath() const { return FTemporary; }
    // The last byte written; none when nothing was (a written NUL is a byte like any other).
    std::optional<char> LastByte() const { return FLast; }

private:
    bool Fail(const QString& reason);
    bool FailErrno();
    void Discard();

    QString FTarget; // the file replaced: the path with its links followed
    QString FTemporary;
    QString FError;
    int FFd = -1;
    bool FUnsynced = false;
    std::optional<char> FLast;
};

// Writes `bytes` to `path` through a temporary file and an atomic rename.  Returns an empty
// text on success, otherwise the reason; the old file is then untouched.
QString SaveFileAtomically(const QString& path, const QByteArray& bytes);

// Opens `file` for an atomic write that counts every byte.  Qt's buffered save file reports a
// commit as successful after a short write (a file-size limit, a disk that fills meanwhile)
// and would replace the old file with the cut one; unbuffered, the short write shows in the
// count that write() returns.
bool OpenForAtomicWrite(QSaveFile& file);

// Writes all of `bytes` to a file opened by OpenForAtomicWrite; on a short write the pending
// file is discarded, so a later commit cannot replace the old one.
bool WriteAll(QSaveFile& file, const QByteArray& bytes);

// Whether `name` (without folder) is the temporary file of a TFileSave of `target`: the
// target's name, ".vxsave-", twelve lower-case hexadecimal digits and ".tmp".  Nothing else
// counts, whatever it looks like.
bool IsSaveLeftover(const QString& target, const QString& name);

// Removes the temporary files that interrupted saves of `path` left beside it: plain files
// of this process's user under a name IsSaveLeftover accepts, never a link or a folder.  The
// number removed.  Call it only while nothing is saving `path`.
int RemoveSaveLeftovers(const QString& path);

// The state of a file as the system keeps it: which file it is (device and node), its length
// and the times of its last change.  A writer that notes it after its own write can tell later
// whether anyone has changed or replaced the file since: any write, truncation or rename over it
// gives another state.
struct TFileState {
    uint64_t Device = 0;
    uint64_t Node = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
    bool operator==(const TFileState&) const = default;
};
// Of the file a path names (links followed), or of an open file; none when it cannot be told.
std::optional<TFileState> FileStateOf(const QString& path);
std::optional<TFileState> FileStateOf(int fd);

} // namespace vx
