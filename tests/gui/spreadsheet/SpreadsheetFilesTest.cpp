// The window's side of spreadsheet files: the dialogs, the warnings about unexpected characters
// and about rows that part from the file's lines, and the path remembered in the per-user store.

#include "SpreadsheetFiles.h"
#include "support/ScriptedPrompter.h"
#include "support/SpreadsheetTestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// No prompter is passed to SpreadsheetFiles: building a ScriptedPrompter is enough for its queued
// answers to reach the file dialogs, and for every dialog and box shown to be recorded on it. Each
// test makes its own, so recorded dialogs and messages never carry over between tests.
class SpreadsheetFilesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Writes bytes as name, lets the open dialog choose it and reads it.
    bool openChosen(Spreadsheet &sheet, ScriptedPrompter &prompter, const QString &name, const QByteArray &bytes,
                    const SpreadsheetReadOptions &options = SpreadsheetReadOptions())
    {
        // The answer has to be queued before open is called, because open shows the dialog itself
        // and takes the next queued path as the user's choice. The empty start path means these
        // callers do not check where the dialog begins.
        const QString path = dir.filePath(name);
        writeBytes(path, bytes);
        prompter.answers << path;
        return SpreadsheetFiles::open(sheet, QString(), options);
    }

private slots:
    void initTestCase()
    {
        useTestSettings();
        // A store of its own: other tests running at the same time use the program's.
        QCoreApplication::setApplicationName(QStringLiteral("CorvaneSpreadsheetFilesTest"));
        QVERIFY(dir.isValid());
    }

    // Each test starts with no remembered path, so rememberedPath falls back to its default
    // whatever an earlier test stored.
    void init() { QSettings().remove(QStringLiteral("spreadsheet_path")); }

    void rememberedPath()
    {
        // With the key removed by init, the default comes back.
        QCOMPARE(SpreadsheetFiles::rememberedPath(), QStringLiteral("C:\\"));
        // rememberPath writes under the same key that init removes, and rememberedPath reads it
        // back exactly as given, forward slashes included.
        SpreadsheetFiles::rememberPath(QStringLiteral("D:/data/transfers.csv"));
        QCOMPARE(QSettings().value(QStringLiteral("spreadsheet_path")).toString(), QStringLiteral("D:/data/transfers.csv"));
        QCOMPARE(SpreadsheetFiles::rememberedPath(), QStringLiteral("D:/data/transfers.csv"));
    }

    void openDialogStartsTheTimerAndReads()
    {
        const QString name = dir.filePath(QStringLiteral("chosen.csv"));
        writeBytes(name, "a,b\n1,2\n");
        ScriptedPrompter prompter;
        SpreadsheetReadOptions options;
        options.warn = true;

        // No answer is queued, so the dialog comes back empty. open returns false before the load
        // timer starts or anything is read, leaving the sheet with no path and no header.
        Spreadsheet cancelled;
        QVERIFY(!SpreadsheetFiles::open(cancelled, QStringLiteral("D:/data/"), options));
        QVERIFY(!cancelled.loadTimer().isValid());
        QVERIFY(cancelled.path.isEmpty());
        QVERIFY((cancelled.headerRowCount() == 0));

        // The timer is started only once a file was chosen. The file's first line becomes header
        // row 0 and its second line data row 0.
        prompter.answers << name;
        Spreadsheet chosen;
        QVERIFY(SpreadsheetFiles::open(chosen, QStringLiteral("D:/data/"), options));
        QVERIFY(chosen.loadTimer().isValid());
        QCOMPARE(chosen.path, name);
        QCOMPARE(chosen.headerRow(0), QStringList({"a", "b"}));
        QCOMPARE(chosen.dataRow(0), QStringList({"1", "2"}));

        // A chosen path that does not exist makes open fail. Although warn is on, no box is shown
        // for it, as the empty messages after the loop prove.
        prompter.answers << dir.filePath(QStringLiteral("missing.csv"));
        Spreadsheet missing;
        QVERIFY(!SpreadsheetFiles::open(missing, QStringLiteral("D:/data/"), options));

        // The cancelled call shows its dialog too. Each of the three dialogs starts at the start
        // path passed to open, not at any remembered path.
        QCOMPARE(prompter.dialogs.size(), 3);
        for (const auto &dialog : prompter.dialogs) {
            QVERIFY(!dialog.save);
            QCOMPARE(dialog.caption, QStringLiteral("Open Comma/Tab Separated File"));
            QCOMPARE(dialog.startPath, QStringLiteral("D:/data/"));
            QCOMPARE(dialog.filter, QStringLiteral("Spreadsheet (*.csv *.txt)"));
        }
        QVERIFY(prompter.messages.isEmpty());
    }

    void unexpectedCharactersAreWarnedAbout_data()
    {
        QTest::addColumn<bool>("warn");
        QTest::newRow("asked to warn") << true;
        QTest::newRow("not asked") << false;
    }

    void unexpectedCharactersAreWarnedAbout()
    {
        QFETCH(bool, warn);
        ScriptedPrompter prompter;
        Spreadsheet sheet;
        SpreadsheetReadOptions options;
        options.warn = warn;
        // The file's lines are "a" (the header), "<", an empty line, "3" and ">". Only the second
        // and the fifth hold the flagged characters, hence two rows.
        QVERIFY(openChosen(sheet, prompter, QStringLiteral("html.csv"), "a\n<\n\n3\n>\n", options));
        // Without warn the file is still read and open still succeeds; only the box is left out.
        if (!warn) {
            QVERIFY(prompter.messages.isEmpty());
            return;
        }
        QCOMPARE(prompter.messages.size(), 1);
        const Prompter::Message &box = prompter.messages.first();
        QCOMPARE(box.icon, Prompter::Icon::Warning);
        QVERIFY(box.title.isEmpty());
        QCOMPARE(box.text, QStringLiteral("Unexpected characters found in 2 row(s)."));
        QCOMPARE(box.informativeText,
                 QStringLiteral("This suggests the presence of html code and/or corrupt rows. Importing the data "
                                "may cause the application to crash or for unintended data to be inserted into "
                                "the Championship Manager database.\n\nClick on 'Show Details...' below for a "
                                "list of affected row(s)."));
        QCOMPARE(box.detailedText, QStringLiteral("2\n5"));
    }

    // A chosen file that is no spreadsheet is named in a box with the reason; nothing is read.
    void refusedFilesAreNamedInABox_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: the folder itself is chosen
        QTest::addColumn<QString>("reason");
        QTest::newRow("workbook") << QByteArray("PK\x03\x04\x14\0\x06\0", 8)
                                  << "It is an Excel or LibreOffice workbook: save it as CSV first";
        QTest::newRow("binary") << QByteArray("\x01\x02\0\0\x7F\0\x01", 7)
                                << "It is not a text file (it holds NUL bytes): save it as CSV first";
        QTest::newRow("folder") << QByteArray() << "It is a folder, not a file";
    }

    void refusedFilesAreNamedInABox()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // By default the temporary folder itself is chosen. Both byte rows are written under the
        // same .xlsx name but expect different reasons, so the reason is taken from the bytes, not
        // from the extension.
        QString name = dir.path();
        if (!bytes.isEmpty()) {
            name = dir.filePath(QStringLiteral("transfers.xlsx"));
            writeBytes(name, bytes);
        }
        ScriptedPrompter prompter;
        prompter.answers << name;
        Spreadsheet sheet;
        // The box comes with default options, warn off, so refusals do not depend on warn.
        QVERIFY(!SpreadsheetFiles::open(sheet, QString(), SpreadsheetReadOptions()));
        // A refused file leaves the sheet empty: neither header nor data rows were read.
        QVERIFY((sheet.headerRowCount() == 0) && (sheet.dataRowCount() == 0));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages.first().icon, Prompter::Icon::Critical);
        // The text names the path as it was chosen, so for the folder row it is dir.path() with no
        // file name.
        QCOMPARE(prompter.messages.first().text, QStringLiteral("%1 could not be read.").arg(name));
        QCOMPARE(prompter.messages.first().informativeText, reason);
    }

    // Lines of a UTF-8 file that had to be read as Windows-1252 are listed for the user to check.
    void windowsLinesAreWarnedAbout()
    {
        ScriptedPrompter prompter;
        Spreadsheet sheet;
        QVERIFY(openChosen(sheet, prompter, QStringLiteral("mixed.csv"), "Name\nHerv\xC3\xA9\n\x8Amicer\nM\xC3\xBCller\n"));
        // cell(1, 0) is the second data row below the header, which is the file's third line: the
        // one read in the other encoding.
        QCOMPARE(sheet.cell(1, 0), QString::fromUtf8("\xC5\xA0micer"));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages.first().icon, Prompter::Icon::Warning);
        QCOMPARE(prompter.messages.first().text, QStringLiteral("1 row(s) are not UTF-8 like the rest of the file."));
        QCOMPARE(prompter.messages.first().detailedText, QStringLiteral("3"));
    }

    // Where the rows part from the file's lines (a stray quote, a skipped title, a ragged row),
    // one box names each place for the user to check before importing.
    void shapeOfTheRowsIsWarnedAbout()
    {
        ScriptedPrompter prompter;
        Spreadsheet sheet;
        SpreadsheetReadOptions table;
        // tableOnly lets the reader skip the title line above the header rather than take it as
        // the header.
        table.tableOnly = true;
        QVERIFY(openChosen(sheet, prompter, QStringLiteral("damaged.csv"),
                           "Transfers 2001\nName,Club,Value\nSmith,Ajax,\"\nJones,Celtic\nBrown,Porto,300\nWhite,Lazio,400\n",
                           table));
        QCOMPARE(sheet.dataRowCount(), 4);
        QCOMPARE(prompter.messages.size(), 1);
        const Prompter::Message &box = prompter.messages.first();
        QCOMPARE(box.icon, Prompter::Icon::Warning);
        // One box gathers all three places in the order they appear in the file, each by its line
        // number, with the advice after a blank line.
        QCOMPARE(box.text, QStringLiteral("Some lines of the spreadsheet were not read as plain rows."));
        QCOMPARE(box.informativeText,
                 QStringLiteral("line 1: a title or other line before the header, not of the table's shape, was skipped\n"
                                "line 3: a quote that is never closed was read as text\n"
                                "line 4: a row with fewer cells than the header's 3\n\n"
                                "Check these rows before importing: a shifted cell puts a value into the wrong field, "
                                "and a row not read is a transfer not made."));
    }

    // The export's dialog proposes "<folder>/<title>.csv": a stored file path gives its folder,
    // never a folder of its own name.
    void exportStartPath_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("proposed");
        // A stored file path keeps only its folder, and the title plus ".csv" takes the file's
        // place: "/data/cities.csv" gives "/data/Clubs.csv". The folder need not exist.
        QTest::newRow("a file path") << "/data/cities.csv" << "/data/Clubs.csv";
        // "@DIR" and "@CWD" are tokens replaced below, as the temporary folder and the working
        // directory are known only at run time.
        QTest::newRow("a folder") << "@DIR" << "@DIR/Clubs.csv";
        // A trailing slash makes no difference: no empty name part is taken as a file to drop.
        QTest::newRow("a folder with a slash") << "@DIR/" << "@DIR/Clubs.csv";
        // A bare file name has no folder, so the proposal goes to the working directory.
        QTest::newRow("a lookup file of the working directory") << "vlookup_protected_players.csv" << "@CWD/Clubs.csv";
        // The stored default is not used as a folder either; the working directory is proposed
        // again.
        QTest::newRow("the first start's default") << "C:\\" << "@CWD/Clubs.csv";
    }

    void exportStartPath()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, proposed);
        const QString folder = dir.path();
        remembered.replace(QStringLiteral("@DIR"), folder);
        proposed.replace(QStringLiteral("@DIR"), folder).replace(QStringLiteral("@CWD"), QDir::currentPath());
        QCOMPARE(SpreadsheetFiles::exportStartPath(remembered, QStringLiteral("Clubs")), proposed);
    }

    void saveDialog()
    {
        ScriptedPrompter prompter;
        // With no answer queued, the save dialog is cancelled and an empty string comes back.
        QVERIFY(SpreadsheetFiles::chooseSaveFile(QStringLiteral("D:/data/cities.csv")).isEmpty());
        prompter.answers << QStringLiteral("F:/chosen.csv");
        QCOMPARE(SpreadsheetFiles::chooseSaveFile(QStringLiteral("D:/data/cities.csv")), QStringLiteral("F:/chosen.csv"));
        QCOMPARE(prompter.dialogs.size(), 2);
        for (const auto &dialog : prompter.dialogs) {
            QVERIFY(dialog.save);
            QCOMPARE(dialog.caption, QStringLiteral("Save Comma/Tab Separated File"));
            // The given path is passed on whole as the dialog's start, file name included.
            QCOMPARE(dialog.startPath, QStringLiteral("D:/data/cities.csv"));
            QCOMPARE(dialog.filter, QStringLiteral("Spreadsheet (*.csv *.txt)"));
        }
    }
};

QTEST_MAIN(SpreadsheetFilesTest)
#include "SpreadsheetFilesTest.moc"
