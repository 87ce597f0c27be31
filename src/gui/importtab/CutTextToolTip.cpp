/*
 * Shows a cell's tooltip only when the cell's text does not fit. helpEvent handles tooltip events
 * by asking isCut, which fills a copy of the style option from the model and compares the text's
 * width with the cell's.
 */
#include "importtab/CutTextToolTip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

bool CutTextToolTip::isCut(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (item.text.isEmpty())
        return false;
    const QWidget *widget = item.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The review's cells hold text alone, with the style's margin at both of its ends.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With a metric of 2 the margin is 3, so a 100-pixel cell cuts any text wider than 94 pixels.
    return item.fontMetrics.horizontalAdvance(item.text) > item.rect.width() - 2 * margin;
}

bool CutTextToolTip::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = index.data(Qt::ToolTipRole).toString();
    // Returning true after hiding marks the event handled, so no default tooltip appears and any
    // earlier one closes.
    if (tip.isEmpty() || !isCut(option, index)) {
        QToolTip::hideText();
        return true;
    }
    // Passing option.rect lets Qt hide the tip once the pointer leaves this cell.
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}
