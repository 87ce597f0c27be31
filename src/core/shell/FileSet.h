#pragma once

// The files a command or a dialog reads, each with what it is to the user ("the transfer
// spreadsheet", "a file of the database in D:/Game/Data"), so that a file about to be written
// can be refused when it is one of them: an output must never overwrite an input. Two paths
// name the same file when they lead to it through different spellings, through symbolic
// links, or as two names of one file (a hard link).

#include <QString>
#include <QStringList>
#include <QVector>

class FileSet
{
public:
    void add(const QString &path, const QString &role);
    // Every name of names within folder (a folder path, with or without its final "/").
    void addFolderFiles(const QString &folder, const QStringList &names, const QString &role);

    // What path is to the set ("the transfer spreadsheet"), or empty when it names none of its
    // files. A path that does not exist yet is compared by the file it would create.
    QString roleOf(const QString &path) const;
    // The same for every path of paths: the first that names a file of the set, as
    // "PATH is ROLE"; empty when none does.
    QString firstCollision(const QStringList &paths) const;

    // Whether a and b name the same file.
    static bool sameFile(const QString &a, const QString &b);

private:
    struct Member
    {
        QString path;
        QString identity; // see identityOf
        QString role;
    };
    // The file a path names: its device and inode where it exists (POSIX), otherwise the
    // absolute path with symbolic links resolved as far as they exist.
    static QString identityOf(const QString &path);
    QVector<Member> members;
};
