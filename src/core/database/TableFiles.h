#pragma once

// The table files of a game folder, described once: the file's name, its entry in index.dat,
// the table it fills and the size of one record on file. Load, save, the directory update and
// the sample database all walk this one list, so a table cannot be read under one name and
// written under another, or counted in the wrong directory entry.

#include "database/Tables.h"

#include <QString>

// One table file (or one stretch of staff.dat, which holds four tables back to back).
// FileRecord is the part of a record that lies in the file; a name adds decoded text after it.
template <typename Record, typename FileRecord = Record>
struct TableFile
{
    const char *fileName;
    int entry;                      // position of its entry in index.dat
    QVector<Record> Tables::*table; // where the records are held
    bool stretch;                   // part of staff.dat, placed there by its directory entry

    static constexpr int recordSize = int(sizeof(FileRecord));

    QString name() const { return QString::fromLatin1(fileName); }
    QVector<Record> &of(Tables &t) const { return t.*table; }
    const QVector<Record> &of(const Tables &t) const { return t.*table; }
};

inline const QString &indexFileName()
{
    static const QString name = QStringLiteral("index.dat");
    return name;
}

// The directory: an 8-byte header, then one 67-byte entry per table.
constexpr int indexHeaderSize = 8;
constexpr int indexRecordSize = int(sizeof(IndexRecord));

// Calls visit(file) for every table file in the order the files are read and written
// (index.dat, which is read first and written first, is not among them). The four stretches
// of staff.dat follow each other in the order they lie in the file.
template <typename Visit>
void forEachTableFile(Visit &&visit)
{
    visit(TableFile<CityRecord>{"city.dat", 11, &Tables::cities, false});
    visit(TableFile<ClubRecord>{"club.dat", 0, &Tables::clubs, false});
    visit(TableFile<ClubCompRecord>{"club_comp.dat", 12, &Tables::clubComps, false});
    visit(TableFile<CompHistoryRecord>{"club_comp_history.dat", 19, &Tables::clubCompHistory, false});
    visit(TableFile<ColourRecord>{"colour.dat", 2, &Tables::colours, false});
    visit(TableFile<NameRecord, NameRecordData>{"common_names.dat", 16, &Tables::commonNames, false});
    visit(TableFile<ContinentRecord>{"continent.dat", 3, &Tables::continents, false});
    visit(TableFile<NameRecord, NameRecordData>{"first_names.dat", 14, &Tables::firstNames, false});
    visit(TableFile<ClubRecord>{"nat_club.dat", 1, &Tables::natClubs, false});
    visit(TableFile<NationRecord>{"nation.dat", 4, &Tables::nations, false});
    visit(TableFile<ClubCompRecord>{"nation_comp.dat", 13, &Tables::nationComps, false});
    visit(TableFile<CompHistoryRecord>{"nation_comp_history.dat", 20, &Tables::nationCompHistory, false});
    visit(TableFile<OfficialRecord>{"officials.dat", 5, &Tables::officials, false});
    visit(TableFile<NameRecord, NameRecordData>{"second_names.dat", 15, &Tables::secondNames, false});
    visit(TableFile<StadiumRecord>{"stadium.dat", 6, &Tables::stadiums, false});
    visit(TableFile<StaffRecord>{"staff.dat", 7, &Tables::staff, true});
    visit(TableFile<StaffAttributeRecord>{"staff.dat", 8, &Tables::staffAttributes, true});
    visit(TableFile<PlayerRecord>{"staff.dat", 9, &Tables::players, true});
    visit(TableFile<StaffLinkRecord>{"staff.dat", 21, &Tables::staffLinks, true});
    visit(TableFile<StaffCompRecord>{"staff_comp.dat", 10, &Tables::staffComps, false});
    visit(TableFile<StaffCompHistoryRecord>{"staff_comp_history.dat", 18, &Tables::staffCompHistory, false});
    visit(TableFile<StaffHistoryRecord>{"staff_history.dat", 17, &Tables::staffHistory, false});
}

// The names of the files of a database folder, index.dat first, each once.
QStringList databaseFileNames();
