#include "importtab/SummaryItem.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

SummaryItem::SummaryItem(QWidget *parent, int style)
    : QWidget(parent)
    , textLabel(new QLabel(this))
    , valueLabel(new QLabel(this))
{
    setFixedWidth(boxWidth);
    // A plain QWidget paints no background of its own; the style sheet's colours need this.
    setAttribute(Qt::WA_StyledBackground, true);

    textLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    valueLabel->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    // Little side margin: a clock time in the value font needs nearly the width.
    layout->setContentsMargins(2, 3, 2, 4);
    layout->setSpacing(0);
    layout->addWidget(valueLabel);
    layout->addWidget(textLabel);

    setStyle(style);
    fitText();
    fitValue();
}

SummaryItem::~SummaryItem() = default;

void SummaryItem::setStyle(int style)
{
    QString name;
    switch (style) {
    case Success: name = QStringLiteral("UI_SummarySuccess"); break;
    case Warning: name = QStringLiteral("UI_SummaryWarning"); break;
    case Error: name = QStringLiteral("UI_SummaryError"); break;
    case Subtle: name = QStringLiteral("UI_SummarySubtle"); break;
    default: name = QStringLiteral("UI_SummaryInfo"); break;
    }
    setObjectName(name);
    textLabel->setObjectName(name + QLatin1String("Text"));
    valueLabel->setObjectName(name + QLatin1String("Value"));
}

void SummaryItem::setText(const QString &text)
{
    fullText = text;
    // "Loading\n(Per Record)" reads as well on one line, and the box keeps one line's height.
    textLabel->setText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    fitText();
}

void SummaryItem::setValue(qint32 value)
{
    setValueText(QLocale().toString(value));
}

void SummaryItem::setValueText(const QString &text)
{
    valueLabel->setText(text);
    fitValue();
}

void SummaryItem::fitFont(QLabel *label, qreal scale, const QString &text, int room)
{
    label->setStyleSheet(QString());
    label->ensurePolished();
    QFont font = label->font();
    qreal size = qMax<qreal>(6, qRound(font.pointSizeF() * scale));
    font.setPointSizeF(size);
    while (size > 6 && QFontMetrics(font).horizontalAdvance(text) > room) {
        size -= 1;
        font.setPointSizeF(size);
    }
    label->setStyleSheet(QStringLiteral("font-size: %1pt;").arg(size));
}

// A value wider than the box is shown in a smaller font rather than cut off at both ends
// (a per-record time in a font wider than the one the style sheet was made for).
void SummaryItem::fitValue()
{
    const QMargins margins = layout()->contentsMargins();
    // The widest text a value takes, so that every box shows its values in one size.
    const QString widest = valueLabel->text().size() > 10 ? valueLabel->text() : QStringLiteral("~00:00.000");
    fitFont(valueLabel, valueScale, widest, boxWidth - margins.left() - margins.right());
    fitHeight();
}

void SummaryItem::fitText()
{
    const QMargins margins = layout()->contentsMargins();
    fitFont(textLabel, textScale, textLabel->text(), boxWidth - margins.left() - margins.right());
    fitHeight();
}

// One line of value and one of text.
void SummaryItem::fitHeight()
{
    const QMargins margins = layout()->contentsMargins();
    setFixedHeight(margins.top() + margins.bottom() + QFontMetrics(valueLabel->font()).height()
                   + QFontMetrics(textLabel->font()).height());
}

QString SummaryItem::text() const
{
    return fullText;
}

QString SummaryItem::valueText() const
{
    return valueLabel->text();
}

void SummaryItem::setMarked(bool mark)
{
    if (marked == mark)
        return;
    marked = mark;
    update();
}

void SummaryItem::paintEvent(QPaintEvent *)
{
    // The background and its colours as the style sheet gives them, as a plain widget's are.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (!marked)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2c, 0x3e, 0x50), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
}
