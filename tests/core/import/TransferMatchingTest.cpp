// Matching transfer rows against the fixture database: staff keys, clubs, nations, protected
// players, the result columns and the counts.

#include "support/TransferFixture.h"
#include "export/ExportCatalogue.h"
#include "export/ExportSink.h"
#include "import/StaffKeyIndex.h"
#include "support/ScriptedPrompter.h"

#include <QtTest>

using namespace fixture;

namespace {

// The tables the tests build and read.
Tables db;

// Keeps what one matching run leaves behind, so a test can read the sheet's result columns and the
// counts after the matcher that made them is gone.
struct Run
{
    // Owned here because the matcher only holds a reference to the sheet; the result columns it
    // writes are read after match returns.
    std::unique_ptr<Spreadsheet> sheet;
    MatchCounts counts;
    // Copied out of the matcher before the matcher goes out of scope at the end of match.
    QVector<qint32> protectedIds;
};

// Builds a transfer sheet in the given name layout, detects the name columns and then matches the
// rows, the order every test in this file keeps. With default settings, listed players are
// protected, as protectsListedPlayers relies on.
Run match(NameColumns names, const QList<QStringList> &rows, const ImportSettings &settings = {})
{
    Run run;
    run.sheet = transferSheet(names, rows);
    TransferMatcher matcher(db, *run.sheet, settings);
    matcher.detectNameColumns();
    run.counts = matcher.matchRows();
    run.protectedIds = matcher.protectedStaffIds;
    return run;
}

// Records every call the matcher makes on its observer: the summaries in order, the progress
// maximum, each progress value and how often events were pumped.
class RecordingObserver : public TransferObserver
{
public:
    QStringList summaries;
    // Stays -1 until setProgressRange is called, so a test can tell that the range was set.
    int maximum = -1;
    QList<int> values;
    int processed = 0;
    void setSummary(const QString &text) override { summaries.append(text); }
    void setProgressRange(int max) override { maximum = max; }
    void setProgressValue(int value) override { values.append(value); }
    void processEvents() override { ++processed; }
};

} // namespace

class TransferMatchingTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests: test mode makes QStandardPaths use separate test locations, and
    // the text tables and locale delimiter are set up before any sheet is read.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        initTextTables();
        initLocaleDelimiter();
    }
    // Runs before each test: the tables are refilled so no test sees another's changes, and a new
    // WorkingDirectory is made, to be destroyed again in cleanup.
    void init()
    {
        fillTables(db);
        workingDirectory = std::make_unique<WorkingDirectory>();
    }
    void cleanup() { workingDirectory.reset(); }

    // Data columns follow the name columns, so their expected positions shift with the layout: the
    // birth date sits at the number of name columns (3, 2 or 1) and the squad number 28 columns
    // further on (31, 30 or 29).
    void detectsNameColumns_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<NameColumns>("names");
        QTest::addColumn<int>("birthDateColumn");
        QTest::addColumn<int>("squadColumn");
        // The third header cell holding "name", here in capitals, selects the three-name layout
        // even though the first two cells say nothing of names.
        QTest::newRow("third cell says name in any case")
            << QStringList{"A", "B", "Common NAME", "DOB"} << NameColumns::FirstSecondCommon << 3 << 31;
        QTest::newRow("first and last name")
            << QStringList{"First Name", "Last Name", "DOB"} << NameColumns::FirstAndSecond << 2 << 30;
        QTest::newRow("one full-name column") << QStringList{"Player", "DOB", "Nation1"} << NameColumns::One << 1 << 29;
        // A header with no birth date cell still yields the one-column layout and the same data
        // positions.
        QTest::newRow("header of one cell") << QStringList{"Player"} << NameColumns::One << 1 << 29;
    }
    void detectsNameColumns()
    {
        QFETCH(QStringList, header);
        QFETCH(NameColumns, names);
        QFETCH(int, birthDateColumn);
        QFETCH(int, squadColumn);
        // Only a header is given, so detection is judged from it alone, with no data rows.
        Spreadsheet sheet(false);
        sheet.appendHeaderRow(header);
        TransferMatcher matcher(db, sheet, {});
        matcher.detectNameColumns();
        QCOMPARE(int(matcher.names), int(names));
        QCOMPARE(matcher.dataColumn(BirthDate), birthDateColumn);
        QCOMPARE(matcher.dataColumn(SquadNumber), squadColumn);
    }

    // Each case expects a fixture staff id, notGiven when the row names nobody, or notFound when
    // the row becomes a new player.
    void matchesStaff_data()
    {
        QTest::addColumn<NameColumns>("nameColumns");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<int>("yearAdjustment");
        QTest::addColumn<bool>("ignoreAccents");
        QTest::addColumn<int>("staffId");

        const QStringList tom{"Tom", "Baker"};
        QTest::newRow("slashes, later duplicate wins") << NameColumns::FirstAndSecond << tom << "3/7/1985" << 0 << true << int(TomBaker);
        QTest::newRow("letter case ignored") << NameColumns::FirstAndSecond << QStringList{"TOM", "baker"} << "03.07.1985" << 0 << true << int(TomBaker);
        // A two-digit year of 30 to 99 is read as 1930 to 1999, so 85 becomes 1985; the 29 below
        // is read as 2029, a year in which nobody in the fixture was born.
        QTest::newRow("two-digit year of the last century") << NameColumns::FirstAndSecond << tom << "3.7.85" << 0 << true << int(TomBaker);
        QTest::newRow("two-digit year below the pivot") << NameColumns::FirstAndSecond << tom << "03/07/29" << 0 << true << int(notFound);
        // A spreadsheet day number: 25569 stands for 01.01.1970, and 31231 is 5662 days later,
        // which is 03.07.1985.
        QTest::newRow("spreadsheet day number") << NameColumns::FirstAndSecond << tom << "31231" << 0 << true << int(TomBaker);
        // A letter the game cannot store makes the row name nobody (notGiven), so no staff member
        // is found for it and no new player is planned.
        QTest::newRow("name the game cannot store")
            << NameColumns::FirstAndSecond << QStringList{"Tom", QString::fromUtf8("Baker \xe2\x98\x83")} << "03.07.1985" << 0 << true << int(notGiven);
        // A literal question mark in the name is treated the same way.
        QTest::newRow("name holding a question mark") << NameColumns::FirstAndSecond << QStringList{"T?m", "Baker"} << "03.07.1985" << 0 << true << int(notGiven);
        QTest::newRow("year alone") << NameColumns::FirstAndSecond << tom << "1985" << 0 << true << int(TomBaker);
        // Nobody has this exact birth date, so the lookup falls back to the name with the year
        // 1985 alone.
        QTest::newRow("wrong day falls back to the year") << NameColumns::FirstAndSecond << tom << "04.07.1985" << 0 << true << int(TomBaker);
        // The adjustment lies between the sheet's year and the stored one: with 1, a sheet year of
        // 1986 finds the player stored as born in 1985.
        QTest::newRow("year adjustment") << NameColumns::FirstAndSecond << tom << "03.07.1986" << 1 << true << int(TomBaker);
        // With the same adjustment the sheet's 1985 looks for a birth in 1984, and the year
        // fallback finds nobody either.
        QTest::newRow("year adjustment expects the later year") << NameColumns::FirstAndSecond << tom << "03.07.1985" << 1 << true << int(notFound);
        // A birth year of 1899 is left unadjusted, even with an adjustment of 5.
        QTest::newRow("1899 never adjusted") << NameColumns::FirstAndSecond << QStringList{"Jan", "Baker"} << "05.05.1899" << 5 << true << int(OldTimer);
        QTest::newRow("one column full name") << NameColumns::One << QStringList{"Tom Baker"} << "03.07.1985" << 0 << true << int(TomBaker);
        // An empty single name names nobody, whereas three empty name cells are still looked up
        // and turn into a new player.
        QTest::newRow("one column empty name") << NameColumns::One << QStringList{""} << "03.07.1985" << 0 << true << int(notGiven);
        QTest::newRow("common name") << NameColumns::FirstSecondCommon << QStringList{"", "", "Ronaldinho"} << "21.03.1980" << 0 << true << int(Ronaldinho);
        // When the common name is empty, the first and second names are used instead.
        QTest::newRow("common name empty: first and second")
            << NameColumns::FirstSecondCommon << QStringList{"Jan", "de Vries", ""} << "01.03.1984" << 0 << true << int(JanDeVries);
        QTest::newRow("three empty names looked up") << NameColumns::FirstSecondCommon << QStringList{"", "", ""} << "01.03.1984" << 0 << true << int(notFound);
        // Jan Smith is a staff member without player data; such staff are not matched.
        QTest::newRow("non-player never matched") << NameColumns::FirstAndSecond << QStringList{"Jan", "Smith"} << "01.01.1990" << 0 << true << int(notFound);
        QTest::newRow("ISO date") << NameColumns::FirstAndSecond << tom << "1985-07-03" << 0 << true << int(TomBaker);
        QTest::newRow("ISO date, wrong day falls back to the year")
            << NameColumns::FirstAndSecond << tom << "1985-07-04" << 0 << true << int(TomBaker);
        QTest::newRow("blanks around and between names")
            << NameColumns::One << QStringList{" Tom   Baker "} << "03.07.1985" << 0 << true << int(TomBaker);
        // Accents are kept here, yet a letter outside the stored set still matches through its
        // base letter.
        QTest::newRow("letter outside the set matches its base letter")
            << NameColumns::FirstAndSecond << QStringList{QString::fromUtf8("To\xe1\xb8\xbf"), "Baker"} << "03.07.1985" << 0 << false << int(TomBaker);
        // Folding accents lets the plain "Jorg" find the accented record, while keeping them
        // requires the accented spelling.
        QTest::newRow("accents ignored") << NameColumns::FirstAndSecond << QStringList{"Jorg", "Smith"} << "01.01.1990" << 0 << true << int(JorgSmith);
        QTest::newRow("accents used, unaccented text")
            << NameColumns::FirstAndSecond << QStringList{"Jorg", "Smith"} << "01.01.1990" << 0 << false << int(notFound);
        QTest::newRow("accents used, accented text")
            << NameColumns::FirstAndSecond << QStringList{QString::fromUtf8("J\xc3\xb6rg"), "Smith"} << "01.01.1990" << 0 << false << int(JorgSmith);
    }
    void matchesStaff()
    {
        QFETCH(NameColumns, nameColumns);
        QFETCH(QStringList, names);
        QFETCH(QString, birthDate);
        QFETCH(int, yearAdjustment);
        QFETCH(bool, ignoreAccents);
        QFETCH(int, staffId);

        ImportSettings settings;
        settings.yearAdjustment = yearAdjustment;
        // The test's boolean picks the fold mode or the keep mode.
        settings.accents = ignoreAccents ? Accents::Fold : Accents::Keep;
        const Run run = match(nameColumns, {transferRow(names, {{BirthDate, birthDate}})}, settings);
        const QList<qint32> result = resultCells(*run.sheet, 0);
        QCOMPARE(result[StaffId], staffId);
        // IsNewPlayer is 1 exactly for notFound; a notGiven row is counted under matched, not
        // toBeCreated, as the checks below show.
        QCOMPARE(result[IsNewPlayer], staffId == notFound ? 1 : 0);
        QCOMPARE(run.counts.toBeCreated, staffId == notFound ? 1 : 0);
        QCOMPARE(run.counts.matched, staffId == notFound ? 0 : 1);
    }

    // Empty club cells give notGiven while empty nation cells give -1. The markers "_free",
    // "_free_agent", "_fa", "_free_transfer" and "_none", in any case, and "-", give -1 in every
    // column. The last value is the row's IsErrored flag, which is set whenever a column is
    // notFound.
    void matchesClubsAndNations_data()
    {
        QTest::addColumn<QStringList>("cells"); // club, loan club, nation 1, nation 2
        QTest::addColumn<bool>("shortAndLong");
        QTest::addColumn<QList<qint32>>("expected"); // club, loan, nation 1, nation 2, errored

        const auto row = [](const char *name, QStringList cells, bool shortAndLong, QList<qint32> expected) {
            QTest::newRow(name) << cells << shortAndLong << expected;
        };
        row("all empty", {"", "", "", ""}, true, {notGiven, notGiven, -1, -1, 0});
        row("free and dash", {"_free", "-", "-", "_none"}, true, {-1, -1, -1, -1, 0});
        row("free agent and fa", {"_free_agent", "_fa", "", ""}, true, {-1, -1, -1, -1, 0});
        row("free transfer and none", {"_free_transfer", "_NONE", "", ""}, true, {-1, -1, -1, -1, 0});
        row("short name, any case", {"LAKESIDE UNITED", "", "england", ""}, true, {Lakeside, notGiven, England, -1, 0});
        row("blanks around and doubled", {" Rovers  FC ", "", " Holland", ""}, true, {Rovers, notGiven, Holland, -1, 0});
        // A long club name is accepted only while short and long names are both allowed; the next
        // case turns it into notFound and an error.
        row("long name", {"Lakeside United Football Club", "", "", ""}, true, {Lakeside, notGiven, -1, -1, 0});
        row("long name with Short Only", {"Lakeside United Football Club", "", "", ""}, false, {notFound, notGiven, -1, -1, 1});
        row("affix word added", {"Rovers", "", "", ""}, true, {Rovers, notGiven, -1, -1, 0});
        row("loan club by long name", {"Lakeside United", "Hillford Rovers", "", ""}, true, {Lakeside, Rovers, -1, -1, 0});
        row("prefix removed", {"FC Bridgeton", "", "", ""}, true, {Bridgeton, notGiven, -1, -1, 0});
        row("suffix removed", {"Bridgeton AFC", "", "", ""}, true, {Bridgeton, notGiven, -1, -1, 0});
        // Removing the prefix still works when only short names are allowed.
        row("Short Only, prefix removed", {"AFC Bridgeton", "", "", ""}, false, {Bridgeton, notGiven, -1, -1, 0});
        row("affix alone is no club", {"FC", "", "", ""}, true, {notFound, notGiven, -1, -1, 1});
        // A nation's name is not accepted as a club.
        row("national team is no club", {"Holland", "", "", ""}, true, {notFound, notGiven, -1, -1, 1});
        row("unknown loan club", {"", "Nowhere Town", "", ""}, true, {notGiven, notFound, -1, -1, 1});
        row("default nation alias", {"", "", "Netherlands", "Cote d'Ivoire"}, true, {notGiven, notGiven, Holland, IvoryCoast, 0});
        // Aliases that lead to "_none" give -1 and no error.
        row("alias to _none", {"", "", "Monaco", "Greenland"}, true, {notGiven, notGiven, -1, -1, 0});
        row("unknown nation", {"", "", "Atlantis", ""}, true, {notGiven, notGiven, notFound, -1, 1});
        row("unknown second nation", {"", "", "", "Atlantis"}, true, {notGiven, notGiven, -1, notFound, 1});
    }
    void matchesClubsAndNations()
    {
        QFETCH(QStringList, cells);
        QFETCH(bool, shortAndLong);
        QFETCH(QList<qint32>, expected);

        ImportSettings settings;
        // Only the club-name setting is varied; the name and birth date match Tom Baker in every
        // case.
        settings.shortAndLongClubNames = shortAndLong;
        const Run run = match(NameColumns::FirstAndSecond,
                              {transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}, {Club, cells[0]}, {LoanClub, cells[1]},
                                                              {Nation, cells[2]}, {SecondNation, cells[3]}})},
                              settings);
        const QList<qint32> result = resultCells(*run.sheet, 0);
        QCOMPARE((QList<qint32>{result[ClubId], result[LoanClubId], result[Nation1Id], result[Nation2Id], result[IsErrored]}),
                 expected);
        // With a single row, the errored count equals that row's IsErrored flag.
        QCOMPARE(run.counts.errored, expected[4]);
    }

    // Three rows: a match, a new player with an unknown club, and a row of two cells that stops
    // before its birth date.
    void appendsResultColumnsAndCounts()
    {
        RecordingObserver observer;
        auto sheet = transferSheet(NameColumns::FirstAndSecond, {
                                          transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}}),
                                          transferRow({"New", "Player"}, {{BirthDate, "01.01.2000"}, {Club, "Nowhere"}}),
                                          {"Short", "Row"},
                                      });
        TransferMatcher matcher(db, *sheet, {});
        matcher.detectNameColumns();
        const MatchCounts counts = matcher.matchRows(&observer);

        // With two name columns the layout has 31 columns (the squad number is column 30), so the
        // eight result headers are appended from column 31.
        QCOMPARE(sheet->headerRow(0).mid(31), TransferMatcher::resultHeaders());
        QCOMPARE(TransferMatcher::resultHeaders(),
                 (QStringList{"Staff ID", "Nation1 ID", "Nation2 ID", "Club ID", "Loan Club ID", "Protected?", "Errored",
                              "New Player"}));
        // Empty nation cells give -1 and the empty club and loan club give notGiven; the row is
        // neither protected, errored nor new.
        QCOMPARE(resultCells(*sheet, 0), (QList<qint32>{TomBaker, -1, -1, notGiven, notGiven, 0, 0, 0}));
        // The unknown club "Nowhere" marks the new player's row as errored.
        QCOMPARE(resultCells(*sheet, 1), (QList<qint32>{notFound, -1, -1, notFound, notGiven, 0, 1, 1}));
        // A row ending before its birth date gets its results after the layout's columns, names
        // nobody and is an error.
        QCOMPARE(sheet->dataRow(2).size(), 31 + 8);
        // The short row is padded with 29 empty cells up to the layout's 31 before its results.
        QCOMPARE(sheet->dataRow(2).mid(0, 31), QStringList({"Short", "Row"}) + QVector<QString>(29).toList());
        QCOMPARE(resultCells(*sheet, 2), (QList<qint32>{notGiven, -1, -1, notGiven, notGiven, 0, 1, 0}));
        // The matched count takes Tom and the short row that names nobody; the errored count takes
        // rows 1 and 2.
        QCOMPARE(counts.matched, 2);
        QCOMPARE(counts.toBeCreated, 1);
        QCOMPARE(counts.protectedPlayers, 0);
        QCOMPARE(counts.errored, 2);

        QCOMPARE(observer.summaries,
                 (QStringList{"Creating club list", "Creating nation list", "Creating staff list",
                              "Creating protected staff list", "Processing spreadsheet", "Complete"}));
        // The range covers the 3 rows plus 4 steps, one for each "Creating" summary that comes
        // before the rows are processed.
        QCOMPARE(observer.maximum, 3 + 4);
        // The first recorded value is not checked; the next seven must count up from 1 to 7
        // without a gap.
        QCOMPARE(observer.values.mid(1, 7), (QList<int>{1, 2, 3, 4, 5, 6, 7})); // every step and every row
        // Only a lower bound is fixed for how often events are pumped.
        QVERIFY(observer.processed >= 4);
    }

    // A sheet that cannot be a transfer spreadsheet is refused before matching, named for what
    // it looks like; the importer-format exports and sheets of one to three name columns,
    // whatever their headers say, are not.
    void refusesSheetsThatAreNoTransferSheets_data()
    {
        QTest::addColumn<int>("exportId"); // -1: the sheet below, -2: the same with a header of three cells
        QTest::addColumn<NameColumns>("names");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("problem"); // a part of the reason, empty when accepted

        const QList<QStringList> none;
        // The first four catalogue exports are refused, with a reason naming the export they are.
        QTest::newRow("Cities") << 0 << NameColumns::One << none << "This is Corvane's \"Cities\" export";
        QTest::newRow("Clubs") << 1 << NameColumns::One << none << "This is Corvane's \"Clubs\" export";
        QTest::newRow("Club Rosters") << 2 << NameColumns::One << none << "This is Corvane's \"Club Rosters\" export";
        QTest::newRow("Staff List (Extended)") << 3 << NameColumns::One << none << "\"Staff List (Extended)\" export";
        // Catalogue exports 4 to 6 are in the importer's format and are accepted.
        for (int id : {4, 5, 6})
            QTest::newRow(qPrintable(QStringLiteral("importer format %1").arg(id))) << id << NameColumns::One << none << "";

        // One full date, one year alone and one word. The two-name case accepts these rows, while
        // the last case refuses a sheet with a date in only 1 of 3 rows, so a year alone counts as
        // a date here.
        const QList<QStringList> dated{transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}}),
                                       transferRow({"Zed", "Nobody"}, {{BirthDate, "1991"}}),
                                       transferRow({"Ann", "Other"}, {{BirthDate, "unknown"}})};
        QTest::newRow("two name columns") << -1 << NameColumns::FirstAndSecond << dated << "";
        QTest::newRow("one name column") << -1 << NameColumns::One << QList<QStringList>{transferRow({"Tom Baker"}, {{BirthDate, "3/7/85"}})} << "";
        QTest::newRow("three name columns") << -1 << NameColumns::FirstSecondCommon
                                            << QList<QStringList>{transferRow({"", "", "Ronaldinho"}, {{BirthDate, "21.03.1980"}})} << "";
        // An empty sheet is accepted; the test body adds one blank line, which counts for nothing.
        QTest::newRow("no rows") << -1 << NameColumns::FirstAndSecond << none << "";
        // The header and the first two rows have three cells each, while the third row is full
        // length, giving the reason that 2 of 3 rows are shorter than 31 cells.
        QTest::newRow("short header and rows")
            << -2 << NameColumns::FirstAndSecond
            << QList<QStringList>{{"Tom", "Baker", "03.07.1985"}, {"Jan", "de Vries", "01.03.1984"}, transferRow({"Ann", "Other"}, {})}
            << "2 of its 3 row(s) have fewer than 31 cells";
        // Country names in the birth date column leave one real date in three rows.
        QTest::newRow("no dates where the birth date stands")
            << -1 << NameColumns::FirstAndSecond
            << QList<QStringList>{transferRow({"Tom", "Baker"}, {{BirthDate, "England"}}), transferRow({"Jan", "de Vries"}, {{BirthDate, "Holland"}}),
                                  transferRow({"Ann", "Other"}, {{BirthDate, "03.07.1985"}})}
            << "holds a date in only 1 of its 3 row(s)";
    }
    void refusesSheetsThatAreNoTransferSheets()
    {
        QFETCH(int, exportId);
        QFETCH(NameColumns, names);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, problem);

        std::unique_ptr<Spreadsheet> sheet;
        // Runs a catalogue export on the fixture tables and copies its first header row and its
        // data rows into a sheet.
        if (exportId >= 0) {
            ExportTable table;
            QVERIFY(exportCatalogue().at(exportId).run(db, table, Accents::Fold));
            sheet = std::make_unique<Spreadsheet>(true);
            sheet->appendHeaderRow(table.headerRows.first());
            for (const QStringList &row : qAsConst(table.dataRows))
                sheet->appendDataRow(row);
        } else if (exportId == -2) {
            sheet = std::make_unique<Spreadsheet>(true);
            sheet->appendHeaderRow({"First Name", "Last Name", "DOB"});
            for (const QStringList &row : qAsConst(rows))
                sheet->appendDataRow(row);
        } else {
            sheet = transferSheet(names, rows);
            if (rows.isEmpty())
                sheet->appendDataRow(QStringList{"", "", ""}); // blank lines count for nothing
        }
        TransferMatcher matcher(db, *sheet, ImportSettings());
        matcher.detectNameColumns();
        // An empty reason means the sheet is accepted; otherwise the reason must contain the
        // expected text.
        const QString reason = matcher.sheetProblem();
        if (problem.isEmpty())
            QVERIFY2(reason.isEmpty(), qPrintable(reason));
        else
            QVERIFY2(reason.contains(problem), qPrintable(reason));
    }

    // A row that already carries a full block of eight result cells, under the result headers, is
    // matched again.
    void matchesAFileThatAlreadyCarriesResults()
    {
        auto sheet = transferSheet(NameColumns::FirstAndSecond, {transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}}) +
                                       QStringList{"-127", "-1", "-1", "-126", "-126", "0", "0", "1"}});
        for (const QString &header : TransferMatcher::resultHeaders())
            sheet->appendHeaderCell(header, 0);
        TransferMatcher matcher(db, *sheet, {});
        matcher.detectNameColumns();
        matcher.matchRows();
        // The old block is kept and a second one is appended, giving 31 + 8 + 8 cells in both the
        // header and the row.
        QCOMPARE(sheet->headerRow(0).size(), 31 + 16);
        QCOMPARE(sheet->dataRow(0).size(), 31 + 16);
        // The result read here is the new one: Tom Baker's id, not the -127 held in the old block.
        QCOMPARE(resultCells(*sheet, 0)[StaffId], qint32(TomBaker));
    }

    // The protected list holds Tom in another letter case with a slashed date, a player who does
    // not exist with a Staff ID of 17 already filled in, and Tom again with a year alone.
    void protectsListedPlayers()
    {
        writeLatin1(QStringLiteral("vlookup_protected_players.csv"),
                    QStringLiteral("First Name,Second Name,Date of Birth,Staff ID\r\n"
                                   "tom,BAKER,3/7/1985\r\n"
                                   "Nobody,Here,01.01.2000,17\r\n"
                                   "Tom,Baker,1985\r\n"));
        const Run run = match(NameColumns::FirstAndSecond, {transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}}),
                                                            transferRow({"Jan", "de Vries"}, {{BirthDate, "01.03.1984"}})});
        // Tom is listed twice but his id appears once, because only the line with the full date
        // matches him.
        QCOMPARE(run.protectedIds, (QVector<qint32>{TomBaker}));
        // Only the first row, Tom, is protected; Jan de Vries is matched but not listed.
        QCOMPARE(resultCells(*run.sheet, 0)[IsProtected], 1);
        QCOMPARE(resultCells(*run.sheet, 1)[IsProtected], 0);
        QCOMPARE(run.counts.protectedPlayers, 1);
        // A protected player is also counted as matched.
        QCOMPARE(run.counts.matched, 2);

        // Rewritten with the staff ID found for every row; the year alone finds nobody.
        Spreadsheet file(false);
        QVERIFY(file.readFile(QStringLiteral("vlookup_protected_players.csv")));
        QCOMPARE(file.dataRowCount(), 3);
        // The listed cells keep their own spelling; only the Staff ID cell is written, with Tom
        // Baker's id 3.
        QCOMPARE(file.dataRow(0), (QStringList{"tom", "BAKER", "3/7/1985", "3"}));
        // The 17 given for a player who does not exist is overwritten with -127, as is the
        // year-only line.
        QCOMPARE(file.cell(1, 3), QStringLiteral("-127"));
        QCOMPARE(file.cell(2, 3), QStringLiteral("-127"));
    }

    // With protection switched off, the listed file is neither used nor rewritten.
    void protectionDisabledReadsNoFile()
    {
        const QString listed = QStringLiteral("First Name,Second Name,Date of Birth,Staff ID\r\nTom,Baker,03.07.1985\r\n");
        writeLatin1(QStringLiteral("vlookup_protected_players.csv"), listed);
        ImportSettings settings;
        settings.protectedPlayers = false;
        const Run run = match(NameColumns::FirstAndSecond, {transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}})}, settings);
        QVERIFY(run.protectedIds.isEmpty());
        QCOMPARE(resultCells(*run.sheet, 0)[IsProtected], 0);
        // The file's text is compared whole, so not even the Staff ID cells may have been filled
        // in.
        QCOMPARE(readLatin1(QStringLiteral("vlookup_protected_players.csv")), listed);
    }

    // Each key is tried with each affix word added or removed as a whole word, and the id of the
    // variant found in the clubs map is returned.
    void resolvesClubVariants_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<qint32>("id");
        const QStringList both{"afc", "fc"};
        // Appending "fc" to "rovers" finds "rovers fc".
        QTest::newRow("word appended") << "rovers" << both << qint32(1);
        // Putting "fc" first finds "fc lakeside".
        QTest::newRow("word put first") << "lakeside" << both << qint32(2);
        // Dropping the trailing " fc" leaves "town".
        QTest::newRow("suffix removed") << "town fc" << both << qint32(3);
        QTest::newRow("prefix removed") << "fc town" << both << qint32(3);
        // "townfc" has no separate word to drop, so nothing matches.
        QTest::newRow("word inside a word is kept") << "townfc" << both << qint32(notFound);
        // Both "city fc" and "city afc" exist; listing "fc" first picks 4 rather than 5.
        QTest::newRow("first word wins") << "city" << QStringList{"fc", "afc"} << qint32(4);
        // With no words, no variants are formed, so nothing is found.
        QTest::newRow("no words") << "rovers" << QStringList{} << qint32(notFound);
    }
    void resolvesClubVariants()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, words);
        QFETCH(qint32, id);
        const KeyMap clubs{{"rovers fc", 1}, {"fc lakeside", 2}, {"town", 3}, {"city fc", 4}, {"city afc", 5}};
        QCOMPARE(TransferMatcher::resolveClubVariant(key, words, clubs), id);
    }

    // The players' key index: every name and date added is found again through tables that
    // grow many times over; a later player with the same keys replaces the earlier one, as the
    // game's own order decides; a name, date or year never added finds nobody.
    // A row's name key, made from the bytes a Latin-1 row is kept in, is the key of its text.
    void rowNameKeyIsTheKeyOfItsText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Tom Baker";
        QTest::newRow("blanks around and between") << "  Tom   Baker ";
        QTest::newRow("separators") << "O,Neil;Baker";
        QTest::newRow("Latin-1 letters") << QString::fromUtf8("Jörg ÑÚÑEZ ßÿÞµ");
        QTest::newRow("bytes of special letters") << QString::fromUtf8("\u00bcapek \u008aa \u00a0b");
        QTest::newRow("control and game apostrophe") << QString::fromUtf8("O\u0092Neil\tX");
        QTest::newRow("beyond Latin-1") << QString::fromUtf8("Łukasz Jörg");
        QTest::newRow("blanks only") << "   ";
    }
    // Checked in both accent modes, since the key depends on the mode.
    void rowNameKeyIsTheKeyOfItsText()
    {
        QFETCH(QString, name);
        for (const Accents accents : {Accents::Fold, Accents::Keep}) {
            ImportSettings settings;
            settings.accents = accents;
            const auto oneColumn = transferSheet(NameColumns::One, {transferRow({name}, {})});
            TransferMatcher one(db, *oneColumn, settings);
            one.detectNameColumns();
            // With one name column, the row's key is exactly the key of its text.
            QCOMPARE(one.rowNameKey(0), TransferMatcher::textKey(name, accents));
            const auto threeColumns = transferSheet(NameColumns::FirstSecondCommon, {transferRow({name, name, ""}, {})});
            TransferMatcher three(db, *threeColumns, settings);
            three.detectNameColumns();
            const QString key = TransferMatcher::textKey(name, accents);
            // With three name columns the first and second keys are joined by one space, and the
            // empty common name adds nothing.
            QCOMPARE(three.rowNameKey(0), key + QLatin1Char(' ') + key);
        }
    }

    // 40000 players, each with a distinct name: the first part is i modulo 997 and the second is i
    // divided by 997, so together they give back i. Dates and years are plain strings, not checked
    // as calendar dates; the days run from 10 to 37 and the years from 1950 to 1999.
    void staffKeyIndex()
    {
        StaffKeyIndex index;
        const int players = 40000;
        const auto name = [](int i) { return QStringLiteral("first%1 second%2").arg(i % 997).arg(i / 997); };
        const auto date = [](int i) { return QStringLiteral("%1.01.19%2").arg(i % 28 + 10).arg(i % 50 + 50); };
        const auto year = [](int i) { return QStringLiteral("19%1").arg(i % 50 + 50); };
        for (int i = 0; i < players; ++i)
            index.insert(name(i), date(i), year(i), i);
        // The same keys are inserted again, this time with the new id 40000.
        index.insert(name(5), date(5), year(5), players); // the same player listed again
        // Every seventh player is looked up both by full date and by year.
        for (int i = 0; i < players; i += 7) {
            QCOMPARE(index.byBirthDate(name(i), date(i), -1), i == 5 ? players : i);
            QCOMPARE(index.byBirthYear(name(i), year(i), -1), i == 5 ? players : i);
        }
        // A name paired with another player's date finds nobody and returns the given default.
        QCOMPARE(index.byBirthDate(name(3), date(4), -1), -1);
        QCOMPARE(index.byBirthDate(QStringLiteral("nobody"), date(3), -1), -1);
        // The third argument is what comes back when nothing is found, here -2.
        QCOMPARE(index.byBirthYear(name(3), QStringLiteral("2100"), -2), -2);
        // After clear, no earlier entry is found.
        index.clear();
        QCOMPARE(index.byBirthDate(name(3), date(3), -1), -1);
    }

private:
    // Made fresh in init and destroyed in cleanup, once per test.
    std::unique_ptr<WorkingDirectory> workingDirectory;

};

// Runs the tests without a GUI application; the moc include is needed because the test class is
// declared in this file.
QTEST_GUILESS_MAIN(TransferMatchingTest)
#include "TransferMatchingTest.moc"
