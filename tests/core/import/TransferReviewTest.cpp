// The review of a matched sheet (status, who, why with the nearest names, possible duplicates,
// unreadable cells) and the change list of an import, on the fixture database.

#include "support/TransferFixture.h"
#include "import/ImportChanges.h"
#include "import/TransferReview.h"

#include <QtTest>

using namespace fixture;

namespace {

// The tables the tests build and read.
Tables db;

using Cells = QMap<int, QString>;

// Matches the rows under the two-name layout and returns the sheet with its result columns; the
// counts are copied out only when a pointer is given.
std::unique_ptr<Spreadsheet> matched(const QList<QStringList> &rows, MatchCounts *counts = nullptr)
{
    auto sheet = transferSheet(NameColumns::FirstAndSecond, rows);
    TransferMatcher matcher(db, *sheet, ImportSettings());
    matcher.detectNameColumns();
    const MatchCounts result = matcher.matchRows();
    if (counts)
        *counts = result;
    return sheet;
}

// Builds a full transfer row; the birth date always comes from born, overwriting any BirthDate in
// data.
QStringList row(const QStringList &names, const QString &born, const Cells &data = {})
{
    Cells cells = data;
    cells.insert(BirthDate, born);
    return transferRow(names, cells);
}

// Copies size raw bytes starting at data.
QByteArray bytesOf(const void *data, int size)
{
    return QByteArray(static_cast<const char *>(data), size);
}

// The staff and player tables as bytes, to compare two imports.
QByteArray tableBytes()
{
    // Appends the player records' bytes to the staff records' bytes, so two imports compare equal
    // only if every record holds the same bytes.
    const Tables &t = db;
    return bytesOf(t.staff.constData(), t.staff.size() * int(sizeof(StaffRecord)))
           + bytesOf(t.players.constData(), t.players.size() * int(sizeof(PlayerRecord)));
}

} // namespace

// Lets ReviewStatus be used as a test data column and fetched with QFETCH.
Q_DECLARE_METATYPE(ReviewStatus)

class TransferReviewTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests: QStandardPaths test mode, the text tables and the locale
    // delimiter.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        initTextTables();
        initLocaleDelimiter();
    }
    // The tables are refilled before each test because tests here rewrite staff ids and import
    // rows into the shared tables.
    void init()
    {
        fillTables(db);
        workingDirectory = std::make_unique<WorkingDirectory>();
    }
    void cleanup() { workingDirectory.reset(); }

    // Each row alone: its status and, in words, who, why, suggestions and warnings. An empty
    // expected text means that part must be empty.
    void review_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<ReviewStatus>("status");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("suggestions");
        QTest::addColumn<QString>("warnings");

        // The description gives name, birth date, club and the staff ID, which is 3 for Tom Baker.
        QTest::newRow("matched: who, born, club, staff ID")
            << row({"Tom", "Baker"}, "03.07.1985") << ReviewStatus::Matched
            << "Tom Baker born 03.07.1985 at Lakeside United Football Club (staff ID 3)" << "" << "";
        // An unknown club is an error. The description names the cell and offers the nearest known
        // name, then " | " and the person.
        QTest::newRow("club a letter off: the nearest name offered")
            << row({"Tom", "Baker"}, "03.07.1985", {{Club, "Lakesid United"}}) << ReviewStatus::Error
            << "Club 'Lakesid United' not found: Lakeside United? | Tom Baker" << "" << "";
        QTest::newRow("both nations misspelt")
            << row({"Tom", "Baker"}, "03.07.1985", {{SecondNation, "Hollandd"}, {Nation, "Holand"}})
            << ReviewStatus::Error << "Nation1 'Holand' not found: Holland? | Nation2 'Hollandd' not found: Holland?"
            << "" << "";
        // When no name is near enough, no suggestion is offered.
        QTest::newRow("nothing near: no suggestion")
            << row({"Tom", "Baker"}, "03.07.1985", {{LoanClub, "Zzyzx Wanderers"}}) << ReviewStatus::Error
            << "On loan from 'Zzyzx Wanderers' not found | Tom Baker" << "" << "";
        // The same birth date and a name one letter off make Tom Baker a possible duplicate.
        QTest::newRow("new player, same birth date and a name a letter off")
            << row({"Tom", "Bakker"}, "03.07.1985") << ReviewStatus::NewPlayer << "New player: Tom Bakker born 03.07.1985"
            << "Possible duplicate: Tom Baker born 03.07.1985" << "";
        // The same name with a birth year one off is also offered as a possible duplicate.
        QTest::newRow("new player, same name and a birth date one year off")
            << row({"Jan", "de Vries"}, "01.03.1985") << ReviewStatus::NewPlayer << "New player: Jan de Vries"
            << "Possible duplicate: Jan de Vries born 01.03.1984" << "";
        // With the accent folded and the days counted across the new year, 28.12.1989 is four days
        // from 01.01.1990.
        QTest::newRow("new player, same name without its accent, born days apart across a new year")
            << row({"Jorg", "Smith"}, "28.12.1989") << ReviewStatus::NewPlayer << "New player: Jorg Smith"
            << QString::fromUtf8("Possible duplicate: J\xc3\xb6rg Smith born 01.01.1990") << "";
        QTest::newRow("new player, nobody like him")
            << row({"Zed", "Nobody"}, "01.01.1991") << ReviewStatus::NewPlayer << "New player: Zed Nobody" << "" << "";
        // The dotted value is read, with a warning showing the number; a word as a rating and a
        // slashed contract end are left unchanged.
        QTest::newRow("a German value, a word for a rating, a slashed date")
            << row({"Tom", "Baker"}, "03.07.1985", {{Value, "1.500.000"}, {Goalkeeper, "abc"}, {ContractEnd, "30/06/2003"}})
            << ReviewStatus::Matched << "Tom Baker" << ""
            << "Contract end '30/06/2003' could not be read as a date: left unchanged | "
               "Value '1.500.000' read as 1500000 | GK 'abc' is not a whole number: left unchanged";
        QTest::newRow("a value in words, a rating with decimals")
            << row({"Tom", "Baker"}, "03.07.1985", {{Value, "ten million"}, {Striker, "15.5"}}) << ReviewStatus::Matched
            << "Tom Baker" << ""
            << "Value 'ten million' could not be read as a number: the value and the world reputation are left "
               "unchanged | ST '15.5' is not a whole number: left unchanged";
        // None of these forms warns: a negative ability, ISO and dotted contract dates, and a dash
        // as the squad number.
        QTest::newRow("readable cells give no warning")
            << row({"Tom", "Baker"}, "03.07.1985",
                   {{Value, "2500000"}, {Goalkeeper, "25"}, {CurrentAbility, "-5"}, {ContractEnd, "2003-06-30"},
                    {ContractStart, "1.7.2001"}, {SquadNumber, "-"}})
            << ReviewStatus::Matched << "Tom Baker" << "" << "";
        // A value with decimals is read without a warning, while a rating of 15.5 is refused.
        QTest::newRow("fractional value: read, no warning")
            << row({"Tom", "Baker"}, "03.07.1985", {{Value, "2500000.50"}}) << ReviewStatus::Matched << "Tom Baker" << ""
            << "";
        // A lone dash in an ability cell is stored as 0 with a warning, yet as a squad number it
        // gives no warning.
        QTest::newRow("lone dash in an ability cell")
            << row({"Tom", "Baker"}, "03.07.1985", {{PotentialAbility, "-"}}) << ReviewStatus::Matched << "Tom Baker"
            << "" << "Potential Ability '-' is not a whole number: stored as 0";
        // An empty birth date still gives a new-player status, but the row is not imported.
        QTest::newRow("no birth date: not imported")
            << row({"Tom", "Baker"}, "") << ReviewStatus::NewPlayer << "New player: Tom Baker" << ""
            << "DOB is empty: the row is not imported";
        QTest::newRow("new player's birth date unreadable")
            << row({"Zed", "Nobody"}, "sometime in 1991") << ReviewStatus::NewPlayer << "New player: Zed Nobody" << ""
            << "DOB 'sometime in 1991' could not be read: the new player gets no birth date";
        // With no name, the description carries no name and no player is created.
        QTest::newRow("no name: nobody is created")
            << row({"", ""}, "01.01.1991") << ReviewStatus::NewPlayer << "New player" << ""
            << "No name: no player is created";
        // A staff member without player data is offered as a duplicate, with his staff ID, rather
        // than matched.
        QTest::newRow("a staff member without player data of the same name and birth date")
            << row({"Jan", "Smith"}, "01.01.1990") << ReviewStatus::NewPlayer << "New player: Jan Smith born 01.01.1990"
            << "Possible duplicate: staff member without player data: staff ID 4 (Jan Smith born 01.01.1990 at "
               "Lakeside United Football Club)"
            << "";
        // 71 is above 29, so the pivot spelt out in the warning reads it as 1971; Tom Baker is
        // offered on his name alone.
        QTest::newRow("two-digit year: read by the pivot and the same name offered")
            << row({"Tom", "Baker"}, "14.01.71") << ReviewStatus::NewPlayer << "New player: Tom Baker born 14.01.1971"
            << "Possible duplicate: Tom Baker born 03.07.1985 at Lakeside United Football Club (staff ID 0)"
            << "DOB '14.01.71' has a two-digit year: read as 14.01.1971 (00 to 29 as 2000 to 2029 and 30 to 99 as 1930 to 1999)";
        // 25582 is 13 days after 25569, which stands for 01.01.1970, giving 14.01.1970.
        QTest::newRow("a spreadsheet's day number: read as its date and the same name offered")
            << row({"Jan", "de Vries"}, "25582") << ReviewStatus::NewPlayer << "New player: Jan de Vries born 14.01.1970"
            << "Possible duplicate: Jan de Vries born 01.03.1984"
            << "DOB '25582' is a spreadsheet program's day number: read as 14.01.1970";
        // Names in another script that the game can hold in Latin letters become a new player,
        // with a warning giving each stored form.
        QTest::newRow("Cyrillic: stored in Latin letters")
            << row({QString::fromUtf8("\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd"), QString::fromUtf8("\xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2")}, "01.01.1990")
            << ReviewStatus::NewPlayer << QString::fromUtf8("New player: \xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd") << ""
            << QString::fromUtf8("First Name '\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd' is stored as 'Ivan' | "
                                 "Last Name '\xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2' is stored as 'Petrov'");
        // When a letter has no stored form, the row is an error that names nobody, and the name is
        // shown as the game would read it.
        QTest::newRow("a name the game cannot store: an error that names nobody")
            << row({"Tom", QString::fromUtf8("\xe2\x98\x83")}, "03.07.1985") << ReviewStatus::Error
            << QString::fromUtf8("The name 'Tom \xe2\x98\x83' cannot be stored by the game (it would read 'Tom ?')") << ""
            << QString::fromUtf8("Last Name '\xe2\x98\x83' would be stored as '?': the game cannot hold some of its letters");
        // A row of two cells stops before its DOB column and is an error.
        QTest::newRow("a row that ends before its birth date")
            << QStringList{"Tom", "Baker"} << ReviewStatus::Error << "The row ends before its DOB column" << ""
            << "DOB is empty: the row is not imported";
    }
    void review()
    {
        QFETCH(QStringList, cells);
        QFETCH(ReviewStatus, status);
        QFETCH(QString, description);
        QFETCH(QString, suggestions);
        QFETCH(QString, warnings);

        // Each case is matched alone, so its row is row 0.
        const auto sheet = matched({cells});
        const TransferReview review(db, *sheet, NameColumns::FirstAndSecond, ImportSettings());
        const RowReview r = review.review(0);
        // The status is checked both through the review and through the row's own record.
        QCOMPARE(review.status(0), status);
        QCOMPARE(r.status, status);
        // Only the start of the description and of the suggestions is fixed, so what follows may
        // vary.
        QVERIFY2(r.description().startsWith(description), qPrintable(r.description()));
        if (suggestions.isEmpty())
            QCOMPARE(r.suggestions(), QString());
        else
            QVERIFY2(r.suggestions().startsWith(suggestions), qPrintable(r.suggestions()));
        // Warnings are compared whole; the " | " in the expected text is RowReview::separator.
        QCOMPARE(r.warnings.join(RowReview::separator), warnings);
        // A report writes each text as one spreadsheet cell.
        for (const QString &text : {r.description(), r.suggestions(), warnings})
            QVERIFY2(!text.contains(',') && !text.contains(';'), qPrintable(text));
    }

    // The rows counted in each summary box are the rows the review files under it, and a
    // protected player's row says so.
    void countsInAgreesWithTheSummary()
    {
        // Jan de Vries is protected through the listed file, with his Staff ID cell left empty.
        writeLatin1(protectedPlayersFileName, QStringLiteral("First Name,Second Name,Date of Birth,Staff ID\r\n"
                                                             "Jan,de Vries,01.03.1984,\r\n"));
        MatchCounts counts;
        // Five rows: a match, the protected player, a new player with an unknown club, Tom again
        // with an unknown nation, and another new player.
        const auto sheet = matched({row({"Tom", "Baker"}, "03.07.1985"), row({"Jan", "de Vries"}, "01.03.1984"),
                                    row({"Zed", "Nobody"}, "01.01.1991", {{Club, "Nowhere"}}),
                                    row({"Tom", "Baker"}, "03.07.1985", {{Nation, "Atlantis"}}),
                                    row({"Ann", "Other"}, "02.02.1992")},
                                   &counts);
        const TransferReview review(db, *sheet, NameColumns::FirstAndSecond, ImportSettings());
        // Counter values PlayersMatched to RowsWithErrors index this array, so they are taken as 0
        // to 3 in the order of these counts.
        const int expected[] = {counts.matched, counts.toBeCreated, counts.protectedPlayers, counts.errored};
        // For each summary box, the rows that countsIn files under it are counted, and the total
        // must equal the matcher's count.
        for (int counter = TransferReview::PlayersMatched; counter <= TransferReview::RowsWithErrors; ++counter) {
            int rows = 0;
            for (int r = 0; r < review.rowCount(); ++r)
                rows += review.countsIn(r, TransferReview::Counter(counter)) ? 1 : 0;
            QCOMPARE(rows, expected[counter]);
        }
        QCOMPARE(counts.protectedPlayers, 1);
        QCOMPARE(review.status(1), ReviewStatus::Protected);
        // The new player with an unknown club is filed as an error, not as new.
        QCOMPARE(review.status(2), ReviewStatus::Error);
        QCOMPARE(review.status(4), ReviewStatus::NewPlayer);
    }

    // A database whose staff ids are not their positions (it loads, with a notice): the review
    // and the change list name the person the Staff ID is, and the import changes him.
    void idsThatAreNotPositions()
    {
        // Tom Baker (position 3) and the coach (position 4) carry each other's ids; Jan de
        // Vries carries an id beyond the table.
        db.staff[TomBaker].id = JanSmithCoach;
        db.staff[JanSmithCoach].id = TomBaker;
        db.staff[JanDeVries].id = 40;
        // Row 0 sets a goalkeeper rating to show where the import writes it; row 2 looks like Tom,
        // and row 3 is new.
        auto sheet = matched({row({"Tom", "Baker"}, "03.07.1985", {{Goalkeeper, "19"}}), row({"Jan", "de Vries"}, "01.03.1984"),
                              row({"Tom", "Bakker"}, "03.07.1985"), row({"Zed", "Nobody"}, "01.01.1991")});
        // The StaffId column holds the id that Tom's record carries, which is now the coach's
        // value.
        QCOMPARE(resultCells(*sheet, 0).value(StaffId), qint32(JanSmithCoach)); // Tom Baker's id
        const TransferReview review(db, *sheet, NameColumns::FirstAndSecond, ImportSettings());
        // All rows are reviewed once first, and each is reviewed again below.
        for (int r = 0; r < review.rowCount(); ++r)
            review.review(r);
        // Tom's record now carries id 4, and the review shows that id.
        QCOMPARE(review.review(0).who, QStringLiteral("Tom Baker born 03.07.1985 at Lakeside United Football Club (staff ID 4)"));
        QVERIFY2(review.review(1).who.startsWith("Jan de Vries born 01.03.1984"), qPrintable(review.review(1).who));
        QVERIFY2(review.review(2).suggestions().contains("Tom Baker born 03.07.1985 at Lakeside United Football Club (staff ID 4)"),
                 qPrintable(review.review(2).suggestions()));

        // A fresh matcher imports the sheet that is already matched; the first argument stays null
        // and the change list is collected through the second.
        TransferMatcher matcher(db, *sheet, ImportSettings());
        matcher.detectNameColumns();
        ImportChanges changes;
        matcher.importRows(nullptr, &changes);
        // The rating lands in the player data of the record at Tom's position, the record his
        // Staff ID names.
        QCOMPARE(int(db.players.at(db.staff.at(TomBaker).playerData).goalkeeper), 19);
        // The change item holds the position; staffId turns it back into the id that record
        // carries.
        QCOMPARE(changes.items.first().staff, qint32(TomBaker));
        QCOMPARE(ImportChanges::staffId(db, changes.items.first().staff), qint32(JanSmithCoach));
        // The new player's creation is the last change.
        QVERIFY(ImportChanges::describe(db, changes.items.last()).startsWith("Created: Zed Nobody"));
    }

    // Blank lines are no rows; the rows after one keep the number a spreadsheet program shows.
    void blankLinesAreNoRowsButKeepTheNumbering()
    {
        MatchCounts counts;
        // A one-cell blank, a row of blanks and a tab, and an empty row at the end are all
        // dropped.
        const auto sheet = matched({row({"Tom", "Baker"}, "03.07.1985"), QStringList{""}, QStringList{" ", "", "\t"},
                                    row({"Zed", "Nobody"}, "01.01.1991"), QStringList{}},
                                   &counts);
        QCOMPARE(sheet->dataRowCount(), 2);
        QCOMPARE(counts.matched + counts.toBeCreated, 2);
        const TransferReview review(db, *sheet, NameColumns::FirstAndSecond, ImportSettings());
        // The header is sheet row 1, so Tom is row 2, and Zed, after two blank lines, is row 5.
        QCOMPARE(review.sheetRowNumber(0), 2);
        QCOMPARE(review.sheetRowNumber(1), 5);
    }

    // Results are nearest first and at most three, with letter case ignored; an empty query, or
    // nothing near, returns an empty list.
    void nearestTextsAreNearestFirstAndAtMostThree()
    {
        const QStringList clubs{"Rovers", "Rivers", "Ravers", "Rovers FC", "Rovex", "Lakeside"};
        // The exact name comes first, and only three of the near names are kept.
        QCOMPARE(TransferReview::nearestTexts("Rovers", clubs), (QStringList{"Rovers", "Rivers", "Ravers"}));
        QCOMPARE(TransferReview::nearestTexts("ROVERZ", {"Lakeside", "Rovers"}), QStringList{"Rovers"});
        QCOMPARE(TransferReview::nearestTexts("Qqqqqq", clubs), QStringList());
        QCOMPARE(TransferReview::nearestTexts("", clubs), QStringList());
    }

    // The change list names each field the import changed with its old and new value, a new
    // player once however many rows name him, and nothing for cells that change nothing; the
    // import itself writes the same with and without the list.
    void changeList()
    {
        // Four rows: Tom with three changed cells, Jan with a new nation, and Zed twice, once to
        // create him and once to change his striker rating.
        const QList<QStringList> rows{
            row({"Tom", "Baker"}, "03.07.1985", {{Club, "Rovers FC"}, {Goalkeeper, "15"}, {ContractEnd, "30.06.2003"}}),
            row({"Jan", "de Vries"}, "01.03.1984", {{Nation, "Holland"}}),
            row({"Zed", "Nobody"}, "01.01.1991", {{Nation, "Holland"}, {Striker, "12"}}),
            row({"Zed", "Nobody"}, "01.01.1991", {{Striker, "14"}}),
        };
        // Without the list first, for the bytes.
        {
            // Scoped so that this sheet and matcher are gone before the tables are read.
            auto sheet = matched(rows);
            TransferMatcher matcher(db, *sheet, ImportSettings());
            matcher.detectNameColumns();
            matcher.importRows();
        }
        const QByteArray withoutList = tableBytes();

        // Refilled so the second import starts from the same tables as the first.
        fillTables(db);
        const qint32 tomGoalkeeper = db.players.at(db.staff.at(TomBaker).playerData).goalkeeper;
        // The created player takes the first position past the end of the table as it stands
        // before the import.
        const qint32 firstNew = db.staff.size();
        auto sheet = matched(rows);
        const TransferReview review(db, *sheet, NameColumns::FirstAndSecond, ImportSettings());
        TransferMatcher matcher(db, *sheet, ImportSettings());
        matcher.detectNameColumns();
        ImportChanges changes;
        matcher.importRows(nullptr, &changes);
        // Collecting the change list must leave the tables byte for byte as the import without it
        // did.
        QCOMPARE(tableBytes(), withoutList);

        QStringList lines;
        for (const ImportChange &change : changes.items)
            lines << QStringLiteral("%1 %2 %3").arg(change.row).arg(ImportChanges::staffId(db, change.staff)).arg(ImportChanges::describe(db, change));
        const QString tom = QStringLiteral("0 %1 ").arg(TomBaker);
        const QString zed = QStringLiteral("%1 ").arg(firstNew);
        // Tom's changes come in the order club, contract end, GK, followed by Jan's nation and
        // then Zed's creation.
        const QStringList expected{
            tom + "Club: Lakeside United Football Club \u2192 Hillford Rovers",
            tom + "Contract end: none \u2192 30.06.2003",
            tom + QStringLiteral("GK: %1 \u2192 15").arg(tomGoalkeeper),
            QStringLiteral("1 %1 Nation1: England \u2192 Holland").arg(JanDeVries),
            "2 " + zed + QStringLiteral("Created: Zed Nobody (staff ID %1)").arg(firstNew),
        };
        QCOMPARE(lines.mid(0, 5), expected);
        // The new player's fields from their defaults, then the second row's update of him.
        QVERIFY2(lines.last().startsWith("3 " + zed + "ST: 12 \u2192 14"), qPrintable(lines.join('\n')));
        // Zed is created once, though two rows name him.
        QCOMPARE(lines.filter("Created").size(), 1);

        // After the import the review made at matching still words the rows: a created player is
        // nobody's possible duplicate, not even his own row's.
        QCOMPARE(review.review(2).possibleDuplicates, QStringList());
        // Tom's three changes and Jan's one come first, so row 2's changes start at item 4.
        QCOMPARE(changes.rowRange(2).first, 4);
        // The last row's range ends at the end of the list.
        QCOMPARE(changes.rowRange(3).second, changes.items.size());
        // Row 1's range is half-open and holds item 3 alone.
        QCOMPARE(changes.rowRange(1), qMakePair(3, 4));
    }

private:
    // Made fresh in init and destroyed in cleanup, once per test.
    std::unique_ptr<WorkingDirectory> workingDirectory;
};

// Runs the tests without a GUI application; the moc include serves the test class declared in this
// file.
QTEST_GUILESS_MAIN(TransferReviewTest)
#include "TransferReviewTest.moc"
