// The exports on the small sample database: the window's "Data Export" tab after each Open, and
// corvane-cli export against the tab, every export of the catalogue byte for byte.

#include "MainWindow.h"
#include "database/Database.h"
#include "sample/SampleDatabase.h"
#include "database/Text.h"
#include "export/ExportCatalogue.h"
#include "exporttab/Exporter.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/CliRunner.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QTabWidget>
#include <QToolButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class SampleExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameBytesAsTheTab();

private:
    QTemporaryDir folder;
    QString sample;
    Database database;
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
    QVERIFY(database.load(sample + QStringLiteral("/index.dat")));
}

void SampleExportTest::sameBytesAsTheTab()
{
    ScriptedPrompter scripted;
    Exporter exporter(database.tables());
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

QTEST_MAIN(SampleExportTest)
#include "SampleExportTest.moc"
