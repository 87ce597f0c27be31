#pragma once

// Where an export puts its rows, cell by cell: the file being written (ExportRun streams each
// row into it as it is built) or a table in memory (ExportTable, for tests and tools). An
// export announces how many rows it makes, writes its header row, then its data rows.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

class SpreadsheetStream;

class ExportSink
{
public:
    virtual ~ExportSink() = default;

    // The number of rows to come, the header row included; once, before the first row.
    virtual void begin(quint32 rows) = 0;
    virtual void headerRow(const QStringList &cells) = 0;

    // The cells of the current data row, in order.
    virtual void text(QStringView cell) = 0;
    virtual void number(qint64 value) = 0;
    virtual void empty() = 0;
    // A text many rows share (a name, a club, a date): handed over once, then written by its
    // handle, so that the file gets its bytes without a string per cell.
    virtual int addShared(QStringView cell) = 0;
    virtual void shared(int handle) = 0;
    // Room for that many more shared texts, when the export knows it in advance.
    virtual void reserveShared(int) {}
    // A shared text a row a little further on will write: the sink may start fetching it, so
    // that writing it then does not wait on memory.
    virtual void prefetchShared(int) {}
    // Ends the data row. False once the rows can no longer be kept (a write failed): the export
    // may stop there, the failure is the sink's to report.
    virtual bool endRow() = 0;
    // The file the rows go into, for an export that writes millions of cells: it may put a data
    // row's cells there itself (shared texts by the handles addShared gives), then end the row
    // here. Null for a sink that keeps the cells.
    virtual SpreadsheetStream *stream() { return nullptr; }
};

// The rows of an export kept as text cells.
class ExportTable final : public ExportSink
{
public:
    QVector<QStringList> headerRows;
    QVector<QStringList> dataRows;
    quint32 announcedRows = 0;

    void begin(quint32 rows) override;
    void headerRow(const QStringList &cells) override;
    void text(QStringView cell) override;
    void number(qint64 value) override;
    void empty() override;
    int addShared(QStringView cell) override;
    void shared(int handle) override;
    bool endRow() override;

private:
    QStringList row;
    QVector<QString> sharedCells;
};
