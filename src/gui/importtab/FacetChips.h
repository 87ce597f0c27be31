#pragma once

// The row of chips above the review table: "All" and one chip per facet of the review (each row
// is in exactly one), each showing its word, its colour and how many rows it holds. A click
// shows only that facet's rows; the chip of the filter in use is drawn filled, so the user
// always sees which rows the table holds. Colour is never the only sign: every chip says its
// word.

#include <QAbstractButton>
#include <QColor>
#include <QVector>
#include <QWidget>

class FacetChip : public QAbstractButton
{
    Q_OBJECT

public:
    FacetChip(const QString &word, const QColor &colour, QWidget *parent = nullptr);

    QString word() const { return chipWord; }
    QColor colour() const { return chipColour; }
    void setCount(qint64 count);
    qint64 count() const { return chipCount; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString chipWord;
    QColor chipColour;
    qint64 chipCount = 0;
};

class FacetChips : public QWidget
{
    Q_OBJECT

public:
    static constexpr int allFacets = -1; // the "All" chip
    static constexpr int noChip = -2;    // a filter no chip stands for (a summary box's)

    explicit FacetChips(QWidget *parent = nullptr);

    // The facets' words and colours, in order; replaces the chips.
    void setFacets(const QStringList &words, const QVector<QColor> &colours);
    // The rows of the whole sheet and of each facet.
    void setCounts(qint64 all, const QVector<qint64> &counts);
    // Marks the chip of the filter in use: a facet, allFacets or noChip.
    void setActive(int facet);
    int active() const { return current; }
    // The chip of a facet, or "All".
    FacetChip *chip(int facet) const;

signals:
    // The user clicked a chip: a facet, or allFacets.
    void chosen(int facet);

private:
    FacetChip *all;
    QVector<FacetChip *> chips;
    int current = allFacets;
};
