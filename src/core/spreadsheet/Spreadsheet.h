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
// Number of data rows a read reserves room for: the "Row Buffer:" value plus 5.
extern qint32 readBuffer;
constexpr qint32 noNumber = -999999999;

// Fixes localeDelimiter from the system locale; called once at start-up.
void initLocaleDelimiter();

// Whether spreadsheets read their starting path from the per-user settings store and write
// their last path back to it (on by default). corvane-cli turns it off: it must leave the
// window's store alone.
void setRememberSpreadsheetPath(bool remember);

// The text of a whole spreadsheet-like file (a lookup file, delimiter_repair.txt): UTF-8 without
// its byte-order mark when the bytes start with one or are valid UTF-8 holding a multi-byte
// sequence, otherwise Latin-1. readFile applies the same rule to the files it streams.
QString decodeSpreadsheetText(const QByteArray &bytes);

enum class Accents;
class Spreadsheet
{
public:
    explicit Spreadsheet(bool repairDelimiters = false);
    ~Spreadsheet(); // stores path under "spreadsheet_path"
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

    QString path;
    QString folderOfPath() const;
    void setQuiet(bool flag) { quiet = flag; }
    bool isQuiet() const { return quiet; }
    QElapsedTimer loadTimer() const { return timer; }

    // Reader
    bool openWithDialog(const QString &folder, int headerRowCount, bool warn);
    bool readFile(const QString &path, int headerRowCount, bool warn);
    // Writer
    bool chooseSaveFile(QString &path, const QString &name);
    bool saveWithDialog(QString path);
    // False when the file cannot be opened or any write fails; an existing file at the path is
    // then left as it was, since the rows go to a temporary file that replaces it at the end.
    bool writeFile(const QString &path);
    // Why the last failed writeFile failed (the system's reason); empty after a success.
    QString lastError() const { return writeError; }

    static constexpr qint32 flushInterval = 150;

private:
    bool quiet = false;
    bool repairDelimiters = false;
    QElapsedTimer timer;
    QString writeError;
};
