#include "MainWindow.h"
#include "Version.h"
#include "sample/SampleDatabase.h"
#include "database/Text.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

const QString databaseFilter = QStringLiteral("CM 01/02 Database (index.dat)");

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
        QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
        QCoreApplication::setOrganizationName(QStringLiteral("Halvering"));
        initTextTables();
        initLocaleDelimiter();
    }

    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
        QVERIFY(QDir::setCurrent(dir->path()));
    }

    void titleAndUserGuideTab()
    {
        MainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Corvane v" CORVANE_VERSION " (kinda)"));
        QCOMPARE(w.minimumSize(), QSize(1152, 648));
        QTabWidget *tabs = w.tabWidget();
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("User Guide"));
        QCOMPARE(tabs->widget(0), w.userGuideEdit());
        QVERIFY(w.userGuideEdit()->isReadOnly());
        QVERIFY(w.userGuideEdit()->toPlainText().contains(QLatin1String("Click on Open to load a database")));
    }

    // The toolbar as the user reads it from left to right ("|" a separator), each button with its
    // image; and the buttons the window's slots hang on are the ones shown.
    void toolbarItems()
    {
        MainWindow w;
        QToolBar *bar = w.toolBar();
        QVERIFY(!bar->isFloatable());
        QVERIFY(bar->isMovable());
        QCOMPARE(w.toolBarArea(bar), Qt::TopToolBarArea);

        QStringList shown;
        QMap<QString, QSize> imageSizes;
        for (QAction *action : bar->actions()) {
            QWidget *widget = bar->widgetForAction(action);
            if (action->isSeparator()) {
                shown << QStringLiteral("|");
            } else if (auto *button = qobject_cast<QToolButton *>(widget)) {
                shown << button->text();
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
                QVERIFY2(!button->icon().isNull(), qPrintable(button->text()));
                imageSizes[button->text()] = button->icon().availableSizes().value(0);
            } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
                shown << QStringLiteral("[%1]").arg(spin->value());
                QCOMPARE(spin, w.readBufferSpinBox());
            }
        }
        QCOMPARE(shown.join(QLatin1Char(' ')), QStringLiteral("Open | Save Save As | Row Buffer: [300000] |"));
        QCOMPARE(imageSizes, (QMap<QString, QSize>{{"Open", {96, 96}}, {"Save", {96, 96}}, {"Save As", {96, 96}},
                                                   {"Row Buffer:", {100, 100}}}));
        QCOMPARE(w.openToolButton()->text(), QStringLiteral("Open"));
        QCOMPARE(w.saveToolButton()->text(), QStringLiteral("Save"));
        QCOMPARE(w.saveAsToolButton()->text(), QStringLiteral("Save As"));
    }

    void rowBufferSpinBox_data()
    {
        QTest::addColumn<int>("entered");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("buffer");
        QTest::newRow("lowest") << 100 << 100 << 105;
        QTest::newRow("below the range") << 50 << 100 << 105;
        QTest::newRow("highest") << 1000000 << 1000000 << 1000005;
        QTest::newRow("above the range") << 2000000 << 1000000 << 1000005;
        QTest::newRow("in between") << 4321 << 4321 << 4326;
    }

    void rowBufferSpinBox()
    {
        QFETCH(int, entered);
        QFETCH(int, shown);
        QFETCH(int, buffer);
        MainWindow w;
        QSpinBox *spin = w.readBufferSpinBox();
        QCOMPARE(spin->minimum(), 100);
        QCOMPARE(spin->maximum(), 1000000);
        QCOMPARE(spin->value(), 300000);
        QCOMPARE(w.reservedRows(), 300005);
        spin->setValue(entered);
        QCOMPARE(spin->value(), shown);
        QCOMPARE(w.reservedRows(), buffer);
    }

    void cancelledOpenChangesNothing()
    {
        ScriptedPrompter script;
        MainWindow w;
        w.settingsFile().setString(0, QStringLiteral("C:/old/index.dat"));
        w.openToolButton()->click();
        QCOMPARE(script.dialogs.size(), 1);
        QVERIFY(!script.dialogs[0].save);
        QCOMPARE(script.dialogs[0].caption, QStringLiteral("Open Database"));
        QCOMPARE(script.dialogs[0].startPath, QStringLiteral("C:/old/index.dat"));
        QCOMPARE(script.dialogs[0].filter, databaseFilter);
        QCOMPARE(w.settingsFile().stringValue(0), QStringLiteral("C:/old/index.dat"));
        QCOMPARE(w.tabWidget()->count(), 1);
        QVERIFY(script.messages.isEmpty());
    }

    void failedOpenStillStoresThePath()
    {
        ScriptedPrompter script;
        const QString chosen = dir->filePath(QStringLiteral("missing/index.dat"));
        {
            MainWindow w;
            script.answers << chosen;
            w.openToolButton()->click();
            QCOMPARE(w.settingsFile().stringValue(0), chosen);
            QCOMPARE(w.tabWidget()->count(), 1);
            QVERIFY(!w.databaseObject().isLoaded());
            QCOMPARE(script.dialogs.size(), 1);
            QCOMPARE(script.dialogs[0].startPath, QString()); // first run: the dialog's default place
            // One box names every file that could not be read.
            QCOMPARE(script.messages.size(), 1);
            QCOMPARE(script.messages[0].title, QStringLiteral("File Error"));
            QCOMPARE(script.messages[0].icon, Prompter::Icon::None);
            QCOMPARE(script.messages[0].text, QStringLiteral("The following file(s) could not be accessed:\n\n%1: No such file or directory")
                                                  .arg(QDir::toNativeSeparators(chosen)));
        }
        // Written when the window goes at the end of the run: the magic and one text value.
        QByteArray expected = QByteArray::fromHex("000003ea" "00000001" "0000000a" "00");
        QDataStream(&expected, QIODevice::Append) << quint32(chosen.size() * 2);
        for (QChar c : chosen)
            expected += QByteArray(1, char(c.unicode() >> 8)) + QByteArray(1, char(c.unicode() & 0xff));
        QCOMPARE(fileBytes(QStringLiteral("settings.dat")), expected);

        MainWindow next; // the next start's dialog begins at the remembered file
        next.openToolButton()->click();
        QCOMPARE(script.dialogs.last().startPath, chosen);
    }

    void saveWithoutDatabaseTouchesNothing_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<bool>("failedOpenFirst");
        QTest::newRow("Save, nothing opened") << false << false;
        QTest::newRow("Save As, nothing opened") << true << false;
        QTest::newRow("Save after a failed Open") << false << true;
        QTest::newRow("Save As after a failed Open") << true << true;
    }

    void saveWithoutDatabaseTouchesNothing()
    {
        QFETCH(bool, saveAs);
        QFETCH(bool, failedOpenFirst);
        // A folder that looks like a game folder but cannot be loaded.
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("game")));
        const QString index = dir->filePath(QStringLiteral("game/index.dat"));
        {
            QFile f(index);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a directory");
        }
        const QMap<QString, QByteArray> before = folderSnapshot(dir->filePath(QStringLiteral("game")));

        ScriptedPrompter script;
        MainWindow w;
        if (failedOpenFirst) {
            script.answers << index;
            w.openToolButton()->click();
            QVERIFY(!w.databaseObject().isLoaded());
        } else {
            w.settingsFile().setString(0, index);
        }
        script.messages.clear();
        const int dialogsBefore = script.dialogs.size();
        script.answers << dir->filePath(QStringLiteral("elsewhere/index.dat"));

        (saveAs ? w.saveAsToolButton() : w.saveToolButton())->click();

        QCOMPARE(script.dialogs.size(), dialogsBefore); // refused before any dialog
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].icon, Prompter::Icon::Warning);
        QVERIFY(script.messages[0].text.contains(QLatin1String("No database is open")));
        QCOMPARE(w.settingsFile().stringValue(0), index);
        QCOMPARE(folderSnapshot(dir->filePath(QStringLiteral("game"))), before);
        QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("elsewhere"))));
    }

    void openedDatabaseIsSaved()
    {
        const QString sample = dir->filePath(QStringLiteral("sample"));
        QString error;
        QVERIFY2(writeSampleDatabase(sample, true, &error), qPrintable(error));
        const QString index = sample + QStringLiteral("/index.dat");

        ScriptedPrompter script;
        MainWindow w;
        QTabWidget *tabs = w.tabWidget();
        script.answers << index;
        w.openToolButton()->click();
        QVERIFY(w.databaseObject().isLoaded());
        QVERIFY(tabs->count() >= 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("User Guide"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Transfer Import"));
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(tabs->tabText(2), QStringLiteral("Index"));
        auto *indexView = qobject_cast<QAbstractItemView *>(tabs->widget(2));
        QVERIFY(indexView && indexView->model());
        QVERIFY(indexView->model()->rowCount() >= 22);

        script.messages.clear();
        w.saveToolButton()->click(); // back to the folder that was opened, no dialog
        QCOMPARE(script.dialogs.size(), 1);
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].icon, Prompter::Icon::Information);
        QCOMPARE(script.messages[0].title, QStringLiteral("Database Saved"));
        QCOMPARE(script.messages[0].text, QStringLiteral("The database was successfully saved to %1").arg(index));

        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("copy")));
        const QString copy = dir->filePath(QStringLiteral("copy/index.dat"));
        script.answers << copy;
        w.saveAsToolButton()->click();
        QCOMPARE(script.dialogs.size(), 2);
        QVERIFY(script.dialogs[1].save);
        QCOMPARE(script.dialogs[1].caption, QStringLiteral("Save Database"));
        QCOMPARE(script.dialogs[1].startPath, index);
        QCOMPARE(script.dialogs[1].filter, databaseFilter);
        QCOMPARE(w.settingsFile().stringValue(0), copy);
        QCOMPARE(script.messages.last().text, QStringLiteral("The database was successfully saved to %1").arg(copy));
        QCOMPARE(fileBytes(copy), fileBytes(index));
    }

    // Another program saved into the opened folder: Save asks before replacing its work;
    // Save As to another folder does not.
    void saveAsksWhenTheFolderChangedOnDisk()
    {
        const QString sample = dir->filePath(QStringLiteral("changed"));
        QString error;
        QVERIFY2(writeSampleDatabase(sample, true, &error), qPrintable(error));
        const QString index = sample + QStringLiteral("/index.dat");
        ScriptedPrompter script;
        MainWindow w;
        script.answers << index;
        w.openToolButton()->click();
        QVERIFY(w.databaseObject().isLoaded());

        QFile city(sample + QStringLiteral("/city.dat"));
        QVERIFY(city.open(QIODevice::Append));
        city.write(QByteArray(56, '\0')); // one more city, as another program's save would add
        city.close();
        const QMap<QString, QByteArray> changed = folderSnapshot(sample);

        script.messages.clear();
        script.confirmations << false;
        w.saveToolButton()->click();
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("Database Changed on Disk"));
        QVERIFY(script.messages[0].text.contains(QDir::toNativeSeparators(sample)));
        QCOMPARE(folderSnapshot(sample), changed); // cancelled: nothing written

        QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("elsewhere"))));
        script.messages.clear();
        script.answers << dir->filePath(QStringLiteral("elsewhere/index.dat"));
        w.saveAsToolButton()->click();
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("Database Saved"));

        // Back to the changed folder, accepted this time; a Save after that asks no more.
        script.messages.clear();
        script.answers << index;
        script.confirmations << true;
        w.saveAsToolButton()->click();
        QCOMPARE(script.messages.size(), 2);
        QCOMPARE(script.messages[0].title, QStringLiteral("Database Changed on Disk"));
        QCOMPARE(script.messages[1].title, QStringLiteral("Database Saved"));
        QVERIFY(folderSnapshot(sample) != changed);
        script.messages.clear();
        w.saveToolButton()->click();
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("Database Saved"));
    }

    void failedSaveReportsError()
    {
        const QString sample = dir->filePath(QStringLiteral("sample"));
        QString error;
        QVERIFY2(writeSampleDatabase(sample, true, &error), qPrintable(error));
        ScriptedPrompter script;
        MainWindow w;
        script.answers << sample + QStringLiteral("/index.dat");
        w.openToolButton()->click();
        QVERIFY(w.databaseObject().isLoaded());
        const QString unwritable = dir->filePath(QStringLiteral("no-such-folder/index.dat"));
        script.answers << unwritable;
        script.messages.clear();
        w.saveAsToolButton()->click();
        QCOMPARE(script.messages.size(), 2); // the files and reasons first, then the outcome
        QCOMPARE(script.messages[0].title, QStringLiteral("File Error"));
        QVERIFY(script.messages[0].text.contains(QStringLiteral("\n%1: No such file or directory\n").arg(QDir::toNativeSeparators(unwritable))));
        QCOMPARE(script.messages.last().icon, Prompter::Icon::Critical);
        QCOMPARE(script.messages.last().title, QStringLiteral("Error"));
        QCOMPARE(script.messages.last().text,
                 QStringLiteral("An error was encountered when attempting to save to %1").arg(unwritable));
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
