#pragma once

// The one top-level window: the toolbar (Open, Save, Save As, "Row Buffer:"), the "User
// Guide" tab and, after each successful Open, the working tabs. It owns the database object
// and the settings file; the settings are read before any widget exists and written when the
// window is destroyed at the end of the run.

#include "shell/SettingsFile.h"
#include "database/Database.h"
#include "database/Text.h"

#include <QMainWindow>
#include <QHash>
#include <QPointer>

class TransferImporter;
class QGridLayout;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QToolButton;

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
    Database &databaseObject() { return database; }

private slots:
    void onOpen();
    void onSave();
    void onSaveAs();
    void onReadBufferChange(int value);

private:
    void buildUserGuideTab();
    void buildToolBar();
    void buildWorkTabs();
    bool refuseSaveWithoutDatabase();
    void showFileErrors();
    void showNotices();
    void rememberFolderState();
    bool confirmOverwriteOfChangedFolder(const QString &folder);

    Database database;
    // The folders opened or saved here, with their files' state as this window left them.
    QHash<QString, QByteArray> knownFolders;
    SettingsFile settings;
    QSpinBox *readBufferSpin = nullptr;
    QPointer<QTableView> indexView;
    QToolButton *openButton = nullptr;
    QToolButton *saveButton = nullptr;
    QToolButton *saveAsButton = nullptr;
    QTextEdit *userGuide = nullptr;
    QTabWidget *tabs = nullptr;
    QToolBar *toolbar = nullptr;
    // The working tabs of the latest successful Open; a later Open replaces them.
    QPointer<TransferImporter> transferTab;
    QPointer<QWidget> exportTab;
    Accents exportAccents = Accents::Fold; // the accent choice of the last matching run
};
