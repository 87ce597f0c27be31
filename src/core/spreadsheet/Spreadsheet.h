#pragma once

// The program's one table of text cells: header rows and data rows, read from and written to
// delimited text files. Cells are addressed by row and column from 0; every reader below gives
// an empty result for a missing row or cell. Files are written as Latin-1; files read are
// decoded as UTF-8 when they carry its byte-order mark or are valid UTF-8 with at least one
// multi-byte letter, otherwise as Latin-1.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

using SpreadsheetRow = QStringList;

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
};

// The text of a whole spreadsheet-like file (a lookup file, delimiter_repair.txt): UTF-8 without
// its byte-order mark when the bytes start with one or are valid UTF-8 holding a multi-byte
// sequence, otherwise Latin-1. readFile applies the same rule to the files it streams.
QString decodeSpreadsheetText(const QByteArray &bytes);

enum class Accents;

// The table and its file. Choosing files, showing the warning about unexpected characters and
// remembering the last path for the user are the window's business (src/gui/SpreadsheetFiles.h).
class Spreadsheet
{
public:
    explicit Spreadsheet(bool repairDelimiters = false);
    Spreadsheet(const Spreadsheet &) = delete;
    Spreadsheet &operator=(const Spreadsheet &) = delete;

    QVector<SpreadsheetRow> headerRows;
    QVector<SpreadsheetRow> dataRows;

    void appendHeaderRow(const QStringList &cells);
    void appendHeaderRow(const QString &cell);
    void appendHeaderRow(const QString &cell1, const QString &cell2);
    void appendDataRow(const QStringList &cells);
    void appendDataRow(const QString &cell);
    void appendDataRow(const QString &cell1, const QString &cell2);
    void appendHeaderCell(const QString &text, int row);
    void appendNumberCell(int row, qint32 value);
    void setNumberCell(int row, int column, qint32 value);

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
    bool readFile(const QString &path, const SpreadsheetReadOptions &options = SpreadsheetReadOptions());
    // Line numbers (from 1) of the lines of the last read holding "<" or ">", when it was asked
    // to warn: a sign of web-page code or corrupt rows.
    const QVector<qint32> &unexpectedLines() const { return unexpected; }

    // Writes every row to path (when not empty, it becomes the spreadsheet's path). False when
    // the file cannot be opened or any write fails; an existing file at the path is then left as
    // it was, since the rows go to a temporary file that replaces it at the end.
    bool writeFile(const QString &path = QString());

    // Why the last failed read or write failed (the system's reason); empty after a success.
    QString errorString() const { return error; }

    static constexpr qint32 flushInterval = 150;

private:
    bool quiet = false;
    bool repairDelimiters = false;
    QElapsedTimer timer;
    QString error;
    QVector<qint32> unexpected;
};
