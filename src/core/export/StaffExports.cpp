// The four staff lists. Three use the column layout the transfer import reads; the extended
// list carries the estimated value and world reputation instead of the loan column.

#include "export/Exports.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "export/ExportSink.h"
#include "import/TransferLayout.h"
#include "spreadsheet/SpreadsheetStream.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

enum class Layout { Importer, Extended };
enum class Names { Plain, NoAccents };
enum class Rows { Everyone, PlayersOnly };

// The texts below are made the first time a row needs them and handed to the sink once as
// shared cells, later rows writing them by handle: on a full database each club and nation is
// named on thousands of rows, most first names on hundreds, and a few thousand dates fill the
// date columns. Numbers go to the sink as numbers.

// Names, clubs and nations by reference. The lookups give one fixed text for every negative
// reference and one for every reference beyond the table, so those two are asked once. A text
// is looked up into one string whose room every lookup reuses, and handed to the sink from
// there.
class ReferenceCells
{
public:
    using Lookup = std::function<void(qint64 ref, QString &into)>;

    ReferenceCells(ExportSink &sink, qint64 count, Lookup lookup)
        : sink(sink)
        , lookup(std::move(lookup))
        , count(count)
    {
    }

    // Hands the text of every reference to the sink at once, in table order (a name table is
    // read front to back): a reference's handle is then the first one's plus the reference, so
    // the text of a row a few rows on can be fetched ahead straight from its record.
    void addAll()
    {
        for (qint64 ref = 0; ref < count; ++ref) {
            const int handle = add(ref);
            if (ref == 0)
                first = handle;
        }
    }

    int handle(qint64 ref)
    {
        if (ref >= 0 && ref < count && first >= 0)
            return first + int(ref);
        int *cached = nullptr;
        if (ref < 0) {
            cached = &negative;
        } else if (ref >= count) {
            cached = &beyond;
        } else {
            if (handles.empty())
                handles.assign(size_t(count), unknown);
            cached = &handles[size_t(ref)];
        }
        if (*cached < 0)
            *cached = add(ref < 0 ? -1 : ref);
        return *cached;
    }

    // The handle of a reference whose text is handed over already, else -1.
    int knownHandle(qint64 ref) const
    {
        if (ref < 0 || ref >= count)
            return unknown;
        if (first >= 0)
            return first + int(ref);
        return handles.empty() ? unknown : handles[size_t(ref)];
    }

private:
    int add(qint64 ref)
    {
        lookup(ref, text);
        return sink.addShared(text);
    }

    static constexpr int unknown = -1;
    ExportSink &sink;
    Lookup lookup;
    const qint64 count;
    int first = unknown; // the handle of reference 0 once every text is handed over
    std::vector<int> handles;
    int negative = unknown;
    int beyond = unknown;
    QString text;
};

QStringList staffHeader(Layout layout)
{
    if (layout == Layout::Extended) {
        return {QStringLiteral("First name"), QStringLiteral("Second name"), QStringLiteral("Common name"),
                QStringLiteral("DOB"), QStringLiteral("Nation1"), QStringLiteral("Nation2"),
                QStringLiteral("Date joined club"), QStringLiteral("Contract end"), QStringLiteral("Est. Value"),
                QStringLiteral("Club"), QStringLiteral("GK"), QStringLiteral("SW"), QStringLiteral("D"),
                QStringLiteral("DM"), QStringLiteral("M"), QStringLiteral("AM"), QStringLiteral("ST"),
                QStringLiteral("WB"), QStringLiteral("FR"), QStringLiteral("Right"), QStringLiteral("Left"),
                QStringLiteral("Center"), QStringLiteral("Right Foot"), QStringLiteral("Left Foot"),
                QStringLiteral("Int Caps"), QStringLiteral("Int Goals"), QStringLiteral("Current Ability"),
                QStringLiteral("Potential Ability"), QStringLiteral("World Reputation"),
                QStringLiteral("Home Reputation"), QStringLiteral("Current Reputation"), QStringLiteral("Squad no.")};
    }
    return {QStringLiteral("First name"), QStringLiteral("Second name"), QStringLiteral("Common name"),
            QStringLiteral("DOB"), QStringLiteral("Nation1"), QStringLiteral("Nation2"),
            QStringLiteral("Contract start"), QStringLiteral("Contract end"), QStringLiteral("Value"),
            QStringLiteral("Club"), QStringLiteral("On loan from"), QStringLiteral("GK"), QStringLiteral("SW"),
            QStringLiteral("D"), QStringLiteral("DM"), QStringLiteral("M"), QStringLiteral("AM"),
            QStringLiteral("ST"), QStringLiteral("WB"), QStringLiteral("FR"), QStringLiteral("Right"),
            QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right Foot"),
            QStringLiteral("Left Foot"), QStringLiteral("Int Caps"), QStringLiteral("Int Goals"),
            QStringLiteral("Current Ability"), QStringLiteral("Potential Ability"),
            QStringLiteral("Home Reputation"), QStringLiteral("Current Reputation"), QStringLiteral("Squad no.")};
}

// Dates in full form with no year adjustment. The years the game uses sit in a table indexed
// by year and day; any other date is kept by its value.
class DateCells
{
public:
    static constexpr int firstYear = 1850;
    static constexpr int years = 300;
    static constexpr int daysPerYear = 366;

    explicit DateCells(ExportSink &sink)
        : sink(sink)
        , handles(size_t(years * daysPerYear), unknown)
    {
    }

    int handle(const GameDate &date)
    {
        const qint64 slot = tableSlot(date);
        int *cached = slot >= 0 ? &handles[size_t(slot)] : nullptr;
        if (!cached) // the empty date of everyone without a contract, and dates out of the game's range
            cached = &others.insert(quint32(quint16(date.year)) << 16 | quint16(date.dayOfYear), unknown).value();
        if (*cached == unknown)
            *cached = sink.addShared(formatDate(date, 0, true));
        return *cached;
    }

private:
    // Where the handle of a date within the game's years is kept, or -1.
    static qint64 tableSlot(const GameDate &date)
    {
        const int year = date.year - firstYear;
        const int day = date.dayOfYear;
        if (year < 0 || year >= years || day < 0 || day >= daysPerYear)
            return -1;
        return qint64(year) * daysPerYear + day;
    }

    static constexpr int unknown = -1;
    ExportSink &sink;
    std::vector<int> handles;
    QHash<quint32, int> others;
};

// Where a row's cells go: to the sink cell by cell, or straight into the file it writes.
struct SinkCells
{
    ExportSink &sink;
    void number(qint64 value) { sink.number(value); }
    void empty() { sink.empty(); }
    void shared(int handle) { sink.shared(handle); }
    void prefetchShared(int handle) { sink.prefetchShared(handle); }
    void finish() {}
};

// Room in the file for one row's cells but its long texts: ten short texts and 22 numbers.
constexpr size_t rowBytes = 32 * 24;

bool exportStaff(const Tables &t, ExportSink &sink, Layout layout, Names names, Rows rows, Accents accents)
{
    const bool extended = layout == Layout::Extended;
    const bool folded = names == Names::NoAccents;

    const auto nameCells = [&sink, folded, accents](const QVector<NameRecord> &table) {
        return ReferenceCells(sink, table.size(), [&table, folded, accents](qint64 ref, QString &into) {
            if (folded)
                nameFolded(table, ref, accents, into);
            else
                nameForExport(table, ref, into);
        });
    };
    ReferenceCells firstNames = nameCells(t.firstNames);
    ReferenceCells secondNames = nameCells(t.secondNames);
    ReferenceCells commonNames = nameCells(t.commonNames);
    ReferenceCells nations(sink, t.nations.size(), [&t](qint64 ref, QString &into) { into = nationNameForExport(t, ref); });
    ReferenceCells clubs(sink, qint64(t.clubs.size()) + t.natClubs.size(), [&t, folded, accents](qint64 ref, QString &into) {
        into = folded ? clubNameFolded(t, ref, accents) : clubNameForExport(t, ref);
    });
    DateCells dates(sink);

    quint32 count = 0;
    for (const StaffRecord &staff : t.staff) {
        if (rows == Rows::PlayersOnly && staff.isNonPlayer())
            continue;
        ++count;
    }
    // Every name, the nations and clubs at most, and the dates of a full database (some twenty
    // thousand distinct ones).
    sink.reserveShared(t.firstNames.size() + t.secondNames.size() + t.commonNames.size() + t.nations.size()
                       + t.clubs.size() + t.natClubs.size() + 32768);
    for (ReferenceCells *names : {&firstNames, &secondNames, &commonNames})
        names->addAll();

    sink.begin(count + 1);
    sink.headerRow(staffHeader(layout));

    // One row's cells, the same whichever way they go.
    const auto writeRow = [&](auto &cells, const StaffRecord &staff, const StaffRecord *later) {
        // The texts of a row a few rows on are looked up in tables far larger than the
        // processor's cache; fetching them ahead keeps each row from waiting on memory.
        if (later) {
            for (const int handle : {firstNames.knownHandle(later->firstName), secondNames.knownHandle(later->secondName),
                                     commonNames.knownHandle(later->commonName), clubs.knownHandle(later->club)}) {
                if (handle >= 0)
                    cells.prefetchShared(handle);
            }
        }
        cells.shared(firstNames.handle(staff.firstName));
        cells.shared(secondNames.handle(staff.secondName));
        cells.shared(commonNames.handle(staff.commonName));
        cells.shared(dates.handle(staff.dateOfBirth));
        cells.shared(nations.handle(staff.nation));
        cells.shared(nations.handle(staff.secondNation));
        cells.shared(dates.handle(staff.clubDateJoined));
        cells.shared(dates.handle(staff.clubContractEnd));
        if (extended)
            cells.number(staff.estimatedValue);
        else
            cells.empty();
        cells.shared(clubs.handle(staff.club));
        if (!extended)
            cells.empty(); // "On loan from"

        const PlayerRecord *player =
            isValidReference(t.players, staff.playerData) ? &t.players[int(staff.playerData)] : nullptr;
        if (player) {
            // Ratings and squad numbers are signed bytes (255 reads as -1).
            for (const qint8 rating :
                 {player->goalkeeper, player->sweeper, player->defender, player->defensiveMidfielder,
                  player->midfielder, player->attackingMidfielder, player->striker, player->wingBack,
                  player->freeRole, player->rightSide, player->leftSide, player->centralSide, player->rightFoot,
                  player->leftFoot})
                cells.number(rating);
        } else {
            for (int i = 0; i < transfer::ratingColumnCount; ++i)
                cells.empty();
        }
        // Caps and goals are unsigned bytes.
        cells.number(quint8(staff.internationalCaps));
        cells.number(quint8(staff.internationalGoals));

        // Without player data the row ends after the caps and goals.
        if (player) {
            cells.number(player->currentAbility);
            cells.number(player->potentialAbility);
            if (extended)
                cells.number(player->worldReputation);
            cells.number(player->homeReputation);
            cells.number(player->currentReputation);
            cells.number(qint8(player->squadNumber));
        }
        cells.finish();
    };

    SpreadsheetStream *file = sink.stream();
    const bool direct = file && file->writesBytes();
    constexpr int lookahead = 8;
    for (int index = 0; index < t.staff.size(); ++index) {
        const StaffRecord &staff = t.staff[index];
        if (rows == Rows::PlayersOnly && staff.isNonPlayer())
            continue;
        const StaffRecord *later = index + lookahead < t.staff.size() ? &t.staff[index + lookahead] : nullptr;
        if (direct) {
            SpreadsheetStream::RowWriter cells = file->startRow(rowBytes);
            writeRow(cells, staff, later);
        } else {
            SinkCells cells{sink};
            writeRow(cells, staff, later);
        }
        if (!sink.endRow())
            break;
    }
    return true;
}

} // namespace

bool exportStaffExtended(const Tables &t, ExportSink &sink, Accents accents)
{
    return exportStaff(t, sink, Layout::Extended, Names::Plain, Rows::Everyone, accents);
}

bool exportStaffImporter(const Tables &t, ExportSink &sink, Accents accents)
{
    return exportStaff(t, sink, Layout::Importer, Names::Plain, Rows::Everyone, accents);
}

bool exportStaffImporterNoAccents(const Tables &t, ExportSink &sink, Accents accents)
{
    return exportStaff(t, sink, Layout::Importer, Names::NoAccents, Rows::Everyone, accents);
}

bool exportPlayersImporterNoAccents(const Tables &t, ExportSink &sink, Accents accents)
{
    return exportStaff(t, sink, Layout::Importer, Names::NoAccents, Rows::PlayersOnly, accents);
}
