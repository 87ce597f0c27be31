#pragma once

// Beside the review table: everything the review says about the current row, in full and one
// item a line: the row and its status, why it failed, who it matched or will create, every
// suggestion and possible duplicate, every warning and, after Import Data, every change.

#include <QWidget>

class QListWidget;
class ReviewModel;

class ReviewDetailPane : public QWidget
{
    Q_OBJECT

public:
    explicit ReviewDetailPane(QWidget *parent = nullptr);

    // Shows a data row of the model's review; a negative row shows nothing.
    void showRow(const ReviewModel &model, int dataRow);
    int shownRow() const { return row; }
    // The lines shown, in order.
    QStringList lines() const;
    QListWidget *list() const { return items; }

private:
    QListWidget *items;
    int row = -1;
};
