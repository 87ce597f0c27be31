// A transfer import from end to end on the small sample database: through the "Transfer Import"
// tab (open, save the matched file and the review, import, save the changes and the database,
// reload) and through corvane-cli, which must produce the same files byte for byte; also with
// the rows with errors left out ("Skip Rows with Errors", --skip-errors).

#include "shell/SettingsFile.h"
#include "database/Database.h"
#include "sample/SampleDatabase.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "sample/SampleTransfers.h"
#include "importtab/SummaryItem.h"
#include "import/TransferLayout.h"
#include "importtab/TransferImporter.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/CliRunner.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QPushButton>
#include <QtTest>

// Qt Test calls initTestCase once, then runs tabAndCommandLineImportAlike once for each row added
// by its _data slot, with each row in its own temporary directory.
class TransferEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test-only locations, so neither the tab nor the
        // command line reads or writes the user's real settings and data folders.
        QStandardPaths::setTestModeEnabled(true);
        initTextTables();
        initLocaleDelimiter();
    }

    void tabAndCommandLineImportAlike_data()
    {
        QTest::addColumn<bool>("skipErrors");
        // Two rows run the same steps: first with every row imported, then with "Skip Rows with
        // Errors" in the tab and --skip-errors on the command line.
        QTest::newRow("every row") << false;
        QTest::newRow("rows with errors skipped") << true;
    }

    void tabAndCommandLineImportAlike()
    {
        QFETCH(bool, skipErrors);
        // The temporary directory is deleted when it goes out of scope, so the second data row
        // starts from a freshly written sample database.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString db = dir.filePath(QStringLiteral("db"));
        QString error;
        QVERIFY2(writeSampleDatabase(db, true, &error, SampleFiles::WithTransfers), qPrintable(error));
        const QString transfers = db + QStringLiteral("/transfers.csv");
        // Each run reads (and rewrites) the lookup files of its own working directory.
        for (const char *run : {"window", "cli"}) {
            QVERIFY(QDir(dir.path()).mkpath(QLatin1String(run)));
            QVERIFY(QFile::copy(db + QStringLiteral("/vlookup_protected_players.csv"),
                                dir.filePath(QLatin1String(run) + QStringLiteral("/vlookup_protected_players.csv"))));
        }

        // The window: open, save the matched file, import, save the database.
        const QString previous = QDir::currentPath();
        // The tab reads and writes the lookup file in the current directory, so the test switches
        // into "window" here and switches back after the save.
        QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("window"))));
        Database database;
        QVERIFY(database.load(db + QStringLiteral("/index.dat")));
        // Kept so the growth of the staff table can be checked after the reload.
        const int staffBefore = database.tables().staff.size();
        QStringList counters;
        {
            // Each file dialog takes the next queued answer, in this order: the transfers to open,
            // the matched file, the review and the changes.
            ScriptedPrompter prompter;
            SettingsFile settings(dir.filePath(QStringLiteral("settings.dat")));
            TransferImporter tab(database.tables(), settings, TransferImportSlots{});
            // The lambda clicks only an enabled button whose text matches exactly and does nothing
            // otherwise, so a prompting button that was never clicked shows up as an unused answer
            // at the check below.
            const auto click = [&tab](const QString &text) {
                for (QPushButton *b : tab.findChildren<QPushButton *>())
                    if (b->text() == text && b->isEnabled())
                        b->click();
            };
            prompter.answers << transfers << dir.filePath(QStringLiteral("window-matched.csv"))
                             << dir.filePath(QStringLiteral("window-review.csv"))
                             << dir.filePath(QStringLiteral("window-changes.csv"));
            click(QStringLiteral("Open File"));
            click(QStringLiteral("Save File"));
            // The label ends in a real ellipsis character (U+2026), not three dots, and must match
            // exactly.
            click(QStringLiteral("Save Review\u2026"));
            if (skipErrors)
                click(QStringLiteral("Skip Rows with Errors"));
            click(QStringLiteral("Import Data"));
            click(QStringLiteral("Save Changes\u2026"));
            // An empty queue means all four prompting buttons were enabled and clicked in order.
            QVERIFY(prompter.answers.isEmpty());
            // The four counters are, in order, players matched, players to be created, protected
            // players and rows with errors, which is the order of the command line's output lines.
            for (int i = 0; i < 4; ++i)
                counters << tab.counterBox(i)->valueText();
            QVERIFY(prompter.messages.isEmpty());
        }
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("window-db")));
        // Saving to a separate window-db leaves the original database untouched, so the command
        // line starts from the same state.
        QVERIFY(database.save(dir.filePath(QStringLiteral("window-db/index.dat"))));
        QDir::setCurrent(previous);

        // The command line, with the default settings the tab had.
        const auto cli = [&](const QStringList &arguments) {
            // The command line runs with "cli" as its working directory, so it uses its own copy
            // of the lookup file; its output is read as Latin-1 text.
            const CliResult result = runCli(arguments, dir.filePath(QStringLiteral("cli")));
            return qMakePair(result.exitCode, QString::fromLatin1(result.standardOutput));
        };
        // "match" writes the matched file and the review, and its summary must show the same four
        // numbers as the tab's counters.
        const auto match = cli({QStringLiteral("match"), db, transfers, QStringLiteral("--out"), dir.filePath(QStringLiteral("cli-matched.csv")),
                                QStringLiteral("--report"), dir.filePath(QStringLiteral("cli-review.csv"))});
        QCOMPARE(match.first, 0);
        QCOMPARE(match.second, QStringLiteral("Players matched: %1\nPlayers to be created: %2\nProtected players: %3\n"
                                              "Rows with errors: %4\n")
                                   .arg(counters[0], counters[1], counters[2], counters[3]));
        QStringList importArguments{QStringLiteral("import"), db, transfers, QStringLiteral("--out"), dir.filePath(QStringLiteral("cli-db")),
                                    QStringLiteral("--changes"), dir.filePath(QStringLiteral("cli-changes.csv"))};
        if (skipErrors)
            importArguments << QStringLiteral("--skip-errors");
        const auto import = cli(importArguments);
        QCOMPARE(import.first, 0);
        // "import" prints the same summary as "match".
        QCOMPARE(import.second, match.second);

        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("cli-matched.csv"))), fileBytes(dir.filePath(QStringLiteral("window-matched.csv"))));
        for (const QString &report : {QStringLiteral("review"), QStringLiteral("changes")}) {
            const QByteArray window = fileBytes(dir.filePath(QStringLiteral("window-%1.csv").arg(report)));
            // Each report must have more than ten lines, so two empty or nearly empty files cannot
            // pass as equal.
            QVERIFY2(window.count('\n') > 10, qPrintable(report));
            QVERIFY2(fileBytes(dir.filePath(QStringLiteral("cli-%1.csv").arg(report))) == window, qPrintable(report));
        }
        const QStringList files = QDir(db).entryList({QStringLiteral("*.dat")}, QDir::Files);
        QCOMPARE(files.size(), 20);
        for (const QString &file : files) {
            const QByteArray window = fileBytes(dir.filePath(QStringLiteral("window-db/") + file));
            // Only files whose names contain "comp" may be empty; all 20 must match the cli-db
            // copies byte for byte.
            QVERIFY2(!window.isEmpty() || file.contains(QLatin1String("comp")), qPrintable(file));
            QVERIFY2(fileBytes(dir.filePath(QStringLiteral("cli-db/") + file)) == window, qPrintable(file));
        }
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("cli/vlookup_protected_players.csv"))),
                 fileBytes(dir.filePath(QStringLiteral("window/vlookup_protected_players.csv"))));

        // The saved database holds what the matched file says.
        Spreadsheet matched(false);
        QVERIFY(matched.readFile(dir.filePath(QStringLiteral("window-matched.csv"))));
        // Loading the saved copy into the same Database replaces its tables, so t reads what the
        // tab's import saved.
        QVERIFY(database.load(dir.filePath(QStringLiteral("window-db/index.dat"))));
        const Tables &t = database.tables();
        // Every player to be created is, but for the rows without a name, which create nobody.
        int unnamed = 0;
        for (int row = 0; row < matched.dataRowCount(); ++row)
            unnamed += (matched.cell(row, 0) + matched.cell(row, 1) + matched.cell(row, 2)).isEmpty() ? 1 : 0;
        // Checked only when every row is imported, because skipped error rows may also have been
        // rows that create a player.
        if (!skipErrors)
            QCOMPARE(t.staff.size(), staffBefore + counters[1].toInt() - unnamed);
        int checkedClubs = 0;
        for (int row = 0; row < matched.dataRowCount(); ++row) {
            const int n = matched.dataRow(row).size();
            const qint32 staffId = matched.cellNumber(row, transfer::resultCell(n, transfer::StaffId));
            const qint32 club = matched.cellNumber(row, transfer::resultCell(n, transfer::ClubId));
            const qint32 loanClub = matched.cellNumber(row, transfer::resultCell(n, transfer::LoanClubId));
            const bool errored = matched.cellNumber(row, transfer::resultCell(n, transfer::IsErrored)) != 0;
            // Rows with no staff id, no birth date, or skipped as errors are not checked.
            if (staffId < 0 || matched.cell(row, transfer::sheetColumn(transfer::NameColumns::FirstSecondCommon, transfer::BirthDate)).isEmpty()
                || (skipErrors && errored))
                continue;
            // Later rows naming the same player win; only the last row of each player is checked.
            bool later = false;
            // A later row that names the same staff id and is not itself skipped takes over. For
            // example, if rows 3 and 7 both name staff 42, only row 7 is checked.
            for (int other = row + 1; other < matched.dataRowCount(); ++other) {
                const int cells = matched.dataRow(other).size();
                later = later
                        || (matched.cellNumber(other, transfer::resultCell(cells, transfer::StaffId)) == staffId
                            && !(skipErrors && matched.cellNumber(other, transfer::resultCell(cells, transfer::IsErrored)) != 0));
            }
            if (later)
                continue;
            // The loan club wins over the club. With club 5 and loan club 9 the expected club is
            // 9; with loan club -1 it is 5; if both are negative, nothing is checked.
            const qint32 expected = loanClub >= 0 ? loanClub : club;
            if (expected >= 0) {
                QCOMPARE(int(t.staff[staffId].club), int(expected));
                ++checkedClubs;
            }
        }
        // Requiring more than ten checked clubs keeps the loop from passing by checking nothing.
        QVERIFY(checkedClubs > 10);
        // The new players carry their names from the file.
        const StaffRecord &last = t.staff.last();
        QVERIFY(!nameText(t.secondNames, last.secondName).isEmpty());
        // The last staff record points at the last player record, so the table holds exactly one
        // player after it.
        QCOMPARE(int(t.players.size()), int(t.staff.last().playerData) + 1);
    }
};

// The generated main runs the test class; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TransferEndToEndTest)
#include "TransferEndToEndTest.moc"
