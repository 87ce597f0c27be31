#pragma once

// One coloured box of the "Transfer Import" tab's summary: a large value above a short text.
// The colours come from the application style sheet, which addresses the box and its two
// labels by object name.

#include <QWidget>

class QLabel;

class SummaryItem : public QWidget
{
    Q_OBJECT

public:
    enum Style { Information = 0, Success = 1, Warning = 2, Error = 3, Subtle = 4 };

    explicit SummaryItem(QWidget *parent = nullptr, int style = Information);
    ~SummaryItem() override;

    void setStyle(int style);
    void setText(const QString &text);
    void setValue(qint32 value);          // digit grouping of the default locale
    void setValueText(const QString &text);

    QString text() const;
    QString valueText() const;

    static constexpr int boxWidth = 180;
    static constexpr int boxHeight = 140;

private:
    void fitValue();

    QLabel *textLabel;
    QLabel *valueLabel;
};
