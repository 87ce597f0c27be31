#include "database/GameDate.h"

#include <QStringList>

QDate toCalendarDate(const GameDate &date)
{
    if (date.year == 0)
        return QDate();
    return QDate(date.year, 1, 1).addDays(date.dayOfYear);
}

GameDate fromCalendarDate(const QDate &date)
{
    GameDate result;
    if (!date.isValid()) {
        result.dayOfYear = -1;
        return result;
    }
    result.dayOfYear = qint16(date.dayOfYear() - 1);
    result.year = qint16(date.year());
    result.isLeapYear = QDate::isLeapYear(date.year()) ? 1 : 0;
    return result;
}

QString formatDate(const GameDate &date, int yearAdjustment, bool fullDate)
{
    if (fullDate) {
        const QDate c = toCalendarDate(date);
        int y = c.isValid() ? c.year() : 0;
        if (y > 1900)
            y += yearAdjustment;
        const int day = c.isValid() ? c.day() : 0;
        const int month = c.isValid() ? c.month() : 0;
        return QStringLiteral("%1.%2.%3")
            .arg(day, 2, 10, QLatin1Char('0'))
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(y, 4, 10, QLatin1Char('0'));
    }
    int y = date.year;
    if (y > 1900)
        y += yearAdjustment;
    return QString::number(y);
}

void parseDateText(GameDate &target, const QString &text, int yearAdjustment)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() < 3)
        return;
    const int day = parts.at(0).toInt();
    const int month = parts.at(1).toInt();
    const int year = parts.at(2).toInt();
    target = fromCalendarDate(QDate(year - yearAdjustment, month, day));
}

void parseDateCell(GameDate &target, const QVariant &cell, int yearAdjustment)
{
    QString text = cell.toString().simplified();
    text.remove(QLatin1Char(' '));
    if (text.count(QLatin1Char('.')) != 2)
        return;
    parseDateText(target, text, yearAdjustment);
}

void setYearIfAfter1900(qint16 &yearField, int year)
{
    if (year > 1900)
        yearField = qint16(year);
}
