// Applying matched rows to the fixture database: every cell rule, clubs and loans, protection,
// world reputation, new players and their names, and the rows that must not be written.

#include "support/TransferFixture.h"

#include "import/WorldReputation.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <limits>

using namespace fixture;

namespace {

// The tables the tests build and read.
Tables db;

// Matches and imports the given rows (two name columns: first and second name).
MatchCounts matchAndImport(const QList<QStringList> &rows, const ImportSettings &settings = {},
                           NameColumns names = NameColumns::FirstAndSecond)
{
    // Runs the whole pipeline on a new sheet against the shared tables: name columns are detected,
    // rows matched, then imported, the same order every test here uses. The counts returned come
    // from matchRows, so they describe what matching decided (matched, protected, to be created,
    // errored) rather than what importRows then wrote.
    auto sheet = transferSheet(names, rows);
    TransferMatcher matcher(db, *sheet, settings);
    matcher.detectNameColumns();
    const MatchCounts counts = matcher.matchRows();
    matcher.importRows();
    return counts;
}

// Builds a row for the fixture's Tom Baker. The default birth date is added only when the caller
// gives none, so a test can pass its own, such as the year-shifted date in appliesCellRules or no
// usable date at all.
QStringList tomBakerRow(const QMap<int, QString> &data)
{
    QMap<int, QString> cells = data;
    if (!cells.contains(BirthDate))
        cells.insert(BirthDate, QStringLiteral("03.07.1985"));
    return transferRow({"Tom", "Baker"}, cells);
}

// Reads the live staff table by the fixture index, so a call after importRows sees whatever the
// import wrote into Tom's record.
StaffRecord &tom()
{
    return db.staff[TomBaker];
}

// Follows Tom's playerData index into the players table; ratings, abilities, reputations and squad
// number live there, while caps, goals, value and the club dates stay on the staff record.
PlayerRecord &tomPlayer()
{
    return db.players[tom().playerData];
}

using FieldReader = std::function<qint64()>;

// Maps each field name used in appliesCellRules_data to a reader of the current value, widened to
// qint64 so one data column can hold every expected value. The two dates come back as Julian day
// numbers to compare with day(). The lambdas read the tables when called, not when the map is
// built.
QMap<QString, FieldReader> fieldReaders()
{
    return {
        {"goalkeeper", [] { return qint64(tomPlayer().goalkeeper); }},
        {"wingBack", [] { return qint64(tomPlayer().wingBack); }},
        {"freeRole", [] { return qint64(tomPlayer().freeRole); }},
        {"centralSide", [] { return qint64(tomPlayer().centralSide); }},
        {"rightFoot", [] { return qint64(tomPlayer().rightFoot); }},
        {"leftFoot", [] { return qint64(tomPlayer().leftFoot); }},
        {"currentAbility", [] { return qint64(tomPlayer().currentAbility); }},
        {"potentialAbility", [] { return qint64(tomPlayer().potentialAbility); }},
        {"homeReputation", [] { return qint64(tomPlayer().homeReputation); }},
        {"currentReputation", [] { return qint64(tomPlayer().currentReputation); }},
        {"squadNumber", [] { return qint64(tomPlayer().squadNumber); }},
        {"caps", [] { return qint64(tom().internationalCaps); }},
        {"goals", [] { return qint64(tom().internationalGoals); }},
        {"value", [] { return qint64(tom().estimatedValue); }},
        {"contractEnd", [] { return toCalendarDate(tom().clubContractEnd).toJulianDay(); }},
        {"dateJoined", [] { return toCalendarDate(tom().clubDateJoined).toJulianDay(); }},
    };
}

// Gives the fields the rules write a known starting value.
void presetTom()
{
    // The start values are chosen so that no test cell writes them: 9 for ratings and squad
    // number, 99 for abilities and reputations, 999 for value, and dates in 2001 and 1999. A row
    // that expects one of these proves its cell was not written.
    PlayerRecord &p = tomPlayer();
    p.goalkeeper = p.wingBack = p.freeRole = p.centralSide = p.rightFoot = p.leftFoot = 9;
    p.currentAbility = 99;
    p.potentialAbility = 99;
    p.homeReputation = 99;
    p.currentReputation = 99;
    p.squadNumber = 9;
    StaffRecord &s = tom();
    s.internationalCaps = 9;
    s.internationalGoals = 9;
    s.estimatedValue = 999;
    s.clubContractEnd = fromCalendarDate(QDate(2001, 6, 30));
    s.clubDateJoined = fromCalendarDate(QDate(1999, 7, 1));
}

// Gives a date as a Julian day number, the form fieldReaders returns, so an expected date fits the
// qint64 data column.
qint64 day(int y, int m, int d)
{
    return QDate(y, m, d).toJulianDay();
}

} // namespace

// QtTest runs initTestCase once, then init and cleanup around every test function and around each
// row of a data-driven one. The shared db is refilled in init, so no row sees another row's
// writes.
class TransferApplyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode makes QStandardPaths point at test-specific locations instead of the user's
        // real ones.
        QStandardPaths::setTestModeEnabled(true);
        initTextTables();
        initLocaleDelimiter();
    }
    void init()
    {
        // The fixture tables are rebuilt before each test and each data row, so every row starts
        // from the same staff, players and names.
        fillTables(db);
        // A new WorkingDirectory per test; cleanup destroys it before the next init makes another,
        // which is where protectedPlayerKeepsRatingsButMoves writes its protected players file.
        workingDirectory = std::make_unique<WorkingDirectory>();
    }
    void cleanup() { workingDirectory.reset(); }

    void appliesCellRules_data()
    {
        // Each row gives the sheet column to fill, the cell text, the fieldReaders key to read
        // back, the value expected after import from presetTom's start, and the import's exchange
        // rate and year adjustment.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<double>("exchangeRate");
        QTest::addColumn<int>("yearAdjustment");

        // Rate 1.0 and adjustment 0 by default, so only the rows that test those settings name
        // them.
        const auto row = [](const char *name, int column, const QString &text, const char *field, qint64 expected,
                            double rate = 1.0, int adjustment = 0) {
            QTest::newRow(name) << column << text << QString::fromLatin1(field) << expected << rate << adjustment;
        };
        row("rating in range", Goalkeeper, "15", "goalkeeper", 15);
        // Ratings clamp at 20, while a negative rating, a dash, an empty cell or text that is not
        // a whole number keeps the preset 9.
        row("rating above 20", WingBack, "25", "wingBack", 20);
        row("rating negative unchanged", FreeRole, "-3", "freeRole", 9);
        row("rating dash unchanged", CentralSide, "-", "centralSide", 9);
        row("rating empty unchanged", RightFoot, "", "rightFoot", 9);
        // A cell that holds no number leaves its field as it was; digits grouped in threes are
        // the whole number.
        row("rating not a number unchanged", LeftFoot, "abc", "leftFoot", 9);
        row("rating with decimals unchanged", Goalkeeper, "15.5", "goalkeeper", 9);
        row("rating with a dash inside unchanged", Goalkeeper, "1-2", "goalkeeper", 9);
        row("rating with blanks around", Goalkeeper, " 14 ", "goalkeeper", 14);
        row("current ability not a number unchanged", CurrentAbility, "high", "currentAbility", 99);
        row("potential ability not a number unchanged", PotentialAbility, "1-2", "potentialAbility", 99);
        row("reputation not a number unchanged", HomeReputation, "n/a", "homeReputation", 99);
        row("squad number not a number unchanged", SquadNumber, "seven", "squadNumber", 9);
        // "1,000" reads as 1000, and caps keep only their low 8 bits: 1000 & 0xff = 1000 - 3*256 =
        // 232.
        row("caps grouped by a comma", Caps, "1,000", "caps", 1000 & 0xff);
        row("value not a number unchanged", Value, "ten million", "value", 999);
        row("value grouped by dots", Value, "1.500.000", "value", 1500000);
        row("value grouped by commas", Value, "1,500,000", "value", 1500000);
        row("value grouped by blanks", Value, "1 500 000", "value", 1500000);
        row("value grouped by no-break spaces", Value, QStringLiteral("1\u00a0500\u00a0000"), "value", 1500000);
        // Grouped digits read as 1500000, then the rate applies: 1500000 * 0.5 = 750000.
        row("value grouped, with rate", Value, "1.500.000", "value", 750000, 0.5);
        row("value of one group of thousands", Value, "2.500", "value", 2500);
        // Grouping with decimals, mixed group signs and a decimal comma all fail to read, so the
        // value stays 999.
        row("value grouped with decimals unchanged", Value, "1.500.000,00", "value", 999);
        row("value with mixed group signs unchanged", Value, "1.500,000", "value", 999);
        row("value with a decimal comma unchanged", Value, "2500000,50", "value", 999);
        // A leading zero group cannot be a group of thousands, so "0.500" reads as one half and
        // the written value is its whole part, 0.
        row("value starting with a zero group is a fraction", Value, "0.500", "value", 0);
        row("value lone dash unchanged", Value, "-", "value", 999);
        // Current ability clamps into 0..200, and, unlike a rating, a lone dash reads as 0 here;
        // only the empty cell leaves 99.
        row("current ability negative", CurrentAbility, "-5", "currentAbility", 0);
        row("current ability above 200", CurrentAbility, "250", "currentAbility", 200);
        row("current ability dash reads 0", CurrentAbility, "-", "currentAbility", 0);
        row("current ability empty unchanged", CurrentAbility, "", "currentAbility", 99);
        // Potential ability keeps -1 as given but turns a more negative value such as -7 into -2.
        row("potential ability -1 kept", PotentialAbility, "-1", "potentialAbility", -1);
        row("potential ability -7 to -2", PotentialAbility, "-7", "potentialAbility", -2);
        row("potential ability 180", PotentialAbility, "180", "potentialAbility", 180);
        // Reputation is raised to at least 1 and clamped at 200.
        row("reputation 0 to 1", HomeReputation, "0", "homeReputation", 1);
        row("reputation above 200", CurrentReputation, "350", "currentReputation", 200);
        // Only the low 16 bits are used before the clamp: 65636 - 65536 = 100.
        row("reputation low 16 bits", HomeReputation, "65636", "homeReputation", 100);
        row("squad number 7", SquadNumber, "7", "squadNumber", 7);
        // Squad number 0 is written as given, while 51 is written as 0; a negative number leaves
        // the preset 9.
        row("squad number 0", SquadNumber, "0", "squadNumber", 0);
        row("squad number 51", SquadNumber, "51", "squadNumber", 0);
        row("squad number negative unchanged", SquadNumber, "-4", "squadNumber", 9);
        row("caps", Caps, "12", "caps", 12);
        // 300 keeps its low 8 bits: 300 - 256 = 44.
        row("caps low 8 bits", Caps, "300", "caps", 44);
        row("goals dash unchanged", Goals, "-", "goals", 9);
        row("value", Value, "1000000", "value", 1000000);
        row("value with rate", Value, "1000000", "value", 500000, 0.5);
        // A decimal point is read and the fraction dropped; a negative value keeps 999.
        row("value with decimals", Value, "2500000.50", "value", 2500000);
        row("value negative unchanged", Value, "-5", "value", 999);
        // Values saturate at the largest qint32, 2147483647, both when the cell is above it and
        // when 2000000000 * 2.0 = 4000000000 passes it.
        row("value saturates high", Value, "3000000000", "value", std::numeric_limits<qint32>::max());
        row("value times rate saturates", Value, "2000000000", "value", std::numeric_limits<qint32>::max(), 2.0);
        row("contract end", ContractEnd, "30.06.2003", "contractEnd", day(2003, 6, 30));
        // The year adjustment is subtracted from the cell's year: 2003 - 1 gives 30.06.2002.
        row("contract end with year adjustment", ContractEnd, "30.06.2003", "contractEnd", day(2002, 6, 30), 1.0, 1);
        // Blanks around the parts of a dotted date are allowed; slashes, a year alone or a day the
        // month lacks keep the preset 30.06.2001.
        row("contract end with blanks", ContractEnd, " 30. 06 .2004 ", "contractEnd", day(2004, 6, 30));
        row("contract end with slashes unchanged", ContractEnd, "30/06/2003", "contractEnd", day(2001, 6, 30));
        row("contract end year only unchanged", ContractEnd, "2003", "contractEnd", day(2001, 6, 30));
        row("contract end no such day unchanged", ContractEnd, "31.02.2003", "contractEnd", day(2001, 6, 30));
        // ISO dates are read as well as day.month.year.
        row("contract end ISO", ContractEnd, "2003-06-30", "contractEnd", day(2003, 6, 30));
        row("date joined", ContractStart, "01.07.2002", "dateJoined", day(2002, 7, 1));
        row("date joined no such day unchanged", ContractStart, "00.13.2002", "dateJoined", day(1999, 7, 1));
        // Leap-day rows follow the Gregorian rule: 2004 and 2000 have 29 February, 2003 and the
        // century year 1900 do not.
        row("leap day", ContractEnd, "29.02.2004", "contractEnd", day(2004, 2, 29));
        row("leap day of a common year unchanged", ContractEnd, "29.02.2003", "contractEnd", day(2001, 6, 30));
        row("leap day of a century year unchanged", ContractEnd, "29.02.1900", "contractEnd", day(2001, 6, 30));
        row("leap day of a fourth century year", ContractEnd, "29.02.2000", "contractEnd", day(2000, 2, 29));
        row("last day of a leap year", ContractEnd, "31.12.2004", "contractEnd", day(2004, 12, 31));
        row("31 April unchanged", ContractEnd, "31.04.2004", "contractEnd", day(2001, 6, 30));
        // Year 0 is refused whether it comes from the cell or from 0001 less an adjustment of 1.
        row("year 0 unchanged", ContractEnd, "01.07.0000", "contractEnd", day(2001, 6, 30));
        row("year adjusted to 0 unchanged", ContractEnd, "01.07.0001", "contractEnd", day(2001, 6, 30), 1.0, 1);
        row("ISO leap day", ContractStart, "2008-02-29", "dateJoined", day(2008, 2, 29));
    }
    void appliesCellRules()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(qint64, expected);
        QFETCH(double, exchangeRate);
        QFETCH(int, yearAdjustment);

        presetTom();
        ImportSettings settings;
        settings.exchangeRate = exchangeRate;
        settings.yearAdjustment = yearAdjustment;
        // The birth date is written in the file's years.
        const QString born = QStringLiteral("03.07.%1").arg(1985 + yearAdjustment);
        // The birth date is shifted by the same adjustment the import subtracts, e.g. with
        // adjustment 1 the cell says 03.07.1986 and the import brings it back to Tom's 1985, so
        // the row still matches him.
        matchAndImport({tomBakerRow({{BirthDate, born}, {column, text}})}, settings);
        // Guards against a misspelt field name: value() on a missing key returns an empty
        // std::function, and calling that throws std::bad_function_call instead of failing the
        // comparison.
        QVERIFY(fieldReaders().contains(field));
        QCOMPARE(fieldReaders().value(field)(), expected);
    }

    // Every data column filled at once, each with a value no other column has: a field read
    // from the wrong column shows up as a wrong value in that column's row.
    void writesEveryDataColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<qint64>("expected");

        // The birth date is checked on a new player, hence the 1995 date the test function inserts
        // for this row only.
        QTest::newRow("DOB (new player)") << int(BirthDate) << day(1995, 6, 15);
        QTest::newRow("Nation1") << int(Nation) << qint64(Holland);
        QTest::newRow("Nation2") << int(SecondNation) << qint64(IvoryCoast);
        QTest::newRow("Contract start") << int(ContractStart) << day(2002, 7, 1);
        QTest::newRow("Contract end") << int(ContractEnd) << day(2004, 6, 30);
        QTest::newRow("Value") << int(Value) << qint64(1000000);
        QTest::newRow("Club (no loan)") << int(Club) << qint64(Rovers);
        QTest::newRow("On loan from") << int(LoanClub) << qint64(Bridgeton);
        // Names for the rating columns in sheet order from firstRatingColumn; row i expects i + 1,
        // so the ratings read 1 to 14, values no other column in this test uses.
        const char *ratings[] = {"GK", "SW", "D", "DM", "M", "AM", "ST", "WB", "FR", "Right", "Left", "Center",
                                 "Right Foot", "Left Foot"};
        for (int i = 0; i < ratingColumnCount; ++i)
            QTest::newRow(ratings[i]) << firstRatingColumn + i << qint64(i + 1);
        QTest::newRow("Int Caps") << int(Caps) << qint64(17);
        QTest::newRow("Int Goals") << int(Goals) << qint64(19);
        QTest::newRow("Current Ability") << int(CurrentAbility) << qint64(150);
        QTest::newRow("Potential Ability") << int(PotentialAbility) << qint64(160);
        QTest::newRow("Home Reputation") << int(HomeReputation) << qint64(170);
        QTest::newRow("Current Reputation") << int(CurrentReputation) << qint64(180);
        QTest::newRow("Squad no.") << int(SquadNumber) << qint64(33);
    }
    void writesEveryDataColumn()
    {
        QFETCH(int, column);
        QFETCH(qint64, expected);

        QMap<int, QString> cells{{BirthDate, "03.07.1985"}, {Nation, "Holland"}, {SecondNation, "Ivory Coast"},
                                 {ContractStart, "01.07.2002"}, {ContractEnd, "30.06.2004"}, {Value, "1000000"},
                                 {Club, "Rovers FC"}, {LoanClub, "Bridgeton"}, {Caps, "17"}, {Goals, "19"},
                                 {CurrentAbility, "150"}, {PotentialAbility, "160"}, {HomeReputation, "170"},
                                 {CurrentReputation, "180"}, {SquadNumber, "33"}};
        for (int i = 0; i < ratingColumnCount; ++i)
            cells.insert(firstRatingColumn + i, QString::number(i + 1));
        if (column == Club)
            cells.remove(LoanClub); // a loan club is where the player plays
        // Tom is the default target; only the birth date row switches to names that match no one.
        QStringList names{"Tom", "Baker"};
        if (column == BirthDate) { // an existing player's birth date is only matched, never written
            // "Aa Bb" matches no existing staff, so the row creates a new player, which is why the
            // record read back is db.staff.last().
            names = QStringList{"Aa", "Bb"};
            cells.insert(BirthDate, "15.06.1995");
        }
        presetTom();
        const MatchCounts counts = matchAndImport({transferRow(names, cells)});
        // An errored row would write nothing, so this check keeps a skipped row from passing as a
        // wrong value.
        QCOMPARE(counts.errored, 0);
        const StaffRecord &s = column == BirthDate ? db.staff.last() : tom();
        const PlayerRecord &p = db.players[s.playerData];
        // Same order as the names at the top of the data function, so column - firstRatingColumn
        // indexes it in the default branch.
        const qint64 ratings[] = {p.goalkeeper, p.sweeper, p.defender, p.defensiveMidfielder, p.midfielder,
                                  p.attackingMidfielder, p.striker, p.wingBack, p.freeRole, p.rightSide,
                                  p.leftSide, p.centralSide, p.rightFoot, p.leftFoot};
        // -1 is no expected value in the data, so a column the switch does not handle fails the
        // comparison.
        qint64 actual = -1;
        switch (column) {
        case BirthDate: actual = toCalendarDate(s.dateOfBirth).toJulianDay(); break;
        case Nation: actual = s.nation; break;
        case SecondNation: actual = s.secondNation; break;
        case ContractStart: actual = toCalendarDate(s.clubDateJoined).toJulianDay(); break;
        case ContractEnd: actual = toCalendarDate(s.clubContractEnd).toJulianDay(); break;
        case Value: actual = s.estimatedValue; break;
        case Club:
        // Both club columns land in the same field: with a loan club the player's club is the loan
        // club, Bridgeton; with LoanClub removed it is Rovers.
        case LoanClub: actual = s.club; break;
        case Caps: actual = s.internationalCaps; break;
        case Goals: actual = s.internationalGoals; break;
        case CurrentAbility: actual = p.currentAbility; break;
        case PotentialAbility: actual = p.potentialAbility; break;
        case HomeReputation: actual = p.homeReputation; break;
        case CurrentReputation: actual = p.currentReputation; break;
        case SquadNumber: actual = p.squadNumber; break;
        default: actual = ratings[column - firstRatingColumn]; break;
        }
        QCOMPARE(actual, expected);
    }

    void setsWorldReputation_data()
    {
        // Each row gives a Value cell and the world reputation and reputation amount expected from
        // the start values 77 and 555 that the test function sets.
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("worldReputation");
        QTest::addColumn<int>("reputationAmount");
        // Below the first threshold the world reputation is still written, as 1, but the amount
        // keeps 555; at 25000 both are written.
        QTest::newRow("below the first band") << "24999" << 1 << 555;
        QTest::newRow("first band") << "25000" << 1 << 100;
        QTest::newRow("one million") << "1000000" << 30 << 3000;
        QTest::newRow("8 100 000") << "8100000" << 100 << 10000;
        QTest::newRow("10 500 000") << "10500000" << 111 << 11000;
        QTest::newRow("top threshold") << "100000000" << 200 << 100000;
        // 3000000000 does not fit a signed 32-bit value yet still reaches the top band, 200.
        QTest::newRow("beyond 32 bits signed") << "3000000000" << 200 << 100000;
        // A fraction: the world reputation of its whole part.
        QTest::newRow("not an integer") << "2500000.50" << 45 << 4500;
        QTest::newRow("grouped by dots") << "1.500.000" << 35 << 3500;
        QTest::newRow("grouped by blanks") << "1 500 000" << 35 << 3500;
        // A value that cannot be read changes neither.
        QTest::newRow("not a number unchanged") << "ten million" << 77 << 555;
        QTest::newRow("decimal comma unchanged") << "2500000,50" << 77 << 555;
        // A lone "-" reads as a value of 0, as the Value cell's rule has it.
        QTest::newRow("lone dash") << "-" << 1 << 555;
        QTest::newRow("negative unchanged") << "-100" << 77 << 555;
        QTest::newRow("empty unchanged") << "" << 77 << 555;
    }
    void setsWorldReputation()
    {
        QFETCH(QString, value);
        QFETCH(int, worldReputation);
        QFETCH(int, reputationAmount);
        // 77 and 555 are not produced by any readable value in the data, so rows expecting them
        // prove nothing was written.
        tomPlayer().worldReputation = 77;
        tom().reputationAmount = 555;
        matchAndImport({tomBakerRow({{Value, value}})});
        QCOMPARE(int(tomPlayer().worldReputation), worldReputation);
        QCOMPARE(int(tom().reputationAmount), reputationAmount);
    }

    // Every band edge: the reputation is the number of thresholds at or below the value, less one.
    void worldReputationBands()
    {
        // For each threshold the values just below, at and just above it are checked against the
        // count of thresholds at or below the value, less one; e.g. a value equal to the third
        // threshold counts 3 and gives 2.
        const auto &thresholds = WorldReputation::thresholds();
        for (const quint32 threshold : thresholds) {
            for (const quint32 value : {threshold - 1, threshold, threshold + 1}) {
                // The values are unsigned, so a threshold of 0 minus 1 wraps to the largest
                // quint32, which is above threshold + 1 and is skipped.
                if (value > threshold + 1)
                    continue; // below 0
                const int counted = int(std::count_if(thresholds.begin(), thresholds.end(),
                                                      [value](quint32 t) { return t <= value; })) - 1;
                QCOMPARE(WorldReputation::forValue(value), counted);
            }
        }
        // The largest unsigned 32-bit value falls in the top band, 200.
        QCOMPARE(WorldReputation::forValue(std::numeric_limits<quint32>::max()), 200);
    }

    void worldReputationIgnoresTheExchangeRate()
    {
        ImportSettings settings;
        settings.exchangeRate = 0.5;
        // The rate halves the stored value to 500000, yet the world reputation is 30, the same as
        // one million gives at rate 1 in setsWorldReputation, so the reputation comes from the
        // cell's value before the rate.
        matchAndImport({tomBakerRow({{Value, "1000000"}})}, settings);
        QCOMPARE(int(tom().estimatedValue), 500000);
        QCOMPARE(int(tomPlayer().worldReputation), 30);
    }

    void writesClubsAndNations_data()
    {
        QTest::addColumn<QString>("club");
        QTest::addColumn<QString>("loanClub");
        QTest::addColumn<QString>("nation");
        QTest::addColumn<int>("expectedClub");
        QTest::addColumn<int>("expectedNation");
        // Tom's record stays Lakeside and England wherever nothing is written; the second nation
        // Ivory Coast is given in every row and checked at the end.
        QTest::newRow("club and nation") << "Rovers FC" << "" << "Holland" << int(Rovers) << int(Holland);
        // With both club columns filled, the loan club is written and the empty nation leaves
        // England.
        QTest::newRow("loan club wins") << "Rovers FC" << "Bridgeton" << "" << int(Bridgeton) << int(England);
        // "_free" writes no club, and "Monaco" leaves the nation England.
        QTest::newRow("free keeps the club") << "_free" << "" << "Monaco" << int(Lakeside) << int(England);
        // Names that match no club or nation, and a "-", leave the club and nation as they were.
        QTest::newRow("unknown club keeps it") << "Nowhere" << "Nowhere" << "Atlantis" << int(Lakeside) << int(England);
        QTest::newRow("empty club keeps it") << "" << "-" << "-" << int(Lakeside) << int(England);
    }
    void writesClubsAndNations()
    {
        QFETCH(QString, club);
        QFETCH(QString, loanClub);
        QFETCH(QString, nation);
        QFETCH(int, expectedClub);
        QFETCH(int, expectedNation);
        matchAndImport({tomBakerRow({{Club, club}, {LoanClub, loanClub}, {Nation, nation}, {SecondNation, "Ivory Coast"}})});
        QCOMPARE(int(tom().club), expectedClub);
        QCOMPARE(int(tom().nation), expectedNation);
        QCOMPARE(int(tom().secondNation), int(IvoryCoast));
    }

    void protectedPlayerKeepsRatingsButMoves()
    {
        // The protected list is a Latin-1 CSV with CRLF line ends naming Tom by first name, second
        // name and birth date, its Staff ID cell left empty.
        writeLatin1(QStringLiteral("vlookup_protected_players.csv"),
                    QStringLiteral("First Name,Second Name,Date of Birth,Staff ID\r\nTom,Baker,03.07.1985\r\n"));
        presetTom();
        const MatchCounts counts = matchAndImport({tomBakerRow({{Club, "Rovers FC"}, {Value, "1000000"}, {Goalkeeper, "20"},
                                                                {CurrentAbility, "150"}, {PotentialAbility, "180"},
                                                                {HomeReputation, "150"}, {CurrentReputation, "150"},
                                                                {SquadNumber, "4"}})});
        // Protection keeps the player's ratings, abilities and both reputations at their preset
        // values, while club, value, world reputation and squad number are still written.
        QCOMPARE(counts.protectedPlayers, 1);
        QCOMPARE(int(tom().club), int(Rovers));
        QCOMPARE(int(tom().estimatedValue), 1000000);
        QCOMPARE(int(tomPlayer().worldReputation), 30);
        QCOMPARE(int(tomPlayer().squadNumber), 4);
        QCOMPARE(int(tomPlayer().goalkeeper), 9);
        QCOMPARE(int(tomPlayer().currentAbility), 99);
        QCOMPARE(int(tomPlayer().potentialAbility), 99);
        QCOMPARE(int(tomPlayer().homeReputation), 99);
        QCOMPARE(int(tomPlayer().currentReputation), 99);
    }

    void staffWithoutPlayerRecordGetsStaffFieldsOnly()
    {
        // Jorg Smith's staff record has no player record: club and value are written, the
        // goalkeeper rating has no record to go to, and no player record is added for it.
        const int players = db.players.size();
        matchAndImport({transferRow({"Jorg", "Smith"},
                                    {{BirthDate, "01.01.1990"}, {Club, "Bridgeton"}, {Goalkeeper, "20"}, {Value, "1000000"}})});
        QCOMPARE(int(db.staff[JorgSmith].club), int(Bridgeton));
        QCOMPARE(int(db.staff[JorgSmith].estimatedValue), 1000000);
        QCOMPARE(db.players.size(), players);
    }

    void skipsRowsThatCannotBeWritten()
    {
        // A byte copy of the whole staff table; comparing it after import shows no staff record
        // changed at all.
        const QByteArray before(reinterpret_cast<const char *>(db.staff.constData()),
                                db.staff.size() * int(sizeof(StaffRecord)));
        // The first row has no birth date; the other three match Tom and then have their Staff ID
        // result cells overwritten before import.
        auto sheet = transferSheet(NameColumns::FirstAndSecond, {
                                          transferRow({"Tom", "Baker"}, {{Club, "Rovers FC"}}), // no birth date
                                          tomBakerRow({{Club, "Rovers FC"}}),
                                          tomBakerRow({{Club, "Rovers FC"}}),
                                          tomBakerRow({{Club, "Rovers FC"}}),
                                      });
        TransferMatcher matcher(db, *sheet, {});
        matcher.detectNameColumns();
        matcher.matchRows();
        // The position of the Staff ID result cell depends on the row's length, so it is worked
        // out from a matched row.
        const int staffIdCell = resultCell(sheet->dataRow(1).size(), StaffId);
        // The edits fall between matchRows and importRows, so import reads the Staff ID from the
        // sheet cells as they stand then: empty, "-" and one past the last staff index.
        sheet->setCell(1, staffIdCell, QString());
        sheet->setCell(2, staffIdCell, QStringLiteral("-"));
        // A Staff ID past the end of the staff table is not written through.
        sheet->setCell(3, staffIdCell, QString::number(db.staff.size()));
        matcher.importRows();
        // Staying at 7 shows no row created a staff record either.
        QCOMPARE(db.staff.size(), 7);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(db.staff.constData()),
                            db.staff.size() * int(sizeof(StaffRecord))),
                 before);
        // importRows records how long it took; the check only asks that the time was set to a
        // non-negative value.
        QVERIFY(matcher.importMilliseconds >= 0);
    }

    void importUsesTheLastEightCells()
    {
        // Eight extra cells are appended after the data; Tom still gets Rovers and Jan De Vries
        // keeps Lakeside, so what is written is decided by the matcher's own results, not by these
        // appended cells.
        auto sheet = transferSheet(NameColumns::FirstAndSecond,
                                   {tomBakerRow({{Club, "Rovers FC"}}) + QStringList{"1", "-1", "-1", "2", "-126", "0", "0", "0"}});
        TransferMatcher matcher(db, *sheet, {});
        matcher.detectNameColumns();
        matcher.matchRows();
        matcher.importRows();
        QCOMPARE(int(tom().club), int(Rovers));
        QCOMPARE(int(db.staff[JanDeVries].club), int(Lakeside));
    }

    void createsNewPlayers_data()
    {
        QTest::addColumn<NameColumns>("nameColumns");
        QTest::addColumn<QStringList>("names");
        // Each expected list holds the first, second and common name texts; an empty text means
        // the record has no name of that kind.
        QTest::addColumn<QStringList>("expected"); // first, second, common name texts ("" for none)

        // One column is trimmed and split at its first blank run: "Aa" becomes the first name and
        // the rest, with inner blanks collapsed, the second, "Bb Cc".
        QTest::newRow("one column, split at the first blank")
            << NameColumns::One << QStringList{"  Aa  Bb   Cc "} << QStringList{"Aa", "Bb Cc", ""};
        // A single word, or a name given in only one of two columns, becomes the common name with
        // no first or second name.
        QTest::newRow("one column, one word") << NameColumns::One << QStringList{"Aabb"} << QStringList{"", "", "Aabb"};
        QTest::newRow("two columns") << NameColumns::FirstAndSecond << QStringList{"Aa", "Bb"} << QStringList{"Aa", "Bb", ""};
        QTest::newRow("two columns, first missing") << NameColumns::FirstAndSecond << QStringList{"", "Bb"} << QStringList{"", "", "Bb"};
        QTest::newRow("two columns, second missing") << NameColumns::FirstAndSecond << QStringList{"Aa", ""} << QStringList{"", "", "Aa"};
        QTest::newRow("three columns") << NameColumns::FirstSecondCommon << QStringList{"Aa", "Bb", "Cc"} << QStringList{"Aa", "Bb", "Cc"};
        QTest::newRow("three columns, common empty") << NameColumns::FirstSecondCommon << QStringList{"Aa", "Bb", ""} << QStringList{"Aa", "Bb", ""};
        // Names stored as the sheet holds them, and those the game stores otherwise.
        QTest::newRow("Latin-1 letters kept") << NameColumns::FirstAndSecond << QStringList{QString::fromUtf8("Jörg"), QString::fromUtf8("Ñúñez Þór")}
                                              << QStringList{QString::fromUtf8("Jörg"), QString::fromUtf8("Ñúñez Þór"), ""};
        // Tabs and runs of blanks inside a name become one space, and ends are trimmed.
        QTest::newRow("tab and blanks between words")
            << NameColumns::FirstAndSecond << QStringList{"Aa\tBb", " Cc  Dd"} << QStringList{"Aa Bb", "Cc Dd", ""};
        // A no-break space is a blank, never the game's č that shares its byte.
        QTest::newRow("no-break spaces between words") << NameColumns::FirstAndSecond
                                                       << QStringList{QStringLiteral("Jean\u00a0Pierre"), QStringLiteral("Van\u00a0Dijk\u00a0")}
                                                       << QStringList{"Jean Pierre", "Van Dijk", ""};
        QTest::newRow("one column split at a no-break space")
            << NameColumns::One << QStringList{QStringLiteral("Aa\u00a0Bb")} << QStringList{"Aa", "Bb", ""};
        QTest::newRow("byte of a special letter") << NameColumns::FirstAndSecond << QStringList{QString::fromUtf8("\u00bcapek"), "Bb"}
                                                  << QStringList{QString::fromUtf8("Čapek"), "Bb", ""};
        // Letters the game cannot hold are stored as the two letters they join.
        QTest::newRow("oe ligatures as their two letters")
            << NameColumns::FirstAndSecond << QStringList{QString::fromUtf8("Cœur"), QString::fromUtf8("DE LŒUVRE")}
            << QStringList{"Coeur", "DE LOEUVRE", ""};
    }
    void createsNewPlayers()
    {
        QFETCH(NameColumns, nameColumns);
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);

        Tables &t = db;
        // Sizes before import; the new staff record, player record and link must each be appended
        // at the end with an id equal to its index, e.g. with 7 staff the new record has id 7.
        const int staffCount = t.staff.size();
        const int playerCount = t.players.size();
        const int linkCount = t.staffLinks.size();
        const MatchCounts counts = matchAndImport(
            {transferRow(names, {{BirthDate, "15.06.1995"}, {Nation, "Holland"}, {Club, "Bridgeton"}, {CurrentAbility, "120"}})},
            {}, nameColumns);
        QCOMPARE(counts.toBeCreated, 1);
        QCOMPARE(t.staff.size(), staffCount + 1);
        QCOMPARE(t.players.size(), playerCount + 1);
        QCOMPARE(t.staffLinks.size(), linkCount + 1);

        const StaffRecord &created = t.staff.last();
        QCOMPARE(int(created.id), staffCount);
        QCOMPARE(int(created.playerData), playerCount);
        QCOMPARE(int(created.linkData), linkCount);
        QCOMPARE(int(t.players.last().id), playerCount);
        QCOMPARE(int(t.staffLinks.last().id), linkCount);
        QCOMPARE(toCalendarDate(created.dateOfBirth), QDate(1995, 6, 15));
        // The separate year of birth must agree with the birth date.
        QCOMPARE(int(created.yearOfBirth), 1995);
        QCOMPARE(int(created.club), int(Bridgeton));
        QCOMPARE(int(created.nation), int(Holland));
        QCOMPARE(int(t.players.last().currentAbility), 120);

        // A negative name index means the record has no name of that kind, read here as an empty
        // text.
        const QStringList texts{created.firstName < 0 ? QString() : t.firstNames[created.firstName].cachedText,
                                created.secondName < 0 ? QString() : t.secondNames[created.secondName].cachedText,
                                created.commonName < 0 ? QString() : t.commonNames[created.commonName].cachedText};
        QCOMPARE(texts, expected);
        // New names carry the nation just written.
        if (created.firstName >= 0)
            QCOMPARE(int(t.firstNames[created.firstName].nation), int(Holland));
        if (created.commonName >= 0)
            QCOMPARE(int(t.commonNames[created.commonName].nation), int(Holland));
    }

    void newPlayersReuseNamesOfTheirNation()
    {
        Tables &t = db;
        const int firstNames = t.firstNames.size();
        const int secondNames = t.secondNames.size();
        // "Jan" exists for Holland, "Baker" only for England; the second new Dutch "Baker" reuses the first.
        matchAndImport({transferRow({"Jan", "Baker"}, {{BirthDate, "01.01.2001"}, {Nation, "Holland"}}),
                        transferRow({"Jan", "Baker"}, {{BirthDate, "02.02.2002"}, {Nation, "Holland"}})});
        QCOMPARE(t.firstNames.size(), firstNames);
        QCOMPARE(t.secondNames.size(), secondNames + 1);
        const StaffRecord &a = t.staff[t.staff.size() - 2];
        const StaffRecord &b = t.staff.last();
        // Index 1 is where the fixture's Dutch "Jan" sits.
        QCOMPARE(int(a.firstName), 1);
        QCOMPARE(int(a.secondName), secondNames);
        QCOMPARE(int(b.secondName), secondNames);
        QCOMPARE(int(t.secondNames.last().nation), int(Holland));
    }

    // Letters the game cannot hold are stored as their base letters, so a second import of the
    // same sheet finds the player; rows naming one new player create it once; a row without
    // name text creates nobody.
    void reimportCreatesNothingTwice()
    {
        Tables &t = db;
        const int staffBefore = t.staff.size();
        const QStringList lukasz{QString::fromUtf8("\xc5\x81ukasz"), QString::fromUtf8("Fabia\xc5\x84ski")};
        // The two player rows give the same birth date in two formats, so they name one player;
        // the third row has no name text and creates nobody.
        const QList<QStringList> rows{transferRow(lukasz, {{BirthDate, "15.06.1995"}, {CurrentAbility, "100"}}),
                                      transferRow(lukasz, {{BirthDate, "1995-06-15"}, {CurrentAbility, "120"}}),
                                      transferRow({"", " "}, {{BirthDate, "01.01.1990"}})};
        // The first pass, folding accents, creates the player once from two rows; the second pass
        // keeps accents and must still find that player, so staff grows by exactly one over both
        // passes.
        for (const Accents accents : {Accents::Fold, Accents::Keep}) {
            ImportSettings settings;
            settings.accents = accents;
            const MatchCounts counts = matchAndImport(rows, settings);
            QCOMPARE(t.staff.size(), staffBefore + 1);
            if (accents == Accents::Keep)
                QCOMPARE(counts.matched, 2); // the second run finds the player for both its rows
        }
        const StaffRecord &created = t.staff.last();
        QCOMPARE(t.firstNames[created.firstName].cachedText, QStringLiteral("Lukasz"));
        QCOMPARE(t.secondNames[created.secondName].cachedText, QStringLiteral("Fabianski"));
        QCOMPARE(int(t.players[created.playerData].currentAbility), 120); // the later row updated it
    }

    // Names of other scripts are stored in Latin letters and found again by them; a name the
    // game could only hold with "?" creates nobody and is found by nobody, however many rows
    // give it; neither does a blank line or a row ending before its birth date.
    void otherScriptsAreRomanisedAndNeverMerged()
    {
        Tables &t = db;
        const int staffBefore = t.staff.size();
        const QString born = QStringLiteral("01.01.1990");
        // Seven rows: two Cyrillic names with a birth date, a Cyrillic first name with a second
        // name the game cannot hold, two rows of question marks, a row ending after its names, and
        // a blank line.
        const QList<QStringList> rows{transferRow({QString::fromUtf8("Иван"), QString::fromUtf8("Петров")}, {{BirthDate, born}}),
                                      transferRow({QString::fromUtf8("Олег"), QString::fromUtf8("Иванов")}, {{BirthDate, born}}),
                                      transferRow({QString::fromUtf8("Олег"), QString::fromUtf8("☃☃")}, {{BirthDate, born}}),
                                      transferRow({"????", "??????"}, {{BirthDate, born}}),
                                      transferRow({"????", "??????"}, {{BirthDate, born}}),
                                      QStringList{"Tom", "Baker"},
                                      QStringList{""}};
        MatchCounts counts = matchAndImport(rows);
        // Only the two Cyrillic names create players, and they are created in row order, so the
        // first sits at the old staff count.
        QCOMPARE(counts.toBeCreated, 2);
        QCOMPARE(counts.errored, 4);
        QCOMPARE(t.staff.size(), staffBefore + 2);
        QCOMPARE(t.firstNames[t.staff[staffBefore].firstName].cachedText, QStringLiteral("Ivan"));
        QCOMPARE(t.secondNames[t.staff[staffBefore].secondName].cachedText, QStringLiteral("Petrov"));
        QCOMPARE(t.firstNames[t.staff[staffBefore + 1].firstName].cachedText, QStringLiteral("Oleg"));
        QCOMPARE(t.secondNames[t.staff[staffBefore + 1].secondName].cachedText, QStringLiteral("Ivanov"));

        // A second import of the same rows finds the romanised players and creates no one,
        // including from the question-mark rows.
        counts = matchAndImport(rows);
        QCOMPARE(counts.toBeCreated, 0);
        QCOMPARE(t.staff.size(), staffBefore + 2);
    }

    // Two-digit years by the pivot and a spreadsheet program's day numbers give a new player
    // the date they mean.
    void shortBirthDatesAreReadAsDates_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QDate>("born");
        // Two-digit years up to the pivot read as 19xx: 71 gives 1971 and 30 gives 1930, while 05
        // gives 2005; slashes and one-digit day and month are accepted.
        QTest::newRow("last century") << "14.01.71" << QDate(1971, 1, 14);
        QTest::newRow("this century, slashes, one digit") << "3/7/05" << QDate(2005, 7, 3);
        QTest::newRow("the pivot") << "01.01.30" << QDate(1930, 1, 1);
        // A bare number reads as a spreadsheet day number: 25582 gives 14 January 1970.
        QTest::newRow("a day number") << "25582" << QDate(1970, 1, 14);
    }
    void shortBirthDatesAreReadAsDates()
    {
        QFETCH(QString, cell);
        QFETCH(QDate, born);
        matchAndImport({transferRow({"Aa", "Bb"}, {{BirthDate, cell}})});
        QCOMPARE(toCalendarDate(db.staff.last().dateOfBirth), born);
        QCOMPARE(int(db.staff.last().yearOfBirth), born.year());
    }

    void newPlayerWithoutRealBirthDateKeepsTheDefault()
    {
        // 31 February does not exist, yet the player is still created with its names; only the
        // birth date fields keep a default StaffRecord's values.
        matchAndImport({transferRow({"Aa", "Bb"}, {{BirthDate, "31.02.1995"}})});
        const StaffRecord &created = db.staff.last();
        QCOMPARE(int(created.dateOfBirth.year), int(StaffRecord().dateOfBirth.year));
        QCOMPARE(int(created.dateOfBirth.dayOfYear), int(StaffRecord().dateOfBirth.dayOfYear));
        QCOMPARE(int(created.yearOfBirth), int(StaffRecord().yearOfBirth));
        QCOMPARE(db.firstNames.last().cachedText, QStringLiteral("Aa"));
    }

private:
    // Owned by the test object, made in init and reset in cleanup, so each test has its own.
    std::unique_ptr<WorkingDirectory> workingDirectory;
};

// Generates main for a test that needs no GUI application.
QTEST_GUILESS_MAIN(TransferApplyTest)
#include "TransferApplyTest.moc"
