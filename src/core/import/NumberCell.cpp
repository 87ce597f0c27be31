/*
 * Turns a number cell's text into a reading and a value, trying the cheapest forms first: a plain
 * run of digits, then the dash rules, a signed integer, digits grouped in threes, and, for the
 * value cell, a general decimal. The reading tells the caller whether the field takes the value;
 * Empty, Refused and Unreadable leave it alone. The Latin-1 overloads settle the plain-digit case
 * on the bytes and widen to text only for the rest.
 */
#include "import/NumberCell.h"

#include <cmath>
#include <limits>

namespace {

bool isGroupSign(QChar c)
{
    // A blank, and the no-break spaces spreadsheet programs group digits with.
    return c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(' ') || c.unicode() == 0x00A0
           || c.unicode() == 0x202F;
}

bool isDigit(QChar c)
{
    // Only ASCII 0 to 9: QChar::isDigit would also take digits of other scripts, which the
    // arithmetic in groupedDigits cannot add up.
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isLoneDash(QStringView text)
{
    // Trimmed, so a dash with blanks around it (" - ") counts too.
    return text.trimmed() == QLatin1String("-");
}

// A value cell of digits alone: the value, and the world reputation read from it.
ValueCell plainValue(int digits)
{
    // amount is single precision, so a nine-digit value may round (123456789 becomes 123456792),
    // while whole keeps the digits exactly for the world reputation.
    ValueCell cell;
    cell.reading = NumberReading::Number;
    cell.amount = float(digits);
    cell.setsReputation = true;
    cell.whole = uint(digits);
    return cell;
}

} // namespace

qint64 groupedDigits(QStringView text)
{
    const QStringView t = text.trimmed();
    // At most six groups: beyond that the number leaves every field's range anyway.
    if (t.size() < 5 || t.size() > 23 || !isDigit(t.front()) || t.front() == QLatin1Char('0'))
        return -1;
    // Counts the first group's digits: it has one to three, and a text of digits alone is no
    // grouped number.
    int lead = 0;
    while (lead < t.size() && isDigit(t[lead]))
        ++lead;
    if (lead > 3 || lead == t.size())
        return -1;
    const QChar sign = t[lead];
    // After the first group each group is one sign and three digits, so the rest is a multiple of
    // four: "1.500.000" has lead 1 and eight characters after it.
    if (!isGroupSign(sign) || (t.size() - lead) % 4 != 0)
        return -1;
    qint64 value = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const qsizetype fromLead = i - lead;
        // Every fourth place from the first sign must repeat that same sign, so "1.500,000" is
        // refused.
        if (i >= lead && fromLead % 4 == 0) {
            if (t[i] != sign)
                return -1;
            continue;
        }
        if (!isDigit(t[i]))
            return -1;
        // At most eighteen digits reach here, so value stays well inside the qint64 range.
        value = value * 10 + (t[i].unicode() - '0');
    }
    return value;
}

WholeNumberCell readWholeNumberCell(QStringView text, DashRule dashes)
{
    WholeNumberCell cell;
    if (text.isEmpty())
        return cell;
    const int digits = plainDigits(text);
    if (digits >= 0) {
        cell.reading = NumberReading::Number;
        cell.value = digits;
        return cell;
    }
    if (dashes == DashRule::Ability && isLoneDash(text)) {
        // The ability rules read a lone "-" as 0.
        cell.reading = NumberReading::Number;
        return cell;
    }
    bool ok = false;
    // toInt takes a sign: under DashRule::Refused a negative number is refused, under
    // DashRule::Ability it is kept as read.
    const int value = text.toString().toInt(&ok);
    if (ok) {
        cell.reading = value < 0 && dashes == DashRule::Refused ? NumberReading::Refused : NumberReading::Number;
        cell.value = value;
        return cell;
    }
    // A lone dash is no integer, so it arrives here under the Refused rule only; under Ability it
    // was taken as 0 above.
    if (dashes == DashRule::Refused && isLoneDash(text)) {
        cell.reading = NumberReading::Refused;
        return cell;
    }
    const qint64 grouped = groupedDigits(text);
    if (grouped >= 0 && grouped <= std::numeric_limits<int>::max()) {
        cell.reading = NumberReading::Grouped;
        cell.value = int(grouped);
        return cell;
    }
    cell.reading = NumberReading::Unreadable;
    return cell;
}

WholeNumberCell readWholeNumberCell(QLatin1String text, DashRule dashes)
{
    WholeNumberCell cell;
    const int digits = plainDigits(text);
    if (digits >= 0) {
        cell.reading = NumberReading::Number;
        cell.value = digits;
        return cell;
    }
    // plainDigits gives -1 for empty text as well, so empty is told apart only here.
    if (text.isEmpty())
        return cell;
    // The widened copy lives until the call returns, so the view passed on stays valid.
    return readWholeNumberCell(QStringView(QString(text)), dashes);
}

ValueCell readValueCell(QLatin1String text)
{
    const int digits = plainDigits(text);
    if (digits >= 0)
        return plainValue(digits);
    return text.isEmpty() ? ValueCell() : readValueCell(QStringView(QString(text)));
}

ValueCell readValueCell(QStringView text)
{
    ValueCell cell;
    if (text.isEmpty())
        return cell;
    const int digits = plainDigits(text);
    if (digits >= 0)
        return plainValue(digits);
    if (isLoneDash(text)) {
        // The value is left alone; the world reputation, read from a number of 0, becomes 1.
        cell.reading = NumberReading::Refused;
        cell.setsReputation = true;
        return cell;
    }
    const QString string = text.toString();
    bool ok = false;
    const int integer = string.toInt(&ok);
    // A negative integer sets no reputation, unlike the lone dash above.
    if (ok && integer < 0) {
        cell.reading = NumberReading::Refused;
        return cell;
    }
    const qint64 grouped = groupedDigits(text);
    if (grouped >= 0) {
        cell.reading = NumberReading::Grouped;
        cell.amount = float(grouped);
        cell.setsReputation = true;
        // A grouped value is not limited to int; only whole is held at the uint maximum.
        cell.whole = uint(qMin<qint64>(grouped, std::numeric_limits<uint>::max()));
        return cell;
    }
    // Only decimals and exponents get here, such as "2500.75".
    const float amount = string.toFloat(&ok);
    if (!ok || !std::isfinite(amount)) {
        cell.reading = NumberReading::Unreadable;
        return cell;
    }
    if (amount < 0 || string.contains(QLatin1Char('-'))) {
        // A negative amount; or a "-" inside a number ("1e-3"): the value rule takes no "-".
        cell.reading = amount < 0 ? NumberReading::Refused : NumberReading::Unreadable;
        return cell;
    }
    cell.reading = NumberReading::Number;
    cell.amount = amount;
    cell.setsReputation = true;
    // "10000000000" overflows toUInt and, read as the float 1e10, is at or above the uint maximum,
    // so whole is held at that maximum.
    const uint whole = string.toUInt(&ok);
    // A fraction gives the world reputation of its whole part.
    cell.whole = ok ? whole
                    : amount >= float(std::numeric_limits<uint>::max()) ? std::numeric_limits<uint>::max()
                                                                         : uint(amount);
    return cell;
}
