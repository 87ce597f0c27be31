/*
 * Decides whether two paths name the same file by turning each into an identity string and
 * comparing those strings. On POSIX an existing file's identity is its device and inode numbers;
 * otherwise it is the absolute path, with the folder canonicalized and, on Windows, lowercased.
 * add computes a member's identity once, when the member is added. roleOf computes the queried
 * path's identity on every call and looks for a member with an equal one. firstCollision applies
 * roleOf to each path in turn.
 */
#include "shell/FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

void FileSet::add(const QString &path, const QString &role)
{
    // An empty path is skipped, so it never becomes a member and can never collide.
    if (!path.isEmpty())
        members.append({path, identityOf(path), role});
}

void FileSet::addFolderFiles(const QString &folder, const QStringList &names, const QString &role)
{
    // An empty folder means the current directory, so bare names resolve relative to it.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString &name : names)
        add(dir.filePath(name), role);
}

QString FileSet::identityOf(const QString &path)
{
#ifndef Q_OS_WIN
    struct stat status;
    // stat follows symbolic links, so a link, its target and every hard link to that file give the
    // same device and inode.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return QStringLiteral("inode %1 %2").arg(quint64(status.st_dev)).arg(quint64(status.st_ino));
#endif
    // A file that does not exist yet: the one its folder, links resolved, would hold.
    const QFileInfo info(path);
    // canonicalFilePath is empty when the folder does not exist; the cleaned absolute path is used
    // instead, so "/data/../data/t.csv" becomes "/data/t.csv".
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString absolute = folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : QDir(folder).filePath(info.fileName());
#ifdef Q_OS_WIN
    const QString existing = info.canonicalFilePath();
    return (existing.isEmpty() ? absolute : existing).toLower(); // the file system ignores case
#else
    return absolute;
#endif
}

QString FileSet::roleOf(const QString &path) const
{
    if (path.isEmpty())
        return QString();
    // The search is linear; when two members share an identity, the role of the one added first is
    // returned.
    const QString identity = identityOf(path);
    for (const Member &member : members) {
        if (member.identity == identity)
            return member.role;
    }
    return QString();
}

QString FileSet::firstCollision(const QStringList &paths) const
{
    for (const QString &path : paths) {
        const QString role = roleOf(path);
        if (!role.isEmpty())
            return QStringLiteral("%1 is %2").arg(QDir::toNativeSeparators(path), role);
    }
    return QString();
}

bool FileSet::sameFile(const QString &a, const QString &b)
{
    // An empty path is never the same as anything, not even another empty path.
    return !a.isEmpty() && !b.isEmpty() && identityOf(a) == identityOf(b);
}
