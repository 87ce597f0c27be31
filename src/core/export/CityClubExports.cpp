// The world exports: cities, clubs and club rosters.

#include "export/Exports.h"

#include "database/Tables.h"
#include "database/Text.h"
#include "spreadsheet/Spreadsheet.h"

namespace {

// Coordinates in the general format with six significant digits, "." whatever the locale.
QString coordinateText(double value)
{
    return QString::number(value, 'g', 6);
}

void appendClubRow(Spreadsheet &sheet, const ClubRecord &club, const QString &type, Accents accents)
{
    QStringList row;
    row.reserve(8);
    const QString longName = decodeRecordText(club.name, int(sizeof club.name));
    const QString shortName = decodeRecordText(club.shortName, int(sizeof club.shortName));
    row << type << longName << shortName << nationNameForExport(club.nation) << competitionName(club.division)
        << competitionName(club.reserveDivision) << matchKey(longName, accents) << matchKey(shortName, accents);
    sheet.appendDataRow(row);
}

void appendRosterRow(Spreadsheet &sheet, const ClubRecord &club)
{
    QStringList row;
    row.reserve(51);
    row << decodeRecordText(club.shortName, int(sizeof club.shortName));
    for (int slot = 0; slot < 50; ++slot)
        row << staffDisplayName(club.squad[slot]);
    sheet.appendDataRow(row);
}

} // namespace

bool exportCities(Spreadsheet &sheet, Accents)
{
    const Tables &t = tables();
    sheet.appendHeaderRow(QStringList{QStringLiteral("Name"), QStringLiteral("Nation"), QStringLiteral("Longitude"),
                                      QStringLiteral("Latitude")});
    sheet.reserveDataRows(t.cities.size());
    for (const CityRecord &city : t.cities) {
        // Longitude before latitude, although the record stores them the other way round.
        sheet.appendDataRow(QStringList{decodeRecordText(city.name, int(sizeof city.name)),
                                          nationNameForExport(city.nation), coordinateText(city.longitude),
                                          coordinateText(city.latitude)});
    }
    return true;
}

bool exportClubs(Spreadsheet &sheet, Accents accents)
{
    const Tables &t = tables();
    sheet.appendHeaderRow(QStringList{QStringLiteral("Type"), QStringLiteral("Long Name"), QStringLiteral("Short Name"),
                                      QStringLiteral("Nation"), QStringLiteral("Division"),
                                      QStringLiteral("Reserve Division"), QStringLiteral("CSV Long Name"),
                                      QStringLiteral("CSV Short Name")});
    sheet.reserveDataRows(t.clubs.size() + t.natClubs.size());
    const QString domestic = QStringLiteral("Dom");
    for (const ClubRecord &club : t.clubs)
        appendClubRow(sheet, club, domestic, accents);
    const QString national = QStringLiteral("Nat");
    for (const ClubRecord &club : t.natClubs)
        appendClubRow(sheet, club, national, accents);
    return true;
}

bool exportClubRosters(Spreadsheet &sheet, Accents)
{
    const Tables &t = tables();
    QStringList header;
    header.reserve(51);
    header << QStringLiteral("Club");
    for (int slot = 0; slot < 50; ++slot)
        header << QStringLiteral("Player ") + QString::number(slot);
    sheet.appendHeaderRow(header);
    sheet.reserveDataRows(t.clubs.size() + t.natClubs.size());
    for (const ClubRecord &club : t.clubs)
        appendRosterRow(sheet, club);
    for (const ClubRecord &club : t.natClubs)
        appendRosterRow(sheet, club);
    return true;
}
