// The four staff lists. Three use the column layout the transfer import reads; the extended
// list carries the estimated value and world reputation instead of the loan column.

#include "export/Exports.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "spreadsheet/Spreadsheet.h"

#include <functional>
#include <vector>

namespace {

enum class Layout { Importer, Extended };
enum class Names { Plain, NoAccents };
enum class Rows { Everyone, PlayersOnly };

constexpr int staffColumns = 32;

// The text of each referenced name, club and nation, looked up the first time a row needs it
// and shared by every later row: on a full database each club and nation is named on thousands
// of rows and most first names on hundreds. References outside the table are not kept, so
// every text is exactly the lookup's.
class ReferenceTexts
{
public:
    ReferenceTexts(qint64 count, std::function<QString(qint64)> lookup)
        : lookup(std::move(lookup))
        , texts(int(count))
        , known(size_t(count), false)
    {
    }

    QString text(qint64 ref)
    {
        if (ref < 0 || ref >= texts.size())
            return lookup(ref);
        const size_t at = size_t(ref);
        if (!known[at]) {
            texts[int(ref)] = lookup(ref);
            known[at] = true;
        }
        return texts[int(ref)];
    }

private:
    std::function<QString(qint64)> lookup;
    QVector<QString> texts;
    std::vector<bool> known;
};

QStringList staffHeader(Layout layout)
{
    if (layout == Layout::Extended) {
        return {QStringLiteral("First name"), QStringLiteral("Second name"), QStringLiteral("Common name"),
                QStringLiteral("DOB"), QStringLiteral("Nation1"), QStringLiteral("Nation2"),
                QStringLiteral("Date joined club"), QStringLiteral("Contract end"), QStringLiteral("Est. Value"),
                QStringLiteral("Club"), QStringLiteral("GK"), QStringLiteral("SW"), QStringLiteral("D"),
                QStringLiteral("DM"), QStringLiteral("M"), QStringLiteral("AM"), QStringLiteral("ST"),
                QStringLiteral("WB"), QStringLiteral("FR"), QStringLiteral("Right"), QStringLiteral("Left"),
                QStringLiteral("Center"), QStringLiteral("Right Foot"), QStringLiteral("Left Foot"),
                QStringLiteral("Int Caps"), QStringLiteral("Int Goals"), QStringLiteral("Current Ability"),
                QStringLiteral("Potential Ability"), QStringLiteral("World Reputation"),
                QStringLiteral("Home Reputation"), QStringLiteral("Current Reputation"), QStringLiteral("Squad no.")};
    }
    return {QStringLiteral("First name"), QStringLiteral("Second name"), QStringLiteral("Common name"),
            QStringLiteral("DOB"), QStringLiteral("Nation1"), QStringLiteral("Nation2"),
            QStringLiteral("Contract start"), QStringLiteral("Contract end"), QStringLiteral("Value"),
            QStringLiteral("Club"), QStringLiteral("On loan from"), QStringLiteral("GK"), QStringLiteral("SW"),
            QStringLiteral("D"), QStringLiteral("DM"), QStringLiteral("M"), QStringLiteral("AM"),
            QStringLiteral("ST"), QStringLiteral("WB"), QStringLiteral("FR"), QStringLiteral("Right"),
            QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right Foot"),
            QStringLiteral("Left Foot"), QStringLiteral("Int Caps"), QStringLiteral("Int Goals"),
            QStringLiteral("Current Ability"), QStringLiteral("Potential Ability"),
            QStringLiteral("Home Reputation"), QStringLiteral("Current Reputation"), QStringLiteral("Squad no.")};
}

// Dates in full form with no year adjustment, each distinct date formatted once: most staff
// share their contract dates and many their birth dates. The texts of the years the game uses
// sit in a table indexed by year and day; any other date is formatted on the spot.
class DateTexts
{
public:
    static constexpr int firstYear = 1850;
    static constexpr int years = 300;
    static constexpr int daysPerYear = 366;

    DateTexts()
        : texts(years * daysPerYear)
    {
    }

    QString text(const GameDate &date)
    {
        const int day = date.dayOfYear;
        if (date.year == 0 && day == 0) { // the empty date of everyone without a contract
            if (empty.isNull())
                empty = formatDate(date, 0, true);
            return empty;
        }
        const int year = date.year - firstYear;
        if (year < 0 || year >= years || day < 0 || day >= daysPerYear)
            return formatDate(date, 0, true);
        QString &cached = texts[year * daysPerYear + day];
        if (cached.isNull())
            cached = formatDate(date, 0, true);
        return cached;
    }

private:
    QVector<QString> texts;
    QString empty;
};

// Decimal texts of the small numbers that fill most cells (ratings, caps, abilities,
// reputations), made once so that a row shares them instead of formatting each again.
class NumberTexts
{
public:
    static constexpr int lowest = -128;
    static constexpr int highest = 1023;

    static QString text(int value)
    {
        static const NumberTexts cache;
        return value >= lowest && value <= highest ? cache.texts[value - lowest] : QString::number(value);
    }

private:
    NumberTexts()
    {
        texts.reserve(highest - lowest + 1);
        for (int value = lowest; value <= highest; ++value)
            texts.append(QString::number(value));
    }

    QVector<QString> texts;
};

// Ratings and squad numbers are signed bytes (255 reads as -1); caps and goals are unsigned.
inline QString signedByte(qint8 value)
{
    return NumberTexts::text(value);
}

inline QString unsignedByte(quint8 value)
{
    return NumberTexts::text(value);
}

inline QString shortNumber(qint16 value)
{
    return NumberTexts::text(value);
}

bool exportStaff(Spreadsheet &sheet, Layout layout, Names names, Rows rows)
{
    const Tables &t = tables();
    const bool extended = layout == Layout::Extended;
    const bool folded = names == Names::NoAccents;

    using NameLookup = QString (*)(const QVector<NameRecord> &, qint64);
    const NameLookup nameLookup = folded ? nameFolded : nameForExport;
    const auto nameTexts = [nameLookup](const QVector<NameRecord> &table) {
        return ReferenceTexts(table.size(), [&table, nameLookup](qint64 ref) { return nameLookup(table, ref); });
    };
    ReferenceTexts firstNames = nameTexts(t.firstNames);
    ReferenceTexts secondNames = nameTexts(t.secondNames);
    ReferenceTexts commonNames = nameTexts(t.commonNames);
    ReferenceTexts nations(t.nations.size(), [](qint64 ref) { return nationNameForExport(ref); });
    ReferenceTexts clubs(qint64(t.clubs.size()) + t.natClubs.size(), [folded](qint64 ref) {
        return folded ? clubNameFolded(ref) : clubNameForExport(ref);
    });
    DateTexts dates;

    sheet.appendHeaderRow(staffHeader(layout));
    sheet.dataRows.reserve(sheet.dataRows.size() + t.staff.size());

    for (const StaffRecord &staff : t.staff) {
        if (rows == Rows::PlayersOnly && staff.isNonPlayer())
            continue;

        QStringList row;
        row.reserve(staffColumns);
        row << firstNames.text(staff.firstName) << secondNames.text(staff.secondName)
            << commonNames.text(staff.commonName) << dates.text(staff.dateOfBirth)
            << nations.text(staff.nation) << nations.text(staff.secondNation) << dates.text(staff.clubDateJoined)
            << dates.text(staff.clubContractEnd) << (extended ? QString::number(staff.estimatedValue) : QString())
            << clubs.text(staff.club);
        if (!extended)
            row << QString(); // "On loan from"

        const PlayerRecord *player =
            isValidReference(t.players, staff.playerData) ? &t.players[int(staff.playerData)] : nullptr;
        if (player) {
            row << signedByte(player->goalkeeper) << signedByte(player->sweeper) << signedByte(player->defender)
                << signedByte(player->defensiveMidfielder) << signedByte(player->midfielder)
                << signedByte(player->attackingMidfielder) << signedByte(player->striker)
                << signedByte(player->wingBack) << signedByte(player->freeRole) << signedByte(player->rightSide)
                << signedByte(player->leftSide) << signedByte(player->centralSide)
                << signedByte(player->rightFoot) << signedByte(player->leftFoot);
        } else {
            for (int i = 0; i < 14; ++i)
                row << QString();
        }
        row << unsignedByte(staff.internationalCaps) << unsignedByte(staff.internationalGoals);

        // Without player data the row ends after the caps and goals.
        if (player) {
            row << shortNumber(player->currentAbility) << shortNumber(player->potentialAbility);
            if (extended)
                row << shortNumber(player->worldReputation);
            row << shortNumber(player->homeReputation) << shortNumber(player->currentReputation)
                << signedByte(player->squadNumber);
        }
        sheet.dataRows.append(row);
    }
    return true;
}

} // namespace

bool exportStaffExtended(Spreadsheet &sheet)
{
    return exportStaff(sheet, Layout::Extended, Names::Plain, Rows::Everyone);
}

bool exportStaffImporter(Spreadsheet &sheet)
{
    return exportStaff(sheet, Layout::Importer, Names::Plain, Rows::Everyone);
}

bool exportStaffImporterNoAccents(Spreadsheet &sheet)
{
    return exportStaff(sheet, Layout::Importer, Names::NoAccents, Rows::Everyone);
}

bool exportPlayersImporterNoAccents(Spreadsheet &sheet)
{
    return exportStaff(sheet, Layout::Importer, Names::NoAccents, Rows::PlayersOnly);
}
