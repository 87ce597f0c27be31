#include "importtab/ReviewModel.h"

#include "import/ImportChanges.h"

#include <QBrush>
#include <QColor>

namespace {

// The colours of the summary boxes: green for matched, blue for new and protected players,
// red for errors.
QColor statusColour(ReviewStatus status)
{
    switch (status) {
    case ReviewStatus::Matched:
        return QColor(0x2e, 0xcc, 0x71);
    case ReviewStatus::NewPlayer:
    case ReviewStatus::Protected:
        return QColor(0x34, 0x98, 0xdb);
    case ReviewStatus::Error:
        return QColor(0xe7, 0x4c, 0x3c);
    }
    return QColor();
}

} // namespace

ReviewModel::ReviewModel(const Tables &tables, QObject *parent)
    : QAbstractTableModel(parent)
    , tables(tables)
    , worded(4000)
{
}

ReviewModel::~ReviewModel() = default;

void ReviewModel::setReview(std::unique_ptr<TransferReview> newReview)
{
    beginResetModel();
    review = std::move(newReview);
    changes = nullptr;
    counter = allRows;
    rows.clear();
    worded.clear();
    endResetModel();
}

void ReviewModel::setChanges(const ImportChanges *newChanges)
{
    changes = newChanges;
    // Who a row names is worded from the tables, which the import has just changed.
    worded.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void ReviewModel::setFilter(int newCounter)
{
    beginResetModel();
    counter = newCounter;
    rows.clear();
    if (review && counter != allRows) {
        for (int row = 0; row < review->rowCount(); ++row) {
            if (review->countsIn(row, TransferReview::Counter(counter)))
                rows.append(row);
        }
    }
    endResetModel();
}

int ReviewModel::dataRow(int viewRow) const
{
    return counter == allRows ? viewRow : rows.value(viewRow, -1);
}

int ReviewModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !review)
        return 0;
    return counter == allRows ? review->rowCount() : rows.size();
}

int ReviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const RowReview &ReviewModel::reviewOf(int row) const
{
    if (RowReview *known = worded.object(row))
        return *known;
    auto *made = new RowReview(review->review(row));
    worded.insert(row, made);
    return *made;
}

QString ReviewModel::changesOf(int row) const
{
    if (!changes)
        return QString();
    const QPair<int, int> range = changes->rowRange(row);
    QStringList texts;
    for (int i = range.first; i < range.second; ++i)
        texts << ImportChanges::describe(tables, changes->items.at(i));
    return texts.join(QStringLiteral("; "));
}

QVariant ReviewModel::data(const QModelIndex &index, int role) const
{
    if (!review || !index.isValid())
        return QVariant();
    const int row = dataRow(index.row());
    if (row < 0)
        return QVariant();
    const int column = index.column();

    if (column == Status && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        if (role == Qt::ForegroundRole)
            return QBrush(Qt::white);
        return QBrush(statusColour(review->status(row)));
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();

    switch (column) {
    case RowNumber:
        return review->sheetRowNumber(row);
    case Status:
        return TransferReview::statusText(review->status(row));
    case Name:
        return review->rowName(row);
    case Details:
        return reviewOf(row).description();
    case Suggestions: {
        const RowReview &r = reviewOf(row);
        QStringList parts;
        if (!r.possibleDuplicates.isEmpty())
            parts << r.suggestions();
        parts << r.warnings;
        return parts.join(role == Qt::ToolTipRole ? QStringLiteral("\n") : RowReview::separator);
    }
    case Changes: {
        const QString text = changesOf(row);
        return role == Qt::ToolTipRole ? QString(text).replace(QStringLiteral("; "), QStringLiteral("\n")) : text;
    }
    default:
        return QVariant();
    }
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case RowNumber:
        return QStringLiteral("Row");
    case Status:
        return QStringLiteral("Status");
    case Name:
        return QStringLiteral("Name");
    case Details:
        return QStringLiteral("Who or why");
    case Suggestions:
        return QStringLiteral("Suggestions and warnings");
    case Changes:
        return QStringLiteral("Changes");
    default:
        return QVariant();
    }
}
