// A transfer spreadsheet imported through the tab into the small sample database: open, match,
// save the matched file, import, save the database, reload it and look at the records. The same
// input run through the core matcher directly (as corvane-cli does) must give the same files.

#include "MainWindow.h"
#include "shell/SettingsFile.h"
#include "database/Database.h"
#include "sample/SampleDatabase.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "sample/SampleTransfers.h"
#include "export/ExportCatalogue.h"
#include "export/ExportRun.h"
#include "exporttab/Exporter.h"
#include "importtab/ImportSettingsPanel.h"
#include "importtab/SummaryItem.h"
#include "import/TransferLayout.h"
#include "importtab/TransferImporter.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void click(const QWidget &tab, const QString &text)
{
    for (QPushButton *button : tab.findChildren<QPushButton *>()) {
        if (button->text() == text) {
            QVERIFY2(button->isEnabled(), qPrintable(text));
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable(text));
}

} // namespace

class TransferImportEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabImportReachesTheSavedDatabase();
    void secondOpenReplacesTheTabs();

private:
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

void TransferImportEndToEndTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    // The lookup files are read from and created in the working directory.
    QVERIFY(QDir::setCurrent(dir.path()));
    QString error;
    QVERIFY2(writeSampleDatabase(path("original"), true, &error), qPrintable(error));
    QVERIFY(QDir().mkpath(path("viaTab")));
    QVERIFY(QDir().mkpath(path("viaCore")));
}

void TransferImportEndToEndTest::tabImportReachesTheSavedDatabase()
{
    ScriptedPrompter prompter;
    Database database;
    QVERIFY(database.load(path("original/index.dat")));
    QVERIFY(SampleTransfers::write(database.tables(), dir.path()));
    const SampleTransferPlan plan = SampleTransfers::smallPlan();
    const int staffBefore = database.tables().staff.size();

    // Through the tab, with its default settings.
    QStringList counters;
    {
        SettingsFile settings(path("settings.dat"));
        TransferImporter tab(database.tables(), settings, TransferImportSlots{});
        prompter.answers << path("transfers.csv") << path("matched.csv");
        click(tab, QStringLiteral("Open File"));
        for (int i = 0; i < 4; ++i)
            counters << tab.counterBox(i)->valueText();
        click(tab, QStringLiteral("Save File"));
        click(tab, QStringLiteral("Import Data"));
        click(tab, QStringLiteral("Close File"));
    }
    QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.value(0).text));
    QCOMPARE(database.tables().staff.size(), staffBefore + counters.at(TransferImporter::PlayersToBeCreated).toInt());
    QVERIFY(database.save(path("viaTab/index.dat")));

    // The same file through the core matcher, on a fresh load of the same database.
    QVERIFY(database.load(path("original/index.dat")));
    Spreadsheet sheet;
    QVERIFY(sheet.readFile(path("transfers.csv")));
    TransferMatcher matcher(database.tables(), sheet, ImportSettings());
    matcher.detectNameColumns();
    const MatchCounts counts = matcher.matchRows();
    matcher.importRows();
    QVERIFY(database.save(path("viaCore/index.dat")));

    const QLocale locale;
    QCOMPARE(counters, QStringList({locale.toString(counts.matched), locale.toString(counts.toBeCreated),
                                    locale.toString(counts.protectedPlayers), locale.toString(counts.errored)}));
    QCOMPARE(counts.toBeCreated, plan.newPlayers);
    QCOMPARE(counts.errored, plan.erroredRows);
    QCOMPARE(counts.protectedPlayers, plan.protectedRows);
    QCOMPARE(counts.matched, plan.rows - plan.newPlayers);

    // The saved matched spreadsheet carries the same result columns the core computed.
    Spreadsheet matched;
    QVERIFY(matched.readFile(path("matched.csv")));
    QCOMPARE(matched.dataRowCount(), sheet.dataRowCount());
    for (int row = 0; row < sheet.dataRowCount(); ++row)
        QCOMPARE(matched.dataRow(row).mid(matched.dataRow(row).size() - 8),
                 sheet.dataRow(row).mid(sheet.dataRow(row).size() - 8));

    const QStringList files = QDir(path("viaCore")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(QDir(path("viaTab")).entryList(QDir::Files, QDir::Name), files);
    QCOMPARE(files.size(), 20);
    for (const QString &name : files)
        QVERIFY2(fileBytes(path("viaTab/" + name)) == fileBytes(path("viaCore/" + name)), qPrintable(name));

    // Reload what the tab's import saved and look at the records the rows name.
    QVERIFY(database.load(path("viaTab/index.dat")));
    const Tables &t = database.tables();
    QCOMPARE(t.staff.size(), staffBefore + plan.newPlayers);

    // The last row naming a player decides that player's club: the loan club when it has one.
    QHash<qint32, qint32> clubOf;
    int nextNew = staffBefore;
    int newChecked = 0;
    for (int row = 0; row < sheet.dataRowCount(); ++row) {
        const int n = sheet.dataRow(row).size();
        const qint32 staffId = sheet.cellNumber(row, transfer::resultCell(n, transfer::StaffId));
        const qint32 club = sheet.cellNumber(row, transfer::resultCell(n, transfer::ClubId));
        const qint32 loanClub = sheet.cellNumber(row, transfer::resultCell(n, transfer::LoanClubId));
        const bool isNew = sheet.cellNumber(row, transfer::resultCell(n, transfer::IsNewPlayer)) == 1;
        const qint32 target = isNew ? nextNew++ : staffId;
        if (isNew) {
            const StaffRecord &s = t.staff.at(target);
            QCOMPARE(nameText(t.firstNames, s.firstName), sheet.cell(row, transfer::FirstName));
            QCOMPARE(nameText(t.secondNames, s.secondName), sheet.cell(row, transfer::SecondName));
            QCOMPARE(formatDate(s.dateOfBirth, 0, true), sheet.cell(row, transfer::sheetColumn(transfer::NameColumns::FirstSecondCommon, transfer::BirthDate)));
            QVERIFY(isValidReference(t.players, s.playerData));
            ++newChecked;
        }
        if (loanClub >= 0)
            clubOf.insert(target, loanClub);
        else if (club >= 0)
            clubOf.insert(target, club);
    }
    QCOMPARE(newChecked, plan.newPlayers);
    QVERIFY(clubOf.size() > plan.rows / 2);
    for (auto it = clubOf.cbegin(); it != clubOf.cend(); ++it)
        QVERIFY2(t.staff.at(it.key()).club == it.value(), qPrintable(QString::number(it.key())));
}

// A second Open replaces the working tabs: one current "Transfer Import" tab, a fresh index
// view and a fresh "Data Export" tab numbered from 0. The exports that fold accents follow the
// accent choice of the last matching run, also across that Open.
void TransferImportEndToEndTest::secondOpenReplacesTheTabs()
{
    ScriptedPrompter prompter;
    MainWindow window;
    QTabWidget *tabs = window.tabWidget();
    QList<QPointer<QWidget>> earlier;
    for (int open = 0; open < 2; ++open) {
        prompter.answers << path("original/index.dat");
        QTest::mouseClick(window.openToolButton(), Qt::LeftButton);
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        QCOMPARE(texts, (QStringList{"User Guide", "Transfer Import", "Index", "Data Export"}));
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(qobject_cast<TransferImporter *>(tabs->widget(1)));
        auto *exporter = qobject_cast<Exporter *>(tabs->widget(3));
        QVERIFY(exporter);
        QCOMPARE(exporter->exportEntries().size(), 7);
        for (int id = 0; id < 7; ++id)
            QCOMPARE(int(exporter->exportEntries()[id].id), id);
        QCOMPARE(exporter->numberField()->text(), QStringLiteral("0"));
        for (int i = 1; i <= 3; ++i) {
            if (open == 0)
                earlier << tabs->widget(i);
            else
                QVERIFY(earlier.at(i - 1).isNull() || earlier.at(i - 1) != tabs->widget(i));
        }
        if (open == 0) {
            // A matching run with "Use accents".
            auto *tab = qobject_cast<TransferImporter *>(tabs->widget(1));
            tab->settingsPanel()->radioButton(ImportSettingsPanel::UseAccents)->setChecked(true);
            QFile sheet(path("accents.csv"));
            QVERIFY(sheet.open(QIODevice::WriteOnly));
            // The smallest transfer spreadsheet: a name, a birth date and the other 28 data columns.
            sheet.write("Name,DOB" + QByteArray(",c").repeated(28) + "\nx,01.01.1990" + QByteArray(",").repeated(28) + "\n");
            sheet.close();
            prompter.answers << path("accents.csv");
            click(*tab, QStringLiteral("Open File"));
            QVERIFY(tab->hasSpreadsheet());
            // The tab remembers its settings in the window's settings file.
            QCOMPARE(window.settingsFile().size(), 15);
        }
    }
    QVERIFY(prompter.messages.isEmpty());

    const int noAccents = 5; // "Staff List (Transfer Importer Format) (NO ACCENTS)"
    auto *exporter = qobject_cast<Exporter *>(tabs->widget(3));
    exporter->listView()->setCurrentIndex(exporter->listView()->model()->index(noAccents, 0));
    QCOMPARE(exporter->numberField()->text(), QString::number(noAccents));
    prompter.answers << path("window-export.csv");
    exporter->exportSelected();
    const ExportEntry entry = exportCatalogue()[noAccents];
    const Tables &shown = window.databaseObject().tables();
    QVERIFY(ExportRun(shown, entry, Accents::Keep).writeTo(path("kept.csv")));
    QVERIFY(ExportRun(shown, entry, Accents::Fold).writeTo(path("folded.csv")));
    QVERIFY(fileBytes(path("kept.csv")) != fileBytes(path("folded.csv"))); // the sample has accented names
    QCOMPARE(fileBytes(path("window-export.csv")), fileBytes(path("kept.csv")));
}

QTEST_MAIN(TransferImportEndToEndTest)
#include "TransferImportEndToEndTest.moc"
