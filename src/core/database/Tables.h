#pragma once

// The game tables of one database: one growable array per table file (staff.dat holds four)
// and the directory. A Database owns one set, filled by its load; the Index view, the exports,
// the import and the validation pass are handed the set they read or change. Copies share
// their arrays until one of them is changed, so a copy taken before an import is cheap.

#include "database/Records.h"

#include <QVector>

#include <array>

struct Tables
{
    std::array<char, 8> directoryHeader{}; // the 8 bytes before the entries of index.dat, never interpreted
    QVector<IndexRecord> directory;

    QVector<CityRecord> cities;
    QVector<ClubRecord> clubs;
    QVector<ClubCompRecord> clubComps;
    QVector<CompHistoryRecord> clubCompHistory;
    QVector<ColourRecord> colours;
    QVector<NameRecord> commonNames;
    QVector<ContinentRecord> continents;
    QVector<NameRecord> firstNames;
    QVector<ClubRecord> natClubs;
    QVector<NationRecord> nations;
    QVector<ClubCompRecord> nationComps;
    QVector<CompHistoryRecord> nationCompHistory;
    QVector<OfficialRecord> officials;
    QVector<NameRecord> secondNames;
    QVector<StadiumRecord> stadiums;
    QVector<StaffRecord> staff;
    QVector<StaffAttributeRecord> staffAttributes;
    QVector<PlayerRecord> players;
    QVector<StaffLinkRecord> staffLinks;
    QVector<StaffCompRecord> staffComps;
    QVector<StaffCompHistoryRecord> staffCompHistory;
    QVector<StaffHistoryRecord> staffHistory;

    void clear(); // every table and the directory emptied, the header zeroed
};

// The number of directory entries the fixed table order needs (positions 0 to 21).
constexpr int requiredDirectoryEntries = 22;

template <typename T>
inline bool isValidReference(const QVector<T> &table, qint64 ref)
{
    return ref >= 0 && ref < table.size();
}

// A combined club id: club.dat positions first, then nat_club.dat positions after them.
// Returns null for a negative id or one beyond both tables.
ClubRecord *resolveClub(Tables &tables, qint64 combinedId);
const ClubRecord *resolveClub(const Tables &tables, qint64 combinedId);
