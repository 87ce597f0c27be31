#pragma once

// Beside the review table: everything the review says about the current row, in full and one
// item a line: the row and its status, why it failed, who it matched or will create, every
// suggestion and possible duplicate, every warning and, after Import Data, every change.
//
// A suggested database name and a possible duplicate can be chosen (double-click, Enter, or the
// button below the list): the name then replaces the sheet's text in that cell, or the row
// becomes a match of that staff member ("Same player"). A chosen club or nation name can also be
// remembered for the next sheet ("Remember for Next Time"). The pane only says what was chosen;
// the tab makes the change.

#include "import/TransferReview.h"

#include <QWidget>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class ReviewModel;

class ReviewDetailPane : public QWidget
{
    Q_OBJECT

public:
    explicit ReviewDetailPane(QWidget *parent = nullptr);

    // Shows a data row of the model's review; a negative row shows nothing. With actions off
    // (no sheet to correct, or it is imported), nothing can be chosen.
    void showRow(const ReviewModel &model, int dataRow, bool actions);
    int shownRow() const { return row; }
    // The lines shown, in order.
    QStringList lines() const;
    QListWidget *list() const { return items; }
    QPushButton *chooseButton() const { return choose; }
    QCheckBox *rememberBox() const { return remember; }

    // Chooses the item at a line as double-clicking it does; false when it is nothing to choose.
    bool chooseLine(int line);

signals:
    // A suggested name for a cell was chosen, to be remembered for the next sheet or not.
    void nameChosen(int dataRow, const CellSuggestion &cell, const QString &name, bool remember);
    // A possible duplicate was chosen as the same player.
    void staffChosen(int dataRow, const DuplicateCandidate &candidate);

private:
    enum Kind { Text, Name, Duplicate };
    void addLine(const QString &text, Kind kind = Text, int which = -1, int name = -1);
    void updateActions();
    void chooseItem(QListWidgetItem *item);

    QListWidget *items;
    QPushButton *choose;
    QCheckBox *remember;
    int row = -1;
    bool actionsOn = false;
    RowReview shown; // the review of the row shown, for what its lines offer
};
