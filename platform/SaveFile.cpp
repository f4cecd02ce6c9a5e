#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// What a temporary file's name carries after the target's name: a marker and a random part
// that no person would type, so that only our own leftovers are ever taken for leftovers.
constexpr QLatin1String SaveMarker(".vxsave-");
constexpr QLatin1String SaveSuffix(".tmp");
constexpr qsizetype SaveRandomDigits = 12;

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// The file a save of `path` replaces: links followed, as far as they go.
QString FollowLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

TFileState StateOf(const struct stat& st)
{
    TFileState s;
    s.Device = uint64_t(st.st_dev);
    s.Node = uint64_t(st.st_ino);
    s.Size = int64_t(st.st_size);
    s.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ChangedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

} // namespace

std::optional<TFileState> FileStateOf(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(Native(path).constData(), &st) != 0)
        return std::nullopt;
    return StateOf(st);
}

std::optional<TFileState> FileStateOf(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return std::nullopt;
    return StateOf(st);
}

TFileSave::TFileSave(const QString& path)
    : FTarget(FollowLinks(path))
{
}

TFileSave::~TFileSave()
{
    Discard();
}

bool TFileSave::Fail(const QString& reason)
{
    FError = reason;
    Discard();
    return false;
}

bool TFileSave::FailErrno()
{
    return Fail(qt_error_string(errno));
}

void TFileSave::Discard()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    if (!FTemporary.isEmpty())
        ::unlink(Native(FTemporary).constData());
    FTemporary.clear();
}

bool TFileSave::Open()
{
    Discard();
    FError.clear();
    FLast.reset();
    struct stat st {};
    const bool exists = ::stat(Native(FTarget).constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return Fail(qt_error_string(EISDIR));
    // Replacing the file would get round the protection the user gave it.
    if (exists && ::faccessat(AT_FDCWD, Native(FTarget).constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return Fail(QStringLiteral("Existing file %1 is not writable").arg(FTarget));

    const QFileInfo target(FTarget);
    const QString stem = target.absoluteDir().filePath(target.fileName()) + SaveMarker;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint64 random = QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull;
        const QString name = stem + QString::number(random, 16).rightJustified(SaveRandomDigits, QLatin1Char('0')) + SaveSuffix;
        // Owner-only until it has the target's mode: the bytes may be private.
        const int fd = ::open(Native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd >= 0) {
            FFd = fd;
            FTemporary = name;
            if (exists) {
                // The group first: a change of group may clear the set-group bit the mode
                // then puts back.  A group the user is not in stays the user's own.
                (void)::fchown(fd, uid_t(-1), st.st_gid);
                (void)::fchmod(fd, st.st_mode & 07777);
            }
            return true;
        }
        if (errno != EEXIST)
            return FailErrno();
    }
    return Fail(qt_error_string(EEXIST));
}

bool TFileSave::Write(const QByteArray& bytes)
{
    if (FFd < 0)
        return Fail(FError.isEmpty() ? QStringLiteral("the file is not open") : FError);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(FFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FailErrno();
        if (n == 0)
            return Fail(QStringLiteral("the file could not be written whole"));
        done += n;
        FUnsynced = true;
    }
    if (!bytes.isEmpty())
        FLast = bytes.back();
    return true;
}

bool TFileSave::Sync()
{
    if (FFd < 0)
        return Fail(FError.isEmpty() ? QStringLiteral("the file is not open") : FError);
    // A file system without sync (EINVAL) has nothing more to put on a disk.
    if (::fsync(FFd) != 0 && errno != EINVAL)
        return FailErrno();
    FUnsynced = false;
    return true;
}

bool TFileSave::Commit()
{
    if (FUnsynced && !Sync())
        return false;
    if (FFd < 0)
        return Fail(FError.isEmpty() ? QStringLiteral("the file is not open") : FError);
    const int fd = std::exchange(FFd, -1);
    if (::close(fd) != 0)
        return FailErrno();
    if (::rename(Native(FTemporary).constData(), Native(FTarget).constData()) != 0)
        return FailErrno();
    FTemporary.clear();
    return true;
}

bool TFileSave::Publish()
{
    if (FFd < 0)
        return Fail(FError.isEmpty() ? QStringLiteral("the file is not open") : FError);
    if (::rename(Native(FTemporary).constData(), Native(FTarget).constData()) != 0)
        return FailErrno();
    FTemporary.clear(); // the target now: never removed
    return true;
}

bool TFileSave::Finish()
{
    if (FUnsynced && !Sync())
        return false;
    if (FFd < 0)
        return Fail(FError.isEmpty() ? QStringLiteral("the file is not open") : FError);
    if (::close(std::exchange(FFd, -1)) != 0)
        return FailErrno();
    return true;
}

QString SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    TFileSave save(path);
    if (!save.Open() || !save.Write(bytes) || !save.Commit())
        return save.Error();
    return {};
}

bool OpenForAtomicWrite(QSaveFile& file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool WriteAll(QSaveFile& file, const QByteArray& bytes)
{
    // A short write carries no reason; writing the rest once more fails with the system's
    // ("No space left on device"), which the file then holds as its error and which keeps it
    // from being committed.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done == bytes.size())
        return true;
    if (file.error() == QFileDevice::NoError)
        file.cancelWriting(); // no reason to keep, but the cut file must never be committed
    return false;
}

bool IsSaveLeftover(const QString& target, const QString& name)
{
    const QString base = QFileInfo(target).fileName();
    const qsizetype size = base.size() + SaveMarker.size() + SaveRandomDigits + SaveSuffix.size();
    if (base.isEmpty() || name.size() != size || !name.startsWith(base) ||
        QStringView(name).sliced(base.size(), SaveMarker.size()) != SaveMarker || !name.endsWith(SaveSuffix))
        return false;
    for (const QChar c : QStringView(name).sliced(base.size() + SaveMarker.size(), SaveRandomDigits)) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

int RemoveSaveLeftovers(const QString& path)
{
    const QString target = FollowLinks(path);
    QDir folder = QFileInfo(target).absoluteDir();
    // No name filter: a file name may hold characters a wildcard pattern reads as its own.
    const QStringList candidates = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    int removed = 0;
    for (const QString& name : candidates) {
        if (!IsSaveLeftover(target, name))
            continue;
        // Only a plain file of ours: a link, a folder or another user's file is nothing we made.
        const QByteArray file = Native(folder.filePath(name));
        struct stat st {};
        if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlink(file.constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace vx
