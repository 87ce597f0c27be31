#pragma once

// The review table of the "Transfer Import" tab: one line per data row of the open spreadsheet
// with its status (coloured like the summary boxes), its name, who it matched or why it failed,
// suggestions and warnings, and, after Import Data, what the import changed. It reads the
// spreadsheet in place and words a row only when the view shows it, so a sheet of several
// hundred thousand rows scrolls smoothly. A filter keeps only the rows one summary box counts.

#include "import/TransferReview.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QVector>

#include <memory>

class ImportChanges;
struct Tables;

class ReviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { RowNumber = 0, Status, Name, Details, Suggestions, Changes, ColumnCount };
    static constexpr int allRows = -1;

    // The review and the changes are worded from tables.
    explicit ReviewModel(const Tables &tables, QObject *parent = nullptr);
    ~ReviewModel() override;

    // Shows the review of a matched sheet (null: nothing), all rows.
    void setReview(std::unique_ptr<TransferReview> review);
    // Shows what an import changed beside each row (null: nothing); the list must outlive the model.
    void setChanges(const ImportChanges *changes);
    // Keeps the rows counted in one summary box (TransferReview::Counter), or all rows.
    void setFilter(int counter);
    int filter() const { return counter; }
    // The data row shown at a view row.
    int dataRow(int viewRow) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const RowReview &reviewOf(int row) const;
    QString changesOf(int row) const;

    const Tables &tables;
    std::unique_ptr<TransferReview> review;
    const ImportChanges *changes = nullptr;
    int counter = allRows;
    QVector<int> rows; // the data rows the filter keeps; empty with allRows
    mutable QCache<int, RowReview> worded;
};
