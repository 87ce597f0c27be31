// The four staff lists. Three use the column layout the transfer import reads; the extended
// list carries the estimated value and world reputation instead of the loan column.

#include "export/Exports.h"

#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "export/ExportSink.h"
#include "import/TransferLayout.h"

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
// reference and one for every reference beyond the table, so those two are asked once.
class ReferenceCells
{
public:
    ReferenceCells(ExportSink &sink, qint64 count, std::function<QString(qint64)> lookup)
        : sink(sink)
        , lookup(std::move(lookup))
        , handles(size_t(count), unknown)
    {
    }

    int handle(qint64 ref)
    {
        int *cached = nullptr;
        if (ref < 0)
            cached = &negative;
        else if (ref >= qint64(handles.size()))
            cached = &beyond;
        else
            cached = &handles[size_t(ref)];
        if (*cached < 0)
            *cached = sink.addShared(lookup(ref < 0 ? -1 : ref));
        return *cached;
    }

    void put(qint64 ref) { sink.shared(handle(ref)); }

    // A reference a later row writes, when its text is handed over already.
    void prefetch(qint64 ref)
    {
        if (ref >= 0 && ref < qint64(handles.size()) && handles[size_t(ref)] >= 0)
            sink.prefetchShared(handles[size_t(ref)]);
    }

    // Marks a reference some row will write; prepare() then hands the marked texts to the sink
    // in table order, reading a name table front to back rather than at random, row by row.
    void need(qint64 ref)
    {
        if (ref >= 0 && ref < qint64(handles.size()))
            handles[size_t(ref)] = needed;
    }

    // The number of marked references.
    int neededCount() const { return int(std::count(handles.begin(), handles.end(), needed)); }

    void prepare()
    {
        for (size_t ref = 0; ref < handles.size(); ++ref) {
            if (handles[ref] == needed)
                handles[ref] = sink.addShared(lookup(qint64(ref)));
        }
    }

private:
    static constexpr int unknown = -1;
    static constexpr int needed = -2;
    ExportSink &sink;
    std::function<QString(qint64)> lookup;
    std::vector<int> handles;
    int negative = unknown;
    int beyond = unknown;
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

    // A date a later row writes, when its text is handed over already.
    void prefetch(const GameDate &date)
    {
        const int *cached = tableSlot(date);
        if (cached && *cached >= 0)
            sink.prefetchShared(*cached);
    }

    void put(const GameDate &date)
    {
        int *cached = tableSlot(date);
        if (!cached) // the empty date of everyone without a contract, and dates out of the game's range
            cached = &others.insert(quint32(quint16(date.year)) << 16 | quint16(date.dayOfYear), unknown).value();
        if (*cached == unknown)
            *cached = sink.addShared(formatDate(date, 0, true));
        sink.shared(*cached);
    }

private:
    // The handle of a date within the game's years, or null.
    int *tableSlot(const GameDate &date)
    {
        const int year = date.year - firstYear;
        const int day = date.dayOfYear;
        if (year < 0 || year >= years || day < 0 || day >= daysPerYear)
            return nullptr;
        return &handles[size_t(year * daysPerYear + day)];
    }

    static constexpr int unknown = -1;
    ExportSink &sink;
    std::vector<int> handles;
    QHash<quint32, int> others;
};

bool exportStaff(const Tables &t, ExportSink &sink, Layout layout, Names names, Rows rows, Accents accents)
{
    const bool extended = layout == Layout::Extended;
    const bool folded = names == Names::NoAccents;

    const auto nameCells = [&sink, folded, accents](const QVector<NameRecord> &table) {
        return ReferenceCells(sink, table.size(), [&table, folded, accents](qint64 ref) {
            return folded ? nameFolded(table, ref, accents) : nameForExport(table, ref);
        });
    };
    ReferenceCells firstNames = nameCells(t.firstNames);
    ReferenceCells secondNames = nameCells(t.secondNames);
    ReferenceCells commonNames = nameCells(t.commonNames);
    ReferenceCells nations(sink, t.nations.size(), [&t](qint64 ref) { return nationNameForExport(t, ref); });
    ReferenceCells clubs(sink, qint64(t.clubs.size()) + t.natClubs.size(), [&t, folded, accents](qint64 ref) {
        return folded ? clubNameFolded(t, ref, accents) : clubNameForExport(t, ref);
    });
    DateCells dates(sink);

    quint32 count = 0;
    for (const StaffRecord &staff : t.staff) {
        if (rows == Rows::PlayersOnly && staff.isNonPlayer())
            continue;
        ++count;
        firstNames.need(staff.firstName);
        secondNames.need(staff.secondName);
        commonNames.need(staff.commonName);
    }
    // Every name written, the nations and clubs at most, and the dates of a full database
    // (some twenty thousand distinct ones).
    sink.reserveShared(firstNames.neededCount() + secondNames.neededCount() + commonNames.neededCount()
                       + t.nations.size() + t.clubs.size() + t.natClubs.size() + 32768);
    for (ReferenceCells *names : {&firstNames, &secondNames, &commonNames})
        names->prepare();

    sink.begin(count + 1);
    sink.headerRow(staffHeader(layout));

    // The texts of a row a few rows on are looked up in tables far larger than the processor's
    // cache; fetching them ahead keeps each row from waiting on memory cell by cell.
    constexpr int lookahead = 8;
    for (int index = 0; index < t.staff.size(); ++index) {
        if (index + lookahead < t.staff.size()) {
            const StaffRecord &later = t.staff[index + lookahead];
            firstNames.prefetch(later.firstName);
            secondNames.prefetch(later.secondName);
            commonNames.prefetch(later.commonName);
            dates.prefetch(later.dateOfBirth);
            dates.prefetch(later.clubContractEnd);
            clubs.prefetch(later.club);
        }
        const StaffRecord &staff = t.staff[index];
        if (rows == Rows::PlayersOnly && staff.isNonPlayer())
            continue;

        firstNames.put(staff.firstName);
        secondNames.put(staff.secondName);
        commonNames.put(staff.commonName);
        dates.put(staff.dateOfBirth);
        nations.put(staff.nation);
        nations.put(staff.secondNation);
        dates.put(staff.clubDateJoined);
        dates.put(staff.clubContractEnd);
        if (extended)
            sink.number(staff.estimatedValue);
        else
            sink.empty();
        clubs.put(staff.club);
        if (!extended)
            sink.empty(); // "On loan from"

        const PlayerRecord *player =
            isValidReference(t.players, staff.playerData) ? &t.players[int(staff.playerData)] : nullptr;
        if (player) {
            // Ratings and squad numbers are signed bytes (255 reads as -1).
            for (const qint8 rating :
                 {player->goalkeeper, player->sweeper, player->defender, player->defensiveMidfielder,
                  player->midfielder, player->attackingMidfielder, player->striker, player->wingBack,
                  player->freeRole, player->rightSide, player->leftSide, player->centralSide, player->rightFoot,
                  player->leftFoot})
                sink.number(rating);
        } else {
            for (int i = 0; i < transfer::ratingColumnCount; ++i)
                sink.empty();
        }
        // Caps and goals are unsigned bytes.
        sink.number(quint8(staff.internationalCaps));
        sink.number(quint8(staff.internationalGoals));

        // Without player data the row ends after the caps and goals.
        if (player) {
            sink.number(player->currentAbility);
            sink.number(player->potentialAbility);
            if (extended)
                sink.number(player->worldReputation);
            sink.number(player->homeReputation);
            sink.number(player->currentReputation);
            sink.number(qint8(player->squadNumber));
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
