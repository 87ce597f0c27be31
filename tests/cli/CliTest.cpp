// corvane-cli as a user runs it: what each command prints, writes and exits with, its usage
// errors, and the import options reaching the matching and the import as the window's settings.

#include "Version.h"
#include "database/Database.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/ImportSettings.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/CliRunner.h"
#include "support/TestFiles.h"

#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Runs corvane-cli as a separate process through runCli and checks its exit status, standard
// output, standard error and the files it writes. It works against a sample database that
// initTestCase makes once, with the CLI's own sample command, inside a temporary folder. Several
// tests also run the core classes in this process (Database, Spreadsheet and TransferMatcher,
// through importInProcess) and require the CLI to give the same counts and bytes, so each option
// is seen to reach the matching or the import. Tests that match get their own working directory
// from workingDirectory, because the lookup files are read from and created in the working
// directory. initTestCase must run first, since every other test reads sample and plainTransfers;
// the metatype declaration lets ImportSettings be a QTest data column.
Q_DECLARE_METATYPE(ImportSettings)

namespace {

// The first line of the usage text. exitStatus looks for it on standard output after --help, and
// on standard error after a blank line following every status-2 message.
const QByteArray usageHeading = "Usage: corvane-cli [--quiet] COMMAND ARGUMENTS\n";

} // namespace

// Each private slot is one test, and a slot with a _data twin runs once per row of that table; the
// work folder is shared by all of them, so each test names its own subfolders to avoid clashing.
class CliTest : public QObject
{
    Q_OBJECT

private:
    // Removed with everything under it when the test object is destroyed, since QTemporaryDir
    // removes automatically by default.
    QTemporaryDir work;
    // The folder written by "sample --small" in initTestCase; tests read it and never write into
    // it.
    QString sample;
    QString plainTransfers; // the sample's transfers with the accents of the names dropped

    // A fresh working directory holding the sample's protected players, as a user's would.
    QString workingDirectory(const QString &name)
    {
        const QString dir = work.filePath(QStringLiteral("cwd-") + name);
        // An empty string means the folder or the copy failed; a copy also fails if the file is
        // already there, so each name gives exactly one working directory per run.
        if (!QDir().mkpath(dir) || !QFile::copy(sample + "/vlookup_protected_players.csv", dir + "/vlookup_protected_players.csv"))
            return QString();
        return dir;
    }

    // What the core's matching and import give with settings in the working directory dir: the
    // four counts as corvane-cli prints them and the database saved to dir/db.
    QByteArray importInProcess(const ImportSettings &settings, const QString &dir)
    {
        // The working directory is switched because the matching reads and writes its lookup files
        // there, as the CLI does in the directory runCli starts it in.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir);
        Database database;
        Spreadsheet sheet(true);
        TransferMatcher matcher(database.tables(), sheet, settings);
        QByteArray result;
        // If either the load or the read fails, result stays empty and callers fail on isEmpty;
        // the current directory is still restored below.
        if (database.load(sample + "/index.dat") && sheet.readFile(plainTransfers)) {
            // The same order the CLI follows: find the name columns, match every row for the
            // counts, then import into the loaded tables before saving.
            matcher.detectNameColumns();
            const MatchCounts counts = matcher.matchRows();
            matcher.importRows();
            QDir().mkpath(dir + "/db");
            if (database.save(dir + "/db/index.dat"))
                result = QStringLiteral("Players matched: %1\nPlayers to be created: %2\nProtected players: %3\n"
                                        "Rows with errors: %4\n")
                             .arg(counts.matched).arg(counts.toBeCreated).arg(counts.protectedPlayers).arg(counts.errored)
                             .toUtf8();
        }
        QDir::setCurrent(previous);
        return result;
    }

private slots:
    void initTestCase()
    {
        initTextTables();
        initLocaleDelimiter();
        sample = work.filePath("sample");
        // Every later test depends on this folder, so a failure stops the run here with the CLI's
        // own error text.
        const CliResult made = runCli({"sample", sample, "--small"});
        QVERIFY2(made.exitCode == 0, made.standardError.constData());

        // Names written without their accents match only while accents are ignored.
        QFile transfers(sample + "/transfers.csv");
        QVERIFY(transfers.open(QIODevice::ReadOnly));
        QByteArray plain = transfers.readAll();
        // Each accented letter in the literal becomes one Latin-1 byte and is replaced by the
        // letter at the same index of "eou"; the work is byte by byte, so it reaches only names
        // stored as those single bytes.
        const QByteArray accented = QStringLiteral("\u00e9\u00f6\u00fc").toLatin1();
        for (int i = 0; i < accented.size(); ++i)
            plain.replace(accented[i], "eou"[i]);
        plainTransfers = work.filePath("plain-transfers.csv");
        QFile written(plainTransfers);
        // Compares the written size with the whole buffer so that a short write fails here and not
        // later as a puzzling mismatch.
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(plain) == plain.size());
    }

    void sampleInfoAndSave()
    {
        QVERIFY(QFile::exists(sample + "/transfers.csv"));
        // Generating the sample a second time must give identical bytes in every file, so the
        // sample is deterministic.
        QCOMPARE(runCli({"sample", work.filePath("again"), "--small"}).exitCode, 0);
        QCOMPARE(folderSnapshot(work.filePath("again")), folderSnapshot(sample));

        const CliResult info = runCli({"info", sample});
        QCOMPARE(info.exitCode, 0);
        const QList<QByteArray> lines = info.standardOutput.split('\n');
        // The header text is compared as the CLI prints it, spelling included.
        QCOMPARE(lines.value(0), QByteArray("#\tFilename\tID\tRecords\tOffest\tVersion"));
        // One header line, 22 entry lines, and the empty string that split yields after the final
        // line feed.
        QCOMPARE(lines.size(), 1 + 22 + 1); // the last line ends with a line feed
        QVERIFY(lines.at(1).startsWith("1\tclub.dat\t"));
        QVERIFY(lines.at(22).startsWith("22\tstaff.dat\t"));
        // Naming index.dat directly must print the same as naming its folder.
        QCOMPARE(runCli({"info", sample + "/index.dat"}).standardOutput, info.standardOutput);

        // save into a folder that does not exist yet, and to an index.dat path.
        const QString copy = work.filePath("copies/one");
        // The target folder does not exist yet, so save must create it.
        QCOMPARE(runCli({"save", sample, copy}).exitCode, 0);
        QCOMPARE(runCli({"save", sample + "/index.dat", work.filePath("two/index.dat")}).exitCode, 0);
        // The copy's file list drives the loop, so the count check below is what makes sure no
        // file is missing from the copy.
        for (const QString &file : QDir(copy).entryList(QDir::Files)) {
            QFile a(sample + "/" + file), b(copy + "/" + file), c(work.filePath("two/") + file);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
            const QByteArray original = a.readAll();
            QVERIFY2(b.readAll() == original && c.readAll() == original, qPrintable(file));
        }
        // Twenty files: index.dat and the 19 table files the sample message names.
        QCOMPARE(QDir(copy).entryList(QDir::Files).size(), 20);
    }

    // sample says where it wrote (a relative OUT as a full path) and what: the counts it names
    // are those the written database holds and those a match of its spreadsheet finds.
    void sampleMessage()
    {
        // OUT is given as the relative "told" and resolved against work.path(), the directory the
        // CLI runs in.
        const CliResult made = runCli({"sample", "told", "--small"}, work.path());
        QCOMPARE(made.exitCode, 0);
        // The CLI must print this full path; canonicalPath turns the temporary folder into the
        // same form, symbolic links resolved, so the comparison is exact.
        const QString folder = QDir(work.path()).canonicalPath() + "/told";
        const QList<QByteArray> lines = made.standardOutput.split('\n');
        // Three message lines and the empty piece after the last line feed.
        QCOMPARE(lines.size(), 3 + 1);

        Database database;
        QVERIFY(database.load(folder + "/index.dat"));
        const Tables &t = database.tables();
        QCOMPARE(QString::fromUtf8(lines.at(0)),
                 QStringLiteral("Wrote a sample database to %1: index.dat and 19 table files holding %2 staff (%3 players), "
                                "%4 clubs and %5 nations.")
                     .arg(folder).arg(t.staff.size()).arg(t.players.size()).arg(t.clubs.size()).arg(t.nations.size()));

        // Data rows: the lines after the header.
        const auto rowsOf = [](const QString &path) {
            QFile file(path);
            // Counts line feeds minus the header's, which assumes every line ends with one; -1
            // stands for a file that would not open.
            return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') - 1 : -1;
        };
        const QString cwd = work.filePath("cwd-told");
        // This folder holds no protected players copy, unlike the ones workingDirectory makes.
        QVERIFY(QDir().mkpath(cwd)); // the lookup files the match creates go there
        const QList<QByteArray> counts = runCli({"match", folder, folder + "/transfers.csv"}, cwd).standardOutput.split('\n');
        // Reads the number after the last space of a count line: index 1 is "Players to be
        // created", index 3 "Rows with errors", as importInProcess also lays them out.
        const auto count = [&counts](int line) { return counts.value(line).split(' ').last().toInt(); };
        // A row without a name counts as to be created, and creates nobody.
        Spreadsheet transfers(false);
        QVERIFY(transfers.readFile(folder + "/transfers.csv"));
        int unnamed = 0;
        for (int row = 0; row < transfers.dataRowCount(); ++row)
            unnamed += (transfers.cell(row, 0) + transfers.cell(row, 1) + transfers.cell(row, 2)).isEmpty() ? 1 : 0;
        // The message below says "1 row without a name" as fixed text, so exactly one such row
        // must be in the sample.
        QCOMPARE(unnamed, 1);
        QCOMPARE(QString::fromUtf8(lines.at(1)),
                 QStringLiteral("Wrote %1/transfers.csv: a transfer spreadsheet of %2 rows for this database (%3 new players, "
                                "%4 rows with errors, 1 row without a name); its first 7 rows show what the review points out.")
                     .arg(folder).arg(rowsOf(folder + "/transfers.csv")).arg(count(1) - unnamed).arg(count(3)));
        QCOMPARE(QString::fromUtf8(lines.at(2)),
                 QStringLiteral("Wrote %1/vlookup_protected_players.csv: an example list of %2 protected players; copy it "
                                "into the working folder to use it.")
                     .arg(folder).arg(rowsOf(folder + "/vlookup_protected_players.csv")));
    }

    // Every row: the exit status, a part of standard output or error, and that nothing was
    // written to OUT. Status 2 also shows the usage on standard error, status 0 on --help on
    // standard output.
    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // a part of standard error (standard output for status 0)

        // Placeholders beginning with @ in arguments and messages are swapped for real paths by
        // exitStatus before the run.
        const QString usage = QString::fromLatin1(usageHeading);
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage;
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage;
        QTest::newRow("--help before a command") << QStringList{"--help", "info"} << 0 << usage;
        // CORVANE_VERSION is spliced in by string-literal concatenation, so it has to expand to a
        // string literal.
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "corvane-cli " CORVANE_VERSION "\n";

        QTest::newRow("no command") << QStringList{} << 2 << "corvane-cli: no command given";
        QTest::newRow("unknown command") << QStringList{"merge", "a"} << 2 << "unknown command \"merge\"";
        // The option is not known before the command, so it is reported as the command word.
        QTest::newRow("unknown option before the command") << QStringList{"--bogus", "info"} << 2 << "unknown command \"--bogus\"";

        QTest::newRow("info without DB") << QStringList{"info"} << 2 << "info needs exactly one argument";
        QTest::newRow("info with two") << QStringList{"info", "a", "b"} << 2 << "info needs exactly one argument";
        QTest::newRow("info with an option") << QStringList{"info", "--all"} << 2 << "info needs exactly one argument";
        QTest::newRow("save with one") << QStringList{"save", "a"} << 2 << "save needs two arguments";
        QTest::newRow("sample unknown option") << QStringList{"sample", "x", "--big"} << 2 << "sample needs one folder";
        QTest::newRow("export too few") << QStringList{"export", "@SAMPLE", "0"} << 2 << "export needs DB, EXPORT and OUT_FILE";
        QTest::newRow("export too many") << QStringList{"export", "@SAMPLE", "0", "@OUT", "extra"} << 2 << "export needs";
        // export --list gives the numbers 0 to 6, so 7 is the first beyond them.
        QTest::newRow("export ID beyond the catalogue") << QStringList{"export", "@SAMPLE", "7", "@OUT"} << 2 << "unknown export \"7\"";
        // Titles are matched with their case: "Clubs" is known, "clubs" is not.
        QTest::newRow("export title in other case") << QStringList{"export", "@SAMPLE", "clubs", "@OUT"} << 2 << "unknown export";

        QTest::newRow("match without SHEET") << QStringList{"match", "@SAMPLE"} << 2 << "DB and SHEET are required";
        QTest::newRow("match with three") << QStringList{"match", "@SAMPLE", "@SHEET", "x"} << 2 << "too many arguments";
        QTest::newRow("match unknown option") << QStringList{"match", "@SAMPLE", "@SHEET", "--accents"} << 2 << "unknown option \"--accents\"";
        QTest::newRow("--out without its value") << QStringList{"match", "@SAMPLE", "@SHEET", "--out"} << 2 << "--out needs a value";
        QTest::newRow("import without --out") << QStringList{"import", "@SAMPLE", "@SHEET"} << 2 << "import needs --out OUT";
        QTest::newRow("match with --changes") << QStringList{"match", "@SAMPLE", "@SHEET", "--changes", "@OUT"} << 2
                                              << "--changes belongs to import";
        QTest::newRow("--report without its value") << QStringList{"match", "@SAMPLE", "@SHEET", "--report"} << 2
                                                    << "--report needs a value";
        QTest::newRow("match with --skip-errors") << QStringList{"match", "@SAMPLE", "@SHEET", "--skip-errors"} << 2
                                                  << "--skip-errors belongs to import";
        QTest::newRow("export --list with arguments") << QStringList{"export", "--list", "@SAMPLE"} << 2
                                                      << "export --list takes no arguments";
        QTest::newRow("exchange rate above 99.99")
            << QStringList{"import", "@SAMPLE", "@SHEET", "--out", "@OUT", "--exchange-rate", "100"} << 2
            << "--exchange-rate takes a number from 0 to 99.99, not \"100\"";
        QTest::newRow("exchange rate below 0") << QStringList{"match", "@SAMPLE", "@SHEET", "--exchange-rate", "-1"} << 2
                                               << "--exchange-rate takes a number from 0 to 99.99, not \"-1\"";
        // A decimal comma is accepted (see importOptions), but not two separators, nor a comma and
        // a point together as in the next row.
        QTest::newRow("exchange rate not a number") << QStringList{"match", "@SAMPLE", "@SHEET", "--exchange-rate", "1,5,0"} << 2
                                                    << "not \"1,5,0\"";
        QTest::newRow("exchange rate with a comma and a point") << QStringList{"match", "@SAMPLE", "@SHEET", "--exchange-rate", "1,0.5"}
                                                                << 2 << "not \"1,0.5\"";
        QTest::newRow("exchange rate without its value") << QStringList{"match", "@SAMPLE", "@SHEET", "--exchange-rate"} << 2
                                                         << "--exchange-rate needs a value";
        QTest::newRow("year adjustment above 99")
            << QStringList{"import", "@SAMPLE", "@SHEET", "--out", "@OUT", "--year-adjustment", "100"} << 2
            << "--year-adjustment takes a whole number from 0 to 99, not \"100\"";
        QTest::newRow("year adjustment not whole") << QStringList{"match", "@SAMPLE", "@SHEET", "--year-adjustment", "1.5"} << 2
                                                   << "not \"1.5\"";

        // Status 1 marks a failure while running, as opposed to status 2 for arguments that are
        // wrong before anything is read.
        QTest::newRow("info of a missing folder") << QStringList{"info", "@MISSING"} << 1 << "index.dat: No such file or directory";
        // The damaged index.dat that exitStatus writes is made to look as if it holds three
        // entries.
        QTest::newRow("info of a damaged directory") << QStringList{"info", "@DAMAGED"} << 1 << "index.dat: holds 3 entries";
        QTest::newRow("save of a damaged directory") << QStringList{"save", "@DAMAGED", "@OUT"} << 1 << "index.dat: holds 3 entries";
        QTest::newRow("save below a file") << QStringList{"save", "@SAMPLE", "@FILE/out"} << 1 << "could not be created: Not a directory";
        QTest::newRow("sample below a file") << QStringList{"sample", "@FILE/out", "--small"} << 1 << "could not be created: Not a directory";
        QTest::newRow("sample over a database") << QStringList{"sample", "@DAMAGED", "--small"} << 1
                                                << "already holds a database (index.dat); give --force to replace it";
        QTest::newRow("export of a missing database") << QStringList{"export", "@MISSING", "0", "@OUT"} << 1 << "index.dat";
        QTest::newRow("export to an unwritable file") << QStringList{"export", "@SAMPLE", "Clubs", "@FILE/clubs.csv"} << 1
                                                      << "@FILE/clubs.csv";
        QTest::newRow("match of a missing spreadsheet") << QStringList{"match", "@SAMPLE", "@MISSING"} << 1
                                                        << "@MISSING: No such file or directory";
        QTest::newRow("match of a workbook") << QStringList{"match", "@SAMPLE", "@WORKBOOK"} << 1
                                             << "@WORKBOOK: it is an Excel or LibreOffice workbook: save it as CSV first";
        QTest::newRow("match of a folder") << QStringList{"match", "@SAMPLE", "@SAMPLE"} << 1 << "@SAMPLE: it is a folder, not a file";
        QTest::newRow("match of a device") << QStringList{"match", "@SAMPLE", "/dev/zero"} << 1 << "/dev/zero: it is a device, not a file";
        QTest::newRow("import of a workbook") << QStringList{"import", "@SAMPLE", "@WORKBOOK", "--out", "@OUT"} << 1
                                              << "save it as CSV first";
        QTest::newRow("import of a damaged directory") << QStringList{"import", "@DAMAGED", "@SHEET", "--out", "@OUT"} << 1
                                                       << "index.dat: holds 3 entries";
        // With --force the sample replaces the damaged folder; the empty message is contained in
        // any output, so only the status and the absence of OUT are checked.
        QTest::newRow("sample over a database, forced") << QStringList{"sample", "@DAMAGED", "--small", "--force"} << 0 << "";
    }
    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);

        const QString damaged = work.filePath("damaged");
        // The fixtures are rewritten for every row, so a row cannot depend on what an earlier row
        // did to them.
        QDir().mkpath(damaged);
        QFile index(damaged + "/index.dat");
        QVERIFY(index.open(QIODevice::WriteOnly));
        // Zero bytes, 8 + 67 * 3 = 209 of them; the rows expect the CLI to reject the file as
        // holding 3 entries.
        index.write(QByteArray(8 + 67 * 3, '\0'));
        index.close();
        QFile workbook(work.filePath("book.xlsx"));
        QVERIFY(workbook.open(QIODevice::WriteOnly));
        // A file named .xlsx that starts with these eight bytes followed by 200 filler bytes; the
        // rows expect it to be refused as a workbook.
        workbook.write(QByteArray("PK\x03\x04\x14\0\x06\0", 8) + QByteArray(200, 'x'));
        workbook.close();
        // An empty regular file, so any path below it ("@FILE/out") cannot be created and fails
        // with "Not a directory".
        QFile file(work.filePath("a-file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        const QString out = work.filePath("failure-out");
        // No placeholder contains another, so the order of these replacements does not matter; the
        // same function also fills in the expected message.
        const auto place = [&](QString text) {
            text.replace("@MISSING", work.filePath("missing"));
            text.replace("@DAMAGED", damaged);
            text.replace("@SAMPLE", sample);
            text.replace("@SHEET", sample + "/transfers.csv");
            text.replace("@FILE", work.filePath("a-file"));
            text.replace("@WORKBOOK", work.filePath("book.xlsx"));
            text.replace("@OUT", out);
            return text;
        };
        for (QString &a : arguments)
            a = place(a);
        const CliResult result = runCli(arguments, work.path());
        QCOMPARE(result.exitCode, exitCode);
        // Status 0 rows, help and version, print to standard output; every other status is checked
        // on standard error.
        const QByteArray &shown = exitCode == 0 ? result.standardOutput : result.standardError;
        QVERIFY2(shown.contains(place(message).toUtf8()), shown.constData());
        if (exitCode == 2)
            QVERIFY2(result.standardError.contains("\n\n" + usageHeading), result.standardError.constData());
        else if (exitCode == 1)
            QVERIFY(result.standardOutput.isEmpty());
        // No row may leave anything at OUT: refused and failed runs write nothing.
        QVERIFY(!QFileInfo::exists(out));
    }

    // export --list and the help name the seven exports with their numbers.
    void exportList()
    {
        const CliResult list = runCli({"export", "--list"});
        QCOMPARE(list.exitCode, 0);
        const QList<QByteArray> lines = list.standardOutput.split('\n');
        // Seven exports, one per line, and the empty piece after the last line feed.
        QCOMPARE(lines.size(), 7 + 1);
        QCOMPARE(lines.at(0), QByteArray("0\tCities"));
        QCOMPARE(lines.at(1), QByteArray("1\tClubs"));
        QVERIFY(lines.at(6).startsWith("6\t"));
        // The help text lists the exports as number, space, title, unlike the tab that --list
        // uses.
        QVERIFY(runCli({"--help"}).standardOutput.contains("1 Clubs"));
    }

    // The review has one row per data row, numbered as a spreadsheet program numbers them, and
    // files under "Error" exactly the rows counted as errors, each saying what was not found.
    // The change list names every player the import created, and asking for it changes nothing
    // in what the import writes.
    void reviewAndChangeFiles()
    {
        const QString cwd = workingDirectory("review");
        const QString sheetPath = sample + "/transfers.csv";
        // The review is written inside the test's own working directory, next to the lookup files
        // the match creates.
        const CliResult match = runCli({"match", sample, sheetPath, "--report", cwd + "/review.csv"}, cwd);
        QVERIFY2(match.exitCode == 0, match.standardError.constData());
        Spreadsheet transfers(false);
        QVERIFY(transfers.readFile(sheetPath));
        Spreadsheet report(false);
        QVERIFY(report.readFile(cwd + "/review.csv"));
        QCOMPARE(report.headerCell(0, 0), QStringLiteral("Row"));
        QCOMPARE(report.dataRowCount(), transfers.dataRowCount());
        int errors = 0;
        int news = 0;
        for (int row = 0; row < report.dataRowCount(); ++row) {
            // The header is row 1, so data row 0 is "2", the number a spreadsheet program shows.
            QCOMPARE(report.cell(row, 0), QString::number(row + 2));
            QCOMPARE(report.dataRow(row).size(), 6);
            if (report.cell(row, 1) == "Error") {
                ++errors;
                // Column 3 holds the reason; every error row has to name something not found.
                QVERIFY2(report.cell(row, 3).contains(" not found"), qPrintable(report.cell(row, 3)));
            }
            if (report.cell(row, 1) == "New player")
                ++news;
        }
        QVERIFY(errors > 0 && news > 0);
        // The rows filed under "Error" must number exactly what the "Rows with errors" count line
        // says.
        QVERIFY2(match.standardOutput.contains(QStringLiteral("Rows with errors: %1\n").arg(errors).toUtf8()),
                 match.standardOutput.constData());

        // An import without --changes gives the database to compare against, so asking for the
        // change list is shown to leave the result unchanged.
        const CliResult plain = runCli({"import", sample, sheetPath, "--out", cwd + "/plain"}, cwd);
        QCOMPARE(plain.exitCode, 0);
        const CliResult import =
            runCli({"import", sample, sheetPath, "--out", cwd + "/db", "--changes", cwd + "/changes.csv"}, cwd);
        QVERIFY2(import.exitCode == 0, import.standardError.constData());
        // import prints the same four counts as match on the same sheet.
        QCOMPARE(import.standardOutput, match.standardOutput);
        QCOMPARE(folderSnapshot(cwd + "/db"), folderSnapshot(cwd + "/plain"));
        Spreadsheet changes(false);
        QVERIFY(changes.readFile(cwd + "/changes.csv"));
        QCOMPARE(changes.headerCell(0, 3), QStringLiteral("Field"));
        QSet<QString> created;
        for (int row = 0; row < changes.dataRowCount(); ++row) {
            // A "Created" row names the player in column 1; any other row is a field change whose
            // two following cells must differ, so no entry records a value left the same.
            if (changes.cell(row, 3) == "Created")
                created.insert(changes.cell(row, 1));
            else
                QVERIFY(changes.cell(row, 4) != changes.cell(row, 5));
        }
        QVERIFY(!created.isEmpty());
        const QByteArray toBeCreated = match.standardOutput.split('\n').value(1);
        // Rows to be created include ones that create nobody, such as the unnamed row, so the
        // created players can number fewer but never more.
        QVERIFY2(created.size() <= toBeCreated.mid(toBeCreated.indexOf(": ") + 2).toInt(), toBeCreated.constData());

        // --skip-errors: standard output is the four counts still, and no row filed under "Error"
        // changes anything.
        const CliResult skipping = runCli({"import", sample, sheetPath, "--out", cwd + "/skipped", "--skip-errors",
                                           "--changes", cwd + "/skipped-changes.csv"},
                                          cwd);
        QVERIFY2(skipping.exitCode == 0, skipping.standardError.constData());
        QCOMPARE(skipping.standardOutput, match.standardOutput);
        // Standard error says how many rows with errors, that would have changed something, stayed out.
        const QRegularExpression leftOut(QStringLiteral("corvane-cli: ([1-9][0-9]*) row\\(s\\) with errors left out"));
        const QRegularExpressionMatch said = leftOut.match(QString::fromUtf8(skipping.standardError));
        QVERIFY2(said.hasMatch(), skipping.standardError.constData());
        const QByteArray errorCount = match.standardOutput.split('\n').value(3);
        // Only error rows that would have changed something are counted as left out, so the number
        // can be below the error count but not above it.
        QVERIFY(said.captured(1).toInt() <= errorCount.mid(errorCount.indexOf(": ") + 2).toInt());
        QSet<QString> errorRows;
        for (int row = 0; row < report.dataRowCount(); ++row) {
            if (report.cell(row, 1) == "Error")
                errorRows.insert(report.cell(row, 0));
        }
        Spreadsheet skippedChanges(false);
        QVERIFY(skippedChanges.readFile(cwd + "/skipped-changes.csv"));
        // Skipping removes the changes of the error rows but must keep the others, so the list
        // shrinks without becoming empty.
        QVERIFY(skippedChanges.dataRowCount() > 0 && skippedChanges.dataRowCount() < changes.dataRowCount());
        for (int row = 0; row < skippedChanges.dataRowCount(); ++row)
            QVERIFY2(!errorRows.contains(skippedChanges.cell(row, 0)), qPrintable(skippedChanges.cell(row, 0)));
        // The left-out rows made a difference, so the saved database must differ from the one
        // written without skipping.
        QVERIFY(folderSnapshot(cwd + "/skipped") != folderSnapshot(cwd + "/plain"));

        // The path runs through review.csv, which is a file, so the report cannot be created and
        // the run fails with status 1.
        const CliResult unwritable = runCli({"match", sample, sheetPath, "--report", cwd + "/review.csv/inside"}, cwd);
        QCOMPARE(unwritable.exitCode, 1);
        QVERIFY2(unwritable.standardError.contains("the review could not be written"), unwritable.standardError.constData());
    }

    // --no-club-lookup is "Club Name Lookup: Disabled": vlookup_clubs.csv is neither read nor
    // created, while the other lookup files are.
    void noClubLookup()
    {
        const QString sheetPath = sample + "/transfers.csv";
        const QString bare = workingDirectory("no-club-lookup");
        const CliResult without = runCli({"match", sample, sheetPath, "--no-club-lookup"}, bare);
        QCOMPARE(without.exitCode, 0);
        // With the lookup disabled the clubs file is not even created, while the nations lookup
        // file still is.
        QVERIFY(!QFile::exists(bare + "/vlookup_clubs.csv"));
        QVERIFY(QFile::exists(bare + "/vlookup_nations.csv"));

        // An alias for a club the sheet names and the database lacks counts only with the lookup.
        Spreadsheet review(false);
        // The report comes from a run with the lookup disabled; it is used only to find a club
        // name the database lacks.
        QVERIFY(runCli({"match", sample, sheetPath, "--report", bare + "/review.csv"}, bare).exitCode == 0);
        QVERIFY(review.readFile(bare + "/review.csv"));
        QString missingClub;
        for (int row = 0; row < review.dataRowCount() && missingClub.isEmpty(); ++row) {
            const QString why = review.cell(row, 3);
            if (why.startsWith("Club '"))
                missingClub = why.section('\'', 1, 1);
        }
        QVERIFY(!missingClub.isEmpty());
        QFile aliases(bare + "/vlookup_clubs.csv");
        QVERIFY(aliases.open(QIODevice::WriteOnly));
        // A lookup file of two columns with CR LF line ends, the header first, sending the missing
        // club to "_free".
        aliases.write(QStringLiteral("Find:,Replace with:\r\n%1,_free\r\n").arg(missingClub).toLatin1());
        aliases.close();
        const CliResult withLookup = runCli({"match", sample, sheetPath}, bare);
        const CliResult skipped = runCli({"match", sample, sheetPath, "--no-club-lookup"}, bare);
        // With --no-club-lookup the file just written is ignored, so the output equals that of the
        // run before the file existed.
        QCOMPARE(skipped.standardOutput, without.standardOutput);
        // Without the option the alias is used, and it must change at least one count.
        QVERIFY(withLookup.standardOutput != without.standardOutput);
    }

    // The matching ran (its counts are printed), but its result could not be kept: the failure
    // names the file and the system's reason.
    void matchedSheetUnwritable()
    {
        const QString blocker = work.filePath("not-a-folder");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The output path lies below a regular file, so the file cannot be created after the
        // matching has run.
        const CliResult result = runCli({"match", sample, sample + "/transfers.csv", "--out", blocker + "/m.csv"}, work.path());
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.standardError.contains(
                     (blocker + "/m.csv: the matched spreadsheet could not be written: Not a directory").toUtf8()),
                 result.standardError.constData());
    }

    // Each import option as the window's setting of the same name: corvane-cli's counts and
    // database equal the core's run with that setting, and differ from the defaults' (so the
    // option is seen to reach the matching or the import).
    void importOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<ImportSettings>("settings");

        // Each row starts from the defaults and changes one setting, except where a row keeps the
        // previous row's settings on purpose, as the exchange-rate rows and the last row do.
        ImportSettings settings;
        settings.accents = Accents::Keep;
        QTest::newRow("--use-accents") << QStringList{"--use-accents"} << settings;
        settings = ImportSettings();
        settings.shortAndLongClubNames = false;
        QTest::newRow("--short-names-only") << QStringList{"--short-names-only"} << settings;
        settings = ImportSettings();
        settings.protectedPlayers = false;
        QTest::newRow("--no-protected") << QStringList{"--no-protected"} << settings;
        settings = ImportSettings();
        settings.exchangeRate = 2.5;
        QTest::newRow("--exchange-rate") << QStringList{"--exchange-rate", "2.5"} << settings;
        settings.exchangeRate = 0.5;
        // A decimal comma reads as a decimal point: "0,5" must give 0.5.
        QTest::newRow("--exchange-rate with a decimal comma") << QStringList{"--exchange-rate", "0,5"} << settings;
        settings.exchangeRate = 0.33333;
        // Six decimals are given but the settings hold five: "0.333333" must give the same run as
        // 0.33333.
        QTest::newRow("--exchange-rate to five decimals") << QStringList{"--exchange-rate", "0.333333"} << settings;
        settings = ImportSettings();
        settings.yearAdjustment = 3;
        QTest::newRow("--year-adjustment") << QStringList{"--year-adjustment", "3"} << settings;
        // Built on top of the year-adjustment row, so yearAdjustment stays 3 and all five options
        // are set together.
        settings.accents = Accents::Keep;
        settings.shortAndLongClubNames = false;
        settings.protectedPlayers = false;
        settings.exchangeRate = 0.5;
        // The last option uses the "--name=value" form instead of a separate value argument.
        QTest::newRow("all together, --exchange-rate=0.5")
            << QStringList{"--use-accents", "--short-names-only", "--no-protected", "--exchange-rate=0.5", "--year-adjustment", "3"}
            << settings;
    }
    void importOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(ImportSettings, settings);

        const QString defaults = work.filePath("cwd-defaults");
        // The defaults are computed once: the first row creates cwd-defaults, and later rows find
        // it already there.
        if (!QFileInfo::exists(defaults))
            QVERIFY(!importInProcess(ImportSettings(), workingDirectory("defaults")).isEmpty());
        // Runs of non-word characters become "-": "--exchange-rate with a decimal comma" gives
        // "-exchange-rate-with-a-decimal-comma", a distinct folder name for each row.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-");
        const QString core = workingDirectory("core" + name);
        const QByteArray counts = importInProcess(settings, core);
        QVERIFY(!counts.isEmpty());
        // A setting that left the database as the defaults leave it would prove nothing, so the
        // row must differ.
        QVERIFY(folderSnapshot(core + "/db") != folderSnapshot(defaults + "/db"));

        const QString cwd = workingDirectory("cli" + name);
        const CliResult result =
            runCli(QStringList{"import", sample, plainTransfers, "--out", cwd + "/db"} + options, cwd);
        QVERIFY2(result.exitCode == 0, result.standardError.constData());
        QCOMPARE(result.standardOutput, counts);
        // Every file of the saved database must match byte for byte, not just the printed counts.
        QCOMPARE(folderSnapshot(cwd + "/db"), folderSnapshot(core + "/db"));
    }

    // "-" reads the spreadsheet from standard input: the same counts and the same result file
    // as from the file itself.
    void spreadsheetFromStandardInput()
    {
        const QString fromFile = workingDirectory("stdin-file");
        const CliResult expected = runCli({"match", sample, plainTransfers, "--out", fromFile + "/matched.csv"}, fromFile);
        QVERIFY2(expected.exitCode == 0, expected.standardError.constData());

        const QString fromPipe = workingDirectory("stdin-pipe");
        // QProcess is used directly so that standard input can be fed from the file, with "-" as
        // the sheet argument.
        QProcess cli;
        cli.setWorkingDirectory(fromPipe);
        cli.setStandardInputFile(plainTransfers);
        cli.start(QStringLiteral(CORVANE_CLI_PATH), {"--quiet", "match", sample, "-", "--out", fromPipe + "/matched.csv"});
        // Waits up to 300000 ms, five minutes, before counting the run as failed.
        QVERIFY(cli.waitForFinished(300000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        // Even with --quiet, the counts on standard output are the same as those of the run
        // reading the file.
        QCOMPARE(cli.readAllStandardOutput(), expected.standardOutput);
        QCOMPARE(fileBytes(fromPipe + "/matched.csv"), fileBytes(fromFile + "/matched.csv"));
    }

    // An output that names an input, by any path that leads to it, or another output is refused
    // before anything is read or written.
    void outputsNeverOverwriteInputs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("--report naming the sheet") << QStringList{"match", "@DB", "@SHEET", "--report", "@SHEET"}
                                                   << "--report @SHEET is the transfer spreadsheet";
        QTest::newRow("--out through a symbolic link to the sheet") << QStringList{"match", "@DB", "@SHEET", "--out", "@LINK"}
                                                                    << "--out @LINK is the transfer spreadsheet";
        QTest::newRow("--report naming another name of the sheet")
            << QStringList{"match", "@DB", "@SHEET", "--report", "@HARDLINK"} << "is the transfer spreadsheet";
        QTest::newRow("--changes naming a file of the database read")
            << QStringList{"import", "@DB", "@SHEET", "--out", "@OUT", "--changes", "@DB/staff.dat"}
            << "--changes @DB/staff.dat is a file of the database read from";
        QTest::newRow("--changes naming a file of the database saved")
            << QStringList{"import", "@DB", "@SHEET", "--out", "@OUT", "--changes", "@OUT/./index.dat"}
            << "is a file of the database saved to @OUT";
        QTest::newRow("--report naming a lookup file") << QStringList{"match", "@DB", "@SHEET", "--report", "vlookup_nations.csv"}
                                                       << "is a lookup file of the working directory";
        QTest::newRow("--changes naming the --report")
            << QStringList{"import", "@DB", "@SHEET", "--out", "@OUT", "--report", "@CWD/r.csv", "--changes", "r.csv"}
            << "--changes r.csv is the file given to --report";
        QTest::newRow("--out saving the database over the sheet")
            << QStringList{"import", "@DB", "@DB/index.dat", "--out", "@DB"} << "is the transfer spreadsheet";
        QTest::newRow("export over a file of its database") << QStringList{"export", "@DB", "Cities", "@DB/city.dat"}
                                                            << "@DB/city.dat is a file of the database read from @DB";
    }
    void outputsNeverOverwriteInputs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Each row has its own working directory, and the data tag's non-word runs become "-" to
        // form a valid folder name.
        const QString cwd = workingDirectory(QStringLiteral("collisions-%1").arg(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-"));
        QVERIFY(!cwd.isEmpty());
        // The match creates the lookup files, so the "lookup file" row has a real file that an
        // output could overwrite.
        QVERIFY(runCli({"match", sample, plainTransfers}, cwd).exitCode == 0); // makes the lookup files
        const QString db = cwd + "/db";
        QVERIFY(runCli({"save", sample, db}).exitCode == 0);
        const QString sheetPath = cwd + "/sheet.csv";
        QVERIFY(QFile::copy(plainTransfers, sheetPath));
        // A symbolic link and, on the next line, a hard link: both are other paths to the same
        // sheet, and both must be recognised.
        QVERIFY(QFile::link(sheetPath, cwd + "/link.csv"));
        // POSIX link() returns 0 on success; it makes a second name for the same file, which no
        // path comparison alone can show.
        QVERIFY(::link(QFile::encodeName(sheetPath).constData(), QFile::encodeName(cwd + "/hard.csv").constData()) == 0);
        const QString out = cwd + "/out";
        const auto place = [&](QString text) {
            // "@LINK" cannot match inside "@HARDLINK", since the text after "@" differs, so the
            // order of these replacements is safe.
            return text.replace("@DB", db).replace("@SHEET", sheetPath).replace("@LINK", cwd + "/link.csv")
                .replace("@HARDLINK", cwd + "/hard.csv").replace("@OUT", out).replace("@CWD", cwd);
        };
        for (QString &a : arguments)
            a = place(a);
        const QMap<QString, QByteArray> database = folderSnapshot(db);
        // The whole working directory is compared, which covers the sheet, both links and the
        // lookup files.
        const QMap<QString, QByteArray> workingFiles = folderSnapshot(cwd);

        const CliResult result = runCli(arguments, cwd);
        // A clash is a usage error, status 2, found before anything is read.
        QVERIFY2(result.exitCode == 2, qPrintable(arguments.join(' ') + "\n" + result.standardError));
        QVERIFY2(result.standardError.contains(place(message).toUtf8()), result.standardError.constData());
        QCOMPARE(folderSnapshot(db), database);
        QCOMPARE(folderSnapshot(cwd), workingFiles);
        // No row may create the output database folder.
        QVERIFY(!QFileInfo::exists(out));
    }

    // A sheet ending with an empty line (CR LF CR LF, as many programs save) gives exactly
    // what the sheet without it gives: no player from nothing.
    void blankLineAddsNoRow()
    {
        const QString cwd = workingDirectory("blank-line");
        QVERIFY(!cwd.isEmpty());
        QByteArray bytes = fileBytes(sample + "/transfers.csv");
        // The sample sheet ends with CR LF, so adding one more CR LF makes the final CR LF CR LF.
        QVERIFY(bytes.endsWith("\r\n"));
        QFile blank(cwd + "/blank.csv");
        // The written size must be the original plus two bytes.
        QVERIFY(blank.open(QIODevice::WriteOnly) && blank.write(bytes + "\r\n") == bytes.size() + 2);
        blank.close();
        const CliResult plain = runCli({"import", sample, sample + "/transfers.csv", "--out", cwd + "/plain", "--changes", cwd + "/plain.csv"}, cwd);
        QVERIFY2(plain.exitCode == 0, plain.standardError.constData());
        const CliResult withBlank = runCli({"import", sample, cwd + "/blank.csv", "--out", cwd + "/blank", "--changes", cwd + "/blank-changes.csv"}, cwd);
        QVERIFY2(withBlank.exitCode == 0, withBlank.standardError.constData());
        QCOMPARE(withBlank.standardOutput, plain.standardOutput);
        QCOMPARE(folderSnapshot(cwd + "/blank"), folderSnapshot(cwd + "/plain"));
        // Even the change lists must be byte for byte the same, so the blank line yields no row at
        // all.
        QCOMPARE(fileBytes(cwd + "/blank-changes.csv"), fileBytes(cwd + "/plain.csv"));
    }

    // A sheet that cannot be a transfer spreadsheet is refused with what it looks like; the
    // importer-format exports are read.
    void refusesSheetsThatAreNoTransferSheets()
    {
        const QString cwd = workingDirectory("refused");
        QVERIFY(!cwd.isEmpty());
        QCOMPARE(runCli({"export", sample, "Cities", cwd + "/cities.csv"}, cwd).exitCode, 0);
        // An export of the Cities table is refused with status 1 and a message naming what it is.
        const CliResult cities = runCli({"import", sample, cwd + "/cities.csv", "--out", cwd + "/db"}, cwd);
        QCOMPARE(cities.exitCode, 1);
        QVERIFY2(cities.standardError.contains("This is Corvane's \"Cities\" export, not a transfer spreadsheet"),
                 cities.standardError.constData());
        QVERIFY(cities.standardOutput.isEmpty());
        // The refusal comes before the database is saved, so --out is never created.
        QVERIFY(!QFileInfo::exists(cwd + "/db"));

        QCOMPARE(runCli({"export", sample, "4", cwd + "/staff.csv"}, cwd).exitCode, 0);
        // Unlike Cities, this export is accepted as a sheet that can be matched.
        QCOMPARE(runCli({"match", sample, cwd + "/staff.csv"}, cwd).exitCode, 0);
    }

    // With staff count 0 in index.dat the staff records lie outside every stretch: a save over
    // them writes nothing and says what would go, until --force.
    void lossNeedsForce()
    {
        const QString db = work.filePath("lossy");
        // Clears a leftover of an earlier run, since save writes into the folder and the bytes
        // below assume a fresh copy.
        QDir(db).removeRecursively();
        QVERIFY(runCli({"save", sample, db}).exitCode == 0);
        QByteArray index = fileBytes(db + "/index.dat");
        const qint32 none = 0;
        // Sets the staff count to 0, as the test's comment says, by writing four zero bytes at
        // offset 8 + 67 * 7 + 55 = 532; zero looks the same in either byte order.
        index.replace(8 + 67 * 7 + 55, 4, QByteArray(reinterpret_cast<const char *>(&none), 4));
        QFile file(db + "/index.dat");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(index) == index.size());
        file.close();
        const QMap<QString, QByteArray> before = folderSnapshot(db);

        // Both a plain save and an import saving with --out must refuse with status 1 and leave
        // every file of the folder untouched.
        for (const QStringList &command : {QStringList{"save", db, db}, QStringList{"import", db, plainTransfers, "--out", db}}) {
            const CliResult refused = runCli(command, work.path());
            QCOMPARE(refused.exitCode, 1);
            // The message must state the loss as the count and size of the staff records that
            // would go.
            QVERIFY2(refused.standardError.contains("(380 staff records of 110 bytes)"), refused.standardError.constData());
            QVERIFY2(refused.standardError.contains("give --force"), refused.standardError.constData());
            QCOMPARE(folderSnapshot(db), before);
        }
        QCOMPARE(runCli({"save", db, db, "--force"}).exitCode, 0);
        // Once forced, the save drops the records that lie outside every stretch, so staff.dat
        // shrinks.
        QVERIFY(fileBytes(db + "/staff.dat").size() < before.value("staff.dat").size());
    }

    // The warning about rows holding "<" or ">" speaks to a command-line user: no buttons.
    void unexpectedCharactersWarning()
    {
        QFile transfers(plainTransfers);
        QVERIFY(transfers.open(QIODevice::ReadOnly));
        QByteArray bytes = transfers.readAll();
        bytes.insert(bytes.indexOf('\n') + 1, "<b>,x\r\n");
        const QString cwd = workingDirectory("angles");
        const QString sheet = cwd + "/html.csv";
        QFile html(sheet);
        QVERIFY(html.open(QIODevice::WriteOnly) && html.write(bytes) == bytes.size());
        html.close();
        const CliResult result = runCli({"match", sample, sheet}, cwd);
        QVERIFY2(result.exitCode == 0, result.standardError.constData());
        QVERIFY2(result.standardError.contains("corvane-cli: warning: 1 row(s) hold \"<\" or \">\""), result.standardError.constData());
        QVERIFY2(result.standardError.contains("Lines: 2\n"), result.standardError.constData());
        // "Show Details" is a button label in the window and must not appear in text written for a
        // terminal.
        QVERIFY(!result.standardError.contains("Show Details"));
    }

    // A title before the header is skipped and named on a warning line; the rows match as they
    // do without it.
    void skippedTitleWarning()
    {
        QFile transfers(plainTransfers);
        QVERIFY(transfers.open(QIODevice::ReadOnly));
        const QByteArray bytes = transfers.readAll();
        const QString cwd = workingDirectory("title");
        const QString sheet = cwd + "/titled.csv";
        QFile titled(sheet);
        // The title line is 20 bytes with its CR LF, so the written size must be the sheet's plus
        // 20.
        QVERIFY(titled.open(QIODevice::WriteOnly) && titled.write("Transfers for 2001\r\n" + bytes) == bytes.size() + 20);
        titled.close();
        // The untitled run gets its own working directory so its lookup files do not affect the
        // titled run.
        const CliResult plain = runCli({"match", sample, plainTransfers}, workingDirectory("untitled"));
        const CliResult result = runCli({"match", sample, sheet}, cwd);
        QVERIFY2(result.exitCode == 0, result.standardError.constData());
        QCOMPARE(result.standardOutput, plain.standardOutput);
        QCOMPARE(result.standardError, QByteArray("corvane-cli: warning: line 1: a title or other line before the header, "
                                                  "not of the table's shape, was skipped\n"));
    }
};

// Runs with a QCoreApplication and no GUI, so the test needs no display.
QTEST_GUILESS_MAIN(CliTest)
#include "CliTest.moc"
