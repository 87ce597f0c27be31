// The four staff lists. Three use the column layout the transfer import reads; the extended
// list carries the estimated value and world reputation instead of the loan column.

#include "export/Exports.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/TransferLayout.h"
#include "spreadsheet/Spreadsheet.h"

#include <QHash>

#include <functional>
#include <vector>

namespace {

enum class Layout { Importer, Extended };
enum class Names { Plain, NoAccents };
enum class Rows { Everyone, PlayersOnly };

// The importer layout: three name columns and the transfer data columns; the extended list has
// as many (world reputation instead of the loan column).
constexpr int staffColumns =
    transfer::nameColumnCount(transfer::NameColumns::FirstSecondCommon) + transfer::dataColumnCount;

// The texts below are made the first time a row needs them and then shared by every later
// row, handed out by reference so that a cell costs one shared copy: on a full database each
// club and nation is named on thousands of rows, most first names on hundreds, and the same few
// hundred numbers and dates fill most of the other cells.

// Names, clubs and nations by reference. The lookups give one fixed text for every negative
// reference and one for every reference beyond the table, so those two are asked once.
class ReferenceTexts
{
public:
    ReferenceTexts(qint64 count, std::function<QString(qint64)> lookup)
        : lookup(std::move(lookup))
        , texts(int(count))
        , known(size_t(count), false)
        , negative(this->lookup(-1))
        , beyond(this->lookup(count))
    {
    }

    const QString &text(qint64 ref)
    {
        if (ref < 0)
            return negative;
        if (ref >= texts.size())
            return beyond;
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
    QString negative;
    QString beyond;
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

// Dates in full form with no year adjustment. The years the game uses sit in a table indexed
// by year and day; any other date is kept by its value.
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

    const QString &text(const GameDate &date)
    {
        const int year = date.year - firstYear;
        const int day = date.dayOfYear;
        QString *cached = nullptr;
        if (year >= 0 && year < years && day >= 0 && day < daysPerYear)
            cached = &texts[year * daysPerYear + day];
        else // the empty date of everyone without a contract, and dates out of the game's range
            cached = &others[(quint32(quint16(date.year)) << 16) | quint16(date.dayOfYear)];
        if (cached->isNull())
            *cached = formatDate(date, 0, true);
        return *cached;
    }

private:
    QVector<QString> texts;
    QHash<quint32, QString> others;
};

// Decimal texts of the one- and two-byte numbers: ratings, squad numbers, caps and goals,
// abilities and reputations.
class NumberTexts
{
public:
    NumberTexts()
        : texts(65536)
    {
    }

    const QString &text(qint16 value)
    {
        QString &cached = texts[value + 32768];
        if (cached.isNull())
            cached = QString::number(value);
        return cached;
    }

    // Ratings and squad numbers are signed bytes (255 reads as -1); caps and goals are unsigned.
    const QString &signedByte(qint8 value) { return text(value); }
    const QString &unsignedByte(quint8 value) { return text(value); }

private:
    QVector<QString> texts;
};

bool exportStaff(Spreadsheet &sheet, Layout layout, Names names, Rows rows, Accents accents)
{
    const Tables &t = tables();
    const bool extended = layout == Layout::Extended;
    const bool folded = names == Names::NoAccents;

    const auto nameTexts = [folded, accents](const QVector<NameRecord> &table) {
        return ReferenceTexts(table.size(), [&table, folded, accents](qint64 ref) {
            return folded ? nameFolded(table, ref, accents) : nameForExport(table, ref);
        });
    };
    ReferenceTexts firstNames = nameTexts(t.firstNames);
    ReferenceTexts secondNames = nameTexts(t.secondNames);
    ReferenceTexts commonNames = nameTexts(t.commonNames);
    ReferenceTexts nations(t.nations.size(), [](qint64 ref) { return nationNameForExport(ref); });
    ReferenceTexts clubs(qint64(t.clubs.size()) + t.natClubs.size(), [folded, accents](qint64 ref) {
        return folded ? clubNameFolded(ref, accents) : clubNameForExport(ref);
    });
    DateTexts dates;
    NumberTexts numbers;

    sheet.appendHeaderRow(staffHeader(layout));
    sheet.reserveDataRows(t.staff.size());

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
            row << numbers.signedByte(player->goalkeeper) << numbers.signedByte(player->sweeper)
                << numbers.signedByte(player->defender) << numbers.signedByte(player->defensiveMidfielder)
                << numbers.signedByte(player->midfielder) << numbers.signedByte(player->attackingMidfielder)
                << numbers.signedByte(player->striker) << numbers.signedByte(player->wingBack)
                << numbers.signedByte(player->freeRole) << numbers.signedByte(player->rightSide)
                << numbers.signedByte(player->leftSide) << numbers.signedByte(player->centralSide)
                << numbers.signedByte(player->rightFoot) << numbers.signedByte(player->leftFoot);
        } else {
            for (int i = 0; i < transfer::ratingColumnCount; ++i)
                row << QString();
        }
        row << numbers.unsignedByte(staff.internationalCaps) << numbers.unsignedByte(staff.internationalGoals);

        // Without player data the row ends after the caps and goals.
        if (player) {
            row << numbers.text(player->currentAbility) << numbers.text(player->potentialAbility);
            if (extended)
                row << numbers.text(player->worldReputation);
            row << numbers.text(player->homeReputation) << numbers.text(player->currentReputation)
                << numbers.signedByte(player->squadNumber);
        }
        sheet.appendDataRow(row);
    }
    return true;
}

} // namespace

bool exportStaffExtended(Spreadsheet &sheet, Accents accents)
{
    return exportStaff(sheet, Layout::Extended, Names::Plain, Rows::Everyone, accents);
}

bool exportStaffImporter(Spreadsheet &sheet, Accents accents)
{
    return exportStaff(sheet, Layout::Importer, Names::Plain, Rows::Everyone, accents);
}

bool exportStaffImporterNoAccents(Spreadsheet &sheet, Accents accents)
{
    return exportStaff(sheet, Layout::Importer, Names::NoAccents, Rows::Everyone, accents);
}

bool exportPlayersImporterNoAccents(Spreadsheet &sheet, Accents accents)
{
    return exportStaff(sheet, Layout::Importer, Names::NoAccents, Rows::PlayersOnly, accents);
}
