#pragma once

// The one top-level window: the menus, the toolbar (Open, Save, Save As, "Row Buffer:"), the
// "User Guide" tab and, after each successful Open, the working tabs; the status bar names the
// open folder and says when the tables differ from it. It owns the open database, the undo
// stack of the changes made to it, and the settings file; the settings are read before any
// widget exists and written when the window is destroyed at the end of the run.

#include "shell/SettingsFile.h"
#include "database/Database.h"
#include "database/Text.h"

#include <QMainWindow>
#include <QHash>
#include <QPointer>

#include <memory>

class TransferImporter;
class QAction;
class QLabel;
class QMenu;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QToolButton;
class QUndoStack;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QTabWidget *tabWidget() const { return tabs; }
    QToolBar *toolBar() const { return toolbar; }
    QToolButton *openToolButton() const { return openButton; }
    QToolButton *saveToolButton() const { return saveButton; }
    QToolButton *saveAsToolButton() const { return saveAsButton; }
    QSpinBox *readBufferSpinBox() const { return readBufferSpin; }
    // Data rows a transfer spreadsheet read makes room for: the "Row Buffer:" value plus 5.
    qint32 reservedRows() const;
    QTextEdit *userGuideEdit() const { return userGuide; }
    SettingsFile &settingsFile() { return settings; }
    Database &databaseObject() { return *database; }

    // The changes made to the open database since it was loaded; the import tab pushes each
    // Import Data here. Its clean state is the last load or save.
    QUndoStack *undoStack() const { return undo; }
    // Whether the tables differ from what was last loaded or saved.
    bool isModified() const;

    QAction *openAction() const { return openItem; }
    QAction *saveAction() const { return saveItem; }
    QAction *saveAsAction() const { return saveAsItem; }
    QAction *revertAction() const { return revertItem; }
    QAction *saveReviewAction() const { return saveReviewItem; }
    QAction *saveChangesAction() const { return saveChangesItem; }
    QAction *quitAction() const { return quitItem; }
    QAction *undoAction() const { return undoItem; }
    QAction *userGuideAction() const { return guideItem; }
    QAction *aboutAction() const { return aboutItem; }
    QMenu *recentMenu() const { return recent; }
    QLabel *folderStatus() const { return folderLabel; }
    QLabel *modifiedStatus() const { return modifiedLabel; }

    // The last eight databases opened or saved, newest first, as kept in the per-user store.
    static QStringList recentDatabases();
    static constexpr int recentCount = 8;

    // The window's smallest size: it fits, with a window manager's title bar and borders, on
    // the smallest screen the program supports (1152 x 648).
    static QSize smallestSize();

    // Opens the database at path (an index.dat or its folder) as a dropped one is opened:
    // after asking about unsaved changes.
    void openDroppedDatabase(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void onOpen();
    void onSave();
    void onSaveAs();
    void onReadBufferChange(int value);
    void onRevert();

private:
    void buildUserGuideTab();
    void buildToolBar();
    void buildMenus();
    void buildStatusBar();
    void buildWorkTabs();
    void deleteWorkTabs();
    bool refuseSaveWithoutDatabase();
    void showFileErrors(const Database &db);
    void showNotices(const Database &db);
    void rememberFolderState();
    bool confirmOverwriteOfChangedFolder(const QString &folder);
    bool confirmLosses(Database::Losses &losses);
    // Asks what to do with unsaved changes before they would be dropped; true when the caller
    // may go on (nothing changed, saved, or discarded).
    bool settleUnsavedChanges();
    // Loads path into a database of its own and, only when that succeeded, makes it the open one.
    bool openDatabase(const QString &path);
    // Saves the open database to path with the window's boxes; true when it was saved.
    bool saveDatabase(const QString &path);
    void addRecent(const QString &path);
    void removeRecent(const QString &path);
    void fillRecentMenu();
    void updateActions();
    void updateStatus();
    void setBusy(bool running);
    QString databaseFolder() const;

    std::unique_ptr<Database> database;
    // The index.dat the open database was loaded from or last saved to: where Save writes.
    QString databasePath;
    // The folders opened or saved here, with their files' state as this window left them.
    QHash<QString, QByteArray> knownFolders;
    SettingsFile settings;
    QUndoStack *undo = nullptr;
    bool busy = false; // a match or import runs in the import tab
    QSpinBox *readBufferSpin = nullptr;
    QPointer<QTableView> indexView;
    QToolButton *openButton = nullptr;
    QToolButton *saveButton = nullptr;
    QToolButton *saveAsButton = nullptr;
    QTextEdit *userGuide = nullptr;
    QTabWidget *tabs = nullptr;
    QToolBar *toolbar = nullptr;
    QAction *openItem = nullptr;
    QAction *saveItem = nullptr;
    QAction *saveAsItem = nullptr;
    QAction *revertItem = nullptr;
    QAction *saveReviewItem = nullptr;
    QAction *saveChangesItem = nullptr;
    QAction *quitItem = nullptr;
    QAction *undoItem = nullptr;
    QAction *guideItem = nullptr;
    QAction *aboutItem = nullptr;
    QMenu *recent = nullptr;
    QLabel *folderLabel = nullptr;
    QLabel *modifiedLabel = nullptr;
    // The working tabs of the latest successful Open; a later Open replaces them.
    QPointer<TransferImporter> transferTab;
    QPointer<QWidget> exportTab;
    Accents exportAccents = Accents::Fold; // the accent choice of the last matching run
};
