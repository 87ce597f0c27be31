#pragma once

// One game database: its tables and directory, and the folder they were read from. Reads the
// game folder into its tables and writes them back. A save is all or
// nothing: every file is first written beside its original under a temporary name, and the
// originals are replaced only when all twenty are complete.

#include "database/DirectoryNotifier.h"
#include "database/Tables.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>

class ProgressWindow;
namespace safesave { class FolderLock; }

class Database
{
public:
    Database();
    ~Database();

    // Reads the whole database from the folder of path (the path of an index.dat) and runs the
    // validation pass. True when everything could be read and the directory is usable;
    // otherwise errorString() and the failure lists say what went wrong.
    bool load(const QString &path);
    // What a save does with bytes of the files read that the tables do not hold (see losses()).
    enum class Losses { Refuse, Accept };

    // Validates, then writes index.dat and the nineteen table files into the folder of path.
    // False, with the failures listed, when any file could not be written. While losses() is
    // not empty a save writes nothing and fails, unless told to accept the losses. The progress
    // window offers "Cancel" until the files are complete; a cancelled save returns false with
    // cancelled set and no failure, every file of the folder as it was.
    bool save(const QString &path, Losses losses = Losses::Refuse);

    // True after a successful load, until the next failed one: only then may Save write.
    bool isLoaded() const { return loaded; }

    // The tables and directory this database holds.
    Tables &tables() { return data; }
    const Tables &tables() const { return data; }
    // Tells views of the directory when a load or save rewrites it.
    const DirectoryNotifier &directoryNotifier() const { return notifier; }

    // The sizes and modification times of the database files in folder, to tell whether another
    // program changed them since (equal results: unchanged as far as can be seen).
    static QByteArray folderState(const QString &folder);
    // The folder of a path prefix as one absolute, clean path (a prefix with or without "/",
    // relative or absolute, gives the same).
    static QString absoluteFolder(const QString &folder);

    // The folder of a chosen index.dat path: the path without its final component
    // "index.dat"; any other path is used whole as the prefix.
    static QString folderOfPath(const QString &path);
    // The index.dat meant by a command-line argument: a folder means the index.dat inside it.
    static QString indexPathOf(const QString &argument);

    // Names of the files that failed during the latest load or save, in order, with repeats.
    QStringList failedFiles;
    // "name: reason" lines for the same failures, for the box and the command line.
    QStringList failureDetails;
    QString folder;
    // What the latest load or save found and did beyond reading and writing that the user
    // should know: an interrupted save finished, damage a save would not keep. One line each.
    QStringList notices;
    // Bytes of the files the latest load read that the tables do not hold, so that a save
    // would not write them again: a partial record at the end of a table file, bytes of
    // staff.dat outside the stretches index.dat describes.
    struct Loss
    {
        QString fileName;
        qint64 bytes = 0;
        qint64 records = 0; // whole records of recordSize those bytes make, when known
        int recordSize = 0;
        QString table;      // what the records are, when known ("staff")
    };
    const QVector<Loss> &losses() const { return pendingLosses; }
    // The losses in words, one line each: "staff.dat: 17,961,900 bytes (163,290 staff records of
    // 110 bytes) lie outside the tables index.dat describes"; empty without losses.
    QStringList lossTexts() const;

    // True when the latest load found no index.dat at the path: nothing else was tried.
    bool notFound = false;
    // True when the user cancelled the latest save before any file was replaced.
    bool cancelled = false;

    // How long a load or save waits for another program reading or saving the same folder.
    int lockWaitMs = 5000;

    // Holds the lock of the folder of path (an index.dat path, as for load and save) from now
    // until releaseFolder() or the database's end, so that no other program reads or saves it
    // in between: a load and a save of this database there go on under it, and an import saved
    // over the folder it read can lose nobody's changes. Waits up to waitMs for another
    // program; false, with errorString(), when it does not end.
    bool holdFolder(const QString &path, int waitMs);
    void releaseFolder();

    // The failures of the latest load or save as the "File Error" text: a heading, then one
    // "name: reason" line per file, its different reasons joined by "; ". Empty when it
    // succeeded.
    QString errorString() const;

private:
    enum class WriteMode { Truncate, Append };
    struct SaveState; // the files of a running save, under their temporary names

    // The records of a table whose id is not the one their position gives (base + position),
    // counted as the table is read.
    struct IdTally
    {
        qint64 base = 0;
        qint64 wrong = 0;
        qint64 first = -1; // the first such record
        template <typename T>
        void check(const T *records, qint64 from, qint64 count)
        {
            for (qint64 i = from; i < from + count; ++i) {
                if (qint64(records[i].id) != base + i) {
                    ++wrong;
                    if (first < 0)
                        first = i;
                }
            }
        }
    };
    template <typename T>
    bool readTable(const QString &fileName, QVector<T> &table, int recordSize, qint64 offset, qint64 count,
                   IdTally *ids = nullptr);
    template <typename T>
    bool writeTable(const QString &fileName, const QVector<T> &table, int recordSize, WriteMode mode);
    bool readDirectory();
    bool writeDirectory();
    bool startFile(const QString &fileName);
    bool appendBytes(const QString &fileName, const QByteArray &bytes);
    bool finishSave();
    bool lockAndRecover(safesave::FolderLock &lock);
    void checkConsistency();
    void noteStaffFileGaps(qint64 size);
    void fail(const QString &fileName, const QString &reason);
    // Whether the run was asked to stop (interruption::requested); the first time in a load or
    // save it is listed as a failure with what it means for the files.
    bool interrupted(const QString &consequence);

    Tables data;
    std::array<IdTally, requiredDirectoryEntries> idTallies; // by directory entry, for the latest load
    DirectoryNotifier notifier;
    ProgressWindow *progress = nullptr;
    bool loaded = false;
    SaveState *saving = nullptr;
    QVector<Loss> pendingLosses;
    bool interruptionNoted = false;
    std::unique_ptr<safesave::FolderLock> heldLock;
    QString heldFolder; // absoluteFolder of the folder heldLock holds
};

// Recomputes the counts and offsets of directory entries 0 to 21 from the tables.
void updateDirectory(Tables &tables);
