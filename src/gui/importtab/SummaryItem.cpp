#include "importtab/SummaryItem.h"

#include <QLabel>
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
    valueLabel->setText(QLocale().toString(value));
}

void SummaryItem::setValueText(const QString &text)
{
    valueLabel->setText(text);
}

QString SummaryItem::text() const
{
    return textLabel->text();
}

QString SummaryItem::valueText() const
{
    return valueLabel->text();
}
