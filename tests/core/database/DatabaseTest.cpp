/*
 * Exercises Database loading and saving against a small sample database that initTestCase writes
 * once into a temporary folder. Most tests copy that sample into a fresh folder with freshCopy,
 * damage or edit bytes there, then load or save and compare file bytes, error texts, notices or
 * losses. The directory file index.dat is edited in place through entryInt and setEntryInt, which
 * address an 8-byte header followed by 67-byte entries, with a record count at byte 55 and a start
 * offset at byte 59 of each entry. Progress is watched by installing display factories on
 * ProgressWindow, which cleanup removes after every test.
 */
#include "shell/ProgressWindow.h"
#include "database/Database.h"
#include "sample/SampleDatabase.h"
#include "database/Tables.h"
#include "database/TableFiles.h"
#include "database/Text.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Spelled out here rather than taken from the database's own list, so that a file dropped
// from that list is noticed.
const QStringList tableFiles = {
    "index.dat", "city.dat", "club.dat", "club_comp.dat", "club_comp_history.dat", "colour.dat", "common_names.dat",
    "continent.dat", "first_names.dat", "nat_club.dat", "nation.dat", "nation_comp.dat", "nation_comp_history.dat",
    "officials.dat", "second_names.dat", "stadium.dat", "staff.dat", "staff_comp.dat", "staff_comp_history.dat",
    "staff_history.dat"};

// Replaces a file's whole contents; a failed open or short write fails the running test but
// returns only from this helper, so the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Reads a 4-byte field of a directory entry in native byte order at 8 + 67 * entry + fieldOffset;
// entry 7's count lies at 8 + 469 + 55 = byte 532. No bounds are checked, so the index must be
// long enough.
qint32 entryInt(const QByteArray &index, int entry, int fieldOffset)
{
    qint32 value;
    memcpy(&value, index.constData() + 8 + 67 * entry + fieldOffset, 4);
    return value;
}

// Writes the same 4 bytes entryInt reads; data() gives a detached, writable buffer, so only this
// copy changes until it is written back.
void setEntryInt(QByteArray &index, int entry, int fieldOffset, qint32 value)
{
    memcpy(index.data() + 8 + 67 * entry + fieldOffset, &value, 4);
}

// Byte offsets, within one 67-byte directory entry, of the record count and of the start offset of
// the records in their file.
constexpr int countField = 55;
constexpr int offsetField = 59;

// Appends each title, prefixed with "title:", and each label to a list owned by the test, so the
// whole order of progress steps can be compared at once.
class RecordingDisplay : public ProgressDisplay
{
public:
    explicit RecordingDisplay(QStringList *log) : log(log) {}
    void setTitle(const QString &title) override { log->append("title:" + title); }
    void setLabel(const QString &label) override { log->append(label); }

private:
    QStringList *log;
};

// Asks to stop once the operation has made cancelAt labelled steps (counted across windows).
class CancellingDisplay : public ProgressDisplay
{
public:
    // The step counter lives in the test and is shared by every display the factory makes, so
    // steps add up across all windows of one operation.
    CancellingDisplay(int *steps, int cancelAt) : steps(steps), cancelAt(cancelAt) {}
    void setLabel(const QString &) override { ++*steps; }
    // True from the cancelAt-th label on; with cancelAt 1 the first labelled step already asks to
    // stop.
    bool cancelRequested() const override { return *steps >= cancelAt; }

private:
    int *steps;
    int cancelAt;
};

} // namespace

class DatabaseTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir work;
    QString sample; // the small sample, written once

    // Removes any earlier folder of that name first, since QFile::copy does not overwrite, then
    // copies the files in tableFiles, so each test starts from the unchanged sample bytes.
    QString freshCopy(const QString &name)
    {
        const QString folder = work.filePath(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const QString &file : tableFiles)
            QFile::copy(QDir(sample).filePath(file), QDir(folder).filePath(file));
        return folder;
    }

private slots:
    // Writes the small sample once for all test functions; a failure shows the writer's error
    // text.
    void initTestCase()
    {
        QVERIFY(work.isValid());
        sample = work.filePath("sample");
        QString error;
        QVERIFY2(writeSampleDatabase(sample, true, &error), qPrintable(error));
    }

    // Runs after every test function: factories installed by a test capture its local log or
    // counter by reference, which would dangle if a later load or save still called them.
    void cleanup()
    {
        ProgressWindow::setDisplayFactory(nullptr);
    }

    // The folder is cut off only when the last name is exactly index.dat, case included; otherwise
    // the path comes back whole, as with C:/X/INDEX.DAT or /a/myindex.dat.
    void folderOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "D:/Game/Data/index.dat" << "D:/Game/Data/";
        QTest::newRow("index.dat inside a folder name") << "/games/index.dat copies/index.dat" << "/games/index.dat copies/";
        QTest::newRow("backslashes") << "C:\\X\\index.dat" << "C:\\X\\";
        QTest::newRow("bare name") << "index.dat" << "";
        QTest::newRow("case mismatch used whole") << "C:/X/INDEX.DAT" << "C:/X/INDEX.DAT";
        QTest::newRow("longer final name used whole") << "/a/myindex.dat" << "/a/myindex.dat";
    }
    void folderOfPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(Database::folderOfPath(path), folder);
    }

    // A folder whose own name contains "index.dat" is read, not a different folder.
    void loadsFromFolderNamedLikeTheDirectory()
    {
        const QString folder = work.filePath("index.dat copies");
        QDir(folder).removeRecursively();
        // The renamed copy's path holds index.dat twice, and only the final name may be cut off.
        QVERIFY(QDir().rename(freshCopy("renamed"), folder));
        Database db;
        QVERIFY(db.load(folder + "/index.dat"));
        QVERIFY(db.isLoaded());
        QCOMPARE(db.errorString(), QString());
    }

    // A path that holds no database is one failure naming the path tried, not one per file.
    void caseMismatchNamesThePathTried()
    {
        // INDEX.DAT does not match, so the whole path is taken as the folder and index.dat is
        // appended without a separator, giving the single failed path ending in
        // INDEX.DATindex.dat.
        Database db;
        QVERIFY(!db.load(sample + "/INDEX.DAT"));
        QVERIFY(!db.isLoaded());
        QVERIFY(db.notFound);
        QCOMPARE(db.failedFiles, QStringList{"index.dat"});
        QCOMPARE(db.failureDetails, QStringList{QDir::toNativeSeparators(sample + "/INDEX.DATindex.dat") + ": No such file or directory"});
    }

    void loadAndSaveRoundTripIsByteIdentical()
    {
        Database db;
        QVERIFY(db.load(sample + "/index.dat"));
        const QString out = work.filePath("roundtrip");
        QDir().mkpath(out);
        QVERIFY(db.save(out + "/index.dat"));
        for (const QString &file : tableFiles)
            QVERIFY2(fileBytes(sample + "/" + file) == fileBytes(out + "/" + file), qPrintable(file));
        QStringList written = folderSnapshot(out).keys();
        QStringList expected = tableFiles;
        written.sort();
        expected.sort();
        QCOMPARE(written, expected); // nothing else written, no temporaries left
        // databaseFileNames must give these 20 names in exactly this order, the order they are
        // loaded in.
        QCOMPARE(databaseFileNames(), tableFiles); // the database's own list, in load order
        QCOMPARE(db.errorString(), QString());
    }

    // The derived data is recomputed, every other byte carried through.
    void loadRecomputesDerivedDataOnly()
    {
        const QString folder = freshCopy("derived");
        QByteArray clubs = fileBytes(folder + "/club.dat");
        QByteArray nations = fileBytes(folder + "/nation.dat");
        QByteArray index = fileBytes(folder + "/index.dat");
        const QByteArray originalClubs = clubs, originalNations = nations, originalIndex = index;
        // Bytes 191 to 474 of club.dat and 134 to 139 of nation.dat are overwritten; since the
        // saved files must equal the originals, load has to rebuild exactly these bytes and carry
        // every other one.
        clubs.replace(191, 284, QByteArray(284, '\x07')); // club 0's rosters garbled
        nations.replace(134, 6, QByteArray(6, '\x09'));   // nation 0's counters garbled
        setEntryInt(index, 0, offsetField, 12345);        // a whole-file table's offset
        setEntryInt(index, 3, countField, 999);           // and a count nobody reads
        writeFile(folder + "/club.dat", clubs);
        writeFile(folder + "/nation.dat", nations);
        writeFile(folder + "/index.dat", index);
        Database db;
        QVERIFY(db.load(folder + "/index.dat"));
        QVERIFY(db.save(folder + "/index.dat"));
        QCOMPARE(fileBytes(folder + "/club.dat"), originalClubs);
        QCOMPARE(fileBytes(folder + "/nation.dat"), originalNations);
        QCOMPARE(fileBytes(folder + "/index.dat"), originalIndex);
    }

    // Bytes the files hold and the tables do not are named with what they would be, and a save
    // over them writes nothing until told to drop them.
    void lossIsRefusedUntilAccepted_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("loss");
        QTest::newRow("a partial record") << "partial" << "city.dat: its last 30 byte(s) do not make a whole record of 56 bytes";
        // The expected texts follow from record sizes: 380 staff of 110 bytes make 41800 bytes,
        // and 60 links of 52 bytes make 3120, left outside once their count is 0.
        QTest::newRow("staff count 0") << "no staff"
                                       << "staff.dat: 41800 bytes (380 staff records of 110 bytes) lie outside the tables index.dat describes";
        QTest::newRow("link count 0") << "no links" << "(60 staff link records of 52 bytes)";
    }
    void lossIsRefusedUntilAccepted()
    {
        QFETCH(QString, damage);
        QFETCH(QString, loss);
        const QString folder = freshCopy("loss");
        const QByteArray cities = fileBytes(folder + "/city.dat");
        QByteArray index = fileBytes(folder + "/index.dat");
        // "partial" appends 30 bytes to city.dat; otherwise entry 7 (staff) or entry 21 (staff
        // links) gets count 0. index.dat is written back in both cases, unchanged for the partial
        // record.
        if (damage == "partial")
            writeFile(folder + "/city.dat", cities + QByteArray(30, 'x'));
        else
            setEntryInt(index, damage == "no staff" ? 7 : 21, countField, 0);
        writeFile(folder + "/index.dat", index);

        Database db;
        QVERIFY(db.load(folder + "/index.dat"));
        QCOMPARE(db.lossTexts().size(), 1);
        QVERIFY2(db.lossTexts().first().contains(loss), qPrintable(db.lossTexts().first()));
        const QMap<QString, QByteArray> before = folderSnapshot(folder);
        // Without Losses::Accept the save must refuse and leave every file as the snapshot holds
        // it.
        QVERIFY(!db.save(folder + "/index.dat"));
        QVERIFY2(db.errorString().contains("nothing was written"), qPrintable(db.errorString()));
        QCOMPARE(folderSnapshot(folder), before);

        // Accepting drops the lost bytes: after the save and a reload nothing is lost, and
        // city.dat is back to its length before the 30 bytes were appended.
        QVERIFY(db.save(folder + "/index.dat", Database::Losses::Accept));
        QVERIFY(db.losses().isEmpty());
        QVERIFY(db.load(folder + "/index.dat"));
        QVERIFY(db.losses().isEmpty());
        QCOMPARE(fileBytes(folder + "/city.dat"), cities);
    }

    void emptyTableGivesCountZero()
    {
        const QString folder = freshCopy("empty");
        // An empty stadium.dat must still load, with 0 records in directory entry 6.
        writeFile(folder + "/stadium.dat", QByteArray());
        Database db;
        QVERIFY(db.load(folder + "/index.dat"));
        QCOMPARE(db.tables().directory.at(6).recordCount, 0);
    }

    void directoryUpdateWithAddedStaffAndPlayers()
    {
        const QString folder = freshCopy("added");
        Database db;
        QVERIFY(db.load(folder + "/index.dat"));
        Tables &t = db.tables();
        // Sizes before the additions; the expected counts and offsets below are built from them.
        const int staff = t.staff.size(), attributes = t.staffAttributes.size(), players = t.players.size(),
                  links = t.staffLinks.size();
        for (int i = 0; i < 3; ++i) {
            StaffRecord s;
            // Each added record gets its position as id, so the reload finds no id out of line.
            s.id = t.staff.size();
            t.staff.append(s);
        }
        for (int i = 0; i < 2; ++i) {
            PlayerRecord p;
            p.id = t.players.size();
            t.players.append(p);
        }
        QCOMPARE(t.staff.last().id, staff + 2);
        QCOMPARE(t.players.last().id, players + 1);
        QVERIFY(db.save(folder + "/index.dat"));

        // staff.dat holds four tables back to back: entry 7 (110-byte staff) from 0, then entries
        // 8 (68-byte attributes), 9 (70-byte players) and 21 (52-byte links). Three more staff
        // move each later start by 330 bytes, and two more players move the link start by another
        // 140.
        const QByteArray index = fileBytes(folder + "/index.dat");
        QCOMPARE(entryInt(index, 7, countField), staff + 3);
        QCOMPARE(entryInt(index, 7, offsetField), 0);
        QCOMPARE(entryInt(index, 8, countField), attributes);
        QCOMPARE(entryInt(index, 8, offsetField), (staff + 3) * 110);
        QCOMPARE(entryInt(index, 9, countField), players + 2);
        QCOMPARE(entryInt(index, 9, offsetField), (staff + 3) * 110 + attributes * 68);
        QCOMPARE(entryInt(index, 21, countField), links);
        QCOMPARE(entryInt(index, 21, offsetField), (staff + 3) * 110 + attributes * 68 + (players + 2) * 70);
        // All other entries must keep start offset 0.
        for (int entry : {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
            QCOMPARE(entryInt(index, entry, offsetField), 0);
        // The file ends right after the last link record, so nothing follows the four stretches.
        QCOMPARE(QFileInfo(folder + "/staff.dat").size(), qint64(entryInt(index, 21, offsetField)) + links * 52);

        // The next load finds all four stretches whole.
        QVERIFY(db.load(folder + "/index.dat"));
        QCOMPARE(db.tables().staff.size(), staff + 3);
        QCOMPARE(db.tables().players.size(), players + 2);
        QCOMPARE(db.tables().staffLinks.size(), links);
        QCOMPARE(db.tables().players.last().homeReputation, qint16(1));
    }

    void missingFileKeepsPreviousTableAndFails()
    {
        const QString folder = freshCopy("missing");
        Database db;
        QVERIFY(db.load(folder + "/index.dat"));
        // A failed load must leave the tables of the previous load in place, checked here by the
        // city count.
        const int cities = db.tables().cities.size();
        QFile::remove(folder + "/city.dat");
        QVERIFY(!db.load(folder + "/index.dat"));
        QVERIFY(!db.isLoaded());
        QCOMPARE(db.tables().cities.size(), cities);
        QCOMPARE(db.failedFiles, QStringList{"city.dat"});
        QCOMPARE(db.errorString(), QStringLiteral("The following file(s) could not be accessed:\n\n%1: No such file or directory")
                                       .arg(QDir::toNativeSeparators(folder + "/city.dat")));

        QFile::remove(folder + "/staff.dat");
        QVERIFY(!db.load(folder + "/index.dat"));
        // staff.dat holds the tables of four directory entries, so failedFiles lists it once per
        // table.
        QCOMPARE(db.failedFiles.count("staff.dat"), 4);
        // Its four tables are one file to the user: named once, with the reason once.
        QCOMPARE(db.errorString().count("staff.dat"), 1);
        QVERIFY(db.errorString().endsWith(QStringLiteral("%1: No such file or directory").arg(QDir::toNativeSeparators(folder + "/staff.dat"))));

        // The same object then loads an intact folder, so a failure does not stick.
        QVERIFY(db.load(sample + "/index.dat"));
        QVERIFY(db.isLoaded());
    }

    void damagedDirectory_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reported");
        // Damage is truncate:N, cutting index.dat to N bytes, or ENTRY:FIELD:VALUE, where a
        // leading + adds VALUE to the current one. 8 + 67 * 21 = 1415 bytes hold 21 whole entries,
        // and 1480 stops 2 bytes short of entry 22. Messages number entries from 1, so index 7 is
        // reported as entry 8.
        QTest::newRow("shorter than header") << "truncate:5" << "index.dat: shorter than its 8-byte header (5 bytes)";
        QTest::newRow("empty") << "truncate:0" << "index.dat: shorter than its 8-byte header (0 bytes)";
        QTest::newRow("ends inside an entry") << "truncate:1480" << "index.dat: ends inside entry 22";
        QTest::newRow("fewer than 22 entries") << "truncate:1415" << "index.dat: holds 21 entries; at least 22 are needed";
        QTest::newRow("negative staff count") << "7:count:-1" << "staff.dat: directory entry 8 gives -1 records at offset 0";
        QTest::newRow("negative offset") << "9:offset:-70" << "staff.dat: directory entry 10 gives";
        QTest::newRow("huge count") << "8:count:2147483647" << "staff.dat: 2147483647 records of 68 bytes";
        // An offset of 2147483647, or one link record more than staff.dat holds, places records
        // beyond the file's end.
        QTest::newRow("huge offset") << "21:offset:2147483647" << "run past the end of the file";
        QTest::newRow("stretch past end of file") << "21:count:+1" << "run past the end of the file";
    }
    void damagedDirectory()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reported);
        const QString folder = freshCopy("damaged");
        QByteArray index = fileBytes(folder + "/index.dat");
        const QStringList parts = damage.split(':');
        if (parts.at(0) == "truncate") {
            index.truncate(parts.at(1).toInt());
        } else {
            const int entry = parts.at(0).toInt();
            const int field = parts.at(1) == "count" ? countField : offsetField;
            const qint32 value = parts.at(2).startsWith('+') ? entryInt(index, entry, field) + parts.at(2).toInt() : parts.at(2).toInt();
            setEntryInt(index, entry, field, value);
        }
        writeFile(folder + "/index.dat", index);

        Database db;
        QVERIFY(!db.load(folder + "/index.dat"));
        QVERIFY(!db.isLoaded());
        QVERIFY2(db.errorString().contains(reported), qPrintable(db.errorString()));

        // A save with a directory that cannot place the tables writes nothing.
        if (db.tables().directory.size() < requiredDirectoryEntries) {
            const QString out = work.filePath("damaged-out");
            QDir(out).removeRecursively();
            QDir().mkpath(out);
            QVERIFY(!db.save(out + "/index.dat"));
            QVERIFY(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        }
    }

    // What the files say against each other. A save would turn overlapping stretches and files
    // that are not regular into garbage or a hang: refused. What a save would only drop or
    // change, or an import or export would get wrong, loads as it is and is told in the notices.
    // How the game's own files number and count their tables is no damage: no notice at all.
    void consistencyAtLoad_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("reported"); // empty: loads without any notice
        QTest::newRow("the sample as written") << "none" << true << "";
        QTest::newRow("overlapping stretches") << "overlap" << false << "directory entries 8 and 9 place their records on the same bytes";
        QTest::newRow("a named pipe as city.dat") << "fifo" << false << "city.dat: a named pipe, not a regular file";
        QTest::newRow("a device as city.dat") << "device" << false << "city.dat: a device, not a regular file";
        QTest::newRow("a folder as index.dat") << "folder" << false << "index.dat: a folder, not a regular file";
        QTest::newRow("staff count 0") << "no staff" << true << "staff.dat: ";
        QTest::newRow("more names than the directory says") << "short count:15" << true
                                                            << "second_names.dat holds ";
        QTest::newRow("club_comp_history.dat counted short, as the game ships it") << "short count:19" << true << "";
        QTest::newRow("a staff id that is not its position")
            << "id:staff.dat:110:3:7" << true
            << "staff.dat: 1 record(s) carry an id that is not their position (the first: record 3 has id 7); "
               "the matcher finds people by id and an import would change the person at that position instead.";
        QTest::newRow("a club id that is not its position") << "id:club.dat:581:2:5" << true
                                                            << "club.dat: 1 record(s) carry an id that is not their position "
                                                               "(the first: record 2 has id 5); the matcher finds clubs by id";
        QTest::newRow("a nation id that is not its position") << "id:nation.dat:290:1:0" << true
                                                              << "nation.dat: 1 record(s) carry an id that is not their position";
        // The last field, 51, puts the id at byte 51 of each 60-byte name record, so record 4's id
        // lies at 4 * 60 + 51 = byte 291.
        QTest::newRow("a name id out of line") << "id:second_names.dat:60:4:40:51" << true
                                               << "second_names.dat: 1 record(s) carry an id that is not their position "
                                                  "(the first: record 4 has id 40); an import numbers the names it adds";
        QTest::newRow("player data id out of line") << "id:staff-players:70:0:9" << true
                                                    << "an import numbers the player data it adds by position";
        QTest::newRow("national sides numbered from 0, not after club.dat")
            << "id:nat_club.dat:581:0:0" << true << "nat_club.dat: 1 record(s) carry an id that is not ";
        QTest::newRow("a division's competition out of line") << "id:club_comp.dat:107:1:3" << true
                                                               << "club_comp.dat: 1 record(s) carry an id";
        // Every nation_comp.dat record is renumbered from 0, which must load with no notice.
        QTest::newRow("national competitions numbered from 0") << "renumber:nation_comp.dat:107:0" << true << "";
        QTest::newRow("a city id out of line") << "id:city.dat:56:1:999" << true << "";
        QTest::newRow("an official's id out of line") << "id:officials.dat:43:2:-5" << true << "";
        QTest::newRow("a partial record") << "partial" << true << "city.dat ends with 30 byte(s) that do not make a whole record of 56";
    }
    void consistencyAtLoad()
    {
        QFETCH(QString, damage);
        QFETCH(bool, loads);
        QFETCH(QString, reported);
        const QString folder = freshCopy("consistency");
        QByteArray index = fileBytes(folder + "/index.dat");
        if (damage == "overlap") {
            setEntryInt(index, 8, offsetField, 110); // the attributes start on the second staff record
        } else if (damage == "fifo") {
            QFile::remove(folder + "/city.dat");
            // mkfifo is POSIX, so this row needs such a system; opening a named pipe with no
            // writer blocks, which is why the load must refuse it by its type.
            QCOMPARE(::mkfifo(QFile::encodeName(folder + "/city.dat").constData(), 0600), 0);
        } else if (damage == "device") {
            QFile::remove(folder + "/city.dat");
            // The symbolic link makes city.dat resolve to a device; reading /dev/zero never
            // reaches an end.
            QVERIFY(QFile::link("/dev/zero", folder + "/city.dat"));
        } else if (damage == "folder") {
            QFile::remove(folder + "/index.dat");
            // index.dat becomes a folder, which is why the edited index is not written back below.
            QVERIFY(QDir().mkdir(folder + "/index.dat"));
        } else if (damage == "no staff") {
            setEntryInt(index, 7, countField, 0);
        } else if (damage.startsWith("short count:")) {
            const int entry = damage.section(':', 1).toInt();
            // short count:N lowers entry N's count by one, so the file holds one record more than
            // the directory says.
            setEntryInt(index, entry, countField, entryInt(index, entry, countField) - 1);
        } else if (damage.startsWith("id:") || damage.startsWith("renumber:")) {
            // id:FILE:RECORD_SIZE:RECORD:ID[:ID_OFFSET] sets one record's id (at its first byte
            // unless ID_OFFSET says otherwise); renumber:FILE:RECORD_SIZE:BASE numbers every
            // record from BASE.
            const QStringList parts = damage.split(':');
            QString file = parts.at(1);
            const int recordSize = parts.at(2).toInt();
            int start = 0; // where the table starts in its file
            const int idOffset = parts.at(0) == "id" ? parts.value(5, "0").toInt() : 0;
            // staff-players addresses the 70-byte player table inside staff.dat, whose records
            // begin at entry 9's start offset.
            if (file == "staff-players") {
                file = "staff.dat";
                start = entryInt(index, 9, offsetField);
            }
            QByteArray bytes = fileBytes(folder + "/" + file);
            // Writes id as 4 native-order bytes at the record's start plus idOffset, counted from
            // the table's start in its file.
            const auto setId = [&](int record, qint32 id) {
                bytes.replace(start + record * recordSize + idOffset, 4, QByteArray(reinterpret_cast<const char *>(&id), 4));
            };
            if (parts.at(0) == "id") {
                setId(parts.at(3).toInt(), parts.at(4).toInt());
            } else {
                // Only whole records are renumbered: (bytes.size() - start) / recordSize drops any
                // trailing partial record.
                for (int record = 0; record < (bytes.size() - start) / recordSize; ++record)
                    setId(record, parts.at(3).toInt() + record);
            }
            writeFile(folder + "/" + file, bytes);
        } else if (damage == "partial") {
            writeFile(folder + "/city.dat", fileBytes(folder + "/city.dat") + QByteArray(30, 'x'));
        }
        if (damage != "folder")
            writeFile(folder + "/index.dat", index);

        Database db;
        QCOMPARE(db.load(folder + "/index.dat"), loads);
        // Notices are read after a successful load and the error string after a failed one; an
        // empty expectation requires no notice, and a matching one on a load must be the only
        // notice.
        const QString told = loads ? db.notices.join('\n') : db.errorString();
        if (reported.isEmpty()) {
            QVERIFY2(db.notices.isEmpty(), qPrintable(told));
            return;
        }
        QVERIFY2(told.contains(reported), qPrintable(told));
        if (loads)
            QCOMPARE(db.notices.size(), 1);
    }

    // Ids are checked piece by piece as a table is read: one out of line deep inside a large
    // table is found and told by its position, for a table read as it lies and for the names,
    // which pass through a buffer.
    void idOutOfLineInALargeTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("record");
        QTest::newRow("staff") << "staff" << 6000;
        QTest::newRow("second names") << "second names" << 9000;
    }
    void idOutOfLineInALargeTable()
    {
        QFETCH(QString, table);
        QFETCH(int, record);
        const QString folder = freshCopy("large-ids");
        Database grown;
        QVERIFY(grown.load(folder + "/index.dat"));
        Tables &t = grown.tables();
        const bool staff = table == "staff";
        // The table is grown to 3000 records past the one to damage, each copy of the first record
        // numbered by its position, so only the id written below is out of line.
        while ((staff ? t.staff.size() : t.secondNames.size()) < record + 3000) {
            if (staff) {
                StaffRecord s = t.staff.first();
                s.id = t.staff.size();
                t.staff.append(s);
            } else {
                NameRecord n = t.secondNames.first();
                n.id = t.secondNames.size();
                t.secondNames.append(n);
            }
        }
        QVERIFY(grown.save(folder + "/index.dat"));
        // Releases grown's claim on the folder before its bytes are edited and a second Database
        // loads it, since a held folder keeps other Database objects out.
        grown.releaseFolder();

        const QString file = folder + (staff ? "/staff.dat" : "/second_names.dat");
        QByteArray bytes = fileBytes(file);
        const qint32 wrongId = 7;
        // Staff records are 110 bytes with the id first and start at offset 0 of staff.dat; second
        // names are 60 bytes with the id at byte 51. Staff record 6000 puts it at byte 660000,
        // name record 9000 at byte 540051.
        bytes.replace(record * (staff ? 110 : 60) + (staff ? 0 : 51), 4, QByteArray(reinterpret_cast<const char *>(&wrongId), 4));
        writeFile(file, bytes);

        Database db;
        QVERIFY(db.load(folder + "/index.dat"));
        QCOMPARE(db.notices.size(), 1);
        QVERIFY2(db.notices.first().contains(QStringLiteral("1 record(s) carry an id that is not their position (the first: record %1 has id 7)")
                                                 .arg(QLocale::c().toString(record))),
                 qPrintable(db.notices.first()));
    }

    // A second program reading or saving the folder holds its lock: a load or save waits,
    // then refuses without touching the folder; a lock whose owner is gone is taken over.
    void lockedFolderIsRefused()
    {
        const QString folder = freshCopy("locked");
        // A QLockFile at index.dat.lock, held by the test, plays the other program; lockWaitMs
        // keeps the wait at 200 ms.
        QLockFile other(folder + "/index.dat.lock");
        QVERIFY(other.lock());
        Database db;
        db.lockWaitMs = 200;
        QVERIFY(!db.load(folder + "/index.dat"));
        QVERIFY2(db.errorString().contains("another program"), qPrintable(db.errorString()));
        QVERIFY2(db.errorString().contains(QDir::toNativeSeparators(QDir::cleanPath(folder))), qPrintable(db.errorString()));
        const QMap<QString, QByteArray> before = folderSnapshot(folder);
        QVERIFY(!db.save(folder + "/index.dat"));
        QCOMPARE(folderSnapshot(folder), before);
        other.unlock();

        // A lock file left by a process that has ended.
        writeFile(folder + "/index.dat.lock", "999999\ncorvane-cli\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        QVERIFY2(db.load(folder + "/index.dat"), qPrintable(db.errorString()));
        QVERIFY(db.save(folder + "/index.dat"));
        // After the save the lock file is gone, since db did not hold the folder beyond the save.
        QVERIFY(!QFile::exists(folder + "/index.dat.lock"));
    }

    // Cancelled at any step before the files replace the originals, a save leaves every file of
    // the folder as it was and no temporary behind; it is not a failure.
    void cancelledSaveLeavesEveryFileAsItWas()
    {
        const QString folder = freshCopy("cancelled");
        Database db;
        QVERIFY(db.load(folder + "/index.dat"));
        // Flipping the lowest bit of city 0's first name byte makes a completed save differ from
        // the snapshot.
        db.tables().cities[0].name[0] ^= 1; // a change a finished save writes
        const QMap<QString, QByteArray> before = folderSnapshot(folder);
        int cancelAt = 1;
        // cancelAt grows from 1 until a save completes; each pass gets a fresh step counter, and
        // every cancelled pass must report cancelled, no failed file and an unchanged folder.
        for (;; ++cancelAt) {
            int steps = 0;
            // steps is captured by reference and ends with each pass; cleanup removes the last
            // factory before it could be called again.
            ProgressWindow::setDisplayFactory([&steps, cancelAt](const QString &, bool) {
                return std::make_unique<CancellingDisplay>(&steps, cancelAt);
            });
            if (db.save(folder + "/index.dat"))
                break; // cancelled after its last step: too late, the save is complete
            QVERIFY(db.cancelled);
            QVERIFY2(db.failedFiles.isEmpty(), qPrintable(db.errorString()));
            QCOMPARE(folderSnapshot(folder), before);
        }
        // Every step up to the last table file written could cancel.
        QVERIFY2(cancelAt > 30, qPrintable(QString::number(cancelAt)));
        QVERIFY(!db.cancelled);
        QVERIFY(folderSnapshot(folder) != before);
    }

    // A database holding its folder reads and saves there under its own lock, from the load
    // to the end of the save; another one can neither read nor save there meanwhile.
    void heldFolderKeepsOthersOutFromLoadToSave()
    {
        const QString folder = freshCopy("held");
        Database holder;
        // A wait of 0 takes the lock at once; the load then reads under this held lock.
        QVERIFY(holder.holdFolder(folder + "/index.dat", 0));
        QVERIFY(holder.load(folder + "/index.dat"));

        Database other;
        other.lockWaitMs = 100;
        QVERIFY(!other.load(folder + "/index.dat"));
        QVERIFY2(other.errorString().contains("another program"), qPrintable(other.errorString()));
        // holdFolder also fails within its 100 ms wait while holder holds the folder.
        QVERIFY(!other.holdFolder(folder + "/index.dat", 100));

        QVERIFY(holder.save(folder + "/index.dat"));
        // The lock file outlives the save because holder still holds the folder; it goes only with
        // releaseFolder.
        QVERIFY(QFile::exists(folder + "/index.dat.lock"));
        holder.releaseFolder();
        QVERIFY(!QFile::exists(folder + "/index.dat.lock"));
        QVERIFY(other.load(folder + "/index.dat"));
    }

    void progressSteps()
    {
        QStringList log;
        // Every window's title and label is logged in order; staff.dat appears four times, once
        // per table read from it.
        ProgressWindow::setDisplayFactory([&log](const QString &, bool) { return std::make_unique<RecordingDisplay>(&log); });
        Database db;
        QVERIFY(db.load(sample + "/index.dat"));
        const QStringList expected = QStringList{"title:Progress Dialog Window", "Processing...", "title:Loading Database", "index.dat",
                                                 "city.dat", "club.dat", "club_comp.dat", "club_comp_history.dat", "colour.dat",
                                                 "common_names.dat", "continent.dat", "first_names.dat", "nat_club.dat", "nation.dat",
                                                 "nation_comp.dat", "nation_comp_history.dat", "officials.dat", "second_names.dat",
                                                 "stadium.dat", "staff.dat", "staff.dat", "staff.dat", "staff.dat", "staff_comp.dat",
                                                 "staff_comp_history.dat", "staff_history.dat", "Resetting club rosters",
                                                 "Resetting name counters", "Setting name string data", "Resetting nation counters",
                                                 "Validating club data", "Validating official data", "Validating staff data",
                                                 "Updating index.dat", "Process Complete"};
        QCOMPARE(log, expected);
    }

    void sampleIsDeterministicAndConsistent()
    {
        const QString again = work.filePath("sample-again");
        QString error;
        // A second write of the small sample must match the first byte for byte, so the writer
        // gives the same bytes on every run.
        QVERIFY(writeSampleDatabase(again, true, &error));
        for (const QString &file : tableFiles)
            QVERIFY2(fileBytes(sample + "/" + file) == fileBytes(again + "/" + file), qPrintable(file));

        Tables t;
        buildSampleTables(t, true);
        // true builds the same small tables in memory, checked for ids equal to positions and
        // references that resolve.
        QVERIFY(t.staff.size() >= 200 && t.staff.size() <= 1000);
        int players = 0, listed = 0;
        for (int i = 0; i < t.staff.size(); ++i) {
            const StaffRecord &s = t.staff.at(i);
            QCOMPARE(s.id, i);
            QVERIFY(isValidReference(t.firstNames, s.firstName));
            QVERIFY(isValidReference(t.secondNames, s.secondName));
            QVERIFY(isValidReference(t.nations, s.nation));
            // club and playerData may be -1; any other value must resolve.
            QVERIFY(s.club == -1 || resolveClub(t, s.club));
            QVERIFY(s.playerData == -1 || isValidReference(t.players, s.playerData));
            QCOMPARE(int(s.yearOfBirth), int(s.dateOfBirth.year));
            players += s.isPlayer() ? 1 : 0;
            QVERIFY(!staffDisplayName(t, i).contains('?'));
        }
        QVERIFY(players > t.staff.size() / 2);
        for (const ClubRecord &club : t.clubs) {
            // Each club has 50 squad slots; only slots holding 0 or more are counted as listed.
            for (int slot = 0; slot < 50; ++slot)
                listed += club.squad[slot] >= 0 ? 1 : 0;
        }
        QVERIFY(listed > players / 2);
        // The special letters of the text layer are there, and survive the round trip.
        QString allNames;
        for (const NameRecord &n : t.firstNames + t.secondNames)
            allNames += n.cachedText;
        // Each of these letters must appear somewhere in the first or second names.
        for (const QChar c : QString::fromUtf8("čřšžěůň"))
            QVERIFY2(allNames.contains(c), qPrintable(QString(c)));
        for (const char *name : {"Holland", "Republic of Ireland", "Ivory Coast"}) {
            bool found = false;
            // Each of these nation names must be found by nationName among all nations.
            for (int n = 0; n < t.nations.size(); ++n)
                found = found || nationName(t, n) == QLatin1String(name);
            QVERIFY2(found, name);
        }
        // The companion numberings of the game: the national sides after the clubs, the national
        // competitions and their history after the club ones.
        QCOMPARE(t.natClubs.first().id, qint32(t.clubs.size()));
        QCOMPARE(t.nationComps.first().id, qint32(t.clubComps.size()));
        QCOMPARE(t.nationCompHistory.first().opaque0, qint32(t.clubCompHistory.size()));
    }

    // At full scale the sample has the game's table sizes and numbering, every player is under
    // contract with his ratings, reputations and value, and the names have the length and
    // variety of real ones.
    void fullSampleHasTheGameShape()
    {
        Tables t;
        // false builds the full-scale tables; the counts below must match exactly.
        buildSampleTables(t, false);
        QCOMPARE(t.nations.size(), 229);
        QCOMPARE(t.cities.size(), 8254);
        QCOMPARE(t.clubs.size(), 11778);
        QCOMPARE(t.natClubs.size(), 458);
        QCOMPARE(t.clubComps.size(), 433);
        QCOMPARE(t.nationComps.size(), 19);
        QCOMPARE(t.firstNames.size(), 61237);
        QCOMPARE(t.secondNames.size(), 125615);
        QCOMPARE(t.commonNames.size(), 13458);
        QCOMPARE(t.players.size(), 140568);
        QCOMPARE(t.staff.size(), 163000);
        QCOMPARE(t.clubCompHistory.size(), 10760);
        QCOMPARE(t.natClubs.first().id, 11778);
        QCOMPARE(t.nationComps.first().id, 433);
        QCOMPARE(t.nationCompHistory.first().opaque0, 10760);

        for (const StaffRecord &s : qAsConst(t.staff)) {
            // Only players are checked: each must reference player data, a club in range, a
            // contract ending in 2002 or later and a positive value.
            if (!s.isPlayer())
                continue;
            QVERIFY(isValidReference(t.players, s.playerData));
            QVERIFY(s.club >= 0 && s.club < t.clubs.size());
            QVERIFY(s.clubContractEnd.year >= 2002 && s.estimatedValue > 0);
            const PlayerRecord &p = t.players.at(s.playerData);
            QVERIFY(p.currentAbility > 0 && p.homeReputation >= 1 && p.currentReputation >= 1 && p.worldReputation >= 1);
        }
        // For each name table: more than half the texts distinct, between 5 and 11 letters per
        // name on average, and every text left unchanged by storableText.
        for (const QVector<NameRecord> *table : {&t.firstNames, &t.secondNames, &t.commonNames}) {
            QSet<QString> texts;
            qint64 letters = 0;
            for (const NameRecord &n : *table) {
                texts.insert(n.cachedText);
                letters += n.cachedText.size();
                QCOMPARE(storableText(n.cachedText), n.cachedText);
            }
            QVERIFY2(texts.size() > table->size() / 2, qPrintable(QString::number(texts.size())));
            QVERIFY(letters > 5 * table->size() && letters < 11 * table->size());
        }
    }
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "DatabaseTest.moc"
