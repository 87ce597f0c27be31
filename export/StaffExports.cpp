// The four staff lists. Three use the column layout the transfer import reads; the extended
// list carries the estimated value and world reputation instead of the loan column.

#include "export/Exports.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "spreadsheet/Spreadsheet.h"

#include <functional>

namespace {

enum class Layout { Importer, Extended };
enum class Names { Plain, NoAccents };
enum class Rows { Everyone, PlayersOnly };

constexpr int staffColumns = 32;

// Club and nation texts computed once per export: on a full database each club and nation is
// named on thousands of rows. References outside the table still go through the lookup, so the
// texts are exactly the lookup's.
class TextCache
{
public:
    TextCache(qint64 count, std::function<QString(qint64)> lookup)
        : lookup(std::move(lookup))
    {
        texts.reserve(int(count));
        for (qint64 ref = 0; ref < count; ++ref)
            texts.append(this->lookup(ref));
    }

    QString text(qint64 ref) const { return ref >= 0 && ref < texts.size() ? texts[int(ref)] : lookup(ref); }

private:
    std::function<QString(qint64)> lookup;
    QVector<QString> texts;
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

inline QString fullDate(const GameDate &date)
{
    return formatDate(date, 0, true);
}

// Ratings and squad numbers are signed bytes (255 reads as -1); caps and goals are unsigned.
inline QString signedByte(qint8 value)
{
    return QString::number(int(value));
}

inline QString unsignedByte(quint8 value)
{
    return QString::number(uint(value));
}

bool exportStaff(Spreadsheet &sheet, Layout layout, Names names, Rows rows)
{
    const Tables &t = tables();
    const bool extended = layout == Layout::Extended;
    const bool folded = names == Names::NoAccents;

    const TextCache nations(t.nations.size(), [](qint64 ref) { return nationNameForExport(ref); });
    const TextCache clubs(qint64(t.clubs.size()) + t.natClubs.size(), [folded](qint64 ref) {
        return folded ? clubNameFolded(ref) : clubNameForExport(ref);
    });
    const auto personName = folded ? nameFolded : nameForExport;

    sheet.appendHeaderRow(staffHeader(layout));
    sheet.dataRows.reserve(sheet.dataRows.size() + t.staff.size());

    for (const StaffRecord &staff : t.staff) {
        if (rows == Rows::PlayersOnly && staff.isNonPlayer())
            continue;

        QStringList row;
        row.reserve(staffColumns);
        row << personName(t.firstNames, staff.firstName) << personName(t.secondNames, staff.secondName)
            << personName(t.commonNames, staff.commonName) << fullDate(staff.dateOfBirth)
            << nations.text(staff.nation) << nations.text(staff.secondNation) << fullDate(staff.clubDateJoined)
            << fullDate(staff.clubContractEnd) << (extended ? QString::number(staff.estimatedValue) : QString())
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
            row << QString::number(player->currentAbility) << QString::number(player->potentialAbility);
            if (extended)
                row << QString::number(player->worldReputation);
            row << QString::number(player->homeReputation) << QString::number(player->currentReputation)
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
