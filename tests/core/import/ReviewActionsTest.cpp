// What a user does with a review before importing, on the fixture database: the facets each row
// falls in, the structured suggestions and duplicates, fixing a row in place (a chosen name, a
// chosen "Same player") and deciding row by row which rows are imported; and the change list
// written as the import runs.

#include "support/TransferFixture.h"
#include "import/ImportChanges.h"
#include "import/TransferReports.h"
#include "import/TransferReview.h"
#include "sample/SampleDatabase.h"
#include "sample/SampleTransfers.h"

#include <QBitArray>
#include <QtTest>

using namespace fixture;

namespace {

Tables db;

using Cells = QMap<int, QString>;

QStringList row(const QStringList &names, const QString &born, const Cells &data = {})
{
    Cells cells = data;
    cells.insert(BirthDate, born);
    return transferRow(names, cells);
}

QByteArray bytesOf(const void *data, int size)
{
    return QByteArray(static_cast<const char *>(data), size);
}

// The tables an import writes, as bytes.
QByteArray tableBytes()
{
    QByteArray bytes = bytesOf(db.staff.constData(), db.staff.size() * int(sizeof(StaffRecord)))
                       + bytesOf(db.players.constData(), db.players.size() * int(sizeof(PlayerRecord)))
                       + bytesOf(db.staffLinks.constData(), db.staffLinks.size() * int(sizeof(StaffLinkRecord)));
    for (const QVector<NameRecord> *names : {&db.firstNames, &db.secondNames, &db.commonNames}) {
        for (const NameRecord &name : *names)
            bytes += QString(name.cachedText).toUtf8() + '\n';
    }
    return bytes;
}

// A matched sheet with the matcher that matched it (kept for fixing rows in place).
struct Matched
{
    std::unique_ptr<Spreadsheet> sheet;
    std::unique_ptr<TransferMatcher> matcher;
    MatchCounts counts;

    explicit Matched(const QList<QStringList> &rows)
        : sheet(transferSheet(NameColumns::FirstAndSecond, rows))
        , matcher(std::make_unique<TransferMatcher>(db, *sheet, ImportSettings()))
    {
        matcher->detectNameColumns();
        counts = matcher->matchRows();
    }
    TransferReview review() const { return TransferReview(db, *sheet, NameColumns::FirstAndSecond, ImportSettings()); }
};

void protectJanDeVries()
{
    writeLatin1(protectedPlayersFileName, QStringLiteral("First Name,Second Name,Date of Birth,Staff ID\r\n"
                                                         "Jan,de Vries,01.03.1984,\r\n"));
}

} // namespace

Q_DECLARE_METATYPE(ReviewFacet)

class ReviewActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        initTextTables();
        initLocaleDelimiter();
    }
    void init()
    {
        fillTables(db);
        workingDirectory = std::make_unique<WorkingDirectory>();
    }
    void cleanup() { workingDirectory.reset(); }

    // Each row falls in exactly one facet, which agrees with its status and with what its review
    // says; the facets add up to the rows.
    void facetsAddUpAndMatchTheStatuses()
    {
        protectJanDeVries();
        const Matched m({row({"Tom", "Baker"}, "03.07.1985"),                                   // matched
                         row({"Tom", "Baker"}, "03.07.1985", {{Value, "ten million"}}),         // a warning
                         row({"Zed", "Nobody"}, "01.01.1991"),                                  // new
                         row({"Tom", "Bakker"}, "03.07.1985"),                                  // like Tom Baker
                         row({"Jan", "de Vries"}, "01.03.1984", {{Value, "ten million"}}),      // protected
                         row({"Zed", "Nobody"}, "01.01.1991", {{Club, "Nowhere"}}),             // new, but an error
                         row({"", ""}, "01.01.1991")});                                         // no name: a warning
        const TransferReview review = m.review();
        const QList<ReviewFacet> expected{ReviewFacet::Matched,   ReviewFacet::MatchedWithWarnings, ReviewFacet::NewPlayer,
                                          ReviewFacet::PossibleDuplicate, ReviewFacet::Protected, ReviewFacet::Error,
                                          ReviewFacet::NewPlayer};
        QVector<int> tally(reviewFacetCount, 0);
        for (int r = 0; r < review.rowCount(); ++r) {
            const ReviewFacet facet = review.facet(r);
            QCOMPARE(facet, expected.at(r));
            ++tally[int(facet)];
            const RowReview words = review.review(r);
            const ReviewStatus status = review.status(r);
            switch (facet) {
            case ReviewFacet::Error:
                QCOMPARE(status, ReviewStatus::Error);
                break;
            case ReviewFacet::Protected:
                QCOMPARE(status, ReviewStatus::Protected);
                break;
            case ReviewFacet::NewPlayer:
            case ReviewFacet::PossibleDuplicate:
                QCOMPARE(status, ReviewStatus::NewPlayer);
                QCOMPARE(!words.duplicates.isEmpty(), facet == ReviewFacet::PossibleDuplicate);
                break;
            case ReviewFacet::Matched:
            case ReviewFacet::MatchedWithWarnings:
                QCOMPARE(status, ReviewStatus::Matched);
                QCOMPARE(!words.warnings.isEmpty(), facet == ReviewFacet::MatchedWithWarnings);
                break;
            }
        }
        QCOMPARE(review.facetCounts(), tally);
        TransferReview prepared = m.review();
        QVERIFY(prepared.prepareFacets());
        QCOMPARE(prepared.facetCounts(), tally);
        QCOMPARE(TransferReview::facetText(ReviewFacet::MatchedWithWarnings), QStringLiteral("Matched with warnings"));
        QCOMPARE(TransferReview::facetText(ReviewFacet::PossibleDuplicate), QStringLiteral("Possible duplicate"));
        // The summary boxes keep the matching's counts.
        const MatchCounts counts = review.matchCounts();
        QCOMPARE(counts.matched, m.counts.matched);
        QCOMPARE(counts.toBeCreated, m.counts.toBeCreated);
        QCOMPARE(counts.protectedPlayers, m.counts.protectedPlayers);
        QCOMPARE(counts.errored, m.counts.errored);
    }

    // An errored row names each cell that named nothing with its column, text, lookup file and
    // the nearest names; a new player his possible duplicates by staff record.
    void suggestionsAndDuplicatesAreStructured()
    {
        const Matched m({row({"Tom", "Baker"}, "03.07.1985", {{Club, "Lakesid  United"}, {Nation, "Holand"}, {LoanClub, "Zzyzx"}}),
                         row({"Tom", "Bakker"}, "03.07.1985")});
        const TransferReview review = m.review();
        const RowReview errored = review.review(0);
        QCOMPARE(errored.cellSuggestions.size(), 3);
        QCOMPARE(errored.problems.size(), 3);
        const CellSuggestion &nation = errored.cellSuggestions.at(0);
        QCOMPARE(nation.column, sheetColumn(NameColumns::FirstAndSecond, Nation));
        QCOMPARE(nation.lookup, quint8(LookupTable::NationAliases));
        QCOMPARE(nation.text, QStringLiteral("Holand"));
        QCOMPARE(nation.names, QStringList{"Holland"});
        const CellSuggestion &club = errored.cellSuggestions.at(1);
        QCOMPARE(club.column, sheetColumn(NameColumns::FirstAndSecond, Club));
        QCOMPARE(club.lookup, quint8(LookupTable::ClubAliases));
        QCOMPARE(club.text, QStringLiteral("Lakesid United"));
        QCOMPARE(club.names, QStringList{"Lakeside United"});
        QCOMPARE(errored.cellSuggestions.at(2).names, QStringList());

        const RowReview created = review.review(1);
        QCOMPARE(created.duplicates.size(), 2);
        QCOMPARE(created.duplicates.at(0).staffPosition, qint32(TomBakerFirst));
        QCOMPARE(created.duplicates.at(1).staffId, qint32(TomBaker));
        QCOMPARE(created.possibleDuplicates.at(1), created.duplicates.at(1).text);
        QVERIFY(created.duplicates.at(1).text.startsWith("Tom Baker born 03.07.1985"));
    }

    // A chosen name replaces the cell and the row is matched again: its status, facet and counts
    // follow, and the import writes the club; putting the text back undoes it.
    void aChosenNameMatchesTheRowAgain()
    {
        Matched m({row({"Tom", "Baker"}, "03.07.1985", {{Club, "Lakesid United"}}), row({"Zed", "Nobody"}, "01.01.1991")});
        TransferReview review = m.review();
        QVERIFY(review.prepareFacets());
        QCOMPARE(review.facet(0), ReviewFacet::Error);
        const CellSuggestion suggestion = review.review(0).cellSuggestions.value(0);
        QCOMPARE(suggestion.names.value(0), QStringLiteral("Lakeside United"));

        m.sheet->setCell(0, suggestion.column, suggestion.names.first());
        QVERIFY(m.matcher->rematchRow(0));
        review.rowChanged(0);
        QCOMPARE(review.status(0), ReviewStatus::Matched);
        QCOMPARE(review.facet(0), ReviewFacet::Matched);
        QCOMPARE(review.facetCounts().at(int(ReviewFacet::Error)), 0);
        QCOMPARE(review.facetCounts().at(int(ReviewFacet::Matched)), 1);
        QCOMPARE(review.matchCounts().errored, 0);

        // Undone: the sheet's text again, and the error with it.
        m.sheet->setCell(0, suggestion.column, suggestion.text);
        QVERIFY(m.matcher->rematchRow(0));
        review.rowChanged(0);
        QCOMPARE(review.facet(0), ReviewFacet::Error);
        QCOMPARE(review.facetCounts().at(int(ReviewFacet::Error)), 1);

        // Chosen once more and imported: the player moves to the club.
        db.staff[TomBaker].club = Rovers;
        m.sheet->setCell(0, suggestion.column, suggestion.names.first());
        QVERIFY(m.matcher->rematchRow(0));
        m.matcher->importRows();
        QCOMPARE(qint32(db.staff[TomBaker].club), qint32(Lakeside));
        // A sheet saved after the fix holds the corrected text.
        QCOMPARE(m.sheet->cell(0, suggestion.column), QStringLiteral("Lakeside United"));
    }

    // "Same player": a new player's row becomes a match of the chosen staff member, also when the
    // row is matched again, and the import updates him instead of creating one; a negative staff
    // ID gives the row back to its cells.
    void aChosenDuplicateIsTheSamePlayer()
    {
        Matched m({row({"Tom", "Bakker"}, "03.07.1985", {{Goalkeeper, "17"}, {Club, "Lakesid United"}})});
        TransferReview review = m.review();
        QCOMPARE(review.facet(0), ReviewFacet::Error);
        const DuplicateCandidate same = review.review(0).duplicates.value(1);
        QCOMPARE(same.staffId, qint32(TomBaker));

        QVERIFY(!m.matcher->setRowStaff(0, 999)); // no staff member carries it
        QVERIFY(m.matcher->setRowStaff(0, same.staffId));
        review.rowChanged(0);
        QCOMPARE(review.staffId(0), qint32(TomBaker));
        QCOMPARE(m.matcher->chosenStaff(0), qint32(TomBaker));
        // Fixing the club then keeps the choice.
        m.sheet->setCell(0, sheetColumn(NameColumns::FirstAndSecond, Club), QStringLiteral("Lakeside United"));
        QVERIFY(m.matcher->rematchRow(0));
        review.rowChanged(0);
        QCOMPARE(review.status(0), ReviewStatus::Matched);
        QCOMPARE(review.facet(0), ReviewFacet::Matched);

        QVERIFY(m.matcher->setRowStaff(0, -1));
        review.rowChanged(0);
        QCOMPARE(review.status(0), ReviewStatus::NewPlayer);
        QVERIFY(m.matcher->setRowStaff(0, same.staffId));

        const int staffBefore = db.staff.size();
        m.matcher->importRows();
        QCOMPARE(db.staff.size(), staffBefore);
        QCOMPARE(int(db.players.at(db.staff.at(TomBaker).playerData).goalkeeper), 17);
    }

    // Rows left out change nothing: the tables equal those of an import of a sheet without them,
    // and the import says how many it left out. Without a choice it applies exactly the rows
    // the review imports by default.
    void rowsLeftOutChangeNothing()
    {
        const QList<QStringList> rows{row({"Tom", "Baker"}, "03.07.1985", {{Goalkeeper, "15"}}),
                                      row({"Zed", "Nobody"}, "01.01.1991", {{Nation, "Atlantis"}}),
                                      row({"Ann", "Other"}, "02.02.1992", {{Striker, "12"}}),
                                      row({"Tom", "Baker"}, "", {{Goalkeeper, "3"}}), // no birth date: never applied
                                      row({"Ann", "Other"}, "02.02.1992", {{Striker, "14"}})};
        Matched without({rows.at(0), rows.at(2), rows.at(3)});
        without.matcher->importRows();
        const QByteArray expected = tableBytes();

        fillTables(db);
        Matched m(rows);
        const TransferReview review = m.review();
        QBitArray chosen(rows.size(), true);
        chosen.clearBit(1);
        chosen.clearBit(3);
        chosen.clearBit(4);
        QCOMPARE(m.matcher->importRows(nullptr, nullptr, &chosen), 2); // the row without a birth date is not one
        QCOMPARE(tableBytes(), expected);

        fillTables(db);
        Matched all(rows);
        const TransferReview allReview = all.review();
        int byDefault = 0;
        for (int r = 0; r < allReview.rowCount(); ++r)
            byDefault += allReview.importsByDefault(r) ? 1 : 0;
        QCOMPARE(byDefault, 4);
        const QBitArray none(rows.size(), false);
        QCOMPARE(all.matcher->importRows(nullptr, nullptr, &none), byDefault);
        QCOMPARE(review.importsByDefault(3), false);
    }

    // The change list written as the import runs holds the bytes of the one written from memory
    // afterwards (Latin-1 while every text fits, else UTF-8 with a byte-order mark), and an
    // import with either writes the same tables.
    void changeListWrittenAsTheImportRuns_data()
    {
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("every text Latin-1") << QStringLiteral("Nowak") << QByteArray("Row,Staff ID,Player,Field,Old,New\r\n");
        QTest::newRow("a letter beyond Latin-1") << QString::fromUtf8("\xc4\x8c" "ech")
                                                 << QByteArray("\xef\xbb\xbfRow,Staff ID,Player,Field,Old,New\r\n");
    }
    void changeListWrittenAsTheImportRuns()
    {
        QFETCH(QString, secondName);
        QFETCH(QByteArray, start);
        const QList<QStringList> rows{
            row({"Tom", "Baker"}, "03.07.1985", {{Club, "Rovers FC"}, {Goalkeeper, "15"}, {ContractEnd, "30.06.2003"}}),
            row({"Jan", "de Vries"}, "01.03.1984", {{Nation, "Holland"}}),
            row({QString::fromUtf8("J\xc3\xb6rg"), secondName}, "01.01.1991", {{Nation, "Holland"}, {Striker, "12"}}),
            row({QString::fromUtf8("J\xc3\xb6rg"), secondName}, "01.01.1991", {{Striker, "14"}}),
        };
        Matched inMemory(rows);
        ImportChanges changes;
        inMemory.matcher->importRows(nullptr, &changes);
        const QByteArray tables = tableBytes();
        QString error;
        QVERIFY2(TransferReports::writeChangeList(db, *inMemory.sheet, changes, "memory.csv", &error), qPrintable(error));

        fillTables(db);
        Matched streamed(rows);
        ChangeListWriter writer(db, *streamed.sheet, NameColumns::FirstAndSecond);
        QVERIFY(writer.open("streamed.csv"));
        streamed.matcher->importRows(nullptr, &writer);
        QVERIFY(!QFile::exists("streamed.csv")); // nothing replaces the target before the commit
        QVERIFY(writer.commit());
        QCOMPARE(tableBytes(), tables);
        QCOMPARE(readBytes("streamed.csv"), readBytes("memory.csv"));
        QVERIFY(readBytes("memory.csv").startsWith(start));
        // One line per change after the header.
        QCOMPARE(readBytes("memory.csv").count('\n'), changes.items.size() + 1);
    }

    // The sample's first rows show what the review tells, each as its facet and with what makes
    // it useful: the suggestion, the likely duplicate, the warning.
    void theSampleShowsWhatTheReviewTells()
    {
        Tables sample;
        buildSampleTables(sample, true);
        Spreadsheet sheet(true);
        Spreadsheet protectedPlayers(false);
        const SampleTransferPlan plan = SampleTransfers::samplePlan(true);
        SampleTransfers::fill(sample, sheet, protectedPlayers, plan);
        TransferMatcher matcher(sample, sheet, ImportSettings());
        matcher.detectNameColumns();
        const MatchCounts counts = matcher.matchRows();
        QCOMPARE(sheet.dataRowCount(), plan.rows);
        QCOMPARE(counts.toBeCreated, plan.newPlayers + plan.unnamedRows);
        QCOMPARE(counts.errored, plan.erroredRows);

        const TransferReview review(sample, sheet, matcher.names, ImportSettings(), matcher.staffKeys());
        const QList<ReviewFacet> expected{ReviewFacet::Error, ReviewFacet::Error, ReviewFacet::PossibleDuplicate,
                                          ReviewFacet::PossibleDuplicate, ReviewFacet::MatchedWithWarnings,
                                          ReviewFacet::Matched, ReviewFacet::NewPlayer};
        QCOMPARE(SampleTransferPlan::showcaseRows, expected.size());
        for (int r = 0; r < expected.size(); ++r)
            QCOMPARE(review.facet(r), expected.at(r));
        for (int r : {0, 1})
            QVERIFY2(!review.review(r).cellSuggestions.value(0).names.isEmpty(), qPrintable(review.review(r).description()));
        QVERIFY(sheet.cell(5, sheetColumn(NameColumns::FirstSecondCommon, BirthDate)).contains('-')); // written yyyy-mm-dd
        QCOMPARE(review.review(6).warnings, QStringList{"No name: no player is created"});
    }

private:
    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<WorkingDirectory> workingDirectory;
};

QTEST_GUILESS_MAIN(ReviewActionsTest)
#include "ReviewActionsTest.moc"
