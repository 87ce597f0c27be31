#pragma once

// The review table's cells are one line each, and a long one ends in "…". This delegate shows
// such a cell's whole text (the model's tooltip, one item a line) when the pointer rests on it,
// and no tooltip on a cell that shows all of its text.

#include <QStyledItemDelegate>

class CutTextToolTip : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Whether the cell at index, drawn in option's rectangle, cannot show all of its text.
    bool isCut(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
