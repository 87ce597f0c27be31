#include "import/TransferReports.h"

#include "database/StaffIdIndex.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "import/TransferLayout.h"
#include "import/TransferReview.h"
#include "shell/ProgressWindow.h"
#include "spreadsheet/Spreadsheet.h"
#include "spreadsheet/SpreadsheetStream.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

using namespace transfer;

namespace {

const QString progressTitle = QStringLiteral("Progress Dialog Window");

bool finish(SpreadsheetStream &stream, ProgressWindow &progress, QString *error)
{
    const bool cancelled = progress.cancelRequested();
    if (cancelled)
        stream.cancel();
    const bool written = !cancelled && stream.commit();
    progress.complete(QStringLiteral("Process Complete"));
    if (error)
        *error = written || cancelled ? QString() : stream.errorString();
    return written;
}

// Whether every text of a list fits Latin-1, each distinct one looked at once.
class Latin1Check
{
public:
    bool fits(const QString &text)
    {
        if (!allFit)
            return false;
        if (!seen.contains(text)) {
            seen.insert(text);
            allFit = SpreadsheetStream::fitsLatin1(text);
        }
        return allFit;
    }
    bool allFit = true;

private:
    QSet<QString> seen;
};

} // namespace

// The rows of a change list: the header, then per change its row number, staff ID, player,
// field and the old and new value. A long sheet's import changes millions of fields: the few
// thousand distinct values and the field names are encoded once and copied.
class ChangeListRows
{
public:
    ChangeListRows(const Tables &tables, const Spreadsheet &sheet)
        : tables(tables)
        , sheet(sheet)
    {
    }

    bool open(const QString &path, SpreadsheetStream::Encoding encoding)
    {
        if (!stream.open(path, encoding))
            return false;
        for (const QLatin1String header : {QLatin1String("Row"), QLatin1String("Staff ID"), QLatin1String("Player"),
                                           QLatin1String("Field"), QLatin1String("Old"), QLatin1String("New")})
            stream.text(header);
        stream.endRow();
        for (int field = 0; field <= ImportChange::SquadNumber; ++field)
            fieldHandles[field] = stream.addShared(ImportChanges::fieldName(ImportChange::Field(field)));
        return true;
    }

    void write(const ImportChange *changes, int count)
    {
        if (count == 0)
            return;
        // The cells a row's lines share: the player's name is encoded once for them all, and
        // his staff ID looked up once.
        const ImportChange &first = changes[0];
        const int rowNumber = TransferReview::sheetRowNumber(sheet, first.row);
        const bool direct = stream.writesBytes();
        int player = -1;
        qint32 playerStaff = -1;
        qint32 playerId = -1;
        for (int i = 0; i < count; ++i) {
            const ImportChange &change = changes[i];
            if (change.staff != playerStaff || player < 0) {
                playerStaff = change.staff;
                player = stream.addShared(ImportChanges::playerName(tables, change.staff));
                playerId = ImportChanges::staffId(tables, change.staff);
            }
            const bool created = change.field == ImportChange::Created;
            // Encoded before the line starts: a new text may turn the file to UTF-8.
            const int before = created ? -1 : value(change.field, change.before);
            const int after = created ? -1 : value(change.field, change.after);
            if (direct) {
                // Eight million lines of small cells: written straight into the stream's buffer.
                SpreadsheetStream::RowWriter cells = stream.startRow(lineBytes);
                cells.number(rowNumber);
                cells.number(playerId);
                cells.shared(player);
                cells.shared(fieldHandles[change.field]);
                if (created) {
                    cells.empty();
                    cells.empty();
                } else {
                    cells.shared(before);
                    cells.shared(after);
                }
                cells.finish();
            } else {
                stream.number(rowNumber);
                stream.number(playerId);
                stream.shared(player);
                stream.shared(fieldHandles[change.field]);
                if (created) {
                    stream.empty();
                    stream.empty();
                } else {
                    stream.shared(before);
                    stream.shared(after);
                }
            }
            stream.endRow();
        }
    }

    SpreadsheetStream stream;

private:
    // The shared text of a field's value. Ratings, abilities, reputations, caps and goals and
    // the nations and clubs of most changes are small numbers: theirs are found by position.
    int value(ImportChange::Field field, qint32 v)
    {
        std::vector<int> &direct = directValues[field];
        const qint64 slot = qint64(v) + directLow;
        if (slot >= 0 && slot < directCount) {
            if (direct.empty())
                direct.assign(size_t(directCount), -1);
            int &handle = direct[size_t(slot)];
            if (handle < 0)
                handle = stream.addShared(ImportChanges::valueText(tables, field, v));
            return handle;
        }
        const quint64 key = (quint64(field) << 32) | quint32(v);
        int &handle = values.slot(key);
        if (handle < 0)
            handle = stream.addShared(ImportChanges::valueText(tables, field, v));
        return handle;
    }

    // The handles of the other values (dates, amounts of money) by field and value: millions of
    // look-ups among some ten thousand values, in one flat table probed in place.
    class ValueHandles
    {
    public:
        // The handle kept for key; -1 in a new slot, which the caller fills.
        int &slot(quint64 key)
        {
            if (2 * (filled + 1) > entries.size())
                grow();
            size_t i = place(key);
            while (entries[i].handle >= 0 && entries[i].key != key)
                i = (i + 1) & (entries.size() - 1);
            if (entries[i].handle < 0) {
                entries[i].key = key;
                ++filled;
            }
            return entries[i].handle;
        }

    private:
        struct Entry
        {
            quint64 key = 0;
            int handle = -1;
        };
        size_t place(quint64 key) const
        {
            return size_t((key * 0x9E3779B97F4A7C15ULL) >> 40) & (entries.size() - 1);
        }
        void grow()
        {
            std::vector<Entry> old = std::move(entries);
            entries.assign(std::max<size_t>(1024, old.size() * 2), Entry());
            for (const Entry &entry : old) {
                if (entry.handle < 0)
                    continue;
                size_t i = place(entry.key);
                while (entries[i].handle >= 0)
                    i = (i + 1) & (entries.size() - 1);
                entries[i] = entry;
            }
        }
        std::vector<Entry> entries;
        size_t filled = 0;
    };

    static constexpr qint64 directLow = 16;
    static constexpr qint64 directCount = 4096 + directLow;
    std::vector<int> directValues[ImportChange::SquadNumber + 1];
    ValueHandles values;
    // Room for the cells of one line: two numbers and four short shared texts (a longer one
    // makes its own room).
    static constexpr size_t lineBytes = 128;

    const Tables &tables;
    const Spreadsheet &sheet;
    int fieldHandles[ImportChange::SquadNumber + 1] = {};
};

namespace TransferReports {

bool writeReview(const TransferReview &review, const QString &path, QString *error)
{
    SpreadsheetStream stream;
    if (!stream.open(path)) {
        if (error)
            *error = stream.errorString();
        return false;
    }
    const int rows = review.rowCount();
    ProgressWindow progress(progressTitle, 100);
    progress.begin(QStringLiteral("Saving review"), quint32(rows));
    progress.allowCancel();
    for (const QLatin1String header : {QLatin1String("Row"), QLatin1String("Status"), QLatin1String("Name"),
                                       QLatin1String("Who or why"), QLatin1String("Suggestions"), QLatin1String("Warnings")})
        stream.text(header);
    stream.endRow();
    int statuses[4];
    for (const ReviewStatus status : {ReviewStatus::Matched, ReviewStatus::NewPlayer, ReviewStatus::Protected, ReviewStatus::Error})
        statuses[int(status)] = stream.addShared(TransferReview::statusText(status));
    for (int row = 0; row < rows && !stream.hasFailed() && !progress.cancelRequested(); ++row) {
        const RowReview r = review.review(row);
        stream.number(review.sheetRowNumber(row));
        stream.shared(statuses[int(r.status)]);
        stream.text(review.rowName(row));
        // Most rows have one part of each, or none: written without joining them first.
        stream.text(r.problems.isEmpty() ? r.who : r.description());
        stream.text(r.possibleDuplicates.isEmpty() ? QString() : r.suggestions());
        stream.text(r.warnings.size() == 1 ? r.warnings.first() : r.warnings.join(RowReview::separator));
        stream.endRow();
        progress.advance();
    }
    return finish(stream, progress, error);
}

bool writeChangeList(const Tables &tables, const Spreadsheet &sheet, const ImportChanges &changes, const QString &path,
                     QString *error)
{
    // Every text the list will hold is known: Latin-1 when all of them fit, as a file made from
    // scratch is written, and the bytes never held back to be re-encoded.
    Latin1Check check;
    QSet<qint32> players;
    for (const ImportChange &change : changes.items) {
        if (!players.contains(change.staff)) {
            players.insert(change.staff);
            check.fits(ImportChanges::playerName(tables, change.staff));
        }
        if (change.field == ImportChange::Nation || change.field == ImportChange::SecondNation
            || change.field == ImportChange::Club) {
            check.fits(ImportChanges::valueText(tables, change.field, change.before));
            check.fits(ImportChanges::valueText(tables, change.field, change.after));
        }
        if (!check.allFit)
            break;
    }
    ChangeListRows rows(tables, sheet);
    if (!rows.open(path, check.allFit ? SpreadsheetStream::Encoding::Latin1 : SpreadsheetStream::Encoding::Utf8WithMark)) {
        if (error)
            *error = rows.stream.errorString();
        return false;
    }
    ProgressWindow progress(progressTitle, 100);
    progress.begin(QStringLiteral("Saving changes"), quint32(changes.items.size()));
    progress.allowCancel();
    const ImportChange *items = changes.items.constData();
    const int count = changes.items.size();
    for (int first = 0; first < count && !rows.stream.hasFailed() && !progress.cancelRequested();) {
        int last = first + 1;
        while (last < count && items[last].row == items[first].row)
            ++last;
        rows.write(items + first, last - first);
        progress.setProgress(quint32(last));
        first = last;
    }
    return finish(rows.stream, progress, error);
}

} // namespace TransferReports

ChangeListWriter::ChangeListWriter(const Tables &tables, const Spreadsheet &sheet, NameColumns names)
    : rows(std::make_unique<ChangeListRows>(tables, sheet))
    , tables(tables)
    , sheet(sheet)
    , names(names)
{
}

ChangeListWriter::~ChangeListWriter() = default;

namespace {

// Whether every text an import of the matched sheet could put into its change list fits Latin-1:
// the names of the players its rows name or create, and the nations and clubs they have and are
// given. Such a list is written as Latin-1 from its first byte; otherwise the file holds back
// its Latin-1 bytes only until the first text that does not fit, which makes it UTF-8.
bool changeTextsFitLatin1(const Tables &tables, const Spreadsheet &sheet, NameColumns names)
{
    const StaffIdIndex staffIds(tables);
    QHash<qint64, bool> valueFits; // by field (club or nation) and value
    const auto fits = [&](ImportChange::Field field, qint32 value) {
        const qint64 key = (qint64(field) << 32) | quint32(value);
        auto known = valueFits.constFind(key);
        if (known == valueFits.constEnd())
            known = valueFits.insert(key, SpreadsheetStream::fitsLatin1(ImportChanges::valueText(tables, field, value)));
        return known.value();
    };
    QString scratch;
    for (int row = 0; row < sheet.dataRowCount(); ++row) {
        const int n = sheet.cellCount(row);
        const qint32 id = sheet.cellNumber(row, resultCell(n, StaffId));
        const qint32 position = id >= 0 ? staffIds.position(id) : -1;
        if (position >= 0) {
            const StaffRecord &staff = tables.staff.at(position);
            if (!SpreadsheetStream::fitsLatin1(ImportChanges::playerName(tables, position))
                || !fits(ImportChange::Nation, staff.nation) || !fits(ImportChange::SecondNation, staff.secondNation)
                || !fits(ImportChange::Club, staff.club))
                return false;
        } else {
            for (int column = 0; column < nameColumnCount(names); ++column) {
                if (!SpreadsheetStream::fitsLatin1(storableText(sheet.cellText(row, column, scratch).toString())))
                    return false;
            }
        }
        for (const ResultColumn result : {Nation1Id, Nation2Id, ClubId, LoanClubId}) {
            const qint32 value = sheet.cellNumber(row, resultCell(n, result));
            const ImportChange::Field field = result == ClubId || result == LoanClubId ? ImportChange::Club
                                              : result == Nation1Id                    ? ImportChange::Nation
                                                                                       : ImportChange::SecondNation;
            if (value >= 0 && !fits(field, value))
                return false;
        }
    }
    return true;
}

} // namespace

bool ChangeListWriter::open(const QString &path)
{
    return rows->open(path, changeTextsFitLatin1(tables, sheet, names) ? SpreadsheetStream::Encoding::Latin1
                                                                       : SpreadsheetStream::Encoding::FromScratch);
}

void ChangeListWriter::addRow(const ImportChange *changes, int count)
{
    rows->write(changes, count);
}

bool ChangeListWriter::commit()
{
    return rows->stream.commit();
}

void ChangeListWriter::cancel()
{
    rows->stream.cancel();
}

QString ChangeListWriter::errorString() const
{
    return rows->stream.errorString();
}
