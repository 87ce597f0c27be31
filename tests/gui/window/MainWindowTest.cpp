/*
 * Drives MainWindow as a user would, through toolbar buttons, menu actions, key presses and drops.
 * A ScriptedPrompter answers every file dialog and box and records what was shown. Before each
 * test, a fresh temporary folder becomes the working directory and the settings are cleared;
 * sample databases are then written into subfolders, and folder snapshots taken before and after a
 * command show what it wrote. The tests cover opening, Save and Save As, the questions about
 * unsaved, changed-on-disk and lossy saves, undoing imports and review corrections, recent
 * databases, drops, and the refusal to write over any file the window read.
 */
#include "MainWindow.h"
#include "Version.h"
#include "importtab/ReviewDetailPane.h"
#include "importtab/ReviewModel.h"
#include "importtab/TransferImporter.h"
#include "sample/SampleDatabase.h"
#include "database/Text.h"
#include "spreadsheet/Spreadsheet.h"
#include "support/ScriptedPrompter.h"
#include "support/SpreadsheetTestFiles.h"
#include "support/TestFiles.h"
#include "support/TransferFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

namespace {

// The filter that both the Open dialog and the Save As dialog for databases are expected to show.
const QString databaseFilter = QStringLiteral("CM 01/02 Database (index.dat)");
// Save, Discard and Cancel are the positions of the three answers the unsaved-changes box offers,
// in the order offeredAnswers records them. NothingChanged is not an answer: it marks the rows
// where no import is made, so no question is expected.
enum Answer { Save = 0, Discard = 1, Cancel = 2, NothingChanged = -1 };

// Menu and item texts have to match exactly, ampersands and ellipsis included. Either part not
// found gives nullptr, which the caller's QVERIFY turns into a failure.
QAction *menuItem(MainWindow &w, const QString &menuTitle, const QString &itemText)
{
    for (QAction *menu : w.menuBar()->actions()) {
        if (menu->text() != menuTitle || !menu->menu())
            continue;
        for (QAction *item : menu->menu()->actions()) {
            if (item->text() == itemText)
                return item;
        }
    }
    return nullptr;
}

// Sends a drag of path over widget and, when it is accepted, drops it. True when the drop was taken.
bool dropOn(QWidget *widget, const QString &path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    // A refused enter ends the drag, as in a real one, and the drop is never sent. Otherwise the
    // result is the drop event's own acceptance.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

} // namespace

// init replaces dir before every test and makes it current. Files the window writes relative to
// the working directory, settings.dat and the lookup files among them, therefore start out absent
// in each test.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        useTestSettings();
        // Set before any window is built, since the window title and the About box are checked for
        // this version.
        QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
        initTextTables();
        initLocaleDelimiter();
    }

    void init()
    {
        // reset deletes the previous QTemporaryDir, and with it that test's files. Making the new
        // folder current sends relative writes into it.
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
        QVERIFY(QDir::setCurrent(dir->path()));
        // Drops the recent databases and remembered paths an earlier test left behind.
        QSettings().clear();
    }

    void titleAndUserGuideTab()
    {
        MainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Corvane v" CORVANE_VERSION " (kinda)"));
        QCOMPARE(w.minimumSize(), MainWindow::smallestSize());
        QVERIFY(!w.windowIcon().isNull());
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
        // Actions are read in the toolbar's order: a separator becomes "|", a tool button its
        // text, and the spin box its value in brackets. The single string below is therefore the
        // whole layout.
        for (QAction *action : bar->actions()) {
            QWidget *widget = bar->widgetForAction(action);
            if (action->isSeparator()) {
                shown << QStringLiteral("|");
            } else if (auto *button = qobject_cast<QToolButton *>(widget)) {
                shown << button->text();
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
                QVERIFY2(!button->icon().isNull(), qPrintable(button->text()));
                // availableSizes().value(0) is the first size the icon was given, or an empty
                // QSize if it has none.
                imageSizes[button->text()] = button->icon().availableSizes().value(0);
            } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
                shown << QStringLiteral("[%1]").arg(spin->value());
                QCOMPARE(spin, w.readBufferSpinBox());
            }
        }
        // The trailing "|" means a separator is the last action.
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
        // The buffer is the shown value plus 5 in every row: 4321 gives 4326. Entries outside 100
        // to 1000000 are clamped by the spin box before the 5 is added, so 50 shows 100 and gives
        // 105.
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
        // The default of 300000 already gives 300005 before anything is entered.
        QCOMPARE(w.reservedRows(), 300005);
        spin->setValue(entered);
        QCOMPARE(spin->value(), shown);
        QCOMPARE(w.reservedRows(), buffer);
    }

    void cancelledOpenChangesNothing()
    {
        ScriptedPrompter script;
        MainWindow w;
        // Slot 0 of the settings file holds the path the Open dialog starts at, as the startPath
        // check below shows.
        w.settingsFile().setString(0, QStringLiteral("C:/old/index.dat"));
        // No answer is queued, so the dialog is cancelled.
        w.openToolButton()->click();
        QCOMPARE(script.dialogs.size(), 1);
        QVERIFY(!script.dialogs[0].save);
        QCOMPARE(script.dialogs[0].caption, QStringLiteral("Open Database"));
        QCOMPARE(script.dialogs[0].startPath, QStringLiteral("C:/old/index.dat"));
        QCOMPARE(script.dialogs[0].filter, databaseFilter);
        // A cancelled Open leaves the stored path, the tabs and the boxes as they were.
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
            // The path is stored as soon as it is chosen, before the load fails, so the next
            // dialog starts there.
            QCOMPARE(w.settingsFile().stringValue(0), chosen);
            QCOMPARE(w.tabWidget()->count(), 1);
            QVERIFY(!w.databaseObject().isLoaded());
            QCOMPARE(script.dialogs.size(), 1);
            QCOMPARE(script.dialogs[0].startPath, QString()); // first run: the dialog's default place
            // One box names every file that could not be read.
            QCOMPARE(script.messages.size(), 1);
            QCOMPARE(script.messages[0].title, QStringLiteral("File Error"));
            QCOMPARE(script.messages[0].icon, Prompter::Icon::None);
            // The box lists the path in native separators, followed by the reason it could not be
            // read.
            QCOMPARE(script.messages[0].text, QStringLiteral("The following file(s) could not be accessed:\n\n%1: No such file or directory")
                                                  .arg(QDir::toNativeSeparators(chosen)));
        }
        // Written when the window goes at the end of the run: the magic and one text value.
        QByteArray expected = QByteArray::fromHex("000003ea" "00000001" "0000000a" "00");
        // After the fixed leading bytes comes the text's length in bytes, two per UTF-16 code
        // unit, as a big-endian quint32 (QDataStream's default order). A 30-character path gives
        // 60.
        QDataStream(&expected, QIODevice::Append) << quint32(chosen.size() * 2);
        // Each code unit is then written high byte first, so 'A' becomes 00 41.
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
            // Not a readable directory, so an Open of it fails.
            f.write("not a directory");
        }
        // A map keyed by file, compared at the end to prove that nothing in the game folder
        // changed.
        const QMap<QString, QByteArray> before = folderSnapshot(dir->filePath(QStringLiteral("game")));

        ScriptedPrompter script;
        MainWindow w;
        // Either way the stored path points into the game folder, through a failed Open or set
        // directly. A Save that fell back to the stored path would therefore write there.
        if (failedOpenFirst) {
            script.answers << index;
            w.openToolButton()->click();
            QVERIFY(!w.databaseObject().isLoaded());
        } else {
            w.settingsFile().setString(0, index);
        }
        // Cleared so that the single box checked is the one Save or Save As shows; the dialogs are
        // counted so that a new one would show.
        script.messages.clear();
        const int dialogsBefore = script.dialogs.size();
        // Queued so that a Save As that did show its dialog would have a target; the checks then
        // prove it was never taken.
        script.answers << dir->filePath(QStringLiteral("elsewhere/index.dat"));

        (saveAs ? w.saveAsToolButton() : w.saveToolButton())->click();

        QCOMPARE(script.dialogs.size(), dialogsBefore); // refused before any dialog
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].icon, Prompter::Icon::Warning);
        QVERIFY(script.messages[0].text.contains(QLatin1String("No database is open")));
        // The refusal leaves the stored path alone as well.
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
        // After a successful Open, the Transfer Import tab is the one shown.
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(tabs->tabText(2), QStringLiteral("Index"));
        // The Index tab is a view whose model lists at least the 22 directory entries.
        auto *indexView = qobject_cast<QAbstractItemView *>(tabs->widget(2));
        QVERIFY(indexView && indexView->model());
        QVERIFY(indexView->model()->rowCount() >= 22);

        script.messages.clear();
        w.saveToolButton()->click(); // back to the folder that was opened, no dialog
        // Still only the Open's dialog: Save went straight to the opened folder.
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
        // Save As starts at the open database's index.dat.
        QCOMPARE(script.dialogs[1].startPath, index);
        QCOMPARE(script.dialogs[1].filter, databaseFilter);
        // Save As replaces the stored path with the chosen file.
        QCOMPARE(w.settingsFile().stringValue(0), copy);
        QCOMPARE(script.messages.last().text, QStringLiteral("The database was successfully saved to %1").arg(copy));
        // Nothing changed between the two saves, so the copy's index.dat matches the one Save just
        // wrote.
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
        // The snapshot includes the outside change, so comparing with it shows whether Save added
        // anything of its own.
        const QMap<QString, QByteArray> changed = folderSnapshot(sample);

        script.messages.clear();
        // A false confirmation declines the question, so Save has to stop before writing.
        script.confirmations << false;
        w.saveToolButton()->click();
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("Database Changed on Disk"));
        // The question names the changed folder in native separators.
        QVERIFY(script.messages[0].text.contains(QDir::toNativeSeparators(sample)));
        QCOMPARE(folderSnapshot(sample), changed); // cancelled: nothing written

        QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("elsewhere"))));
        script.messages.clear();
        // Save As into another folder writes with no question, since only the opened folder
        // changed.
        script.answers << dir->filePath(QStringLiteral("elsewhere/index.dat"));
        w.saveAsToolButton()->click();
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("Database Saved"));

        // Back to the changed folder, accepted this time; a Save after that asks no more.
        script.messages.clear();
        script.answers << index;
        script.confirmations << true;
        // Save As back into the changed folder asks again, although the Save As before it went
        // elsewhere: first the question, then the result.
        w.saveAsToolButton()->click();
        QCOMPARE(script.messages.size(), 2);
        QCOMPARE(script.messages[0].title, QStringLiteral("Database Changed on Disk"));
        QCOMPARE(script.messages[1].title, QStringLiteral("Database Saved"));
        // Accepted, the save writes over the outside change.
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
        // The folder does not exist, so the write fails.
        const QString unwritable = dir->filePath(QStringLiteral("no-such-folder/index.dat"));
        script.answers << unwritable;
        script.messages.clear();
        w.saveAsToolButton()->click();
        QCOMPARE(script.messages.size(), 2); // the files and reasons first, then the outcome
        QCOMPARE(script.messages[0].title, QStringLiteral("File Error"));
        // The File Error box has one line per file with its reason. The newline after this line
        // shows that more text follows it.
        QVERIFY(script.messages[0].text.contains(QStringLiteral("\n%1: No such file or directory\n").arg(QDir::toNativeSeparators(unwritable))));
        QCOMPARE(script.messages.last().icon, Prompter::Icon::Critical);
        QCOMPARE(script.messages.last().title, QStringLiteral("Error"));
        // The outcome box names the path as chosen, with forward slashes, while File Error uses
        // native separators.
        QCOMPARE(script.messages.last().text,
                 QStringLiteral("An error was encountered when attempting to save to %1").arg(unwritable));
    }

    // Whatever would drop changes the tables hold (closing the window, Quit, Open, a dropped
    // database, Revert to Saved) asks first; Save saves and goes on, Discard goes on, Cancel
    // leaves everything as it was. Nothing is asked when nothing changed.
    void unsavedChangesAreAskedAbout_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("answer");
        for (const char *trigger : {"close", "Quit", "Open", "drop", "Revert to Saved"}) {
            if (QByteArray(trigger) != "Revert to Saved") // disabled then
                QTest::addRow("%s, nothing changed", trigger) << trigger << int(NothingChanged);
            QTest::addRow("%s, Save", trigger) << trigger << int(Save);
            QTest::addRow("%s, Discard", trigger) << trigger << int(Discard);
            QTest::addRow("%s, Cancel", trigger) << trigger << int(Cancel);
        }
    }

    void unsavedChangesAreAskedAbout()
    {
        QFETCH(QString, trigger);
        QFETCH(int, answer);
        const QString folder = sampleFolder(QStringLiteral("game"));
        const QString other = sampleFolder(QStringLiteral("other"));
        ScriptedPrompter script;
        MainWindow w;
        // Shown so that close and Quit have a visible window to hide.
        w.show();
        // Without an import nothing is changed, so Modified, its status label and Revert to Saved
        // have to stay off.
        if (answer == NothingChanged)
            openDatabase(w, script, folder);
        else
            openAndImport(w, script, folder);
        QCOMPARE(w.isModified(), answer != NothingChanged);
        QCOMPARE(w.modifiedStatus()->isVisible(), answer != NothingChanged);
        QCOMPARE(w.revertAction()->isEnabled(), answer != NothingChanged);
        const QMap<QString, QByteArray> onDisk = folderSnapshot(folder);
        script.messages.clear();
        script.dialogs.clear();
        // The chosen answer's position is queued only when a question is expected.
        if (answer != NothingChanged)
            script.choices << answer;
        // The other folder's index.dat answers Open's dialog; triggers that show no dialog leave
        // it unused.
        script.answers << other + QStringLiteral("/index.dat");

        bool closed = false;
        if (trigger == QLatin1String("close")) {
            closed = w.close();
        } else if (trigger == QLatin1String("Quit")) {
            w.quitAction()->trigger();
            // The Quit action reports no result, so a closed window is recognised by no longer
            // being visible.
            closed = !w.isVisible();
        } else if (trigger == QLatin1String("Open")) {
            w.openAction()->trigger();
        } else if (trigger == QLatin1String("drop")) {
            w.openDroppedDatabase(other);
        } else {
            w.revertAction()->trigger();
        }

        const bool goesOn = answer != Cancel;
        QStringList titles;
        for (const Prompter::Message &m : qAsConst(script.messages))
            titles << m.title;
        if (answer == NothingChanged) {
            QVERIFY(script.offeredAnswers.isEmpty());
        } else {
            QCOMPARE(script.offeredAnswers, (QList<QStringList>{{"Save", "Discard", "Cancel"}}));
            // The question is the first box shown, and it names the open folder.
            QCOMPARE(titles.value(0), QStringLiteral("Unsaved Changes"));
            QVERIFY(script.messages.at(0).text.contains(QDir::toNativeSeparators(folder)));
        }
        // Only Save writes, and the box says so.
        QCOMPARE(folderSnapshot(folder) != onDisk, answer == Save);
        QCOMPARE(titles.contains(QStringLiteral("Database Saved")), answer == Save);
        // close and Quit end here: the window goes on Save or Discard and stays on Cancel.
        if (trigger == QLatin1String("close") || trigger == QLatin1String("Quit")) {
            QCOMPARE(closed, goesOn);
            return;
        }
        // Modified survives only Cancel: Save writes the changes, Discard drops them, and Open,
        // drop and revert then replace the tables.
        QCOMPARE(w.isModified(), !goesOn);
        // Only Open shows a dialog, and only once the question let it go on; drop and revert take
        // their path without one.
        QCOMPARE(script.dialogs.size(), trigger == QLatin1String("Open") && goesOn ? 1 : 0);
        // Revert reloads the same folder, while Open and drop move to the other folder unless
        // cancelled. For example, drop with Discard ends with other shown.
        const QString expectedFolder = trigger == QLatin1String("Revert to Saved") ? folder : (goesOn ? other : folder);
        QCOMPARE(w.folderStatus()->text(), QDir::toNativeSeparators(QDir::cleanPath(expectedFolder)));
        // The import stays on the undo stack only when cancelled; going on leaves the stack empty.
        QCOMPARE(w.undoStack()->count(), goesOn ? 0 : 1);
    }

    // Undo Import (Ctrl+Z) puts back the tables as they were: a Save then writes every file as a
    // Save just before the import did, whether or not the import was saved in between; Redo
    // puts the import back as it was saved.
    void undoImportThenSaveWritesWhatASaveBeforeItWrote_data()
    {
        QTest::addColumn<bool>("savedBetween");
        QTest::newRow("undone right after the import") << false;
        QTest::newRow("undone after the import was saved") << true;
    }

    void undoImportThenSaveWritesWhatASaveBeforeItWrote()
    {
        QFETCH(bool, savedBetween);
        const QString folder = sampleFolder(QStringLiteral("game"));
        ScriptedPrompter script;
        MainWindow w;
        showActive(w);
        openDatabase(w, script, folder);
        // Right after opening there is nothing to undo and nothing to revert.
        QVERIFY(!w.undoAction()->isEnabled());
        QVERIFY(!w.revertAction()->isEnabled());
        const auto saveAs = [&](const QString &name) {
            // The folder is made first because a Save As into a missing folder fails, as
            // failedSaveReportsError shows; then the success box is expected.
            QVERIFY(QDir(dir->path()).mkpath(name));
            script.answers << dir->filePath(name + QStringLiteral("/index.dat"));
            w.saveAsAction()->trigger();
            QCOMPARE(script.messages.last().title, QStringLiteral("Database Saved"));
        };
        // "before" holds what a Save just before the import writes, the reference for the later
        // snapshots.
        saveAs(QStringLiteral("before"));

        importSample(w, folder);
        QVERIFY(w.isModified());
        QVERIFY(w.undoAction()->isEnabled());
        QCOMPARE(w.undoAction()->text(), QStringLiteral("&Undo Import"));
        if (savedBetween) {
            saveAs(QStringLiteral("imported"));
            // Saving the import clears Modified but keeps the import undoable.
            QVERIFY(!w.isModified());
            QVERIFY(w.undoAction()->isEnabled());
        }

        // The shortcut reaches the window only because showActive made it active.
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!w.undoAction()->isEnabled());
        // After undoing, the tables differ from the last save only if the import had been saved;
        // undone right away, they match the opened files again.
        QCOMPARE(w.isModified(), savedBetween);
        // The undone import can be made again.
        QVERIFY(tabButton(w, QStringLiteral("Import Data"))->isEnabled());
        saveAs(QStringLiteral("after"));
        const QMap<QString, QByteArray> before = folderSnapshot(dir->filePath(QStringLiteral("before")));
        // A saved folder holds 20 files, so the comparison covers far more than index.dat.
        QCOMPARE(before.size(), 20);
        QCOMPARE(folderSnapshot(dir->filePath(QStringLiteral("after"))), before);

        if (savedBetween) {
            // Redo is called on the stack directly; no key is bound to it.
            w.undoStack()->redo();
            QVERIFY(w.isModified());
            saveAs(QStringLiteral("redone"));
            QCOMPARE(folderSnapshot(dir->filePath(QStringLiteral("redone"))),
                     folderSnapshot(dir->filePath(QStringLiteral("imported"))));
        }
    }

    void menusAndShortcuts_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        // The items end in a single ellipsis character, not in three dots.
        QTest::newRow("Open") << "&File" << QString::fromUtf8("&Open\u2026") << QKeySequence(Qt::CTRL | Qt::Key_O);
        // An empty QKeySequence requires that the item has no shortcut at all.
        QTest::newRow("Open Recent") << "&File" << "Open &Recent" << QKeySequence();
        QTest::newRow("Save") << "&File" << "&Save" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("Save As") << "&File" << QString::fromUtf8("Save &As\u2026") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QTest::newRow("Revert to Saved") << "&File" << "Re&vert to Saved" << QKeySequence();
        QTest::newRow("Quit") << "&File" << "&Quit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Undo Import") << "&Edit" << "&Undo Import" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("User Guide") << "&Help" << "&User Guide" << QKeySequence(Qt::Key_F1);
        QTest::newRow("About") << "&Help" << "&About Corvane" << QKeySequence();
    }

    void menusAndShortcuts()
    {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        MainWindow w;
        QAction *action = menuItem(w, menu, item);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), keys);
    }

    // The keys reach what the menus and the toolbar do; the toolbar's tips name the keys.
    void keysReachTheirCommands()
    {
        const QString folder = sampleFolder(QStringLiteral("game"));
        ScriptedPrompter script;
        MainWindow w;
        showActive(w);
        QVERIFY(w.openToolButton()->toolTip().contains(QStringLiteral("Ctrl+O")));
        QVERIFY(w.saveToolButton()->toolTip().contains(QStringLiteral("Ctrl+S")));
        QVERIFY(w.saveAsToolButton()->toolTip().contains(QStringLiteral("Ctrl+Shift+S")));

        // Ctrl+S with no database open gives the Nothing to Save box.
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(script.messages.last().title, QStringLiteral("Nothing to Save"));
        script.answers << folder + QStringLiteral("/index.dat");
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(script.dialogs.last().caption, QStringLiteral("Open Database"));
        QVERIFY(w.databaseObject().isLoaded());
        // Opening switches to the Transfer Import tab.
        QCOMPARE(w.tabWidget()->currentIndex(), 1);
        // F1 brings the guide back to the front.
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(w.tabWidget()->currentWidget(), static_cast<QWidget *>(w.userGuideEdit()));
        script.messages.clear();
        // No answer is queued, so the save dialog is cancelled, and a cancel shows no box.
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(script.dialogs.last().caption, QStringLiteral("Save Database")); // cancelled
        QVERIFY(script.messages.isEmpty());
        w.aboutAction()->trigger();
        QCOMPARE(script.messages.last().title, QStringLiteral("About Corvane"));
        QVERIFY(script.messages.last().text.contains(QStringLiteral(CORVANE_VERSION)));
        // With nothing changed, Ctrl+Q quits without a question.
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!w.isVisible());
    }

    // The last eight databases opened or saved, newest first, kept for the next start; one that
    // is gone is named in the File Error box and dropped from the list, the open one kept.
    void recentDatabases()
    {
        const QString folder = sampleFolder(QStringLiteral("game"));
        const QString index = folder + QStringLiteral("/index.dat");
        QStringList seeded;
        // Fills the whole list with paths that do not exist.
        for (int i = 0; i < MainWindow::recentCount; ++i)
            seeded << dir->filePath(QStringLiteral("gone%1/index.dat").arg(i));
        QSettings().setValue(QStringLiteral("recent_databases"), seeded);

        ScriptedPrompter script;
        {
            MainWindow w;
            // Every stored path gets a menu item, whether or not it exists.
            QCOMPARE(w.recentMenu()->actions().size(), MainWindow::recentCount);
            openDatabase(w, script, folder);
            // Opening puts the index first and pushes the last seeded path off, so the list stays
            // at recentCount.
            QCOMPARE(MainWindow::recentDatabases(), QStringList{index} + seeded.mid(0, MainWindow::recentCount - 1));
        }
        MainWindow w;
        QList<QAction *> items = w.recentMenu()->actions();
        QCOMPARE(items.size(), MainWindow::recentCount);
        // The "&1 " prefix gives the first item a mnemonic; the item shows the database folder
        // with a trailing separator, not the index.dat path.
        QCOMPARE(items.at(0)->text(), QStringLiteral("&1 %1").arg(QDir::toNativeSeparators(folder + QLatin1Char('/'))));
        items.at(0)->trigger();
        QVERIFY(w.databaseObject().isLoaded());

        script.messages.clear();
        items.at(1)->trigger(); // gone0
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages.at(0).title, QStringLiteral("File Error"));
        QVERIFY(w.databaseObject().isLoaded());
        // A failed open from the list keeps the open database and its folder.
        QCOMPARE(w.folderStatus()->text(), QDir::toNativeSeparators(folder));
        // The gone path is dropped: the index stays first and gone1 onward follow, leaving the
        // list one short of recentCount.
        QCOMPARE(MainWindow::recentDatabases(), QStringList{index} + seeded.mid(1, MainWindow::recentCount - 2));
        QCOMPARE(w.recentMenu()->actions().size(), MainWindow::recentCount - 1);
    }

    // A database folder or an index.dat dropped on the window opens; other drops are refused.
    void droppedDatabaseOpens()
    {
        const QString folder = sampleFolder(QStringLiteral("game"));
        ScriptedPrompter script;
        MainWindow w;
        // The temporary folder itself holds no index.dat; the sample sits in game.
        QVERIFY(!dropOn(&w, dir->path())); // no index.dat in it
        QVERIFY(!dropOn(&w, folder + QStringLiteral("/transfers.csv")));
        // The drop is accepted at once, but the load is checked with QTRY_VERIFY, which waits, so
        // the database may open after the drop returns.
        QVERIFY(dropOn(&w, folder));
        QTRY_VERIFY(w.databaseObject().isLoaded());
        // User Guide, Transfer Import, Index and one more tab: four in all.
        QCOMPARE(w.tabWidget()->count(), 4);
        QCOMPARE(w.settingsFile().stringValue(0), folder + QStringLiteral("/index.dat"));
        QVERIFY(script.dialogs.isEmpty());
        // Dropping the same database's index.dat opens it too. The list still holds one entry, so
        // the folder form and the file form are not listed twice.
        QVERIFY(dropOn(&w, folder + QStringLiteral("/index.dat")));
        QTRY_COMPARE(MainWindow::recentDatabases().size(), 1);
    }

    // An Open that fails keeps the database that is open, its tabs and where Save writes.
    void failedOpenKeepsTheOpenDatabase()
    {
        const QString folder = sampleFolder(QStringLiteral("game"));
        ScriptedPrompter script;
        MainWindow w;
        openDatabase(w, script, folder);
        // Kept so that the check after the failed Open can see the tab was not rebuilt.
        QWidget *importTab = w.tabWidget()->widget(1);
        const QString missing = dir->filePath(QStringLiteral("missing/index.dat"));
        script.answers << missing;
        w.openAction()->trigger();
        QCOMPARE(script.messages.last().title, QStringLiteral("File Error"));
        QVERIFY(w.databaseObject().isLoaded());
        QCOMPARE(w.tabWidget()->widget(1), importTab);
        QCOMPARE(w.settingsFile().stringValue(0), missing); // the next dialog starts there
        // Save still writes into the opened folder, not to the stored path, and creates nothing at
        // missing.
        w.saveAction()->trigger();
        QCOMPARE(script.messages.last().text,
                 QStringLiteral("The database was successfully saved to %1").arg(folder + QStringLiteral("/index.dat")));
        QVERIFY(!QFile::exists(missing));
    }

    // Open File and Export start in the open database's folder until the user has gone
    // elsewhere; what Save File and Export Data wrote is said in the status bar.
    void dialogsStartInTheDatabaseFolderAndTheStatusBarSaysWhatWasWritten()
    {
        const QString folder = sampleFolder(QStringLiteral("game"));
        const QString shown = QDir::toNativeSeparators(folder);
        ScriptedPrompter script;
        MainWindow w;
        openDatabase(w, script, folder);
        tabButton(w, QStringLiteral("Open File"))->click(); // cancelled
        // The database folder is given in native separators.
        QCOMPARE(script.dialogs.last().startPath, shown);

        // Two answers: the sheet for Open File, then the output for Save File.
        script.answers << folder + QStringLiteral("/transfers.csv") << dir->filePath(QStringLiteral("matched.csv"));
        tabButton(w, QStringLiteral("Open File"))->click();
        tabButton(w, QStringLiteral("Save File"))->click();
        // The status bar message counts the review's rows.
        const int rows = w.findChild<TransferImporter *>()->reviewModel()->rowCount();
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Saved %1 rows to %2")
                                                      .arg(rows)
                                                      .arg(QDir::toNativeSeparators(dir->filePath(QStringLiteral("matched.csv")))));
        // Saved once, the next Save File still proposes a new file beside the sheet that was read.
        tabButton(w, QStringLiteral("Save File"))->click(); // cancelled
        // The proposal is the sheet's name with " (matched)" before the extension, in the sheet's
        // folder: transfers.csv gives "transfers (matched).csv", not the matched.csv saved last.
        QCOMPARE(QDir::fromNativeSeparators(script.dialogs.last().startPath), folder + QStringLiteral("/transfers (matched).csv"));

        // The fourth tab; its export button is the last QPushButton found in it.
        w.tabWidget()->setCurrentIndex(3);
        QPushButton *exportButton = nullptr;
        for (QPushButton *button : w.tabWidget()->currentWidget()->findChildren<QPushButton *>())
            exportButton = button;
        QVERIFY(exportButton);
        exportButton->click(); // cancelled: nothing saved yet, so it starts in the database's folder
        // The proposal puts the table's title, Cities, in the database folder.
        QCOMPARE(script.dialogs.last().startPath, QDir::toNativeSeparators(folder + QStringLiteral("/Cities.csv")));
        const QString cities = dir->filePath(QStringLiteral("Cities.csv"));
        script.answers << cities;
        exportButton->click();
        // The message counts the rows of the exported table.
        QCOMPARE(w.statusBar()->currentMessage(),
                 QStringLiteral("Exported %1 rows to %2").arg(w.databaseObject().tables().cities.size()).arg(QDir::toNativeSeparators(cities)));
        exportButton->click(); // cancelled: it starts where the last export went
        QCOMPARE(script.dialogs.last().startPath, QDir::toNativeSeparators(cities));
    }

    // The window never writes over what it read: Save File over the open sheet, an export over a
    // file of the open database and Save As over the open sheet are refused with a box saying
    // what the file is, and nothing is written; a sheet that is one of the other exports is
    // refused before it is matched.
    void savesNeverOverwriteTheirInputs()
    {
        const QString folder = sampleFolder(QStringLiteral("inputs"));
        const QString sheet = folder + QStringLiteral("/transfers.csv");
        ScriptedPrompter script;
        MainWindow w;
        openDatabase(w, script, folder);
        // Compared at the end to prove that no refused save touched the database folder.
        const QMap<QString, QByteArray> before = folderSnapshot(folder);

        // The sheet is queued twice: once to open it, once as Save File's target.
        script.answers << sheet << sheet;
        tabButton(w, QStringLiteral("Open File"))->click();
        script.messages.clear();
        tabButton(w, QStringLiteral("Save File"))->click();
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("File Not Saved"));
        QVERIFY2(script.messages[0].text.contains(QStringLiteral("the open transfer spreadsheet")), qPrintable(script.messages[0].text));
        // The review, from the File menu, over a lookup file and over the sheet; the changes
        // over a table file of the database.
        script.messages.clear();
        // The working directory's lookup file, then the open sheet, for the two Save Review calls.
        script.answers << QDir::current().filePath(QStringLiteral("vlookup_clubs.csv")) << sheet;
        QVERIFY(w.saveReviewAction()->isEnabled());
        // Save Changes stays disabled until an import has been made.
        QVERIFY(!w.saveChangesAction()->isEnabled());
        w.saveReviewAction()->trigger();
        w.saveReviewAction()->trigger();
        tabButton(w, QStringLiteral("Import Data"))->click();
        QVERIFY(w.saveChangesAction()->isEnabled());
        // A table file of the open database, as the target for Save Changes.
        script.answers << folder + QStringLiteral("/club.dat");
        w.saveChangesAction()->trigger();
        QStringList refused;
        for (const Prompter::Message &m : qAsConst(script.messages))
            refused << m.title + QLatin1Char(' ') + m.text;
        // Three refusals in order: the lookup file, the sheet, then the database file, each titled
        // File Not Saved.
        QCOMPARE(refused.size(), 3);
        QVERIFY2(refused.filter(QStringLiteral("File Not Saved")).size() == 3, qPrintable(refused.join('\n')));
        QVERIFY2(refused.at(0).contains(QStringLiteral("a lookup file")) && refused.at(1).contains(QStringLiteral("the open transfer spreadsheet"))
                     && refused.at(2).contains(QStringLiteral("a file of the open database")),
                 qPrintable(refused.join('\n')));
        w.undoStack()->undo();

        w.tabWidget()->setCurrentIndex(3);
        QPushButton *exportButton = nullptr;
        for (QPushButton *button : w.tabWidget()->currentWidget()->findChildren<QPushButton *>())
            exportButton = button;
        script.messages.clear();
        script.answers << folder + QStringLiteral("/staff.dat");
        exportButton->click();
        QCOMPARE(script.messages.size(), 1);
        QVERIFY2(script.messages[0].text.contains(QStringLiteral("a file of the open database")), qPrintable(script.messages[0].text));

        // A sheet named like a table file, then Save As into its folder.
        const QString odd = dir->filePath(QStringLiteral("odd"));
        QVERIFY(QDir().mkpath(odd));
        // A copy of the sheet named like a table file. Once it is open, a Save As of the database
        // into odd would write over the open sheet.
        QVERIFY(QFile::copy(sheet, odd + QStringLiteral("/city.dat")));
        // Closes the open sheet before the copy is opened.
        tabButton(w, QStringLiteral("Close File"))->click();
        script.answers << odd + QStringLiteral("/city.dat");
        tabButton(w, QStringLiteral("Open File"))->click();
        script.messages.clear();
        script.answers << odd + QStringLiteral("/index.dat");
        w.saveAsToolButton()->click();
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("File Not Saved"));
        // Refused: neither index.dat nor anything else was written.
        QVERIFY(!QFile::exists(odd + QStringLiteral("/index.dat")));
        QCOMPARE(folderSnapshot(folder), before);

        // The Cities export is no transfer spreadsheet.
        tabButton(w, QStringLiteral("Close File"))->click();
        const QString cities = dir->filePath(QStringLiteral("Cities.csv"));
        script.answers << cities;
        // Writes the Cities export, which is then offered as a transfer sheet.
        exportButton->click();
        script.messages.clear();
        script.answers << cities;
        tabButton(w, QStringLiteral("Open File"))->click();
        // The export is refused before any matching, and no sheet is left open.
        QVERIFY(!w.findChild<TransferImporter *>()->hasSpreadsheet());
        QCOMPARE(script.messages.size(), 1);
        QVERIFY2(script.messages[0].text.contains(QStringLiteral("cannot be imported")), qPrintable(script.messages[0].text));
    }

    // A name chosen in the review goes on the window's undo stack and the Edit menu names it, but
    // changes only the spreadsheet: the database is not "Modified" by it. Ctrl+Z takes back the
    // import first, then the name.
    void reviewCorrectionIsUndoneAndLeavesTheDatabaseUnchanged_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::newRow("used") << false;
        // Remembered, and its lookup file then made unwritable: the undo says so, and its own
        // "Undone" line does not hide it.
        QTest::newRow("used and remembered") << true;
    }
    void reviewCorrectionIsUndoneAndLeavesTheDatabaseUnchanged()
    {
        QFETCH(bool, remember);
        const QString folder = sampleFolder(QStringLiteral("game"));
        ScriptedPrompter script;
        MainWindow w;
        showActive(w);
        openDatabase(w, script, folder);
        const Tables &tables = w.databaseObject().tables();
        const ClubRecord &club = tables.clubs.at(0);
        // The first club's short name, decoded from its record field and trimmed. Without its last
        // letter it becomes a near miss the review marks as an error.
        const QString name = decodeRecordText(club.shortName, int(sizeof(club.shortName))).simplified();
        const QString misspelt = name.left(name.size() - 1);
        auto sheet = fixture::transferSheet(fixture::NameColumns::FirstAndSecond,
                                            {fixture::transferRow({"Zed", "Nobody"}, {{fixture::BirthDate, "01.01.1991"},
                                                                                      {fixture::Club, misspelt}})});
        const QString path = dir->filePath(QStringLiteral("misspelt.csv"));
        QVERIFY(sheet->writeFile(path));
        auto *tab = w.findChild<TransferImporter *>();
        tab->openFile(path);
        QVERIFY(tab->hasSpreadsheet());
        // The misspelt club puts the only row into the Error facet.
        QCOMPARE(tab->reviewModel()->facetOf(0), int(ReviewFacet::Error));
        // Selecting the row's Name cell fills the detail pane with its choices.
        tab->reviewTable()->setCurrentIndex(tab->reviewModel()->index(0, ReviewModel::Name));
        const QStringList lines = tab->detailsPane()->lines();
        const int use = lines.indexOf(QStringLiteral("Use '%1' for '%2'").arg(name, misspelt));
        // indexOf gives -1 when the line is missing, which the check rejects.
        QVERIFY2(use > 0, qPrintable(lines.join('\n')));
        tab->detailsPane()->rememberBox()->setChecked(remember);
        QVERIFY(tab->detailsPane()->chooseLine(use));
        const QString used = (remember ? QStringLiteral("Use and Remember '%1'") : QStringLiteral("Use '%1'")).arg(name);
        // The chosen name is enough for the row to count as a new player.
        QCOMPARE(tab->reviewModel()->facetOf(0), int(ReviewFacet::NewPlayer));
        // The correction changes only the sheet, so Modified, its label and Revert to Saved stay
        // off.
        QVERIFY(!w.isModified());
        QVERIFY(!w.modifiedStatus()->isVisible());
        QVERIFY(!w.revertAction()->isEnabled());
        QCOMPARE(w.undoAction()->text(), QStringLiteral("&Undo ") + used);

        tabButton(w, QStringLiteral("Import Data"))->click();
        // The import sits above the correction on the stack and marks the database as modified.
        QVERIFY(w.isModified());
        QCOMPARE(w.undoAction()->text(), QStringLiteral("&Undo Import"));
        // The first Ctrl+Z takes back the import, leaving the correction next to undo.
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!w.isModified());
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Undone: Import"));
        QCOMPARE(w.undoAction()->text(), QStringLiteral("&Undo ") + used);
        // Lookup files live in the working directory.
        const QString clubs = QDir::current().filePath(QStringLiteral("vlookup_clubs.csv"));
        if (remember) {
            QVERIFY(QFile::remove(clubs));
            QVERIFY(QDir().mkdir(clubs)); // a folder where the file was: it cannot be rewritten
        }
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        // The undo still happens, as the facet check below shows, but the status bar leads with
        // the failure to rewrite the lookup file.
        if (remember) {
            QVERIFY2(w.statusBar()->currentMessage().startsWith(QStringLiteral("vlookup_clubs.csv could not be changed")),
                     qPrintable(w.statusBar()->currentMessage()));
            // Removed so that nothing of it is left behind in the working directory.
            QVERIFY(QDir(clubs).removeRecursively());
        } else {
            QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Undone: ") + used);
        }
        QCOMPARE(tab->reviewModel()->facetOf(0), int(ReviewFacet::Error));
        // The undo stack is empty once both the import and the correction have been undone.
        QVERIFY(!w.undoAction()->isEnabled());
        // Nothing to save, nothing to ask about.
        script.messages.clear();
        // With nothing changed, closing asks no question.
        QVERIFY(w.close());
        QVERIFY(script.offeredAnswers.isEmpty());
    }

    // Bytes the files held that the tables do not (here a partial record at the end of a table
    // file) are dropped by a save only when the user says so; the question gives the number.
    void lossySaveAsksFirst()
    {
        const QString folder = sampleFolder(QStringLiteral("lossy"));
        QFile city(folder + QStringLiteral("/city.dat"));
        QVERIFY(city.open(QIODevice::Append));
        // 13 stray bytes after the last whole record.
        city.write(QByteArray(13, 'x'));
        city.close();
        ScriptedPrompter script;
        MainWindow w;
        openDatabase(w, script, folder);
        const QMap<QString, QByteArray> before = folderSnapshot(folder);

        script.messages.clear();
        // Declined, so the save has to leave the folder as it is.
        script.confirmations << false;
        w.saveToolButton()->click();
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("Data Would Be Lost"));
        // The question names the file and the number of bytes a save would drop.
        QVERIFY2(script.messages[0].informativeText.contains(QStringLiteral("city.dat: its last 13 byte(s)")), qPrintable(script.messages[0].informativeText));
        QCOMPARE(folderSnapshot(folder), before);

        script.messages.clear();
        script.confirmations << true;
        w.saveToolButton()->click();
        QCOMPARE(script.messages.last().title, QStringLiteral("Database Saved"));
        // Accepted, the save drops the stray bytes, and the file's size is a whole multiple of 56
        // again.
        QCOMPARE(QFileInfo(folder + QStringLiteral("/city.dat")).size() % 56, 0);
    }

private:
    // The small sample with its transfers.csv, in a folder of its own under the test's folder.
    QString sampleFolder(const QString &name)
    {
        const QString folder = dir->filePath(name);
        QString error;
        // A failed write only warns; the test then fails at its own next check, such as isLoaded
        // in openDatabase.
        if (!writeSampleDatabase(folder, true, &error, SampleFiles::WithTransfers))
            qWarning("%s", qPrintable(error));
        return folder;
    }

    // Shown and active, as keys reach a window's shortcuts only then.
    static void showActive(MainWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

    void openDatabase(MainWindow &w, ScriptedPrompter &script, const QString &folder)
    {
        // Goes through the menu action, which shows the Open dialog; the queued path answers it.
        script.answers << folder + QStringLiteral("/index.dat");
        w.openAction()->trigger();
        QVERIFY(w.databaseObject().isLoaded());
    }

    static QPushButton *tabButton(MainWindow &w, const QString &text)
    {
        // Only the import tab's buttons are searched, by exact text; nullptr when no button has
        // that text.
        for (QPushButton *button : w.findChild<TransferImporter *>()->findChildren<QPushButton *>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // Matches the folder's transfers.csv in the open database and imports it.
    void importSample(MainWindow &w, const QString &folder)
    {
        auto *tab = w.findChild<TransferImporter *>();
        QVERIFY(tab);
        tab->openFile(folder + QStringLiteral("/transfers.csv"));
        QVERIFY(tab->hasSpreadsheet());
        tabButton(w, QStringLiteral("Import Data"))->click();
        // Once the import is made, Import Data is expected to be disabled.
        QVERIFY(!tabButton(w, QStringLiteral("Import Data"))->isEnabled());
    }

    void openAndImport(MainWindow &w, ScriptedPrompter &script, const QString &folder)
    {
        // Open must come first, since the import matches the sheet against the open database.
        openDatabase(w, script, folder);
        importSample(w, folder);
    }

    // Held by pointer so that init can put a new QTemporaryDir in place before each test while the
    // test object lives on.
    std::unique_ptr<QTemporaryDir> dir;
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
