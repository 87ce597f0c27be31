/*
 * Draws a row of checkable chips, each a count over a word, for choosing which rows to show.
 * FacetChips owns a fixed All chip plus one chip per facet word. It sets every chip's checked
 * state from a single current index in setActive, which each click passes through before chosen is
 * emitted. setFacets rebuilds the chips, while setCounts only updates their numbers for the chips
 * that exist.
 */
#include "importtab/FacetChips.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

constexpr int dot = 7;      // the colour dot before an inactive chip's word
constexpr int padding = 7;  // inside the chip, left and right
constexpr int gap = 4;      // between the dot and the word

// A chip is a small summary box: its count above, its word below in a smaller font.
QFont countFont(const QFont &font)
{
    QFont bold = font;
    bold.setBold(true);
    // Both fonts scale the widget font's point size: the count to 0.9 and bold, the word to 0.8;
    // at 10 pt that is 9 pt and 8 pt.
    bold.setPointSizeF(font.pointSizeF() * 0.9);
    return bold;
}

QFont wordFont(const QFont &font)
{
    QFont small = font;
    small.setPointSizeF(font.pointSizeF() * 0.8);
    return small;
}

} // namespace

FacetChip::FacetChip(const QString &word, const QColor &colour, QWidget *parent)
    : QAbstractButton(parent)
    , chipWord(word)
    , chipColour(colour)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setCount(0);
}

void FacetChip::setCount(qint64 count)
{
    chipCount = count;
    // The count is shown in locale form, e.g. 1234 as 1,234 in English; the tooltip and accessible
    // name reuse that text.
    setText(QLocale().toString(count));
    setToolTip(QStringLiteral("Show only these rows: %1 (%2); click again for all rows").arg(chipWord, text()));
    setAccessibleName(QStringLiteral("%1 %2").arg(chipWord, text()));
    // A longer number can widen the chip, so the layout is told to read sizeHint again.
    updateGeometry();
    update();
}

QSize FacetChip::sizeHint() const
{
    const QFontMetrics count(countFont(font()));
    const QFontMetrics word(wordFont(font()));
    // Width is the wider of the count and the dot-gap-word line, plus padding on each side: a
    // 41-pixel word line (7 + 4 + 30) over a 20-pixel count gives 55.
    const int width = qMax(count.horizontalAdvance(text()), dot + gap + word.horizontalAdvance(chipWord));
    return QSize(padding + width + padding, count.height() + word.height() + 2);
}

void FacetChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel frame falls on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = 5;
    // The active chip: filled with its colour, its texts in white; the others: framed in it.
    QColor textColour = palette().color(QPalette::Text);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(chipColour);
        textColour = Qt::white;
    } else {
        painter.setPen(QPen(chipColour, 1));
        painter.setBrush(underMouse() ? chipColour.lighter(185) : palette().color(QPalette::Base));
    }
    painter.drawRoundedRect(box, radius, radius);

    const QFontMetrics count(countFont(font()));
    const QFontMetrics word(wordFont(font()));
    const QRect countRect(padding, 1, width() - 2 * padding, count.height());
    const int wordWidth = dot + gap + word.horizontalAdvance(chipWord);
    // The dot and word are centred together as one block; the word starts after the dot and gap
    // whether or not the dot is drawn.
    const int wordLeft = (width() - wordWidth) / 2;
    const QRect wordRect(wordLeft + dot + gap, 1 + count.height(), wordWidth - dot - gap, word.height());
    painter.setPen(textColour);
    painter.setFont(countFont(font()));
    painter.drawText(countRect, Qt::AlignCenter, text());
    painter.setFont(wordFont(font()));
    painter.drawText(wordRect, Qt::AlignVCenter | Qt::AlignLeft, chipWord);
    if (!isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(chipColour);
        painter.drawEllipse(QRectF(wordLeft, wordRect.center().y() - dot / 2.0 + 1, dot, dot));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

FacetChips::FacetChips(QWidget *parent)
    : QWidget(parent)
    , all(new FacetChip(QStringLiteral("All"), QColor(0x56, 0x65, 0x73), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(all);
    layout->addStretch(1);
    all->setChecked(true);
    // A click toggles a checkable button, and setActive then sets the state again, so clicking an
    // already-checked All leaves it checked.
    connect(all, &QAbstractButton::clicked, this, [this] {
        setActive(allFacets);
        emit chosen(allFacets);
    });
}

void FacetChips::setFacets(const QStringList &words, const QVector<QColor> &colours)
{
    // Deleting the chip widgets also removes them from the layout.
    qDeleteAll(chips);
    chips.clear();
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    for (int facet = 0; facet < words.size(); ++facet) {
        // When there are fewer colours than words, value() gives a default-constructed QColor.
        auto *chip = new FacetChip(words.at(facet), colours.value(facet), this);
        // Inserted before the trailing stretch, which stays last and keeps the chips to the left.
        layout->insertWidget(layout->count() - 1, chip);
        // A click on the active chip shows all rows again.
        connect(chip, &QAbstractButton::clicked, this, [this, facet] {
            const int shown = current == facet ? allFacets : facet;
            setActive(shown);
            emit chosen(shown);
        });
        chips.append(chip);
    }
    // The previous choice is kept while it is still in range; otherwise setActive turns it into
    // noChip.
    setActive(current);
}

void FacetChips::setCounts(qint64 rows, const QVector<qint64> &counts)
{
    all->setCount(rows);
    for (int facet = 0; facet < chips.size(); ++facet)
        chips.at(facet)->setCount(counts.value(facet));
}

void FacetChips::setActive(int facet)
{
    // Any index that is neither allFacets nor an existing chip becomes noChip.
    current = facet == allFacets || (facet >= 0 && facet < chips.size()) ? facet : noChip;
    all->setChecked(current == allFacets);
    for (int i = 0; i < chips.size(); ++i)
        chips.at(i)->setChecked(i == current);
}

FacetChip *FacetChips::chip(int facet) const
{
    return facet == allFacets ? all : chips.value(facet, nullptr);
}
