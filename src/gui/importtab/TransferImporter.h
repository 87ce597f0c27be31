#pragma once

// The "Transfer Import" tab: open a transfer spreadsheet and match it against the loaded
// database, optionally save the matched spreadsheet, import it into the tables in memory, close
// it. Buttons, the review table, a summary label with its own progress bar and a Cancel button,
// four counter and four timing boxes, and the import settings in the right-hand column. Each
// Import Data goes on an undo stack as one command ("Import"); undoing it puts the tables and
// the tab back as they were before it.

#include "database/Text.h"

#include <QList>
#include <QWidget>

#include <memory>

class ImportChanges;
class ImportSettingsPanel;
class QUndoCommand;
class QUndoStack;
class ReviewModel;
class QLabel;
class QLineEdit;
class QMimeData;
class QSplitter;
class QTimer;
class ReviewDetailPane;
class FacetChips;
class QTableView;
class QProgressBar;
class QPushButton;
class SettingsFile;
class Spreadsheet;
class SummaryItem;
class TransferMatcher;
struct Tables;
struct MatchCounts;
struct CellSuggestion;
struct DuplicateCandidate;

// Where the tab keeps its values in settings.dat.
struct TransferImportSlots
{
    int spreadsheetFolder = 2; // the folder of the last spreadsheet opened
    int firstSetting = 3;      // the import settings, from this slot on (see ImportSettingsPanel)
};

class TransferImporter : public QWidget
{
    Q_OBJECT

public:
    enum Counter { PlayersMatched = 0, PlayersToBeCreated, ProtectedPlayers, RowsWithErrors };
    enum Timing { LoadingPerRecord = 0, LoadingTotal, ImportPerRecord, ImportTotal };

    // The tab matches spreadsheets against tables and imports them into tables.
    TransferImporter(Tables &tables, SettingsFile &settings, const TransferImportSlots &storage, QWidget *parent = nullptr);
    ~TransferImporter() override;

    void resetTimings();
    // The total box shows the milliseconds as a clock time "mm:ss.zzz" (hours dropped); the
    // per-record box the milliseconds per row, "~" first when a row took less than 1 ms.
    static void showTimings(qint64 milliseconds, qint64 rows, SummaryItem *total, SummaryItem *perRecord);
    static QString clockText(qint64 milliseconds);
    static const QString noTiming; // "--:--.---"

    SummaryItem *counterBox(int counter) const { return counterBoxes.at(counter); }
    SummaryItem *timingBox(int timing) const { return timingBoxes.at(timing); }
    ImportSettingsPanel *settingsPanel() const { return settingsWidget; }
    // The review of the open spreadsheet, row by row, and its table.
    ReviewModel *reviewModel() const { return review; }
    QTableView *reviewTable() const { return reviewView; }
    // The current row of the review in full, the find box, and the splitter between the
    // review and the summary boxes.
    ReviewDetailPane *detailsPane() const { return detailPane; }
    QLineEdit *findField() const { return findBox; }
    QSplitter *summarySplitter() const { return boxSplitter; }
    FacetChips *facets() const { return facetChips; }
    QPushButton *skipErrors() const { return skipErrorsButton; }
    // Gives "Open File" the keyboard focus, as the tab has it when no file is open; the window
    // calls it once the tab is shown.
    void focusOpenFile();
    // The file Save File proposes: "<sheet name> (matched).csv" beside the sheet, so the user's
    // own sheet is never the suggestion.
    static QString proposedSavePath(const QString &sheetPath);
    // "<sheet name> (what).csv" beside the sheet: where Save Review… ("review") and Save
    // Changes… ("changes") propose to write.
    static QString proposedPathBeside(const QString &sheetPath, const QString &what);
    bool hasSpreadsheet() const { return spreadsheet != nullptr; }
    // The file the open spreadsheet was read from (not where Save File last wrote it); empty
    // without one.
    QString spreadsheetPath() const;
    // Data rows a read makes room for before it starts (the window's "Row Buffer:" + 5).
    void setReservedRows(qint32 rows) { reservedRows = rows; }

    // Whether an undo command changes the database's tables: Import Data does; a correction made
    // in the review (a suggestion or a duplicate chosen, an alias remembered) changes only the
    // open spreadsheet and the lookup files.
    static bool changesDatabase(const QUndoCommand *command);

    // Where each Import Data is pushed; the window passes the one of its database. Until then
    // the tab keeps one of its own.
    void setUndoStack(QUndoStack *stack);
    QUndoStack *undoStack() const { return undo; }
    // The open database's folder, where Open File starts until the user has chosen a spreadsheet.
    void setDatabaseFolder(const QString &folder) { databaseFolder = folder; }
    // Opens path as Open File does once its dialog has chosen it (a dropped spreadsheet); only
    // when Open File is enabled.
    void openFile(const QString &path);
    QPushButton *cancelButton() const { return cancelRunButton; }
    QLabel *summaryText() const { return summaryLabel; }
    // Whether a match or import is running.
    bool isRunning() const { return running; }

    // "Save Review…": the review of the matched sheet, as corvane-cli match --report writes it;
    // "Save Changes…": what Import Data changed, as corvane-cli import --changes writes it.
    // Each asks for the file through the save dialog and refuses one of the open inputs.
    void saveReview();
    void saveChanges();
    bool canSaveReview() const;
    bool canSaveChanges() const;

signals:
    // A matching run starts with these settings' accent choice, which the window's exports
    // then follow.
    void matchingStarted(Accents accents);
    // A match or import starts (true) or has ended (false): while it runs, only its Cancel may act.
    void busyChanged(bool running);
    // What a finished step wrote, for the window's status bar.
    void statusMessage(const QString &text);
    // Whether the review or the changes can be saved may have changed.
    void filesChanged();

protected:
    // A click on a counter box filters the review to the rows that box counts.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void onImport();
    void onClose();
    void onOpen();
    void onSave();

private:
    class Observer;
    class ImportCommand;
    class ReviewEdit;
    class UseName;
    class SamePlayer;

    void buildButtonPanel();
    void buildReviewPanel();
    void buildProgressPanel();
    void buildSummaryPanel();
    void setButtonsEnabled(bool open, bool save, bool import, bool close);
    void showCounts(const MatchCounts &counts);
    void resetReviewView();
    void showFilter();
    void showFacetCounts();
    void showDetails(int dataRow);
    void useName(int row, const CellSuggestion &cell, const QString &name, bool remember);
    void rowFixed(int row);
    QString chooseReportFile(const QString &caption, const QString &what) const;
    void reportWrite(bool written, const QString &target, const QString &error, const QString &done);
    void startRun();
    void finishRun();
    // Opens and matches chosen, or the file the open dialog chooses when chosen is empty.
    void openAndMatch(const QString &chosen);
    // The tables an undo or redo of an import put back no longer hold what the open sheet was
    // matched against: the sheet is closed rather than imported into the wrong players.
    void closeStaleSheet();
    static QString spreadsheetInDrop(const QMimeData *mime);

    QPushButton *closeButton = nullptr;
    QPushButton *importButton = nullptr;
    QPushButton *openButton = nullptr;
    QPushButton *saveButton = nullptr;
    QWidget *buttonPanel = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *summaryLabel = nullptr;
    QWidget *progressPanel = nullptr;
    QList<SummaryItem *> counterBoxes;
    QWidget *summaryPanel = nullptr;
    ImportSettingsPanel *settingsWidget = nullptr;
    SettingsFile &settings;
    TransferImportSlots storage;
    Tables &tables;
    QList<SummaryItem *> timingBoxes;
    std::unique_ptr<Spreadsheet> spreadsheet;
    qint32 reservedRows = 300005;
    // Kept from the match to the import: it holds the column positions and protected staff.
    std::unique_ptr<TransferMatcher> matcher;
    std::unique_ptr<Observer> observer;
    ReviewModel *review = nullptr;
    QTableView *reviewView = nullptr;
    QSplitter *reviewPanel = nullptr; // the table and the detail pane
    ReviewDetailPane *detailPane = nullptr;
    FacetChips *facetChips = nullptr;
    QPushButton *skipErrorsButton = nullptr;
    QSplitter *boxSplitter = nullptr;
    QLineEdit *findBox = nullptr;
    QPushButton *saveReviewButton = nullptr;
    QPushButton *saveChangesButton = nullptr;
    QTimer *findDelay = nullptr;
    QTimer *detailRefresh = nullptr;
    int keptRow = -1; // the data row to make current again once a reset review shows it
    std::unique_ptr<ImportChanges> changes; // what the import changed, for the review
    QPushButton *cancelRunButton = nullptr;
    QUndoStack *undo = nullptr;
    QString databaseFolder;
    QString readPath; // the file the open spreadsheet was read from
    // Counts the spreadsheets opened: an undone import restores the tab only for its own sheet.
    quint64 session = 0;
    bool running = false;
};
