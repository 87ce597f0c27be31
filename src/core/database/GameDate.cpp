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
    // The calendar date in one conversion and the day of the year from the months before it
    // (the date's own day-of-year, year and leap-year lookups convert it each time).
    static constexpr int daysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    const bool leap = QDate::isLeapYear(year);
    result.dayOfYear = qint16(daysBefore[month - 1] + day - 1 + (leap && month > 2 ? 1 : 0));
    result.year = qint16(year);
    result.isLeapYear = leap ? 1 : 0;
    return result;
}

namespace {

// The number's last count digits, zero-filled, written at out.
void putDigits(QChar *out, int number, int count)
{
    for (int i = count - 1; i >= 0; --i, number /= 10)
        out[i] = QLatin1Char(char('0' + number % 10));
}

// A run of exactly count ASCII digits at text, as a number; -1 otherwise.
int digitsAt(const QChar *text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const ushort u = text[i].unicode();
        if (u < '0' || u > '9')
            return -1;
        value = value * 10 + (u - '0');
    }
    return value;
}

} // namespace

QString formatDate(const GameDate &date, int yearAdjustment, bool fullDate)
{
    if (fullDate) {
        const QDate c = toCalendarDate(date);
        int y = 0, month = 0, day = 0;
        if (c.isValid())
            c.getDate(&y, &month, &day);
        if (y > 1900)
            y += yearAdjustment;
        // Years of four digits, every date of a game database, are written digit by digit: an
        // export writes tens of thousands of distinct dates. A negative year or one beyond 9999
        // takes the general formatting, which pads after the sign.
        if (y >= 0 && y <= 9999) {
            QString text(10, Qt::Uninitialized);
            QChar *out = text.data();
            putDigits(out, day, 2);
            out[2] = QLatin1Char('.');
            putDigits(out + 3, month, 2);
            out[5] = QLatin1Char('.');
            putDigits(out + 6, y, 4);
            return text;
        }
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
    // "dd.mm.yyyy", the form dateKey gives nearly every date, read without splitting it.
    if (text.size() == 10 && text.at(2) == QLatin1Char('.') && text.at(5) == QLatin1Char('.')) {
        const int day = digitsAt(text.constData(), 2);
        const int month = digitsAt(text.constData() + 3, 2);
        const int year = digitsAt(text.constData() + 6, 4);
        if (day >= 0 && month >= 0 && year >= 0) {
            target = fromCalendarDate(QDate(year - yearAdjustment, month, day));
            return;
        }
    }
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
