/*
 * Presents a TransferReview as a table model whose visible rows are the list shown, which maps
 * each view row to a data row. Filter, find and sort change shown, while chosen and importable
 * hold each row's import check in bit arrays. Sorting by text and finding can take long on big
 * sheets, so both run in short slices driven by the single-shot timer work: first a PacedSort sets
 * the order, then a walk over the rows in that order appends found rows to shown as it goes.
 * Worded reviews are kept in the cache worded, and looked and found remember which rows the find
 * has already tested. workChanged and workDone tell the tab how far that work has got.
 */
#include "importtab/ReviewModel.h"

#include "importtab/PacedSort.h"
#include "import/ImportChanges.h"
#include "database/Text.h"

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QTimer>

#include <numeric>

namespace {

// How long one slice of a sort or find may keep the window from its events.
constexpr qint64 sliceMs = 15;
// A sort key holds this much of a long text (a row's changes run to hundreds of letters); rows
// alike that far keep their sheet order.
constexpr int sortKeyLength = 200;

// The possible duplicates and the warnings of a row, joined by between.
QString suggestionsText(const RowReview &r, const QString &between)
{
    QStringList parts;
    for (const QString &candidate : r.possibleDuplicates)
        parts << QStringLiteral("Possible duplicate: ") + candidate;
    parts << r.warnings;
    return parts.join(between);
}

// Texts are found and sorted by their match keys: letter case and accents do not count.
QString foldedForFind(const QString &text)
{
    return matchKey(text, Accents::Fold);
}

} // namespace

ReviewModel::ReviewModel(const Tables &tables, QObject *parent)
    : QAbstractTableModel(parent)
    , tables(tables)
    , work(new QTimer(this))
    , worded(4000)
{
    // A zero-interval single-shot timer fires once control is back in the event loop; each slice
    // restarts it while work remains.
    work->setSingleShot(true);
    work->setInterval(0);
    connect(work, &QTimer::timeout, this, &ReviewModel::workSlice);
}

ReviewModel::~ReviewModel() = default;

void ReviewModel::setReview(std::unique_ptr<TransferReview> newReview)
{
    // Stopping first keeps a slice of the old sort or find from running against the new review.
    stopWork();
    beginResetModel();
    review = std::move(newReview);
    changes = nullptr;
    filterKind = NoFilter;
    sortedBy = RowNumber;
    sortDirection = Qt::AscendingOrder;
    order.clear();
    findAsTyped.clear();
    needle.clear();
    const int n = review ? review->rowCount() : 0;
    looked = QBitArray(n);
    found = QBitArray(n);
    importable = QBitArray(n);
    // importable holds what the review allows; chosen, the user's check, starts as a copy of it.
    for (int row = 0; row < n; ++row)
        importable.setBit(row, review->importsByDefault(row));
    chosen = importable;
    choicesLocked = false;
    shown.resize(n);
    std::iota(shown.begin(), shown.end(), 0);
    // With no find text every row is already in shown, so the find counts as finished.
    findNext = n;
    worded.clear();
    lastWorkText.clear();
    endResetModel();
}

void ReviewModel::setChanges(const ImportChanges *newChanges)
{
    changes = newChanges;
    // Who a row names is worded from the tables, which the import has just changed; so are
    // the rows' changes, by which the rows may be sorted or found.
    worded.clear();
    looked.fill(false);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    // Sorting by these columns keys every row again, and through applySortedOrder it redoes the
    // find as well. Other sorts keep their order, and only the find is redone.
    if (sortedBy == Details || sortedBy == Suggestions || sortedBy == Changes)
        sort(sortedBy, sortDirection);
    else if (!needle.isEmpty())
        rebuild();
}

void ReviewModel::setFilter(int counter)
{
    // allRows selects no filter; otherwise keeps reads filterValue as a Counter or as a facet.
    filterKind = counter == allRows ? NoFilter : CounterFilter;
    filterValue = counter;
    rebuild();
}

void ReviewModel::setFacetFilter(int facet)
{
    filterKind = facet == allRows ? NoFilter : FacetFilter;
    filterValue = facet;
    rebuild();
}

int ReviewModel::facetCount()
{
    return reviewFacetCount;
}

QString ReviewModel::facetWord(int facet)
{
    return TransferReview::facetText(ReviewFacet(facet));
}

// Each facet its own colour, none the only sign of it (each says its word): green for matched,
// amber for matched with a cell that cannot be read, blue for new players, purple for new
// players who may be existing ones, grey for the protected ones the import leaves alone, red
// for errors.
QColor ReviewModel::facetColour(int facet)
{
    switch (ReviewFacet(facet)) {
    case ReviewFacet::Matched:
        return QColor(0x2e, 0xcc, 0x71);
    case ReviewFacet::MatchedWithWarnings:
        return QColor(0xca, 0x6f, 0x1e);
    case ReviewFacet::NewPlayer:
        return QColor(0x34, 0x98, 0xdb);
    case ReviewFacet::PossibleDuplicate:
        return QColor(0x8e, 0x44, 0xad);
    case ReviewFacet::Protected:
        return QColor(0x7f, 0x8c, 0x8d);
    case ReviewFacet::Error:
        return QColor(0xe7, 0x4c, 0x3c);
    }
    return QColor();
}

int ReviewModel::facetOf(int row) const
{
    return int(review->facet(row));
}

QVector<qint64> ReviewModel::facetCounts() const
{
    QVector<qint64> counts(facetCount());
    if (review) {
        const QVector<int> tally = review->facetCounts();
        for (int facet = 0; facet < facetCount(); ++facet)
            counts[facet] = tally.value(facet);
    }
    return counts;
}

bool ReviewModel::choose(int row, bool import)
{
    // False when the check cannot change: there is no review, the row is out of range, choices are
    // locked, or the row may not be imported.
    if (!review || row < 0 || row >= review->rowCount() || choicesLocked || !importable.testBit(row))
        return false;
    // When the row is already as asked, the result is true and no signal is sent.
    if (chosen.testBit(row) == import)
        return true;
    chosen.setBit(row, import);
    const int shownAt = viewRow(row);
    // A row hidden by the filter or the find changes without notice to the view; choicesChanged
    // still tells the tab.
    if (shownAt >= 0)
        emit dataChanged(index(shownAt, Import), index(shownAt, Import), {Qt::CheckStateRole});
    emit choicesChanged();
    return true;
}

int ReviewModel::unchooseFacet(int facet)
{
    if (!review || choicesLocked)
        return 0;
    int unchecked = 0;
    // Only unchecks: rows of the facet that are already unchecked, and rows of other facets, are
    // left as they are. One dataChanged covers the whole Import column rather than one per row.
    for (int row = 0; row < review->rowCount(); ++row) {
        if (chosen.testBit(row) && facetOf(row) == facet) {
            chosen.clearBit(row);
            ++unchecked;
        }
    }
    if (unchecked > 0) {
        if (rowCount() > 0)
            emit dataChanged(index(0, Import), index(rowCount() - 1, Import), {Qt::CheckStateRole});
        emit choicesChanged();
    }
    return unchecked;
}

void ReviewModel::rowChanged(int row)
{
    if (!review || row < 0 || row >= review->rowCount())
        return;
    review->rowChanged(row);
    // The worded review is dropped, so the next paint words the changed row afresh.
    worded.remove(row);
    // Whether the find's text is in the row is looked at again by the next find.
    looked.clearBit(row);
    found.clearBit(row);
    const bool could = importable.testBit(row);
    importable.setBit(row, review->importsByDefault(row));
    // The user's check is reset only when importability flips: a row that became importable is
    // checked, and one that stopped being importable is unchecked. Otherwise the choice stands.
    if (could != importable.testBit(row))
        chosen.setBit(row, importable.testBit(row));
    // The row stays where it is in shown even if it no longer passes the filter or the find; only
    // its cells are repainted.
    const int shownAt = viewRow(row);
    if (shownAt >= 0)
        emit dataChanged(index(shownAt, 0), index(shownAt, ColumnCount - 1));
}

void ReviewModel::setChoicesLocked(bool locked)
{
    choicesLocked = locked;
    // Refreshes the Import column, so the view asks for flags again and shows the checks as
    // checkable or not.
    if (rowCount() > 0)
        emit dataChanged(index(0, Import), index(rowCount() - 1, Import), {Qt::CheckStateRole});
}

void ReviewModel::setFindText(const QString &text)
{
    const QString key = foldedForFind(text.simplified());
    findAsTyped = text;
    // The folded key is unchanged, as when a trailing space is added, so only the typed text is
    // kept.
    if (key == needle)
        return;
    // Going from "smi" to "smit", for example, rows that were tested and lacked "smi" stay settled
    // as lacking "smit", while rows that had "smi" are tested again.
    if (!needle.isEmpty() && key.contains(needle)) {
        // A longer text is found only where the shorter one was: the rows that lacked it are
        // settled, the others are looked at again.
        looked &= ~found;
    } else {
        looked.fill(false);
    }
    // The rows still marked looked are all rows without the text, so a cleared found is right for
    // them; the other rows get found set when they are tested.
    found.fill(false);
    needle = key;
    rebuild();
}

bool ReviewModel::keeps(int row) const
{
    switch (filterKind) {
    case NoFilter:
        break;
    case CounterFilter:
        return review->countsIn(row, TransferReview::Counter(filterValue));
    case FacetFilter:
        return facetOf(row) == filterValue;
    }
    return true;
}

bool ReviewModel::matchesFind(int row) const
{
    const auto has = [this](const QString &text) { return foldedForFind(text).contains(needle); };
    // The cheap texts are tried first, before the review's wording and the changes.
    if (has(QString::number(review->sheetRowNumber(row))) || has(facetWord(facetOf(row)))
        || has(review->rowName(row)))
        return true;
    // A row that is already worded is read from the cache. Otherwise the review is worded for this
    // test only and not cached, so a find over many rows does not fill worded.
    const RowReview &r = worded.contains(row) ? *worded.object(row) : review->review(row);
    if (has(r.who))
        return true;
    for (const QStringList *texts : {&r.problems, &r.possibleDuplicates, &r.warnings}) {
        for (const QString &text : *texts) {
            if (has(text))
                return true;
        }
    }
    if (changes) {
        const QPair<int, int> range = changes->rowRange(row);
        for (int i = range.first; i < range.second; ++i) {
            if (has(ImportChanges::describe(tables, changes->items.at(i))))
                return true;
        }
    }
    return false;
}

void ReviewModel::sort(int column, Qt::SortOrder newOrder)
{
    sorting.reset();
    sortedBy = column;
    sortDirection = newOrder;
    if (!review)
        return;
    const int n = review->rowCount();
    // Unknown columns sort as by row number. An ascending sort by row leaves order empty; a
    // descending one fills it from the back, so for three rows it is 2, 1, 0.
    if (column == RowNumber || column < 0 || column >= ColumnCount) {
        // Data rows are in sheet order already.
        QVector<int> sorted;
        if (newOrder == Qt::DescendingOrder) {
            sorted.resize(n);
            std::iota(sorted.rbegin(), sorted.rend(), 0);
        }
        applySortedOrder(sorted);
        return;
    }
    QVector<int> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    PacedSort::KeyOf keyOf;
    // Status sorts by facet number. Import puts checked rows first when ascending, because key 0
    // comes before key 1. The text columns sort by their folded text.
    if (column == Status)
        keyOf = [this](int row) { return PacedSort::Key{facetOf(row), QString()}; };
    else if (column == Import)
        keyOf = [this](int row) { return PacedSort::Key{chosen.testBit(row) ? 0 : 1, QString()}; };
    else
        keyOf = [this, column](int row) { return PacedSort::Key{0, sortKeyText(row, column)}; };
    sorting = std::make_unique<PacedSort>(rows, n, keyOf, newOrder == Qt::DescendingOrder);
    scheduleWork();
    announceWork();
}

QString ReviewModel::sortKeyText(int row, int column) const
{
    switch (column) {
    case Name:
        return foldedForFind(review->rowName(row));
    case Details:
        return foldedForFind(review->review(row).description().left(sortKeyLength));
    case Suggestions:
        return foldedForFind(suggestionsText(review->review(row), RowReview::separator).left(sortKeyLength));
    case Changes:
        // changesOf stops joining once the text reaches the key length, so long lists of changes
        // are not described in full only to be cut.
        return foldedForFind(changesOf(row, sortKeyLength).left(sortKeyLength));
    default:
        return QString();
    }
}

void ReviewModel::applySortedOrder(QVector<int> sorted)
{
    order = std::move(sorted);
    // With a find, shown is rebuilt and then refilled slice by slice in the new order.
    if (!needle.isEmpty()) {
        rebuild();
        return;
    }
    // The same rows in a new order: the view keeps its current row and selection.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QVector<int> rowsBefore;
    rowsBefore.reserve(before.size());
    for (const QModelIndex &i : before)
        rowsBefore.append(dataRow(i.row()));
    shown.clear();
    // where maps each data row to its new view row, or to -1 where the filter drops the row.
    QVector<int> where(review->rowCount(), -1);
    for (int position = 0; position < review->rowCount(); ++position) {
        const int row = rowAt(position);
        if (keeps(row)) {
            where[row] = shown.size();
            shown.append(row);
        }
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i) {
        // An index whose row is no longer shown, or that never stood for a data row, becomes
        // invalid.
        const int viewRowNow = rowsBefore.at(i) >= 0 ? where.at(rowsBefore.at(i)) : -1;
        after.append(viewRowNow >= 0 ? index(viewRowNow, before.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ReviewModel::rebuild()
{
    beginResetModel();
    shown.clear();
    findNext = 0;
    // Without a find, shown is filled at once in the current order and the find counts as done.
    // With a find, shown starts empty and findNext starts at 0.
    if (review && needle.isEmpty()) {
        const int n = review->rowCount();
        for (int position = 0; position < n; ++position) {
            if (keeps(rowAt(position)))
                shown.append(rowAt(position));
        }
        findNext = n;
    }
    endResetModel();
    // Rows the find looked at before show at once; the others follow slice by slice.
    if (review && !needle.isEmpty() && !sorting && !held)
        workSlice();
    else
        announceWork();
}

void ReviewModel::announceWork()
{
    const QString text = workText();
    // Emits only when the text changes, so workDone comes once, when the text turns empty.
    if (text == lastWorkText)
        return;
    const bool done = text.isEmpty();
    lastWorkText = text;
    if (done)
        emit workDone();
    else
        emit workChanged(text);
}

void ReviewModel::workSlice()
{
    if (!review || held)
        return;
    QElapsedTimer clock;
    clock.start();
    // The sort goes first: the find walks the rows in the new order, so it waits until the sort is
    // applied.
    if (sorting && sorting->run(clock, sliceMs)) {
        QVector<int> sorted = sorting->result();
        sorting.reset();
        applySortedOrder(std::move(sorted));
        // applySortedOrder may have run a slice of the find itself.
        if (work->isActive())
            return;
    }
    if (!sorting && !needle.isEmpty()) {
        const int n = review->rowCount();
        QVector<int> more;
        // Rows are tested 32 at a time between looks at the clock; a row tested before is read
        // from found without being tested again.
        while (findNext < n && clock.elapsed() < sliceMs) {
            for (const int end = qMin(n, findNext + 32); findNext < end; ++findNext) {
                const int row = rowAt(findNext);
                if (!keeps(row))
                    continue;
                if (!looked.testBit(row)) {
                    looked.setBit(row);
                    found.setBit(row, matchesFind(row));
                }
                if (found.testBit(row))
                    more.append(row);
            }
        }
        if (!more.isEmpty()) {
            // Found rows are appended in order, so the view grows at its end while its existing
            // rows keep their places.
            beginInsertRows(QModelIndex(), shown.size(), shown.size() + more.size() - 1);
            shown += more;
            endInsertRows();
        }
    }
    // While work remains, the timer is started for the next slice; announceWork then reports the
    // new percent, or that all is done.
    if (isWorking())
        scheduleWork();
    announceWork();
}

void ReviewModel::setHeld(bool hold)
{
    held = hold;
    // Holding stops the timer but keeps the state, so releasing resumes the sort or the find where
    // it stopped.
    if (held)
        work->stop();
    else if (isWorking())
        scheduleWork();
}

void ReviewModel::scheduleWork()
{
    if (!held && !work->isActive())
        work->start();
}

void ReviewModel::stopWork()
{
    work->stop();
    sorting.reset();
}

bool ReviewModel::isWorking() const
{
    // Work remains while a sort is pending or while the find has not yet reached the last row.
    return review && (sorting || (!needle.isEmpty() && findNext < review->rowCount()));
}

QString ReviewModel::workText() const
{
    if (!isWorking())
        return QString();
    if (sorting)
        return QStringLiteral("Sorting by %1: %2%").arg(headerData(sortedBy, Qt::Horizontal).toString()).arg(sorting->percent());
    // The share of rows the find has walked: 500 of 2000 gives 25%.
    return QStringLiteral("Finding: %1%").arg(qint64(findNext) * 100 / qMax(1, review->rowCount()));
}

int ReviewModel::dataRow(int viewRow) const
{
    return shown.value(viewRow, -1);
}

int ReviewModel::viewRow(int row) const
{
    return shown.indexOf(row);
}

int ReviewModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !review)
        return 0;
    return shown.size();
}

int ReviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const RowReview &ReviewModel::reviewOf(int row) const
{
    // Words a row's review on its first request and keeps it in worded, so repaints do not word it
    // again; rowChanged and setChanges drop these entries.
    if (RowReview *known = worded.object(row))
        return *known;
    auto *made = new RowReview(review->review(row));
    worded.insert(row, made);
    return *made;
}

RowReview ReviewModel::rowReview(int row) const
{
    if (!review || row < 0 || row >= review->rowCount())
        return RowReview();
    return reviewOf(row);
}

QStringList ReviewModel::changeTexts(int row) const
{
    return changes ? changes->rowLines(tables, row) : QStringList();
}

// The changes of a row in one line; with enough, only as many as make that many letters.
QString ReviewModel::changesOf(int row, int enough) const
{
    if (!changes)
        return QString();
    const QPair<int, int> range = changes->rowRange(row);
    QString text;
    // A negative enough joins all the changes. Otherwise the loop stops after the change that
    // takes the text to enough letters, and the caller then cuts the text.
    for (int i = range.first; i < range.second && (enough < 0 || text.size() < enough); ++i) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += ImportChanges::describe(tables, changes->items.at(i));
    }
    return text;
}

QVariant ReviewModel::data(const QModelIndex &index, int role) const
{
    if (!review || !index.isValid())
        return QVariant();
    const int row = dataRow(index.row());
    if (row < 0)
        return QVariant();
    const int column = index.column();

    // The Import column shows only a check box and its tooltip, with no text.
    if (column == Import) {
        if (role == Qt::CheckStateRole)
            return chosen.testBit(row) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole && !importable.testBit(row))
            return QStringLiteral("Not imported: the row has no birth date or names nobody");
        if (role == Qt::ToolTipRole)
            return chosen.testBit(row) ? QStringLiteral("Imported by Import Data; uncheck to leave the row out")
                                       : QStringLiteral("Left out of Import Data; check to import the row");
        return QVariant();
    }
    // The status cell is filled with its facet's colour and lettered in white.
    if (column == Status && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        if (role == Qt::ForegroundRole)
            return QBrush(Qt::white);
        return QBrush(facetColour(facetOf(row)));
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    const bool tip = role == Qt::ToolTipRole;

    switch (column) {
    case RowNumber:
        return review->sheetRowNumber(row);
    case Status:
        return facetWord(facetOf(row));
    case Name:
        return review->rowName(row);
    case Details: {
        const RowReview &r = reviewOf(row);
        if (!tip)
            return r.description();
        // The tooltip puts each problem, then who, on its own line, where the cell shows the
        // review's one-line description.
        QStringList lines = r.problems;
        if (!r.who.isEmpty())
            lines << r.who;
        return lines.join(QLatin1Char('\n'));
    }
    case Suggestions:
        return suggestionsText(reviewOf(row), tip ? QStringLiteral("\n") : RowReview::separator);
    case Changes:
        return tip ? changeTexts(row).join(QLatin1Char('\n')) : changesOf(row);
    default:
        return QVariant();
    }
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Import:
        return QStringLiteral("Import");
    case RowNumber:
        return QStringLiteral("Row");
    case Status:
        return QStringLiteral("Status");
    case Name:
        return QStringLiteral("Name");
    case Details:
        return QStringLiteral("Who or why");
    case Suggestions:
        return QStringLiteral("Suggestions and warnings");
    case Changes:
        return QStringLiteral("Changes");
    default:
        return QVariant();
    }
}

Qt::ItemFlags ReviewModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int row = index.isValid() ? dataRow(index.row()) : -1;
    // A row is checkable only when it may be imported and choices are not locked, which is why
    // setChoicesLocked repaints the column.
    if (index.column() == Import && row >= 0 && importable.testBit(row) && !choicesLocked)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool ReviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Import || role != Qt::CheckStateRole)
        return false;
    // The view row is mapped to a data row first; choose rejects -1 as well as rows whose check
    // cannot change.
    return choose(dataRow(index.row()), value.toInt() == Qt::Checked);
}
