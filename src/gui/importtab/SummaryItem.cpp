#include "importtab/SummaryItem.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QVBoxLayout>

SummaryItem::SummaryItem(QWidget *parent, int style)
    : QWidget(parent)
    , textLabel(new QLabel(this))
    , valueLabel(new QLabel(this))
{
    setFixedSize(boxWidth, boxHeight);
    // A plain QWidget paints no background of its own; the style sheet's colours need this.
    setAttribute(Qt::WA_StyledBackground, true);

    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    valueLabel->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    // Little side margin: a clock time in the style's large value font needs nearly the width.
    layout->setContentsMargins(2, 9, 2, 9);
    layout->addWidget(valueLabel);
    layout->addWidget(textLabel);

    setStyle(style);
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
    textLabel->setText(text);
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

// A value wider than the box is shown in a smaller font rather than cut off at both ends
// (the style sheet's size for a per-record time in a font wider than the one it was made for).
void SummaryItem::fitValue()
{
    const QMargins margins = layout()->contentsMargins();
    const int room = boxWidth - margins.left() - margins.right();
    valueLabel->setStyleSheet(QString());
    valueLabel->ensurePolished();
    QFont font = valueLabel->font();
    qreal size = font.pointSizeF();
    while (size > 6 && QFontMetrics(font).horizontalAdvance(valueLabel->text()) > room) {
        size -= 1;
        font.setPointSizeF(size);
    }
    if (font.pointSizeF() != valueLabel->font().pointSizeF())
        valueLabel->setStyleSheet(QStringLiteral("font-size: %1pt;").arg(size));
}

QString SummaryItem::text() const
{
    return textLabel->text();
}

QString SummaryItem::valueText() const
{
    return valueLabel->text();
}
