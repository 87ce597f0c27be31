// The review table of the "Transfer Import" tab as a reader uses it: sorted by any column
// (worked out slice by slice, rows with equal keys in sheet order), a find that looks at every
// text of a row, the current row kept through both, the detail pane with the current row in
// full, and tooltips only on cells that cut their text.

#include "importtab/CutTextToolTip.h"
#include "importtab/PacedSort.h"
#include "importtab/ReviewDetailPane.h"
#include "importtab/ReviewModel.h"
#include "importtab/TransferImporter.h"
#include "shell/SettingsFile.h"
#include "support/ScriptedPrompter.h"
#include "support/TransferFixture.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <numeric>

using namespace fixture;

namespace {

// Six rows: statuses Matched, New player, Error, New player, New player, Error.
std::unique_ptr<Spreadsheet> reviewSheet()
{
    return transferSheet(NameColumns::FirstAndSecond,
                         {transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}, {Club, "Rovers FC"}}),
                          transferRow({"Zed", "Nobody"}, {{BirthDate, "01.01.1991"}}),
                          transferRow({"Jan", "de Vries"}, {{BirthDate, "01.03.1984"}, {Club, "Nowhere Town"}}),
                          transferRow({QString::fromUtf8("Am\xc3\xa9lie"), "Newcomer"},
                                      {{BirthDate, "02.02.1992"}, {Club, "Rovers FC"}, {Value, "ten million"}}),
                          transferRow({"Tom", "Backer"}, {{BirthDate, "03.07.1985"}}),
                          transferRow({"Jan", "de Vries"}, {{BirthDate, "01.03.1984"}, {Nation, "Hollland"}})});
}

// The data rows a model shows, in view order.
QList<int> shownRows(const ReviewModel &model)
{
    QList<int> rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.dataRow(r);
    return rows;
}

// A review of the six rows over the fixture's tables, in a model.
struct MatchedSheet
{
    MatchedSheet(Tables &tables)
        : sheet(reviewSheet())
        , matcher(tables, *sheet, ImportSettings())
        , model(tables)
    {
        matcher.detectNameColumns();
        matcher.matchRows();
        model.setReview(std::make_unique<TransferReview>(tables, *sheet, matcher.names, ImportSettings()));
    }
    std::unique_ptr<Spreadsheet> sheet;
    TransferMatcher matcher;
    ReviewModel model;
};

bool settle(ReviewModel &model)
{
    return QTest::qWaitFor([&model] { return !model.isWorking(); }, 5000);
}

} // namespace

class ReviewTableTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pacedSortIsAStableSort_data();
    void pacedSortIsAStableSort();
    void sortsByAColumn_data();
    void sortsByAColumn();
    void sortsByTheWordedTexts();
    void findsAnyTextOfARow_data();
    void findsAnyTextOfARow();
    void findGivesTheSameRowsHoweverTheTextWasTyped();
    void currentRowStaysThroughSortAndFilter();
    void detailPaneShowsTheCurrentRowInFull();
    void toolTipOnlyOnCutCells();

private:
    std::unique_ptr<WorkingDirectory> workingDirectory;
    Tables db;
};

void ReviewTableTest::init()
{
    workingDirectory = std::make_unique<WorkingDirectory>();
    fillTables(db);
}

void ReviewTableTest::cleanup()
{
    db.clear();
    workingDirectory.reset();
}

void ReviewTableTest::pacedSortIsAStableSort_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("distinctKeys");
    QTest::addColumn<bool>("descending");
    QTest::newRow("no rows") << 0 << 1 << false;
    QTest::newRow("one row") << 1 << 1 << false;
    QTest::newRow("one block less a row, many ties") << 2047 << 5 << false;
    QTest::newRow("a block and a row, descending") << 2049 << 50 << true;
    QTest::newRow("several merge passes and an odd run") << 11000 << 300 << false;
    QTest::newRow("several merge passes, descending, all keys equal") << 9000 << 1 << true;
}

// Worked out a step at a time (every call's time is up at once), the order is what a stable
// sort of the whole gives at once.
void ReviewTableTest::pacedSortIsAStableSort()
{
    QFETCH(int, rows);
    QFETCH(int, distinctKeys);
    QFETCH(bool, descending);
    QRandomGenerator random(7);
    QVector<int> numbers(rows);
    QStringList texts;
    for (int row = 0; row < rows; ++row) {
        numbers[row] = int(random.bounded(distinctKeys));
        texts << QString::number(random.bounded(3));
    }
    QVector<int> all(rows);
    std::iota(all.begin(), all.end(), 0);
    PacedSort paced(all, rows, [&](int row) { return PacedSort::Key{numbers.at(row), texts.at(row)}; }, descending);
    QElapsedTimer clock;
    clock.start();
    int calls = 0;
    while (!paced.run(clock, -1))
        ++calls;
    QVERIFY(rows < 100 || calls > 10);
    QCOMPARE(paced.percent(), 100);

    QVector<int> expected = all;
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        const auto key = [&](int r) { return qMakePair(numbers.at(r), texts.at(r)); };
        return descending ? key(b) < key(a) : key(a) < key(b);
    });
    QCOMPARE(paced.result(), expected);
}

void ReviewTableTest::sortsByAColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("rows");
    // The two "Jan de Vries" rows (2 and 5) keep their sheet order both ways.
    QTest::newRow("name") << int(ReviewModel::Name) << false << QList<int>{3, 2, 5, 4, 0, 1};
    QTest::newRow("name, descending") << int(ReviewModel::Name) << true << QList<int>{1, 0, 4, 2, 5, 3};
    // Matched, New player (1, 3), Possible duplicate (4), Error (2, 5).
    QTest::newRow("status") << int(ReviewModel::Status) << false << QList<int>{0, 1, 3, 4, 2, 5};
    QTest::newRow("status, descending") << int(ReviewModel::Status) << true << QList<int>{2, 5, 4, 1, 3, 0};
    QTest::newRow("row, descending") << int(ReviewModel::RowNumber) << true << QList<int>{5, 4, 3, 2, 1, 0};
    QTest::newRow("row") << int(ReviewModel::RowNumber) << false << QList<int>{0, 1, 2, 3, 4, 5};
}

void ReviewTableTest::sortsByAColumn()
{
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(QList<int>, rows);
    MatchedSheet matched(db);
    ReviewModel &model = matched.model;
    QCOMPARE(model.data(model.index(2, ReviewModel::Status)).toString(), QStringLiteral("Error"));
    model.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    QVERIFY(settle(model));
    QCOMPARE(shownRows(model), rows);
    // A filter keeps the order.
    model.setFilter(TransferReview::PlayersToBeCreated);
    QList<int> created;
    for (int row : qAsConst(rows))
        if (row == 1 || row == 3 || row == 4)
            created << row;
    QCOMPARE(shownRows(model), created);
}

// The texts worded from the review and the changes sort as they read, case and accents aside.
void ReviewTableTest::sortsByTheWordedTexts()
{
    MatchedSheet matched(db);
    ReviewModel &model = matched.model;
    ImportChanges changes;
    matched.matcher.importRows(nullptr, &changes);
    model.setChanges(&changes);
    for (int column : {int(ReviewModel::Details), int(ReviewModel::Suggestions), int(ReviewModel::Changes)}) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            model.sort(column, order);
            QVERIFY(model.isWorking());
            QVERIFY(settle(model));
            QCOMPARE(model.rowCount(), 6);
            QStringList keys;
            for (int r = 0; r < model.rowCount(); ++r)
                keys << matchKey(model.data(model.index(r, column)).toString(), Accents::Fold);
            QStringList sorted = keys;
            std::sort(sorted.begin(), sorted.end());
            if (order == Qt::DescendingOrder)
                std::reverse(sorted.begin(), sorted.end());
            QCOMPARE(keys, sorted);
            QVERIFY(keys.first() != keys.last());
        }
    }
}

void ReviewTableTest::findsAnyTextOfARow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QList<int>>("rows");
    const int all = ReviewModel::allRows;
    QTest::newRow("a name in the sheet, and a possible duplicate") << "BAKER" << all << QList<int>{0, 4};
    QTest::newRow("accents ignored") << "amelie" << all << QList<int>{3};
    QTest::newRow("why a row failed") << "nowhere town" << all << QList<int>{2};
    QTest::newRow("a suggestion") << "holland" << all << QList<int>{5};
    QTest::newRow("a warning") << "ten million" << all << QList<int>{3};
    QTest::newRow("the status") << "error" << all << QList<int>{2, 5};
    QTest::newRow("who a row matched") << "lakeside" << all << QList<int>{0, 2, 4, 5};
    QTest::newRow("blanks around") << "  nobody " << all << QList<int>{1};
    QTest::newRow("with a summary box's filter") << "tom" << int(TransferReview::PlayersToBeCreated) << QList<int>{4};
    QTest::newRow("nothing") << "zzz" << all << QList<int>{};
}

void ReviewTableTest::findsAnyTextOfARow()
{
    QFETCH(QString, text);
    QFETCH(int, counter);
    QFETCH(QList<int>, rows);
    MatchedSheet matched(db);
    ReviewModel &model = matched.model;
    model.setFilter(counter);
    model.setFindText(text);
    QVERIFY(settle(model));
    QCOMPARE(shownRows(model), rows);
    model.setFindText(QString());
    QCOMPARE(model.rowCount(), counter == ReviewModel::allRows ? 6 : 3);
}

// A find keeps what it learnt from the text before: typing more letters, taking some back, a
// sort or a filter in between all give the rows a fresh find of the same text gives.
void ReviewTableTest::findGivesTheSameRowsHoweverTheTextWasTyped()
{
    MatchedSheet matched(db);
    ReviewModel &model = matched.model;
    const QStringList typed = {"b", "ba", "bak", "back", "bac", "b", "jan de", "jan", "de vries", ""};
    for (const QString &text : typed) {
        model.setFindText(text);
        QVERIFY(settle(model));
        MatchedSheet fresh(db);
        fresh.model.setFindText(text);
        QVERIFY(settle(fresh.model));
        QCOMPARE(shownRows(model), shownRows(fresh.model));
    }
    model.setFindText(QStringLiteral("jan"));
    model.sort(ReviewModel::Status, Qt::DescendingOrder);
    QVERIFY(settle(model));
    QCOMPARE(shownRows(model), (QList<int>{2, 5}));
    model.setFindText(QStringLiteral("tom"));
    QVERIFY(settle(model));
    QCOMPARE(shownRows(model), (QList<int>{4, 0}));
}

void ReviewTableTest::currentRowStaysThroughSortAndFilter()
{
    MatchedSheet matched(db);
    ReviewModel &model = matched.model;
    QTableView view;
    view.setModel(&model);
    view.setCurrentIndex(model.index(3, ReviewModel::Name)); // Amélie Newcomer
    model.sort(ReviewModel::Name, Qt::AscendingOrder);
    QVERIFY(settle(model));
    QCOMPARE(view.currentIndex().row(), 0);
    QCOMPARE(model.dataRow(view.currentIndex().row()), 3);
    model.sort(ReviewModel::RowNumber, Qt::DescendingOrder);
    QCOMPARE(model.dataRow(view.currentIndex().row()), 3);
    QCOMPARE(model.viewRow(3), 2);
}

// The tab: the current row's every text on a line of its own, in the pane beside the table;
// the first row is current once a sheet is matched.
void ReviewTableTest::detailPaneShowsTheCurrentRowInFull()
{
    const QString path = workingDirectory->path() + QStringLiteral("/review.csv");
    QVERIFY(reviewSheet()->writeFile(path));
    SettingsFile settings(workingDirectory->path() + QStringLiteral("/settings.dat"));
    ScriptedPrompter prompter;
    TransferImporter tab(db, settings, TransferImportSlots{});
    tab.show();
    tab.openFile(path);
    QVERIFY(tab.hasSpreadsheet());
    ReviewDetailPane *pane = tab.detailsPane();
    QCOMPARE(pane->shownRow(), 0);
    QVERIFY2(pane->lines().value(0).startsWith(QStringLiteral("Row 2: Matched, Tom Baker")), qPrintable(pane->lines().join('\n')));

    QTableView *table = tab.reviewTable();
    ReviewModel *model = tab.reviewModel();
    table->setCurrentIndex(model->index(4, ReviewModel::Name));
    const RowReview backer = model->rowReview(4);
    QVERIFY(!backer.possibleDuplicates.isEmpty());
    QStringList expected{QStringLiteral("Row 6: Possible duplicate, Tom Backer"), backer.who};
    for (const QString &candidate : backer.possibleDuplicates)
        expected << QStringLiteral("Possible duplicate: ") + candidate;
    expected << backer.warnings;
    QCOMPARE(pane->lines(), expected);

    // The find box finds once typing pauses, and keeps the current row when it is found.
    QTest::keyClicks(tab.findField(), QStringLiteral("tom"));
    QCOMPARE(model->rowCount(), 6);
    QTRY_COMPARE(model->rowCount(), 2);
    QCOMPARE(model->dataRow(table->currentIndex().row()), 4);
    QCOMPARE(pane->shownRow(), 4);

    // After Import Data, every change of the row on a line of its own.
    tab.findField()->clear();
    QTRY_COMPARE(model->rowCount(), 6);
    for (QPushButton *b : tab.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Import Data"))
            b->click();
    table->setCurrentIndex(model->index(0, ReviewModel::Name));
    const QStringList changed = model->changeTexts(0);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(pane->lines().mid(pane->lines().size() - changed.size()), changed);
    QVERIFY(std::any_of(changed.cbegin(), changed.cend(), [](const QString &c) { return c.startsWith("Club: "); }));
}

void ReviewTableTest::toolTipOnlyOnCutCells()
{
    MatchedSheet matched(db);
    ReviewModel &model = matched.model;
    QTableView view;
    view.setModel(&model);
    auto *delegate = new CutTextToolTip(&view);
    view.setItemDelegate(delegate);
    view.resize(900, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex cell = model.index(2, ReviewModel::Details);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = QRect(0, 0, 2000, 20);
    QVERIFY(!delegate->isCut(option, cell));
    option.rect = QRect(0, 0, 60, 20);
    QVERIFY(delegate->isCut(option, cell));
    // The tooltip has the whole text, one item a line.
    QVERIFY(model.data(cell, Qt::ToolTipRole).toString().contains(QLatin1Char('\n')));
}

QTEST_MAIN(ReviewTableTest)
#include "ReviewTableTest.moc"
