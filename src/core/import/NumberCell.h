#pragma once

// How the import reads the number cells of a transfer spreadsheet (ratings, caps and goals,
// abilities, reputations, squad number, and the value with the world reputation it gives), so
// that the import and the review's warnings read every cell alike.
//
// A cell that holds no number leaves its field as it is: a misread number must never overwrite
// the database. Digits grouped in threes by ".", "," or a blank ("1.500.000", "1,500,000",
// "1 500 000"), as spreadsheet programs of many languages write them, are the whole number.

#include <QString>
#include <QStringView>

enum class NumberReading : quint8 {
    Empty,      // no text: the field stays
    Refused,    // a lone "-", or a negative number where the rule takes none: the field stays
    Number,     // read as written
    Grouped,    // digits grouped in threes: read as the whole number
    Unreadable, // no number: the field stays, and the review says so
};

struct WholeNumberCell
{
    NumberReading reading = NumberReading::Empty;
    int value = 0; // of Number and Grouped
};

// A whole-number cell. The ability rules take a negative number, and a lone "-" as 0; the
// others refuse any "-".
enum class DashRule { Refused, Ability };
WholeNumberCell readWholeNumberCell(QStringView text, DashRule dashes);
// The same of a cell's Latin-1 bytes (as a transfer sheet's table keeps nearly every cell).
WholeNumberCell readWholeNumberCell(QLatin1String text, DashRule dashes);

// The Value cell: the player's value (before the exchange rate) and the number its world
// reputation is worked out from.
struct ValueCell
{
    NumberReading reading = NumberReading::Empty; // of the value
    float amount = 0;                             // of Number and Grouped, single precision as read
    // The world reputation: from `whole`, or left as it is.
    bool setsReputation = false;
    uint whole = 0;
};
ValueCell readValueCell(QStringView text);
ValueCell readValueCell(QLatin1String text);

// "1.500.000", "1,500,000", "1 500 000" as 1500000; -1 for any other text. The first group has
// no leading zero ("0.500" is a fraction), and one sign separates every group.
qint64 groupedDigits(QStringView text);

// A text of one to nine ASCII digits as its number; -1 for any other text. Nearly every number
// cell of a transfer file is such a run of digits, read here without the general conversions.
template <typename Text>
inline int plainDigitsOf(Text text)
{
    const qsizetype size = text.size();
    if (size == 0 || size > 9)
        return -1;
    int value = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const ushort digit = ushort(ushort(text[i].unicode()) - '0');
        if (digit > 9)
            return -1;
        value = value * 10 + digit;
    }
    return value;
}
inline int plainDigits(QStringView text)
{
    return plainDigitsOf(text);
}
inline int plainDigits(QLatin1String text)
{
    return plainDigitsOf(text);
}
