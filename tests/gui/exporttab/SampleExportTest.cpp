// The exports on the small sample database: the window's "Data Export" tab after each Open, and
// corvane-cli export against the tab, every export of the catalogue byte for byte, with the
// command's exit status for bad arguments and unwritable files.

#include "MainWindow.h"
#include "database/Database.h"
#include "sample/SampleDatabase.h"
#include "database/Text.h"
#include "export/ExportCatalogue.h"
#include "exporttab/Exporter.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QToolButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct CliResult
{
    int exitCode = -1;
    QByteArray standardError;
};

CliResult runCli(const QStringList &arguments)
{
    QProcess cli;
    cli.start(QStringLiteral(CORVANE_CLI_PATH), QStringList{QStringLiteral("--quiet")} + arguments);
    if (!cli.waitForFinished(120000))
        return {};
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, cli.readAllStandardError()};
}

} // namespace

class SampleExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabAfterEachOpen();
    void sameBytesAsTheTab();
    void exitStatus_data();
    void exitStatus();

private:
    QTemporaryDir folder;
    QString sample;
};

void SampleExportTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    initTextTables();
    initLocaleDelimiter();
    QVERIFY(folder.isValid());
    QVERIFY(QDir::setCurrent(folder.path())); // the window keeps settings.dat in the working folder
    sample = folder.filePath(QStringLiteral("sample"));
    QString error;
    QVERIFY2(writeSampleDatabase(sample, true, &error), qPrintable(error));
    Database database;
    QVERIFY(database.load(sample + QStringLiteral("/index.dat")));
}

// Every successful Open builds a fresh "Data Export" tab numbered from 0.
void SampleExportTest::tabAfterEachOpen()
{
    ScriptedPrompter scripted;
    MainWindow window;
    QPointer<Exporter> first;
    for (int open = 0; open < 2; ++open) {
        scripted.answers << sample + QStringLiteral("/index.dat");
        window.openToolButton()->click();
        QTabWidget *tabs = window.tabWidget();
        Exporter *exporter = nullptr;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QLatin1String("Data Export"))
                exporter = qobject_cast<Exporter *>(tabs->widget(i));
        }
        QVERIFY(exporter);
        QCOMPARE(exporter->exportEntries().size(), 7);
        for (int id = 0; id < 7; ++id) {
            QCOMPARE(int(exporter->exportEntries()[id].id), id);
            QCOMPARE(exporter->exportEntries()[id].title, exportCatalogue()[id].title);
        }
        QCOMPARE(exporter->numberField()->text(), QStringLiteral("0"));
        if (open == 0)
            first = exporter;
        else
            QVERIFY(first.isNull() || first != exporter);
    }
    QVERIFY(scripted.messages.isEmpty());
}

void SampleExportTest::sameBytesAsTheTab()
{
    ScriptedPrompter scripted;
    Exporter exporter;
    exporter.addCatalogue();
    const QVector<ExportEntry> catalogue = exportCatalogue();
    for (const ExportEntry &entry : catalogue) {
        const QString fromTab = folder.filePath(QStringLiteral("tab-%1.csv").arg(entry.id));
        const QString fromCli = folder.filePath(QStringLiteral("cli-%1.csv").arg(entry.id));
        scripted.answers << fromTab;
        exporter.listView()->setCurrentIndex(exporter.listView()->model()->index(entry.id, 0));
        exporter.exportSelected();

        // By ID for most, by exact title for the rest; the folder and its index.dat alike.
        const QString which = entry.id % 2 ? entry.title : QString::number(entry.id);
        const QString db = entry.id % 3 ? sample : sample + QStringLiteral("/index.dat");
        const CliResult result = runCli({QStringLiteral("export"), db, which, fromCli});
        QVERIFY2(result.exitCode == 0, result.standardError.constData());

        const QByteArray tabBytes = fileBytes(fromTab);
        QVERIFY(tabBytes.count('\n') > 1);
        QVERIFY2(tabBytes == fileBytes(fromCli), qPrintable(entry.title));
    }
    QVERIFY(scripted.messages.isEmpty());
}

void SampleExportTest::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errorMentions");

    const QString out = QStringLiteral("out.csv");
    QTest::newRow("too few arguments") << QStringList{"export", "DB", "0"} << 2 << "export needs";
    QTest::newRow("too many arguments") << QStringList{"export", "DB", "0", out, "extra"} << 2 << "export needs";
    QTest::newRow("ID beyond the catalogue") << QStringList{"export", "DB", "7", out} << 2 << "unknown export \"7\"";
    QTest::newRow("title in other case") << QStringList{"export", "DB", "clubs", out} << 2 << "unknown export";
    QTest::newRow("missing database") << QStringList{"export", "/nonexistent/db", "0", out} << 1 << "index.dat";
    QTest::newRow("unwritable file") << QStringList{"export", "SAMPLE", "Clubs", "/nonexistent/folder/clubs.csv"} << 1
                                     << "/nonexistent/folder/clubs.csv";
}

void SampleExportTest::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, errorMentions);

    arguments.replaceInStrings(QStringLiteral("SAMPLE"), sample);
    const CliResult result = runCli(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(QString::fromLocal8Bit(result.standardError).contains(errorMentions), result.standardError.constData());
    QVERIFY(!QFile::exists(QStringLiteral("/nonexistent/folder/clubs.csv")));
}

QTEST_MAIN(SampleExportTest)
#include "SampleExportTest.moc"
