#include "MainWindow.h"

#include "shell/Prompter.h"
#include "UserGuide.h"
#include "IndexModel.h"
#include "exporttab/Exporter.h"
#include "importtab/TransferImporter.h"
#include "spreadsheet/Spreadsheet.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString databaseFilter = QStringLiteral("CM 01/02 Database (index.dat)");
constexpr int databasePathSlot = 0;

QToolButton *makeToolButton(QToolBar *toolbar, const QString &icon, const QString &text)
{
    auto *button = new QToolButton(toolbar);
    button->setIcon(QIcon(icon));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->addWidget(button);
    return button;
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
{
    initButtonImages();
    setWindowTitle(QStringLiteral("%1 v%2 (kinda)").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
    QApplication::setWindowIcon(QIcon(QStringLiteral("qvrt.ico")));
    buildUserGuideTab();
    buildToolBar();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildUserGuideTab()
{
    // The window opens at its minimum size.
    setMinimumSize(1152, 648);
    resize(minimumSize());
    auto *central = new QWidget(this);
    setCentralWidget(central);
    tabs = new QTabWidget(central);
    auto *layout = new QGridLayout(central);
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

    openButton = makeToolButton(toolbar, QStringLiteral(":/buttons/document-open.png"), tr("Open"));
    connect(openButton, &QToolButton::clicked, this, &MainWindow::onOpen);
    toolbar->addSeparator();
    saveButton = makeToolButton(toolbar, QStringLiteral(":/buttons/document-save.png"), tr("Save"));
    connect(saveButton, &QToolButton::clicked, this, &MainWindow::onSave);
    saveAsButton = makeToolButton(toolbar, QStringLiteral(":/buttons/document-save-as.png"), tr("Save As"));
    connect(saveAsButton, &QToolButton::clicked, this, &MainWindow::onSaveAs);
    toolbar->addSeparator();
    makeToolButton(toolbar, QStringLiteral(":/buttons/row-buffer.png"), tr("Row Buffer:"));

    readBufferSpin = new QSpinBox(toolbar);
    readBufferSpin->setRange(100, 1000000);
    // Set before connecting, so the initial value does not reach the slot.
    readBufferSpin->setValue(300000);
    connect(readBufferSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainWindow::onReadBufferChange);
    toolbar->addWidget(readBufferSpin);
    toolbar->addSeparator();
}

void MainWindow::onOpen()
{
    const QString path = prompter().openFileName(tr("Open Database"), settings.stringValue(databasePathSlot), databaseFilter);
    if (path.isEmpty())
        return;
    // Remembered whatever the load's outcome, so the next dialog starts at the chosen file.
    settings.setString(databasePathSlot, path);
    const bool loaded = database.load(path);
    showNotices();
    if (loaded) {
        rememberFolderState();
        buildWorkTabs();
    }
    else
        showFileErrors();
}

// What a load or save found or did beyond its files (an interrupted save finished, damage a
// save would not keep), in one box.
void MainWindow::showNotices()
{
    if (database.notices.isEmpty())
        return;
    Prompter::Message box;
    box.icon = Prompter::Icon::Warning;
    box.title = tr("Database Notice");
    box.text = database.notices.join(QLatin1Char('\n'));
    prompter().message(box);
}

// The files a load or save could not read or write, with the reasons, in one box.
void MainWindow::showFileErrors()
{
    Prompter::Message box;
    box.icon = Prompter::Icon::None;
    box.title = tr("File Error");
    box.text = database.errorString();
    prompter().message(box);
}

// The state of the files of the folder just opened or saved, for a later Save there to compare.
void MainWindow::rememberFolderState()
{
    knownFolders.insert(Database::absoluteFolder(database.folder), Database::folderState(database.folder));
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
    if (database.isLoaded())
        return false;
    Prompter::Message m;
    m.icon = Prompter::Icon::Warning;
    m.title = tr("Nothing to Save");
    m.text = tr("No database is open, so there is nothing to save. Use Open to load a database first.");
    prompter().message(m);
    return true;
}

void MainWindow::onSave()
{
    if (refuseSaveWithoutDatabase())
        return;
    const QString path = settings.stringValue(databasePathSlot);
    if (!confirmOverwriteOfChangedFolder(Database::folderOfPath(path)))
        return;
    Prompter::Message m;
    const bool saved = database.save(path);
    showNotices();
    if (saved) {
        rememberFolderState();
        m.icon = Prompter::Icon::Information;
        m.title = tr("Database Saved");
        m.text = tr("The database was successfully saved to %1").arg(path);
    } else {
        showFileErrors();
        m.icon = Prompter::Icon::Critical;
        m.title = tr("Error");
        m.text = tr("An error was encountered when attempting to save to %1").arg(path);
    }
    prompter().message(m);
}

void MainWindow::onSaveAs()
{
    if (refuseSaveWithoutDatabase())
        return;
    const QString path = prompter().saveFileName(tr("Save Database"), settings.stringValue(databasePathSlot), databaseFilter);
    if (path.isEmpty())
        return;
    settings.setString(databasePathSlot, path);
    onSave();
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

void MainWindow::buildWorkTabs()
{
    // A later Open replaces the working tabs rather than adding a second set: the database's
    // tables were refilled, and a view kept from an earlier Open could show rows that are gone.
    delete transferTab;
    delete indexView;
    delete exportTab;

    auto *importer = new TransferImporter(database.tables(), settings, TransferImportSlots{}, tabs);
    transferTab = importer;
    importer->setReservedRows(reservedRows());
    tabs->addTab(transferTab, tr("Transfer Import"));
    tabs->setCurrentIndex(1);
    // The tab opens in its "No file" state, "Open File" ready for the space bar.
    importer->focusOpenFile();

    indexView = new QTableView(tabs);
    indexView->setModel(new IndexModel(database, indexView));
    // File names such as "nation_comp_history.dat" would be cut off at the default width.
    indexView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabs->addTab(indexView, tr("Index"));

    // "Data Export": the seven exports of the catalogue, numbered from 0 in this tab.
    auto *exporter = new Exporter(database.tables(), this);
    exporter->addCatalogue();
    // The exports that fold accents follow the accent choice of the last matching run, also
    // one made before a later Open replaced the tabs.
    exporter->setAccents(exportAccents);
    connect(importer, &TransferImporter::matchingStarted, exporter, [this, exporter](Accents accents) {
        exportAccents = accents;
        exporter->setAccents(accents);
    });
    exportTab = exporter;
    tabs->addTab(exportTab, tr("Data Export"));
}
