/*
 * Reads files and folder trees back for tests: folderSnapshot walks every entry below a folder and
 * keys it by relative path, so two snapshots of one folder compare equal only when names and file
 * bytes match.
 */
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> folderSnapshot(const QString &folder)
{
    QMap<QString, QByteArray> snapshot;
    const QDir root(folder);
    // Hidden and system entries count too; NoDotAndDotDot keeps the folder itself and its parent
    // out of the snapshot.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString name = root.relativeFilePath(entry.filePath());
        // The trailing "/" keeps a folder apart from a file of the same name, and entries that are
        // neither get a marker instead of bytes.
        if (entry.isDir())
            snapshot.insert(name + QLatin1Char('/'), QByteArray());
        else
            snapshot.insert(name, entry.isFile() ? fileBytes(entry.filePath()) : QByteArray("<not a file>"));
    }
    return snapshot;
}
