#pragma once

// The review table of the "Transfer Import" tab: one line per data row of the open spreadsheet
// with its status (coloured like the summary boxes), its name, who it matched or why it failed,
// suggestions and warnings, and, after Import Data, what the import changed. It reads the
// spreadsheet in place and words a row only when the view shows it, so a sheet of several
// hundred thousand rows scrolls smoothly.
//
// The model orders and filters its rows itself rather than through a proxy: a proxy would word
// every row of a long sheet at once to sort or search it. Sorting by the row number is
// immediate; by any other column, and finding a text anywhere in the rows, is worked out a
// slice of rows at a time between which the window processes its events, and the rows a find
// has found so far are shown as it goes. A filter keeps only the rows one summary box counts.

#include "import/TransferReview.h"

#include <QAbstractTableModel>
#include <QBitArray>
#include <QCache>
#include <QColor>
#include <QVector>

#include <memory>

class ImportChanges;
class PacedSort;
class QTimer;
struct Tables;

class ReviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Import = 0, RowNumber, Status, Name, Details, Suggestions, Changes, ColumnCount };
    static constexpr int allRows = -1;

    // The review and the changes are worded from tables.
    explicit ReviewModel(const Tables &tables, QObject *parent = nullptr);
    ~ReviewModel() override;

    // Shows the review of a matched sheet (null: nothing), all rows in sheet order.
    void setReview(std::unique_ptr<TransferReview> review);
    const TransferReview *transferReview() const { return review.get(); }
    // Shows what an import changed beside each row (null: nothing); the list must outlive the model.
    void setChanges(const ImportChanges *changes);
    // The "Import" check box of each row: checked to begin with exactly for the rows an import
    // of every row would apply (the others cannot be checked). Import Data applies the checked
    // rows only.
    const QBitArray &rowsToImport() const { return chosen; }
    bool isChosen(int dataRow) const { return chosen.testBit(dataRow); }
    // Checks or unchecks a row, as its check box does; false for a row that cannot be imported.
    bool choose(int dataRow, bool import);
    // Unchecks every row of a facet ("Skip Rows with Errors"); how many were checked.
    int unchooseFacet(int facet);
    // After a cell or the chosen staff member of a row changed and the row was matched again:
    // its facet, its words and whether it can be imported are worked out anew. The row stays
    // where it is shown until the next sort, filter or find.
    void rowChanged(int dataRow);
    // Once the rows are imported the check boxes no longer change anything: they are read-only.
    void setChoicesLocked(bool locked);

    // Keeps the rows counted in one summary box (TransferReview::Counter), or all rows.
    void setFilter(int counter);
    int filter() const { return filterKind == CounterFilter ? filterValue : allRows; }
    // Keeps the rows of one facet, or all rows.
    void setFacetFilter(int facet);
    int facetFilter() const { return filterKind == FacetFilter ? filterValue : allRows; }

    // The facets of the review (ReviewFacet): each row is in exactly one. Their words, in
    // order, and the colour each is shown in.
    static int facetCount();
    static QString facetWord(int facet);
    static QColor facetColour(int facet);
    int facetOf(int dataRow) const;
    // How many rows each facet holds.
    QVector<qint64> facetCounts() const;
    // Keeps the rows with text in any of their texts, letter case and accents ignored; empty
    // text keeps every row.
    void setFindText(const QString &text);
    QString findText() const { return findAsTyped; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortedBy; }
    Qt::SortOrder sortOrder() const { return sortDirection; }
    // While held (a match or import runs), a sort or find waits.
    void setHeld(bool held);
    // Whether a sort or a find is still being worked out.
    bool isWorking() const;
    // What is being worked out and how far ("Sorting by Name: 40%"), empty when nothing is.
    QString workText() const;

    // The data row shown at a view row, and the view row showing a data row (-1: not shown).
    int dataRow(int viewRow) const;
    int viewRow(int dataRow) const;

    // Everything the review says about a data row, and what the import changed in it, one
    // text per change.
    RowReview rowReview(int dataRow) const;
    QStringList changeTexts(int dataRow) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // What a sort or find has got to (workText) changed.
    void workChanged(const QString &text);
    // The sort or find under way is done.
    void workDone();
    // A row's check box was checked or unchecked.
    void choicesChanged();

private:
    const RowReview &reviewOf(int row) const;
    QString changesOf(int row, int enough = -1) const;
    // The row at a position of the sort order.
    int rowAt(int position) const { return order.isEmpty() ? position : order.at(position); }
    bool keeps(int row) const; // the summary box filter
    bool matchesFind(int row) const;
    QString sortKeyText(int row, int column) const;
    // Shows the rows of the sort order that the filter keeps and the find has found, the find
    // starting over (rows already looked at are not worded again).
    void rebuild();
    void applySortedOrder(QVector<int> sorted);
    // One slice of the sort or find.
    void workSlice();
    void scheduleWork();
    void announceWork();
    void stopWork();

    const Tables &tables;
    std::unique_ptr<TransferReview> review;
    const ImportChanges *changes = nullptr;
    enum FilterKind { NoFilter, CounterFilter, FacetFilter };
    FilterKind filterKind = NoFilter;
    int filterValue = 0;
    int sortedBy = RowNumber;
    Qt::SortOrder sortDirection = Qt::AscendingOrder;
    QVector<int> order; // every data row in sort order; empty for sheet order
    QVector<int> shown; // the rows shown, in sort order
    std::unique_ptr<PacedSort> sorting;
    QString findAsTyped;
    QString needle;     // the find text as a match key; empty when nothing is looked for
    int findNext = 0;   // the position in the sort order of the next row the find looks at
    QBitArray looked;   // by data row: the find has looked at it
    QBitArray found;    // ... and found the text there
    QBitArray chosen;   // by data row: to be imported
    QBitArray importable; // by data row: an import of every row would apply it
    bool choicesLocked = false;
    QTimer *work;
    QString lastWorkText;
    bool held = false;
    mutable QCache<int, RowReview> worded;
};
