// Acting on the review in the "Transfer Import" tab: the facet chips (each row in one, adding up
// to the sheet, each its own colour and word), deciding row by row which rows Import Data
// applies, and fixing a row in place (a suggested name, "Same player", an alias remembered for
// the next sheet), each correction undone by the tab's undo stack, also around Undo Import.

#include "importtab/FacetChips.h"
#include "importtab/ReviewDetailPane.h"
#include "importtab/ReviewModel.h"
#include "importtab/SummaryItem.h"
#include "importtab/TransferImporter.h"
#include "import/LookupTable.h"
#include "shell/SettingsFile.h"
#include "support/ScriptedPrompter.h"
#include "support/TransferFixture.h"

#include <QBitArray>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace fixture;

namespace {

// One row of each facet, two errors with a suggestion each, and a row without a birth date.
enum SheetRow {
    ClubMisspelt,      // Tom Baker, "Lakesid United": an error, "Lakeside United" suggested
    NewPlayerRow,      // Zed Nobody
    ProtectedRow,      // Jan de Vries, on the protected list
    LikelyTomBaker,    // Tom Bakker, a letter off Tom Baker: a possible duplicate
    NationMisspelt,    // Jan de Vries, "Hollland": an error, "Holland" suggested
    NoBirthDate,       // never imported
    UnreadableValue,   // Tom Baker, Value "ten million": matched with warnings
    MatchedRow,        // Tom Baker, to Rovers FC
    SheetRows
};

QList<QStringList> sheetRows()
{
    return {transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}, {Club, "Lakesid United"}, {Goalkeeper, "17"}}),
            transferRow({"Zed", "Nobody"}, {{BirthDate, "01.01.1991"}, {Club, "Bridgeton"}}),
            transferRow({"Jan", "de Vries"}, {{BirthDate, "01.03.1984"}, {Goalkeeper, "19"}}),
            transferRow({"Tom", "Bakker"}, {{BirthDate, "03.07.1985"}, {Goalkeeper, "11"}}),
            transferRow({"Jan", "de Vries"}, {{BirthDate, "01.03.1984"}, {Nation, "Hollland"}, {Striker, "15"}}),
            transferRow({"Amy", "Later"}, {{Club, "Rovers FC"}}),
            transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}, {Value, "ten million"}}),
            transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}, {Club, "Rovers FC"}, {Caps, "12"}})};
}

QList<int> shownRows(const ReviewModel &model)
{
    QList<int> rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.dataRow(r);
    return rows;
}

// The facet a row's status allows: the facets refine the four statuses.
bool facetFitsStatus(ReviewFacet facet, ReviewStatus status)
{
    switch (facet) {
    case ReviewFacet::Matched:
    case ReviewFacet::MatchedWithWarnings:
        return status == ReviewStatus::Matched;
    case ReviewFacet::NewPlayer:
    case ReviewFacet::PossibleDuplicate:
        return status == ReviewStatus::NewPlayer;
    case ReviewFacet::Protected:
        return status == ReviewStatus::Protected;
    case ReviewFacet::Error:
        return status == ReviewStatus::Error;
    }
    return false;
}

} // namespace

class ReviewDecisionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void facetsAddUpAndMatchTheStatuses();
    void uncheckedRowsChangeNothing();
    void skipRowsWithErrorsLeavesThemOut();
    void chosenNameFixesTheSheetAndIsUndone();
    void chosenDuplicateIsTheSamePlayerAndIsUndone();
    void rememberedAliasMatchesTheNextSheet();

private:
    void openSheet(const QList<QStringList> &rows = sheetRows());
    void click(const QString &text);
    // Makes a data row current and chooses the pane's line starting with prefix.
    bool chooseInPane(int row, const QString &prefix);
    int facetOf(int row) const { return tab->reviewModel()->facetOf(row); }
    QString box(int counter) const { return tab->counterBox(counter)->valueText(); }

    std::unique_ptr<WorkingDirectory> workingDirectory;
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TransferImporter> tab;
    QStringList status;
    QString sheetPath;
    Tables db;
};

void ReviewDecisionsTest::init()
{
    workingDirectory = std::make_unique<WorkingDirectory>();
    writeLatin1(protectedPlayersFileName,
                QStringLiteral("First Name,Second Name,Date of Birth,Staff ID\r\nJan,de Vries,01.03.1984,\r\n"));
    fillTables(db);
    settings = std::make_unique<SettingsFile>(workingDirectory->path() + QStringLiteral("/settings.dat"));
    prompter = std::make_unique<ScriptedPrompter>();
    tab = std::make_unique<TransferImporter>(db, *settings, TransferImportSlots{});
    connect(tab.get(), &TransferImporter::statusMessage, tab.get(), [this](const QString &text) { status << text; });
    tab->resize(1100, 600);
    tab->show();
    status.clear();
}

void ReviewDecisionsTest::cleanup()
{
    tab.reset();
    prompter.reset();
    settings.reset();
    db.clear();
    workingDirectory.reset();
}

void ReviewDecisionsTest::openSheet(const QList<QStringList> &rows)
{
    sheetPath = workingDirectory->path() + QStringLiteral("/transfers.csv");
    QVERIFY(transferSheet(NameColumns::FirstAndSecond, rows)->writeFile(sheetPath));
    tab->openFile(sheetPath);
    QVERIFY(tab->hasSpreadsheet());
    QCOMPARE(tab->reviewModel()->rowCount(), rows.size());
}

void ReviewDecisionsTest::click(const QString &text)
{
    for (QPushButton *b : tab->findChildren<QPushButton *>()) {
        if (b->text() == text) {
            QVERIFY2(b->isEnabled(), qPrintable(text));
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button %1").arg(text)));
}

bool ReviewDecisionsTest::chooseInPane(int row, const QString &prefix)
{
    ReviewModel *model = tab->reviewModel();
    tab->reviewTable()->setCurrentIndex(model->index(model->viewRow(row), ReviewModel::Name));
    ReviewDetailPane *pane = tab->detailsPane();
    const QStringList lines = pane->lines();
    for (int line = 0; line < lines.size(); ++line) {
        if (lines.at(line).startsWith(prefix))
            return pane->chooseLine(line);
    }
    qWarning() << "no line" << prefix << "in" << lines;
    return false;
}

// Every row in exactly one facet: the chips add up to the sheet, each row's facet fits its
// status, and a chip shows exactly its rows. The chip or box in use is the one marked; every
// facet has its own colour (Protected is not New player's blue) and says its word.
void ReviewDecisionsTest::facetsAddUpAndMatchTheStatuses()
{
    openSheet();
    ReviewModel *model = tab->reviewModel();
    const TransferReview *review = model->transferReview();
    FacetChips *chips = tab->facets();
    QCOMPARE(chips->chip(FacetChips::allFacets)->count(), qint64(SheetRows));
    qint64 sum = 0;
    for (int facet = 0; facet < ReviewModel::facetCount(); ++facet) {
        FacetChip *chip = chips->chip(facet);
        QCOMPARE(chip->word(), TransferReview::facetText(ReviewFacet(facet)));
        sum += chip->count();
    }
    QCOMPARE(sum, qint64(SheetRows));
    for (int row = 0; row < SheetRows; ++row) {
        QVERIFY2(facetFitsStatus(ReviewFacet(facetOf(row)), review->status(row)), qPrintable(QString::number(row)));
        QCOMPARE(model->data(model->index(row, ReviewModel::Status)).toString(), ReviewModel::facetWord(facetOf(row)));
    }
    const QList<int> expected{int(ReviewFacet::Error), int(ReviewFacet::NewPlayer), int(ReviewFacet::Protected),
                              int(ReviewFacet::PossibleDuplicate), int(ReviewFacet::Error)};
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(facetOf(row), expected.at(row));
    QCOMPARE(facetOf(UnreadableValue), int(ReviewFacet::MatchedWithWarnings));
    QCOMPARE(facetOf(MatchedRow), int(ReviewFacet::Matched));
    QSet<QRgb> colours;
    for (int facet = 0; facet < ReviewModel::facetCount(); ++facet)
        colours.insert(ReviewModel::facetColour(facet).rgb());
    QCOMPARE(colours.size(), ReviewModel::facetCount());

    QVERIFY(chips->chip(FacetChips::allFacets)->isChecked());
    for (int facet = 0; facet < ReviewModel::facetCount(); ++facet) {
        QTest::mouseClick(chips->chip(facet), Qt::LeftButton);
        QList<int> rows;
        for (int row = 0; row < SheetRows; ++row)
            if (facetOf(row) == facet)
                rows << row;
        QCOMPARE(shownRows(*model), rows);
        QCOMPARE(chips->chip(facet)->count(), qint64(rows.size()));
        QVERIFY(chips->chip(facet)->isChecked());
        QVERIFY(!chips->chip(FacetChips::allFacets)->isChecked());
    }
    // A second click on the active chip shows every row again.
    QTest::mouseClick(chips->chip(ReviewModel::facetCount() - 1), Qt::LeftButton);
    QCOMPARE(model->rowCount(), int(SheetRows));
    QVERIFY(chips->chip(FacetChips::allFacets)->isChecked());

    // A summary box filters as it did, and is the one marked.
    QTest::mouseClick(tab->counterBox(TransferImporter::PlayersMatched), Qt::LeftButton);
    QCOMPARE(QString::number(model->rowCount()), box(TransferImporter::PlayersMatched));
    QVERIFY(tab->counterBox(TransferImporter::PlayersMatched)->isMarked());
    QCOMPARE(chips->active(), int(FacetChips::noChip));
    QTest::mouseClick(chips->chip(int(ReviewFacet::Error)), Qt::LeftButton);
    QVERIFY(!tab->counterBox(TransferImporter::PlayersMatched)->isMarked());
    QCOMPARE(shownRows(*model), (QList<int>{ClubMisspelt, NationMisspelt}));
}

// Unchecked rows change nothing: the tables after Import Data are, byte for byte, those an
// import of the sheet without them gives. The check boxes start checked exactly for the rows an
// import applies, and are read-only once it has run, until Undo Import.
void ReviewDecisionsTest::uncheckedRowsChangeNothing()
{
    openSheet();
    ReviewModel *model = tab->reviewModel();
    const TransferReview *review = model->transferReview();
    for (int row = 0; row < SheetRows; ++row) {
        QCOMPARE(model->isChosen(row), review->importsByDefault(row));
        const bool checkable = model->flags(model->index(row, ReviewModel::Import)) & Qt::ItemIsUserCheckable;
        QCOMPARE(checkable, review->importsByDefault(row));
    }
    QVERIFY(!model->isChosen(NoBirthDate));
    QVERIFY(!model->setData(model->index(NoBirthDate, ReviewModel::Import), Qt::Checked, Qt::CheckStateRole));

    for (int row : {int(NewPlayerRow), int(MatchedRow)})
        QVERIFY(model->setData(model->index(row, ReviewModel::Import), Qt::Unchecked, Qt::CheckStateRole));
    click(QStringLiteral("Import Data"));
    QVERIFY2(status.last().contains(QStringLiteral("2 unchecked rows were left out")), qPrintable(status.last()));
    QVERIFY(!(model->flags(model->index(ClubMisspelt, ReviewModel::Import)) & Qt::ItemIsUserCheckable));

    Tables other;
    fillTables(other);
    QList<QStringList> rows = sheetRows();
    rows.removeAt(MatchedRow);
    rows.removeAt(NewPlayerRow);
    auto sheet = transferSheet(NameColumns::FirstAndSecond, rows);
    TransferMatcher matcher(other, *sheet, ImportSettings());
    matcher.detectNameColumns();
    matcher.matchRows();
    matcher.importRows();
    QCOMPARE(recordBytes(db), recordBytes(other));

    tab->undoStack()->undo();
    QVERIFY(model->flags(model->index(ClubMisspelt, ReviewModel::Import)) & Qt::ItemIsUserCheckable);
    QVERIFY(!model->isChosen(MatchedRow));
}

void ReviewDecisionsTest::skipRowsWithErrorsLeavesThemOut()
{
    openSheet();
    ReviewModel *model = tab->reviewModel();
    const qint16 janStriker = db.players.at(db.staff.at(JanDeVries).playerData).striker;
    click(QStringLiteral("Skip Rows with Errors"));
    for (int row = 0; row < SheetRows; ++row)
        QCOMPARE(model->isChosen(row), row != ClubMisspelt && row != NationMisspelt && row != NoBirthDate);
    QVERIFY2(status.last().startsWith(QStringLiteral("2 rows with errors unchecked")), qPrintable(status.last()));
    click(QStringLiteral("Import Data"));
    QVERIFY(!tab->skipErrors()->isEnabled());
    // The errored rows' fields are as they were; the others are imported.
    const StaffRecord &tom = db.staff.at(TomBaker);
    QVERIFY(db.players.at(tom.playerData).goalkeeper != 17);
    QCOMPARE(db.players.at(db.staff.at(JanDeVries).playerData).striker, janStriker);
    QCOMPARE(qint32(tom.club), qint32(Rovers));
}

// A suggested name replaces the sheet's text (Save File writes it), the row is matched again
// with the counts and chips, and the import moves the player; undone after Undo Import, the
// sheet's text and the error are back. A correction is not a change of the database.
void ReviewDecisionsTest::chosenNameFixesTheSheetAndIsUndone()
{
    openSheet();
    ReviewModel *model = tab->reviewModel();
    QUndoStack *stack = tab->undoStack();
    QCOMPARE(box(TransferImporter::RowsWithErrors), QStringLiteral("2"));
    QVERIFY(chooseInPane(ClubMisspelt, QStringLiteral("Use 'Lakeside United' for 'Lakesid United'")));
    QCOMPARE(stack->undoText(), QStringLiteral("Use 'Lakeside United'"));
    QVERIFY(!TransferImporter::changesDatabase(stack->command(0)));
    QCOMPARE(facetOf(ClubMisspelt), int(ReviewFacet::Matched));
    QCOMPARE(box(TransferImporter::RowsWithErrors), QStringLiteral("1"));
    QCOMPARE(tab->facets()->chip(int(ReviewFacet::Error))->count(), qint64(1));
    QCOMPARE(model->data(model->index(ClubMisspelt, ReviewModel::Status)).toString(), QStringLiteral("Matched"));
    QTRY_VERIFY(tab->detailsPane()->lines().value(0).startsWith(QStringLiteral("Row 2: Matched")));

    const QString saved = workingDirectory->path() + QStringLiteral("/fixed.csv");
    prompter->answers << saved;
    click(QStringLiteral("Save File"));
    const QString written = readLatin1(saved);
    QVERIFY(written.contains(QStringLiteral("Lakeside United")));
    QVERIFY(!written.contains(QStringLiteral("Lakesid United")));

    click(QStringLiteral("Import Data"));
    QCOMPARE(qint32(db.staff.at(TomBaker).club), qint32(Rovers)); // the last Tom Baker row wins
    QCOMPARE(int(db.players.at(db.staff.at(TomBaker).playerData).goalkeeper), 17);
    QCOMPARE(stack->undoText(), QStringLiteral("Import"));
    // While the import stands the pane offers nothing to choose.
    tab->reviewTable()->setCurrentIndex(model->index(NationMisspelt, ReviewModel::Name));
    QTRY_VERIFY(!tab->detailsPane()->chooseButton()->isEnabled());
    QVERIFY(!chooseInPane(NationMisspelt, QStringLiteral("Use 'Holland'")));

    stack->undo(); // the import
    stack->undo(); // the name
    QCOMPARE(facetOf(ClubMisspelt), int(ReviewFacet::Error));
    QCOMPARE(box(TransferImporter::RowsWithErrors), QStringLiteral("2"));
    prompter->answers << saved;
    click(QStringLiteral("Save File"));
    QVERIFY(readLatin1(saved).contains(QStringLiteral("Lakesid United")));
    stack->redo();
    QCOMPARE(facetOf(ClubMisspelt), int(ReviewFacet::Matched));
}

// "Same player": the possible duplicate's row becomes a match of the chosen staff member and
// the import updates him instead of creating a player; undone, the import creates one again.
void ReviewDecisionsTest::chosenDuplicateIsTheSamePlayerAndIsUndone()
{
    openSheet();
    QUndoStack *stack = tab->undoStack();
    const RowReview likely = tab->reviewModel()->rowReview(LikelyTomBaker);
    QVERIFY(!likely.duplicates.isEmpty());
    const DuplicateCandidate tom = likely.duplicates.last();
    QCOMPARE(tom.staffId, qint32(TomBaker));
    QVERIFY(chooseInPane(LikelyTomBaker, QStringLiteral("Possible duplicate: ") + tom.text));
    QCOMPARE(stack->undoText(), QStringLiteral("Same Player (Staff ID %1)").arg(TomBaker));
    QCOMPARE(tab->reviewModel()->transferReview()->staffId(LikelyTomBaker), qint32(TomBaker));
    QCOMPARE(facetOf(LikelyTomBaker), int(ReviewFacet::Matched));

    const int staff = db.staff.size();
    click(QStringLiteral("Import Data"));
    QCOMPARE(db.staff.size(), staff + 1); // Zed Nobody only
    stack->undo();
    QCOMPARE(db.staff.size(), staff);
    stack->undo();
    QCOMPARE(facetOf(LikelyTomBaker), int(ReviewFacet::PossibleDuplicate));
    click(QStringLiteral("Import Data"));
    QCOMPARE(db.staff.size(), staff + 2);
}

// Remembered, the sheet's text and the chosen name are added to the lookup file, and the next
// match of the same text succeeds; undone, the file is as it was and the text fails again.
void ReviewDecisionsTest::rememberedAliasMatchesTheNextSheet()
{
    writeLatin1(QStringLiteral("vlookup_nations.csv"), QStringLiteral("Find:;Replace with:\nHolland (NL);Holland\n"));
    const QString nationsBefore = readLatin1(QStringLiteral("vlookup_nations.csv"));
    openSheet();
    tab->reviewTable()->setCurrentIndex(tab->reviewModel()->index(NationMisspelt, ReviewModel::Name));
    QCheckBox *remember = tab->detailsPane()->rememberBox();
    QVERIFY(remember->isEnabled());
    remember->setChecked(true);
    QVERIFY(chooseInPane(NationMisspelt, QStringLiteral("Use 'Holland' for 'Hollland'")));
    QCOMPARE(tab->undoStack()->undoText(), QStringLiteral("Use and Remember 'Holland'"));
    QCOMPARE(readLatin1(QStringLiteral("vlookup_nations.csv")), nationsBefore + QStringLiteral("Hollland;Holland\n"));
    QCOMPARE(facetOf(NationMisspelt), int(ReviewFacet::Protected));

    // The same sheet again, as the next one from the same source: its text matches.
    click(QStringLiteral("Close File"));
    openSheet();
    QCOMPARE(tab->reviewModel()->transferReview()->status(NationMisspelt), ReviewStatus::Protected);
    QCOMPARE(box(TransferImporter::RowsWithErrors), QStringLiteral("1"));

    // Undone (the sheet it was chosen in is closed): the alias is taken out again.
    tab->undoStack()->undo();
    QCOMPARE(readLatin1(QStringLiteral("vlookup_nations.csv")), nationsBefore);
    click(QStringLiteral("Close File"));
    openSheet();
    QCOMPARE(tab->reviewModel()->transferReview()->status(NationMisspelt), ReviewStatus::Error);
}

QTEST_MAIN(ReviewDecisionsTest)
#include "ReviewDecisionsTest.moc"
