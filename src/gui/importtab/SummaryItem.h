#pragma once

// One coloured box of the "Transfer Import" tab's summary: a large value above a short text.
// The colours and fonts come from the application style sheet, which addresses the box and its
// two labels by object name. The box is compact, so that eight of them leave the review at
// least half the tab on the smallest screen: both fonts are shown smaller than the style sheet
// sets them, in proportion, and the text on one line.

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
    // A marked box is drawn with a dark frame inside its edge: the review shows only its rows.
    void setMarked(bool marked);
    bool isMarked() const { return marked; }

    static constexpr int boxWidth = 180;
    // The share of the style sheet's font sizes the value and the text are shown in.
    static constexpr qreal valueScale = 0.75;
    static constexpr qreal textScale = 0.55;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitValue();
    void fitText();
    void fitHeight();
    // The label's size as the style sheet sets it, times scale, made smaller until text fits room.
    static void fitFont(QLabel *label, qreal scale, const QString &text, int room);

    QLabel *textLabel;
    QLabel *valueLabel;
    QString fullText; // as given, line breaks included
    bool marked = false;
};
