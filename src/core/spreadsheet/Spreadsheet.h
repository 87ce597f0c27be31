#pragma once

// The program's one table of text cells: header rows and data rows, read from and written to
// delimited text files. Cells are addressed by row and column from 0; every reader below gives
// an empty result for a missing row or cell.
//
// Files are read as spreadsheet programs write them: a byte-order mark decides the encoding
// (UTF-8, UTF-16 LE or BE); otherwise valid UTF-8 is UTF-8 and anything else Windows-1252, line
// by line in a UTF-8 file with a few stray lines. Cells may be quoted (a quoted cell may hold
// delimiters, quotes doubled and line breaks); lines end with CR LF, LF or a lone CR. Workbooks
// and other binary files are refused. Files nobody cleaned are read without losing or shifting
// a row unnoticed: a stray quote is read as text, the delimiter is the one most of the first
// lines agree on, a title before the header can be skipped (tableOnly), and every place where
// the rows part from the file's lines is named in readWarnings(). A file written from one that was read keeps
// its encoding; a file made from scratch is Latin-1 when every character fits, UTF-8 with a
// byte-order mark otherwise.

#include "spreadsheet/CellTable.h"

#include <QByteArray>
#include <QFile>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVector>

// "," when the system's decimal point is ".", otherwise ";"; fixed at start-up.
extern QChar localeDelimiter;
constexpr qint32 noNumber = -999999999;

// Fixes localeDelimiter from the system locale; called once at start-up.
void initLocaleDelimiter();

// How one file is read.
struct SpreadsheetReadOptions
{
    int headerRows = 1;      // the first lines, read into headerRows
    qint32 reservedRows = 0; // data rows to make room for before the read (the window's "Row Buffer:" + 5)
    bool warn = false;       // note the lines holding "<" or ">" in unexpectedLines()
    // The header is the first line of the table: lines before it that are not of the table's
    // shape, the header repeated among the rows and a second table after a blank line are left
    // out (and named in readWarnings()). Off, every line is a row, as a lookup file that is
    // written back after the read needs.
    bool tableOnly = false;
};

// How the bytes of a spreadsheet file are (or are to be) encoded. None: not read from a file.
// Ascii: read, and every byte was below 0x80, so any encoding would have read it the same.
enum class SpreadsheetEncoding { None, Ascii, Windows1252, Utf8, Utf8WithMark, Utf16LE, Utf16BE };

// The text of a whole spreadsheet-like file (delimiter_repair.txt) decoded by the rule readFile
// uses, without a byte-order mark. Empty when the bytes are no text at all (a workbook, NUL bytes).
QString decodeSpreadsheetText(const QByteArray &bytes);

// Opens path for reading a spreadsheet or lookup file. A folder or a device is refused; a named
// pipe is opened without blocking and given up on when no program writes to it within
// Spreadsheet::namedPipeWaitMilliseconds. False with the reason in *error.
bool openSpreadsheetInput(QFile &file, const QString &path, QString *error);

// Where the rows of a read part from the lines of its file, each noted with its lines.
enum class SpreadsheetNotice : quint8 {
    SkippedPreamble, // a title, or a line of delimiters only, before the header: skipped
    UnclosedQuote,   // a quote opening a cell that is never closed: read as text
    TextAfterQuote,  // a quoted cell with text after its closing quote: read as text
    BackslashQuote,  // a quote escaped with a backslash inside a quoted cell: one quote
    QuoteInCell,     // a quote inside an unquoted cell: kept as text
    MultiLineCell,   // a quoted cell holding line breaks: its lines make one row
    RepeatedHeader,  // the header once more among the data rows: skipped
    SecondTable,     // a blank line, then a table of another shape: not read
    ShortRow,        // fewer cells than the header
    LongRow,         // more cells than the header
};

struct SpreadsheetNoticeLines
{
    SpreadsheetNotice kind = SpreadsheetNotice::UnclosedQuote;
    QVector<qint32> lines;   // the first few lines it was met on, from 1
    qint32 count = 0;        // how many lines in all
    qint32 lastLine = 0;     // the last line met; of a second table, the last line not read
    qint32 headerCells = 0;  // of short and long rows: the header's cell count
};

// The warning line of a notice, e.g. "line 41: a quote that is never closed was read as text".
QString spreadsheetNoticeText(const SpreadsheetNoticeLines &notice);

enum class Accents;

// The table and its file. Choosing files, showing the warning about unexpected characters and
// remembering the last path for the user are the window's business (src/gui/SpreadsheetFiles.h).
class Spreadsheet
{
public:
    explicit Spreadsheet(bool repairDelimiters = false);
    Spreadsheet(const Spreadsheet &) = delete;
    Spreadsheet &operator=(const Spreadsheet &) = delete;

    void appendHeaderRow(const QStringList &cells);
    void appendHeaderRow(const QString &cell);
    void appendHeaderRow(const QString &cell1, const QString &cell2);
    void appendDataRow(const QStringList &cells);
    void appendDataRow(const QString &cell);
    void appendDataRow(const QString &cell1, const QString &cell2);
    void appendHeaderCell(const QString &text, int row);
    void appendNumberCell(int row, qint32 value);
    void setNumberCell(int row, int column, qint32 value);

    int headerRowCount() const { return headers.rowCount(); }
    int dataRowCount() const { return data.rowCount(); }
    // Cells in a row (0 for a missing row).
    int headerCellCount(int row) const;
    int cellCount(int row) const;
    // A whole row (empty for a missing row).
    QStringList headerRow(int row) const;
    QStringList dataRow(int row) const;
    // A data row's cells into cells, reusing the room of the strings already there (an import
    // reads 300,000 rows this way without making a string per cell); empty for a missing row.
    void readDataRow(int row, QVector<QString> &cells) const;
    // The text of a cell without a copy where the table holds it as text; a cell held as a
    // number is written into scratch. Valid until the table or scratch changes.
    QStringView headerCellText(int row, int column, QString &scratch) const;
    QStringView cellText(int row, int column, QString &scratch) const;
    // A data row's cells as the Latin-1 bytes the table keeps them in, without a copy: true for
    // a row kept one byte a character (nearly every row of a transfer sheet); false for a missing
    // row or one kept otherwise, whose cells cellText reads.
    bool dataRowLatin1(int row, CellTable::Latin1Cells &cells) const { return data.hasRow(row) && data.latin1Cells(row, cells); }
    // Replaces a cell's text; a missing cell of an existing row is added after empty ones.
    void setCell(int row, int column, const QString &text);
    // A number cell is written as its decimal text; appendNumberCell and setNumberCell keep it
    // as a number (the result columns of a 300,000-row sheet are 2.4 million cells).
    bool isNumberCell(int row, int column) const { return data.hasCell(row, column) && data.isNumber(row, column); }
    void reserveDataRows(int rows);
    // Fills a row up with empty cells to at least count cells.
    void padHeaderRow(int row, int count);
    void padDataRow(int row, int count);
    // Whether a data row holds no cell text: no cells, or only empty and blank ones.
    bool isBlankDataRow(int row) const;
    // Removes the data rows without any cell text (an empty line, or one of delimiters and
    // blanks): they are no rows of the table. Returns how many went.
    int removeBlankDataRows();
    // The position a data row had among the data rows as read, counting the blank ones removed.
    int dataRowAsRead(int row) const;
    // Removes every row.
    void clear();

    QString headerCell(int row, int column) const;
    QString cell(int row, int column) const;
    QVariant cellVariant(int row, int column) const;
    QString cellDateKey(int row, int column) const;
    QString cellMatchKey(int row, int column, Accents accents) const;
    qint32 cellNumber(int row, int column) const;

    // The file last read or written; empty until then.
    QString path;
    QString folderOfPath() const;
    // A quiet spreadsheet reads and writes without a visible progress window.
    void setQuiet(bool flag) { quiet = flag; }
    bool isQuiet() const { return quiet; }
    // Started by whoever lets the user choose the file, so that the timing includes the read.
    void startLoadTimer() { timer.start(); }
    QElapsedTimer loadTimer() const { return timer; }

    // Sets path and appends the file's rows. False when the file cannot be opened or read
    // (then nothing is added); errorString() says why.
    // A file that is not a spreadsheet (a workbook, binary bytes), a folder or a device is refused
    // the same way, errorString() naming what it is.
    bool readFile(const QString &path, const SpreadsheetReadOptions &options = SpreadsheetReadOptions());
    // The same from an open device (a pipe, standard input); path is left alone.
    bool read(QIODevice &device, const SpreadsheetReadOptions &options = SpreadsheetReadOptions());
    // The encoding the last read found (None before any read); writeFile keeps it.
    SpreadsheetEncoding encoding() const { return fileEncoding; }
    void setEncoding(SpreadsheetEncoding encoding) { fileEncoding = encoding; }
    // Line numbers (from 1) of the lines of the last read that were read as Windows-1252 in a
    // file that is otherwise UTF-8.
    const QVector<qint32> &windows1252Lines() const { return windowsLines; }
    // Line numbers (from 1) of the lines of the last read holding "<" or ">", when it was asked
    // to warn: a sign of web-page code or corrupt rows.
    const QVector<qint32> &unexpectedLines() const { return unexpected; }
    // Where the last read's rows part from the file's lines (a skipped title, a stray quote, a
    // ragged row, ...), in the order of SpreadsheetNotice; and the same as warning lines.
    const QVector<SpreadsheetNoticeLines> &readNotices() const { return notices; }
    QStringList readWarnings() const;

    // Writes every row to path (when not empty, it becomes the spreadsheet's path), in the
    // encoding the file was read in, or for a spreadsheet not read from a file Latin-1 when every
    // character fits (U+0080 to U+009F do not: Windows readers take those bytes for other
    // signs), else UTF-8 with a byte-order mark. A cell holding a comma, semicolon, tab, quote
    // or line break is quoted, its quotes doubled, so that it reads back as the same cell. False when
    // the file cannot be opened or any write fails; an existing file at the path is then left as
    // it was, since the rows go to a temporary file that replaces it at the end.
    bool writeFile(const QString &path = QString());

    // Why the last failed read or write failed (the system's reason); empty after a success.
    QString errorString() const { return error; }

    static constexpr qint32 flushInterval = 150;
    // How long a read waits for a program to write into a named pipe before giving up.
    static int namedPipeWaitMilliseconds;

private:
    CellTable headers;
    CellTable data;
    bool quiet = false;
    bool repairDelimiters = false;
    QElapsedTimer timer;
    QString error;
    QVector<qint32> unexpected;
    QVector<qint32> windowsLines;
    QVector<SpreadsheetNoticeLines> notices;
    QVector<int> removedRows; // positions as read of the removed blank data rows, ascending
    SpreadsheetEncoding fileEncoding = SpreadsheetEncoding::None;
};
