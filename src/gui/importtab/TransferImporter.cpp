#include "importtab/TransferImporter.h"

#include "shell/ProgressWindow.h"
#include "shell/Prompter.h"
#include "shell/SettingsFile.h"
#include "importtab/CutTextToolTip.h"
#include "importtab/FacetChips.h"
#include "importtab/ImportSettingsPanel.h"
#include "importtab/ReviewDetailPane.h"
#include "importtab/ReviewModel.h"
#include "importtab/SummaryItem.h"
#include "import/ImportChanges.h"
#include "import/LookupTable.h"
#include "import/TransferReports.h"
#include "import/TransferMatcher.h"
#include "import/TransferReview.h"
#include "database/Tables.h"
#include "SaveTargets.h"
#include "SpreadsheetFiles.h"
#include "spreadsheet/Spreadsheet.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

const QString TransferImporter::noTiming = QStringLiteral("--:--.---");

// Shows a matching or import run in the tab. Events are processed at a paced interval rather
// than once per row, user input included so that Cancel can be pressed: the tab's other
// controls are disabled, and so, told by busyChanged, is everything in the window that could
// start another operation in the middle of this one.
class TransferImporter::Observer final : public TransferObserver
{
public:
    Observer(QLabel *label, QProgressBar *bar)
        : summary(label)
        , progress(bar)
        , pacer([] { QCoreApplication::processEvents(); })
    {
    }

    bool cancelRequested() const override { return cancelled; }
    void requestCancel() { cancelled = true; }
    void start() { cancelled = false; }

    void setSummary(const QString &text) override
    {
        summary->setText(text);
        pacer.processNow();
    }
    // A range of 0 to 0 turns the bar into a busy indicator that would never stop.
    void setProgressRange(int maximum) override { progress->setRange(0, qMax(1, maximum)); }
    void setProgressValue(int value) override { progress->setValue(value); }
    void processEvents() override { pacer.maybeProcess(); }
    void finish() { pacer.processNow(); }

private:
    QLabel *summary;
    QProgressBar *progress;
    EventPacer pacer;
    bool cancelled = false;
};

// One Import Data on the undo stack. The tables kept from before the import share their arrays
// with the live ones until the import changed them, so keeping them costs only what changed.
// Undo puts them back and the tab into its Matched state; redo puts the imported tables back.
// The tab is restored only while it still shows the sheet that was imported: a sheet opened
// since was matched against other tables and is closed instead.
class TransferImporter::ImportCommand final : public QUndoCommand
{
public:
    ImportCommand(TransferImporter &importer, Tables before)
        : tab(&importer)
        , tables(importer.tables)
        , before(std::move(before))
        , session(importer.session)
    {
        setText(QStringLiteral("Import"));
    }

    void undo() override
    {
        after = tables;
        tables = before;
        if (!tab)
            return;
        if (tab->session != session) {
            tab->closeStaleSheet();
            return;
        }
        changes = std::move(tab->changes);
        tab->review->setChanges(nullptr);
        importTotal = tab->timingBoxes.at(ImportTotal)->valueText();
        importPerRecord = tab->timingBoxes.at(ImportPerRecord)->valueText();
        tab->timingBoxes.at(ImportTotal)->setValueText(noTiming);
        tab->timingBoxes.at(ImportPerRecord)->setValueText(noTiming);
        tab->summaryLabel->setText(QStringLiteral("Complete"));
        tab->setButtonsEnabled(false, true, true, true);
    }

    void redo() override
    {
        // Pushed right after the import changed the tables: nothing to do the first time.
        if (pushed) {
            pushed = false;
            return;
        }
        tables = after;
        after = Tables();
        if (!tab)
            return;
        if (tab->session != session) {
            tab->closeStaleSheet();
            return;
        }
        tab->changes = std::move(changes);
        tab->review->setChanges(tab->changes.get());
        tab->timingBoxes.at(ImportTotal)->setValueText(importTotal);
        tab->timingBoxes.at(ImportPerRecord)->setValueText(importPerRecord);
        tab->summaryLabel->setText(QStringLiteral("Import Complete"));
        tab->setButtonsEnabled(false, true, false, true);
    }

private:
    QPointer<TransferImporter> tab;
    Tables &tables;
    Tables before;
    Tables after; // while undone
    quint64 session;
    std::unique_ptr<ImportChanges> changes; // while undone
    QString importTotal;
    QString importPerRecord;
    bool pushed = true;
};

// A correction made in the review: it changes the open spreadsheet (and may a lookup file), never
// the tables, so it does not make the database differ from what was saved. It acts on the sheet
// only while the tab still shows the sheet it was made in; once that sheet is closed there is
// nothing of it left to change.
class TransferImporter::ReviewEdit : public QUndoCommand
{
public:
    ReviewEdit(TransferImporter &importer, int dataRow)
        : tab(&importer)
        , session(importer.session)
        , row(dataRow)
        , chosenBefore(importer.review->isChosen(dataRow))
        , errorBefore(importer.review->facetOf(dataRow) == int(ReviewFacet::Error))
    {
    }

protected:
    // The tab, while it shows the sheet the correction was made in and can still match it.
    TransferImporter *sheetTab() const
    {
        return tab && tab->session == session && tab->matcher && tab->spreadsheet ? tab.data() : nullptr;
    }
    // The row's result cells were worked out again: it is shown anew, and a row the correction
    // rid of its error is imported, also when it had been left out for the error.
    void rowMatched(TransferImporter &t, bool undoing)
    {
        t.rowFixed(row);
        if (undoing)
            t.review->choose(row, chosenBefore);
        else if (errorBefore && t.review->facetOf(row) != int(ReviewFacet::Error))
            t.review->choose(row, true);
    }

    QPointer<TransferImporter> tab;
    quint64 session;
    int row;
    bool chosenBefore;
    bool errorBefore;
};

// A suggested database name put into a cell of the sheet in place of its text; remembered, the
// pair is also added to the club or nation lookup file (and taken out again by undo).
class TransferImporter::UseName final : public ReviewEdit
{
public:
    UseName(TransferImporter &importer, int dataRow, const CellSuggestion &suggestion, const QString &chosenName,
            bool remembered)
        : ReviewEdit(importer, dataRow)
        , cell(suggestion)
        , name(chosenName)
        , before(importer.spreadsheet->cell(dataRow, suggestion.column))
        , remember(remembered)
    {
        setText(remember ? QStringLiteral("Use and Remember '%1'").arg(name) : QStringLiteral("Use '%1'").arg(name));
    }

    void redo() override
    {
        // The first time, the alias was written before the command was pushed.
        if (remember && !first)
            changeAlias(true);
        first = false;
        if (TransferImporter *t = sheetTab()) {
            t->spreadsheet->setCell(row, cell.column, name);
            t->matcher->rematchRow(row);
            rowMatched(*t, false);
        }
    }

    void undo() override
    {
        if (remember)
            changeAlias(false);
        if (TransferImporter *t = sheetTab()) {
            t->spreadsheet->setCell(row, cell.column, before);
            t->matcher->rematchRow(row);
            rowMatched(*t, true);
        }
    }

private:
    void changeAlias(bool add)
    {
        const LookupTable file(cell.lookup);
        QString error;
        const bool done = add ? file.addAlias(cell.text, name, &error) : file.removeAlias(cell.text, name, &error);
        if (!done && tab) {
            emit tab->statusMessage(QStringLiteral("%1 could not be changed: %2").arg(file.fileName(), error));
        }
    }

    CellSuggestion cell;
    QString name;
    QString before; // the cell's text as the sheet held it
    bool remember;
    bool first = true;
};

// A new player's row matched to an existing staff member the review named as a possible
// duplicate ("Same player"): the import updates him instead of creating another.
class TransferImporter::SamePlayer final : public ReviewEdit
{
public:
    SamePlayer(TransferImporter &importer, int dataRow, const DuplicateCandidate &candidate)
        : ReviewEdit(importer, dataRow)
        , staffId(candidate.staffId)
        , staffBefore(importer.matcher->chosenStaff(dataRow))
    {
        setText(QStringLiteral("Same Player (Staff ID %1)").arg(staffId));
    }

    void redo() override { choose(staffId, false); }
    void undo() override { choose(staffBefore, true); }

private:
    void choose(qint32 id, bool undoing)
    {
        if (TransferImporter *t = sheetTab()) {
            t->matcher->setRowStaff(row, id);
            rowMatched(*t, undoing);
        }
    }

    qint32 staffId;
    qint32 staffBefore; // the staff ID chosen for the row before, or -1
};

bool TransferImporter::changesDatabase(const QUndoCommand *command)
{
    return !dynamic_cast<const ReviewEdit *>(command);
}

TransferImporter::TransferImporter(Tables &tables, SettingsFile &settingsFile, const TransferImportSlots &slotNumbers, QWidget *parent)
    : QWidget(parent)
    , settings(settingsFile)
    , storage(slotNumbers)
    , tables(tables)
{
    buildButtonPanel();
    buildReviewPanel();
    buildProgressPanel();
    buildSummaryPanel();
    settingsWidget = new ImportSettingsPanel(settings, storage.firstSetting, this);

    // The buttons, the review with the progress bar, and the summary boxes in the left column;
    // the settings in the right-hand one. Spare height goes to the review, keeping the buttons at
    // the top and the summary boxes together at the bottom; the user may drag the boxes down
    // and out of the way to see more rows. (A column of its own rather than rows shared with the
    // settings: the settings' height must not push the boxes off the tab.)
    auto *reviewArea = new QWidget(this);
    auto *reviewLayout = new QVBoxLayout(reviewArea);
    reviewLayout->setContentsMargins(0, 0, 0, 0);
    reviewLayout->setSpacing(3);
    auto *bar = new QHBoxLayout;
    bar->addWidget(facetChips, 1);
    bar->addWidget(skipErrorsButton, 0, Qt::AlignBottom);
    reviewLayout->addLayout(bar);
    reviewLayout->addWidget(reviewPanel, 1);
    reviewLayout->addWidget(progressPanel);
    boxSplitter = new QSplitter(Qt::Vertical, this);
    boxSplitter->setChildrenCollapsible(false);
    boxSplitter->setHandleWidth(5);
    boxSplitter->addWidget(reviewArea);
    boxSplitter->addWidget(summaryPanel);
    boxSplitter->setCollapsible(1, true);
    boxSplitter->setStretchFactor(0, 1);
    boxSplitter->setStretchFactor(1, 0);

    auto *grid = new QGridLayout(this);
    // Narrow margins: on the smallest screen every pixel of height is needed.
    grid->setContentsMargins(4, 4, 4, 4);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(buttonPanel);
    column->addWidget(boxSplitter, 1);
    grid->addLayout(column, 0, 0);
    grid->addWidget(settingsWidget, 0, 1);

    observer = std::make_unique<Observer>(summaryLabel, progressBar);
    undo = new QUndoStack(this);
    setAcceptDrops(true);
}

void TransferImporter::setUndoStack(QUndoStack *stack)
{
    if (undo && undo->parent() == this && undo != stack)
        delete undo;
    undo = stack;
}

TransferImporter::~TransferImporter() = default;

void TransferImporter::buildButtonPanel()
{
    buttonPanel = new QWidget(this);
    auto *grid = new QGridLayout(buttonPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    openButton = new QPushButton(QStringLiteral("Open File"), buttonPanel);
    saveButton = new QPushButton(QStringLiteral("Save File"), buttonPanel);
    importButton = new QPushButton(QStringLiteral("Import Data"), buttonPanel);
    closeButton = new QPushButton(QStringLiteral("Close File"), buttonPanel);
    grid->addWidget(openButton, 0, 0);
    grid->addWidget(saveButton, 0, 1);
    grid->addWidget(importButton, 0, 2);
    grid->addWidget(closeButton, 0, 3);
    setButtonsEnabled(true, false, false, false);

    connect(openButton, &QPushButton::clicked, this, &TransferImporter::onOpen);
    connect(saveButton, &QPushButton::clicked, this, &TransferImporter::onSave);
    connect(importButton, &QPushButton::clicked, this, &TransferImporter::onImport);
    connect(closeButton, &QPushButton::clicked, this, &TransferImporter::onClose);

    // The review and the change list, saved as corvane-cli saves them.
    saveReviewButton = new QPushButton(QStringLiteral("Save Review\u2026"), buttonPanel);
    saveReviewButton->setToolTip(QStringLiteral("Save the review as a spreadsheet: each row's status, who it matched "
                                                "or why it failed, suggestions and warnings"));
    saveChangesButton = new QPushButton(QStringLiteral("Save Changes\u2026"), buttonPanel);
    saveChangesButton->setToolTip(QStringLiteral("Save what Import Data changed as a spreadsheet: one row per field "
                                                 "changed (old and new value) or player created"));
    grid->addWidget(saveReviewButton, 0, 4);
    grid->addWidget(saveChangesButton, 0, 5);
    saveReviewButton->setEnabled(false);
    saveChangesButton->setEnabled(false);
    connect(saveReviewButton, &QPushButton::clicked, this, &TransferImporter::saveReview);
    connect(saveChangesButton, &QPushButton::clicked, this, &TransferImporter::saveChanges);

    // The find box takes the rest of the line; what a long find or sort has got to shows in the
    // window's status bar.
    findBox = new QLineEdit(buttonPanel);
    findBox->setPlaceholderText(QStringLiteral("Find in the review (Ctrl+F)"));
    findBox->setToolTip(QStringLiteral("Shows the rows with this text anywhere in them: name, status, who or why, "
                                       "suggestions, warnings or changes"));
    findBox->setClearButtonEnabled(true);
    findBox->setEnabled(false);
    grid->addWidget(findBox, 0, 6);
    grid->setColumnStretch(6, 1);
    // Typing is not held up by a search of every row: the find starts once typing pauses.
    findDelay = new QTimer(this);
    findDelay->setSingleShot(true);
    findDelay->setInterval(250);
    connect(findBox, &QLineEdit::textChanged, findDelay, QOverload<>::of(&QTimer::start));
    connect(findDelay, &QTimer::timeout, this, [this] { review->setFindText(findBox->text()); });
    connect(findBox, &QLineEdit::returnPressed, this, [this] {
        findDelay->stop();
        review->setFindText(findBox->text());
    });
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (findBox->isEnabled()) {
            findBox->setFocus();
            findBox->selectAll();
        }
    });
}

void TransferImporter::buildReviewPanel()
{
    // The review takes the free height. Rows are of one height and the columns of fixed widths,
    // so the view never measures the rows of a long sheet. The current row is shown in full in
    // the pane beside the table.
    reviewPanel = new QSplitter(Qt::Horizontal, this);
    review = new ReviewModel(tables, this);

    // One chip per facet above the table; a click shows only that facet's rows.
    facetChips = new FacetChips(this);
    QStringList words;
    QVector<QColor> colours;
    for (int facet = 0; facet < ReviewModel::facetCount(); ++facet) {
        words << ReviewModel::facetWord(facet);
        colours << ReviewModel::facetColour(facet);
    }
    facetChips->setFacets(words, colours);
    // Deciding row by row: every row with an error left out of the import at once.
    skipErrorsButton = new QPushButton(QStringLiteral("Skip Rows with Errors"), this);
    skipErrorsButton->setToolTip(QStringLiteral("Uncheck \"Import\" on every row with an error, so that Import Data "
                                                "leaves them out"));
    skipErrorsButton->setEnabled(false);
    connect(skipErrorsButton, &QPushButton::clicked, this, [this] {
        const int skipped = review->unchooseFacet(int(ReviewFacet::Error));
        emit statusMessage(QStringLiteral("%1 rows with errors unchecked: Import Data leaves them out.")
                               .arg(QLocale().toString(skipped)));
    });
    connect(facetChips, &FacetChips::chosen, this, [this](int facet) {
        if (!spreadsheet || running) {
            showFilter();
            return;
        }
        review->setFacetFilter(facet == FacetChips::allFacets ? int(ReviewModel::allRows) : facet);
        showFilter();
    });
    reviewView = new QTableView(reviewPanel);
    reviewView->setModel(review);
    reviewView->setItemDelegate(new CutTextToolTip(reviewView));
    reviewView->setSelectionBehavior(QAbstractItemView::SelectRows);
    reviewView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reviewView->setWordWrap(false);
    reviewView->verticalHeader()->hide();
    reviewView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    reviewView->verticalHeader()->setDefaultSectionSize(reviewView->fontMetrics().height() + 6);
    reviewView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    reviewView->horizontalHeader()->setStretchLastSection(true);
    const int digit = reviewView->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const struct { int column; int digits; } widths[] = {
        {ReviewModel::Import, 7}, {ReviewModel::RowNumber, 7}, {ReviewModel::Status, 16},
        {ReviewModel::Name, 20}, {ReviewModel::Details, 45}, {ReviewModel::Suggestions, 40},
    };
    for (const auto &w : widths)
        reviewView->setColumnWidth(w.column, w.digits * digit);
    // The Status column holds its longest word whole ("Possible duplicate").
    int statusWidth = reviewView->columnWidth(ReviewModel::Status);
    for (int facet = 0; facet < ReviewModel::facetCount(); ++facet)
        statusWidth = qMax(statusWidth, reviewView->fontMetrics().horizontalAdvance(ReviewModel::facetWord(facet)) + 2 * digit);
    reviewView->setColumnWidth(ReviewModel::Status, statusWidth);
    reviewView->setMinimumHeight(4 * reviewView->verticalHeader()->defaultSectionSize());
    // Sheet order until the user clicks a column's header.
    reviewView->horizontalHeader()->setSortIndicator(ReviewModel::RowNumber, Qt::AscendingOrder);
    reviewView->setSortingEnabled(true);

    detailPane = new ReviewDetailPane(reviewPanel);
    reviewPanel->addWidget(reviewView);
    reviewPanel->addWidget(detailPane);
    reviewPanel->setStretchFactor(0, 5);
    reviewPanel->setStretchFactor(1, 2);
    reviewPanel->setCollapsible(0, false);

    connect(reviewView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        showDetails(current.isValid() ? review->dataRow(current.row()) : -1);
    });
    // A reset (a filter, a find) keeps the current row where it is still shown; otherwise the
    // first row shown becomes current, so that the pane always shows a row while there is one.
    connect(review, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex current = reviewView->currentIndex();
        if (current.isValid())
            keptRow = review->dataRow(current.row());
    });
    const auto restoreRow = [this] {
        if (reviewView->currentIndex().isValid() || review->rowCount() == 0)
            return;
        const int viewRow = keptRow >= 0 ? qMax(0, review->viewRow(keptRow)) : 0;
        keptRow = -1;
        reviewView->setCurrentIndex(review->index(viewRow, ReviewModel::RowNumber));
        reviewView->scrollTo(reviewView->currentIndex());
    };
    connect(review, &QAbstractItemModel::modelReset, this, restoreRow);
    connect(review, &QAbstractItemModel::rowsInserted, this, restoreRow);
    // What the pane shows is worded again once the change is complete: the change may come from
    // the pane itself, in the middle of its own signal.
    detailRefresh = new QTimer(this);
    detailRefresh->setSingleShot(true);
    detailRefresh->setInterval(0);
    connect(detailRefresh, &QTimer::timeout, this, [this] { showDetails(detailPane->shownRow()); });
    connect(review, &QAbstractItemModel::dataChanged, detailRefresh, QOverload<>::of(&QTimer::start));
    connect(detailPane, &ReviewDetailPane::nameChosen, this, &TransferImporter::useName);
    connect(detailPane, &ReviewDetailPane::staffChosen, this, [this](int row, const DuplicateCandidate &candidate) {
        if (review->transferReview() && importButton->isEnabled() && !running)
            undo->push(new SamePlayer(*this, row, candidate));
    });
    connect(review, &QAbstractItemModel::modelReset, this, [this] {
        if (!reviewView->currentIndex().isValid())
            showDetails(-1);
    });
    connect(review, &ReviewModel::workChanged, this, &TransferImporter::statusMessage);
    connect(review, &ReviewModel::workDone, this, [this] {
        const QString header = review->headerData(review->sortColumn(), Qt::Horizontal).toString();
        const QString sorted = review->sortColumn() == ReviewModel::RowNumber && review->sortOrder() == Qt::AscendingOrder
            ? QString()
            : QStringLiteral("sorted by %1").arg(header);
        if (!review->findText().trimmed().isEmpty()) {
            emit statusMessage(QStringLiteral("%1 rows hold '%2'").arg(QLocale().toString(review->rowCount()), review->findText().trimmed())
                               + (sorted.isEmpty() ? QString() : QStringLiteral(", ") + sorted));
        } else if (!sorted.isEmpty()) {
            emit statusMessage(QStringLiteral("Rows %1").arg(sorted));
        }
    });
}

void TransferImporter::showDetails(int dataRow)
{
    // Corrections are made while the sheet can still be imported.
    detailPane->showRow(*review, dataRow, importButton->isEnabled() && !running);
}

void TransferImporter::useName(int row, const CellSuggestion &cell, const QString &name, bool remember)
{
    if (!review->transferReview() || !importButton->isEnabled() || running)
        return;
    if (remember) {
        // Written before the correction is made, so that a file that cannot take the alias is
        // told at once; the name is used in the sheet all the same.
        const LookupTable file(cell.lookup);
        QString error;
        if (!file.addAlias(cell.text, name, &error)) {
            Prompter::Message message;
            message.icon = Prompter::Icon::Warning;
            message.title = QStringLiteral("Not Remembered");
            message.text = QStringLiteral("%1 could not be written, so '%2' is not remembered as '%3': %4")
                               .arg(file.fileName(), cell.text, name, error);
            message.informativeText = QStringLiteral("The name is used in this row all the same.");
            prompter().message(message);
            remember = false;
        }
    }
    undo->push(new UseName(*this, row, cell, name, remember));
    emit statusMessage(remember ? QStringLiteral("Row %1 now names '%2'; %3 remembers '%4' as '%2'.")
                                      .arg(review->transferReview()->sheetRowNumber(row))
                                      .arg(name, LookupTable::fileNameFor(cell.lookup), cell.text)
                                : QStringLiteral("Row %1 now names '%2'.").arg(review->transferReview()->sheetRowNumber(row)).arg(name));
}

// The row was matched again after a correction: its line, the chips, the boxes and the pane
// show it as it now is.
void TransferImporter::rowFixed(int row)
{
    review->rowChanged(row);
    showCounts(review->transferReview()->matchCounts());
    showFacetCounts();
}

void TransferImporter::buildProgressPanel()
{
    // The current step, the bar and Cancel share one line below the review, which keeps the
    // height for the review's rows. The label is as wide as its longest step, so that the bar
    // does not move while the steps change.
    progressPanel = new QWidget(this);
    auto *run = new QHBoxLayout(progressPanel);
    run->setContentsMargins(0, 0, 0, 0);
    summaryLabel = new QLabel(progressPanel);
    summaryLabel->setObjectName(QStringLiteral("TextSummaryLarge"));
    summaryLabel->setAlignment(Qt::AlignVCenter | Qt::AlignHCenter);
    summaryLabel->ensurePolished();
    summaryLabel->setMinimumWidth(summaryLabel->fontMetrics().horizontalAdvance(QStringLiteral("Creating protected staff list")) + 12);
    progressBar = new QProgressBar(progressPanel);
    progressBar->setValue(0);
    cancelRunButton = new QPushButton(QStringLiteral("Cancel"), progressPanel);
    cancelRunButton->setToolTip(QStringLiteral("Stop the match or import (Esc)"));
    cancelRunButton->setShortcut(QKeySequence(Qt::Key_Escape));
    cancelRunButton->setEnabled(false);
    connect(cancelRunButton, &QPushButton::clicked, this, [this] {
        if (running)
            observer->requestCancel();
    });
    run->addWidget(summaryLabel);
    run->addWidget(progressBar, 1);
    run->addWidget(cancelRunButton);
}

void TransferImporter::buildSummaryPanel()
{
    summaryPanel = new QWidget(this);
    auto *grid = new QGridLayout(summaryPanel);
    // The panels sit in the tab's own margins; their height goes to the review, and the boxes
    // keep theirs whatever the settings column beside them asks for.
    grid->setContentsMargins(0, 0, 0, 0);
    summaryPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    const struct { const char *text; int style; } counters[] = {
        {"Players matched", SummaryItem::Success},
        {"Players to be created", SummaryItem::Information},
        {"Protected players", SummaryItem::Information},
        {"Rows with errors", SummaryItem::Error},
    };
    for (const auto &c : counters) {
        auto *box = new SummaryItem(summaryPanel, c.style);
        box->setText(QString::fromLatin1(c.text));
        box->installEventFilter(this);
        box->setCursor(Qt::PointingHandCursor);
        grid->addWidget(box, 0, counterBoxes.size());
        counterBoxes.append(box);
    }

    const char *timings[] = {"Loading\n(Per Record)", "Loading\n(Total)", "Import\n(Per Record)", "Import\n(Total)"};
    for (const char *text : timings) {
        auto *box = new SummaryItem(summaryPanel, SummaryItem::Subtle);
        box->setText(QString::fromLatin1(text));
        grid->addWidget(box, 1, timingBoxes.size());
        timingBoxes.append(box);
    }
    summaryPanel->setFixedHeight(grid->minimumSize().height());
}

void TransferImporter::setButtonsEnabled(bool open, bool save, bool import, bool close)
{
    openButton->setEnabled(open);
    saveButton->setEnabled(save);
    importButton->setEnabled(import);
    closeButton->setEnabled(close);
    // The rows are decided on while they can still be imported: not during a run, not after
    // the import.
    if (skipErrorsButton)
        skipErrorsButton->setEnabled(import);
    // The review can be saved once a sheet is matched, the changes once it is imported.
    if (saveReviewButton) {
        saveReviewButton->setEnabled(save);
        saveChangesButton->setEnabled(save && changes);
        emit filesChanged();
    }
    if (review)
        review->setChoicesLocked(!import);
    if (detailPane)
        showDetails(detailPane->shownRow());
}

void TransferImporter::showCounts(const MatchCounts &counts)
{
    counterBoxes.at(PlayersMatched)->setValue(counts.matched);
    counterBoxes.at(PlayersToBeCreated)->setValue(counts.toBeCreated);
    counterBoxes.at(ProtectedPlayers)->setValue(counts.protectedPlayers);
    counterBoxes.at(RowsWithErrors)->setValue(counts.errored);
}

void TransferImporter::resetTimings()
{
    for (SummaryItem *box : qAsConst(timingBoxes))
        box->setValueText(noTiming);
}

QString TransferImporter::clockText(qint64 milliseconds)
{
    // A clock time of that many milliseconds after midnight, without its hours.
    const qint64 ms = qMax<qint64>(0, milliseconds);
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

void TransferImporter::showTimings(qint64 milliseconds, qint64 rows, SummaryItem *total, SummaryItem *perRecord)
{
    total->setValueText(clockText(milliseconds));
    if (rows <= 0) {
        perRecord->setValueText(noTiming);
        return;
    }
    const qint64 each = milliseconds / rows;
    perRecord->setValueText(each < 1 ? QLatin1Char('~') + clockText(each) : clockText(each));
}

void TransferImporter::onOpen()
{
    openAndMatch(QString());
}

void TransferImporter::openFile(const QString &path)
{
    if (openButton->isEnabled() && !path.isEmpty())
        openAndMatch(path);
}

void TransferImporter::openAndMatch(const QString &chosen)
{
    settingsWidget->storeSettings();
    summaryLabel->clear();
    progressBar->setValue(0);
    progressBar->setEnabled(true);
    settingsWidget->setLocked(true);
    resetTimings();

    ++session;
    spreadsheet = std::make_unique<Spreadsheet>(true);
    SpreadsheetReadOptions options;
    options.reservedRows = reservedRows;
    options.warn = true;
    options.tableOnly = true;
    // The dialog starts where the user last took a spreadsheet from, else in the database's folder.
    const bool read = chosen.isEmpty()
        ? SpreadsheetFiles::open(*spreadsheet,
                                 SpreadsheetFiles::startPlace(settings.stringValue(storage.spreadsheetFolder), databaseFolder),
                                 options)
        : SpreadsheetFiles::read(*spreadsheet, chosen, options);
    if (!read) {
        onClose();
        return;
    }
    readPath = spreadsheet->path;
    settings.setString(storage.spreadsheetFolder, spreadsheet->folderOfPath());

    setButtonsEnabled(false, false, false, false);
    const ImportSettings importSettings = settingsWidget->importSettings();
    emit matchingStarted(importSettings.accents);
    matcher = std::make_unique<TransferMatcher>(tables, *spreadsheet, importSettings);
    matcher->detectNameColumns();
    // A sheet that cannot be a transfer spreadsheet (another export, a sheet too short for the
    // layout, no birth dates) would create or change players from unrelated cells.
    const QString problem = matcher->sheetProblem();
    if (!problem.isEmpty()) {
        Prompter::Message message;
        message.icon = Prompter::Icon::Critical;
        message.title = QStringLiteral("Error");
        message.text = QStringLiteral("%1 cannot be imported: %2").arg(QDir::toNativeSeparators(spreadsheet->path), problem);
        prompter().message(message);
        matcher.reset();
        onClose();
        return;
    }
    startRun();
    const MatchCounts counts = matcher->matchRows(observer.get());
    if (observer->cancelRequested()) {
        // Some rows carry results and some do not: such a sheet can be neither saved nor imported.
        finishRun();
        onClose();
        summaryLabel->setText(QStringLiteral("Matching cancelled"));
        return;
    }
    showCounts(counts);
    // The matcher reads the load timer as soon as its last row is resolved.
    const qint64 loading = matcher->loadMilliseconds >= 0 ? matcher->loadMilliseconds
                                                          : spreadsheet->loadTimer().elapsed();
    showTimings(loading, spreadsheet->dataRowCount(), timingBoxes.at(LoadingTotal),
                timingBoxes.at(LoadingPerRecord));
    // Each row's facet, for the chips, in the same run: a long sheet's takes a moment.
    auto reviewed = std::make_unique<TransferReview>(tables, *spreadsheet, matcher->names, importSettings);
    if (!reviewed->prepareFacets(observer.get())) {
        finishRun();
        onClose();
        summaryLabel->setText(QStringLiteral("Matching cancelled"));
        return;
    }
    review->setReview(std::move(reviewed));
    resetReviewView();
    finishRun();

    setButtonsEnabled(false, true, true, true);
    saveButton->setFocus();
}

void TransferImporter::focusOpenFile()
{
    if (openButton->isEnabled())
        openButton->setFocus();
}

QString TransferImporter::proposedSavePath(const QString &sheetPath)
{
    return proposedPathBeside(sheetPath, QStringLiteral("matched"));
}

QString TransferImporter::proposedPathBeside(const QString &sheetPath, const QString &what)
{
    if (sheetPath.isEmpty())
        return QString();
    const QFileInfo sheet(sheetPath);
    return sheet.dir().filePath(sheet.completeBaseName() + QStringLiteral(" (%1).csv").arg(what));
}

bool TransferImporter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const int counter = counterBoxes.indexOf(static_cast<SummaryItem *>(watched));
        if (counter >= 0 && spreadsheet && !running) {
            // A second click on the same box shows all rows again.
            review->setFilter(review->filter() == counter ? int(ReviewModel::allRows) : counter);
            showFilter();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The filter in use marked: its chip filled, or its summary box framed.
void TransferImporter::showFilter()
{
    for (int counter = 0; counter < counterBoxes.size(); ++counter)
        counterBoxes.at(counter)->setMarked(review->filter() == counter);
    if (review->facetFilter() != ReviewModel::allRows)
        facetChips->setActive(review->facetFilter());
    else
        facetChips->setActive(review->filter() == ReviewModel::allRows ? FacetChips::allFacets : FacetChips::noChip);
}

void TransferImporter::showFacetCounts()
{
    const TransferReview *shown = review->transferReview();
    facetChips->setCounts(shown ? shown->rowCount() : 0, shown ? review->facetCounts() : QVector<qint64>());
}

// A new review is shown in sheet order, all rows, nothing looked for.
void TransferImporter::resetReviewView()
{
    showFilter();
    showFacetCounts();
    keptRow = -1;
    findBox->clear();
    findDelay->stop();
    reviewView->horizontalHeader()->setSortIndicator(ReviewModel::RowNumber, Qt::AscendingOrder);
    // The first row is current (made so by the model's reset), so the pane beside the table has
    // something to say at once.
    if (review->rowCount() == 0)
        showDetails(-1);
}

void TransferImporter::startRun()
{
    running = true;
    // A sort or find of the review waits: the run changes what the rows say.
    review->setHeld(true);
    findBox->setEnabled(false);
    reviewView->horizontalHeader()->setSectionsClickable(false);
    observer->start();
    cancelRunButton->setEnabled(true);
    emit busyChanged(true);
}

void TransferImporter::finishRun()
{
    // A finished run leaves a full, greyed-out bar until the next one starts.
    progressBar->setValue(progressBar->maximum());
    progressBar->setEnabled(false);
    observer->finish();
    cancelRunButton->setEnabled(false);
    running = false;
    review->setHeld(false);
    findBox->setEnabled(spreadsheet != nullptr);
    reviewView->horizontalHeader()->setSectionsClickable(true);
    emit busyChanged(false);
}

void TransferImporter::closeStaleSheet()
{
    if (!spreadsheet)
        return;
    onClose();
    emit statusMessage(QStringLiteral("The open spreadsheet was closed: it was matched against the database as it was "
                                      "before Undo Import. Open it again to match it anew."));
}

QString TransferImporter::spreadsheetInDrop(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile())
        return QString();
    const QFileInfo file(mime->urls().first().toLocalFile());
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) ? file.filePath() : QString();
}

void TransferImporter::dragEnterEvent(QDragEnterEvent *event)
{
    if (openButton->isEnabled() && !spreadsheetInDrop(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TransferImporter::dropEvent(QDropEvent *event)
{
    const QString path = spreadsheetInDrop(event->mimeData());
    if (!openButton->isEnabled() || path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Read once the drop has finished, so that the program it came from is not kept waiting.
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

void TransferImporter::onSave()
{
    if (!spreadsheet)
        return;
    // The dialog proposes a new file beside the one that was read, never the user's own sheet;
    // a cancelled dialog is not a failed write.
    const QString target = SpreadsheetFiles::chooseSaveFile(proposedSavePath(readPath));
    if (target.isEmpty() || !SaveTargets::mayWrite(target, SaveTargets::openInputs(databaseFolder, readPath)))
        return;
    if (spreadsheet->writeFile(target)) {
        emit statusMessage(QStringLiteral("Saved %1 rows to %2")
                               .arg(QLocale().toString(spreadsheet->dataRowCount()), QDir::toNativeSeparators(target)));
        return;
    }
    Prompter::Message message;
    message.icon = Prompter::Icon::Critical;
    message.title = QStringLiteral("Error");
    message.text = QStringLiteral("An error was encountered when attempting to save to %1").arg(target);
    message.informativeText = spreadsheet->errorString();
    prompter().message(message);
}

void TransferImporter::onImport()
{
    if (!matcher)
        return;
    setButtonsEnabled(false, false, false, false);
    summaryLabel->clear();
    progressBar->setValue(0);
    progressBar->setEnabled(true);
    QElapsedTimer timer;
    timer.start();
    // The way back for Cancel and Undo Import: a copy that shares the tables' arrays until the
    // import changes them.
    Tables before = tables;
    auto imported = std::make_unique<ImportChanges>();
    startRun();
    const QBitArray rows = review->rowsToImport();
    const int skipped = matcher->importRows(observer.get(), imported.get(), &rows);
    if (observer->cancelRequested()) {
        // Never half applied: the tables go back to what they were, the tab to Matched.
        tables = before;
        review->setChanges(nullptr);
        finishRun();
        summaryLabel->setText(QStringLiteral("Import cancelled"));
        setButtonsEnabled(false, true, true, true);
        saveButton->setFocus();
        return;
    }
    changes = std::move(imported);
    review->setChanges(changes.get());
    const qint64 importing = matcher->importMilliseconds >= 0 ? matcher->importMilliseconds : timer.elapsed();
    showTimings(importing, spreadsheet->dataRowCount(), timingBoxes.at(ImportTotal),
                timingBoxes.at(ImportPerRecord));
    finishRun();
    emit statusMessage(skipped > 0 ? QStringLiteral("Imported %1 rows; %2 unchecked rows were left out.")
                                         .arg(QLocale().toString(rows.count(true)), QLocale().toString(skipped))
                                   : QStringLiteral("Imported %1 rows.").arg(QLocale().toString(rows.count(true))));

    setButtonsEnabled(false, true, false, true);
    saveButton->setFocus();
    undo->push(new ImportCommand(*this, std::move(before)));
}

void TransferImporter::onClose()
{
    ++session;
    for (SummaryItem *box : qAsConst(counterBoxes))
        box->setValue(0);
    resetTimings();

    setButtonsEnabled(true, false, false, false);
    openButton->setFocus();

    summaryLabel->clear();
    progressBar->setValue(0);
    progressBar->setEnabled(true);
    settingsWidget->setLocked(false);

    review->setReview(nullptr);
    resetReviewView();
    changes.reset();
    matcher.reset();
    // The last file read or saved is where the next save dialog of the window starts.
    if (spreadsheet && !spreadsheet->path.isEmpty())
        SpreadsheetFiles::rememberPath(spreadsheet->path);
    spreadsheet.reset();
}

QString TransferImporter::spreadsheetPath() const
{
    return spreadsheet ? readPath : QString();
}

QString TransferImporter::chooseReportFile(const QString &caption, const QString &what) const
{
    const QString target = SpreadsheetFiles::chooseSaveFile(proposedPathBeside(readPath, what), caption);
    if (target.isEmpty() || !SaveTargets::mayWrite(target, SaveTargets::openInputs(databaseFolder, readPath)))
        return QString();
    return target;
}

void TransferImporter::reportWrite(bool written, const QString &target, const QString &error, const QString &done)
{
    if (written) {
        SpreadsheetFiles::rememberPath(target);
        emit statusMessage(done);
        return;
    }
    if (error.isEmpty()) {
        emit statusMessage(QStringLiteral("Save cancelled: %1 was not changed.").arg(QDir::toNativeSeparators(target)));
        return;
    }
    Prompter::Message message;
    message.icon = Prompter::Icon::Critical;
    message.title = QStringLiteral("Error");
    message.text = QStringLiteral("An error was encountered when attempting to save to %1").arg(target);
    message.informativeText = error;
    prompter().message(message);
}

void TransferImporter::saveReview()
{
    const TransferReview *shown = review->transferReview();
    if (!shown || running || !saveReviewButton->isEnabled())
        return;
    const QString target = chooseReportFile(QStringLiteral("Save Review"), QStringLiteral("review"));
    if (target.isEmpty())
        return;
    QString error;
    const bool written = TransferReports::writeReview(*shown, target, &error);
    reportWrite(written, target, error,
                QStringLiteral("Saved the review of %1 rows to %2").arg(QLocale().toString(shown->rowCount()), QDir::toNativeSeparators(target)));
}

void TransferImporter::saveChanges()
{
    if (!changes || !spreadsheet || running || !saveChangesButton->isEnabled())
        return;
    const QString target = chooseReportFile(QStringLiteral("Save Changes"), QStringLiteral("changes"));
    if (target.isEmpty())
        return;
    QString error;
    const bool written = TransferReports::writeChangeList(tables, *spreadsheet, *changes, target, &error);
    reportWrite(written, target, error,
                QStringLiteral("Saved %1 changes to %2").arg(QLocale().toString(changes->items.size()), QDir::toNativeSeparators(target)));
}

bool TransferImporter::canSaveReview() const
{
    return saveReviewButton->isEnabled();
}

bool TransferImporter::canSaveChanges() const
{
    return saveChangesButton->isEnabled();
}
