#include "database/SafeSave.h"

#include "shell/Interruption.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace safesave {

namespace {

int crashAt = 0;     // the operation that ends the process; 0: never
int signalAt = 0;    // the operation at which the process sends itself signalToRaise; 0: never
int signalToRaise = SIGINT;
int operations = 0; // operations of the running save so far

const QByteArray journalHeader = "corvane save journal 1";
const QByteArray journalEnd = "end";

QString in(const QString &folder, const QString &name)
{
    return folder + name;
}

bool isRegularFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

} // namespace

void armCrashPoint()
{
    operations = 0;
    crashAt = qEnvironmentVariableIntValue("CORVANE_CRASH_AT");
    // "N" or "N:SIGNAL".
    const QList<QByteArray> signalHook = qgetenv("CORVANE_SIGNAL_AT").split(':');
    signalAt = signalHook.value(0).toInt();
    signalToRaise = signalHook.size() > 1 ? signalHook.at(1).toInt() : SIGINT;
}

void fileOperation()
{
    ++operations;
    if (crashAt > 0 && operations == crashAt)
        std::_Exit(86); // no destructor, no flush: what a kill leaves
    if (signalAt > 0 && operations == signalAt)
        std::raise(signalToRaise); // as a user's Ctrl+C or a kill at this moment
}

QString systemReason(int error)
{
#ifdef Q_OS_WIN
    if (error == 0)
        error = int(GetLastError());
    wchar_t *buffer = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   DWORD(error), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const QString text = buffer ? QString::fromWCharArray(buffer).trimmed() : QStringLiteral("system error %1").arg(error);
    LocalFree(buffer);
    return text;
#else
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the system gave no reason");
#endif
}

bool syncFile(QFile &file, QString *error)
{
    fileOperation();
#ifdef Q_OS_WIN
    const bool synced = FlushFileBuffers(HANDLE(_get_osfhandle(file.handle())));
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    if (!synced && error)
        *error = systemReason(errno);
    return synced;
}

void syncFolder(const QString &folder)
{
    fileOperation();
#ifndef Q_OS_WIN
    // On Windows the renames are written through (MOVEFILE_WRITE_THROUGH) instead.
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    fileOperation();
#ifdef Q_OS_WIN
    const bool moved = MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                                   reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved && error)
        *error = systemReason(0);
    return moved;
#else
    const bool moved = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    if (!moved && error)
        *error = systemReason(errno);
    return moved;
#endif
}

bool keepOriginal(const QString &target, const QString &backup, QString *error)
{
    fileOperation();
#ifdef Q_OS_WIN
    const bool linked = CreateHardLinkW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(backup).utf16()),
                                        reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()), nullptr);
    if (!linked && error)
        *error = systemReason(0);
    return linked;
#else
    const bool linked = ::link(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData()) == 0;
    if (!linked && error)
        *error = systemReason(errno);
    return linked;
#endif
}

bool makeFolders(const QString &folder, QStringList *created, QString *error)
{
    QStringList missing;
    for (QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(path);) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString &path : qAsConst(missing)) {
        errno = 0;
        if (!QDir().mkdir(path)) {
            *error = systemReason(errno);
            return false;
        }
        created->append(path);
    }
    if (!QFileInfo(folder).isDir()) {
        *error = QStringLiteral("a file of that name is in the way");
        return false;
    }
    return true;
}

void removeFolders(const QStringList &created)
{
    for (int i = created.size() - 1; i >= 0; --i)
        QDir().rmdir(created.at(i)); // fails, as it should, on a folder that is not empty
}

QString journalName()
{
    return QStringLiteral("index.dat.journal");
}

QString lockFileName()
{
    return QStringLiteral("index.dat.lock");
}

bool writeJournal(const QString &folder, const QVector<JournalEntry> &entries, QString *error)
{
    QByteArray text = journalHeader + '\n';
    for (const JournalEntry &e : entries)
        text += (e.target + QLatin1Char('\t') + e.temporary + QLatin1Char('\t') + e.original).toUtf8() + '\n';
    text += journalEnd + '\n';

    const QString temporary = QStringLiteral("%1.%2-0.tmp").arg(in(folder, journalName())).arg(QCoreApplication::applicationPid());
    QFile file(temporary);
    fileOperation();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    fileOperation();
    errno = 0;
    if (file.write(text) != text.size()) {
        *error = systemReason(errno);
        file.close();
        QFile::remove(temporary);
        return false;
    }
    if (!syncFile(file, error)) {
        file.close();
        QFile::remove(temporary);
        return false;
    }
    file.close();
    if (!replaceFile(temporary, in(folder, journalName()), error)) {
        QFile::remove(temporary);
        return false;
    }
    syncFolder(folder);
    return true;
}

void rollBack(const QString &folder, const QVector<JournalEntry> &entries)
{
    // Originals first, temporaries after: while a temporary is left, a recovery interrupted
    // here knows the originals still have to be put back.
    for (const JournalEntry &e : entries) {
        if (!e.original.isEmpty()) {
            if (QFileInfo::exists(in(folder, e.original)))
                replaceFile(in(folder, e.original), in(folder, e.target), nullptr);
        } else if (!QFileInfo::exists(in(folder, e.temporary)) && isRegularFile(in(folder, e.target))) {
            // A file this save created (there was none before) goes again, once it has been
            // moved into place; while its temporary is still there the target is not its.
            fileOperation();
            QFile::remove(in(folder, e.target));
        }
    }
    syncFolder(folder);
    for (const JournalEntry &e : entries) {
        if (QFileInfo::exists(in(folder, e.temporary))) {
            fileOperation();
            QFile::remove(in(folder, e.temporary));
        }
    }
    // A hard link renamed over its own file leaves both names: the kept original may remain.
    for (const JournalEntry &e : entries) {
        if (!e.original.isEmpty() && QFileInfo::exists(in(folder, e.original))) {
            fileOperation();
            QFile::remove(in(folder, e.original));
        }
    }
    syncFolder(folder);
}

void removeJournal(const QString &folder)
{
    fileOperation();
    QFile::remove(in(folder, journalName()));
    syncFolder(folder);
}

namespace {

bool readJournal(const QString &path, QVector<JournalEntry> *entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The header, the entries, the end line and the empty rest after the final line break.
    if (lines.size() < 3 || lines.first() != journalHeader || lines.at(lines.size() - 2) != journalEnd || !lines.last().isEmpty())
        return false;
    for (int i = 1; i < lines.size() - 2; ++i) {
        const QStringList parts = QString::fromUtf8(lines.at(i)).split(QLatin1Char('\t'));
        if (parts.size() != 3 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
            return false;
        for (const QString &name : parts) {
            if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".."))
                return false; // a journal names files within its folder only
        }
        entries->append({parts.at(0), parts.at(1), parts.at(2)});
    }
    return true;
}

} // namespace

bool recover(const QString &folder, const QStringList &fileNames, QStringList *notes, QString *error)
{
    const QString shownFolder = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath()));
    const QString journal = in(folder, journalName());
    if (QFileInfo::exists(journal)) {
        QVector<JournalEntry> entries;
        if (!readJournal(journal, &entries)) {
            *error = QStringLiteral("%1 is damaged: an interrupted save cannot be finished; "
                                    "move the file away to open the database as it is")
                         .arg(QDir::toNativeSeparators(journal));
            return false;
        }
        bool renamesLeft = false;
        for (const JournalEntry &e : entries)
            renamesLeft = renamesLeft || QFileInfo::exists(in(folder, e.temporary));
        if (renamesLeft) {
            rollBack(folder, entries);
            notes->append(QStringLiteral("A save to %1 was interrupted before it had replaced every file; "
                                         "the database was put back as it was before that save.").arg(shownFolder));
        } else {
            for (const JournalEntry &e : entries) {
                if (!e.original.isEmpty() && QFileInfo::exists(in(folder, e.original))) {
                    fileOperation();
                    QFile::remove(in(folder, e.original));
                }
            }
            notes->append(QStringLiteral("A save to %1 was interrupted after it had replaced every file; "
                                         "the saved database was kept and the save finished.").arg(shownFolder));
        }
        removeJournal(folder);
    }

    // Temporaries of a save that ended before its journal was written, and kept originals:
    // the lock is held, so no save of another program is writing them.
    QStringList names = fileNames;
    names.append(journalName());
    for (QString &name : names)
        name = QRegularExpression::escape(name);
    const QRegularExpression leftover(QStringLiteral("^(?:%1)\\.\\d+-\\d+\\.tmp(?:\\.old)?$").arg(names.join(QLatin1Char('|'))));
    int removed = 0;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (leftover.match(name).hasMatch() && isRegularFile(dir.filePath(name)) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    if (removed > 0) {
        syncFolder(folder);
        notes->append(QStringLiteral("%1 temporary file(s) left by an interrupted save were removed from %2.").arg(removed).arg(shownFolder));
    }
    return true;
}

bool FolderLock::lock(const QString &folder, int timeoutMs, QString *error)
{
    const QString shownFolder = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath()));
    file = std::make_unique<QLockFile>(in(folder, lockFileName()));
    // A save of a full database takes seconds; a lock this old whose owner still runs is
    // still in use. A lock whose owner is gone is taken over at once.
    file->setStaleLockTime(10 * 60 * 1000);
    // Tried in short waits, so that a run asked to stop does not wait out the whole time.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (file->tryLock(int(qBound(qint64(0), qint64(timeoutMs) - waited.elapsed(), qint64(200)))))
            return true;
        if (file->error() != QLockFile::LockFailedError || waited.elapsed() >= timeoutMs)
            break;
        if (interruption::requested()) {
            *error = QStringLiteral("%1 while waiting for another program to finish with %2")
                         .arg(QString::fromLatin1(interruption::reason()), shownFolder);
            file.reset();
            return false;
        }
    }
    qint64 pid = 0;
    QString host, application;
    if (file->error() == QLockFile::LockFailedError && !file->getLockInfo(&pid, &host, &application)) {
        // A lock file that still names no owner after the wait was left by a process ended
        // while it made the file (its owner writes the name at once): taken over.
        if (file->removeStaleLockFile() && file->tryLock(0))
            return true;
    }
    if (file->error() == QLockFile::LockFailedError) {
        *error = QStringLiteral("another program (%1, process %2) is reading or saving the database in %3; try again when it has finished")
                     .arg(application.isEmpty() ? QStringLiteral("unknown") : application)
                     .arg(pid)
                     .arg(shownFolder);
        file.reset();
        return false;
    }
    file.reset(); // no lock file can be made there: nothing to guard against
    return true;
}

void FolderLock::unlock()
{
    if (file)
        file->unlock();
    file.reset();
}

} // namespace safesave
