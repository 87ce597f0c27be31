#include "spreadsheet/Spreadsheet.h"
#include "support/SpreadsheetTestFiles.h"
#include "support/FaultInjection.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using Rows = QList<QStringList>;

namespace {

void fill(Spreadsheet &sheet, const Rows &headers, const Rows &data)
{
    for (const auto &row : headers)
        sheet.appendHeaderRow(row);
    for (const auto &row : data)
        sheet.appendDataRow(row);
}


} // namespace

class SpreadsheetWriterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString filePath(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        useTestSettings();
        QVERIFY(dir.isValid());
    }

    void init() { localeDelimiter = QLatin1Char(','); }

    void writesExactBytes_data()
    {
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<Rows>("headers");
        QTest::addColumn<Rows>("data");
        QTest::addColumn<QByteArray>("bytes");

        const Rows abc{{"A", "B", "C"}};
        const Rows numbers{{"1", "2", "3"}};
        QTest::newRow("decimal point: comma") << QChar(',') << abc << numbers << QByteArray("A,B,C\r\n1,2,3\r\n");
        QTest::newRow("decimal comma: semicolon") << QChar(';') << abc << numbers << QByteArray("A;B;C\r\n1;2;3\r\n");
        QTest::newRow("delimiter in a cell is not quoted")
            << QChar(',') << Rows{} << Rows{{"Smith, John", "12"}} << QByteArray("Smith, John,12\r\n");
        QTest::newRow("quotes and line breaks written unchanged")
            << QChar(';') << Rows{} << Rows{{"a\"b", "c\nd"}} << QByteArray("a\"b;c\nd\r\n");
        QTest::newRow("e acute is one byte E9")
            << QChar(',') << Rows{} << Rows{{QString::fromUtf8("Jos\xC3\xA9")}} << QByteArray("Jos\xE9\r\n");
        QTest::newRow("letter outside Latin-1 becomes ?")
            << QChar(',') << Rows{} << Rows{{QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA")}} << QByteArray("?\xF3" "d?\r\n");
        QTest::newRow("letter outside the basic plane is one ?")
            << QChar(',') << Rows{} << Rows{{QString::fromUtf8("a\xF0\x9F\x98\x80" "b")}} << QByteArray("a?b\r\n");
        QTest::newRow("no rows: empty file") << QChar(',') << Rows{} << Rows{} << QByteArray();
        QTest::newRow("row without cells: empty line")
            << QChar(',') << Rows{{"H"}} << Rows{{}, {"x"}} << QByteArray("H\r\n\r\nx\r\n");
        QTest::newRow("empty cells keep their delimiters")
            << QChar(',') << Rows{} << Rows{{"", "", ""}} << QByteArray(",,\r\n");
        QTest::newRow("rows of different lengths")
            << QChar(';') << Rows{{"a", "b", "c"}} << Rows{{"1"}, {"1", "2", "3", "4"}} << QByteArray("a;b;c\r\n1\r\n1;2;3;4\r\n");
    }

    void writesExactBytes()
    {
        QFETCH(QChar, delimiter);
        QFETCH(Rows, headers);
        QFETCH(Rows, data);
        QFETCH(QByteArray, bytes);

        localeDelimiter = delimiter;
        const QString name = filePath(QStringLiteral("exact.csv"));
        Spreadsheet sheet;
        fill(sheet, headers, data);
        QVERIFY(sheet.writeFile(name));
        QCOMPARE(sheet.path, name);
        QVERIFY(sheet.lastError().isEmpty());
        QCOMPARE(fileBytes(name), bytes);
    }

    // Hundreds of rows cross several periodic flushes; every row must reach the file, in order.
    void manyRowsRoundTrip()
    {
        Spreadsheet sheet;
        sheet.appendHeaderRow(QStringList{"Name", "Value"});
        for (int i = 0; i < 1000; ++i)
            sheet.appendDataRow(QStringLiteral("Row %1").arg(i), QString::number(i));
        const QString name = filePath(QStringLiteral("many.csv"));
        ProgressRecorder progress;
        QVERIFY(sheet.writeFile(name));
        QCOMPARE(progress.shown.title, QStringLiteral("Saving spreadsheet"));
        QCOMPARE(progress.shown.maximum, quint32(1001 + 4));
        QVERIFY(progress.shown.closed);

        Spreadsheet back;
        QVERIFY(back.readFile(name, 1, false));
        QCOMPARE(back.headerRows, sheet.headerRows);
        QCOMPARE(back.dataRows, sheet.dataRows);
    }

    void quietWriteHidesItsWindowOnly()
    {
        Spreadsheet sheet;
        sheet.appendDataRow(QStringLiteral("x"));
        sheet.setQuiet(true);
        ProgressRecorder progress;
        QVERIFY(sheet.writeFile(filePath(QStringLiteral("quiet.csv"))));
        QVERIFY(!progress.shown.visible);
        QVERIFY(!hideNextProgressWindow);
    }

    void saveDialogStartsAtTheRememberedPath_data()
    {
        QTest::addColumn<QString>("sheetPath");
        QTest::addColumn<QString>("givenPath");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("startPath");

        QTest::newRow("default path and a name") << "C:\\" << QString() << "Clubs" << "C:\\\\Clubs";
        QTest::newRow("file path and a name") << "D:/data/cities.csv" << QString() << "Clubs" << "D:/data/cities.csv\\Clubs";
        QTest::newRow("no name") << "D:/data/cities.csv" << QString() << QString() << "D:/data/cities.csv";
        QTest::newRow("given path wins") << "D:/data/cities.csv" << "E:/out" << "Staff" << "E:/out\\Staff";
    }

    void saveDialogStartsAtTheRememberedPath()
    {
        QFETCH(QString, sheetPath);
        QFETCH(QString, givenPath);
        QFETCH(QString, name);
        QFETCH(QString, startPath);

        ScriptedPrompter prompter;
        Spreadsheet sheet;
        sheet.path = sheetPath;

        QString path = givenPath;
        QVERIFY(!sheet.chooseSaveFile(path, name));
        QVERIFY(path.isEmpty());
        QCOMPARE(sheet.path, sheetPath); // cancelled: unchanged

        prompter.answers << QStringLiteral("F:/chosen.csv");
        path = givenPath;
        QVERIFY(sheet.chooseSaveFile(path, name));
        QCOMPARE(path, QStringLiteral("F:/chosen.csv"));
        QCOMPARE(sheet.path, QStringLiteral("F:/chosen.csv"));

        QCOMPARE(prompter.dialogs.size(), 2);
        for (const auto &dialog : prompter.dialogs) {
            QVERIFY(dialog.save);
            QCOMPARE(dialog.caption, QStringLiteral("Save Comma/Tab Separated File"));
            QCOMPARE(dialog.startPath, startPath);
            QCOMPARE(dialog.filter, QStringLiteral("Spreadsheet (*.csv *.txt)"));
        }
    }

    void saveWithDialogWritesTheChosenFile()
    {
        ScriptedPrompter prompter;
        Spreadsheet sheet;
        sheet.path = filePath(QStringLiteral("read.csv"));
        sheet.appendDataRow(QStringLiteral("a"), QStringLiteral("b"));

        QVERIFY(!sheet.saveWithDialog(QString()));
        QVERIFY(!QFile::exists(sheet.path));

        const QString chosen = filePath(QStringLiteral("saved.csv"));
        prompter.answers << chosen;
        QVERIFY(sheet.saveWithDialog(QString()));
        QCOMPARE(prompter.dialogs.last().startPath, filePath(QStringLiteral("read.csv")));
        QCOMPARE(sheet.path, chosen);
        QCOMPARE(fileBytes(chosen), QByteArray("a,b\r\n"));
    }

    void unopenableTargetFailsAndKeepsThePath_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("folder missing") << "missing/out.csv";
        QTest::newRow("a folder in the way") << "folder";
    }

    void unopenableTargetFailsAndKeepsThePath()
    {
        QFETCH(QString, target);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder")));
        const QString name = filePath(target);
        Spreadsheet sheet;
        sheet.appendDataRow(QStringLiteral("x"));
        ProgressRecorder progress;
        QVERIFY(!sheet.writeFile(name));
        QCOMPARE(sheet.path, name);
        QVERIFY(!sheet.lastError().isEmpty());
        QVERIFY(progress.shown.title.isEmpty()); // no window for a file that cannot be opened
    }

    // A disk that fills up midway: the write reports failure, the file that was there is kept
    // whole, and no temporary file is left beside it.
    void failedWriteKeepsTheExistingFile()
    {
        QTemporaryDir target;
        QVERIFY(target.isValid());
        const QString name = target.filePath(QStringLiteral("clubs.csv"));
        const QByteArray good("Name,Club\r\nkept,intact\r\n");
        writeBytes(name, good);

        Spreadsheet sheet;
        for (int i = 0; i < 2000; ++i)
            sheet.appendDataRow(QStringLiteral("a row of some length %1").arg(i), QStringLiteral("x"));
        {
            FileSizeLimit limit(4096);
            QVERIFY(!sheet.writeFile(name));
        }
        QVERIFY(!sheet.lastError().isEmpty());
        QCOMPARE(fileBytes(name), good);
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"clubs.csv"});

        // The same write succeeds once there is room again, and replaces the file.
        QVERIFY(sheet.writeFile(name));
        QVERIFY(sheet.lastError().isEmpty());
        QVERIFY(fileBytes(name).startsWith("a row of some length 0,x\r\n"));
    }
};

QTEST_GUILESS_MAIN(SpreadsheetWriterTest)
#include "SpreadsheetWriterTest.moc"
