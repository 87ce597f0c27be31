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
#include "importtab/SummaryItem.h"
#include "importtab/TransferImporter.h"
#include "import/TransferMatcher.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QHash>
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
    void everyOpenGivesOneCurrentImportTab();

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
    QVERIFY(SampleTransfers::write(dir.path()));
    const SampleTransferPlan plan = SampleTransfers::smallPlan();
    const int staffBefore = tables().staff.size();

    // Through the tab, with its default settings.
    QStringList counters;
    {
        SettingsFile settings(path("settings.dat"));
        TransferImporter tab(settings, 3, 2);
        prompter.answers << path("transfers.csv") << path("matched.csv");
        click(tab, QStringLiteral("Open File"));
        for (int i = 0; i < 4; ++i)
            counters << tab.counterBox(i)->valueText();
        click(tab, QStringLiteral("Save File"));
        click(tab, QStringLiteral("Import Data"));
        click(tab, QStringLiteral("Close File"));
    }
    QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.value(0).text));
    QCOMPARE(tables().staff.size(), staffBefore + counters.at(TransferImporter::PlayersToBeCreated).toInt());
    QVERIFY(database.save(path("viaTab/index.dat")));

    // The same file through the core matcher, on a fresh load of the same database.
    QVERIFY(database.load(path("original/index.dat")));
    Spreadsheet sheet;
    QVERIFY(sheet.readFile(path("transfers.csv"), 1, false));
    TransferMatcher matcher(sheet, ImportSettings());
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
    QVERIFY(matched.readFile(path("matched.csv"), 1, false));
    QCOMPARE(matched.dataRows.size(), sheet.dataRows.size());
    for (int row = 0; row < sheet.dataRows.size(); ++row)
        QCOMPARE(matched.dataRows.at(row).mid(matched.dataRows.at(row).size() - 8),
                 sheet.dataRows.at(row).mid(sheet.dataRows.at(row).size() - 8));

    const QStringList files = QDir(path("viaCore")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(QDir(path("viaTab")).entryList(QDir::Files, QDir::Name), files);
    QCOMPARE(files.size(), 20);
    for (const QString &name : files)
        QVERIFY2(fileBytes(path("viaTab/" + name)) == fileBytes(path("viaCore/" + name)), qPrintable(name));

    // Reload what the tab's import saved and look at the records the rows name.
    QVERIFY(database.load(path("viaTab/index.dat")));
    const Tables &t = tables();
    QCOMPARE(t.staff.size(), staffBefore + plan.newPlayers);

    // The last row naming a player decides that player's club: the loan club when it has one.
    QHash<qint32, qint32> clubOf;
    int nextNew = staffBefore;
    int newChecked = 0;
    for (int row = 0; row < sheet.dataRows.size(); ++row) {
        const int n = sheet.dataRows.at(row).size();
        const qint32 staffId = sheet.cellNumber(row, n - 8);
        const qint32 club = sheet.cellNumber(row, n - 5);
        const qint32 loanClub = sheet.cellNumber(row, n - 4);
        const bool isNew = sheet.cellNumber(row, n - 1) == 1;
        const qint32 target = isNew ? nextNew++ : staffId;
        if (isNew) {
            const StaffRecord &s = t.staff.at(target);
            QCOMPARE(nameText(t.firstNames, s.firstName), sheet.cell(row, 0));
            QCOMPARE(nameText(t.secondNames, s.secondName), sheet.cell(row, 1));
            QCOMPARE(formatDate(s.dateOfBirth, 0, true), sheet.cell(row, 3));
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

void TransferImportEndToEndTest::everyOpenGivesOneCurrentImportTab()
{
    ScriptedPrompter prompter;
    MainWindow window;
    QTabWidget *tabs = window.tabWidget();
    for (int open = 0; open < 2; ++open) {
        prompter.answers << path("original/index.dat");
        QTest::mouseClick(window.openToolButton(), Qt::LeftButton);
        int importTabs = 0;
        for (int i = 0; i < tabs->count(); ++i)
            importTabs += tabs->tabText(i) == QLatin1String("Transfer Import");
        QCOMPARE(importTabs, 1);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Transfer Import"));
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(qobject_cast<TransferImporter *>(tabs->widget(1)));
    }
    // The tab remembers its settings in the window's settings file.
    auto *tab = qobject_cast<TransferImporter *>(tabs->widget(1));
    click(*tab, QStringLiteral("Open File")); // cancelled
    QCOMPARE(window.settingsFile().size(), 15);
}

QTEST_MAIN(TransferImportEndToEndTest)
#include "TransferImportEndToEndTest.moc"
