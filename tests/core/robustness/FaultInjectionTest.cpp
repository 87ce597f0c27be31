// Every write path under failure: a folder that does not exist, a folder standing where the file
// or its temporary must go, and a full disk (a file-size limit). Each must leave the files that
// were there byte for byte, leave no temporary behind and say which file failed.

#include "support/FaultInjection.h"

#include "shell/SettingsFile.h"
#include "database/Database.h"
#include "database/SafeSave.h"
#include "database/TableFiles.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "export/ExportCatalogue.h"
#include "export/ExportRun.h"
#include "import/LookupTable.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the saves below write: each test's database is given a copy.
Tables db;

// A database of a few hundred bytes per table, with staff.dat the largest file.
void fillTables(int staffCount)
{
    Tables &t = db;
    t.clear();
    t.directory.resize(requiredDirectoryEntries);
    for (int i = 0; i < 2; ++i) {
        NationRecord nation;
        nation.id = i;
        encodeRecordText(QStringLiteral("Nation %1").arg(i), nation.name, int(sizeof nation.name));
        t.nations.append(nation);
        ClubRecord club;
        club.id = i;
        club.nation = i;
        encodeRecordText(QStringLiteral("Club %1").arg(i), club.name, int(sizeof club.name));
        t.clubs.append(club);
    }
    findOrAddName(t.firstNames, QStringLiteral("John"), 0, t.nations);
    findOrAddName(t.secondNames, QStringLiteral("Smith"), 0, t.nations);
    for (int i = 0; i < staffCount; ++i) {
        StaffRecord staff;
        staff.id = i;
        staff.firstName = 0;
        staff.secondName = 0;
        staff.nation = i % 2;
        staff.club = i % 2;
        t.staff.append(staff);
        PlayerRecord player;
        player.id = i;
        t.players.append(player);
    }
    t.cities.append(CityRecord());
    updateDirectory(db);
}

} // namespace

class FaultInjectionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void databaseSave_data();
    void databaseSave();
    void databaseSaveStepsAroundFolderInPlaceOfTemporary();
    void failedSaveIntoNewFoldersRemovesThem();
    void spreadsheetWrite_data();
    void spreadsheetWrite();
    void settingsWrite_data();
    void settingsWrite();
    void exportWrite_data();
    void exportWrite();
    void lookupTemplateWrite_data();
    void lookupTemplateWrite();
    void protectedPlayersTemplateWrite();

private:
    QTemporaryDir scratch;
    QString databaseFolder; // holds a saved database before every database test
    void saveOriginalDatabase();
};

void FaultInjectionTest::initTestCase()
{
    QVERIFY(scratch.isValid());
    initTextTables();
    QCoreApplication::setOrganizationName(QStringLiteral("CorvaneTests"));
    QCoreApplication::setApplicationName(QStringLiteral("FaultInjectionTest"));
    databaseFolder = scratch.filePath(QStringLiteral("db/"));
}

void FaultInjectionTest::saveOriginalDatabase()
{
    QDir(databaseFolder).removeRecursively();
    QVERIFY(QDir().mkpath(databaseFolder));
    ScriptedPrompter prompter;
    fillTables(4);
    Database database;
    database.tables() = db;
    QVERIFY(database.save(databaseFolder + QStringLiteral("index.dat")));
    QVERIFY(prompter.messages.isEmpty());
    // What the failing saves below try to write differs from what is on disk.
    fillTables(40);
}

void FaultInjectionTest::databaseSave_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("fileName"); // the file the fault stands in the way of
    QTest::addColumn<QString>("reported");
    // Every file is attempted and named when the folder itself is missing.
    QTest::newRow("missing folder") << "missing folder" << "" << "index.dat: No such file or directory";
    // The first file replaced, one in the middle, staff.dat and the last: a folder standing in
    // for any of them must stop the save before a single original is replaced.
    for (const char *name : {"index.dat", "city.dat", "staff.dat", "staff_history.dat"})
        QTest::newRow(qPrintable(QStringLiteral("folder in place of %1").arg(name))) << "folder" << name << QStringLiteral("%1: a folder of that name is in the way").arg(name);
    QTest::newRow("full disk while writing staff.dat") << "full disk" << "staff.dat" << "staff.dat: File too large";
}

// A save that fails leaves the folder byte for byte as it was, with no temporary, and names
// each failed file with its reason; once the fault is gone the same tables save and read back.
void FaultInjectionTest::databaseSave()
{
    QFETCH(QString, fault);
    QFETCH(QString, fileName);
    QFETCH(QString, reported);
    saveOriginalDatabase();
    QString folder = databaseFolder;
    if (fault == QLatin1String("missing folder")) {
        folder = scratch.filePath(QStringLiteral("no such folder/"));
    } else if (fault == QLatin1String("folder")) {
        QVERIFY(QFile::remove(folder + fileName));
        QVERIFY(QDir().mkdir(folder + fileName));
    }
    const auto before = folderSnapshot(databaseFolder);
    // Room for every file but the grown staff.dat (40 people: over 7,000 bytes).
    const qint64 room = 4000;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(it.value().size() < room, qPrintable(it.key()));

    ScriptedPrompter prompter;
    Database database;
    database.tables() = db;
    bool saved = true;
    {
        const FileSizeLimit fullDisk(fault == QLatin1String("full disk") ? rlim_t(room) : RLIM_INFINITY);
        saved = database.save(folder + QStringLiteral("index.dat"));
    }
    QVERIFY(!saved);
    QCOMPARE(folderSnapshot(databaseFolder), before);
    QVERIFY(QFileInfo::exists(folder) == (fault != QLatin1String("missing folder"))); // never created by a save
    QVERIFY(prompter.messages.isEmpty()); // the window or the command line presents the failure
    const QString text = database.errorString();
    QVERIFY2(text.startsWith(QStringLiteral("The following file(s) could not be accessed:\n\n")), qPrintable(text));
    QVERIFY2(text.contains(reported), qPrintable(text));
    if (fileName.isEmpty())
        QCOMPARE(database.failedFiles, databaseFileNames());
    else
        QCOMPARE(database.failedFiles, QStringList{fileName});

    if (fault == QLatin1String("missing folder"))
        QVERIFY(QDir().mkpath(folder));
    else if (fault == QLatin1String("folder"))
        QVERIFY(QDir(folder + fileName).removeRecursively());
    QVERIFY2(database.save(folder + QStringLiteral("index.dat")), qPrintable(database.errorString()));
    QVERIFY(database.load(folder + QStringLiteral("index.dat")));
    QCOMPARE(database.tables().staff.size(), 40);
    if (fault == QLatin1String("missing folder"))
        QVERIFY(QDir(folder).removeRecursively());
}

// A save into folders made for it that fails leaves none of them behind.
void FaultInjectionTest::failedSaveIntoNewFoldersRemovesThem()
{
    fillTables(40);
    const QString outer = scratch.filePath(QStringLiteral("new"));
    const QString folder = outer + QStringLiteral("/inner/");
    QStringList created;
    QString reason;
    QVERIFY2(safesave::makeFolders(folder, &created, &reason), qPrintable(reason));
    QCOMPARE(created.size(), 2);
    Database database;
    database.tables() = db;
    bool saved = true;
    {
        const FileSizeLimit fullDisk(4000);
        saved = database.save(folder + QStringLiteral("index.dat"));
    }
    QVERIFY(!saved);
    safesave::removeFolders(created);
    QVERIFY(!QFileInfo::exists(outer));

    // Below a file nothing can be made, and the reason is the system's.
    QFile file(scratch.filePath(QStringLiteral("a-file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    created.clear();
    QVERIFY(!safesave::makeFolders(file.fileName() + QStringLiteral("/below"), &created, &reason));
    QCOMPARE(reason, QStringLiteral("Not a directory"));
    QVERIFY(created.isEmpty());
}

void FaultInjectionTest::databaseSaveStepsAroundFolderInPlaceOfTemporary()
{
    saveOriginalDatabase();
    // The first temporary name this process would use for club.dat is taken by a folder.
    const QString blocker = QStringLiteral("%1club.dat.%2-0.tmp").arg(databaseFolder).arg(QCoreApplication::applicationPid());
    QVERIFY(QDir().mkdir(blocker));
    auto expected = folderSnapshot(databaseFolder);

    ScriptedPrompter prompter;
    Database database;
    database.tables() = db;
    QVERIFY(database.save(databaseFolder + QStringLiteral("index.dat")));
    QVERIFY(prompter.messages.isEmpty());
    // Only the contents changed: the same entries, the folder left alone.
    QCOMPARE(folderSnapshot(databaseFolder).keys(), expected.keys());
    QVERIFY(QFileInfo(blocker).isDir());
    QVERIFY(folderSnapshot(databaseFolder).value(QStringLiteral("staff.dat")) != expected.value(QStringLiteral("staff.dat")));
}

void FaultInjectionTest::spreadsheetWrite_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("missing folder") << QStringLiteral("missing folder");
    QTest::newRow("folder in place of the file") << QStringLiteral("folder");
    QTest::newRow("full disk") << QStringLiteral("full disk");
}

// An export or the import tab's Save File both end in writeFile; the box its callers show
// is built from the path and errorString().
void FaultInjectionTest::spreadsheetWrite()
{
    QFETCH(QString, fault);
    const QString folder = scratch.filePath(QStringLiteral("sheets-%1/").arg(QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    QVERIFY(QDir().mkpath(folder));
    QString target = folder + QStringLiteral("export.csv");
    const QByteArray original = "Name,Club\r\nOld,Row\r\n";

    Spreadsheet sheet;
    sheet.setQuiet(true);
    sheet.appendHeaderRow(QStringLiteral("Name"), QStringLiteral("Club"));
    for (int i = 0; i < 2000; ++i)
        sheet.appendDataRow(QStringLiteral("Person %1").arg(i), QStringLiteral("Club %1").arg(i % 20));

    bool written = true;
    if (fault == QLatin1String("missing folder")) {
        target = folder + QStringLiteral("gone/export.csv");
        written = sheet.writeFile(target);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("gone")));
    } else if (fault == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(target));
        written = sheet.writeFile(target);
        QVERIFY(QFileInfo(target).isDir());
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
        file.close();
        const FileSizeLimit fullDisk(4096);
        written = sheet.writeFile(target);
    }
    const auto after = folderSnapshot(folder);
    QVERIFY(!written);
    QVERIFY2(!sheet.errorString().isEmpty(), "a failed write says why");
    if (fault == QLatin1String("full disk")) {
        QCOMPARE(after.keys(), QStringList{QStringLiteral("export.csv")});
        QCOMPARE(after.value(QStringLiteral("export.csv")), original);
    } else if (fault == QLatin1String("folder")) {
        QCOMPARE(after.keys(), QStringList{QStringLiteral("export.csv/")});
    } else {
        QVERIFY(after.isEmpty());
    }
}

void FaultInjectionTest::settingsWrite_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << QStringLiteral("missing folder") << QStringLiteral("No such file or directory");
    QTest::newRow("folder in place of the file") << QStringLiteral("folder") << QString();
    QTest::newRow("full disk") << QStringLiteral("full disk") << QStringLiteral("File too large");
}

// The settings file is written when the run ends: a failure leaves the file as it was, writes
// nothing else and says which file and why.
void FaultInjectionTest::settingsWrite()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QString folder = scratch.filePath(QStringLiteral("settings-%1/").arg(QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + QStringLiteral("settings.dat");

    if (fault == QLatin1String("missing folder")) {
        path = folder + QStringLiteral("gone/settings.dat");
    } else if (fault == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else {
        SettingsFile first(path);
        first.setString(0, QStringLiteral("C:\\Games\\Data\\index.dat"));
        first.setInt(1, 300000);
        QVERIFY(first.write());
    }
    const auto before = folderSnapshot(folder);

    bool written = true;
    {
        SettingsFile settings(path);
        settings.setString(0, QString(4000, QLatin1Char('x'))); // grows the file past the limit
        {
            const FileSizeLimit fullDisk(fault == QLatin1String("full disk") ? 1024 : RLIM_INFINITY);
            written = settings.write();
        }
        QVERIFY(!written);
        QCOMPARE(folderSnapshot(folder), before);
        const QString error = settings.errorString();
        QVERIFY2(error.startsWith(path + QStringLiteral(" could not be written: ")), qPrintable(error));
        QVERIFY2(error.contains(reason) && !error.contains(QLatin1String("Unknown error")), qPrintable(error));
        // The destructor's write must fail the same way: the lists are compared below.
    }
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("gone")));
    if (fault == QLatin1String("full disk")) {
        // Outside the limit the destructor wrote the long path: the file was not damaged before.
        SettingsFile reread(path);
        QCOMPARE(reread.stringValue(0).size(), 4000);
    } else {
        QCOMPARE(folderSnapshot(folder), before);
    }
}

void FaultInjectionTest::exportWrite_data()
{
    spreadsheetWrite_data();
}

// The export path the tab and corvane-cli share: the message must name the file and the reason.
void FaultInjectionTest::exportWrite()
{
    QFETCH(QString, fault);
    fillTables(2000); // an export of every person is larger than the file-size limit below
    const QString folder = scratch.filePath(QStringLiteral("exports-%1/").arg(QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    QVERIFY(QDir().mkpath(folder));
    QString target = folder + QStringLiteral("people.csv");
    const QByteArray original = "an earlier export\r\n";
    if (fault == QLatin1String("missing folder")) {
        target = folder + QStringLiteral("gone/people.csv");
    } else if (fault == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(target));
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    const auto before = folderSnapshot(folder);

    const QVector<ExportEntry> catalogue = exportCatalogue();
    QVERIFY(!catalogue.isEmpty());
    int failures = 0;
    for (const ExportEntry &entry : catalogue) {
        ExportRun run(db, entry);
        bool written = true;
        {
            const FileSizeLimit fullDisk(fault == QLatin1String("full disk") ? 64 : RLIM_INFINITY);
            written = run.writeTo(target);
        }
        const QString error = run.errorString();
        if (written) {
            // Only an export smaller than the limit can pass, and only on the full disk.
            QCOMPARE(fault, QStringLiteral("full disk"));
            QFile::remove(target);
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(original);
            continue;
        }
        ++failures;
        QVERIFY2(error.contains(QDir::toNativeSeparators(target)), qPrintable(error));
        QCOMPARE(folderSnapshot(folder), before);
    }
    QVERIFY(failures > 0);
}

void FaultInjectionTest::lookupTemplateWrite_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("folder in place of the file") << QStringLiteral("folder");
    QTest::newRow("full disk") << QStringLiteral("full disk");
}

// A lookup file that is missing is written with its default content; when that fails the
// matching goes on with the defaults, the folder is left as it was, and the user is told.
void FaultInjectionTest::lookupTemplateWrite()
{
    QFETCH(QString, fault);
    const QString folder = scratch.filePath(QStringLiteral("lookups-%1/").arg(QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    QVERIFY(QDir().mkpath(folder));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    const LookupTable nations(LookupTable::NationAliases);
    if (fault == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(nations.fileName()));
    const auto before = folderSnapshot(folder);

    KeyMap map;
    ScriptedPrompter prompter;
    {
        const FileSizeLimit fullDisk(fault == QLatin1String("full disk") ? 16 : RLIM_INFINITY);
        nations.applyTo(map, Accents::Fold);
    }
    const auto after = folderSnapshot(folder);
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(after, before);
    // The user is told which file is missing or in the way, and why.
    QCOMPARE(prompter.messages.size(), 1);
    QVERIFY2(prompter.messages.first().text.startsWith(nations.fileName() + QStringLiteral(" could not be ")),
             qPrintable(prompter.messages.first().text));
}

// The protected-players file is made when missing; on a full disk the run goes on without it,
// nothing is left behind, and the user is told.
void FaultInjectionTest::protectedPlayersTemplateWrite()
{
    const QString folder = scratch.filePath(QStringLiteral("protected-full-disk/"));
    QVERIFY(QDir().mkpath(folder));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    Spreadsheet sheet;
    ImportSettings settings;
    settings.protectedPlayers = true;
    TransferMatcher matcher(db, sheet, settings);
    ScriptedPrompter prompter;
    {
        const FileSizeLimit fullDisk(16);
        matcher.loadProtectedStaff(StaffKeyIndex());
    }
    const auto after = folderSnapshot(folder);
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(after.isEmpty());
    QVERIFY(matcher.protectedStaffIds.isEmpty());
    QCOMPARE(prompter.messages.size(), 1);
    QVERIFY2(prompter.messages.first().text.startsWith(protectedPlayersFileName + QStringLiteral(" could not be written: ")),
             qPrintable(prompter.messages.first().text));
}

QTEST_GUILESS_MAIN(FaultInjectionTest)
#include "FaultInjectionTest.moc"
