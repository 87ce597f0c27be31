#pragma once

// A small database in a set of tables and transfer spreadsheets in the importer's layout, for the
// matching and import tests. Lookup files are read from the working directory, so every test
// runs in a fresh temporary one.

#include "support/DatabaseFixture.h"

#include "import/TransferLayout.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMetaType>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace fixture {

using namespace transfer;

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
enum Nations : qint32 { England = 0, Holland = 1, IvoryCoast = 2 };
enum Clubs : qint32 { Lakeside = 0, Rovers = 1, Bridgeton = 2 };

inline void fillTables(Tables &t)
{
    t.clear();
    addNation(t, QStringLiteral("England"));
    addNation(t, QStringLiteral("Holland"));
    addNation(t, QStringLiteral("Ivory Coast"));
    addClub(t.clubs, QStringLiteral("Lakeside United Football Club"), QStringLiteral("Lakeside United"));
    addClub(t.clubs, QStringLiteral("Hillford Rovers"), QStringLiteral("Rovers FC"));
    addClub(t.clubs, QStringLiteral("AFC Bridgeton"), QStringLiteral("Bridgeton"));
    // A national team: never matched as a club.
    addClub(t.natClubs, QStringLiteral("Holland"), QStringLiteral("Holland"));

    addName(t.firstNames, QStringLiteral("Tom"), England);   // 0
    addName(t.firstNames, QStringLiteral("Jan"), Holland);   // 1
    addName(t.firstNames, QString::fromUtf8("J\xc3\xb6rg")); // 2
    addName(t.secondNames, QStringLiteral("Baker"), England);     // 0
    addName(t.secondNames, QStringLiteral("de Vries"), Holland);  // 1
    addName(t.secondNames, QStringLiteral("Smith"), England);     // 2
    addName(t.commonNames, QStringLiteral("Ronaldinho"));         // 0

    addPerson(t, 0, 0, -1, QDate(1985, 7, 3));
    addPerson(t, 1, 1, -1, QDate(1984, 3, 1));
    addPerson(t, -1, -1, 0, QDate(1980, 3, 21));
    addPerson(t, 0, 0, -1, QDate(1985, 7, 3));
    addPerson(t, 1, 2, -1, QDate(1990, 1, 1), 1);
    addPerson(t, 2, 2, -1, QDate(1990, 1, 1), 2, false);
    addPerson(t, 1, 0, -1, QDate(1899, 5, 5));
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

inline QStringList nameHeaders(NameColumns names)
{
    switch (names) {
    case NameColumns::FirstSecondCommon:
        return {QStringLiteral("First name"), QStringLiteral("Second name"), QStringLiteral("Common name")};
    case NameColumns::FirstAndSecond:
        return {QStringLiteral("First Name"), QStringLiteral("Last Name")};
    case NameColumns::One:
        break;
    }
    return {QStringLiteral("Player")};
}

// One data row: the name cells, then the data columns (transfer::DataColumn; missing ones empty).
inline QStringList transferRow(const QStringList &names, const QMap<int, QString> &data)
{
    QStringList row = names;
    for (int j = BirthDate; j <= dataColumnCount; ++j)
        row.append(data.value(j));
    return row;
}

inline std::unique_ptr<Spreadsheet> transferSheet(NameColumns names, const QList<QStringList> &rows)
{
    auto sheet = std::make_unique<Spreadsheet>(true);
    sheet->appendHeaderRow(nameHeaders(names) + dataHeaders());
    for (const QStringList &row : rows)
        sheet->appendDataRow(row);
    return sheet;
}

// The eight result cells appended to a data row, as numbers, indexed by transfer::ResultColumn.
inline QList<qint32> resultCells(const Spreadsheet &sheet, int row)
{
    QList<qint32> cells;
    const int n = sheet.dataRow(row).size();
    for (int i = resultCell(n, StaffId); i < n; ++i)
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

Q_DECLARE_METATYPE(transfer::NameColumns)
