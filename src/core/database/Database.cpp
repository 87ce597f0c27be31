#include "database/Database.h"

#include "shell/Interruption.h"
#include "shell/LargePages.h"
#include "shell/ProgressWindow.h"
#include "database/DirectoryNotifier.h"
#include "database/SafeSave.h"
#include "database/TableFiles.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "database/Validation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif


namespace {

const QString staffFileName = QStringLiteral("staff.dat");

// Tells the directory's views before and after a load or save rewrites it.
class DirectoryChange
{
public:
    explicit DirectoryChange(DirectoryNotifier &notifier) : notifier(notifier) { emit notifier.aboutToChange(); }
    ~DirectoryChange() { emit notifier.changed(); }

private:
    DirectoryNotifier &notifier;
};

// Copies file records from a byte buffer into elements first, first + 1, ... (the first
// recordSize bytes of each); a single copy when the element is exactly the file record.
template <typename T>
void copyIn(QVector<T> &table, qint64 first, const char *bytes, qint64 count, int recordSize)
{
    T *records = table.data() + first;
    if (int(sizeof(T)) == recordSize) {
        std::memcpy(static_cast<void *>(records), bytes, size_t(count) * size_t(recordSize));
        return;
    }
    for (qint64 i = 0; i < count; ++i)
        std::memcpy(static_cast<void *>(&records[i]), bytes + i * recordSize, size_t(recordSize));
}

template <typename T>
QByteArray fileBytes(const QVector<T> &table, int recordSize)
{
    if (int(sizeof(T)) == recordSize) {
        return QByteArray::fromRawData(reinterpret_cast<const char *>(table.constData()),
                                       int(qint64(table.size()) * recordSize));
    }
    QByteArray bytes(int(qint64(table.size()) * recordSize), Qt::Uninitialized);
    char *out = bytes.data();
    for (const T &record : table) {
        std::memcpy(out, static_cast<const void *>(&record), size_t(recordSize));
        out += recordSize;
    }
    return bytes;
}

// The file's own error text, or the system's when the file only knows that the write fell
// short (a full disk or a file size limit reached part way through a write).
QString writeErrorText(const QFile &file, int error)
{
    const QString text = file.errorString();
    if (error != 0 && (text.isEmpty() || text == QLatin1String("Unknown error")))
        return QString::fromLocal8Bit(std::strerror(error));
    return text.isEmpty() ? QStringLiteral("could not be written") : text;
}

} // namespace

// One file of a running save: written under a temporary name beside its target and moved
// over the target only when every file of the save is complete.
struct Database::SaveState
{
    struct File
    {
        QString fileName;
        QString target;
        QString temporary;     // the full path of the temporary
        QString temporaryName; // the same within the folder, as the journal names it
        std::unique_ptr<QFile> file;
        bool failed = false;
    };
    std::vector<File> files;

    File *find(const QString &fileName)
    {
        for (File &f : files) {
            if (f.fileName == fileName)
                return &f;
        }
        return nullptr;
    }

    void removeTemporaries()
    {
        for (File &f : files) {
            if (f.file) {
                f.file->close();
                f.file.reset();
            }
            if (!f.temporary.isEmpty())
                QFile::remove(f.temporary);
        }
    }
};

QString Database::folderOfPath(const QString &path)
{
    // Only a final component that is exactly "index.dat" is cut off; the same text elsewhere
    // in the path names other folders and stays.
    if (path.endsWith(indexFileName())) {
        const int cut = path.size() - indexFileName().size();
        if (cut == 0 || path.at(cut - 1) == QLatin1Char('/') || path.at(cut - 1) == QLatin1Char('\\'))
            return path.left(cut);
    }
    return path;
}

QByteArray Database::folderState(const QString &folder)
{
    QByteArray state;
    for (const QString &name : databaseFileNames()) {
        const QFileInfo info(folder + name);
        state += name.toUtf8() + ' ' + QByteArray::number(info.exists() ? info.size() : -1) + ' '
                 + QByteArray::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0) + '\n';
    }
    return state;
}

QString Database::absoluteFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath());
}

QString Database::indexPathOf(const QString &argument)
{
    const QFileInfo info(argument);
    if (info.isDir())
        return QDir(argument).filePath(indexFileName());
    return argument;
}

bool Database::interrupted(const QString &consequence)
{
    if (!interruption::requested())
        return false;
    if (!interruptionNoted) {
        interruptionNoted = true;
        fail(indexFileName(), QStringLiteral("%1: %2").arg(QString::fromLatin1(interruption::reason()), consequence));
    }
    return true;
}

void Database::fail(const QString &fileName, const QString &reason)
{
    failedFiles.append(fileName);
    failureDetails.append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder + fileName), reason));
}

namespace {

// Why the entry at path cannot be read as a table file: a named pipe would wait for a writer
// for ever, a device never ends. Empty for a regular file (or none at all: opening names that).
QString notARegularFile(const QString &path)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    return info.exists() && !info.isFile() ? QStringLiteral("not a regular file") : QString();
#else
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return QString();
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a named pipe, not a regular file");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder, not a regular file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("a device, not a regular file");
    return QStringLiteral("not a regular file");
#endif
}

// The id a record carries, for the tables whose records have one.
template <typename T>
auto recordId(const T &record, int) -> decltype(qint64(record.id))
{
    return record.id;
}
template <typename T>
qint64 recordId(const T &, long)
{
    return -1; // no id: nothing to compare
}
template <typename T>
constexpr bool hasId(decltype(&T::id))
{
    return true;
}
template <typename T>
constexpr bool hasId(...)
{
    return false;
}

QString number(qint64 n)
{
    return QLocale::c().toString(n);
}

// What the import and the exports rely on in a table's ids: the id its first record carries in
// the game's own files, and what would go wrong if the ids did not run up by one from there.
// A table nobody resolves by id (the histories, cities, officials, the national competitions)
// has no rule: its numbering is the game's business.
struct IdRule
{
    qint64 base = 0;
    const char *consequence = nullptr; // null: nothing here depends on the table's ids
};

IdRule idRule(int entry, const Tables &t)
{
    switch (entry) {
    case 7: // staff
        return {0, "the matcher finds people by id and an import would change the person at that position instead"};
    case 0: // club.dat
        return {0, "the matcher finds clubs by id and an import would move players to the club at that position instead"};
    case 4: // nation.dat
        return {0, "the matcher finds nations by id and an import would give players the nation at that position instead"};
    case 1: // nat_club.dat continues the numbering of club.dat, as the combined club id does
        return {t.clubs.size(), "a club reference to a national side names the side at that position beyond club.dat's "
                                "count, so staff may be shown at, and rostered in, the wrong national side"};
    case 12: // club_comp.dat
        return {0, "a club's division names the competition at that position, so the club exports may show the wrong one"};
    case 9:
        return {0, "an import numbers the player data it adds by position, so the new records would repeat or skip ids"};
    case 21:
        return {0, "an import numbers the link data it adds by position, so the new records would repeat or skip ids"};
    case 14: // first names
    case 15: // second names
    case 16: // common names
        return {0, "an import numbers the names it adds by position, so the new names would repeat or skip ids"};
    default:
        return {};
    }
}

} // namespace

template <typename T>
bool Database::readTable(const QString &fileName, QVector<T> &table, int recordSize, qint64 offset, qint64 count,
                         IdTally *ids)
{
    if (progress)
        progress->step(fileName);
    QFile file(folder + fileName);
    const QString irregular = notARegularFile(file.fileName());
    if (!irregular.isEmpty()) {
        fail(fileName, irregular);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fail(fileName, file.errorString());
        return false;
    }
    const qint64 size = file.size();
    if (count < 0) {
        if (size % recordSize != 0) {
            notices.append(QStringLiteral("%1 ends with %2 byte(s) that do not make a whole record of %3; a save would drop them.")
                               .arg(fileName).arg(size % recordSize).arg(recordSize));
            pendingLosses.append({fileName, size % recordSize, 0, recordSize, QString()});
        }
        offset = 0;
        count = size / recordSize; // a partial record at the end is ignored
    } else if (offset < 0 || offset > size || count > (size - offset) / recordSize) {
        // A stretch placed by the directory must lie within the file; anything else would
        // invent records, or memory, that the file does not hold.
        fail(fileName, QStringLiteral("%1 records of %2 bytes at offset %3 run past the end of the file (%4 bytes)")
                           .arg(count).arg(recordSize).arg(offset).arg(size));
        return false;
    }
    if (count > qint64(std::numeric_limits<int>::max() / recordSize)) {
        fail(fileName, QStringLiteral("too large to load (%1 bytes)").arg(size));
        return false;
    }

    // The table is refilled in its own storage: a reload then reuses the memory of the
    // previous one instead of faulting in fresh pages for every table.
    table.clear();
    table.reserve(int(count));
    adviseLargePages(table.data(), count * qint64(sizeof(T)));
    table.resize(int(count));
    if constexpr (std::is_same<T, NameRecord>::value)
        invalidateNameIndex(table);
    const qint64 bytes = count * recordSize;
    qint64 got = -1;
    if (file.seek(offset)) {
        // A piece at a time, each checked for ids while it is still in the processor's cache.
        // Records larger in memory than on file (the names) pass through a small buffer.
        constexpr qint64 pieceBytes = 256 * 1024;
        const qint64 pieceRecords = qMax<qint64>(1, pieceBytes / recordSize);
        const bool direct = int(sizeof(T)) == recordSize;
        std::vector<char> buffer(direct ? 0 : size_t(qMin(count, pieceRecords) * recordSize));
        got = 0;
        for (qint64 done = 0; done < count;) {
            const qint64 records = qMin(count - done, pieceRecords);
            char *piece = direct ? reinterpret_cast<char *>(table.data() + done) : buffer.data();
            const qint64 read = file.read(piece, records * recordSize);
            if (read != records * recordSize) {
                got = read < 0 ? -1 : got + read;
                break;
            }
            if (!direct)
                copyIn(table, done, piece, records, recordSize);
            if constexpr (hasId<T>(nullptr)) {
                if (ids)
                    ids->check(table.constData(), done, records);
            }
            got += read;
            done += records;
        }
    }
    if (got != bytes) {
        // A file that cannot be read to its end leaves its table empty rather than half filled.
        table.clear();
        fail(fileName, got < 0 ? file.errorString() : QStringLiteral("could not be read to its end"));
        return false;
    }
    return true;
}

bool Database::readDirectory()
{
    if (progress)
        progress->step(indexFileName());
    Tables &t = data;
    QFile file(folder + indexFileName());
    const QString irregular = notARegularFile(file.fileName());
    if (!irregular.isEmpty()) {
        fail(indexFileName(), irregular);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fail(indexFileName(), file.errorString());
        return false;
    }
    const qint64 size = file.size();
    if (size > qint64(std::numeric_limits<int>::max())) {
        fail(indexFileName(), QStringLiteral("too large for a directory (%1 bytes)").arg(size));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() != size) {
        fail(indexFileName(), file.errorString());
        return false;
    }

    // What the file holds is kept as far as it goes, so that the Index view can show it.
    t.directoryHeader.fill(0);
    std::memcpy(t.directoryHeader.data(), bytes.constData(), size_t(qMin(bytes.size(), indexHeaderSize)));
    const int entries = bytes.size() < indexHeaderSize ? 0 : (bytes.size() - indexHeaderSize) / indexRecordSize;
    t.directory.resize(entries);
    if (entries > 0)
        std::memcpy(static_cast<void *>(t.directory.data()), bytes.constData() + indexHeaderSize, size_t(entries) * indexRecordSize);

    if (bytes.size() < indexHeaderSize) {
        fail(indexFileName(), QStringLiteral("shorter than its %1-byte header (%2 bytes)").arg(indexHeaderSize).arg(bytes.size()));
        return false;
    }
    if ((bytes.size() - indexHeaderSize) % indexRecordSize != 0) {
        fail(indexFileName(), QStringLiteral("ends inside entry %1").arg(entries + 1));
        return false;
    }
    if (entries < requiredDirectoryEntries) {
        fail(indexFileName(), QStringLiteral("holds %1 entries; at least %2 are needed").arg(entries).arg(requiredDirectoryEntries));
        return false;
    }
    return true;
}

bool Database::load(const QString &path)
{
    const DirectoryChange change(notifier);
    failedFiles.clear();
    failureDetails.clear();
    notices.clear();
    pendingLosses.clear();
    notFound = false;
    folder = folderOfPath(path);
    loaded = false;

    ProgressWindow window(QStringLiteral("Progress Dialog Window"), 100);
    progress = &window;
    window.begin(QStringLiteral("Loading Database"), 23);

    // Another program's save is waited for, and an interrupted one finished, before a byte is
    // read: otherwise the directory of one save could be read with the tables of another.
    safesave::FolderLock lock;
    if (!lockAndRecover(lock)) {
        window.complete(QStringLiteral("Process Complete"));
        progress = nullptr;
        return false;
    }

    // A wrong path is one failure that names the path tried, not one per table file.
    if (!QFileInfo::exists(folder + indexFileName())) {
        notFound = true;
        fail(indexFileName(), QStringLiteral("No such file or directory"));
        window.complete(QStringLiteral("Process Complete"));
        progress = nullptr;
        return false;
    }

    Tables &t = data;
    interruptionNoted = false;
    const bool directoryRead = readDirectory();
    idTallies.fill(IdTally());
    // Ids are checked as each table is read: the rule of a table may depend on one read before it.
    const auto tallyFor = [&](int entry) {
        IdTally &tally = idTallies[size_t(entry)];
        const IdRule rule = idRule(entry, t);
        tally.base = rule.base;
        return rule.consequence ? &tally : nullptr;
    };
    forEachTableFile([&](const auto &file) {
        if (interrupted(QStringLiteral("the database was not read")))
            return;
        if (!file.stretch) {
            readTable(file.name(), file.of(t), file.recordSize, 0, -1, tallyFor(file.entry));
            return;
        }
        // The stretches of staff.dat are placed by the directory just read; without a usable
        // one there is nothing to locate them by (the failure of index.dat is already listed).
        if (!directoryRead) {
            // Nothing to place the stretch by; a staff.dat that cannot be opened is still named.
            progress->step(staffFileName);
            QFile staffFile(folder + staffFileName);
            const QString irregular = notARegularFile(staffFile.fileName());
            if (!irregular.isEmpty())
                fail(staffFileName, irregular);
            else if (!staffFile.open(QIODevice::ReadOnly))
                fail(staffFileName, staffFile.errorString());
            return;
        }
        const IndexRecord &e = t.directory.at(file.entry);
        if (e.recordCount < 0 || e.offset < 0) {
            progress->step(staffFileName);
            fail(staffFileName, QStringLiteral("directory entry %1 gives %2 records at offset %3")
                                    .arg(file.entry + 1).arg(e.recordCount).arg(e.offset));
            return;
        }
        readTable(staffFileName, file.of(t), file.recordSize, e.offset, e.recordCount, tallyFor(file.entry));
    });
    if (directoryRead && failedFiles.isEmpty())
        checkConsistency();

    validate(data, window);
    window.complete(QStringLiteral("Process Complete"));
    progress = nullptr;

    loaded = failedFiles.isEmpty();
    return loaded;
}

namespace {

// Whether the import or the exports read a whole-file table's records: only then does a count
// in index.dat that differs from the file matter. The game's own files give some carried-through
// tables more records than index.dat counts (club_comp_history.dat), and a save corrects that.
bool readByImportOrExport(int entry)
{
    switch (entry) {
    case 0:  // club.dat
    case 1:  // nat_club.dat
    case 4:  // nation.dat
    case 11: // city.dat
    case 12: // club_comp.dat
    case 14: // first names
    case 15: // second names
    case 16: // common names
        return true;
    default:
        return false;
    }
}

} // namespace

// Checks what the files say against each other, before the validation pass recomputes the
// directory. What a save would turn into garbage fails the load; what a save would only lose or
// change is loaded as it is and told in the notices.
void Database::checkConsistency()
{
    const Tables &t = data;
    struct Stretch
    {
        int entry;
        qint64 start;
        qint64 end;
    };
    std::vector<Stretch> stretches;
    forEachTableFile([&](const auto &file) {
        const IndexRecord &e = t.directory.at(file.entry);
        if (!file.stretch) {
            // Only what the file holds is read; a directory that counts fewer records than
            // that is corrected by a save.
            if (file.of(t).size() > e.recordCount && readByImportOrExport(file.entry)) {
                notices.append(QStringLiteral("%1 holds %2 records where index.dat says %3; a save keeps all %2 and corrects index.dat.")
                                   .arg(file.name(), number(file.of(t).size()), number(e.recordCount)));
            }
        } else if (e.recordCount > 0) {
            stretches.push_back({file.entry, qint64(e.offset), qint64(e.offset) + qint64(e.recordCount) * file.recordSize});
        }
        using Record = typename std::decay_t<decltype(file.of(t))>::value_type;
        if constexpr (hasId<Record>(nullptr)) {
            // Counted as the table was read (readTable).
            const IdRule rule = idRule(file.entry, t);
            const IdTally &tally = idTallies[size_t(file.entry)];
            if (rule.consequence && tally.wrong > 0) {
                const QString expected = rule.base == 0 ? QStringLiteral("their position")
                                                        : QStringLiteral("%1 plus their position").arg(number(rule.base));
                notices.append(QStringLiteral("%1: %2 record(s) carry an id that is not %3 (the first: record %4 has id %5); %6.")
                                   .arg(file.name(), number(tally.wrong), expected, number(tally.first),
                                        number(recordId(file.of(t).at(int(tally.first)), 0)), QLatin1String(rule.consequence)));
            }
        }
    });

    std::sort(stretches.begin(), stretches.end(), [](const Stretch &a, const Stretch &b) { return a.start < b.start; });
    qint64 described = 0;
    for (size_t i = 0; i < stretches.size(); ++i) {
        described += stretches[i].end - stretches[i].start;
        if (i > 0 && stretches[i].start < stretches[i - 1].end) {
            // Two tables read from the same bytes would be written one after the other: the
            // save would turn both into garbage.
            fail(staffFileName, QStringLiteral("directory entries %1 and %2 place their records on the same bytes (%3 to %4)")
                                    .arg(stretches[i - 1].entry + 1).arg(stretches[i].entry + 1)
                                    .arg(stretches[i].start).arg(qMin(stretches[i].end, stretches[i - 1].end)));
            return;
        }
    }
    const qint64 size = QFileInfo(folder + staffFileName).size();
    if (size > described) {
        notices.append(QStringLiteral("staff.dat: %1 of its %2 bytes lie outside the stretches index.dat describes; a save would not keep them.")
                           .arg(number(size - described), number(size)));
        noteStaffFileGaps(size);
    }
}

// Each stretch of staff.dat in the order a save writes them, so that bytes outside every
// stretch can be told as the records of the table whose place they take: a count of 0 in
// index.dat leaves that table's records between its neighbours.
void Database::noteStaffFileGaps(qint64 size)
{
    struct Stretch
    {
        qint64 start;
        qint64 end;
        int order; // place in the save's order
    };
    // The stretches, in the order forEachTableFile gives them.
    static const char *const tableNames[] = {"staff", "staff attribute", "player", "staff link"};
    std::vector<Stretch> stretches;
    std::vector<int> recordSizes;
    forEachTableFile([&](const auto &file) {
        if (!file.stretch)
            return;
        const IndexRecord &e = data.directory.at(file.entry);
        if (e.recordCount > 0)
            stretches.push_back({qint64(e.offset), qint64(e.offset) + qint64(e.recordCount) * file.recordSize, int(recordSizes.size())});
        recordSizes.push_back(file.recordSize);
    });
    std::sort(stretches.begin(), stretches.end(), [](const Stretch &a, const Stretch &b) { return a.start < b.start; });
    qint64 at = 0;
    for (size_t i = 0; i <= stretches.size(); ++i) {
        const qint64 end = i < stretches.size() ? stretches[i].start : size;
        if (end > at) {
            // Before a stretch: the table the save writes before it; after the last one: the
            // table it writes after that.
            int order = -1;
            static_assert(sizeof tableNames / sizeof tableNames[0] == 4, "four stretches");
            if (i < stretches.size() && stretches[i].order > 0)
                order = stretches[i].order - 1;
            else if (i == stretches.size() && i > 0 && stretches[i - 1].order + 1 < int(recordSizes.size()))
                order = stretches[i - 1].order + 1;
            Loss loss{staffFileName, end - at, 0, 0, QString()};
            if (order >= 0) {
                loss.recordSize = recordSizes[size_t(order)];
                loss.records = loss.bytes / loss.recordSize;
                loss.table = QString::fromLatin1(tableNames[order]);
            }
            pendingLosses.append(loss);
        }
        if (i < stretches.size())
            at = qMax(at, stretches[i].end);
    }
}

namespace {

// A loss in words, without its file's name.
QString lossText(const Database::Loss &loss)
{
    if (loss.fileName != staffFileName)
        return QStringLiteral("its last %1 byte(s) do not make a whole record of %2 bytes").arg(number(loss.bytes)).arg(loss.recordSize);
    if (loss.records > 0) {
        return QStringLiteral("%1 bytes (%2 %3 records of %4 bytes) lie outside the tables index.dat describes")
            .arg(number(loss.bytes), number(loss.records), loss.table)
            .arg(loss.recordSize);
    }
    return QStringLiteral("%1 bytes lie outside the tables index.dat describes").arg(number(loss.bytes));
}

} // namespace

QStringList Database::lossTexts() const
{
    QStringList texts;
    for (const Loss &loss : pendingLosses)
        texts << loss.fileName + QStringLiteral(": ") + lossText(loss);
    return texts;
}

bool Database::startFile(const QString &fileName)
{
    saving->files.emplace_back();
    SaveState::File &target = saving->files.back();
    target.fileName = fileName;
    target.target = folder + fileName;
    // A name no other save uses at the same time; NewOnly refuses to reuse a stray file.
    for (int attempt = 0; !target.file; ++attempt) {
        target.temporaryName = QStringLiteral("%1.%2-%3.tmp").arg(fileName).arg(QCoreApplication::applicationPid()).arg(attempt);
        target.temporary = folder + target.temporaryName;
        auto file = std::make_unique<QFile>(target.temporary);
        safesave::fileOperation();
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            target.file = std::move(file);
        } else if (!QFile::exists(target.temporary) || attempt >= 100) {
            target.temporary.clear();
            target.failed = true;
            fail(fileName, file->errorString());
            return false;
        }
    }
    const QFileInfo original(target.target);
    if (original.exists())
        target.file->setPermissions(original.permissions());
    return true;
}

bool Database::appendBytes(const QString &fileName, const QByteArray &bytes)
{
    SaveState::File *target = saving->find(fileName);
    if (!target || target->failed)
        return false; // already listed when the file was started or first failed
    if (bytes.isEmpty())
        return true;
    errno = 0;
    safesave::fileOperation();
    qint64 written = target->file->write(bytes);
    // A write cut short by a full disk reports no error; writing the rest gives the reason.
    if (written >= 0 && written < bytes.size())
        written += qMax<qint64>(0, target->file->write(bytes.constData() + written, bytes.size() - written));
    if (written != bytes.size()) {
        target->failed = true;
        fail(fileName, writeErrorText(*target->file, errno));
        return false;
    }
    return true;
}

template <typename T>
bool Database::writeTable(const QString &fileName, const QVector<T> &table, int recordSize, WriteMode mode)
{
    if (progress)
        progress->step(fileName);
    if (mode == WriteMode::Truncate && !startFile(fileName))
        return false;
    return appendBytes(fileName, fileBytes(table, recordSize));
}

bool Database::writeDirectory()
{
    if (progress)
        progress->step(indexFileName());
    const Tables &t = data;
    if (!startFile(indexFileName()))
        return false;
    QByteArray bytes(t.directoryHeader.data(), int(t.directoryHeader.size()));
    bytes += fileBytes(t.directory, indexRecordSize);
    return appendBytes(indexFileName(), bytes);
}

bool Database::finishSave()
{
    for (SaveState::File &f : saving->files) {
        if (f.failed || !f.file)
            continue;
        // On the disk before the journal names it: a crash after the renames must not find a
        // replaced file whose bytes never reached the disk.
        QString reason;
        if (!safesave::syncFile(*f.file, &reason)) {
            f.failed = true;
            fail(f.fileName, reason);
        }
        errno = 0;
        f.file->close();
        if (!f.failed && f.file->error() != QFileDevice::NoError) {
            f.failed = true;
            fail(f.fileName, writeErrorText(*f.file, errno));
        }
        f.file.reset();
        // A rename cannot replace a folder; finding that out only while renaming would leave
        // the database half replaced.
        if (!f.failed && QFileInfo(f.target).isDir()) {
            f.failed = true;
            fail(f.fileName, QStringLiteral("a folder of that name is in the way"));
        }
    }
    if (!failedFiles.isEmpty() || interrupted(QStringLiteral("nothing was saved"))) {
        saving->removeTemporaries();
        return false;
    }

    // The journal names every file about to be replaced and where its original is kept, so
    // that a crash from here on can be undone at the next Open or Save.
    QVector<safesave::JournalEntry> journal;
    for (const SaveState::File &f : saving->files) {
        const bool existed = QFileInfo::exists(f.target);
        journal.append({f.fileName, f.temporaryName, existed ? f.temporaryName + QStringLiteral(".old") : QString()});
    }
    QString reason;
    if (!safesave::writeJournal(folder, journal, &reason)) {
        fail(safesave::journalName(), reason);
        saving->removeTemporaries();
        return false;
    }
    for (int i = 0; i < journal.size(); ++i) {
        const safesave::JournalEntry &e = journal.at(i);
        SaveState::File &f = saving->files[size_t(i)];
        if ((!e.original.isEmpty() && !safesave::keepOriginal(f.target, folder + e.original, &reason))
            || !safesave::replaceFile(f.temporary, f.target, &reason)) {
            // Replacing must not stop half way: every file replaced so far is put back.
            fail(f.fileName, reason);
            safesave::rollBack(folder, journal);
            safesave::removeJournal(folder);
            for (SaveState::File &g : saving->files)
                g.temporary.clear();
            return false;
        }
        f.temporary.clear();
    }
    safesave::syncFolder(folder);
    // Stopped while the files were replaced: the journal puts every original back, as the next
    // Open would, so that the folder holds the database as it was before the save.
    if (interrupted(QStringLiteral("the database was put back as it was before the save"))) {
        safesave::rollBack(folder, journal);
        safesave::removeJournal(folder);
        return false;
    }
    for (const safesave::JournalEntry &e : journal) {
        if (!e.original.isEmpty()) {
            safesave::fileOperation();
            QFile::remove(folder + e.original);
        }
    }
    safesave::removeJournal(folder);
    return true;
}

bool Database::save(const QString &path, Losses losses)
{
    const DirectoryChange change(notifier);
    failedFiles.clear();
    failureDetails.clear();
    notices.clear();
    cancelled = false;
    folder = folderOfPath(path);

    ProgressWindow window(QStringLiteral("Progress Dialog Window"), 100);
    progress = &window;
    window.allowCancel();
    window.begin(QStringLiteral("Loading Database"), 23);

    Tables &t = data;
    if (t.directory.size() < requiredDirectoryEntries) {
        // Without the fixed entries the layout of staff.dat cannot be described, so nothing
        // is written at all.
        fail(indexFileName(), QStringLiteral("the directory holds %1 entries; at least %2 are needed, nothing was written")
                                .arg(t.directory.size()).arg(requiredDirectoryEntries));
        window.complete(QStringLiteral("Process Complete"));
        progress = nullptr;
        return false;
    }

    if (!pendingLosses.isEmpty() && losses == Losses::Refuse) {
        // A loss the user was only warned of at the load is not carried out without a yes.
        for (const Loss &loss : qAsConst(pendingLosses))
            fail(loss.fileName, lossText(loss) + QStringLiteral(", and a save would drop them: nothing was written"));
        window.complete(QStringLiteral("Process Complete"));
        progress = nullptr;
        return false;
    }

    validate(data, window);

    safesave::FolderLock lock;
    if (!lockAndRecover(lock)) {
        window.complete(QStringLiteral("Process Complete"));
        progress = nullptr;
        return false;
    }
    safesave::armCrashPoint();
    SaveState state;
    saving = &state;
    interruptionNoted = false;
    writeDirectory();
    const char *previousFile = nullptr;
    forEachTableFile([&](const auto &file) {
        if (window.cancelRequested() || interrupted(QStringLiteral("nothing was saved")))
            return;
        // The stretches of staff.dat go one after the other into the same file.
        const bool sameFile = previousFile && std::strcmp(previousFile, file.fileName) == 0;
        writeTable(file.name(), file.of(t), file.recordSize, sameFile ? WriteMode::Append : WriteMode::Truncate);
        previousFile = file.fileName;
    });
    // Until the files replace the originals only temporaries exist: a save cancelled by now
    // removes them and leaves the folder as it was.
    cancelled = window.cancelRequested();
    if (cancelled)
        state.removeTemporaries();
    else if (finishSave())
        pendingLosses.clear(); // the files written hold exactly the tables
    saving = nullptr;

    window.complete(QStringLiteral("Process Complete"));
    progress = nullptr;
    return !cancelled && failedFiles.isEmpty();
}

Database::Database() = default;
Database::~Database() = default;

bool Database::holdFolder(const QString &path, int waitMs)
{
    releaseFolder();
    failedFiles.clear();
    failureDetails.clear();
    const QString previous = folder;
    folder = folderOfPath(path);
    auto lock = std::make_unique<safesave::FolderLock>();
    QString reason;
    const bool held = lock->lock(folder, waitMs, &reason);
    if (held) {
        heldLock = std::move(lock);
        heldFolder = absoluteFolder(folder);
    } else {
        fail(indexFileName(), reason);
    }
    folder = previous;
    return held;
}

void Database::releaseFolder()
{
    if (heldLock)
        heldLock->unlock();
    heldLock.reset();
    heldFolder.clear();
}

bool Database::lockAndRecover(safesave::FolderLock &lock)
{
    QString reason;
    // A folder this database holds is locked already.
    const bool held = heldLock && absoluteFolder(folder) == heldFolder;
    if (!held && !lock.lock(folder, lockWaitMs, &reason)) {
        fail(indexFileName(), reason);
        return false;
    }
    if (!safesave::recover(folder, databaseFileNames(), &notices, &reason)) {
        fail(safesave::journalName(), reason);
        return false;
    }
    return true;
}

QString Database::errorString() const
{
    if (failedFiles.isEmpty())
        return QString();
    // staff.dat holds four tables: its failures are one file's, named once.
    QStringList files;
    QStringList lines;
    for (int i = 0; i < failedFiles.size() && i < failureDetails.size(); ++i) {
        const int known = files.indexOf(failedFiles.at(i));
        if (known < 0) {
            files.append(failedFiles.at(i));
            lines.append(failureDetails.at(i));
            continue;
        }
        const QString prefix = QDir::toNativeSeparators(folder + failedFiles.at(i)) + QStringLiteral(": ");
        const QString reason = failureDetails.at(i).startsWith(prefix) ? failureDetails.at(i).mid(prefix.size())
                                                                       : failureDetails.at(i);
        if (!lines.at(known).mid(prefix.size()).split(QStringLiteral("; ")).contains(reason))
            lines[known] += QStringLiteral("; ") + reason;
    }
    QString text = QStringLiteral("The following file(s) could not be accessed:\n");
    for (const QString &line : qAsConst(lines))
        text += QLatin1Char('\n') + line;
    return text;
}

QStringList databaseFileNames()
{
    QStringList names{indexFileName()};
    forEachTableFile([&](const auto &file) {
        if (!names.contains(file.name()))
            names.append(file.name());
    });
    return names;
}

void updateDirectory(Tables &t)
{
    if (t.directory.size() < requiredDirectoryEntries)
        return;
    IndexRecord *d = t.directory.data();
    // The directory holds signed 32-bit values; larger results wrap as they would on file.
    const auto set = [d](int entry, qint64 count, qint64 offset) {
        d[entry].recordCount = qint32(quint32(count));
        d[entry].offset = qint32(quint32(offset));
    };
    // Whole-file tables start at 0; each stretch of staff.dat starts where the one before ends.
    qint64 stretchStart = 0;
    forEachTableFile([&](const auto &file) {
        const qint64 count = file.of(t).size();
        if (!file.stretch) {
            set(file.entry, count, 0);
            return;
        }
        set(file.entry, count, stretchStart);
        stretchStart = qint64(d[file.entry].offset) + qint64(d[file.entry].recordCount) * file.recordSize;
    });
}
