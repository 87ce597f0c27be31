#pragma once

// A small database in tables() and transfer spreadsheets in the importer's layout, for the
// matching and import tests. Lookup files are read from the working directory, so every test
// runs in a fresh temporary one.

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace fixture {

inline void addName(QVector<NameRecord> &table, const QString &text, qint32 nation = -1)
{
    NameRecord name;
    encodeRecordText(text, name.text, int(sizeof(name.text)));
    name.id = table.size();
    name.nation = nation;
    name.cachedText = text;
    table.append(name);
}

inline void addNation(const QString &name)
{
    NationRecord nation;
    nation.id = tables().nations.size();
    encodeRecordText(name, nation.name, int(sizeof(nation.name)));
    tables().nations.append(nation);
}

inline void addClub(const QString &longName, const QString &shortName)
{
    ClubRecord club;
    club.id = tables().clubs.size();
    encodeRecordText(longName, club.name, int(sizeof(club.name)));
    encodeRecordText(shortName, club.shortName, int(sizeof(club.shortName)));
    tables().clubs.append(club);
}

// A staff member with names by position (-1 none), a birth date and, for players, a player record.
inline qint32 addStaff(qint32 first, qint32 second, qint32 common, const QDate &born, int classification = 2,
                       bool withPlayerRecord = true)
{
    Tables &t = tables();
    StaffRecord staff;
    staff.firstName = first;
    staff.secondName = second;
    staff.commonName = common;
    staff.dateOfBirth = fromCalendarDate(born);
    staff.yearOfBirth = qint16(born.year());
    staff.setClassification(classification);
    staff.nation = 0;
    staff.club = 0;
    if (withPlayerRecord) {
        PlayerRecord player;
        staff.playerData = player.id;
        t.players.append(player);
    }
    t.staff.append(staff);
    return staff.id;
}

// Positions in the fixture's tables that the tests name.
enum Staff : qint32 {
    TomBakerFirst = 0, // same name and birth date as TomBaker: the later one is the match
    JanDeVries = 1,    // born 1 March 1984
    Ronaldinho = 2,    // common name only, born 21 March 1980
    TomBaker = 3,      // born 3 July 1985
    JanSmithCoach = 4, // a non-player: never matched
    JorgSmith = 5,     // "Jörg Smith", born 1 January 1990, no player record
    OldTimer = 6,      // "Jan Baker", born 1899: its year is never adjusted
};
enum Nation : qint32 { England = 0, Holland = 1, IvoryCoast = 2 };
enum Club : qint32 { Lakeside = 0, Rovers = 1, Bridgeton = 2 };

inline void fillTables()
{
    Tables &t = tables();
    t.clear();
    addNation(QStringLiteral("England"));
    addNation(QStringLiteral("Holland"));
    addNation(QStringLiteral("Ivory Coast"));
    addClub(QStringLiteral("Lakeside United Football Club"), QStringLiteral("Lakeside United"));
    addClub(QStringLiteral("Hillford Rovers"), QStringLiteral("Rovers FC"));
    addClub(QStringLiteral("AFC Bridgeton"), QStringLiteral("Bridgeton"));
    // A national team: never matched as a club.
    ClubRecord national;
    national.id = 3;
    encodeRecordText(QStringLiteral("Holland"), national.name, int(sizeof(national.name)));
    encodeRecordText(QStringLiteral("Holland"), national.shortName, int(sizeof(national.shortName)));
    t.natClubs.append(national);

    addName(t.firstNames, QStringLiteral("Tom"), England);   // 0
    addName(t.firstNames, QStringLiteral("Jan"), Holland);   // 1
    addName(t.firstNames, QString::fromUtf8("J\xc3\xb6rg")); // 2
    addName(t.secondNames, QStringLiteral("Baker"), England);     // 0
    addName(t.secondNames, QStringLiteral("de Vries"), Holland);  // 1
    addName(t.secondNames, QStringLiteral("Smith"), England);     // 2
    addName(t.commonNames, QStringLiteral("Ronaldinho"));         // 0

    addStaff(0, 0, -1, QDate(1985, 7, 3));
    addStaff(1, 1, -1, QDate(1984, 3, 1));
    addStaff(-1, -1, 0, QDate(1980, 3, 21));
    addStaff(0, 0, -1, QDate(1985, 7, 3));
    addStaff(1, 2, -1, QDate(1990, 1, 1), 1);
    addStaff(2, 2, -1, QDate(1990, 1, 1), 2, false);
    addStaff(1, 0, -1, QDate(1899, 5, 5));
}

inline QStringList dataHeaders()
{
    return {QStringLiteral("DOB"), QStringLiteral("Nation1"), QStringLiteral("Nation2"), QStringLiteral("Contract start"),
            QStringLiteral("Contract end"), QStringLiteral("Value"), QStringLiteral("Club"), QStringLiteral("On loan from"),
            QStringLiteral("GK"), QStringLiteral("SW"), QStringLiteral("D"), QStringLiteral("DM"), QStringLiteral("M"),
            QStringLiteral("AM"), QStringLiteral("ST"), QStringLiteral("WB"), QStringLiteral("FR"), QStringLiteral("Right"),
            QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right Foot"), QStringLiteral("Left Foot"),
            QStringLiteral("Int Caps"), QStringLiteral("Int Goals"), QStringLiteral("Current Ability"),
            QStringLiteral("Potential Ability"), QStringLiteral("Home Reputation"), QStringLiteral("Current Reputation"),
            QStringLiteral("Squad no.")};
}

inline QStringList nameHeaders(int nameMode)
{
    switch (nameMode) {
    case 2:
        return {QStringLiteral("First name"), QStringLiteral("Second name"), QStringLiteral("Common name")};
    case 1:
        return {QStringLiteral("First Name"), QStringLiteral("Last Name")};
    default:
        return {QStringLiteral("Player")};
    }
}

// One data row: the name cells, then data columns 1 to 29 (missing ones empty).
inline QStringList transferRow(const QStringList &names, const QMap<int, QString> &data)
{
    QStringList row = names;
    for (int j = 1; j <= 29; ++j)
        row.append(data.value(j));
    return row;
}

inline std::unique_ptr<Spreadsheet> transferSheet(int nameMode, const QList<QStringList> &rows)
{
    auto sheet = std::make_unique<Spreadsheet>(true);
    sheet->appendHeaderRow(nameHeaders(nameMode) + dataHeaders());
    for (const QStringList &row : rows)
        sheet->appendDataRow(row);
    return sheet;
}

// The eight result cells appended to a data row, as numbers.
inline QList<qint32> resultCells(const Spreadsheet &sheet, int row)
{
    QList<qint32> cells;
    const int n = sheet.dataRows[row].size();
    for (int i = n - 8; i < n; ++i)
        cells.append(sheet.cell(row, i).toInt());
    return cells;
}

inline void writeLatin1(const QString &path, const QString &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toLatin1());
}

inline QString readLatin1(const QString &path)
{
    return QString::fromLatin1(fileBytes(path));
}

// A fresh, empty working directory for the duration of one test.
class WorkingDirectory
{
public:
    WorkingDirectory()
        : previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
    }
    ~WorkingDirectory() { QDir::setCurrent(previous); }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
    QString previous;
};

} // namespace fixture
