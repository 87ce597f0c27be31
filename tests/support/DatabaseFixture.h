#pragma once

// Builds small databases straight into a set of tables, record by record, so each test
// states exactly the references and texts it exercises. The export, import and matching tests
// share these builders.

#include "database/GameDate.h"
#include "database/TableFiles.h"
#include "database/Tables.h"
#include "database/Text.h"

#include <QDate>
#include <QString>

namespace fixture {

// Every record of every table as the table files hold it, with the directory: equal bytes, the
// same tables (what a save would write before its recomputation).
inline QByteArray recordBytes(const Tables &t)
{
    QByteArray bytes(t.directoryHeader.data(), int(t.directoryHeader.size()));
    bytes.append(reinterpret_cast<const char *>(t.directory.constData()), t.directory.size() * indexRecordSize);
    forEachTableFile([&bytes, &t](const auto &file) {
        for (const auto &record : file.of(t))
            bytes.append(reinterpret_cast<const char *>(&record), file.recordSize);
        bytes.append('|'); // a record moved from one table to the next must not compare equal
    });
    return bytes;
}

// A name as a loaded database holds it: the text as stored, read back from its bytes.
inline qint32 addName(QVector<NameRecord> &table, const QString &text, qint32 nation = -1)
{
    NameRecord name;
    encodeRecordText(text, name.text, int(sizeof name.text));
    name.id = table.size();
    name.nation = nation;
    table.append(name);
    return table.size() - 1;
}

inline qint32 addNation(Tables &t, const QString &name)
{
    NationRecord nation;
    nation.id = t.nations.size();
    encodeRecordText(name, nation.name, int(sizeof nation.name));
    encodeRecordText(name, nation.shortName, int(sizeof nation.shortName));
    t.nations.append(nation);
    return t.nations.size() - 1;
}

inline qint32 addCompetition(Tables &t, const QString &name)
{
    ClubCompRecord comp;
    comp.id = t.clubComps.size();
    encodeRecordText(name, comp.name, int(sizeof comp.name));
    t.clubComps.append(comp);
    return t.clubComps.size() - 1;
}

// Appends a club with an empty squad and no nation or divisions; returns it for further setting.
inline ClubRecord &addClub(QVector<ClubRecord> &table, const QString &name, const QString &shortName)
{
    ClubRecord club;
    club.id = table.size();
    encodeRecordText(name, club.name, int(sizeof club.name));
    encodeRecordText(shortName, club.shortName, int(sizeof club.shortName));
    club.nation = -1;
    club.division = -1;
    club.reserveDivision = -1;
    for (int slot = 0; slot < 50; ++slot)
        club.squad[slot] = -1;
    table.append(club);
    return table.last();
}

inline CityRecord &addCity(Tables &t, const QString &name, qint32 nation, double latitude, double longitude)
{
    CityRecord city;
    city.id = t.cities.size();
    encodeRecordText(name, city.name, int(sizeof city.name));
    city.nation = nation;
    city.latitude = latitude;
    city.longitude = longitude;
    t.cities.append(city);
    return t.cities.last();
}

// A staff member with no names, nations, club or player data; the caller fills in the rest.
inline StaffRecord &addStaff(Tables &t)
{
    StaffRecord staff;
    staff.id = t.staff.size();
    t.staff.append(staff);
    return t.staff.last();
}

inline PlayerRecord &addPlayer(Tables &t)
{
    PlayerRecord player;
    player.id = t.players.size();
    t.players.append(player);
    return t.players.last();
}

// A person of the given classification (2: player) with names by position (-1 none), a birth
// date, nation 0, club 0 and, unless told otherwise, a player record; returns the staff ID.
inline qint32 addPerson(Tables &t, qint32 first, qint32 second, qint32 common, const QDate &born, int classification = 2,
                        bool withPlayerRecord = true)
{
    qint32 playerData = -1;
    if (withPlayerRecord)
        playerData = addPlayer(t).id;
    StaffRecord &staff = addStaff(t);
    staff.firstName = first;
    staff.secondName = second;
    staff.commonName = common;
    staff.dateOfBirth = fromCalendarDate(born);
    staff.yearOfBirth = qint16(born.year());
    staff.setClassification(classification);
    staff.nation = 0;
    staff.club = 0;
    staff.playerData = playerData;
    return staff.id;
}

} // namespace fixture
