#pragma once

// Reads the game folder into the process-wide tables and writes it back. A save is all or
// nothing: every file is first written beside its original under a temporary name, and the
// originals are replaced only when all twenty are complete.

#include <QString>
#include <QStringList>

class ProgressWindow;

class Database
{
public:
    // Reads the whole database from the folder of path (the path of an index.dat), runs the
    // validation pass and reports failures in one "File Error" box. True when everything
    // could be read and the directory is usable.
    bool load(const QString &path);
    // Validates, then writes index.dat and the nineteen table files into the folder of path.
    bool save(const QString &path);

    // True after a successful load, until the next failed one: only then may Save write.
    bool isLoaded() const { return loaded; }

    // The folder of a chosen index.dat path: the path without its final component
    // "index.dat"; any other path is used whole as the prefix.
    static QString folderOfPath(const QString &path);

    // Names of the files that failed during the latest load or save, in order, with repeats.
    QStringList failedFiles;
    // "name: reason" lines for the same failures, for the box and the command line.
    QStringList failureDetails;
    QString folder;

    bool reportFileErrors();

private:
    ProgressWindow *progress = nullptr;
    bool loaded = false;
};

// Recomputes the counts and offsets of directory entries 0 to 21 from the tables.
void updateDirectory();
