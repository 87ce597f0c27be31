#include "MainWindow.h"

#include "SaveTargets.h"

#include "shell/Prompter.h"
#include "UserGuide.h"
#include "IndexModel.h"
#include "exporttab/Exporter.h"
#include "importtab/TransferImporter.h"
#include "spreadsheet/Spreadsheet.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

namespace {

const QString databaseFilter = QStringLiteral("CM 01/02 Database (index.dat)");
constexpr int databasePathSlot = 0;
const QString recentKey = QStringLiteral("recent_databases");

// Room a window manager's title bar and borders take around the window: a 30-pixel title bar,
// a 4-pixel frame below it and 1-pixel borders at the sides.
constexpr int frameHeight = 34;
constexpr int frameWidth = 2;
// The smallest screen the window must fit, decorations included.
constexpr int smallestScreenWidth = 1152;
constexpr int smallestScreenHeight = 648;

QToolButton *makeToolButton(QToolBar *toolbar, const QString &icon, const QString &text)
{
    auto *button = new QToolButton(toolbar);
    button->setIcon(QIcon(icon));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->addWidget(button);
    return button;
}

QAction *makeAction(QMenu *menu, const QString &text, const QKeySequence &shortcut = QKeySequence())
{
    QAction *action = menu->addAction(text);
    action->setShortcut(shortcut);
    return action;
}

QString shortcutText(const QAction *action)
{
    return action->shortcut().toString(QKeySequence::NativeText);
}

// The index.dat a drop names: a dropped index.dat, or the one inside a dropped folder. Empty
// when the drop is anything else.
QString databaseInDrop(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile())
        return QString();
    const QFileInfo dropped(mime->urls().first().toLocalFile());
    if (dropped.isDir()) {
        const QFileInfo index(QDir(dropped.filePath()).filePath(QStringLiteral("index.dat")));
        return index.isFile() ? index.filePath() : QString();
    }
    return dropped.isFile() && dropped.fileName() == QLatin1String("index.dat") ? dropped.filePath() : QString();
}

} // namespace

// Outside the anonymous namespace: the registration function it declares is a global one.
static void initButtonImages()
{
    // The images live in a static library: nothing else would pull them into the program.
    Q_INIT_RESOURCE(resources);
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , database(std::make_unique<Database>())
{
    initButtonImages();
    setWindowTitle(QStringLiteral("%1 v%2 (kinda)").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
    // The icon beside the program when there is one (qvrt.ico), otherwise the program's own.
    const QString iconFile = QStringLiteral("qvrt.ico");
    QApplication::setWindowIcon(QImageReader(iconFile).canRead() ? QIcon(iconFile) : QIcon(QStringLiteral(":/icons/corvane.png")));
    undo = new QUndoStack(this);
    buildUserGuideTab();
    buildToolBar();
    buildMenus();
    buildStatusBar();
    setAcceptDrops(true);

    connect(undo, &QUndoStack::cleanChanged, this, [this] {
        updateActions();
        updateStatus();
    });
    connect(undo, &QUndoStack::canUndoChanged, this, &MainWindow::updateActions);
    connect(undo, &QUndoStack::undoTextChanged, this, &MainWindow::updateActions);
    // Undoing an import after a save puts back the directory's counts as well. Whether the
    // tables differ from the saved ones depends on which commands lie between.
    connect(undo, &QUndoStack::indexChanged, this, [this] {
        if (indexView)
            indexView->viewport()->update();
        updateActions();
        updateStatus();
    });
    updateActions();
    updateStatus();
}

MainWindow::~MainWindow()
{
    // The commands and the tabs refer to the database's tables: they go first.
    undo->clear();
    deleteWorkTabs();
}

QSize MainWindow::smallestSize()
{
    return QSize(smallestScreenWidth - frameWidth, smallestScreenHeight - frameHeight);
}

void MainWindow::buildUserGuideTab()
{
    setMinimumSize(smallestSize());
    // 1152 x 648 where the screen has room for it and the window's frame, else the smallest.
    QSize size(smallestScreenWidth, smallestScreenHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(frameWidth, frameHeight));
    resize(size.expandedTo(minimumSize()));
    auto *central = new QWidget(this);
    setCentralWidget(central);
    tabs = new QTabWidget(central);
    auto *layout = new QGridLayout(central);
    // Every pixel of height goes to the tabs: the window must fit the smallest screen.
    layout->setContentsMargins(4, 2, 4, 0);
    layout->addWidget(tabs, 0, 0);
    userGuide = new QTextEdit(tabs);
    tabs->addTab(userGuide, tr("User Guide"));
    userGuide->setReadOnly(true);
    userGuide->setContentsMargins(10, 10, 10, 10);
    fillUserGuide(userGuide);
}

void MainWindow::buildToolBar()
{
    toolbar = new QToolBar(this);
    addToolBar(toolbar);
    toolbar->setFloatable(false);
    toolbar->setMovable(true);
    // A little smaller than the style's 24 pixels: the height goes to the tabs.
    toolbar->setIconSize(QSize(20, 20));

    openButton = makeToolButton(toolbar, QStringLiteral(":/buttons/document-open.png"), tr("Open"));
    connect(openButton, &QToolButton::clicked, this, &MainWindow::onOpen);
    toolbar->addSeparator();
    saveButton = makeToolButton(toolbar, QStringLiteral(":/buttons/document-save.png"), tr("Save"));
    connect(saveButton, &QToolButton::clicked, this, &MainWindow::onSave);
    saveAsButton = makeToolButton(toolbar, QStringLiteral(":/buttons/document-save-as.png"), tr("Save As"));
    connect(saveAsButton, &QToolButton::clicked, this, &MainWindow::onSaveAs);
    toolbar->addSeparator();
    QToolButton *rowBuffer = makeToolButton(toolbar, QStringLiteral(":/buttons/row-buffer.png"), tr("Row Buffer:"));

    readBufferSpin = new QSpinBox(toolbar);
    readBufferSpin->setRange(100, 1000000);
    // Set before connecting, so the initial value does not reach the slot.
    readBufferSpin->setValue(300000);
    connect(readBufferSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainWindow::onReadBufferChange);
    toolbar->addWidget(readBufferSpin);
    toolbar->addSeparator();
    const QString rowBufferTip = tr("Spreadsheet rows a read makes room for; raise it for very large spreadsheets");
    rowBuffer->setToolTip(rowBufferTip);
    readBufferSpin->setToolTip(rowBufferTip);
}

void MainWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    openItem = makeAction(file, tr("&Open\u2026"), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(openItem, &QAction::triggered, this, &MainWindow::onOpen);
    recent = file->addMenu(tr("Open &Recent"));
    file->addSeparator();
    saveItem = makeAction(file, tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(saveItem, &QAction::triggered, this, &MainWindow::onSave);
    saveAsItem = makeAction(file, tr("Save &As\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAsItem, &QAction::triggered, this, &MainWindow::onSaveAs);
    revertItem = makeAction(file, tr("Re&vert to Saved"));
    connect(revertItem, &QAction::triggered, this, &MainWindow::onRevert);
    file->addSeparator();
    // The transfer import's review and change list, as the "Transfer Import" tab saves them.
    saveReviewItem = makeAction(file, tr("Save Revie&w\u2026"));
    connect(saveReviewItem, &QAction::triggered, this, [this] {
        if (transferTab && !busy)
            transferTab->saveReview();
    });
    saveChangesItem = makeAction(file, tr("Save C&hanges\u2026"));
    connect(saveChangesItem, &QAction::triggered, this, [this] {
        if (transferTab && !busy)
            transferTab->saveChanges();
    });
    file->addSeparator();
    quitItem = makeAction(file, tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitItem->setMenuRole(QAction::QuitRole);
    connect(quitItem, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    undoItem = makeAction(edit, tr("&Undo Import"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // What was taken back is said, replacing the message of the step it undid; said first, so
    // that a file the undo could not change, which the undo itself reports, is what stays shown.
    connect(undoItem, &QAction::triggered, this, [this] {
        statusBar()->showMessage(tr("Undone: %1").arg(undo->undoText()));
        undo->undo();
    });

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    guideItem = makeAction(help, tr("&User Guide"), QKeySequence(Qt::Key_F1));
    connect(guideItem, &QAction::triggered, this, [this] { tabs->setCurrentWidget(userGuide); });
    aboutItem = makeAction(help, tr("&About Corvane"));
    aboutItem->setMenuRole(QAction::AboutRole);
    connect(aboutItem, &QAction::triggered, this, [] {
        Prompter::Message box;
        box.icon = Prompter::Icon::Information;
        box.title = tr("About Corvane");
        box.text = tr("Corvane %1").arg(QCoreApplication::applicationVersion());
        box.informativeText = tr("Edits the database folder of a 2001-era football-management game: imports "
                                 "transfer spreadsheets into it and exports its tables as spreadsheets.\n\n"
                                 "Built with Qt %1.").arg(QString::fromLatin1(QT_VERSION_STR));
        prompter().message(box);
    });

    // The toolbar's buttons do what the menu items do; their tips name the keys.
    openButton->setToolTip(tr("Open a database (%1)").arg(shortcutText(openItem)));
    saveButton->setToolTip(tr("Save the database to its folder (%1)").arg(shortcutText(saveItem)));
    saveAsButton->setToolTip(tr("Save the database to another folder (%1)").arg(shortcutText(saveAsItem)));
    fillRecentMenu();
}

void MainWindow::buildStatusBar()
{
    folderLabel = new QLabel(statusBar());
    modifiedLabel = new QLabel(tr("Modified"), statusBar());
    statusBar()->addPermanentWidget(modifiedLabel);
    statusBar()->addPermanentWidget(folderLabel);
}

QString MainWindow::databaseFolder() const
{
    return Database::absoluteFolder(Database::folderOfPath(databasePath));
}

bool MainWindow::isModified() const
{
    if (!database->isLoaded() || undo->isClean())
        return false;
    // Only commands that change the tables count: a name corrected in the open spreadsheet
    // leaves the database as it was saved.
    const int clean = undo->cleanIndex();
    if (clean < 0)
        return true;
    for (int i = qMin(clean, undo->index()); i < qMax(clean, undo->index()); ++i) {
        if (TransferImporter::changesDatabase(undo->command(i)))
            return true;
    }
    return false;
}

void MainWindow::updateActions()
{
    const bool loaded = database->isLoaded();
    for (QAction *action : {openItem, saveItem, saveAsItem, quitItem, guideItem})
        action->setEnabled(!busy);
    recent->setEnabled(!busy && !recent->isEmpty());
    revertItem->setEnabled(!busy && loaded && isModified());
    saveReviewItem->setEnabled(!busy && transferTab && transferTab->canSaveReview());
    saveChangesItem->setEnabled(!busy && transferTab && transferTab->canSaveChanges());
    undoItem->setEnabled(!busy && undo->canUndo());
    // The command on top names itself: "Undo Import" after an import.
    undoItem->setText(undo->undoText().isEmpty() ? tr("&Undo Import") : tr("&Undo %1").arg(undo->undoText()));
}

void MainWindow::updateStatus()
{
    folderLabel->setText(database->isLoaded() ? QDir::toNativeSeparators(databaseFolder()) : tr("No database open"));
    modifiedLabel->setVisible(isModified());
}

// While a match or import runs, the tab's own Cancel is the only control that may act: the
// window keeps processing input so that it can be pressed, and everything that could start
// another operation or take the tab away is disabled.
void MainWindow::setBusy(bool running)
{
    busy = running;
    toolbar->setEnabled(!running);
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i) != transferTab)
            tabs->setTabEnabled(i, !running);
    }
    updateActions();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (busy || !settleUnsavedChanges())
        event->ignore();
    else
        event->accept();
}

bool MainWindow::settleUnsavedChanges()
{
    if (!isModified())
        return true;
    Prompter::Message question;
    question.icon = Prompter::Icon::Warning;
    question.title = tr("Unsaved Changes");
    question.text = tr("The database in %1 has changes that have not been saved.").arg(QDir::toNativeSeparators(databaseFolder()));
    question.informativeText = tr("Save them first, or discard them?");
    switch (prompter().choose(question, {tr("Save"), tr("Discard"), tr("Cancel")})) {
    case 0:
        return saveDatabase(databasePath);
    case 1:
        return true;
    default:
        return false;
    }
}

void MainWindow::onOpen()
{
    if (busy || !settleUnsavedChanges())
        return;
    const QString path = prompter().openFileName(tr("Open Database"), settings.stringValue(databasePathSlot), databaseFilter);
    if (path.isEmpty())
        return;
    // Remembered whatever the load's outcome, so the next dialog starts at the chosen file.
    settings.setString(databasePathSlot, path);
    openDatabase(path);
}

void MainWindow::openDroppedDatabase(const QString &path)
{
    if (busy || !settleUnsavedChanges())
        return;
    const QString index = Database::indexPathOf(path);
    settings.setString(databasePathSlot, index);
    openDatabase(index);
}

bool MainWindow::openDatabase(const QString &path)
{
    // A load that fails must not cost the database that is open: the folder is read into a
    // database of its own, which replaces the open one only once it loaded.
    auto loaded = std::make_unique<Database>();
    const bool ok = loaded->load(path);
    showNotices(*loaded);
    if (!ok) {
        showFileErrors(*loaded);
        if (!QFileInfo::exists(Database::indexPathOf(path)))
            removeRecent(path);
        if (database->isLoaded())
            statusBar()->showMessage(tr("%1 could not be opened; %2 is still open.")
                                         .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(databaseFolder())));
        return false;
    }
    undo->clear();
    deleteWorkTabs();
    database = std::move(loaded);
    databasePath = path;
    rememberFolderState();
    buildWorkTabs();
    addRecent(path);
    statusBar()->clearMessage();
    updateActions();
    updateStatus();
    return true;
}

void MainWindow::onRevert()
{
    if (busy || !isModified() || !settleUnsavedChanges())
        return;
    openDatabase(databasePath);
}

// What a load or save found or did beyond its files (an interrupted save finished, damage a
// save would not keep), in one box.
void MainWindow::showNotices(const Database &db)
{
    if (db.notices.isEmpty())
        return;
    Prompter::Message box;
    box.icon = Prompter::Icon::Warning;
    box.title = tr("Database Notice");
    box.text = db.notices.join(QLatin1Char('\n'));
    prompter().message(box);
}

// The files a load or save could not read or write, with the reasons, in one box.
void MainWindow::showFileErrors(const Database &db)
{
    Prompter::Message box;
    box.icon = Prompter::Icon::None;
    box.title = tr("File Error");
    box.text = db.errorString();
    prompter().message(box);
}

// The state of the files of the folder just opened or saved, for a later Save there to compare.
void MainWindow::rememberFolderState()
{
    knownFolders.insert(Database::absoluteFolder(database->folder), Database::folderState(database->folder));
}

// Another program may have saved into the folder since it was opened here (an import from the
// command line, say); saving now would silently replace its work. True when the save may go on.
bool MainWindow::confirmOverwriteOfChangedFolder(const QString &folder)
{
    const auto known = knownFolders.constFind(Database::absoluteFolder(folder));
    if (known == knownFolders.constEnd() || Database::folderState(folder) == known.value())
        return true;
    Prompter::Message m;
    m.icon = Prompter::Icon::Warning;
    m.title = tr("Database Changed on Disk");
    m.text = tr("The database files in %1 were changed by another program after they were opened here. "
                "Saving replaces them with the database shown here.")
                 .arg(QDir::toNativeSeparators(Database::absoluteFolder(folder)));
    return prompter().confirm(m, tr("Save Anyway"), tr("Cancel"));
}

// Saving writes every table file; with no database in memory that would overwrite the
// folder with empty tables, so the user is told and nothing is touched.
bool MainWindow::refuseSaveWithoutDatabase()
{
    if (database->isLoaded())
        return false;
    Prompter::Message m;
    m.icon = Prompter::Icon::Warning;
    m.title = tr("Nothing to Save");
    m.text = tr("No database is open, so there is nothing to save. Use Open to load a database first.");
    prompter().message(m);
    return true;
}

// Bytes the files held when they were opened and the tables do not (a partial record, bytes of
// staff.dat outside its tables) would be gone after a save: the user says whether to go on.
bool MainWindow::confirmLosses(Database::Losses &losses)
{
    losses = Database::Losses::Refuse;
    if (database->losses().isEmpty())
        return true;
    Prompter::Message m;
    m.icon = Prompter::Icon::Warning;
    m.title = tr("Data Would Be Lost");
    m.text = tr("Saving would not write everything the database's files held when they were opened:");
    m.informativeText = database->lossTexts().join(QLatin1Char('\n'))
                        + tr("\n\nSave anyway and drop these bytes, or cancel and keep the files as they are?");
    if (!prompter().confirm(m, tr("Save Anyway"), tr("Cancel")))
        return false;
    losses = Database::Losses::Accept;
    return true;
}

bool MainWindow::saveDatabase(const QString &path)
{
    if (!confirmOverwriteOfChangedFolder(Database::folderOfPath(path)))
        return false;
    Database::Losses losses;
    if (!confirmLosses(losses))
        return false;
    const bool saved = database->save(path, losses);
    showNotices(*database);
    if (database->cancelled) {
        statusBar()->showMessage(tr("Save cancelled: no file in %1 was changed.")
                                     .arg(QDir::toNativeSeparators(Database::absoluteFolder(Database::folderOfPath(path)))));
        return false;
    }
    Prompter::Message m;
    if (saved) {
        databasePath = path;
        rememberFolderState();
        undo->setClean();
        addRecent(path);
        if (transferTab)
            transferTab->setDatabaseFolder(databaseFolder());
        if (auto *exporter = qobject_cast<Exporter *>(exportTab.data()))
            exporter->setDatabaseFolder(databaseFolder());
        updateStatus();
        m.icon = Prompter::Icon::Information;
        m.title = tr("Database Saved");
        m.text = tr("The database was successfully saved to %1").arg(path);
    } else {
        showFileErrors(*database);
        m.icon = Prompter::Icon::Critical;
        m.title = tr("Error");
        m.text = tr("An error was encountered when attempting to save to %1").arg(path);
    }
    prompter().message(m);
    return saved;
}

void MainWindow::onSave()
{
    if (busy || refuseSaveWithoutDatabase())
        return;
    // The folder the open database came from or was last saved to: a later Open that failed
    // has not changed which database is open.
    saveDatabase(databasePath);
}

void MainWindow::onSaveAs()
{
    if (busy || refuseSaveWithoutDatabase())
        return;
    const QString path = prompter().saveFileName(tr("Save Database"), settings.stringValue(databasePathSlot), databaseFilter);
    if (path.isEmpty())
        return;
    settings.setString(databasePathSlot, path);
    // The open spreadsheet and the lookup files are never replaced by a table file; saving over
    // the open database's own folder is a Save.
    const QString sheet = transferTab ? transferTab->spreadsheetPath() : QString();
    if (!SaveTargets::mayWriteDatabase(Database::folderOfPath(path), SaveTargets::openInputs(QString(), sheet)))
        return;
    saveDatabase(path);
}

QStringList MainWindow::recentDatabases()
{
    return QSettings().value(recentKey).toStringList();
}

void MainWindow::addRecent(const QString &path)
{
    const QString index = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList list = recentDatabases();
    list.removeAll(index);
    list.prepend(index);
    while (list.size() > recentCount)
        list.removeLast();
    QSettings().setValue(recentKey, list);
    fillRecentMenu();
}

void MainWindow::removeRecent(const QString &path)
{
    QStringList list = recentDatabases();
    if (list.removeAll(QDir::cleanPath(QFileInfo(path).absoluteFilePath())) == 0)
        return;
    QSettings().setValue(recentKey, list);
    fillRecentMenu();
}

void MainWindow::fillRecentMenu()
{
    // Deleted later: the item whose database is being opened may be the one still triggering.
    for (QAction *action : recent->actions()) {
        recent->removeAction(action);
        action->deleteLater();
    }
    const QStringList list = recentDatabases();
    for (int i = 0; i < list.size(); ++i) {
        const QString folder = QDir::toNativeSeparators(Database::folderOfPath(list.at(i)));
        QAction *action = recent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString(folder).replace(QLatin1Char('&'), QStringLiteral("&&"))));
        action->setToolTip(QDir::toNativeSeparators(list.at(i)));
        const QString path = list.at(i);
        connect(action, &QAction::triggered, this, [this, path] { openDroppedDatabase(path); });
    }
    recent->setEnabled(!busy && !list.isEmpty());
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!busy && !databaseInDrop(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString index = databaseInDrop(event->mimeData());
    if (busy || index.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop has finished: the program the folder came from is not kept waiting
    // while the user answers a box or the database loads.
    QTimer::singleShot(0, this, [this, index] { openDroppedDatabase(index); });
}

qint32 MainWindow::reservedRows() const
{
    return readBufferSpin->value() + 5;
}

void MainWindow::onReadBufferChange(int)
{
    if (transferTab)
        transferTab->setReservedRows(reservedRows());
}

void MainWindow::deleteWorkTabs()
{
    delete transferTab;
    delete indexView;
    delete exportTab;
}

void MainWindow::buildWorkTabs()
{
    // A later Open replaces the working tabs rather than adding a second set: they refer to
    // the tables of the database that was open before.
    deleteWorkTabs();

    auto *importer = new TransferImporter(database->tables(), settings, TransferImportSlots{}, tabs);
    transferTab = importer;
    importer->setReservedRows(reservedRows());
    importer->setUndoStack(undo);
    importer->setDatabaseFolder(databaseFolder());
    connect(importer, &TransferImporter::busyChanged, this, &MainWindow::setBusy);
    connect(importer, &TransferImporter::filesChanged, this, &MainWindow::updateActions);
    connect(importer, &TransferImporter::statusMessage, statusBar(), [this](const QString &text) { statusBar()->showMessage(text); });
    tabs->addTab(transferTab, tr("Transfer Import"));
    tabs->setCurrentIndex(1);
    // The tab opens in its "No file" state, "Open File" ready for the space bar.
    importer->focusOpenFile();

    indexView = new QTableView(tabs);
    indexView->setModel(new IndexModel(*database, indexView));
    // File names such as "nation_comp_history.dat" would be cut off at the default width.
    indexView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabs->addTab(indexView, tr("Index"));

    // "Data Export": the seven exports of the catalogue, numbered from 0 in this tab.
    auto *exporter = new Exporter(database->tables(), this);
    exporter->addCatalogue();
    exporter->setDatabaseFolder(databaseFolder());
    exporter->setOpenSpreadsheetSource([this] { return transferTab ? transferTab->spreadsheetPath() : QString(); });
    // The exports that fold accents follow the accent choice of the last matching run, also
    // one made before a later Open replaced the tabs.
    exporter->setAccents(exportAccents);
    connect(importer, &TransferImporter::matchingStarted, exporter, [this, exporter](Accents accents) {
        exportAccents = accents;
        exporter->setAccents(accents);
    });
    connect(exporter, &Exporter::statusMessage, statusBar(), [this](const QString &text) { statusBar()->showMessage(text); });
    exportTab = exporter;
    tabs->addTab(exportTab, tr("Data Export"));
}
