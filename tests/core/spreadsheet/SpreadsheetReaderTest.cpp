/*
 * Drives Spreadsheet's reader from bytes written to a temporary folder, or from fixture files, and
 * compares every row, header rows first, with the expected cells, warnings, encoding and noted
 * lines. readAs is the shared path: it writes the bytes as sheet.csv, reads them with optional
 * delimiter repair and stops the run if the read fails. The folder is also the working directory,
 * where delimiter_repair.txt is looked for. Before each test, init removes that file and sets
 * localeDelimiter back to a comma, so no case inherits another's repair setup. The largest cases
 * build files beyond 1 << 20 bytes so that lines and quoted cells cross the reader's block
 * boundary.
 */
#include "spreadsheet/Spreadsheet.h"
#include "support/SpreadsheetTestFiles.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using Rows = QList<QStringList>;
// Lets SpreadsheetEncoding be stored in a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(SpreadsheetEncoding)

namespace {

// Every row of a spreadsheet, header rows first.
Rows allRows(const Spreadsheet &sheet)
{
    // Grouping by kind means rows appended before a read still list as all header rows, then all
    // data rows, which is what rowsAreAppendedAndPathAlwaysSet expects.
    Rows rows;
    for (int row = 0; row < sheet.headerRowCount(); ++row)
        rows.append(sheet.headerRow(row));
    for (int row = 0; row < sheet.dataRowCount(); ++row)
        rows.append(sheet.dataRow(row));
    return rows;
}

// A file of the fixture folder: files as users' programs write them.
QString fixture(const QString &name)
{
    // The macro is joined to "/" as adjacent string literals, so it must be defined at build time
    // as a quoted path.
    return QStringLiteral(CORVANE_FIXTURES "/") + name;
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
        // When repair is true, delimiter repair uses delimiter_repair.txt from the working
        // directory if that file is present.
        Spreadsheet sheet(repair);
        // A helper that returns a value cannot use QVERIFY, so qFatal is used instead, and a
        // failed read stops the whole run.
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
        // Each case starts without a repair file. delimitersAreRepaired writes one only when its
        // row asks for it, and quotesAtTheEndOfABlock writes one for its repaired rows.
        QFile::remove(QStringLiteral("delimiter_repair.txt"));
        // A test that changes localeDelimiter would otherwise leave its value for the next test.
        localeDelimiter = QLatin1Char(',');
    }

    void delimiterIsChosenFromTheFirstLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");

        // Together these rows pin the rule. Tab is chosen only when tabs outnumber commas and
        // semicolons together. Otherwise comma is chosen only when commas outnumber semicolons,
        // and semicolon in every other case, including a line with none. Here one comma against
        // one semicolon gives semicolon.
        QTest::newRow("one comma, one semicolon: semicolon")
            << QByteArray("Name,Nation;X\na,b;c\n") << Rows{{"Name,Nation", "X"}, {"a,b", "c"}};
        QTest::newRow("commas only: comma") << QByteArray("a,b,c\n1;2,3\n") << Rows{{"a", "b", "c"}, {"1;2", "3"}};
        // Two tabs are more than zero commas plus one semicolon, so tab wins and c;d stays one
        // cell.
        QTest::newRow("two tabs beat one semicolon: tab")
            << QByteArray("a\tb\tc;d\n1\t2,3\n") << Rows{{"a", "b", "c;d"}, {"1", "2,3"}};
        QTest::newRow("one tab, one comma: comma") << QByteArray("a\tb,c\n") << Rows{{"a\tb", "c"}};
        QTest::newRow("no delimiter: semicolon") << QByteArray("Name\n1;2,3\n") << Rows{{"Name"}, {"1", "2,3"}};
        QTest::newRow("more semicolons: semicolon") << QByteArray("a;b;c,d\n") << Rows{{"a", "b", "c,d"}};
        // Two tabs are not more than one comma plus one semicolon, and the comma does not
        // outnumber the semicolon, so semicolon wins.
        QTest::newRow("tabs equal commas plus semicolons, commas equal semicolons: semicolon")
            << QByteArray("a\tb\tc,d;e\n") << Rows{{"a\tb\tc,d", "e"}};
        // Only delimiters outside quotes are counted. The two commas inside the quoted cell would
        // otherwise outnumber the single semicolon and pick comma.
        QTest::newRow("delimiters in quoted cells do not count")
            << QByteArray("\"a,b,c\";d\n") << Rows{{"a,b,c", "d"}};
        // The doubled quote and the line break both stay inside the quoted cell, so the first line
        // counted runs on to the semicolon after the closing quote.
        QTest::newRow("doubled quotes and line breaks in a quoted cell do not end it")
            << QByteArray("\"a\"\",\nb,c\";d\n") << Rows{{"a\",\nb,c", "d"}};
        // Two commas against one semicolon choose comma, and the semicolon stays inside the first
        // cell; readAs does not turn repair on here.
        QTest::newRow("delimiter repair comes after the choice") << QByteArray("a;b,c,d\n") << Rows{{"a;b", "c", "d"}};
        QTest::newRow("first line without a line break") << QByteArray("a\tb") << Rows{{"a", "b"}};
        // An empty file gives no header row either, so the result is no rows rather than one empty
        // row.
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

        // This comma header fixes comma as the delimiter for every case below, whatever the data
        // lines hold.
        const QByteArray header("h1,h2,h3\n");
        const QStringList headerCells{"h1", "h2", "h3"};
        QTest::newRow("quoted cell keeps its delimiter")
            << header + "\"Smith, John\",12\n" << Rows{headerCells, {"Smith, John", "12"}};
        QTest::newRow("doubled quote in a quoted cell is one quote")
            << header + "\"say \"\"hi\"\"\",\"\"\"\"\n" << Rows{headerCells, {"say \"hi\"", "\""}};
        QTest::newRow("line breaks in a quoted cell are text")
            << header + "\"a\nb\",\"c\r\nd\",\"e\rf\"\r\nnext\n" << Rows{headerCells, {"a\nb", "c\r\nd", "e\rf"}, {"next"}};
        // A quote that is not the first character of a cell is kept as text. The blanks around
        // "d,e" are dropped, so the comma inside it survives as text.
        QTest::newRow("a quote inside an unquoted cell stays, blanks before a quoted cell go")
            << header + "a\"b\"c, \"d,e\" ,f\n" << Rows{headerCells, {"a\"b\"c", "d,e", "f"}};
        // Because c follows the closing quote of "a,b", the opening quote counts as text, and the
        // comma inside splits the cell into "a and b"c"d".
        QTest::newRow("text after the closing quote makes the opening quote text")
            << header + "\"a,b\"c\"d\",e\n" << Rows{headerCells, {"\"a", "b\"c\"d\"", "e"}};
        // The unclosed quote is text, so the comma after it splits the line and the line break
        // ends the row; c becomes a row of its own.
        QTest::newRow("a quote never closed before the end of the file is text")
            << header + "1,\"a,b\nc" << Rows{headerCells, {"1", "\"a", "b"}, {"c"}};
        QTest::newRow("empty middle cell") << header + "1,,3\n" << Rows{headerCells, {"1", "", "3"}};
        QTest::newRow("empty last cell") << header + "1,2,\n" << Rows{headerCells, {"1", "2", ""}};
        QTest::newRow("blanks are kept") << header + " a , b \n" << Rows{headerCells, {" a ", " b "}};
        // An empty line is kept as a row holding one empty cell, not dropped.
        QTest::newRow("empty line in the middle is a row of one empty cell")
            << header + "1\n\n2\n" << Rows{headerCells, {"1"}, {""}, {"2"}};
        QTest::newRow("line of quotes with a line break is a row of one empty cell")
            << header + "\"\"\n2\n" << Rows{headerCells, {""}, {"2"}};
        QTest::newRow("last line without a line break") << header + "x,y" << Rows{headerCells, {"x", "y"}};
        // A final line of only two quotes with no line break gives no row, unlike the same line
        // followed by a break two rows above.
        QTest::newRow("last line of quotes only without a line break gives no row")
            << header + "x\n\"\"" << Rows{headerCells, {"x"}};
        // A CR not followed by LF also ends a line, so b,c starts a new row, while CR LF counts as
        // one break.
        QTest::newRow("lone CR ends a line") << header + "a\rb,c\r\n" << Rows{headerCells, {"a"}, {"b", "c"}};
        QTest::newRow("CR at the very end") << header + "x,y\r" << Rows{headerCells, {"x", "y"}};
        QTest::newRow("CR LF line break") << header + "1,2\r\n3\r\n" << Rows{headerCells, {"1", "2"}, {"3"}};
        // CR then CR LF is two breaks, a lone CR and then a CR LF, so an empty line lies between
        // them.
        QTest::newRow("CR CR LF is an empty line") << header + "1\r\r\n2\n" << Rows{headerCells, {"1"}, {""}, {"2"}};
        // LF then CR is not merged the way CR LF is: each one ends a line.
        QTest::newRow("LF CR is two line breaks") << header + "1\n\r2\n" << Rows{headerCells, {"1"}, {""}, {"2"}};
        QTest::newRow("header only") << header << Rows{headerCells};
    }

    void linesAreSplitIntoCells()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QCOMPARE(readAs(bytes), rows);
    }

    // Files nobody cleaned, one for each kind of damage: every line of data is a row or is named
    // in the warnings, and no cell moves into another column unnoticed. Read as UTF-16 (decoded
    // text rather than bytes) and with CR LF they give the same rows and warnings.
    void damagedFilesAreReadWithoutSilentLoss_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("warnings");

        // Most cases share this three-column header, which also sets the width that short and long
        // rows are warned against.
        const QStringList players{"Name", "Club", "Value"};
        QTest::newRow("a stray quote at the start of a last cell does not swallow the lines after it")
            << "stray_quote_swallows_lines.csv"
            << Rows{players, {"Smith", "Ajax", "100"}, {"Jones", "Celtic", "\""}, {"Brown", "Porto", "300"},
                    {"Green, Tom", "Roma", "400"}, {"White", "Lazio", "500"}}
            << QStringList{"line 3: a quote that is never closed was read as text"};
        QTest::newRow("a stray quote is not closed by an inch mark below whole rows")
            << "stray_quote_before_an_inch_mark.csv"
            << Rows{{"Item", "Size", "Price"}, {"Boots", "\""}, {"Socks", "9", "5"}, {"Shoe", "10\"", "7"}}
            << QStringList{"line 2: a quote that is never closed was read as text",
                           "line 4: a quote inside a cell was kept as text",
                           "line 2: a row with fewer cells than the header's 3"};
        QTest::newRow("a stray quote in the last cell of the last line")
            << "stray_quote_in_last_cell_of_last_line.csv"
            << Rows{players, {"Smith", "Ajax", "100"}, {"Jones", "Celtic", "\"200"}}
            << QStringList{"line 3: a quote that is never closed was read as text"};
        QTest::newRow("a stray quote does not merge the cells up to the next quote")
            << "stray_quote_merges_cells.csv"
            << Rows{{"Id", "Code", "Price", "Item"}, {"9", "\"CC-9259", "$48.00", "Throw Pillow, Wooden Paddles"},
                    {"10", "CC-9260", "$12.00", "Mug"}}
            << QStringList{"line 2: a quoted cell with text after its closing quote was read as text"};
        QTest::newRow("a quote inside a cell stays") << "quote_inside_a_cell.csv"
            << Rows{{"Name", "Item", "Size"}, {"Smith", "size 10\" boot", "42"}, {"Jones", "sock", "40"}}
            << QStringList{"line 2: a quote inside a cell was kept as text"};
        // The backslash-escaped quote becomes one quote in its cell, and the row keeps three
        // cells.
        QTest::newRow("a quote escaped with a backslash") << "backslash_escaped_quote.csv"
            << Rows{{"Name", "Item", "Size"}, {"Smith", "Boot 48\"", "42"}, {"Jones", "Sock", "40"}}
            << QStringList{"line 2: a quote escaped with a backslash was read as a quote in its cell"};
        // Blanks are dropped only before a quoted cell. Unquoted cells such as " Code" keep their
        // leading blank, and no warning is given.
        QTest::newRow("blanks before a quoted cell") << "blanks_before_quoted_cell.csv"
            << Rows{{"Id", " Code", " Item"}, {"9", " CC-9259", "Throw Pillow, Wooden Paddles"}, {"10", " CC-9260", "Mug"}}
            << QStringList{};
        QTest::newRow("a title before the header") << "title_line_before_header.csv"
            << Rows{players, {"Smith", "Ajax", "100"}, {"Jones", "Celtic", "200"}}
            << QStringList{"line 1: a title or other line before the header, not of the table's shape, was skipped"};
        QTest::newRow("a title whose semicolon the first line alone would take for the delimiter")
            << "first_line_suggests_another_delimiter.csv"
            << Rows{players, {"Smith", "Ajax", "100"}, {"Jones", "Celtic", "200"}}
            << QStringList{"line 1: a title or other line before the header, not of the table's shape, was skipped"};
        QTest::newRow("a preamble of delimiters only and an empty line") << "preamble_of_delimiters_only.csv"
            << Rows{{"Name", "Club", "Value", "Age"}, {"Smith", "Ajax", "100", "25"}, {"Jones", "Celtic", "200", "30"}}
            << QStringList{"lines 1 and 2: a title or other line before the header, not of the table's shape, was skipped"};
        QTest::newRow("the header repeated") << "header_repeated.csv"
            << Rows{players, {"Smith", "Ajax", "100"}, {"Jones", "Celtic", "200"}}
            << QStringList{"line 3: the header repeated was skipped"};
        // A second table is named by a range of lines, while the short rows in later cases are
        // listed line by line.
        QTest::newRow("a second table after a blank line") << "second_table_after_blank_line.csv"
            << Rows{players, {"Smith", "Ajax", "100"}, {"Jones", "Celtic", "200"}}
            << QStringList{"lines 4 to 7: a second table after a blank line was not read"};
        QTest::newRow("rows shorter and longer than the header") << "ragged_rows.csv"
            << Rows{{"Name", "Club", "Value", "Age"}, {"Smith", "Ajax", "100"}, {"Jones", "Celtic", "200", "25", "extra"},
                    {"Brown", "Porto", "300", "30"}}
            << QStringList{"line 2: a row with fewer cells than the header's 4",
                           "line 3: a row with more cells than the header's 4"};
        // A well-formed cell over two lines is read whole but still warned about, naming the line
        // it starts on.
        QTest::newRow("a well-formed cell over two lines") << "cell_over_two_lines.csv"
            << Rows{{"Name", "Note", "Value"}, {"Smith", "two\nlines", "100"}, {"Jones", "none", "200"}}
            << QStringList{"line 2: a quoted cell runs over more than one line, read as one row"};
    }

    void damagedFilesAreReadWithoutSilentLoss()
    {
        QFETCH(QString, file);
        QFETCH(Rows, rows);
        QFETCH(QStringList, warnings);

        // tableOnly turns on the rules that skip titles, repeated headers and second tables.
        // withoutTableOnlyEveryLineIsARow reads the same fixtures without it.
        SpreadsheetReadOptions table;
        table.tableOnly = true;
        Spreadsheet sheet;
        QVERIFY(sheet.readFile(fixture(QStringLiteral("damaged/") + file), table));
        QCOMPARE(allRows(sheet), rows);
        QCOMPARE(sheet.readWarnings(), warnings);

        // The fixture is read again as raw bytes to build the two variants.
        QFile original(fixture(QStringLiteral("damaged/") + file));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        QString text = QString::fromUtf8(bytes);
        QByteArray utf16("\xFF\xFE");
        // The UTF-16 copy is the decoded text's units placed behind an FF FE mark, so the reader
        // works on decoded text rather than on the file's bytes.
        utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QByteArray crLf = bytes;
        crLf.replace("\n", "\r\n");
        // The expected rows change as well, because line breaks inside quoted cells are kept as
        // written and now carry their CR.
        Rows crLfRows = rows;
        for (QStringList &row : crLfRows)
            row.replaceInStrings(QStringLiteral("\n"), QStringLiteral("\r\n"));
        // Both variants expect the unchanged warnings, so line numbers must count lines, not bytes
        // or break characters.
        const QList<QPair<QByteArray, Rows>> variants{{utf16, rows}, {crLf, crLfRows}};
        for (const auto &variant : variants) {
            const QString name = filePath(QStringLiteral("variant.csv"));
            writeBytes(name, variant.first);
            Spreadsheet again;
            QVERIFY(again.readFile(name, table));
            QCOMPARE(allRows(again), variant.second);
            QCOMPARE(again.readWarnings(), warnings);
        }
    }

    // A file read whole (a lookup file, written back after the read) keeps every line as a row:
    // a title, the header repeated and a second table are rows like any other.
    void withoutTableOnlyEveryLineIsARow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        QTest::newRow("a title") << "title_line_before_header.csv" << 4;
        QTest::newRow("delimiters only and an empty line") << "preamble_of_delimiters_only.csv" << 5;
        QTest::newRow("the header repeated") << "header_repeated.csv" << 4;
        QTest::newRow("a second table") << "second_table_after_blank_line.csv" << 7;
    }

    void withoutTableOnlyEveryLineIsARow()
    {
        QFETCH(QString, file);
        QFETCH(int, rows);
        Spreadsheet sheet;
        QVERIFY(sheet.readFile(fixture(QStringLiteral("damaged/") + file)));
        QCOMPARE(sheet.headerRowCount() + sheet.dataRowCount(), rows);
        // No notice of the three kinds that only tableOnly produces may appear, though notices of
        // other kinds may.
        for (const SpreadsheetNoticeLines &notice : sheet.readNotices()) {
            QVERIFY(notice.kind != SpreadsheetNotice::SkippedPreamble && notice.kind != SpreadsheetNotice::RepeatedHeader
                    && notice.kind != SpreadsheetNotice::SecondTable);
        }
    }

    // Short cases around the layout and the end of the table: what stays a row, what is named.
    void unusualLinesAreReadAndNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("warnings");

        // Alone, the first line's three commas against one semicolon would pick comma. The lines
        // below split on semicolons, and the first line is read that way too, without a warning.
        QTest::newRow("a first line with more commas than the table's semicolons")
            << QByteArray("a,b,c;d\n1;2\n3;4\n5;6\n") << Rows{{"a,b,c", "d"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}
            << QStringList{};
        // Rows that end in a delimiter have one extra, empty cell. The narrower first line still
        // stays the header, and both long lines share one warning.
        QTest::newRow("a header shorter than rows with a trailing delimiter stays the header")
            << QByteArray("Name,Club\nA,B,\nC,D,\n") << Rows{{"Name", "Club"}, {"A", "B", ""}, {"C", "D", ""}}
            << QStringList{"lines 2 and 3: a row with more cells than the header's 2"};
        // With one column there is no shape to judge, so the empty first line is kept as a row
        // rather than skipped as a preamble.
        QTest::newRow("empty lines before a one-column list stay rows")
            << QByteArray("\nName\nA\n") << Rows{{""}, {"Name"}, {"A"}} << QStringList{};
        // Title has no delimiter, so semicolon is chosen and A,B stays one cell. With a single
        // data row, the title is not skipped.
        QTest::newRow("a title before a single data row stays a row")
            << QByteArray("Title\nA,B\n") << Rows{{"Title"}, {"A,B"}} << QStringList{};
        // After a blank line, rows narrower than the table are still rows of the table, warned
        // about as short, and are not cut off as a second table.
        QTest::newRow("rows of figures after a blank line are rows of the table")
            << QByteArray("Name,Club,Value\nA,B,1\n\n1,2\n3,4\n")
            << Rows{{"Name", "Club", "Value"}, {"A", "B", "1"}, {""}, {"1", "2"}, {"3", "4"}}
            << QStringList{"lines 4 and 5: a row with fewer cells than the header's 3"};
        QTest::newRow("a header-like row after a blank line, then a row of another width")
            << QByteArray("Name,Club,Value\nA,B,1\n\nTotal,All\nC,D,2\n")
            << Rows{{"Name", "Club", "Value"}, {"A", "B", "1"}, {""}, {"Total", "All"}, {"C", "D", "2"}}
            << QStringList{"line 4: a row with fewer cells than the header's 3"};
        // A line of delimiters only has the table's three cells, so it is a row and not a blank
        // line that ends the table.
        QTest::newRow("rows of the table's width after a blank line")
            << QByteArray("Name,Club,Value\nA,B,1\n,,\nC,D,2\nE,F,3\n")
            << Rows{{"Name", "Club", "Value"}, {"A", "B", "1"}, {"", "", ""}, {"C", "D", "2"}, {"E", "F", "3"}}
            << QStringList{};
        // A one-column list may repeat its header text as data, and it is not skipped as a
        // repeated header.
        QTest::newRow("a one-column list repeating its header keeps it")
            << QByteArray("Name\nA\nName\n") << Rows{{"Name"}, {"A"}, {"Name"}} << QStringList{};
        QTest::newRow("the first lines and the count of many")
            << QByteArray("a,b\n1\n2\n3\n4\n5\n6\n7\n8,9\n")
            << Rows{{"a", "b"}, {"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8", "9"}}
            << QStringList{"lines 2, 3, 4, 5, 6 and 2 more: a row with fewer cells than the header's 2"};
        // The last line of the quoted cell holds a comma, but the cell still closes there, so the
        // row is read whole with a multi-line warning.
        QTest::newRow("a cell over lines, its last line holding delimiters")
            << QByteArray("a,b,c\n1,\"x\ny,z\",2\n") << Rows{{"a", "b", "c"}, {"1", "x\ny,z", "2"}}
            << QStringList{"line 2: a quoted cell runs over more than one line, read as one row"};
        // A line inside a quoted cell that holds as many cells as a row of the table is taken for
        // a row: a stray quote is far likelier than such a cell.
        QTest::newRow("a cell over lines, a line inside it as wide as the table")
            << QByteArray("a,b,c\n1,\"x\ny,z,w\nv\",2\n") << Rows{{"a", "b", "c"}, {"1", "\"x"}, {"y", "z", "w"}, {"v\"", "2"}}
            << QStringList{"line 2: a quote that is never closed was read as text", "line 4: a quote inside a cell was kept as text",
                           "lines 2 and 4: a row with fewer cells than the header's 3"};
        Rows tooLong{{"a", "b"}, {"1", "\"x"}};
        for (int i = 0; i < 59; ++i)
            tooLong.append({"y"});
        tooLong.append({"y\""});
        QTest::newRow("a quoted cell over more lines than a cell may run over")
            << QByteArray("a,b\n1,\"x") + QByteArray("\ny").repeated(60) + "\"\n" << tooLong
            << QStringList{"line 2: a quote that is never closed was read as text", "line 62: a quote inside a cell was kept as text",
                           "lines 3, 4, 5, 6, 7 and 55 more: a row with fewer cells than the header's 2"};
    }

    void unusualLinesAreReadAndNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QFETCH(QStringList, warnings);
        const QString name = filePath(QStringLiteral("unusual.csv"));
        writeBytes(name, bytes);
        SpreadsheetReadOptions table;
        table.tableOnly = true;
        Spreadsheet sheet;
        QVERIFY(sheet.readFile(name, table));
        QCOMPARE(allRows(sheet), rows);
        QCOMPARE(sheet.readWarnings(), warnings);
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
        // Every LF becomes CR LF, and the two reads must give identical rows, including an empty
        // line, an unterminated last line and non-ASCII UTF-8.
        crLfBytes.replace("\n", "\r\n");
        QCOMPARE(readAs(crLfBytes), readAs(lfBytes));
    }

    void headerRowCountDecidesTheSplit_data()
    {
        QTest::addColumn<int>("buffer");
        QTest::addColumn<int>("headerRowCount");
        QTest::addColumn<int>("headerRows");
        QTest::addColumn<int>("dataRows");
        // The file has eleven lines, 1,x to 11,x. The first headerRows lines become header rows
        // and the rest data, so three header rows leave eight. A reservedRows of 5, below the ten
        // rows, still gives all of them.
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
        QCOMPARE(sheet.headerRowCount(), headerRows);
        QCOMPARE(sheet.dataRowCount(), dataRows);
        QCOMPARE(sheet.dataRow(sheet.dataRowCount() - 1), QStringList({"11", "x"}));
    }

    void rowsAreAppendedAndPathAlwaysSet()
    {
        const QString name = filePath(QStringLiteral("append.csv"));
        writeBytes(name, "H\n1\n");
        Spreadsheet sheet;
        sheet.appendHeaderRow(QStringLiteral("old header"));
        sheet.appendDataRow(QStringLiteral("old row"));
        QVERIFY(sheet.readFile(name));
        // A read adds to the rows already there rather than replacing them, so the old header and
        // the file's header are both header rows.
        QCOMPARE(allRows(sheet), Rows({{"old header"}, {"H"}, {"old row"}, {"1"}}));
        QCOMPARE(sheet.path, name);

        const QString missing = filePath(QStringLiteral("missing.csv"));
        ProgressRecorder progress;
        QVERIFY(!sheet.readFile(missing));
        // path is set even when the read fails, and the rows from the earlier read are kept: there
        // are still two data rows.
        QCOMPARE(sheet.path, missing);
        QVERIFY(!sheet.errorString().isEmpty());
        QCOMPARE(sheet.dataRowCount(), 2);
        // An empty recorded title means no progress window was opened for a file that cannot be
        // opened.
        QVERIFY(progress.shown.title.isEmpty()); // no window for a file that cannot be opened
    }

    void unexpectedCharactersAreNoted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("warn");
        QTest::addColumn<QVector<qint32>>("lines");

        QTest::newRow("html in the second line") << QByteArray("a,b\n<b>x</b>,1\n2,3\n") << true << QVector<qint32>{2};
        QTest::newRow("header line counts as line 1") << QByteArray("a>b\n1\n") << true << QVector<qint32>{1};
        // The empty third line still counts, so the character on the fifth line is reported as 5.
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
        // The expected row count is one per LF, plus one for a last line without a break. Every
        // line, empty ones and the header included, is a row.
        QCOMPARE(allRows(sheet).size(), bytes.count('\n') + (bytes.endsWith('\n') ? 0 : 1));
        QCOMPARE(sheet.unexpectedLines(), lines);
        // Nothing is shown during the read: the reader only notes the lines.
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
        // Each line of the repair file is a name containing the locale delimiter. Where it appears
        // in a line, in any letter case, the delimiter is removed and the repair file's spelling
        // is used, so BOSNIA, HERZEGOVINA becomes the single cell Bosnia Herzegovina.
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
        // Repair removes the locale's delimiter, here a semicolon, from the matching name.
        QTest::newRow("locale delimiter, not the file's, is removed")
            << QByteArray("Trinidad; Tobago\n") << true << QChar(';') << QByteArray("a;b\nTrinidad; Tobago;1\n")
            << Rows{{"a", "b"}, {"Trinidad Tobago", "1"}};
        // With a semicolon locale the comma pair never matches, so the comma still splits the name
        // and the blank stays in the second cell.
        QTest::newRow("a comma pair does nothing where the locale delimiter is a semicolon")
            << bosnia << true << QChar(';') << QByteArray("a,b\n1,Bosnia, Herzegovina\n")
            << Rows{{"a", "b"}, {"1", "Bosnia", " Herzegovina"}};
        // Repair runs on the raw line before quotes are handled: the quoted X, Y matches, loses
        // its comma and comes out in the repair file's spelling, x y.
        QTest::newRow("before quotes are removed") << QByteArray("\"x, y\"\n") << true << QChar(',')
                                                   << QByteArray("a,b\n\"X, Y\",2\n") << Rows{{"a", "b"}, {"x y", "2"}};
        QTest::newRow("the header line is repaired too") << bosnia << true << QChar(',')
                                                         << QByteArray("Bosnia, Herzegovina,b\n") << Rows{{"Bosnia Herzegovina", "b"}};
        QTest::newRow("UTF-8 repair file on a UTF-8 spreadsheet")
            << QByteArray("S\xC3\xA3o Tom\xC3\xA9, Pr\xC3\xADncipe\n") << true << QChar(',')
            << QByteArray("a,b\n1,S\xC3\xA3o Tom\xC3\xA9, Pr\xC3\xADncipe\n")
            << Rows{{"a", "b"}, {"1", utf8("S\xC3\xA3o Tom\xC3\xA9 Pr\xC3\xADncipe")}};
        // A repair file that is not valid UTF-8 is decoded on its own terms, and its names still
        // match the UTF-8 spreadsheet.
        QTest::newRow("Latin-1 repair file on a UTF-8 spreadsheet")
            << QByteArray("S\xE3o Tom\xE9, Pr\xEDncipe\n") << true << QChar(',')
            << QByteArray("a,b\n1,S\xC3\xA3o Tom\xC3\xA9, Pr\xC3\xADncipe\n")
            << Rows{{"a", "b"}, {"1", utf8("S\xC3\xA3o Tom\xC3\xA9 Pr\xC3\xADncipe")}};
        QTest::newRow("letter case of accented letters")
            << QByteArray("\xC5STR\xD6M, S\xD8REN\n") << true << QChar(',') << QByteArray("a,b\n1,\xE5str\xF6m, s\xF8ren\n")
            << Rows{{"a", "b"}, {"1", QString::fromLatin1("\xC5STR\xD6M S\xD8REN")}};
        // Pairs apply in file order to the text that earlier pairs produced. The first pair turns
        // a, b, c into A B, c, which the second pair then turns into A B C.
        QTest::newRow("pairs in order: a later pair finds what an earlier one made")
            << QByteArray("A, B\nA B, C\n") << true << QChar(',') << QByteArray("a,b\nx,a, b, c\n")
            << Rows{{"a", "b"}, {"x", "A B C"}};
        // The first pair uses up the text the second pair needs, so b, c, d becomes B C, d, and it
        // then splits at the remaining comma.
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
        // An empty repairFile means no file is written, and init has already removed any earlier
        // one.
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
        // A single line that is not valid UTF-8 among UTF-8 lines is decoded as Windows-1252 on
        // its own, and the other lines stay UTF-8.
        QTest::newRow("one Windows-1252 line in UTF-8 is read line by line")
            << QByteArray("Name\nJos\xC3\xA9\nM\xFCller\n")
            << Rows{{"Name"}, {utf8("Jos\xC3\xA9")}, {utf8("M\xC3\xBCller")}};
        // Once Windows-1252 lines outnumber UTF-8 ones, two to one here, the whole file is
        // Windows-1252, so even the valid UTF-8 line becomes one letter per byte.
        QTest::newRow("more Windows-1252 lines than UTF-8 ones: Windows-1252 throughout")
            << QByteArray("Name\nJos\xC3\xA9\nM\xFCller\n\x8Amicer\n")
            << Rows{{"Name"}, {utf8("Jos\xC3\x83\xC2\xA9")}, {utf8("M\xC3\xBCller")}, {utf8("\xC5\xA0micer")}};
        QTest::newRow("Windows-1252 letters and signs at 0x80-0x9F")
            << QByteArray("N\n\x80\x8A\x8C\x8E\x92\x93\x94\x96\x9A\x9C\x9E\x9F\n")
            << Rows{{"N"}, {utf8("\xE2\x82\xAC\xC5\xA0\xC5\x92\xC5\xBD\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93\xC5\xA1\xC5\x93\xC5\xBE\xC5\xB8")}};
        // Bytes that Windows-1252 leaves unassigned keep their Latin-1 values rather than failing
        // the line.
        QTest::newRow("the five codes Windows leaves unassigned stay")
            << QByteArray("N\n\x81\x8D\x8F\x90\x9D\n") << Rows{{"N"}, {QString::fromLatin1("\x81\x8D\x8F\x90\x9D")}};
        // Forms that UTF-8 forbids, such as this overlong one or the encoded surrogate below, make
        // their line Windows-1252.
        QTest::newRow("overlong form is not UTF-8") << QByteArray("N\n\xC0\xAF\n") << Rows{{"N"}, {QString::fromLatin1("\xC0\xAF")}};
        QTest::newRow("encoded surrogate is not UTF-8")
            << QByteArray("N\n\xED\xA0\x80\n") << Rows{{"N"}, {utf8("\xC3\xAD\xC2\xA0\xE2\x82\xAC")}};
        // A multi-byte sequence cut off by the end of the file is not valid UTF-8, so that last
        // line alone is read as Windows-1252.
        QTest::newRow("sequence cut short at the end is read as Windows-1252")
            << QByteArray("N\nJos\xC3\xA9\n\xC3") << Rows{{"N"}, {utf8("Jos\xC3\xA9")}, {QString::fromLatin1("\xC3")}};
        // Only a mark at the very start of the file is dropped; anywhere else it is read as the
        // character U+FEFF.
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
        // Valid UTF-8 followed by other high bytes is not UTF-8 as a whole, so the text is decoded
        // as Windows-1252 throughout.
        QTest::newRow("mixed is Windows-1252") << QByteArray("\xC3\xA9\xE9\x92") << utf8("\xC3\x83\xC2\xA9\xC3\xA9\xE2\x80\x99");
        // With an FF FE mark, the bytes are taken as UTF-16 little-endian.
        QTest::newRow("UTF-16 with a mark") << QByteArray("\xFF\xFE" "a\0\xE9\0", 6) << utf8("a\xC3\xA9");
        // A workbook signature gives an empty result rather than decoded bytes, the same as an
        // empty input.
        QTest::newRow("workbook: no text") << QByteArray("PK\x03\x04rest") << QString();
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
        // 60000 rows of accented text and one very long row make the file cross many block
        // boundaries, so lines and multi-byte letters fall across them somewhere.
        for (int i = 0; i < 60000; ++i) {
            const QStringList row{utf8("J\xC3\xB3zef \xC3\x89mile %1").arg(i), utf8("S\xC3\xA3o Tom\xC3\xA9"), QString::number(i * 7)};
            expected.append(row);
            text += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
            // At row 30000, a row of 3 << 20 letters, longer than a block, is added. It ends with
            // LF instead of CR LF, so the two kinds of line end are mixed.
            if (i == 30000) {
                const QStringList longRow{QString(3 << 20, QLatin1Char('x')), utf8("\xC3\xA9")};
                expected.append(longRow);
                text += longRow.join(QLatin1Char(',')) + QStringLiteral("\n");
            }
        }
        text += QStringLiteral("last,row");
        expected.append(QStringList{"last", "row"});
        // The UTF-8 and Latin-1 variants must both decode to the same expected rows.
        const Rows rows = readAs(latin1 ? text.toLatin1() : text.toUtf8());
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            // Failing on the first differing row keeps the message short instead of printing two
            // lists of some 60,000 rows.
            if (rows.at(i) != expected.at(i))
                QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(i)));
        }
    }

    // The encoding is guessed from the first megabyte while the rows are read, and every line is
    // still weighed: a file that changes after its first megabyte is read as one decided whole.
    void encodingIsDecidedByEveryLine_data()
    {
        QTest::addColumn<QByteArray>("start"); // the letters of the first 100,000 lines
        QTest::addColumn<QByteArray>("rest"); // of the lines after
        QTest::addColumn<int>("restLines");
        QTest::addColumn<SpreadsheetEncoding>("encoding");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("restText");
        QTest::addColumn<bool>("perLine");

        // 100,001 later lines against 100,000 UTF-8 lines tip the majority, so every line, the
        // first megabyte's included, is decoded as Windows-1252.
        QTest::newRow("UTF-8, then more Windows-1252 lines: Windows-1252 throughout")
            << QByteArray("Jos\xC3\xA9") << QByteArray("\x8Amicer") << 100001 << SpreadsheetEncoding::Windows1252
            << utf8("Jos\xC3\x83\xC2\xA9") << utf8("\xC5\xA0micer") << false;
        // Three Windows-1252 lines among 100,000 UTF-8 lines remain exceptions, and each is listed
        // in windows1252Lines.
        QTest::newRow("UTF-8, then a few Windows-1252 lines: line by line")
            << QByteArray("Jos\xC3\xA9") << QByteArray("M\xFCller") << 3 << SpreadsheetEncoding::Utf8
            << utf8("Jos\xC3\xA9") << utf8("M\xC3\xBCller") << true;
        // ASCII fits either encoding, so the few later Windows-1252 lines decide it.
        QTest::newRow("ASCII, then Windows-1252")
            << QByteArray("Jose") << QByteArray("\x8Amicer") << 3 << SpreadsheetEncoding::Windows1252
            << QStringLiteral("Jose") << utf8("\xC5\xA0micer") << false;
        QTest::newRow("ASCII, then UTF-8")
            << QByteArray("Jose") << QByteArray("\xC5\xA0micer") << 3 << SpreadsheetEncoding::Utf8
            << QStringLiteral("Jose") << utf8("\xC5\xA0micer") << false;
        // The Windows-1252 lines already outnumber the three UTF-8 ones, so those three are
        // decoded as Windows-1252 too.
        QTest::newRow("Windows-1252, then UTF-8 letters in fewer lines")
            << QByteArray("M\xFCller") << QByteArray("\xC5\xA0micer") << 3 << SpreadsheetEncoding::Windows1252
            << utf8("M\xC3\xBCller") << utf8("\xC3\x85\xC2\xA0micer") << false;
    }

    void encodingIsDecidedByEveryLine()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, rest);
        QFETCH(int, restLines);
        QFETCH(SpreadsheetEncoding, encoding);
        QFETCH(QString, startText);
        QFETCH(QString, restText);
        QFETCH(bool, perLine);

        const int startLines = 100000; // some 1.5 MB: past the first block
        QByteArray bytes("Name,Value\r\n");
        for (int i = 0; i < startLines; ++i)
            bytes += start + "," + QByteArray::number(i) + "\r\n";
        for (int i = 0; i < restLines; ++i)
            bytes += rest + "," + QByteArray::number(i) + "\r\n";
        const QString name = filePath(QStringLiteral("sheet.csv"));
        writeBytes(name, bytes);
        Spreadsheet sheet;
        QVERIFY(sheet.readFile(name));
        QCOMPARE(sheet.encoding(), encoding);
        QCOMPARE(sheet.dataRowCount(), startLines + restLines);
        QCOMPARE(sheet.dataRow(0), (QStringList{startText, "0"}));
        QCOMPARE(sheet.dataRow(startLines - 1), (QStringList{startText, QString::number(startLines - 1)}));
        QCOMPARE(sheet.dataRow(startLines), (QStringList{restText, "0"}));
        QCOMPARE(sheet.dataRow(startLines + restLines - 1), (QStringList{restText, QString::number(restLines - 1)}));
        QCOMPARE(sheet.headerRow(0), (QStringList{"Name", "Value"}));
        // windows1252Lines lists the lines decoded on their own, and it is empty when the whole
        // file took one encoding.
        QCOMPARE(sheet.windows1252Lines().size(), perLine ? restLines : 0);
    }

    // Files as users' programs write them: the cells, the encoding found, and the lines of a
    // UTF-8 file that had to be read as Windows-1252.
    void filesAsProgramsWriteThem_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<SpreadsheetEncoding>("encoding");
        QTest::addColumn<QVector<qint32>>("windowsLines");

        QTest::newRow("Excel CSV, Windows-1252, semicolons")
            << "excel_windows_1252_semicolon.csv"
            << Rows{{"Name", "Club"}, {utf8("\xC5\xA0micer"), "Liverpool"}, {utf8("O\xE2\x80\x99Neill"), "Celtic"}}
            << SpreadsheetEncoding::Windows1252 << QVector<qint32>{};
        QTest::newRow("Excel Unicode Text: UTF-16 LE with a mark, tabs")
            << "excel_unicode_text_utf16.txt"
            << Rows{{"Name", "Club"}, {utf8("\xC5\xA0micer"), "Liverpool"}, {utf8("Herv\xC3\xA9"), "Paris"}}
            << SpreadsheetEncoding::Utf16LE << QVector<qint32>{};
        QTest::newRow("UTF-16 BE with a mark")
            << "utf16_big_endian_with_mark.txt" << Rows{{"Name", "Club"}, {utf8("\xC5\xA0micer"), "Liverpool"}}
            << SpreadsheetEncoding::Utf16BE << QVector<qint32>{};
        // A file of ASCII only reports Ascii, even with quoted cells and a line break inside one.
        QTest::newRow("LibreOffice UTF-8, quoted cells")
            << "libreoffice_utf8_quoted_delimiter.csv"
            << Rows{{"Name", "Nation", "Club"},
                    {"Son, Heung-min", "Korea, Republic of", "Tottenham"},
                    {"Say \"hi\"", "x", "two\nlines"}}
            << SpreadsheetEncoding::Ascii << QVector<qint32>{};
        QTest::newRow("Mac CR line ends")
            << "mac_cr_line_ends.csv" << Rows{{"Name", "Club"}, {"Smith", "Ajax"}, {"Jones", "Celtic"}}
            << SpreadsheetEncoding::Ascii << QVector<qint32>{};
        QTest::newRow("UTF-8 with a byte-order mark")
            << "utf8_with_a_byte_order_mark.csv" << Rows{{"Name", "Club"}, {utf8("Herv\xC3\xA9"), "Paris"}}
            << SpreadsheetEncoding::Utf8WithMark << QVector<qint32>{};
        QTest::newRow("UTF-8 with one Windows-1252 line")
            << "utf8_with_one_windows_1252_line.csv"
            << Rows{{"Name", "Club"}, {utf8("Herv\xC3\xA9"), "Paris"}, {utf8("M\xC3\xBCller"), "Bayern"}, {utf8("\xC5\xA0micer"), "Liverpool"}}
            << SpreadsheetEncoding::Utf8 << QVector<qint32>{3};
        QTest::newRow("Latin-1") << "latin1_plain.csv" << Rows{{"Name", "Club"}, {utf8("Jos\xC3\xA9"), "Sevilla"}}
                                 << SpreadsheetEncoding::Windows1252 << QVector<qint32>{};
    }

    void filesAsProgramsWriteThem()
    {
        QFETCH(QString, file);
        QFETCH(Rows, rows);
        QFETCH(SpreadsheetEncoding, encoding);
        QFETCH(QVector<qint32>, windowsLines);
        Spreadsheet sheet;
        QVERIFY2(sheet.readFile(fixture(file)), qPrintable(sheet.errorString()));
        QCOMPARE(allRows(sheet), rows);
        QCOMPARE(sheet.encoding(), encoding);
        QCOMPARE(sheet.windows1252Lines(), windowsLines);
    }

    // Workbooks, binary files, folders and devices are no spreadsheets: refused with a reason that
    // names what they are, nothing read, no progress window.
    void notSpreadsheetsAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("xlsx") << fixture("excel_workbook.xlsx")
                              << "it is an Excel or LibreOffice workbook: save it as CSV first";
        QTest::newRow("random bytes") << fixture("random_bytes.bin")
                                      << "it is not a text file (it holds NUL bytes): save it as CSV first";
        QTest::newRow("folder") << QDir::tempPath() << "it is a folder, not a file";
        // A device such as /dev/zero never ends, so it must be refused by its kind before anything
        // is read.
        QTest::newRow("device") << "/dev/zero" << "it is a device, not a file";
    }

    void notSpreadsheetsAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        Spreadsheet sheet;
        ProgressRecorder progress;
        QVERIFY(!sheet.readFile(file));
        QCOMPARE(sheet.errorString(), reason);
        QCOMPARE(sheet.path, file);
        // A refused file adds no rows, while path still names it.
        QVERIFY((sheet.headerRowCount() == 0) && (sheet.dataRowCount() == 0));
        QVERIFY(progress.shown.title.isEmpty());
    }

    // A pipe has no size and cannot seek: read from its open end, or by a name that leads to it
    // (as a shell's process substitution gives), the rows are the same as from a file.
    void readsFromAPipe_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::newRow("open device") << false;
        QTest::newRow("by name") << true;
    }

    void readsFromAPipe()
    {
        QFETCH(bool, byName);
        const QByteArray bytes("a;b\r\n1;\"x;y\"\r\n");
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        // All bytes go in and the write end is closed before the read, so the reader meets end of
        // file instead of waiting. This short text fits the pipe's buffer, so the write does not
        // block.
        QVERIFY(::write(fds[1], bytes.constData(), size_t(bytes.size())) == bytes.size());
        ::close(fds[1]);
        Spreadsheet sheet;
        if (byName) {
            // /dev/fd/N opens the same pipe by name, the kind of path that process substitution
            // hands to a program.
            QVERIFY2(sheet.readFile(QStringLiteral("/dev/fd/%1").arg(fds[0])), qPrintable(sheet.errorString()));
            ::close(fds[0]);
        } else {
            QFile pipe;
            // AutoCloseHandle makes the QFile close fds[0] itself, which is why only the by-name
            // branch closes it.
            QVERIFY(pipe.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
            QVERIFY2(sheet.read(pipe), qPrintable(sheet.errorString()));
        }
        QCOMPARE(allRows(sheet), Rows({{"a", "b"}, {"1", "x;y"}}));
    }

    // A named pipe is read when a program writes into it, and given up on when none does
    // rather than waited on for ever.
    void namedPipes()
    {
        const QString fifo = filePath(QStringLiteral("transfers.fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // The wait is a static shared by every Spreadsheet, so it is saved and set back later.
        // With no writer, 300 ms is the whole cost of the first read.
        const int wait = Spreadsheet::namedPipeWaitMilliseconds;
        Spreadsheet::namedPipeWaitMilliseconds = 300;

        Spreadsheet unwritten;
        QVERIFY(!unwritten.readFile(fifo));
        // The error gives the wait in seconds, so 300 ms appears as 0.3.
        QCOMPARE(unwritten.errorString(), QStringLiteral("it is a named pipe that no program wrote to within 0.3 seconds"));

        // A long wait for the written case, so that a slow shell start does not fail it.
        Spreadsheet::namedPipeWaitMilliseconds = 10000;
        QProcess writer;
        // The shell's open of the fifo for writing blocks until readFile opens the read end, then
        // printf writes two lines.
        writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf 'a,b\\n1,2\\n' > '%1'").arg(fifo)});
        QVERIFY(writer.waitForStarted());
        Spreadsheet written;
        QVERIFY2(written.readFile(fifo), qPrintable(written.errorString()));
        QVERIFY(writer.waitForFinished());
        Spreadsheet::namedPipeWaitMilliseconds = wait;
        QCOMPARE(allRows(written), Rows({{"a", "b"}, {"1", "2"}}));
    }

    // Blocks are cut after a line break: a CR LF or a UTF-16 letter is never split, whatever
    // falls on the block size, and a quoted cell runs on across blocks.
    void blocksNeverSplitALineBreak_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("lastCell");
        // The header takes 3 bytes and the x's fill up to byte (1 << 20) - 2, so the CR is the
        // last byte of the first 1 << 20 and the LF the first byte after. A block cut by size
        // alone would split that CR LF.
        QByteArray crLf = "h\r\n" + QByteArray((1 << 20) - 4, 'x') + "\r\nlast\r\n";
        QTest::newRow("CR LF across the block size") << crLf << 3 << "last";
        // A quoted cell longer than a block, with a line break inside, must run across the block
        // and come out as one row of one cell.
        QByteArray quoted = "h\n\"" + QByteArray((1 << 20) + 10, 'q') + "\nstill quoted\"\nlast\n";
        QTest::newRow("quoted cell across blocks") << quoted << 3 << "last";
        QByteArray utf16("\xFF\xFE", 2);
        // Each row is 10 bytes, five UTF-16 units, so 120,000 rows make about 1.2 MB. A block cut
        // by size could fall inside a unit or between CR and LF.
        for (int i = 0; i < 120000; ++i)
            utf16 += QByteArray("r\0o\0w\0\r\0\n\0", 10);
        QTest::newRow("UTF-16 across blocks") << utf16 << 120000 << "row";
    }

    void blocksNeverSplitALineBreak()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        QFETCH(QString, lastCell);
        const Rows read = readAs(bytes);
        QCOMPARE(read.size(), rows);
        for (const QStringList &row : read) {
            QCOMPARE(row.size(), 1);
            // No cell may hold a CR, because a split CR LF would leave one behind.
            QVERIFY(!row.first().contains(QLatin1Char('\r')));
        }
        QCOMPARE(read.last().first(), lastCell);
    }

    // A quoted cell over two lines, or a stray quote, whose line ends a block of the read is
    // decided with the text of the next block: bytes, decoded UTF-16 and repaired text alike.
    void quotesAtTheEndOfABlock_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("strayQuote");
        // Three kinds of text, each with both special lines, give six data rows.
        for (const QString encoding : {"bytes", "UTF-16", "repaired"}) {
            QTest::newRow(qPrintable(encoding + ", cell over two lines")) << encoding << false;
            QTest::newRow(qPrintable(encoding + ", stray quote")) << encoding << true;
        }
    }

    void quotesAtTheEndOfABlock()
    {
        QFETCH(QString, encoding);
        QFETCH(bool, strayQuote);
        const int unit = encoding == QLatin1String("UTF-16") ? 2 : 1;
        // The block size counted in characters: 1 << 20 bytes hold as many ASCII characters in
        // UTF-8, or half as many UTF-16 units.
        const int blockCharacters = (1 << 20) / unit;
        Rows expected{{"Name", "Note", "Value"}};
        QString text = QStringLiteral("Name,Note,Value\n");
        const auto filler = [&](int rows) {
            for (int i = 0; i < rows; ++i) {
                expected.append({QStringLiteral("p%1").arg(i), "x", QString::number(i)});
                text += expected.last().join(QLatin1Char(',')) + QLatin1Char('\n');
            }
        };
        // blockCharacters / 20 short filler rows stay below one block, which the check on pad
        // confirms, and this leaves room for the padded row.
        filler(blockCharacters / 20);
        // The special line ends a few characters before the block does; the filler row before
        // it is padded to put it there.
        const QString special = strayQuote ? QStringLiteral("Jones,Celtic,\"\n") : QStringLiteral("Smith,\"two\n");
        // pad puts the special line's final LF 3 characters before the block ends. The text so
        // far, the pad row with its LF, and the special line together take blockCharacters - 3.
        const int pad = blockCharacters - 3 - text.size() - special.size() - 1;
        QVERIFY(pad > 0);
        expected.append({QString(pad, QLatin1Char('z'))});
        text += expected.last().first() + QLatin1Char('\n') + special;
        if (strayQuote) {
            expected.append({"Jones", "Celtic", "\""});
        } else {
            text += QStringLiteral("lines\",100\n");
            expected.append({"Smith", "two\nlines", "100"});
        }
        // 20000 filler rows after the special line make the read go on into the next block.
        filler(20000);

        QByteArray bytes = text.toUtf8();
        if (unit == 2)
            bytes = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        if (encoding == QLatin1String("repaired"))
            writeBytes(QStringLiteral("delimiter_repair.txt"), "Never, Found\n");
        const Rows rows = readAs(bytes, encoding == QLatin1String("repaired"));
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
        // Quiet reading still records the window's title and values, but does not show it.
        QCOMPARE(progress.shown.visible, !quiet);
        // The maximum is the byte size plus 4, so these 11 bytes give 15.
        QCOMPARE(progress.shown.maximum, quint32(bytes.size() + 4));
        // The last value reported equals the maximum, so progress reaches its end even though this
        // file ends without a line break.
        QCOMPARE(progress.shown.lastValue, progress.shown.maximum);
        QVERIFY(progress.shown.closed);
    }
};

QTEST_GUILESS_MAIN(SpreadsheetReaderTest)
#include "SpreadsheetReaderTest.moc"
