#include "spreadsheet/Spreadsheet.h"
#include "support/SpreadsheetTestFiles.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using Rows = QList<QStringList>;

namespace {

// Every row of a spreadsheet, header rows first.
Rows allRows(const Spreadsheet &sheet)
{
    Rows rows;
    for (const auto &row : sheet.headerRows)
        rows.append(row);
    for (const auto &row : sheet.dataRows)
        rows.append(row);
    return rows;
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class SpreadsheetReaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString filePath(const QString &name) const { return dir.filePath(name); }

    // Reads bytes as a file with one header row and returns every row, header first.
    Rows readAs(const QByteArray &bytes, bool repair = false)
    {
        const QString name = filePath(QStringLiteral("sheet.csv"));
        writeBytes(name, bytes);
        Spreadsheet sheet(repair);
        if (!sheet.readFile(name))
            qFatal("cannot read back %s", qPrintable(name));
        return allRows(sheet);
    }

private slots:
    void initTestCase()
    {
        useTestSettings();
        QVERIFY(dir.isValid());
        // delimiter_repair.txt is looked up in the working directory.
        QVERIFY(QDir::setCurrent(dir.path()));
    }

    void init()
    {
        QFile::remove(QStringLiteral("delimiter_repair.txt"));
        localeDelimiter = QLatin1Char(',');
    }

    void delimiterIsChosenFromTheFirstLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");

        QTest::newRow("one comma, one semicolon: semicolon")
            << QByteArray("Name,Nation;X\na,b;c\n") << Rows{{"Name,Nation", "X"}, {"a,b", "c"}};
        QTest::newRow("commas only: comma") << QByteArray("a,b,c\n1;2,3\n") << Rows{{"a", "b", "c"}, {"1;2", "3"}};
        QTest::newRow("two tabs beat one semicolon: tab")
            << QByteArray("a\tb\tc;d\n1\t2,3\n") << Rows{{"a", "b", "c;d"}, {"1", "2,3"}};
        QTest::newRow("one tab, one comma: comma") << QByteArray("a\tb,c\n") << Rows{{"a\tb", "c"}};
        QTest::newRow("no delimiter: semicolon") << QByteArray("Name\n1;2,3\n") << Rows{{"Name"}, {"1", "2,3"}};
        QTest::newRow("more semicolons: semicolon") << QByteArray("a;b;c,d\n") << Rows{{"a", "b", "c,d"}};
        QTest::newRow("tabs equal commas plus semicolons, commas equal semicolons: semicolon")
            << QByteArray("a\tb\tc,d;e\n") << Rows{{"a\tb\tc,d", "e"}};
        QTest::newRow("quotes in the first line still count")
            << QByteArray("\"a,b\";c;d\n") << Rows{{"a,b", "c", "d"}};
        QTest::newRow("first line without a line break") << QByteArray("a\tb") << Rows{{"a", "b"}};
        QTest::newRow("empty file: no rows") << QByteArray() << Rows{};
    }

    void delimiterIsChosenFromTheFirstLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QCOMPARE(readAs(bytes), rows);
    }

    void linesAreSplitIntoCells_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");

        const QByteArray header("h1,h2,h3\n");
        const QStringList headerCells{"h1", "h2", "h3"};
        QTest::newRow("quotes removed, delimiter inside quotes still splits")
            << header + "\"Smith, John\",12\n" << Rows{headerCells, {"Smith", " John", "12"}};
        QTest::newRow("empty middle cell") << header + "1,,3\n" << Rows{headerCells, {"1", "", "3"}};
        QTest::newRow("empty last cell") << header + "1,2,\n" << Rows{headerCells, {"1", "2", ""}};
        QTest::newRow("blanks are kept") << header + " a , b \n" << Rows{headerCells, {" a ", " b "}};
        QTest::newRow("empty line in the middle is a row of one empty cell")
            << header + "1\n\n2\n" << Rows{headerCells, {"1"}, {""}, {"2"}};
        QTest::newRow("line of quotes with a line break is a row of one empty cell")
            << header + "\"\"\n2\n" << Rows{headerCells, {""}, {"2"}};
        QTest::newRow("last line without a line break") << header + "x,y" << Rows{headerCells, {"x", "y"}};
        QTest::newRow("last line of quotes only without a line break gives no row")
            << header + "x\n\"\"" << Rows{headerCells, {"x"}};
        QTest::newRow("lone CR stays in its cell") << header + "a\rb,c\r\n" << Rows{headerCells, {"a\rb", "c"}};
        QTest::newRow("CR at the very end without LF stays") << header + "x,y\r" << Rows{headerCells, {"x", "y\r"}};
        QTest::newRow("CR LF line break") << header + "1,2\r\n3\r\n" << Rows{headerCells, {"1", "2"}, {"3"}};
        QTest::newRow("CR before a quote is not a line break")
            << header + "a\r\"\n" << Rows{headerCells, {"a\r"}};
        QTest::newRow("header only") << header << Rows{headerCells};
    }

    void linesAreSplitIntoCells()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QCOMPARE(readAs(bytes), rows);
    }

    void crLfAndLfGiveTheSameRows_data()
    {
        QTest::addColumn<QByteArray>("lfBytes");
        QTest::newRow("terminated") << QByteArray("Name,Club\nA,B\n\nC,\"D\"\n");
        QTest::newRow("unterminated last line") << QByteArray("Name;Club\nA;B\nC;D");
        QTest::newRow("accented UTF-8") << QByteArray("Name\tClub\nJos\xC3\xA9\tB\n");
    }

    void crLfAndLfGiveTheSameRows()
    {
        QFETCH(QByteArray, lfBytes);
        QByteArray crLfBytes = lfBytes;
        crLfBytes.replace("\n", "\r\n");
        QCOMPARE(readAs(crLfBytes), readAs(lfBytes));
    }

    void headerRowCountDecidesTheSplit_data()
    {
        QTest::addColumn<int>("buffer");
        QTest::addColumn<int>("headerRowCount");
        QTest::addColumn<int>("headerRows");
        QTest::addColumn<int>("dataRows");
        QTest::newRow("buffer 105") << 105 << 1 << 1 << 10;
        QTest::newRow("buffer 5, fewer than the rows") << 5 << 1 << 1 << 10;
        QTest::newRow("no header row") << 105 << 0 << 0 << 11;
        QTest::newRow("three header rows") << 105 << 3 << 3 << 8;
    }

    void headerRowCountDecidesTheSplit()
    {
        QFETCH(int, buffer);
        QFETCH(int, headerRowCount);
        QFETCH(int, headerRows);
        QFETCH(int, dataRows);
        QByteArray bytes;
        for (int line = 1; line <= 11; ++line)
            bytes += QByteArray::number(line) + ",x\n";
        const QString name = filePath(QStringLiteral("eleven.csv"));
        writeBytes(name, bytes);
        Spreadsheet sheet;
        SpreadsheetReadOptions options;
        options.headerRows = headerRowCount;
        options.reservedRows = buffer;
        QVERIFY(sheet.readFile(name, options));
        QCOMPARE(sheet.headerRows.size(), headerRows);
        QCOMPARE(sheet.dataRows.size(), dataRows);
        QCOMPARE(sheet.dataRows.last(), QStringList({"11", "x"}));
    }

    void rowsAreAppendedAndPathAlwaysSet()
    {
        const QString name = filePath(QStringLiteral("append.csv"));
        writeBytes(name, "H\n1\n");
        Spreadsheet sheet;
        sheet.appendHeaderRow(QStringLiteral("old header"));
        sheet.appendDataRow(QStringLiteral("old row"));
        QVERIFY(sheet.readFile(name));
        QCOMPARE(allRows(sheet), Rows({{"old header"}, {"H"}, {"old row"}, {"1"}}));
        QCOMPARE(sheet.path, name);

        const QString missing = filePath(QStringLiteral("missing.csv"));
        ProgressRecorder progress;
        QVERIFY(!sheet.readFile(missing));
        QCOMPARE(sheet.path, missing);
        QVERIFY(!sheet.errorString().isEmpty());
        QCOMPARE(sheet.dataRows.size(), 2);
        QVERIFY(progress.shown.title.isEmpty()); // no window for a file that cannot be opened
    }

    void unexpectedCharactersAreNoted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("warn");
        QTest::addColumn<QVector<qint32>>("lines");

        QTest::newRow("html in the second line") << QByteArray("a,b\n<b>x</b>,1\n2,3\n") << true << QVector<qint32>{2};
        QTest::newRow("header line counts as line 1") << QByteArray("a>b\n1\n") << true << QVector<qint32>{1};
        QTest::newRow("lines in the order found, an empty line counted")
            << QByteArray("a\n<\n\n3\n>\n") << true << QVector<qint32>{2, 5};
        QTest::newRow("inside quotes") << QByteArray("a\n\"<\"") << true << QVector<qint32>{2};
        QTest::newRow("not asked to warn") << QByteArray("a\n<b>\n") << false << QVector<qint32>{};
        QTest::newRow("nothing unexpected") << QByteArray("a\nb\n") << true << QVector<qint32>{};
    }

    // The reader notes the lines; showing them is the caller's business, so nothing is shown here.
    void unexpectedCharactersAreNoted()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, warn);
        QFETCH(QVector<qint32>, lines);

        const QString name = filePath(QStringLiteral("html.csv"));
        writeBytes(name, bytes);
        ScriptedPrompter prompter;
        Spreadsheet sheet;
        SpreadsheetReadOptions options;
        options.warn = warn;
        QVERIFY(sheet.readFile(name, options));
        QCOMPARE(allRows(sheet).size(), bytes.count('\n') + (bytes.endsWith('\n') ? 0 : 1));
        QCOMPARE(sheet.unexpectedLines(), lines);
        QVERIFY(prompter.messages.isEmpty());
    }

    void delimitersAreRepaired_data()
    {
        QTest::addColumn<QByteArray>("repairFile"); // empty: no delimiter_repair.txt
        QTest::addColumn<bool>("repair");
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");

        const QByteArray bosnia("Bosnia, Herzegovina\n");
        QTest::newRow("any letter case, in the middle of a line")
            << bosnia << true << QChar(',') << QByteArray("a,b,c\n1,BOSNIA, HERZEGOVINA,3\n")
            << Rows{{"a", "b", "c"}, {"1", "Bosnia Herzegovina", "3"}};
        QTest::newRow("at the end of a line")
            << bosnia << true << QChar(',') << QByteArray("a,b\n1,bosnia, herzegovina\r\n")
            << Rows{{"a", "b"}, {"1", "Bosnia Herzegovina"}};
        QTest::newRow("repair file with CR LF")
            << QByteArray("Bosnia, Herzegovina\r\nTrinidad, Tobago\r\n") << true << QChar(',')
            << QByteArray("a,b\nTrinidad, Tobago,Bosnia, Herzegovina\n")
            << Rows{{"a", "b"}, {"Trinidad Tobago", "Bosnia Herzegovina"}};
        QTest::newRow("repair file without a final line break")
            << QByteArray("Bosnia, Herzegovina") << true << QChar(',') << QByteArray("a,b\n1,Bosnia, Herzegovina\n")
            << Rows{{"a", "b"}, {"1", "Bosnia Herzegovina"}};
        QTest::newRow("empty repair lines are ignored")
            << QByteArray("\n\nBosnia, Herzegovina\n\n") << true << QChar(',') << QByteArray("a,b\n1,Bosnia, Herzegovina\n")
            << Rows{{"a", "b"}, {"1", "Bosnia Herzegovina"}};
        QTest::newRow("locale delimiter, not the file's, is removed")
            << QByteArray("Trinidad; Tobago\n") << true << QChar(';') << QByteArray("a;b\nTrinidad; Tobago;1\n")
            << Rows{{"a", "b"}, {"Trinidad Tobago", "1"}};
        QTest::newRow("a comma pair does nothing where the locale delimiter is a semicolon")
            << bosnia << true << QChar(';') << QByteArray("a,b\n1,Bosnia, Herzegovina\n")
            << Rows{{"a", "b"}, {"1", "Bosnia", " Herzegovina"}};
        QTest::newRow("before quotes are removed") << QByteArray("\"x, y\"\n") << true << QChar(',')
                                                   << QByteArray("a,b\n\"X, Y\",2\n") << Rows{{"a", "b"}, {"x y", "2"}};
        QTest::newRow("the header line is repaired too") << bosnia << true << QChar(',')
                                                         << QByteArray("Bosnia, Herzegovina,b\n") << Rows{{"Bosnia Herzegovina", "b"}};
        QTest::newRow("UTF-8 repair file on a UTF-8 spreadsheet")
            << QByteArray("S\xC3\xA3o Tom\xC3\xA9, Pr\xC3\xADncipe\n") << true << QChar(',')
            << QByteArray("a,b\n1,S\xC3\xA3o Tom\xC3\xA9, Pr\xC3\xADncipe\n")
            << Rows{{"a", "b"}, {"1", utf8("S\xC3\xA3o Tom\xC3\xA9 Pr\xC3\xADncipe")}};
        QTest::newRow("Latin-1 repair file on a UTF-8 spreadsheet")
            << QByteArray("S\xE3o Tom\xE9, Pr\xEDncipe\n") << true << QChar(',')
            << QByteArray("a,b\n1,S\xC3\xA3o Tom\xC3\xA9, Pr\xC3\xADncipe\n")
            << Rows{{"a", "b"}, {"1", utf8("S\xC3\xA3o Tom\xC3\xA9 Pr\xC3\xADncipe")}};
        QTest::newRow("letter case of accented letters")
            << QByteArray("\xC5STR\xD6M, S\xD8REN\n") << true << QChar(',') << QByteArray("a,b\n1,\xE5str\xF6m, s\xF8ren\n")
            << Rows{{"a", "b"}, {"1", QString::fromLatin1("\xC5STR\xD6M S\xD8REN")}};
        QTest::newRow("pairs in order: a later pair finds what an earlier one made")
            << QByteArray("A, B\nA B, C\n") << true << QChar(',') << QByteArray("a,b\nx,a, b, c\n")
            << Rows{{"a", "b"}, {"x", "A B C"}};
        QTest::newRow("pairs in order: an earlier pair hides a later one")
            << QByteArray("B, C\nB, C, D\n") << true << QChar(',') << QByteArray("a,b\nx,b, c, d\n")
            << Rows{{"a", "b"}, {"x", "B C", " d"}};
        QTest::newRow("no repair file") << QByteArray() << true << QChar(',') << QByteArray("a,b\n1,Bosnia, Herzegovina\n")
                                        << Rows{{"a", "b"}, {"1", "Bosnia", " Herzegovina"}};
        QTest::newRow("repair not asked for") << bosnia << false << QChar(',') << QByteArray("a,b\n1,Bosnia, Herzegovina\n")
                                              << Rows{{"a", "b"}, {"1", "Bosnia", " Herzegovina"}};
    }

    void delimitersAreRepaired()
    {
        QFETCH(QByteArray, repairFile);
        QFETCH(bool, repair);
        QFETCH(QChar, delimiter);
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        if (!repairFile.isEmpty())
            writeBytes(QStringLiteral("delimiter_repair.txt"), repairFile);
        localeDelimiter = delimiter;
        QCOMPARE(readAs(bytes, repair), rows);
    }

    void encodingIsDetected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");

        QTest::newRow("UTF-8 with byte-order mark, mark dropped")
            << QByteArray("\xEF\xBB\xBFName,Club\nJos\xC3\xA9,x\n") << Rows{{"Name", "Club"}, {utf8("Jos\xC3\xA9"), "x"}};
        QTest::newRow("byte-order mark and ASCII only") << QByteArray("\xEF\xBB\xBFName,Club\n") << Rows{{"Name", "Club"}};
        QTest::newRow("UTF-8 without mark")
            << QByteArray("Name\nJos\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA\n") << Rows{{"Name"}, {utf8("Jos\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA")}};
        QTest::newRow("four-byte UTF-8") << QByteArray("N\n\xF0\x9F\x98\x80\n") << Rows{{"N"}, {utf8("\xF0\x9F\x98\x80")}};
        QTest::newRow("Latin-1") << QByteArray("Name\nJos\xE9\n") << Rows{{"Name"}, {QString::fromLatin1("Jos\xE9")}};
        QTest::newRow("one Latin-1 byte after UTF-8 makes the whole file Latin-1")
            << QByteArray("Name\nJos\xC3\xA9\nM\xFCller\n")
            << Rows{{"Name"}, {QString::fromLatin1("Jos\xC3\xA9")}, {QString::fromLatin1("M\xFCller")}};
        QTest::newRow("overlong form is not UTF-8") << QByteArray("N\n\xC0\xAF\n") << Rows{{"N"}, {QString::fromLatin1("\xC0\xAF")}};
        QTest::newRow("encoded surrogate is not UTF-8")
            << QByteArray("N\n\xED\xA0\x80\n") << Rows{{"N"}, {QString::fromLatin1("\xED\xA0\x80")}};
        QTest::newRow("sequence cut short at the end is not UTF-8")
            << QByteArray("N\nJos\xC3\xA9\n\xC3") << Rows{{"N"}, {QString::fromLatin1("Jos\xC3\xA9")}, {QString::fromLatin1("\xC3")}};
        QTest::newRow("mark inside the file is a letter")
            << QByteArray("\xEF\xBB\xBFN\n\xEF\xBB\xBFx\n") << Rows{{"N"}, {QChar(0xFEFF) + QStringLiteral("x")}};
        QTest::newRow("mark in a file without one at the start")
            << QByteArray("N\n\xEF\xBB\xBFx\n") << Rows{{"N"}, {QChar(0xFEFF) + QStringLiteral("x")}};
    }

    void encodingIsDetected()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QCOMPARE(readAs(bytes), rows);
    }

    void wholeTextIsDecodedByTheSameRule_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("mark dropped") << QByteArray("\xEF\xBB\xBF" "a\xC3\xA9") << utf8("a\xC3\xA9");
        QTest::newRow("UTF-8") << QByteArray("a\xC3\xA9") << utf8("a\xC3\xA9");
        QTest::newRow("Latin-1") << QByteArray("a\xE9") << QString::fromLatin1("a\xE9");
        QTest::newRow("mixed is Latin-1") << QByteArray("\xC3\xA9\xE9") << QString::fromLatin1("\xC3\xA9\xE9");
        QTest::newRow("ASCII") << QByteArray("a,b\n") << QStringLiteral("a,b\n");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void wholeTextIsDecodedByTheSameRule()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeSpreadsheetText(bytes), text);
    }

    // Lines and letters that straddle the reader's blocks, and one line longer than a block.
    void largeFilesReadLikeSmallOnes_data()
    {
        QTest::addColumn<bool>("latin1");
        QTest::newRow("UTF-8") << false;
        QTest::newRow("Latin-1") << true;
    }

    void largeFilesReadLikeSmallOnes()
    {
        QFETCH(bool, latin1);
        Rows expected{{"Name", "Nation", "Value"}};
        QString text = QStringLiteral("Name,Nation,Value\r\n");
        for (int i = 0; i < 60000; ++i) {
            const QStringList row{utf8("J\xC3\xB3zef \xC3\x89mile %1").arg(i), utf8("S\xC3\xA3o Tom\xC3\xA9"), QString::number(i * 7)};
            expected.append(row);
            text += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
            if (i == 30000) {
                const QStringList longRow{QString(3 << 20, QLatin1Char('x')), utf8("\xC3\xA9")};
                expected.append(longRow);
                text += longRow.join(QLatin1Char(',')) + QStringLiteral("\n");
            }
        }
        text += QStringLiteral("last,row");
        expected.append(QStringList{"last", "row"});
        const Rows rows = readAs(latin1 ? text.toLatin1() : text.toUtf8());
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i) != expected.at(i))
                QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(i)));
        }
    }

    void progressRunsOverBytePositions_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("shown") << false;
        QTest::newRow("quiet") << true;
    }

    void progressRunsOverBytePositions()
    {
        QFETCH(bool, quiet);
        const QByteArray bytes("a,b\n1,2\n3,4");
        const QString name = filePath(QStringLiteral("progress.csv"));
        writeBytes(name, bytes);
        ProgressRecorder progress;
        Spreadsheet sheet;
        sheet.setQuiet(quiet);
        QVERIFY(sheet.readFile(name));
        QCOMPARE(progress.shown.title, QStringLiteral("Loading spreadsheet"));
        QCOMPARE(progress.shown.visible, !quiet);
        QCOMPARE(progress.shown.maximum, quint32(bytes.size() + 4));
        QCOMPARE(progress.shown.lastValue, progress.shown.maximum);
        QVERIFY(progress.shown.closed);
    }
};

QTEST_GUILESS_MAIN(SpreadsheetReaderTest)
#include "SpreadsheetReaderTest.moc"
