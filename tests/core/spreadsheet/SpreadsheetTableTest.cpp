#include "spreadsheet/Spreadsheet.h"
#include "support/SpreadsheetTestFiles.h"

#include "database/Text.h"

#include <QtTest>

class SpreadsheetTableTest : public QObject
{
    Q_OBJECT

    // Header row 0: three cells; data rows 0 to 6, row 2 holding four cells.
    static void fill(Spreadsheet &sheet)
    {
        sheet.appendHeaderRow(QStringList{"Name", "Club", "Value"});
        for (int row = 0; row < 7; ++row)
            sheet.appendDataRow(QStringList{QStringLiteral("r%1").arg(row), "b", "c"});
        sheet.setCell(2, sheet.cellCount(2), QStringLiteral("d"));
    }

private slots:

    void missingCellsReadAsEmpty_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("existing") << 2 << 3 << "d";
        QTest::newRow("column beyond the row") << 0 << 5 << QString();
        QTest::newRow("row beyond the table") << 7 << 0 << QString();
        QTest::newRow("negative row") << -1 << 0 << QString();
        QTest::newRow("negative column") << 0 << -1 << QString();
    }

    void missingCellsReadAsEmpty()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        Spreadsheet sheet;
        fill(sheet);
        QCOMPARE(sheet.cell(row, column), text);
        QCOMPARE(sheet.cellVariant(row, column).isValid(), !text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(sheet.cellVariant(row, column).toString(), text);
        QCOMPARE(sheet.cellNumber(row, column), text.isEmpty() ? noNumber : 0);
    }

    void headerCells()
    {
        Spreadsheet sheet;
        fill(sheet);
        QCOMPARE(sheet.headerCell(0, 1), QStringLiteral("Club"));
        QVERIFY(sheet.headerCell(0, 3).isEmpty());
        QVERIFY(sheet.headerCell(1, 0).isEmpty());
        QVERIFY(sheet.headerCell(-1, 0).isEmpty());
    }

    void cellNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("number");
        QTest::newRow("number") << "42" << 42;
        QTest::newRow("negative") << "-17" << -17;
        QTest::newRow("smallest") << "-2147483648" << qint32(-2147483647 - 1);
        QTest::newRow("dash alone") << "-" << noNumber;
        QTest::newRow("empty") << "" << noNumber;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("beyond 32 bits") << "2147483648" << 0;
        QTest::newRow("decimal") << "1.5" << 0;
    }

    void cellNumbers()
    {
        QFETCH(QString, text);
        QFETCH(qint32, number);
        Spreadsheet sheet;
        sheet.appendDataRow(text);
        QCOMPARE(sheet.cellNumber(0, 0), number);
        QCOMPARE(quint32(noNumber), 0xC4653601u);
    }

    void numberCells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("rowAfter"); // data row 2 afterwards
        const QStringList before{"r2", "b", "c", "d"};
        QTest::newRow("replace an existing cell") << 2 << 1 << QStringList{"r2", "5", "c", "d"};
        QTest::newRow("beyond the row: appended, gap not filled") << 2 << 10 << before + QStringList{"5"};
        QTest::newRow("missing row: nothing") << 9 << 0 << before;
        QTest::newRow("negative row: nothing") << -1 << 0 << before;
    }

    void numberCells()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QStringList, rowAfter);
        Spreadsheet sheet;
        fill(sheet);
        sheet.setNumberCell(row, column, 5);
        QCOMPARE(sheet.dataRow(2), rowAfter);
        QCOMPARE(sheet.dataRowCount(), 7);
    }

    void appendedCells()
    {
        Spreadsheet empty;
        empty.appendHeaderCell(QStringLiteral("Staff ID"), 0);
        empty.appendNumberCell(0, 7);
        QVERIFY((empty.headerRowCount() == 0));
        QVERIFY((empty.dataRowCount() == 0));

        Spreadsheet sheet;
        fill(sheet);
        sheet.appendHeaderCell(QStringLiteral("Staff ID"), 0);
        sheet.appendHeaderCell(QStringLiteral("ignored"), 1);
        sheet.appendNumberCell(0, -126);
        sheet.appendNumberCell(7, 1);
        QCOMPARE(sheet.headerRowCount(), 1);
        QCOMPARE(sheet.headerRow(0), QStringList({"Name", "Club", "Value", "Staff ID"}));
        QCOMPARE(sheet.dataRow(0), QStringList({"r0", "b", "c", "-126"}));
        QCOMPARE(sheet.dataRowCount(), 7);

        sheet.appendDataRow(QStringLiteral("one"));
        sheet.appendDataRow(QStringLiteral("one"), QStringLiteral("two"));
        sheet.appendHeaderRow(QStringLiteral("h1"), QStringLiteral("h2"));
        QCOMPARE(sheet.dataRow(7), QStringList{"one"});
        QCOMPARE(sheet.dataRow(8), QStringList({"one", "two"}));
        QCOMPARE(sheet.headerRow(1), QStringList({"h1", "h2"}));
    }

    // The key readers hand the cell to the normalisers and share the empty result for missing cells.
    void keyCells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("dateKey");
        QTest::addColumn<QString>("matchKey");
        QTest::newRow("date") << 0 << 0 << "03.07.1985" << "3/7/1985";
        QTest::newRow("name") << 0 << 1 << QString::fromUtf8("jos\xC3\xA9 m\xC3\xBCller, jr")
                              << "jose muller_ jr";
        QTest::newRow("column beyond the row") << 0 << 2 << QString() << QString();
        QTest::newRow("row beyond the table") << 1 << 0 << QString() << QString();
        QTest::newRow("negative") << -1 << -1 << QString() << QString();
    }

    void keyCells()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, dateKey);
        QFETCH(QString, matchKey);
        initTextTables();
        Spreadsheet sheet;
        sheet.appendDataRow(QStringLiteral("3/7/1985"), QString::fromUtf8("Jos\xC3\xA9 M\xC3\xBCller, Jr"));
        QCOMPARE(sheet.cellDateKey(row, column), dateKey);
        QCOMPARE(sheet.cellMatchKey(row, column, Accents::Fold), matchKey);
    }

    void folderOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("file in a folder") << "D:/data/transfers.csv" << "D:/data/";
        QTest::newRow("default path has no slash") << "C:\\" << QString();
        QTest::newRow("backslashes only") << "C:\\data\\x.csv" << QString();
        QTest::newRow("ends with a slash") << "/home/user/" << "/home/user/";
    }

    void folderOfPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        Spreadsheet sheet;
        sheet.path = path;
        QCOMPARE(sheet.folderOfPath(), folder);
    }

    void newSpreadsheetHasNoPathAndNoTimer()
    {
        Spreadsheet sheet;
        QVERIFY(sheet.path.isEmpty());
        QVERIFY(!sheet.isQuiet());
        QVERIFY(!sheet.loadTimer().isValid());
    }

    void localeDelimiterFollowsTheDecimalPoint()
    {
        // The tests run under the C locale, whose decimal point is ".".
        localeDelimiter = QLatin1Char('x');
        initLocaleDelimiter();
        QCOMPARE(localeDelimiter, QLocale::system().decimalPoint() == QLatin1Char('.') ? QChar(',') : QChar(';'));
    }

    // Rows are kept as text in blocks of a fixed size, at one byte a character until a row
    // meets a letter beyond Latin-1: rows that do not fit start a new block, rows turn wide in
    // the middle, and every cell reads back whole and in place however the rows fall.
    void rowsAcrossTextBlocks()
    {
        Spreadsheet sheet;
        const auto text = [](int row, int column) {
            return QString(37 * (column + 1) + row % 11, QChar(u'a' + (row + column) % 26)) + QString::number(row);
        };
        const auto last = [](int row) { return row % 3 ? QStringLiteral("\u00e9") : QStringLiteral("Š\u00e9"); };
        for (int row = 0; row < 3000; ++row)
            sheet.appendDataRow(QStringList{text(row, 0), QString(), text(row, 2), last(row)});
        QCOMPARE(sheet.dataRowCount(), 3000);
        QString scratch;
        for (int row = 0; row < 3000; ++row) {
            QCOMPARE(sheet.cellCount(row), 4);
            QCOMPARE(sheet.cell(row, 0), text(row, 0));
            QCOMPARE(sheet.cell(row, 1), QString());
            QCOMPARE(sheet.cellText(row, 2, scratch).toString(), text(row, 2));
            QCOMPARE(sheet.cell(row, 3), last(row));
        }
    }

    // Rows longer than sixteen-bit offsets reach, narrow or turning wide past that length, among
    // short rows, and edited: every cell reads back.
    void longRows()
    {
        const QString wideLetter = QStringLiteral("\u0160");
        const QList<QStringList> rows{
            {QStringLiteral("short"), QStringLiteral("row")},
            {QString(40000, QLatin1Char('a')), wideLetter, QStringLiteral("b")}, // widening doubles past the reach
            {QString(70000, QLatin1Char('c')), QStringLiteral("d")},               // narrow past the reach
            {QString(30000, wideLetter.at(0)), QString(10000, QChar(0x17E)), QStringLiteral("e")}, // wide past it
            {QString(65535, QLatin1Char('f'))},                                   // exactly at the reach
            {QStringLiteral("short"), QStringLiteral("again")},
        };
        Spreadsheet sheet;
        for (const QStringList &row : rows)
            sheet.appendDataRow(row);
        for (int row = 0; row < rows.size(); ++row)
            QCOMPARE(sheet.dataRow(row), rows.at(row));
        sheet.setCell(2, 1, QStringLiteral("edited"));
        sheet.setCell(5, 0, QString(66000, QLatin1Char('g')));
        QCOMPARE(sheet.dataRow(2), QStringList({rows.at(2).at(0), QStringLiteral("edited")}));
        QCOMPARE(sheet.dataRow(5), QStringList({QString(66000, QLatin1Char('g')), QStringLiteral("again")}));
        QCOMPARE(sheet.dataRow(3), rows.at(3));
    }

    // A row kept one byte a character gives its cells' bytes where they lie; a number cell, a
    // wide row and one past sixteen-bit offsets are read as text instead.
    void latin1Cells()
    {
        Spreadsheet sheet;
        sheet.appendDataRow(QStringList{QStringLiteral("J\u00f6rg"), QString(), QStringLiteral("end")});
        sheet.appendDataRow(QStringList{QStringLiteral("\u0160"), QStringLiteral("x")});
        sheet.appendDataRow(QStringList{QString(70000, QLatin1Char('c'))});
        sheet.appendNumberCell(0, -126);
        CellTable::Latin1Cells cells;
        QVERIFY(sheet.dataRowLatin1(0, cells));
        QLatin1String bytes;
        const QStringList expected{QStringLiteral("J\u00f6rg"), QString(), QStringLiteral("end")};
        for (int column = 0; column < expected.size(); ++column) {
            QVERIFY(cells.cell(column, bytes));
            QCOMPARE(QString(bytes), expected.at(column));
        }
        QVERIFY(!cells.cell(3, bytes)); // the number cell
        QVERIFY(cells.cell(4, bytes) && bytes.isEmpty()); // beyond the row
        QVERIFY(!sheet.dataRowLatin1(1, cells));
        QVERIFY(!sheet.dataRowLatin1(2, cells));
        QVERIFY(!sheet.dataRowLatin1(3, cells));
    }

    // Result cells are kept as numbers: appended to rows in any order, changed, and read as
    // text or number alike; a text cell given a number becomes that number's text.
    void resultCellsKeptAsNumbers()
    {
        Spreadsheet sheet;
        fill(sheet);
        sheet.appendNumberCell(0, 7);
        sheet.appendNumberCell(1, -1);
        sheet.appendNumberCell(0, 123456789); // row 0's numbers move past row 1's
        sheet.setNumberCell(1, 3, 42);
        sheet.setNumberCell(3, 0, 5);     // a text cell
        sheet.setNumberCell(4, 9, -999);  // beyond the row: appended
        QCOMPARE(sheet.dataRow(0), QStringList({"r0", "b", "c", "7", "123456789"}));
        QCOMPARE(sheet.dataRow(1), QStringList({"r1", "b", "c", "42"}));
        QCOMPARE(sheet.dataRow(3), QStringList({"5", "b", "c"}));
        QCOMPARE(sheet.dataRow(4), QStringList({"r4", "b", "c", "-999"}));
        QVERIFY(sheet.isNumberCell(0, 4) && !sheet.isNumberCell(0, 2));
        QCOMPARE(sheet.cellNumber(0, 4), 123456789);
        QCOMPARE(sheet.cellNumber(1, 3), 42);
        QString scratch;
        QCOMPARE(sheet.cellText(0, 3, scratch).toString(), QStringLiteral("7"));
        QCOMPARE(sheet.cellText(0, 0, scratch).toString(), QStringLiteral("r0"));
        // A text cell edited after number cells were added keeps them, as text.
        sheet.setCell(0, 1, QStringLiteral("edited"));
        QCOMPARE(sheet.dataRow(0), QStringList({"r0", "edited", "c", "7", "123456789"}));
        QCOMPARE(sheet.dataRow(2), QStringList({"r2", "b", "c", "d"}));
    }
};

QTEST_GUILESS_MAIN(SpreadsheetTableTest)
#include "SpreadsheetTableTest.moc"
