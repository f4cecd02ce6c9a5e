#pragma once
// A path's folder (remembered as the next dialog's start), its file name (as messages show it)
// and the identity of the file it names.
#include <QDir>
#include <QFileInfo>
#include <QString>

inline QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

inline QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// One text for one file, however a path spells it: a folder setting ending in "/", "//",
// "/./", a relative folder or a linked one all name the same log.  Links are followed; a file
// that does not exist yet is named by its folder's identity and its name.
inline QString LogFileKey(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(file.absolutePath()) : folder) + QLatin1Char('/') + file.fileName();
}

// Whether two paths name the same log file.
inline bool SameLogFile(const QString& a, const QString& b)
{
    return a == b || (!a.isEmpty() && !b.isEmpty() && LogFileKey(a) == LogFileKey(b));
}
