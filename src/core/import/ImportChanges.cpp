/*
 * Collects the field changes an import makes, row by row, and turns them into readable lines. Rows
 * arrive through addRow in row order, so rowRange can find one row's changes by binary search.
 * rowLines passes each of those changes to describe, which builds the line from fieldName,
 * valueText, playerName and staffId. Contract dates travel packed into one number by dateValue,
 * and valueText unpacks them again.
 */
#include "import/ImportChanges.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"

#include <algorithm>

QPair<int, int> ImportChanges::rowRange(int row) const
{
    // The comparator orders by row alone, and both searches depend on items being sorted by row.
    const auto byRow = [](const ImportChange &change, int r) { return change.row < r; };
    const auto first = std::lower_bound(items.cbegin(), items.cend(), row, byRow);
    // The second search starts at first and stops at the first change of a later row. With rows
    // 3,3,5, row 3 gives {0,2} and row 4 gives the empty {2,2}.
    const auto last = std::lower_bound(first, items.cend(), row + 1, byRow);
    return {int(first - items.cbegin()), int(last - items.cbegin())};
}

void ImportChanges::reserveRows(int rows)
{
    // SquadNumber + 1 is the number of Field values, 30, so each row gets room for every field
    // once, Created included. For example, 100 rows reserve room for 3000 more items.
    items.reserve(items.size() + rows * (ImportChange::SquadNumber + 1));
}

void ImportChanges::addRow(const ImportChange *changes, int count)
{
    // Changes are appended as given and never sorted, so rowRange only works if callers add rows
    // in increasing order.
    for (int i = 0; i < count; ++i)
        items.append(changes[i]);
}

QStringList ImportChanges::rowLines(const Tables &tables, int row) const
{
    const QPair<int, int> range = rowRange(row);
    QStringList lines;
    for (int i = range.first; i < range.second; ++i)
        lines << describe(tables, items.at(i));
    return lines;
}

QString ImportChanges::fieldName(ImportChange::Field field)
{
    // Every enumerator has a case; a value outside the enum falls through to the empty string.
    switch (field) {
    case ImportChange::Created: return QStringLiteral("Created");
    case ImportChange::Nation: return QStringLiteral("Nation1");
    case ImportChange::SecondNation: return QStringLiteral("Nation2");
    case ImportChange::Club: return QStringLiteral("Club");
    case ImportChange::ContractStart: return QStringLiteral("Contract start");
    case ImportChange::ContractEnd: return QStringLiteral("Contract end");
    case ImportChange::Caps: return QStringLiteral("Int Caps");
    case ImportChange::Goals: return QStringLiteral("Int Goals");
    case ImportChange::Value: return QStringLiteral("Value");
    case ImportChange::ReputationAmount: return QStringLiteral("Reputation amount");
    case ImportChange::Goalkeeper: return QStringLiteral("GK");
    case ImportChange::Sweeper: return QStringLiteral("SW");
    case ImportChange::Defender: return QStringLiteral("D");
    case ImportChange::DefensiveMidfielder: return QStringLiteral("DM");
    case ImportChange::Midfielder: return QStringLiteral("M");
    case ImportChange::AttackingMidfielder: return QStringLiteral("AM");
    case ImportChange::Striker: return QStringLiteral("ST");
    case ImportChange::WingBack: return QStringLiteral("WB");
    case ImportChange::FreeRole: return QStringLiteral("FR");
    case ImportChange::RightSide: return QStringLiteral("Right");
    case ImportChange::LeftSide: return QStringLiteral("Left");
    case ImportChange::CentralSide: return QStringLiteral("Center");
    case ImportChange::RightFoot: return QStringLiteral("Right Foot");
    case ImportChange::LeftFoot: return QStringLiteral("Left Foot");
    case ImportChange::CurrentAbility: return QStringLiteral("Current Ability");
    case ImportChange::PotentialAbility: return QStringLiteral("Potential Ability");
    case ImportChange::HomeReputation: return QStringLiteral("Home Reputation");
    case ImportChange::CurrentReputation: return QStringLiteral("Current Reputation");
    case ImportChange::WorldReputation: return QStringLiteral("World Reputation");
    case ImportChange::SquadNumber: return QStringLiteral("Squad no.");
    }
    return QString();
}

// As an example, day 10 of year 3 with the flag set packs to (3 << 16) | (10 << 1) | 1, which is
// 196629.
qint32 ImportChanges::dateValue(qint16 dayOfYear, qint16 year, qint32 isLeapYear)
{
    // The year in the high half, the day of the year (15 bits) and the leap-year flag below.
    return qint32((quint32(quint16(year)) << 16) | ((quint32(quint16(dayOfYear)) & 0x7fff) << 1) | (isLeapYear ? 1u : 0u));
}

QString ImportChanges::valueText(const Tables &tables, ImportChange::Field field, qint32 value)
{
    switch (field) {
    case ImportChange::Nation:
    case ImportChange::SecondNation: {
        // A negative value means no nation. A name the tables cannot give back falls back to the
        // plain number.
        if (value < 0)
            return QStringLiteral("none");
        const QString name = nationName(tables, value);
        return name.isEmpty() ? QString::number(value) : name;
    }
    case ImportChange::Club: {
        if (value < 0)
            return QStringLiteral("none");
        const QString name = clubName(tables, value);
        return name.isEmpty() ? QString::number(value) : name;
    }
    case ImportChange::ContractStart:
    case ImportChange::ContractEnd: {
        GameDate date;
        // This reverses dateValue. A date that toCalendarDate rejects reads as "none".
        date.year = qint16(quint16(quint32(value) >> 16));
        date.dayOfYear = qint16((quint32(value) >> 1) & 0x7fff);
        date.isLeapYear = qint32(value & 1);
        if (!toCalendarDate(date).isValid())
            return QStringLiteral("none");
        return formatDate(date, 0, true);
    }
    default:
        return QString::number(value);
    }
}

namespace {

// Whether a text has no blank at either end and single blanks inside, as simplified() leaves it.
bool isSimplified(const QString &text)
{
    if (text.isEmpty())
        return true;
    // The first character is checked here, so the loop below can start at 1 and look one character
    // back.
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A space is wrong only right after another space. Any other whitespace, such as a tab or
        // a line break, is wrong anywhere.
        if (c == QLatin1Char(' ') ? text.at(i - 1) == QLatin1Char(' ') : c.isSpace())
            return false;
    }
    return true;
}

} // namespace

QString ImportChanges::playerName(const Tables &tables, qint32 staffPosition)
{
    // A position that is not a valid staff reference uses staffDisplayName and its own handling.
    if (!isValidReference(tables.staff, staffPosition))
        return staffDisplayName(tables, staffPosition).simplified();
    // The display name put together here, as a change list asks for it on every row: nearly
    // every name is written with single blanks and is kept without another copy.
    const StaffRecord &staff = tables.staff.at(staffPosition);
    QString name;
    if (hasCommonName(tables, staff)) {
        name = nameText(tables.commonNames, staff.commonName);
    } else {
        const QString first = nameText(tables.firstNames, staff.firstName);
        const QString second = nameText(tables.secondNames, staff.secondName);
        name.reserve(first.size() + 1 + second.size());
        name += first;
        name += QLatin1Char(' ');
        name += second;
    }
    // simplified() makes a new string, so it runs only when needed. An empty first name gives "
    // Smith", whose leading blank makes it "Smith".
    return isSimplified(name) ? name : name.simplified();
}

qint32 ImportChanges::staffId(const Tables &tables, qint32 staffPosition)
{
    // An invalid position is returned as it is, so the line still shows a number.
    return isValidReference(tables.staff, staffPosition) ? qint32(tables.staff.at(staffPosition).id) : staffPosition;
}

QString ImportChanges::describe(const Tables &tables, const ImportChange &change)
{
    // A Created change shows only the player, and its before and after values are not used.
    if (change.field == ImportChange::Created)
        return QStringLiteral("Created: %1 (staff ID %2)").arg(playerName(tables, change.staff)).arg(staffId(tables, change.staff));
    return QStringLiteral("%1: %2 \u2192 %3")
        .arg(fieldName(change.field), valueText(tables, change.field, change.before), valueText(tables, change.field, change.after));
}
