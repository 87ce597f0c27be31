#pragma once

// The file operations that make a database save survive a crash, and the lock that keeps two
// programs from reading and writing one folder at the same time.
//
// A save writes every file under a temporary name and flushes it to disk; then a journal in the
// folder names each file about to be replaced, its temporary and where its original is kept
// (a second name, a hard link); only then are the originals replaced, the folder synced, the
// kept originals and finally the journal removed. An Open or Save that finds a journal finishes
// that save: while any temporary is left the renames did not all happen, and every original is
// put back; with none left every file was replaced, and only the kept originals go.

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QFile;

namespace safesave {

// The test hooks: with CORVANE_CRASH_AT=N in the environment, the Nth file operation of a save
// ends the process at once (_exit), as a power loss or a kill would; with CORVANE_SIGNAL_AT=N
// (or N:SIGNAL) the process sends itself SIGINT (or SIGNAL) there, as a user's Ctrl+C would.
// Inert when unset.
void armCrashPoint();
void fileOperation();

// Flushes the file's written bytes to the disk. False with the system's reason in error.
bool syncFile(QFile &file, QString *error);
// Makes the folder's entries (the renames and removals in it) durable.
void syncFolder(const QString &folder);
// Moves from over to, replacing to in one step. POSIX rename; on Windows MoveFileExW with
// replace and write-through. False with the system's reason in error.
bool replaceFile(const QString &from, const QString &to, QString *error);
// A second name for an existing file (a hard link), so that the original outlives its
// replacement. False with the system's reason in error.
bool keepOriginal(const QString &target, const QString &backup, QString *error);
// The system's text for errno (or the last Windows error), never empty.
QString systemReason(int error);

// Creates folder and every missing folder above it; created receives the folders made,
// outermost first. False with the system's reason in error.
bool makeFolders(const QString &folder, QStringList *created, QString *error);
// Removes the folders of created that are still empty, innermost first: what a failed save
// into new folders leaves is what was there before.
void removeFolders(const QStringList &created);

// One file of a save as the journal names it; names are within the folder.
struct JournalEntry
{
    QString target;
    QString temporary;
    QString original; // where the original is kept; empty when the target did not exist before
};

QString journalName();

// Writes the journal of a save into folder (through a temporary, synced, then renamed).
bool writeJournal(const QString &folder, const QVector<JournalEntry> &entries, QString *error);
// Puts every original of the journal's entries back and removes the temporaries.
void rollBack(const QString &folder, const QVector<JournalEntry> &entries);
// Removes the journal and syncs the folder: the save is finished.
void removeJournal(const QString &folder);

// Finishes an interrupted save in folder, if there is one, and removes the temporaries any
// save left there (fileNames: the database's files). notes receives what was done, for the
// user; false with error when a journal cannot be read.
bool recover(const QString &folder, const QStringList &fileNames, QStringList *notes, QString *error);

// The lock of one database folder, held while a load reads or a save writes it. A lock left by
// a process that no longer runs is taken over.
class FolderLock
{
public:
    // Waits up to timeoutMs for another program to finish. A folder that cannot hold the lock
    // file (missing, read-only) is not locked: the reads and writes then report the reason.
    bool lock(const QString &folder, int timeoutMs, QString *error);
    void unlock();

private:
    std::unique_ptr<QLockFile> file;
};

QString lockFileName();

} // namespace safesave
