#include "importtab/ReviewDetailPane.h"

#include "importtab/ReviewModel.h"

#include <QListWidget>
#include <QVBoxLayout>

ReviewDetailPane::ReviewDetailPane(QWidget *parent)
    : QWidget(parent)
    , items(new QListWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Long lines wrap rather than end in "…": the pane is where a row is read in full.
    items->setWordWrap(true);
    items->setTextElideMode(Qt::ElideNone);
    items->setResizeMode(QListView::Adjust);
    items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    items->setToolTip(QStringLiteral("The current row of the review in full"));
    layout->addWidget(items);
}

void ReviewDetailPane::showRow(const ReviewModel &model, int dataRow)
{
    row = dataRow;
    items->clear();
    const TransferReview *review = model.transferReview();
    if (!review || dataRow < 0 || dataRow >= review->rowCount())
        return;
    const RowReview r = model.rowReview(dataRow);
    auto *title = new QListWidgetItem(QStringLiteral("Row %1: %2").arg(review->sheetRowNumber(dataRow)).arg(TransferReview::statusText(r.status))
                                      + (review->rowName(dataRow).isEmpty() ? QString() : QStringLiteral(", ") + review->rowName(dataRow)));
    QFont bold = items->font();
    bold.setBold(true);
    title->setFont(bold);
    items->addItem(title);
    items->addItems(r.problems);
    if (!r.who.isEmpty())
        items->addItem(r.who);
    for (const QString &candidate : r.possibleDuplicates)
        items->addItem(QStringLiteral("Possible duplicate: ") + candidate);
    items->addItems(r.warnings);
    items->addItems(model.changeTexts(dataRow));
}

QStringList ReviewDetailPane::lines() const
{
    QStringList texts;
    for (int i = 0; i < items->count(); ++i)
        texts << items->item(i)->text();
    return texts;
}
