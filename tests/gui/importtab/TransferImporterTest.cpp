// The "Transfer Import" tab: its boxes, its timing texts and the button states through a
// whole open, match, save, import and close cycle, driven through the dialog seam.

#include "shell/SettingsFile.h"
#include "importtab/ImportSettingsPanel.h"
#include "importtab/ReviewModel.h"
#include "importtab/SummaryItem.h"
#include "importtab/TransferImporter.h"
#include "support/ScriptedPrompter.h"
#include "support/TransferFixture.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The tables the tab matches against and imports into.
Tables db;
// Slot numbers shared by every tab the test builds. firstSlot is the base that ImportSettingsPanel
// indices are added to, as in firstSlot + UseAccents, firstSlot + 10 and firstSlot + 11.
// folderSlot holds the folder of the last opened sheet, stored with a trailing slash.
const TransferImportSlots slotNumbers;
const int firstSlot = slotNumbers.firstSetting;
const int folderSlot = slotNumbers.spreadsheetFolder;

// Open, Save, Import, Close enabled, then whether the settings are enabled.
using State = QVector<bool>;
// Each constant is one row of the state table, in the order Open, Save, Import, Close, settings.
// In noFile only Open and the settings are usable. In busy everything is locked. In matched
// everything but Open is enabled and the settings are locked. In imported, Import Data is disabled
// as well, until an undo returns the tab to matched.
const State noFile = {true, false, false, false, true};
const State busy = {false, false, false, false, false};
const State matched = {false, true, true, true, false};
const State imported = {false, true, false, true, false};

// Comparisons go through the names, so a failing QCOMPARE prints "Matched" or "Busy" rather than a
// vector. An unnamed vector prints as bits, e.g. {false, true, true, false, false} gives "01100".
// The empty State that state() returns for half-locked settings gives an empty string, which
// matches no named state.
QString stateName(const State &s)
{
    if (s == noFile) return QStringLiteral("No file");
    if (s == busy) return QStringLiteral("Busy");
    if (s == matched) return QStringLiteral("Matched");
    if (s == imported) return QStringLiteral("Imported");
    QString bits;
    for (bool b : s)
        bits += b ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}

// The text of a small transfer spreadsheet with one name column: one row per name, each with a
// birth date and a club, the other data columns empty.
QByteArray transferText(const QList<QPair<QString, QString>> &namesAndClubs)
{
    using namespace fixture;
    // The header row is the one-column name headers followed by the data headers, joined with bare
    // commas. Nothing is quoted, so a name or club given to this helper must not contain a comma.
    QStringList lines{(nameHeaders(NameColumns::One) + dataHeaders()).join(QLatin1Char(','))};
    for (const auto &row : namesAndClubs)
        lines << transferRow({row.first}, {{BirthDate, QStringLiteral("01.01.1990")}, {Club, row.second}}).join(QLatin1Char(','));
    // A newline ends the last row too. QString::toLatin1 replaces characters that Latin-1 cannot
    // hold, so the helper suits ASCII names.
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1();
}

} // namespace

// init builds a fresh SettingsFile, ScriptedPrompter and TransferImporter for each test function,
// and cleanup destroys them. The tables in db are one namespace-level object that outlives every
// test, so a test that fills them clears them itself.
class TransferImporterTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test function.
    void initTestCase();
    // Runs before each test function, including each data row of a data-driven test.
    void init();
    void cleanup();

    void summaryItemStyles_data();
    void summaryItemStyles();
    void countersUseTheLocaleDigitGrouping_data();
    void countersUseTheLocaleDigitGrouping();
    void showTimings_data();
    void showTimings();

    void constructionShowsTheEmptyTab();
    void wholeCycleFollowsTheStateTable();
    void openThatGivesNoFileReturnsToNoFile_data();
    void openThatGivesNoFileReturnsToNoFile();
    void openStoresTheSettingsBeforeTheDialog();
    void headerOnlyFileHasNoPerRecordTiming();
    void failedSaveNamesTheFile();
    void tabSettingsReachTheMatchAndTheImport();
    void reviewFiltersByTheClickedBoxAndShowsTheChanges();
    void proposedSavePath_data();
    void proposedSavePath();
    void cancelledRunsChangeNothing();
    void undoImportRestoresTheTablesAndTheTab();
    void droppedSpreadsheetOpensAsOpenFileDoes();

private:
    // Finds a push button of the tab by its exact visible text, or returns nullptr.
    QPushButton *button(const QString &text) const;
    // Reads the tab's widgets into a State in the order of the table constants.
    State state() const;
    // Writes bytes to a file in the temporary directory and returns its path, or an empty string
    // if the file cannot be opened.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QString writeSixRowSheet() const;
    // Clicks a button named by its text, first checking that it exists and is enabled.
    void click(const QString &text);
    // Writes the club alias and protected player lookup files into the working directory.
    void presetLookupFiles() const;

    // Lives for the whole run. It is the working directory and holds settings.dat, the lookup
    // files and every sheet the tests write.
    QTemporaryDir dir;
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<TransferImporter> tab;
    // The prompter's queued answers are taken by the tab's dialogs in order. When none is queued,
    // the tests treat the dialog as cancelled: Open File or Save File is clicked with nothing
    // queued and nothing happens.
    std::unique_ptr<ScriptedPrompter> prompter;
};

void TransferImporterTest::initTestCase()
{
    // Points QStandardPaths at test locations, so a run does not read or write the user's real
    // standard paths.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    // Lookup files and settings.dat live in the working directory.
    QVERIFY(QDir::setCurrent(dir.path()));
}

void TransferImporterTest::init()
{
    // Removing the file makes every test start from empty settings.
    // openStoresTheSettingsBeforeTheDialog relies on a size of 0.
    QFile::remove(dir.filePath(QStringLiteral("settings.dat")));
    settings = std::make_unique<SettingsFile>(dir.filePath(QStringLiteral("settings.dat")));
    prompter = std::make_unique<ScriptedPrompter>();
    // The tab holds references to the shared tables and to this test's settings.
    tab = std::make_unique<TransferImporter>(db, *settings, slotNumbers);
    // The window must be shown and active for the hasFocus checks in the tests to hold.
    tab->show();
    QApplication::setActiveWindow(tab.get());
    QVERIFY(QTest::qWaitForWindowActive(tab.get()));
}

void TransferImporterTest::cleanup()
{
    // The tab is reset before the settings, because it refers to them. Resetting them the other
    // way round would let the tab outlive the object it refers to.
    tab.reset();
    prompter.reset();
    settings.reset();
}

// " (matched)" goes before the last extension only, and the result always ends in ".csv". So
// "transfers.txt" becomes "transfers (matched).csv", and "season.2001.02.csv" keeps its inner
// dots. A path with no extension gains ".csv", and an empty path stays empty.
void TransferImporterTest::proposedSavePath_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("csv") << "/data/transfers.csv" << "/data/transfers (matched).csv";
    QTest::newRow("txt") << "/data/transfers.txt" << "/data/transfers (matched).csv";
    QTest::newRow("dots in the name") << "/data/season.2001.02.csv" << "/data/season.2001.02 (matched).csv";
    QTest::newRow("no extension") << "/data/transfers" << "/data/transfers (matched).csv";
    QTest::newRow("nothing read") << "" << "";
}

void TransferImporterTest::proposedSavePath()
{
    QFETCH(QString, sheet);
    QFETCH(QString, proposed);
    QCOMPARE(TransferImporter::proposedSavePath(sheet), proposed);
    // The proposal never equals the sheet's own path, so accepting the proposal does not write
    // over the input. The empty row is exempt, because both strings are empty there.
    QVERIFY(sheet.isEmpty() || TransferImporter::proposedSavePath(sheet) != sheet);
}

// The review lists every row; a click on a counter box keeps the rows that box counts and a
// second click brings all rows back; after Import Data each row shows what it changed.
void TransferImporterTest::reviewFiltersByTheClickedBoxAndShowsTheChanges()
{
    // Fills the shared tables with the fixture's players and clubs.
    fixture::fillTables(db);
    presetLookupFiles();
    using namespace fixture;
    // Row 0 is expected to match, row 1 to be a new player, and row 2, whose club is unknown, to
    // be an error.
    auto sheet = transferSheet(NameColumns::FirstAndSecond,
                               {transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}, {Club, "Rovers FC"}}),
                                transferRow({"Zed", "Nobody"}, {{BirthDate, "01.01.1991"}}),
                                transferRow({"Jan", "de Vries"}, {{BirthDate, "01.03.1984"}, {Club, "Nowhere Town"}})});
    QVERIFY(sheet->writeFile(dir.filePath(QStringLiteral("review.csv"))));
    // The queued path is the answer the Open File dialog takes, and the click both reads and
    // matches the sheet.
    prompter->answers << dir.filePath(QStringLiteral("review.csv"));
    click(QStringLiteral("Open File"));
    ReviewModel *model = tab->reviewModel();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->data(model->index(0, ReviewModel::Status)).toString(), QStringLiteral("Matched"));
    QCOMPARE(model->data(model->index(1, ReviewModel::Status)).toString(), QStringLiteral("New player"));
    QCOMPARE(model->data(model->index(2, ReviewModel::Status)).toString(), QStringLiteral("Error"));
    QCOMPARE(model->data(model->index(2, ReviewModel::RowNumber)).toInt(), 4);
    QVERIFY(model->data(model->index(2, ReviewModel::Details)).toString().startsWith("Club 'Nowhere Town' not found"));
    // Error rows are drawn red and matched rows green, through BackgroundRole on the Status
    // column.
    QCOMPARE(model->data(model->index(2, ReviewModel::Status), Qt::BackgroundRole).value<QBrush>().color(), QColor("#e74c3c"));
    QCOMPARE(model->data(model->index(0, ReviewModel::Status), Qt::BackgroundRole).value<QBrush>().color(), QColor("#2ecc71"));

    // Each counter box maps to the data rows its filter should keep. Row 2 appears under both
    // PlayersMatched and RowsWithErrors, so the counts overlap. An empty list means the filter
    // shows no rows at all.
    const struct { int counter; QList<int> rows; } filters[] = {
        {TransferImporter::PlayersMatched, {0, 2}},
        {TransferImporter::PlayersToBeCreated, {1}},
        {TransferImporter::ProtectedPlayers, {}},
        {TransferImporter::RowsWithErrors, {2}},
    };
    for (const auto &f : filters) {
        // Clicking a different box replaces the previous filter rather than narrowing it, because
        // each expected list stands on its own.
        QTest::mouseClick(tab->counterBox(f.counter), Qt::LeftButton);
        QList<int> shown;
        for (int r = 0; r < model->rowCount(); ++r)
            shown << model->dataRow(r);
        QCOMPARE(shown, f.rows);
        // The box's own value text must equal the number of rows its filter shows, including "0"
        // for the protected box.
        QCOMPARE(QString::number(shown.size()), tab->counterBox(f.counter)->valueText());
    }
    // RowsWithErrors was the last box clicked, so this second click on it lifts the filter and all
    // three rows return.
    QTest::mouseClick(tab->counterBox(TransferImporter::RowsWithErrors), Qt::LeftButton);
    QCOMPARE(model->rowCount(), 3);

    // The Changes column stays empty until Import Data has run.
    QCOMPARE(model->data(model->index(0, ReviewModel::Changes)).toString(), QString());
    click(QStringLiteral("Import Data"));
    // The matched row reports a club change, and the new player's row starts with "Created:" and
    // the name.
    QVERIFY2(model->data(model->index(0, ReviewModel::Changes)).toString().contains(QStringLiteral("Club: ")),
             qPrintable(model->data(model->index(0, ReviewModel::Changes)).toString()));
    QVERIFY(model->data(model->index(1, ReviewModel::Changes)).toString().startsWith(QStringLiteral("Created: Zed Nobody")));

    click(QStringLiteral("Close File"));
    // The same model object is kept after Close File and is emptied, so the pointer taken earlier
    // stays usable.
    QCOMPARE(model->rowCount(), 0);
}

// A sheet of six rows for the tables of fillTables: matched players and new ones, so that
// an import both changes records and appends them.
QString TransferImporterTest::writeSixRowSheet() const
{
    using namespace fixture;
    // Six rows mix players matched in the filled tables with players not in them. An import
    // therefore both rewrites existing records and appends new ones. One row has an empty second
    // name.
    auto sheet = transferSheet(NameColumns::FirstAndSecond,
                               {transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1985"}, {Club, "Rovers FC"}, {Caps, "12"}}),
                                transferRow({"Zed", "Nobody"}, {{BirthDate, "01.01.1991"}, {Club, "Bridgeton"}}),
                                transferRow({"Jan", "de Vries"}, {{BirthDate, "01.03.1984"}, {Club, "Bridgeton"}}),
                                transferRow({"Amy", "Newcomer"}, {{BirthDate, "02.02.1992"}, {Club, "Rovers FC"}}),
                                transferRow({"Ronaldinho", ""}, {{BirthDate, "21.03.1980"}, {Value, "1000000"}}),
                                transferRow({"Bob", "Later"}, {{BirthDate, "03.03.1993"}})});
    const QString path = dir.filePath(QStringLiteral("six.csv"));
    // An empty string signals that the sheet could not be written, and callers check for it.
    return sheet->writeFile(path) ? path : QString();
}

// Cancel pressed as the bar reaches a row: a cancelled match leaves no sheet open; a cancelled
// import leaves the tables as they were, every record, and the tab matched as before.
void TransferImporterTest::cancelledRunsChangeNothing()
{
    fixture::fillTables(db);
    presetLookupFiles();
    const QString sheet = writeSixRowSheet();
    QVERIFY(!sheet.isEmpty());
    // Escape triggers Cancel, and Cancel is disabled while no run is going.
    QCOMPARE(tab->cancelButton()->shortcut(), QKeySequence(Qt::Key_Escape));
    QVERIFY(!tab->cancelButton()->isEnabled());
    auto *bar = tab->findChild<QProgressBar *>();
    // -1 turns cancelling off for the runs that must complete.
    int cancelAt = -1;
    QList<bool> busySignals;
    QObject watch;
    // Clicking Cancel from inside valueChanged cancels while the run is still advancing the bar,
    // which isRunning confirms.
    connect(bar, &QProgressBar::valueChanged, &watch, [&](int value) {
        if (value == cancelAt) {
            QVERIFY(tab->isRunning());
            tab->cancelButton()->click();
        }
    });
    // Records every busyChanged signal, so each run can be checked to emit true once and then
    // false once, even when it is cancelled.
    connect(tab.get(), &TransferImporter::busyChanged, &watch, [&](bool running) { busySignals << running; });

    cancelAt = 6; // four preparation steps, then the second row
    prompter->answers << sheet;
    click(QStringLiteral("Open File"));
    // A cancelled match goes all the way back to noFile: no sheet is kept, the counters read "0"
    // and the summary says the matching was cancelled.
    QCOMPARE(stateName(state()), stateName(noFile));
    QVERIFY(!tab->hasSpreadsheet());
    QCOMPARE(tab->summaryText()->text(), QStringLiteral("Matching cancelled"));
    QCOMPARE(tab->counterBox(TransferImporter::PlayersMatched)->valueText(), QStringLiteral("0"));
    // The cancelled run still ends with busyChanged(false), so listeners are released.
    QCOMPARE(busySignals, (QList<bool>{true, false}));

    cancelAt = -1;
    // The same sheet opened again with no cancel point reaches matched, ready for the import test.
    prompter->answers << sheet;
    click(QStringLiteral("Open File"));
    QCOMPARE(stateName(state()), stateName(matched));
    // A byte snapshot of every record, to compare against after the cancelled import.
    const QByteArray before = fixture::recordBytes(db);
    cancelAt = 4; // rows 1 to 3 applied, two of them appending players
    busySignals.clear();
    click(QStringLiteral("Import Data"));
    // Equal bytes show that the rows applied before the cancel, appended players included, were
    // rolled back.
    QCOMPARE(fixture::recordBytes(db), before);
    QCOMPARE(stateName(state()), stateName(matched));
    QCOMPARE(tab->summaryText()->text(), QStringLiteral("Import cancelled"));
    // The import timing goes back to the placeholder, and no undo step is pushed for a run that
    // did not finish.
    QCOMPARE(tab->timingBox(TransferImporter::ImportTotal)->valueText(), QStringLiteral("--:--.---"));
    QCOMPARE(tab->undoStack()->count(), 0);
    QCOMPARE(busySignals, (QList<bool>{true, false}));
    QVERIFY(!tab->cancelButton()->isEnabled());

    cancelAt = -1;
    // Import Data is still enabled, because the tab stayed matched. This time the run completes,
    // the records change and one undo step is pushed.
    click(QStringLiteral("Import Data"));
    QCOMPARE(stateName(state()), stateName(imported));
    QVERIFY(fixture::recordBytes(db) != before);
    QCOMPARE(tab->undoStack()->count(), 1);
    // Empties the shared tables, so later tests start without this fixture.
    db.clear();
}

// Undo puts back every record and the tab's Matched state; redo the imported records and the
// Imported state. Once the sheet is closed only the tables change, and a sheet matched since
// is closed, as its results name players of the tables that are gone.
void TransferImporterTest::undoImportRestoresTheTablesAndTheTab()
{
    fixture::fillTables(db);
    presetLookupFiles();
    const QString sheet = writeSixRowSheet();
    prompter->answers << sheet;
    click(QStringLiteral("Open File"));
    const QByteArray before = fixture::recordBytes(db);
    // The staff count before the import, to show that the import appended staff records.
    const int staffBefore = db.staff.size();
    click(QStringLiteral("Import Data"));
    const QByteArray after = fixture::recordBytes(db);
    QVERIFY(db.staff.size() > staffBefore);
    // Kept so the redo can be checked to show this same text again.
    const QString importTotal = tab->timingBox(TransferImporter::ImportTotal)->valueText();
    ReviewModel *model = tab->reviewModel();
    QVERIFY(!model->data(model->index(1, ReviewModel::Changes)).toString().isEmpty());
    QUndoStack *stack = tab->undoStack();
    // The import is pushed onto the tab's undo stack under the text "Import".
    QCOMPARE(stack->undoText(), QStringLiteral("Import"));

    // Undo restores the records byte for byte and returns the tab to matched. The summary goes
    // back to the match's "Complete", the import timing shows the placeholder and the Changes
    // column is empty.
    stack->undo();
    QCOMPARE(fixture::recordBytes(db), before);
    QCOMPARE(stateName(state()), stateName(matched));
    QCOMPARE(tab->summaryText()->text(), QStringLiteral("Complete"));
    QCOMPARE(tab->timingBox(TransferImporter::ImportTotal)->valueText(), QStringLiteral("--:--.---"));
    QCOMPARE(model->data(model->index(1, ReviewModel::Changes)).toString(), QString());

    // Redo brings back the imported records, the imported state, the same import total and the
    // per-row changes.
    stack->redo();
    QCOMPARE(fixture::recordBytes(db), after);
    QCOMPARE(stateName(state()), stateName(imported));
    QCOMPARE(tab->timingBox(TransferImporter::ImportTotal)->valueText(), importTotal);
    QVERIFY(!model->data(model->index(1, ReviewModel::Changes)).toString().isEmpty());

    // The imported sheet closed: undo and redo change the tables only.
    click(QStringLiteral("Close File"));
    // With no sheet open, undo and redo change only the tables, and the tab stays in noFile.
    stack->undo();
    QCOMPARE(fixture::recordBytes(db), before);
    QCOMPARE(stateName(state()), stateName(noFile));
    stack->redo();
    QCOMPARE(fixture::recordBytes(db), after);

    // A sheet matched against the imported tables is closed by an undo, and the user told why.
    QStringList status;
    QObject watch;
    // Collects the tab's status messages, so the reason for the closed sheet can be checked.
    connect(tab.get(), &TransferImporter::statusMessage, &watch, [&](const QString &text) { status << text; });
    prompter->answers << sheet;
    // This match runs against the tables as they are after the redo.
    click(QStringLiteral("Open File"));
    QCOMPARE(stateName(state()), stateName(matched));
    // Undoing the import closes that sheet and emits exactly one status message naming "Undo
    // Import".
    stack->undo();
    QCOMPARE(fixture::recordBytes(db), before);
    QCOMPARE(stateName(state()), stateName(noFile));
    QCOMPARE(status.size(), 1);
    QVERIFY2(status.at(0).contains(QStringLiteral("Undo Import")), qPrintable(status.at(0)));
    // Empties the shared tables for the tests that follow.
    db.clear();
}

// A spreadsheet dropped on the tab is read and matched as Open File does, without its dialog;
// while a sheet is open, and for other files, the drop is refused.
void TransferImporterTest::droppedSpreadsheetOpensAsOpenFileDoes()
{
    // One readable spreadsheet and one file of another type, both in the working directory.
    const QString sheet = writeFile(QStringLiteral("dropped.csv"), transferText({{"m", "A"}}));
    const QString other = writeFile(QStringLiteral("index.dat"), "x");
    // Sends a drag-enter and, only if the tab accepts it, the drop, in the same order as a real
    // drag. It returns whether the drop was accepted.
    const auto drop = [this](const QString &path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tab.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tab.get(), &dropped);
        return dropped.isAccepted();
    };
    // The .dat file is refused at drag-enter, so no drop is sent.
    QVERIFY(!drop(other));
    QVERIFY(drop(sheet));
    // QTRY_VERIFY polls, so the check also holds if the tab opens the sheet after the drop event
    // has returned.
    QTRY_VERIFY(tab->hasSpreadsheet());
    QCOMPARE(stateName(state()), stateName(matched));
    // No dialog is recorded, yet the folder is stored just as Open File stores it.
    QVERIFY(prompter->dialogs.isEmpty());
    QCOMPARE(settings->stringValue(folderSlot), dir.path() + QLatin1Char('/'));
    // A second drop is refused while a sheet is open.
    QVERIFY(!drop(sheet));
}

// Matches the full button text exactly, so a change to a label breaks every lookup that uses it.
QPushButton *TransferImporterTest::button(const QString &text) const
{
    for (QPushButton *b : tab->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// A setting counts as enabled only when both spin boxes and every radio button are enabled, and as
// disabled only when none of them is.
State TransferImporterTest::state() const
{
    bool settingsEnabled = true;
    bool settingsDisabled = true;
    ImportSettingsPanel *panel = tab->settingsPanel();
    QList<QWidget *> controls = {panel->exchangeRateBox(), panel->yearAdjustmentBox()};
    // Takes radio buttons 0 to ButtonCount - 1, every button the panel counts.
    for (int i = 0; i < ImportSettingsPanel::ButtonCount; ++i)
        controls.append(panel->radioButton(i));
    for (QWidget *w : controls) {
        settingsEnabled = settingsEnabled && w->isEnabled();
        settingsDisabled = settingsDisabled && !w->isEnabled();
    }
    // A mix of enabled and disabled controls returns an empty State, which equals no table row.
    if (!settingsEnabled && !settingsDisabled)
        return {}; // settings half locked: matches no state
    // The same order as the State constants: Open, Save, Import, Close, settings.
    return {button("Open File")->isEnabled(), button("Save File")->isEnabled(), button("Import Data")->isEnabled(),
            button("Close File")->isEnabled(), settingsEnabled};
}

QString TransferImporterTest::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // Truncate replaces the contents of a file left by an earlier test or data row.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    // The QFile closes when it goes out of scope, so the bytes are on disk before the tab reads
    // the path.
    return path;
}

void TransferImporterTest::click(const QString &text)
{
    QPushButton *b = button(text);
    // A missing or disabled button fails the test, so each click also checks that the button is
    // enabled in the current state.
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Styles 0 to 4 have their own object names. The out-of-range 7 and -1 both fall back to
// UI_SummaryInfo.
void TransferImporterTest::summaryItemStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("name");
    QTest::newRow("information") << 0 << "UI_SummaryInfo";
    QTest::newRow("success") << 1 << "UI_SummarySuccess";
    QTest::newRow("warning") << 2 << "UI_SummaryWarning";
    QTest::newRow("error") << 3 << "UI_SummaryError";
    QTest::newRow("subtle") << 4 << "UI_SummarySubtle";
    QTest::newRow("unknown") << 7 << "UI_SummaryInfo";
    QTest::newRow("negative") << -1 << "UI_SummaryInfo";
}

void TransferImporterTest::summaryItemStyles()
{
    QFETCH(int, style);
    QFETCH(QString, name);
    SummaryItem item(nullptr, style);
    QCOMPARE(item.objectName(), name);
    QStringList childNames;
    for (QLabel *label : item.findChildren<QLabel *>())
        childNames << label->objectName();
    childNames.sort();
    // Each item has two labels, named after the style with "Text" and "Value" appended.
    QCOMPARE(childNames, QStringList({name + "Text", name + "Value"}));
    QCOMPARE(item.width(), SummaryItem::boxWidth);
    // Equal minimum and maximum sizes mean the box has a fixed size.
    QCOMPARE(item.minimumSize(), item.maximumSize());
}

void TransferImporterTest::countersUseTheLocaleDigitGrouping_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 12345 << "12,345";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << 1234567 << "1.234.567";
    QTest::newRow("below a thousand") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 999 << "999";
    QTest::newRow("zero") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 0 << "0";
}

void TransferImporterTest::countersUseTheLocaleDigitGrouping()
{
    QFETCH(QLocale, locale);
    QFETCH(int, value);
    QFETCH(QString, text);
    // A copy of the current default locale, to put back afterwards.
    const QLocale saved;
    QLocale::setDefault(locale);
    // The default locale is restored before the text is read, which shows that the grouping is
    // fixed when setValue runs. For example, 1234567 under German gives "1.234.567".
    tab->counterBox(TransferImporter::PlayersMatched)->setValue(value);
    QLocale::setDefault(saved);
    QCOMPARE(tab->counterBox(TransferImporter::PlayersMatched)->valueText(), text);
}

void TransferImporterTest::showTimings_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("perRecord");
    // The total is shown as minutes:seconds.milliseconds. 1234567 ms is 20 min (1200000 ms) plus
    // 34.567 s, giving "20:34.567". Per record the time is divided with integer division, so
    // 1234567 / 1000 = 1234 ms gives "00:01.234" and 1999 / 1000 gives 1 ms.
    QTest::newRow("minutes and seconds") << qint64(1234567) << qint64(1000) << "20:34.567" << "00:01.234";
    // A per-record value of 0 ms is shown as "~00:00.000". 500 / 1000 and 0 / 5 both divide to 0.
    QTest::newRow("under 1 ms per record") << qint64(500) << qint64(1000) << "00:00.500" << "~00:00.000";
    QTest::newRow("exactly 1 ms per record") << qint64(1000) << qint64(1000) << "00:01.000" << "00:00.001";
    QTest::newRow("per record rounds down") << qint64(1999) << qint64(1000) << "00:01.999" << "00:00.001";
    // 3720000 ms is 62 minutes. Hours are not shown, so it appears as "02:00.000".
    QTest::newRow("hours are dropped") << qint64(3720000) << qint64(1) << "02:00.000" << "02:00.000";
    QTest::newRow("nothing measured") << qint64(0) << qint64(5) << "00:00.000" << "~00:00.000";
    // With zero rows no per-record time is computed, and the placeholder "--:--.---" appears
    // instead.
    QTest::newRow("no data rows") << qint64(250) << qint64(0) << "00:00.250" << "--:--.---";
}

void TransferImporterTest::showTimings()
{
    QFETCH(qint64, milliseconds);
    QFETCH(qint64, rows);
    QFETCH(QString, total);
    QFETCH(QString, perRecord);
    SummaryItem totalBox;
    SummaryItem perRecordBox;
    // showTimings is static and writes into whichever two boxes it is given, so boxes that belong
    // to no tab serve here.
    TransferImporter::showTimings(milliseconds, rows, &totalBox, &perRecordBox);
    QCOMPARE(totalBox.valueText(), total);
    QCOMPARE(perRecordBox.valueText(), perRecord);
}

void TransferImporterTest::constructionShowsTheEmptyTab()
{
    // A new tab is in noFile. Unlike after Close File, its values are empty rather than "0" or
    // "--:--.---".
    QCOMPARE(stateName(state()), stateName(noFile));
    const QStringList counterTexts = {"Players matched", "Players to be created", "Protected players", "Rows with errors"};
    const QStringList counterStyles = {"UI_SummarySuccess", "UI_SummaryInfo", "UI_SummaryInfo", "UI_SummaryError"};
    const QStringList timingTexts = {"Loading\n(Per Record)", "Loading\n(Total)", "Import\n(Per Record)", "Import\n(Total)"};
    // Indices 0 to 3 are used directly as counter and timing ids, so the order of the ids must
    // match these lists.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(tab->counterBox(i)->text(), counterTexts.at(i));
        QCOMPARE(tab->counterBox(i)->objectName(), counterStyles.at(i));
        QCOMPARE(tab->counterBox(i)->valueText(), QString());
        QCOMPARE(tab->timingBox(i)->text(), timingTexts.at(i));
        QCOMPARE(tab->timingBox(i)->objectName(), QStringLiteral("UI_SummarySubtle"));
        QCOMPARE(tab->timingBox(i)->valueText(), QString());
    }
    // The summary label is found by its object name, and it starts empty.
    auto *summary = tab->findChild<QLabel *>(QStringLiteral("TextSummaryLarge"));
    QVERIFY(summary);
    QCOMPARE(summary->text(), QString());
}

void TransferImporterTest::wholeCycleFollowsTheStateTable()
{
    // Five one-name rows over the tables as they stand. The test checks that each counter is an
    // integer, not what the counts are.
    const QString input = writeFile(QStringLiteral("transfers.csv"),
                                    transferText({{"m", "A"}, {"m", "B"}, {"n", "C"}, {"p", "D"}, {"e", "E"}}));
    const QString output = dir.filePath(QStringLiteral("matched.csv"));
    auto *bar = tab->findChild<QProgressBar *>();
    auto *summary = tab->findChild<QLabel *>(QStringLiteral("TextSummaryLarge"));
    QVERIFY(bar);

    // The states seen while a run advances the progress bar.
    QSet<QString> during;
    // Destroying watch at the end of the test disconnects the lambda before the locals it captures
    // go out of scope.
    QObject watch; // ends the connection with this test
    connect(bar, &QProgressBar::valueChanged, &watch, [&](int value) {
        // Only values above zero are recorded, so the bar's reset to 0 is not taken for a progress
        // step.
        if (value > 0)
            during.insert(stateName(state()));
    });

    // Set before opening, to check that it is stored with the open and survives Close File.
    tab->settingsPanel()->radioButton(ImportSettingsPanel::UseAccents)->setChecked(true);
    prompter->answers << input;
    click(QStringLiteral("Open File"));
    // Every progress step saw the busy state and nothing else.
    QCOMPARE(during, QSet<QString>({stateName(busy)}));
    QCOMPARE(stateName(state()), stateName(matched));
    // After a match, the focus moves to Save File.
    QVERIFY(button("Save File")->hasFocus());
    QVERIFY(tab->hasSpreadsheet());
    QCOMPARE(prompter->dialogs.size(), 1);
    QCOMPARE(prompter->dialogs.at(0).caption, QStringLiteral("Open Comma/Tab Separated File"));
    // The start path is empty because init removed the settings, so no folder has been stored yet.
    QCOMPARE(prompter->dialogs.at(0).startPath, QString());
    QCOMPARE(settings->stringValue(folderSlot), dir.path() + QLatin1Char('/'));
    QCOMPARE(settings->value(firstSlot + ImportSettingsPanel::UseAccents).toBool(), true);
    QCOMPARE(summary->text(), QStringLiteral("Complete"));
    // A finished run leaves the bar full and disabled.
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(!bar->isEnabled());
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        tab->counterBox(i)->valueText().toInt(&ok);
        QVERIFY2(ok, qPrintable(tab->counterBox(i)->valueText()));
    }
    // Matches an optional "~" followed by mm:ss.mmm, such as "~00:00.000" or "20:34.567".
    const QRegularExpression clock(QStringLiteral("^~?\\d\\d:\\d\\d\\.\\d\\d\\d$"));
    QVERIFY(clock.match(tab->timingBox(TransferImporter::LoadingTotal)->valueText()).hasMatch());
    QVERIFY(clock.match(tab->timingBox(TransferImporter::LoadingPerRecord)->valueText()).hasMatch());
    // Before any import, the import total shows the placeholder.
    QCOMPARE(tab->timingBox(TransferImporter::ImportTotal)->valueText(), QStringLiteral("--:--.---"));

    // Saving keeps the state; a cancelled save dialog does nothing.
    click(QStringLiteral("Save File"));
    // No answer was queued, so this second dialog counts as cancelled, and the state stays
    // matched.
    QCOMPARE(prompter->dialogs.size(), 2);
    // Save File proposes a new file beside the sheet, never the sheet itself.
    QCOMPARE(prompter->dialogs.at(1).startPath, dir.filePath(QStringLiteral("transfers (matched).csv")));
    QCOMPARE(stateName(state()), stateName(matched));
    // With a path queued, the matched sheet is written there without any message box.
    prompter->answers << output;
    click(QStringLiteral("Save File"));
    QVERIFY(QFile::exists(output));
    QCOMPARE(stateName(state()), stateName(matched));
    QVERIFY(prompter->messages.isEmpty());

    during.clear();
    // Import Data is also checked to pass only through busy while it runs.
    click(QStringLiteral("Import Data"));
    QCOMPARE(during, QSet<QString>({stateName(busy)}));
    QCOMPARE(stateName(state()), stateName(imported));
    QVERIFY(button("Save File")->hasFocus());
    QCOMPARE(summary->text(), QStringLiteral("Import Complete"));
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(!bar->isEnabled());
    QVERIFY(clock.match(tab->timingBox(TransferImporter::ImportTotal)->valueText()).hasMatch());
    QVERIFY(clock.match(tab->timingBox(TransferImporter::ImportPerRecord)->valueText()).hasMatch());

    // The earlier output is removed first, so its presence afterwards proves that Save File still
    // writes in the imported state.
    QFile::remove(output);
    prompter->answers << output;
    click(QStringLiteral("Save File"));
    QVERIFY(QFile::exists(output));
    QCOMPARE(stateName(state()), stateName(imported));

    click(QStringLiteral("Close File"));
    // Close File returns the tab to noFile with the focus on Open File. Counters read "0", timings
    // show the placeholder and the bar is reset to 0 and enabled again.
    QCOMPARE(stateName(state()), stateName(noFile));
    QVERIFY(button("Open File")->hasFocus());
    QVERIFY(!tab->hasSpreadsheet());
    QCOMPARE(summary->text(), QString());
    QCOMPARE(bar->value(), 0);
    QVERIFY(bar->isEnabled());
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(tab->counterBox(i)->valueText(), QStringLiteral("0"));
        QCOMPARE(tab->timingBox(i)->valueText(), QStringLiteral("--:--.---"));
    }
    // The settings come back with the values they had.
    QVERIFY(tab->settingsPanel()->radioButton(ImportSettingsPanel::UseAccents)->isChecked());

    // The next open starts in the folder of the last one.
    click(QStringLiteral("Open File"));
    // The dialog starts in the stored folder. No answer is queued, so the open is cancelled and
    // the tab stays in noFile.
    QCOMPARE(prompter->dialogs.last().startPath, dir.path() + QLatin1Char('/'));
    QCOMPARE(stateName(state()), stateName(noFile));
}

void TransferImporterTest::openThatGivesNoFileReturnsToNoFile_data()
{
    QTest::addColumn<QString>("answer");
    // An empty answer stands for a cancelled dialog. A path inside a folder that does not exist
    // gives a file that cannot be read.
    QTest::newRow("cancelled dialog") << QString();
    QTest::newRow("unreadable file") << QStringLiteral("missing/transfers.csv");
}

void TransferImporterTest::openThatGivesNoFileReturnsToNoFile()
{
    QFETCH(QString, answer);
    // A first open leaves counts and timings behind; the failed one must clear them.
    prompter->answers << writeFile(QStringLiteral("first.csv"), transferText({{"m", ""}, {"n", ""}}));
    // Opening and closing a real sheet first, then planting a counter value, a timing text and a
    // folder, leaves something for the failed open to clear.
    click(QStringLiteral("Open File"));
    click(QStringLiteral("Close File"));
    tab->counterBox(TransferImporter::PlayersMatched)->setValue(3);
    tab->timingBox(TransferImporter::LoadingTotal)->setValueText(QStringLiteral("00:01.000"));
    settings->setString(folderSlot, QStringLiteral("/kept/"));

    // A relative answer is placed under the temporary directory. An empty answer is kept empty, so
    // it still means cancel.
    if (!answer.isEmpty())
        answer = dir.filePath(answer);
    prompter->answers << answer;
    click(QStringLiteral("Open File"));
    QCOMPARE(stateName(state()), stateName(noFile));
    QVERIFY(button("Open File")->hasFocus());
    QVERIFY(!tab->hasSpreadsheet());
    // A cancelled or unreadable open does not overwrite the stored folder.
    QCOMPARE(settings->stringValue(folderSlot), QStringLiteral("/kept/"));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(tab->counterBox(i)->valueText(), QStringLiteral("0"));
        QCOMPARE(tab->timingBox(i)->valueText(), QStringLiteral("--:--.---"));
    }
    // Neither case shows a message box.
    QVERIFY(prompter->messages.isEmpty());
}

void TransferImporterTest::openStoresTheSettingsBeforeTheDialog()
{
    ImportSettingsPanel *panel = tab->settingsPanel();
    panel->radioButton(ImportSettingsPanel::ShortOnly)->setChecked(true);
    panel->exchangeRateBox()->setValue(0.5);
    panel->yearAdjustmentBox()->setValue(3);
    // The settings file is empty here because init removed it.
    QCOMPARE(settings->size(), 0);
    // No answer is queued, so the dialog is cancelled. The settings must still be written, because
    // they are stored on the click, before the dialog opens.
    click(QStringLiteral("Open File")); // cancelled
    QCOMPARE(settings->size(), 15);
    QCOMPARE(settings->value(firstSlot + ImportSettingsPanel::ShortOnly).toBool(), true);
    QCOMPARE(settings->value(firstSlot + ImportSettingsPanel::ShortAndLong).toBool(), false);
    // Slots firstSlot + 10 and firstSlot + 11 hold the exchange rate and the year adjustment.
    QCOMPARE(settings->value(firstSlot + 10).toDouble(), 0.5);
    QCOMPARE(settings->value(firstSlot + 11).toInt(), 3);

    // A tab built later (the next start) shows them.
    TransferImporter next(db, *settings, slotNumbers);
    // A second tab built on the same settings reads them back.
    QVERIFY(next.settingsPanel()->radioButton(ImportSettingsPanel::ShortOnly)->isChecked());
    QCOMPARE(next.settingsPanel()->exchangeRate(), 0.5);
    QCOMPARE(next.settingsPanel()->yearAdjustment(), 3);
}

void TransferImporterTest::headerOnlyFileHasNoPerRecordTiming()
{
    // A file with a header and no data rows still reaches matched.
    prompter->answers << writeFile(QStringLiteral("empty.csv"), "Name,Club\n");
    click(QStringLiteral("Open File"));
    QCOMPARE(stateName(state()), stateName(matched));
    // With no rows, the per-record loading time shows the placeholder, while the total is still
    // measured.
    QCOMPARE(tab->timingBox(TransferImporter::LoadingPerRecord)->valueText(), QStringLiteral("--:--.---"));
    QVERIFY(tab->timingBox(TransferImporter::LoadingTotal)->valueText() != QStringLiteral("--:--.---"));
    auto *bar = tab->findChild<QProgressBar *>();
    // A range of zero, with minimum equal to maximum, would make QProgressBar draw a busy
    // indicator. The bar must not do that for an empty file.
    QVERIFY(bar->maximum() > bar->minimum()); // not a busy indicator
    click(QStringLiteral("Import Data"));
    QCOMPARE(stateName(state()), stateName(imported));
    QCOMPARE(tab->timingBox(TransferImporter::ImportPerRecord)->valueText(), QStringLiteral("--:--.---"));
}

void TransferImporterTest::failedSaveNamesTheFile()
{
    prompter->answers << writeFile(QStringLiteral("transfers.csv"), transferText({{"m", ""}}));
    click(QStringLiteral("Open File"));
    // The folder does not exist, so writing to this path fails.
    const QString target = dir.filePath(QStringLiteral("no such folder/matched.csv"));
    prompter->answers << target;
    click(QStringLiteral("Save File"));
    // The failure raises exactly one critical message that contains the full target path, and the
    // tab stays matched.
    QCOMPARE(prompter->messages.size(), 1);
    const Prompter::Message &m = prompter->messages.first();
    QCOMPARE(int(m.icon), int(Prompter::Icon::Critical));
    QVERIFY2(m.text.contains(target), qPrintable(m.text));
    QCOMPARE(stateName(state()), stateName(matched));
}

// Every setting differs from its default, and each changes a result the defaults would not give.
void TransferImporterTest::tabSettingsReachTheMatchAndTheImport()
{
    using namespace fixture;
    fillTables(db);
    presetLookupFiles();
    auto sheet = transferSheet(NameColumns::FirstAndSecond,
                               {
                                   // Year adjustment 1: Tom Baker of 1985; Short Only: the long name is unknown.
                                   transferRow({"Tom", "Baker"}, {{BirthDate, "03.07.1986"},
                                                                  {Club, "Lakeside United Football Club"},
                                                                  {Value, "1000000"}, {Goalkeeper, "20"}}),
                                   // Use accents: "Jorg" is not "Jörg".
                                   transferRow({"Jorg", "Smith"}, {{BirthDate, "01.01.1991"}}),
                                   // Club Name Lookup disabled: the alias file is not applied.
                                   transferRow({"Jan", "de Vries"}, {{BirthDate, "01.03.1985"}, {Club, "Sterto"}}),
                               });
    const QString input = dir.filePath(QStringLiteral("settings.csv"));
    QVERIFY(sheet->writeFile(input));

    ImportSettingsPanel *panel = tab->settingsPanel();
    // Every radio setting is moved away from its default.
    for (int button : {ImportSettingsPanel::UseAccents, ImportSettingsPanel::ClubLookupDisabled,
                       ImportSettingsPanel::ShortOnly, ImportSettingsPanel::ProtectedDisabled})
        panel->radioButton(button)->setChecked(true);
    // The exchange rate of 0.5 turns the row's 1000000 into 500000 in the imported record.
    panel->exchangeRateBox()->setValue(0.5);
    panel->yearAdjustmentBox()->setValue(1);
    prompter->answers << input;
    click(QStringLiteral("Open File"));
    QCOMPARE(stateName(state()), stateName(matched));

    const QString output = dir.filePath(QStringLiteral("settings-matched.csv"));
    prompter->answers << output;
    click(QStringLiteral("Save File"));
    // Reads the saved result back, so the match results can be checked cell by cell.
    Spreadsheet result(false);
    QVERIFY(result.readFile(output));
    // Row 0 matched TomBaker, row 1 found no staff record, and row 2 matched JanDeVries.
    QCOMPARE(resultCells(result, 0), (QList<qint32>{TomBaker, -1, -1, notFound, notGiven, 0, 1, 0}));
    QCOMPARE(resultCells(result, 1)[StaffId], notFound);
    QCOMPARE(resultCells(result, 2), (QList<qint32>{JanDeVries, -1, -1, notFound, notGiven, 0, 1, 0}));
    // Two rows matched, none is protected and two rows carry errors.
    QCOMPARE(tab->counterBox(TransferImporter::PlayersMatched)->valueText(), QStringLiteral("2"));
    QCOMPARE(tab->counterBox(TransferImporter::ProtectedPlayers)->valueText(), QStringLiteral("0"));
    QCOMPARE(tab->counterBox(TransferImporter::RowsWithErrors)->valueText(), QStringLiteral("2"));

    click(QStringLiteral("Import Data"));
    const StaffRecord &tom = db.staff[TomBaker];
    // The traced value: 1000000 * 0.5 = 500000.
    QCOMPARE(int(tom.estimatedValue), 500000);
    QCOMPARE(int(db.players[tom.playerData].goalkeeper), 20); // listed as protected, but protection is off
    db.clear(); // no fixture left behind for the other tests
    // Removes the lookup files, so tests that follow do not find them.
    QFile::remove(dir.filePath(QStringLiteral("vlookup_clubs.csv")));
    QFile::remove(dir.filePath(QStringLiteral("vlookup_protected_players.csv")));
}

// Lookup files that the defaults would use: an alias for "Sterto" and Tom Baker as protected.
void TransferImporterTest::presetLookupFiles() const
{
    // Both lookup files are written as Latin-1 with CRLF line ends, each with a header line first.
    // The club file maps "Sterto" to "Rovers FC".
    fixture::writeLatin1(dir.filePath(QStringLiteral("vlookup_clubs.csv")),
                         QStringLiteral("Find:,Replace with:\r\nSterto,Rovers FC\r\n"));
    // The protected row fills only three of the four header columns, leaving Staff ID empty.
    fixture::writeLatin1(dir.filePath(QStringLiteral("vlookup_protected_players.csv")),
                         QStringLiteral("First Name,Second Name,Date of Birth,Staff ID\r\nTom,Baker,03.07.1986\r\n"));
}

// QTEST_MAIN supplies main() and the application object and runs every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TransferImporterTest)
#include "TransferImporterTest.moc"
