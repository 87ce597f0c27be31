// The seven exports on a small database built in the tables: headers, rows cell by cell,
// references negative, at and beyond their tables, and the two name renderings.

#include "support/DatabaseFixture.h"

#include "database/GameDate.h"
#include "export/ExportCatalogue.h"
#include "export/ExportRun.h"
#include "export/ExportSink.h"
#include "export/Exports.h"
#include "shell/ProgressWindow.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace fixture;

namespace {

// The tables the tests build and read.
Tables db;

// Cell text every export is expected to write when a reference index falls outside its table; rows
// compare against it literally, so any change to the wording must be made here too.
const QString outOfRange = QStringLiteral("[Error: Out of range]");

// Asks to stop once the bar has been set cancelAt times (a row written advances it once).
class CancellingDisplay final : public ProgressDisplay
{
public:
    // values points at a counter owned by the caller, so it stays readable after each run and can
    // be reset between runs; it must outlive the display.
    CancellingDisplay(int *values, int cancelAt) : values(values), cancelAt(cancelAt) {}
    // The value passed is ignored; only the number of calls counts, which is what makes the cancel
    // point a row count.
    void setValue(quint32) override { ++*values; }
    // With cancelAt 3, the first two setValue calls leave this false and the third makes it true,
    // so the export is asked to stop after its third bar update.
    bool cancelRequested() const override { return *values >= cancelAt; }

private:
    int *values;
    int cancelAt;
};

// Gives an empty list for a count of zero or less; used to pad expected rows with blank cells.
QStringList repeated(const QString &text, int count)
{
    QStringList cells;
    for (int i = 0; i < count; ++i)
        cells << text;
    return cells;
}

GameDate gameDate(qint16 dayOfYear, qint16 year)
{
    GameDate date;
    date.dayOfYear = dayOfYear;
    date.year = year;
    // The leap flag follows the year, so day 59 of 2000 is expected to render as "29.02.2000" (31
    // January days plus 28 February days puts zero-based day 59 on the 29th), while day 0 gives
    // "01.01.1980".
    date.isLeapYear = QDate::isLeapYear(year) ? 1 : 0;
    return date;
}

// The small world shared by the staff and roster cases.
//   nations: 0 "España", 1 "Côte d'Ivoire, Rep"
//   club.dat: 0 "Sporting, Lisbon", 1 "Atlético Madrid"; nat_club.dat: 0 "España"
//   first names: 0 "Juan", 1 "Émile"; second names: 0 "Pérez", 1 "Muñoz, Jr", 2 "Dvořák"
//   common names: 0 "Zero", 1 "Ronaldinho"
//   players: 0 with every rating set (goalkeeper 255), 1 with defaults
//   staff: 0 player with player data 0, club 1, caps 255
//          1 non-player (classification 1) without player data, nation and club out of range
//          2 classification 3 whose player data lies beyond the player table, national club
//          3 classification 4 with player data 1 (the last), club 0
void buildWorld()
{
    // The world is cleared and rebuilt from scratch on every call, so tests that change db cannot
    // affect each other.
    Tables &t = db;
    t.clear();
    // Insertion order fixes every index the records below refer to, and the expected cells in the
    // tests depend on it; adding a record in the middle shifts them all.
    addNation(db, QStringLiteral("España"));
    addNation(db, QStringLiteral("Côte d'Ivoire, Rep"));
    addClub(t.clubs, QStringLiteral("Sporting, Lisbon"), QStringLiteral("Sporting"));
    addClub(t.clubs, QStringLiteral("Atlético Madrid"), QStringLiteral("Atlético"));
    addClub(t.natClubs, QStringLiteral("España"), QStringLiteral("España"));
    addName(t.firstNames, QStringLiteral("Juan"));
    addName(t.firstNames, QStringLiteral("Émile"));
    addName(t.secondNames, QStringLiteral("Pérez"));
    addName(t.secondNames, QStringLiteral("Muñoz, Jr"));
    addName(t.secondNames, QStringLiteral("Dvořák"));
    addName(t.commonNames, QStringLiteral("Zero"));
    addName(t.commonNames, QStringLiteral("Ronaldinho"));

    {
        PlayerRecord &p = addPlayer(db);
        // 0xFF stored in a qint8 is -1, which the staff rows expect as the first rating cell "-1".
        p.goalkeeper = qint8(0xFF);
        p.sweeper = 2;
        p.defender = 3;
        p.defensiveMidfielder = 4;
        p.midfielder = 5;
        p.attackingMidfielder = 6;
        p.striker = 7;
        p.wingBack = 8;
        p.freeRole = 9;
        p.rightSide = 10;
        p.leftSide = 11;
        p.centralSide = 12;
        p.rightFoot = 13;
        p.leftFoot = 14;
        p.currentAbility = 150;
        // A negative potential ability is kept and written as "-2", not clamped.
        p.potentialAbility = -2;
        p.worldReputation = 120;
        p.homeReputation = 130;
        p.currentReputation = 140;
        p.setSquadNumber(9);
    }
    // The second player keeps the defaults addPlayer gives; staff 3 points at it and the
    // "defaults" rating list describes its cells.
    addPlayer(db);

    {
        StaffRecord &s = addStaff(db);
        s.firstName = 0;
        s.secondName = 1;
        // A common name of -1 is expected to give an empty cell, whereas an index one past the
        // table gives the out-of-range text (see staff 3).
        s.commonName = -1;
        s.dateOfBirth = gameDate(0, 1980);
        s.nation = 0;
        s.secondNation = -1;
        s.internationalCaps = 255;
        s.internationalGoals = 3;
        s.club = 1;
        // A default GameDate is expected to render as "00.00.0000".
        s.clubDateJoined = GameDate();
        s.clubContractEnd = gameDate(180, 2003);
        // Only the extended list shows this value; the importer lists leave their Value column
        // empty.
        s.estimatedValue = 1500000;
        s.setClassification(2);
        s.playerData = 0;
    }
    {
        StaffRecord &s = addStaff(db);
        s.firstName = 1;
        s.secondName = 2;
        s.commonName = 0;
        s.dateOfBirth = gameDate(59, 2000);
        // One past the last nation, so the Nation1 cell reads as out of range.
        s.nation = t.nations.size();
        s.secondNation = 1;
        // Club indices run through club.dat and then nat_club.dat, so this sum is one past the
        // last club of either table.
        s.club = t.clubs.size() + t.natClubs.size();
        s.estimatedValue = -5;
        s.setClassification(1);
        // -1 means no player data: the row stops after Int Goals and the rating columns are blank.
        s.playerData = -1;
    }
    {
        StaffRecord &s = addStaff(db);
        s.firstName = -1;
        s.secondName = 0;
        s.commonName = 1;
        // With two domestic clubs, index 2 is the first nat_club.dat record, "España".
        s.club = t.clubs.size(); // first nat_club.dat record
        s.setClassification(3);
        // One past the player table; the staff rows expect this to be treated like having no
        // player data, not as an out-of-range cell.
        s.playerData = t.players.size();
    }
    {
        StaffRecord &s = addStaff(db);
        s.firstName = 0;
        s.secondName = 0;
        // One past the common-name table, so this common name reads as out of range.
        s.commonName = t.commonNames.size();
        s.club = 0;
        s.setClassification(4);
        s.playerData = 1;
    }
}

using ExportFn = bool (*)(const Tables &, ExportSink &, Accents);

} // namespace

// Registers the function-pointer type so data-driven tests can store exporters in QTest columns
// and read them back with QFETCH.
Q_DECLARE_METATYPE(ExportFn)

class ExportsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void catalogue();
    void cities();
    void clubs_data();
    void clubs();
    void clubsWithoutNationalClubs();
    void clubRosters();
    void staffHeaders_data();
    void staffHeaders();
    void staffRows_data();
    void staffRows();
    void playersOnlyFilter_data();
    void playersOnlyFilter();
    void exportsChangeNothing();
    void streamedFileMatchesTheTable_data();
    void streamedFileMatchesTheTable();
    void cancelledExportLeavesTheFileAsItWas();
};

// Standard-path test mode keeps any path lookup made during the run out of the user's own
// locations.
void ExportsTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    initTextTables();
}

// QtTest calls init before every test function and again before every data row, so each row starts
// from the same freshly built world.
void ExportsTest::init()
{
    buildWorld();
}

// The catalogue order is the contract: each entry's id equals its position, and it can be looked
// up by that number as text or by its exact title.
void ExportsTest::catalogue()
{
    const QVector<ExportEntry> entries = exportCatalogue();
    const QStringList titles = {QStringLiteral("Cities"),
                                QStringLiteral("Clubs"),
                                QStringLiteral("Club Rosters"),
                                QStringLiteral("Staff List (Extended)"),
                                QStringLiteral("Staff List (Transfer Importer Format)"),
                                QStringLiteral("Staff List (Transfer Importer Format) (NO ACCENTS)"),
                                QStringLiteral("Player List (Transfer Importer Format) (NO ACCENTS)")};
    const QStringList descriptions = {
        QStringLiteral("List of cities."),
        QStringLiteral("List of clubs."),
        QStringLiteral("Club roster list in the form of Staff Id numbers. This is primarily for testing purposes."),
        QStringLiteral("Staff list with extended data."),
        QStringLiteral("Staff list formatted as a Transfer Importer spreadsheet."),
        QStringLiteral("Staff list formatted as a Transfer Importer spreadsheet (no accents in staff and club names)."),
        QStringLiteral(
            "Players (only) list formatted as a Transfer Importer spreadsheet (no accents in staff and club names).")};
    // Seven entries; the loop bound below and the wide table in streamedFileMatchesTheTable_data
    // both assume this count.
    QCOMPARE(entries.size(), 7);
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(int(entries[i].id), i);
        QCOMPARE(entries[i].title, titles[i]);
        QCOMPARE(entries[i].description, descriptions[i]);
        QVERIFY(entries[i].run);
        QCOMPARE(findExport(entries, QString::number(i)), i);
        QCOMPARE(findExport(entries, titles[i]), i);
    }
    // "7" is one past the last id and "-1" is below the first, so both look-ups fail.
    QCOMPARE(findExport(entries, QStringLiteral("7")), -1);
    QCOMPARE(findExport(entries, QStringLiteral("-1")), -1);
    // A title that differs from its entry only in letter case is not a match.
    QCOMPARE(findExport(entries, QStringLiteral("clubs")), -1); // titles are exact
    QCOMPARE(findExport(entries, QString()), -1);
}

void ExportsTest::cities()
{
    Tables &t = db;
    // The fourth argument ends up in the Latitude column and the fifth in Longitude, and the
    // output order is longitude then latitude, so London's row reads "0" then "51.5074".
    addCity(db, QStringLiteral("London"), -1, 51.507351, 0);
    addCity(db, QStringLiteral("Yamoussoukro"), 1, 1000000, -5.2767);
    // Coordinates are expected with six significant digits: 123456789 becomes "1.23457e+08" and
    // -0.000012345 becomes "-1.2345e-05".
    addCity(db, QStringLiteral("Nowhere"), t.nations.size(), -0.000012345, 123456789);
    addCity(db, QStringLiteral("Plzeň"), 0, 49.7384, 13.3736);
    // A nation index far beyond the table gives the same out-of-range text as one just past its
    // end.
    addCity(db, QStringLiteral("Beyond"), t.nations.size() + 1000, -90, 180);

    ExportTable sheet;
    QVERIFY(exportCities(db, sheet));
    QCOMPARE(sheet.headerRows.size(), 1);
    QCOMPARE(sheet.headerRows[0], (QStringList{"Name", "Nation", "Longitude", "Latitude"}));
    QCOMPARE(sheet.dataRows.size(), 5);
    // A nation index of -1 gives an empty cell rather than the out-of-range text.
    QCOMPARE(sheet.dataRows[0], (QStringList{"London", "", "0", "51.5074"}));
    // The comma in the nation name is dropped ("Côte d'Ivoire, Rep" becomes "Côte d'Ivoire Rep"),
    // and 1000000 is written as "1e+06".
    QCOMPARE(sheet.dataRows[1], (QStringList{"Yamoussoukro", "Côte d'Ivoire Rep", "-5.2767", "1e+06"}));
    QCOMPARE(sheet.dataRows[2], (QStringList{"Nowhere", outOfRange, "1.23457e+08", "-1.2345e-05"}));
    QCOMPARE(sheet.dataRows[3],
             (QStringList{QStringLiteral("Plzeň"), QStringLiteral("España"), "13.3736", "49.7384"}));
    QCOMPARE(sheet.dataRows[4], (QStringList{"Beyond", outOfRange, "180", "-90"}));
}

// The two rows differ only in the last two cells, the CSV names; every other cell is the same
// whichever accent mode is used.
void ExportsTest::clubs_data()
{
    QTest::addColumn<bool>("accentsIgnored");
    QTest::addColumn<QStringList>("atletico");

    QTest::newRow("accents ignored") << true
                                     << QStringList{"Dom", "Atlético Madrid", "Atlético", "Côte d'Ivoire Rep",
                                                    outOfRange, "Liga, Primera", "atletico madrid", "atletico"};
    QTest::newRow("accents kept") << false
                                  << QStringList{"Dom", "Atlético Madrid", "Atlético", "Côte d'Ivoire Rep",
                                                 outOfRange, "Liga, Primera", "atlético madrid", "atlético"};
}

void ExportsTest::clubs()
{
    QFETCH(bool, accentsIgnored);
    QFETCH(QStringList, atletico);

    Tables &t = db;
    addCompetition(db, QStringLiteral("Premier Division"));
    addCompetition(db, QStringLiteral("Liga, Primera"));
    addCompetition(db, QStringLiteral("Second Division"));
    addCompetition(db, QStringLiteral("Reserve League"));
    t.clubs[0].nation = 0;
    // Division -1 is expected as an empty cell, and reserve division 3 as "Reserve League".
    t.clubs[0].division = -1;
    t.clubs[0].reserveDivision = 3;
    t.clubs[1].nation = 1;
    // One past the competition table, so Atlético's Division cell is the out-of-range text.
    t.clubs[1].division = t.clubComps.size();
    // Competition names keep their commas ("Liga, Primera"), unlike nation names, which drop them.
    t.clubs[1].reserveDivision = 1;
    t.natClubs[0].nation = t.nations.size();
    t.natClubs[0].division = 0;
    // Added after the rest of the world so it becomes the fourth club row; its semicolon and
    // upper-case letters exercise the CSV-name rules.
    addClub(t.natClubs, QStringLiteral("Česko; U21"), QStringLiteral("ČR U21"));

    ExportTable sheet;
    QVERIFY(exportClubs(db, sheet, accentsIgnored ? Accents::Fold : Accents::Keep));
    QCOMPARE(sheet.headerRows.size(), 1);
    QCOMPARE(sheet.headerRows[0], (QStringList{"Type", "Long Name", "Short Name", "Nation", "Division",
                                               "Reserve Division", "CSV Long Name", "CSV Short Name"}));
    QCOMPARE(sheet.dataRows.size(), 4);
    // The CSV names are lower-cased and their comma becomes an underscore: "Sporting, Lisbon"
    // gives "sporting_ lisbon".
    QCOMPARE(sheet.dataRows[0], (QStringList{"Dom", "Sporting, Lisbon", "Sporting", QStringLiteral("España"), "",
                                             "Reserve League", "sporting_ lisbon", "sporting"}));
    QCOMPARE(sheet.dataRows[1], atletico);
    // National clubs are typed "Nat"; their long and short names keep their accents in both modes,
    // and only the CSV columns fold.
    QCOMPARE(sheet.dataRows[2], (QStringList{"Nat", QStringLiteral("España"), QStringLiteral("España"), outOfRange,
                                             "Premier Division", "",
                                             accentsIgnored ? QStringLiteral("espana") : QStringLiteral("españa"),
                                             accentsIgnored ? QStringLiteral("espana") : QStringLiteral("españa")}));
    // Upper-case letters are lower-cased before folding, special letters included.
    QCOMPARE(sheet.dataRows[3].mid(6), accentsIgnored ? (QStringList{"cesko_ u21", "cr u21"})
                                                      : (QStringList{QStringLiteral("česko_ u21"),
                                                                     QStringLiteral("čr u21")}));
}

// With nat_club.dat empty, both the club list and the rosters hold only the two domestic clubs,
// and a roster row is labelled with the club's short name.
void ExportsTest::clubsWithoutNationalClubs()
{
    db.natClubs.clear();
    ExportTable clubs;
    QVERIFY(exportClubs(db, clubs));
    QCOMPARE(clubs.dataRows.size(), 2);
    QCOMPARE(clubs.dataRows[0][0], QStringLiteral("Dom"));
    QCOMPARE(clubs.dataRows[1][0], QStringLiteral("Dom"));

    ExportTable rosters;
    QVERIFY(exportClubRosters(db, rosters));
    QCOMPARE(rosters.dataRows.size(), 2);
    QCOMPARE(rosters.dataRows[1][0], QStringLiteral("Atlético"));
}

void ExportsTest::clubRosters()
{
    Tables &t = db;
    // club 0: common name 0 ignored, common name, out of range, a gap, then the last slot
    t.clubs[0].squad[0] = 0;
    t.clubs[0].squad[1] = 2;
    // staff.size() is one past the staff table, so this slot gives the out-of-range text.
    t.clubs[0].squad[2] = t.staff.size();
    // Staff 3's common name is past its table, so the whole cell is out of range instead of
    // falling back to the first and second name.
    t.clubs[0].squad[3] = 3; // common name beyond its table
    // A negative slot other than a valid index gives an empty cell, not the out-of-range text.
    t.clubs[0].squad[4] = -7;
    // The last of the 50 slots, so the expected row has 44 empty cells between slot 4 and this
    // one.
    t.clubs[0].squad[49] = 1;
    t.natClubs[0].squad[0] = 2;

    ExportTable sheet;
    QVERIFY(exportClubRosters(db, sheet));
    QCOMPARE(sheet.headerRows.size(), 1);
    QStringList header{QStringLiteral("Club")};
    for (int i = 0; i < 50; ++i)
        header << QStringLiteral("Player %1").arg(i);
    QCOMPARE(sheet.headerRows[0], header);
    // Player columns are numbered from 0, so the 51st header cell is "Player 49".
    QCOMPARE(sheet.headerRows[0][50], QStringLiteral("Player 49"));

    QCOMPARE(sheet.dataRows.size(), 3);
    // Staff 0 has no common name, so the cell is its first and second name with the comma kept
    // ("Juan Muñoz, Jr"); staff 1's common name 0 is skipped in favour of "Émile Dvořák", whereas
    // the staff lists show it as "Zero".
    QStringList sporting = QStringList{"Sporting", "Juan Muñoz, Jr", "Ronaldinho", outOfRange, outOfRange, ""}
                           + repeated(QString(), 44) + QStringList{QStringLiteral("Émile Dvořák")};
    QCOMPARE(sheet.dataRows[0], sporting);
    // Slots left at addClub's defaults give empty cells, so every roster row is the club cell plus
    // 50 player cells.
    QCOMPARE(sheet.dataRows[1].size(), 51); // an empty squad still gives 51 cells
    QCOMPARE(sheet.dataRows[1], (QStringList{QStringLiteral("Atlético")} + repeated(QString(), 50)));
    // National clubs follow the domestic ones, labelled "España" here.
    QCOMPARE(sheet.dataRows[2], (QStringList{QStringLiteral("España"), "Ronaldinho"} + repeated(QString(), 49)));
}

// Both formats have 32 columns but differ in content: the importer list has "Contract start",
// "Value" and "On loan from", while the extended one has "Date joined club", "Est. Value" and
// "World Reputation".
void ExportsTest::staffHeaders_data()
{
    QTest::addColumn<ExportFn>("exporter");
    QTest::addColumn<QStringList>("header");

    const QStringList importer{"First name", "Second name", "Common name", "DOB", "Nation1", "Nation2",
                               "Contract start", "Contract end", "Value", "Club", "On loan from", "GK", "SW",
                               "D", "DM", "M", "AM", "ST", "WB", "FR", "Right", "Left", "Center", "Right Foot",
                               "Left Foot", "Int Caps", "Int Goals", "Current Ability", "Potential Ability",
                               "Home Reputation", "Current Reputation", "Squad no."};
    const QStringList extended{"First name", "Second name", "Common name", "DOB", "Nation1", "Nation2",
                               "Date joined club", "Contract end", "Est. Value", "Club", "GK", "SW", "D", "DM",
                               "M", "AM", "ST", "WB", "FR", "Right", "Left", "Center", "Right Foot",
                               "Left Foot", "Int Caps", "Int Goals", "Current Ability", "Potential Ability",
                               "World Reputation", "Home Reputation", "Current Reputation", "Squad no."};
    QTest::newRow("extended") << ExportFn(exportStaffExtended) << extended;
    QTest::newRow("importer") << ExportFn(exportStaffImporter) << importer;
    QTest::newRow("importer no accents") << ExportFn(exportStaffImporterNoAccents) << importer;
    QTest::newRow("players no accents") << ExportFn(exportPlayersImporterNoAccents) << importer;
}

void ExportsTest::staffHeaders()
{
    QFETCH(ExportFn, exporter);
    QFETCH(QStringList, header);
    ExportTable sheet;
    QVERIFY(exporter(db, sheet, Accents::Fold));
    QCOMPARE(sheet.headerRows.size(), 1);
    // Checked separately so a column count mismatch shows up before the list comparison.
    QCOMPARE(sheet.headerRows[0].size(), 32);
    QCOMPARE(sheet.headerRows[0], header);
}

void ExportsTest::staffRows_data()
{
    QTest::addColumn<ExportFn>("exporter");
    QTest::addColumn<bool>("accentsIgnored");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");

    // Player 0's fourteen ratings in column order, from GK through Left Foot; the -1 is its
    // goalkeeper rating of 0xFF.
    const QStringList ratings{"-1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"};
    const QStringList noRatings = repeated(QString(), 14);
    const QString espana = QStringLiteral("España");
    const QString ivoire = QStringLiteral("Côte d'Ivoire Rep");
    const ExportFn importer = exportStaffImporter;
    const ExportFn extended = exportStaffExtended;
    const ExportFn noAccents = exportStaffImporterNoAccents;
    const ExportFn playersOnly = exportPlayersImporterNoAccents;

    // Staff 0: a player with every column filled.
    QTest::newRow("importer: player")
        << importer << true << 0
        << (QStringList{"Juan", "Muñoz Jr", "", "01.01.1980", espana, "", "00.00.0000", "30.06.2003", "",
                        "Atlético Madrid", ""}
            + ratings + QStringList{"255", "3", "150", "-2", "130", "140", "9"});
    // The extended row omits "On loan from" and fills Est. Value, and it has the extra World
    // Reputation cell (120) before home and current reputation.
    QTest::newRow("extended: player")
        << extended << true << 0
        << (QStringList{"Juan", "Muñoz Jr", "", "01.01.1980", espana, "", "00.00.0000", "30.06.2003", "1500000",
                        "Atlético Madrid"}
            + ratings + QStringList{"255", "3", "150", "-2", "120", "130", "140", "9"});
    // The no-accents list folds lower-case accents and turns the comma in a name into an
    // underscore ("Munoz_ Jr"), yet the nation cell stays "España".
    QTest::newRow("no accents: player")
        << noAccents << true << 0
        << (QStringList{"Juan", "Munoz_ Jr", "", "01.01.1980", espana, "", "00.00.0000", "30.06.2003", "",
                        "Atletico Madrid", ""}
            + ratings + QStringList{"255", "3", "150", "-2", "130", "140", "9"});
    // Run with Keep, the same exporter still writes the underscore but keeps the accents, so the
    // underscore rule does not depend on the accent mode.
    QTest::newRow("no accents, accents kept: player")
        << noAccents << false << 0
        << (QStringList{"Juan", "Muñoz_ Jr", "", "01.01.1980", espana, "", "00.00.0000", "30.06.2003", "",
                        "Atlético Madrid", ""}
            + ratings + QStringList{"255", "3", "150", "-2", "130", "140", "9"});

    // Staff 1: no player data (a short row), references out of range, common name 0 shown as is.
    QTest::newRow("importer: non-player")
        << importer << true << 1
        << (QStringList{"Émile", "Dvořák", "Zero", "29.02.2000", outOfRange, ivoire, "00.00.0000", "00.00.0000",
                        "", outOfRange, ""}
            + noRatings + QStringList{"0", "0"});
    // A row without player data is short: 10 leading cells, 14 blank ratings, then caps and goals
    // as "0", which gives 26 cells against 32 in the header.
    QTest::newRow("extended: non-player")
        << extended << true << 1
        << (QStringList{"Émile", "Dvořák", "Zero", "29.02.2000", outOfRange, ivoire, "00.00.0000", "00.00.0000",
                        "-5", outOfRange}
            + noRatings + QStringList{"0", "0"});
    // Upper-case accented letters are left alone; only lower-case ones fold.
    QTest::newRow("no accents: non-player")
        << noAccents << true << 1
        << (QStringList{"Émile", "Dvorak", "Zero", "29.02.2000", outOfRange, ivoire, "00.00.0000", "00.00.0000",
                        "", outOfRange, ""}
            + noRatings + QStringList{"0", "0"});

    // Staff 2: player data beyond the player table counts as none; club is nat_club.dat record 0.
    QTest::newRow("importer: player data out of range")
        << importer << true << 2
        << (QStringList{"", "Pérez", "Ronaldinho", "00.00.0000", "", "", "00.00.0000", "00.00.0000", "", espana,
                        ""}
            + noRatings + QStringList{"0", "0"});
    // Staff 2's club resolves through nat_club.dat to "España", folded here to "Espana", while its
    // nation cell stays empty.
    QTest::newRow("no accents: national club")
        << noAccents << true << 2
        << (QStringList{"", "Perez", "Ronaldinho", "00.00.0000", "", "", "00.00.0000", "00.00.0000", "", "Espana",
                        ""}
            + noRatings + QStringList{"0", "0"});

    // Staff 3: the last player record, default ratings; a club name with a comma.
    const QStringList defaults{"1", "1", "1", "1", "1", "1", "1", "1", "0", "0", "0", "0", "0", "0"};
    // Staff 3's first rating cells come from the default player record; its common name is past
    // its table, so the Common name cell is the out-of-range text.
    QTest::newRow("importer: club with comma")
        << importer << true << 3
        << (QStringList{"Juan", "Pérez", outOfRange, "00.00.0000", "", "", "00.00.0000", "00.00.0000", "",
                        "Sporting Lisbon", ""}
            + defaults + QStringList{"0", "0", "0", "0", "1", "1", "0"});
    // The comma in "Sporting, Lisbon" becomes an underscore here, whereas the importer row above
    // simply drops it.
    QTest::newRow("no accents: club with comma")
        << noAccents << true << 3
        << (QStringList{"Juan", "Perez", outOfRange, "00.00.0000", "", "", "00.00.0000", "00.00.0000", "",
                        "Sporting_ Lisbon", ""}
            + defaults + QStringList{"0", "0", "0", "0", "1", "1", "0"});
    // Est. Value is "0" for a staff member whose value was never set, unlike the empty Value cell
    // of the importer lists.
    QTest::newRow("extended: defaults")
        << extended << true << 3
        << (QStringList{"Juan", "Pérez", outOfRange, "00.00.0000", "", "", "00.00.0000", "00.00.0000", "0",
                        "Sporting Lisbon"}
            + defaults + QStringList{"0", "0", "0", "0", "1", "1", "1", "0"});

    // The players-only list drops staff 1 (classification 1) and 2 (classification 3).
    QTest::newRow("players only: first row")
        << playersOnly << true << 0
        << (QStringList{"Juan", "Munoz_ Jr", "", "01.01.1980", espana, "", "00.00.0000", "30.06.2003", "",
                        "Atletico Madrid", ""}
            + ratings + QStringList{"255", "3", "150", "-2", "130", "140", "9"});
    // With staff 1 and 2 filtered out, staff 3 becomes the second data row.
    QTest::newRow("players only: second row")
        << playersOnly << true << 1
        << (QStringList{"Juan", "Perez", outOfRange, "00.00.0000", "", "", "00.00.0000", "00.00.0000", "",
                        "Sporting_ Lisbon", ""}
            + defaults + QStringList{"0", "0", "0", "0", "1", "1", "0"});
}

// One exporter, accent mode and row index per data row; the row's cells are checked one by one so
// that a failure names the column.
void ExportsTest::staffRows()
{
    QFETCH(ExportFn, exporter);
    QFETCH(bool, accentsIgnored);
    QFETCH(int, row);
    QFETCH(QStringList, cells);

    ExportTable sheet;
    QVERIFY(exporter(db, sheet, accentsIgnored ? Accents::Fold : Accents::Keep));
    // Guards the index so that a list shorter than expected fails here instead of reading past the
    // end.
    QVERIFY(row < sheet.dataRows.size());
    const QStringList &actual = sheet.dataRows[row];
    // Compares only the shared length first so that the report names the first wrong column by its
    // header; value() returns an empty string where a short header has no such column.
    for (int c = 0; c < qMin(actual.size(), cells.size()); ++c) {
        if (actual[c] != cells[c])
            QFAIL(qPrintable(QStringLiteral("column %1 (%2): \"%3\", expected \"%4\"")
                                 .arg(c + 1)
                                 .arg(sheet.headerRows[0].value(c), actual[c], cells[c])));
    }
    // Catches rows that match cell for cell but are longer or shorter than expected.
    QCOMPARE(actual.size(), cells.size());
}

void ExportsTest::playersOnlyFilter_data()
{
    QTest::addColumn<int>("classification");
    QTest::addColumn<bool>("listed");
    // Seven cases, 0 to 6; only classifications 1 and 3 are left out of the players-only list.
    for (int c = 0; c <= 6; ++c)
        QTest::addRow("classification %d", c) << c << (c != 1 && c != 3);
}

void ExportsTest::playersOnlyFilter()
{
    QFETCH(int, classification);
    QFETCH(bool, listed);

    Tables &t = db;
    // A single staff record with no player data isolates the filter from the rest of the world.
    t.staff.clear();
    StaffRecord &s = addStaff(db);
    s.firstName = 1;
    s.setClassification(classification);
    // Confirms the classification reads back unchanged, so a failure below points at the filter
    // and not at the setter.
    QCOMPARE(int(s.classification), classification);

    ExportTable players;
    QVERIFY(exportPlayersImporterNoAccents(db, players));
    QCOMPARE(players.dataRows.size(), listed ? 1 : 0);
    // The announced total is data rows plus one for the header: 2 when the record is listed, 1
    // when it is filtered out.
    QCOMPARE(players.announcedRows, quint32(listed ? 2 : 1)); // the progress counts the header too

    // The other staff lists keep everyone.
    ExportTable staff;
    // The no-accents staff list uses no classification filter, so it keeps the record in every
    // case.
    QVERIFY(exportStaffImporterNoAccents(db, staff));
    QCOMPARE(staff.dataRows.size(), 1);
}

void ExportsTest::exportsChangeNothing()
{
    Tables &t = db;
    addCity(db, QStringLiteral("London"), 0, 51.5, 0);
    addCompetition(db, QStringLiteral("Premier Division"));
    t.clubs[0].squad[0] = 0;
    // Byte snapshots of the staff and club arrays taken before any export runs, so a change to any
    // field made by an export shows up.
    const QByteArray staffBefore(reinterpret_cast<const char *>(t.staff.constData()),
                                 t.staff.size() * int(sizeof(StaffRecord)));
    const QByteArray clubsBefore(reinterpret_cast<const char *>(t.clubs.constData()),
                                 t.clubs.size() * int(sizeof(ClubRecord)));
    // Every catalogue entry runs on the same tables, with Fold, so each export has the chance to
    // touch them.
    for (const ExportEntry &entry : exportCatalogue()) {
        ExportTable sheet;
        QVERIFY(entry.run(db, sheet, Accents::Fold));
        QCOMPARE(sheet.headerRows.size(), 1);
        // For every export, the progress total announced up front must equal the header plus the
        // data rows it produced.
        QCOMPARE(sheet.announcedRows, quint32(sheet.dataRows.size() + 1));
    }
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(t.staff.constData()), t.staff.size() * int(sizeof(StaffRecord))),
             staffBefore);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(t.clubs.constData()), t.clubs.size() * int(sizeof(ClubRecord))),
             clubsBefore);
}

// The file an export streams its rows into holds the bytes the table's own write gives for
// the same rows: Latin-1 when every character written fits, and UTF-8 with a byte-order mark
// when a letter beyond Latin-1 turns up only after rows were already written ("Dvořák" on the
// second staff row, "Plzeň" on the second city row). A name in the tables that no row uses
// does not count.
void ExportsTest::streamedFileMatchesTheTable_data()
{
    // The id selects the catalogue entry, beyondLatin1 adds a row with such a letter, and utf8 is
    // the expected encoding of the file.
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("beyondLatin1");
    QTest::addColumn<bool>("utf8");
    // Which exports meet a letter beyond Latin-1: the clubs have none, and the players-only
    // list leaves out the non-player named Dvořák.
    const bool wide[] = {true, false, true, true, true, true, false};
    // Two rows per export: one where every letter fits Latin-1, and one where a wider letter
    // appears only in a later row.
    for (int id = 0; id < 7; ++id) {
        QTest::addRow("%d, every letter fits Latin-1", id) << id << false << false;
        QTest::addRow("%d, a letter beyond Latin-1 after the first row", id) << id << true << wide[id];
    }
}

// Streams one export to a file and writes the same rows through a Spreadsheet, then requires both
// files to be identical byte for byte.
void ExportsTest::streamedFileMatchesTheTable()
{
    QFETCH(int, id);
    QFETCH(bool, beyondLatin1);
    QFETCH(bool, utf8);
    Tables &t = db;
    addCity(db, QStringLiteral("London"), 0, 51.5, 0);
    // Plzeň comes after London, so its ň appears only on the second city row, after a row has
    // already been written.
    if (beyondLatin1)
        addCity(db, QStringLiteral("Plzeň"), 0, 49.7384, 13.3736);
    else
        t.staff[1].secondName = 0; // "Dvořák" stays in the name table, unused
    // Puts staff 0 and 1 in Sporting's roster, so the roster export reaches staff 1's name as
    // well.
    t.clubs[0].squad[0] = 0;
    t.clubs[0].squad[1] = 1;

    // The encoding expectations come from the wide table, which is indexed by this id.
    const ExportEntry entry = exportCatalogue().at(id);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString streamed = dir.filePath(QStringLiteral("streamed.csv"));
    // Run with Keep, so even the no-accents staff list keeps "Dvořák" and needs UTF-8; the
    // players-only list leaves that staff member out altogether.
    ExportRun run(db, entry, Accents::Keep);
    QVERIFY2(run.writeTo(streamed), qPrintable(run.errorString()));

    ExportTable rows;
    QVERIFY(entry.run(db, rows, Accents::Keep));
    // Filled from the rows the entry gives when run directly, so both files come from the same
    // data.
    Spreadsheet sheet(false);
    for (const QStringList &row : qAsConst(rows.headerRows))
        sheet.appendHeaderRow(row);
    for (const QStringList &row : qAsConst(rows.dataRows))
        sheet.appendDataRow(row);
    const QString table = dir.filePath(QStringLiteral("table.csv"));
    QVERIFY(sheet.writeFile(table));

    const QByteArray bytes = fileBytes(streamed);
    // The streamed output must match the table's own write, which includes choosing the same
    // encoding when the wider letter appears late.
    QCOMPARE(bytes, fileBytes(table));
    // A UTF-8 byte-order mark is expected only when a written row holds a letter outside Latin-1.
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), utf8);
    // One CRLF per row, header included: with 1 data row there must be exactly 2.
    QCOMPARE(bytes.count("\r\n"), rows.dataRows.size() + 1);
}

// Cancelled at any row, an export leaves the file it would replace as it was, and no temporary
// beside it; it is not a failure. Not cancelled, it says how many rows it wrote.
void ExportsTest::cancelledExportLeavesTheFileAsItWas()
{
    // Forty cities give the export enough rows that every cancel point in the loop falls inside a
    // real write.
    for (int i = 0; i < 40; ++i)
        addCity(db, QStringLiteral("City %1").arg(i), 0, 1.0, 2.0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("Cities.csv"));
    {
        // A file already at the target path whose bytes must survive every cancelled run.
        QFile own(target);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("the user's own file\r\n");
    }
    const ExportEntry cities = exportCatalogue().at(0);
    int values = 0;
    int cancelAt = 1;
    // Tries cancelAt = 1, 2, 3 and so on until one run completes, so cancellation is exercised
    // after each earlier number of progress updates.
    for (;; ++cancelAt) {
        // The counter is shared by reference with the display, so it is reset here before each
        // run.
        values = 0;
        // The factory captures the counter by reference and the threshold by value, so each run
        // gets a display with the current threshold.
        ProgressWindow::setDisplayFactory([&values, cancelAt](const QString &, bool) {
            return std::make_unique<CancellingDisplay>(&values, cancelAt);
        });
        ExportRun run(db, cities, Accents::Keep);
        // A run that finishes ends the loop; every run before it must have been a cancellation.
        if (run.writeTo(target)) {
            // The count is data rows only, without the header: 40 cities give 40.
            QCOMPARE(run.rowsWritten(), qint64(db.cities.size()));
            break;
        }
        // A cancelled run reports no error string, so cancelling is not treated as a failure.
        QVERIFY(run.wasCancelled());
        QCOMPARE(run.errorString(), QString());
        // The folder must hold only the target file, so no temporary file is left beside it after
        // a cancel.
        QCOMPARE(folderSnapshot(dir.path()).keys(), QStringList{QStringLiteral("Cities.csv")});
        QCOMPARE(fileBytes(target), QByteArray("the user's own file\r\n"));
    }
    // Resets the display factory so that later tests do not get a cancelling display.
    ProgressWindow::setDisplayFactory(nullptr);
    // The first threshold that lets the run finish must lie beyond the city count; a smaller value
    // would mean a run finished without updating the bar once per row.
    QVERIFY2(cancelAt > db.cities.size(), qPrintable(QString::number(cancelAt)));
    // The completed run replaced the user's file, which now begins with the header cell "Name".
    QVERIFY(fileBytes(target).startsWith("Name"));
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(ExportsTest)
#include "ExportsTest.moc"
