// The world exports: cities, clubs and club rosters.

#include "export/Exports.h"

#include "database/Tables.h"
#include "database/Text.h"
#include "export/ExportSink.h"

namespace {

// Coordinates in the general format with six significant digits, "." whatever the locale.
QString coordinateText(double value)
{
    // The 'g' format keeps six significant digits and drops trailing zeros, so 51.507351 becomes
    // "51.5074" and -0.1 stays "-0.1"; a value below 0.0001 switches to exponent form, so 0.00001
    // becomes "1e-05".
    return QString::number(value, 'g', 6);
}

// Writes the eight cells in the order of exportClubs' header; type is a handle from addShared, so
// "Dom" or "Nat" is written without a string per row. Each name is decoded once and used twice, as
// given and as its match key folded by accents.
void putClubRow(const Tables &t, ExportSink &sink, const ClubRecord &club, int type, Accents accents)
{
    const QString longName = decodeRecordText(club.name, int(sizeof club.name));
    const QString shortName = decodeRecordText(club.shortName, int(sizeof club.shortName));
    sink.shared(type);
    sink.text(longName);
    sink.text(shortName);
    sink.text(nationNameForExport(t, club.nation));
    sink.text(competitionName(t, club.division));
    sink.text(competitionName(t, club.reserveDivision));
    sink.text(matchKey(longName, accents));
    sink.text(matchKey(shortName, accents));
    sink.endRow();
}

// Writes the club's short name, then one cell for each of the 50 squad places, 51 cells in all to
// match the roster header.
void putRosterRow(const Tables &t, ExportSink &sink, const ClubRecord &club)
{
    sink.text(decodeRecordText(club.shortName, int(sizeof club.shortName)));
    for (int slot = 0; slot < 50; ++slot)
        sink.text(staffDisplayName(t, club.squad[slot]));
    sink.endRow();
}

} // namespace

bool exportCities(const Tables &t, ExportSink &sink, Accents)
{
    // One row per city plus the header row, as begin expects.
    sink.begin(quint32(t.cities.size()) + 1);
    sink.headerRow(QStringList{QStringLiteral("Name"), QStringLiteral("Nation"), QStringLiteral("Longitude"),
                               QStringLiteral("Latitude")});
    for (const CityRecord &city : t.cities) {
        // Longitude before latitude, although the record stores them the other way round.
        sink.text(decodeRecordText(city.name, int(sizeof city.name)));
        sink.text(nationNameForExport(t, city.nation));
        sink.text(coordinateText(city.longitude));
        sink.text(coordinateText(city.latitude));
        // A false endRow stops the walk, but the export still returns true: a cancel or write
        // failure is the sink's to report.
        if (!sink.endRow())
            break;
    }
    return true;
}

bool exportClubs(const Tables &t, ExportSink &sink, Accents accents)
{
    sink.begin(quint32(t.clubs.size() + t.natClubs.size()) + 1);
    sink.headerRow(QStringList{QStringLiteral("Type"), QStringLiteral("Long Name"), QStringLiteral("Short Name"),
                               QStringLiteral("Nation"), QStringLiteral("Division"),
                               QStringLiteral("Reserve Division"), QStringLiteral("CSV Long Name"),
                               QStringLiteral("CSV Short Name")});
    // Handed over once before the rows; every domestic row then writes it by handle.
    const int domestic = sink.addShared(QStringLiteral("Dom"));
    for (const ClubRecord &club : t.clubs)
        putClubRow(t, sink, club, domestic, accents);
    const int national = sink.addShared(QStringLiteral("Nat"));
    for (const ClubRecord &club : t.natClubs)
        putClubRow(t, sink, club, national, accents);
    return true;
}

bool exportClubRosters(const Tables &t, ExportSink &sink, Accents)
{
    // One row per domestic club and per national club, plus the header.
    sink.begin(quint32(t.clubs.size() + t.natClubs.size()) + 1);
    QStringList header;
    header.reserve(51);
    header << QStringLiteral("Club");
    // The columns run from "Player 0" to "Player 49", numbered like the squad index.
    for (int slot = 0; slot < 50; ++slot)
        header << QStringLiteral("Player ") + QString::number(slot);
    sink.headerRow(header);
    for (const ClubRecord &club : t.clubs)
        putRosterRow(t, sink, club);
    for (const ClubRecord &club : t.natClubs)
        putRosterRow(t, sink, club);
    return true;
}
