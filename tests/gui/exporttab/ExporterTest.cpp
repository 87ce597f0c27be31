// The "Data Export" tab driven as a user would: choose an entry, press "Export Data", answer
// the save dialog through the scripted prompter and read the written file.

#include "support/DatabaseFixture.h"

#include "shell/ProgressWindow.h"
#include "export/ExportCatalogue.h"
#include "export/ExportRun.h"
#include "export/ExportSink.h"
#include "exporttab/Exporter.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/ScriptedPrompter.h"
#include "support/SpreadsheetTestFiles.h"
#include "support/TestFiles.h"

#include <QDataWidgetMapper>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace fixture;

namespace {

// The tables the tests build and export.
Tables db;

const QString rememberedPath = QStringLiteral("/data/cities.csv");

// Reads back the setting the tab writes once the save dialog returns a path; tests compare it with
// the chosen target, or with rememberedPath when nothing was chosen.
QString storedSpreadsheetPath()
{
    return QSettings().value(QStringLiteral("spreadsheet_path")).toString();
}

// Rebuilds the shared tables from scratch: one nation, one club in clubs tied to that nation, one
// club in natClubs with no nation, one city, one first name and one staff record, so each expected
// byte string below can be traced to these few records.
void buildClubs()
{
    Tables &t = db;
    // The tables are a file-level global reused by every test, so clearing them here keeps one
    // test's records out of the next.
    t.clear();
    // This nation is index 0, which both the Atlético club and the city below point at, so both
    // export with España in their Nation column.
    addNation(db, QStringLiteral("España"));
    // Only this club gets a nation; the Sporting club keeps none, and its Nation cell is empty in
    // the Clubs export.
    addClub(t.clubs, QStringLiteral("Atlético Madrid"), QStringLiteral("Atlético")).nation = 0;
    // The comma in this long name forces quoting in the Clubs export, while its derived CSV
    // columns come out as "sporting_ lisbon" and "sporting" with no quotes needed.
    addClub(t.natClubs, QStringLiteral("Sporting, Lisbon"), QStringLiteral("Sporting"));
    // The export lists 13.3736 under Longitude and 49.7384 under Latitude, so the fourth argument
    // here ends up in the Latitude column.
    addCity(db, QStringLiteral("Plzeň"), 0, 49.7384, 13.3736);
    addName(t.firstNames, QStringLiteral("Jürgen"));
    // The single staff record gives each staff and player list exactly one data row after the
    // header.
    StaffRecord &s = addStaff(db);
    s.firstName = 0;
    // Club index 1 is expected by the staff exports to come out as Sporting Lisbon, or Sporting_
    // Lisbon without accents.
    s.club = 1;
}

// Records what every progress window showed: its title, then its labels, then "max N".
QStringList progressLog;

// Installed through the display factory in initTestCase, so every ProgressWindow the exporter
// opens writes into progressLog instead of putting a window on screen.
class RecordingDisplay : public ProgressDisplay
{
public:
    void setTitle(const QString &title) override { progressLog << title; }
    void setLabel(const QString &label) override { progressLog << label; }
    // The maximum is stored as text so that whole slices of the log compare as one QStringList.
    void setMaximum(quint32 maximum) override { progressLog << QStringLiteral("max %1").arg(maximum); }
};

} // namespace

class ExporterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void layoutAndModel();
    void selectionDecidesExport_data();
    void selectionDecidesExport();
    void cancelledDialog();
    void failedExport();
    void failedWrite();
    void everyExportWritesItsBytes_data();
    void everyExportWritesItsBytes();

private:
    // One temporary folder serves every test, which is why each target's name carries its data tag
    // or export id to keep files apart.
    QTemporaryDir folder;
};

void ExporterTest::initTestCase()
{
    useTestSettings();
    initTextTables();
    // Pins the delimiter to a comma, which every expected byte string here uses whatever the
    // machine locale would pick.
    localeDelimiter = QLatin1Char(',');
    QVERIFY(folder.isValid());
    // The factory must be set before any Exporter is built; the lambda ignores both arguments, so
    // every window records into the one log.
    ProgressWindow::setDisplayFactory(
        [](const QString &, bool) { return std::unique_ptr<ProgressDisplay>(new RecordingDisplay); });
}

void ExporterTest::init()
{
    buildClubs();
    // Restores the remembered path before each test, because a completed dialog overwrites it and
    // the start-path and cancel checks rely on "/data/".
    QSettings().setValue(QStringLiteral("spreadsheet_path"), rememberedPath);
    // Clearing the log lets indexOf and isEmpty see only the windows opened by the current test.
    progressLog.clear();
}

void ExporterTest::layoutAndModel()
{
    Exporter exporter(db);
    // Before any entry is registered the read-only fields show their column captions as text.
    QCOMPARE(exporter.titleField()->text(), QStringLiteral("Title"));
    QCOMPARE(exporter.descriptionField()->text(), QStringLiteral("Description"));
    QCOMPARE(exporter.numberField()->text(), QStringLiteral("ID"));
    QVERIFY(exporter.titleField()->isReadOnly());
    QVERIFY(exporter.descriptionField()->isReadOnly());
    QVERIFY(exporter.numberField()->isReadOnly());
    QCOMPARE(exporter.exportButton()->text(), QStringLiteral("Export Data"));

    auto *grid = qobject_cast<QGridLayout *>(exporter.layout());
    QVERIFY(grid);
    // Packs row, column, row span and column span into one vector so each widget's cell is checked
    // in a single compare.
    const auto position = [grid](QWidget *w) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
        return QVector<int>{row, column, rowSpan, columnSpan};
    };
    // The list fills column 0 over all three rows; number and title share row 0, and the
    // description and the button each span columns 1 and 2 in rows 1 and 2.
    QCOMPARE(position(exporter.listView()), (QVector<int>{0, 0, 3, 1}));
    QCOMPARE(position(exporter.numberField()), (QVector<int>{0, 1, 1, 1}));
    QCOMPARE(position(exporter.titleField()), (QVector<int>{0, 2, 1, 1}));
    QCOMPARE(position(exporter.descriptionField()), (QVector<int>{1, 1, 1, 2}));
    QCOMPARE(position(exporter.exportButton()), (QVector<int>{2, 1, 1, 2}));

    exporter.addCatalogue();
    QAbstractItemModel *model = exporter.listView()->model();
    // The catalogue registers seven entries, the same ids 0 to 6 that everyExportWritesItsBytes
    // covers.
    QCOMPARE(model->rowCount(), 7);
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Title"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Description"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ID"));
    // Column 3 is past the three columns, so its header is an empty QVariant.
    QCOMPARE(model->headerData(3, Qt::Horizontal), QVariant());
    // Vertical headers count from one: row 4 shows 5.
    QCOMPARE(model->headerData(4, Qt::Vertical), QVariant(5));
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole), QVariant());
    // The ID column holds the row number, which is why the tests select an export by putting its
    // id into index(id, 0).
    QCOMPARE(model->data(model->index(6, 2)), QVariant(6));
    QCOMPARE(model->data(model->index(1, 1), Qt::EditRole), QVariant(QStringLiteral("List of clubs.")));
    QCOMPARE(model->data(model->index(1, 0), Qt::ToolTipRole), QVariant());
    // The model is read-only, so the list cannot be used to edit the catalogue.
    QVERIFY(!(model->flags(model->index(1, 0)) & Qt::ItemIsEditable));

    // Right after registration the fields show entry 0.
    QCOMPARE(exporter.titleField()->text(), QStringLiteral("Cities"));
    QCOMPARE(exporter.descriptionField()->text(), QStringLiteral("List of cities."));
    QCOMPARE(exporter.numberField()->text(), QStringLiteral("0"));
}

// Each row names a way of choosing an entry, the title the fields should then show and the exact
// bytes the chosen export writes.
void ExporterTest::selectionDecidesExport_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("bytes");

    // The clubs bytes are Latin-1, and the derived CSV columns are lowercased, drop accents and
    // turn the comma into an underscore.
    const QByteArray clubs = QStringLiteral("Type,Long Name,Short Name,Nation,Division,Reserve Division,CSV Long "
                                            "Name,CSV Short Name\r\n"
                                            "Dom,Atlético Madrid,Atlético,España,,,atletico madrid,atletico\r\n"
                                            "Nat,\"Sporting, Lisbon\",Sporting,,,,sporting_ lisbon,sporting\r\n")
                                 .toLatin1();
    // ň does not fit Latin-1: the file is UTF-8 with a byte-order mark.
    const QByteArray cities =
        "\xEF\xBB\xBF" + QStringLiteral("Name,Nation,Longitude,Latitude\r\nPlzeň,España,13.3736,49.7384\r\n").toUtf8();
    // With no key or click the current entry stays at entry 0, set when the catalogue was
    // registered.
    QTest::newRow("nothing chosen") << "none" << "Cities" << cities;
    QTest::newRow("keyboard") << "keyboard" << "Clubs" << clubs;
    QTest::newRow("mouse") << "mouse" << "Clubs" << clubs;
    // Down twice then up twice returns to row 0, showing that the fields and the export follow the
    // current index back again.
    QTest::newRow("keyboard back up") << "keyboard up" << "Cities" << cities;
}

void ExporterTest::selectionDecidesExport()
{
    QFETCH(QString, how);
    QFETCH(QString, title);
    QFETCH(QByteArray, bytes);

    ScriptedPrompter scripted;
    // The data tag keeps each row's output file separate inside the shared folder.
    const QString target = folder.filePath(QStringLiteral("selected-%1.csv").arg(QTest::currentDataTag()));
    scripted.answers << target;

    Exporter exporter(db);
    exporter.addCatalogue();
    // Key and mouse clicks need a shown, exposed widget, and the focus lets arrow keys reach the
    // list.
    exporter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&exporter));
    QListView *list = exporter.listView();
    list->setFocus();

    if (how == QLatin1String("keyboard")) {
        QTest::keyClick(list, Qt::Key_Down);
    } else if (how == QLatin1String("keyboard up")) {
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up);
    } else if (how == QLatin1String("mouse")) {
        // The click goes to the viewport at the centre of row 1's rectangle, since the view's
        // items are drawn there.
        const QRect rect = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QCOMPARE(exporter.titleField()->text(), title);
    if (title == QLatin1String("Clubs")) {
        QCOMPARE(exporter.descriptionField()->text(), QStringLiteral("List of clubs."));
        QCOMPARE(exporter.numberField()->text(), QStringLiteral("1"));
    }

    // Clicking the button rather than calling exportSelected checks that the button is wired to
    // the same path.
    QTest::mouseClick(exporter.exportButton(), Qt::LeftButton);

    QCOMPARE(scripted.dialogs.size(), 1);
    QVERIFY(scripted.dialogs[0].save);
    QCOMPARE(scripted.dialogs[0].caption, QStringLiteral("Save Comma/Tab Separated File"));
    // The start path joins the remembered folder with the entry title, e.g. "/data/" + "Clubs" +
    // ".csv" gives "/data/Clubs.csv".
    QCOMPARE(scripted.dialogs[0].startPath, QStringLiteral("/data/") + title + QStringLiteral(".csv"));
    QCOMPARE(scripted.dialogs[0].filter, QStringLiteral("Spreadsheet (*.csv *.txt)"));
    // value(0) gives an empty text when there is no message, so the failure output prints only a
    // message that exists.
    QVERIFY2(scripted.messages.isEmpty(), qPrintable(scripted.messages.value(0).text));
    QCOMPARE(fileBytes(target), bytes);
    // A completed export replaces the remembered path with the file just chosen.
    QCOMPARE(storedSpreadsheetPath(), target);

    // "Preparing data" (two steps, so a maximum of 6) around the export, then the writer's own window.
    const int preparing = progressLog.indexOf(QStringLiteral("Preparing data"));
    // On failure the whole log is printed, showing which windows did open.
    QVERIFY2(preparing >= 0, qPrintable(progressLog.join(" | ")));
    // Skips the title and the entry after it and compares the next three log lines.
    QCOMPARE(progressLog.mid(preparing + 2, 3),
             (QStringList{"max 6", "Processing. Please Wait...", "Process Complete"}));
    // The writer's "Saving spreadsheet" window must open after the preparing window, not before
    // it.
    QVERIFY(progressLog.indexOf(QStringLiteral("Saving spreadsheet")) > preparing);
}

void ExporterTest::cancelledDialog()
{
    ScriptedPrompter scripted; // no answers: the dialog is cancelled
    Exporter exporter(db);
    exporter.addCatalogue();
    // Called directly: the dialog and export run without showing the widget.
    exporter.exportSelected();

    QCOMPARE(scripted.dialogs.size(), 1);
    QVERIFY(scripted.messages.isEmpty());
    // A cancelled dialog opens no progress window at all, so nothing is prepared or written.
    QVERIFY2(progressLog.isEmpty(), qPrintable(progressLog.join(" | ")));
    QCOMPARE(QDir(folder.path()).entryList(QStringList{QStringLiteral("*cancel*")}), QStringList());
    // The remembered path stays untouched when no file was chosen.
    QCOMPARE(storedSpreadsheetPath(), rememberedPath);
}

void ExporterTest::failedExport()
{
    ScriptedPrompter scripted;
    const QString target = folder.filePath(QStringLiteral("failed-export.csv"));
    scripted.answers << target;

    Exporter exporter(db);
    // This export writes a header row and then reports failure, so the test can check that partial
    // output never reaches the target.
    exporter.addExport([](const Tables &, ExportSink &sink, Accents) {
        sink.headerRow({QStringLiteral("half done")});
        return false;
    },
                       QStringLiteral("Broken"), QStringLiteral("Always fails."));
    // An entry with no function must be handled as a failure, not called.
    exporter.addExport(nullptr, QStringLiteral("Missing"), QStringLiteral("No function."));
    // The first entry added becomes current, so exportSelected below runs "Broken".
    QCOMPARE(exporter.numberField()->text(), QStringLiteral("0"));
    exporter.exportSelected();

    QCOMPARE(scripted.messages.size(), 1);
    QCOMPARE(scripted.messages[0].icon, Prompter::Icon::Critical);
    QCOMPARE(scripted.messages[0].title, QStringLiteral("Export Error"));
    QCOMPARE(scripted.messages[0].text, QStringLiteral("An error was encountered when attempting to export the data."));
    // Even with a header already written to the sink, a failed export leaves no file behind.
    QVERIFY(!QFile::exists(target));
    QVERIFY(!progressLog.contains(QStringLiteral("Saving spreadsheet")));
    // The path is stored as soon as the dialog returns it, before the export's outcome is known.
    QCOMPARE(storedSpreadsheetPath(), target);

    // An entry without a function fails the same way.
    scripted.answers << target;
    // Moving the current index also moves the fields to entry 1.
    exporter.listView()->setCurrentIndex(exporter.listView()->model()->index(1, 0));
    QCOMPARE(exporter.titleField()->text(), QStringLiteral("Missing"));
    exporter.exportSelected();
    QCOMPARE(scripted.messages.size(), 2);
    QCOMPARE(scripted.messages[1].title, QStringLiteral("Export Error"));
    QVERIFY(!QFile::exists(target));
}

void ExporterTest::failedWrite()
{
    ScriptedPrompter scripted;
    // The parent folder does not exist, so the export itself succeeds and only the write fails.
    const QString target = folder.filePath(QStringLiteral("no such folder/clubs.csv"));
    scripted.answers << target;

    Exporter exporter(db);
    exporter.addCatalogue();
    exporter.exportSelected();

    QCOMPARE(scripted.messages.size(), 1);
    QCOMPARE(scripted.messages[0].icon, Prompter::Icon::Critical);
    QCOMPARE(scripted.messages[0].title, QStringLiteral("Export Error"));
    // The file, then the reason.
    const QString text = scripted.messages[0].text;
    // The message shows the target with native separators, so the expected prefix is built the
    // same way.
    const QString prefix =
        QStringLiteral("The export could not be written to %1: ").arg(QDir::toNativeSeparators(target));
    // The reason comes from the system and is not fixed, so the test only checks that some text
    // follows the prefix.
    QVERIFY2(text.startsWith(prefix) && text.size() > prefix.size(), qPrintable(text));
    QVERIFY(!QFile::exists(target));
}

// What each export of the catalogue writes from the tab for the small tables of buildClubs.
void ExporterTest::everyExportWritesItsBytes_data()
{
    // One row per catalogue id, 0 to 6, each with the exact bytes the tab writes for the
    // buildClubs tables.
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("0 Cities") << 0
        << QByteArray("\xEF\xBB\xBFName,Nation,Longitude,Latitude\r\n"
              "Plze\xC5\x88,Espa\xC3\xB1" "a,13.3736,49.7384\r\n");
    QTest::newRow("1 Clubs") << 1
        << QByteArray("Type,Long Name,Short Name,Nation,Division,Reserve Division,CSV Long Name,CSV Short Name\r\n"
              "Dom,Atl\xE9tico Madrid,Atl\xE9tico,Espa\xF1" "a,,,atletico madrid,atletico\r\n"
              "Nat,\"Sporting, Lisbon\",Sporting,,,,sporting_ lisbon,sporting\r\n");
    // The header has fifty player columns, Player 0 to Player 49, and each club row leaves every
    // player cell empty.
    QTest::newRow("2 Club Rosters") << 2
        << QByteArray("Club,Player 0,Player 1,Player 2,Player 3,Player 4,Player 5,Player 6,Player 7,Player 8,Player 9,Player 10,Player 11,Player 12,Player 13,Player 14,Player 15,Player 16,Player 17,Player 18,Player 19,Player 20,Player 21,Player 22,Player 23,Player 24,Player 25,Player 26,Player 27,Player 28,Player 29,Player 30,Player 31,Player 32,Player 33,Player 34,Player 35,Player 36,Player 37,Player 38,Player 39,Player 40,Player 41,Player 42,Player 43,Player 44,Player 45,Player 46,Player 47,Player 48,Player 49\r\n"
              "Atl\xE9tico,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n"
              "Sporting,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n");
    // The extended list has an "Est. Value" column written as 0, where rows 4 to 6 have "Value"
    // left empty and an extra "On loan from" column.
    QTest::newRow("3 Staff List (Extended)") << 3
        << QByteArray("First name,Second name,Common name,DOB,Nation1,Nation2,Date joined club,Contract end,Est. Value,Club,GK,SW,D,DM,M,AM,ST,WB,FR,Right,Left,Center,Right Foot,Left Foot,Int Caps,Int Goals,Current Ability,Potential Ability,World Reputation,Home Reputation,Current Reputation,Squad no.\r\n"
              "J\xFCrgen,,,00.00.0000,,,00.00.0000,00.00.0000,0,Sporting Lisbon,,,,,,,,,,,,,,,0,0\r\n");
    QTest::newRow("4 Staff List (Transfer Importer Format)") << 4
        << QByteArray("First name,Second name,Common name,DOB,Nation1,Nation2,Contract start,Contract end,Value,Club,On loan from,GK,SW,D,DM,M,AM,ST,WB,FR,Right,Left,Center,Right Foot,Left Foot,Int Caps,Int Goals,Current Ability,Potential Ability,Home Reputation,Current Reputation,Squad no.\r\n"
              "J\xFCrgen,,,00.00.0000,,,00.00.0000,00.00.0000,,Sporting Lisbon,,,,,,,,,,,,,,,,0,0\r\n");
    QTest::newRow("5 Staff List (NO ACCENTS)") << 5
        << QByteArray("First name,Second name,Common name,DOB,Nation1,Nation2,Contract start,Contract end,Value,Club,On loan from,GK,SW,D,DM,M,AM,ST,WB,FR,Right,Left,Center,Right Foot,Left Foot,Int Caps,Int Goals,Current Ability,Potential Ability,Home Reputation,Current Reputation,Squad no.\r\n"
              "Jurgen,,,00.00.0000,,,00.00.0000,00.00.0000,,Sporting_ Lisbon,,,,,,,,,,,,,,,,0,0\r\n");
    // Rows 5 and 6 expect identical bytes, both with accents removed and the club's comma written
    // as an underscore.
    QTest::newRow("6 Player List (NO ACCENTS)") << 6
        << QByteArray("First name,Second name,Common name,DOB,Nation1,Nation2,Contract start,Contract end,Value,Club,On loan from,GK,SW,D,DM,M,AM,ST,WB,FR,Right,Left,Center,Right Foot,Left Foot,Int Caps,Int Goals,Current Ability,Potential Ability,Home Reputation,Current Reputation,Squad no.\r\n"
              "Jurgen,,,00.00.0000,,,00.00.0000,00.00.0000,,Sporting_ Lisbon,,,,,,,,,,,,,,,,0,0\r\n");
}

void ExporterTest::everyExportWritesItsBytes()
{
    QFETCH(int, id);
    QFETCH(QByteArray, bytes);
    ScriptedPrompter scripted;
    Exporter exporter(db);
    exporter.addCatalogue();
    const QString target = folder.filePath(QStringLiteral("tab-%1.csv").arg(id));
    scripted.answers << target;
    // Since the ID column equals the row, index(id, 0) selects the export with that id.
    exporter.listView()->setCurrentIndex(exporter.listView()->model()->index(id, 0));
    exporter.exportSelected();
    // Any message means the export or the write failed, and there would be no file to compare.
    QVERIFY(scripted.messages.isEmpty());
    QCOMPARE(fileBytes(target), bytes);
}

QTEST_MAIN(ExporterTest)
#include "ExporterTest.moc"
