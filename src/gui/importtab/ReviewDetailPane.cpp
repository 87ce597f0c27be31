/*
 * Lists one row's review as items of a list widget, each line tagged with its kind (plain text,
 * suggested name or possible duplicate) and with indexes into a copy of the row's RowReview.
 * showRow rebuilds both the list and that copy. updateActions keeps the button and the check box
 * in step with the current line. chooseItem turns a chosen line back into a CellSuggestion and a
 * name, or into a DuplicateCandidate, and emits it. chooseLine lets a caller choose a line as a
 * double-click would.
 */
#include "importtab/ReviewDetailPane.h"

#include "importtab/ReviewModel.h"
#include "import/LookupTable.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What a line offers, kept in the item.
constexpr int kindRole = Qt::UserRole;
// For a Duplicate line, the index into shown.possibleDuplicates and shown.duplicates; for a Name
// line, the index into shown.cellSuggestions.
constexpr int whichRole = Qt::UserRole + 1; // the cell suggestion or duplicate
// For a Name line, which of the suggestion's names it offers; -1 on every other line.
constexpr int nameRole = Qt::UserRole + 2;  // the name of the cell suggestion

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

ReviewDetailPane::ReviewDetailPane(QWidget *parent)
    : QWidget(parent)
    , items(new QListWidget(this))
    , choose(new QPushButton(QStringLiteral("Use Suggestion"), this))
    , remember(new QCheckBox(QStringLiteral("Remember for Next Time"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    // Long lines wrap rather than end in "…": the pane is where a row is read in full.
    items->setWordWrap(true);
    items->setTextElideMode(Qt::ElideNone);
    items->setResizeMode(QListView::Adjust);
    items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    items->setToolTip(QStringLiteral("The current row of the review in full. Double-click a suggestion (or press "
                                     "Enter on it) to use it"));
    layout->addWidget(items, 1);

    // One above the other: the pane stays narrow, and the table beside it wide.
    layout->addWidget(choose);
    layout->addWidget(remember);
    choose->setToolTip(QStringLiteral("Put the chosen name into the spreadsheet's cell, or match the row to the chosen "
                                      "player, and match the row again (Ctrl+Z undoes it)"));
    remember->setToolTip(QStringLiteral("Also add the sheet's text and the chosen name to the club or nation lookup "
                                        "file, so the next sheet with this text matches without help"));

    // itemActivated covers both double-click and Enter; currentItemChanged renames and enables the
    // button for the line that is now current.
    connect(items, &QListWidget::itemActivated, this, &ReviewDetailPane::chooseItem);
    connect(items, &QListWidget::currentItemChanged, this, &ReviewDetailPane::updateActions);
    connect(choose, &QPushButton::clicked, this, [this] { chooseItem(items->currentItem()); });
    updateActions();
}

void ReviewDetailPane::addLine(const QString &text, Kind kind, int which, int name)
{
    auto *item = new QListWidgetItem(text, items);
    item->setData(kindRole, int(kind));
    item->setData(whichRole, which);
    item->setData(nameRole, name);
    // actionsOn must be set before lines are added, as showRow does. With actions off, an offered
    // line gets no underline and no hint, and looks like plain text.
    if (kind != Text) {
        // What can be chosen stands out from what is only read.
        QFont font = items->font();
        font.setUnderline(actionsOn);
        item->setFont(font);
        if (actionsOn)
            item->setToolTip(QStringLiteral("Double-click or press Enter to use it"));
    }
}

void ReviewDetailPane::showRow(const ReviewModel &model, int dataRow, bool actions)
{
    row = dataRow;
    actionsOn = actions;
    items->clear();
    // Cleared before the check, so that an invalid row leaves no old suggestions behind for
    // updateActions and chooseItem to index.
    shown = RowReview();
    const TransferReview *review = model.transferReview();
    if (!review || dataRow < 0 || dataRow >= review->rowCount()) {
        updateActions();
        return;
    }
    shown = model.rowReview(dataRow);
    const QString name = review->rowName(dataRow);
    addLine(QStringLiteral("Row %1: %2").arg(review->sheetRowNumber(dataRow)).arg(ReviewModel::facetWord(model.facetOf(dataRow)))
            + (name.isEmpty() ? QString() : QStringLiteral(", ") + name));
    QFont bold = items->font();
    bold.setBold(true);
    // The first item always exists here: it was added just above.
    items->item(0)->setFont(bold);
    for (const QString &problem : qAsConst(shown.problems))
        addLine(problem);
    for (int cell = 0; cell < shown.cellSuggestions.size(); ++cell) {
        const CellSuggestion &s = shown.cellSuggestions.at(cell);
        for (int n = 0; n < s.names.size(); ++n)
            addLine(QStringLiteral("Use %1 for %2").arg(quoted(s.names.at(n)), quoted(s.text)), Name, cell, n);
    }
    if (!shown.who.isEmpty())
        addLine(shown.who);
    for (int d = 0; d < shown.possibleDuplicates.size(); ++d) {
        // A possible duplicate is offered only when duplicates holds a candidate at the same
        // index; any other possible duplicates are listed as plain text.
        const bool choosable = d < shown.duplicates.size();
        addLine(QStringLiteral("Possible duplicate: ") + shown.possibleDuplicates.at(d), choosable ? Duplicate : Text, d);
    }
    for (const QString &warning : qAsConst(shown.warnings))
        addLine(warning);
    for (const QString &change : model.changeTexts(dataRow))
        addLine(change);
    // The first thing that can be chosen is current, ready for Enter.
    for (int line = 0; line < items->count(); ++line) {
        if (items->item(line)->data(kindRole).toInt() != Text) {
            items->setCurrentRow(line);
            break;
        }
    }
    updateActions();
}

void ReviewDetailPane::updateActions()
{
    const QListWidgetItem *item = items->currentItem();
    // When no item is current, it counts as plain text: the button is disabled and reads Use
    // Suggestion.
    const int kind = item ? item->data(kindRole).toInt() : Text;
    choose->setText(kind == Duplicate ? QStringLiteral("Same Player") : QStringLiteral("Use Suggestion"));
    choose->setEnabled(actionsOn && kind != Text);
    // value() gives an empty CellSuggestion when the index is out of range, so its lookup matches
    // neither alias table.
    const CellSuggestion cell = kind == Name ? shown.cellSuggestions.value(item->data(whichRole).toInt()) : CellSuggestion();
    // Remember is offered only for suggestions that come from the club or nation alias tables.
    remember->setEnabled(actionsOn && kind == Name
                         && (cell.lookup == LookupTable::ClubAliases || cell.lookup == LookupTable::NationAliases));
}

void ReviewDetailPane::chooseItem(QListWidgetItem *item)
{
    if (!item || !actionsOn || row < 0)
        return;
    const int which = item->data(whichRole).toInt();
    switch (item->data(kindRole).toInt()) {
    case Name: {
        const CellSuggestion cell = shown.cellSuggestions.value(which);
        const QString name = cell.names.value(item->data(nameRole).toInt());
        // Remember counts only when the box is enabled as well as checked, since a box left
        // checked from an earlier line may now be disabled.
        if (!name.isEmpty())
            emit nameChosen(row, cell, name, remember->isEnabled() && remember->isChecked());
        break;
    }
    case Duplicate:
        if (which >= 0 && which < shown.duplicates.size())
            emit staffChosen(row, shown.duplicates.at(which));
        break;
    default:
        break;
    }
}

bool ReviewDetailPane::chooseLine(int line)
{
    QListWidgetItem *item = items->item(line);
    // Making the line current first refreshes the button and shows what was chosen. The result is
    // true once the line is an offer, even if chooseItem then emits nothing.
    if (!item || !actionsOn || item->data(kindRole).toInt() == Text)
        return false;
    items->setCurrentItem(item);
    chooseItem(item);
    return true;
}

QStringList ReviewDetailPane::lines() const
{
    QStringList texts;
    for (int i = 0; i < items->count(); ++i)
        texts << items->item(i)->text();
    return texts;
}
