#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// The game's 8-byte date: a day within the year counted from 0, the calendar year and a
// leap-year flag. Stored packed and little-endian inside the people records.
struct __attribute__((packed)) GameDate
{
    qint16 dayOfYear = 0;
    qint16 year = 0;
    qint32 isLeapYear = 0;
};
static_assert(sizeof(GameDate) == 8, "GameDate is 8 bytes on disk");

// 1 January of the stored year plus dayOfYear days; invalid when the year is 0.
QDate toCalendarDate(const GameDate &date);
// An invalid calendar date gives {-1, 0, 0}.
GameDate fromCalendarDate(const QDate &date);
// "dd.mm.yyyy" (fullDate) or the bare year; years above 1900 are shifted by yearAdjustment.
QString formatDate(const GameDate &date, int yearAdjustment, bool fullDate);
// Fills target from day.month.year text (already passed through dateKey); leaves it
// unchanged when the text has fewer than three parts.
void parseDateText(GameDate &target, const QString &text, int yearAdjustment);
// As parseDateText for a spreadsheet cell, which must hold exactly two "." once blanks are removed.
void parseDateCell(GameDate &target, const QVariant &cell, int yearAdjustment);
// Stores year into a 16-bit year field only when it is greater than 1900.
void setYearIfAfter1900(qint16 &yearField, int year);
