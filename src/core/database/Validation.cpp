#include "database/Validation.h"

#include "shell/ProgressWindow.h"
#include "database/Database.h"
#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Roster places are unaligned 32-bit fields of a packed record, so they are read and written
// through memcpy.
char *slotsOf(ClubRecord &club, size_t fieldOffset)
{
    return reinterpret_cast<char *>(&club) + fieldOffset;
}

constexpr size_t rosterStart = offsetof(ClubRecord, jobSlot1);
constexpr size_t rosterEnd = offsetof(ClubRecord, opaque475);
static_assert(rosterEnd - rosterStart == 71 * 4, "the 71 roster places lie back to back");

void resetRosters(QVector<ClubRecord> &clubs)
{
    for (ClubRecord &club : clubs)
        std::memset(slotsOf(club, rosterStart), 0xFF, rosterEnd - rosterStart); // every slot -1
}

// The roster lists of one club.
enum RosterList : quint8 { Slot1, Slots2to4, Slot5, Slot6, Squad, Slots8, Slots9, Slots10, ListCount, NoList = ListCount };

constexpr size_t listOffset[ListCount] = {
    offsetof(ClubRecord, jobSlot1), offsetof(ClubRecord, jobSlots2to4), offsetof(ClubRecord, jobSlot5),
    offsetof(ClubRecord, jobSlot6), offsetof(ClubRecord, squad),        offsetof(ClubRecord, jobSlots8),
    offsetof(ClubRecord, jobSlots9), offsetof(ClubRecord, jobSlots10)};
constexpr int listSize[ListCount] = {1, 3, 1, 1, 50, 5, 7, 3};

// Where a job places a person: up to two lists. The second is tried either always (a
// player-coach is a coach and a player) or only when the first took the person (a
// player-manager joins the squad only once he holds the manager's slot).
struct RosterPlaces
{
    RosterList first = NoList;
    RosterList second = NoList;
    bool secondNeedsFirst = false;
};

constexpr RosterPlaces rosterPlacesOfJob(int jobCode)
{
    switch (jobCode) {
    case 1: return {Slot1};
    case 2: case 3: case 4: return {Slots2to4};
    case 5: case 7: return {Slot5};
    case 6: return {Slot6};
    case 8: return {Slots8};
    case 9: return {Slots9};
    case 10: return {Slots10};
    case 11: return {Squad};
    case 12: case 14: return {Slot5, Squad, true};
    case 13: return {Slot6, Squad, true};
    case 15: return {Slots8, Squad, false};
    default: return {}; // 0, 16, 17 and anything else take no place
    }
}

// The places of every job byte, looked up rather than branched on: the staff walk meets the
// codes in no order a branch could learn.
struct RosterPlacesByJob
{
    RosterPlaces places[256] = {};
};

constexpr RosterPlacesByJob rosterPlacesByJob()
{
    RosterPlacesByJob table;
    for (int code = 0; code < 256; ++code)
        table.places[code] = rosterPlacesOfJob(qint8(quint8(code)));
    return table;
}

constexpr RosterPlacesByJob placesByJob = rosterPlacesByJob();

const RosterPlaces &rosterPlacesFor(qint8 jobCode)
{
    return placesByJob.places[quint8(jobCode)];
}

// Places the person by the job's places through add(list), which puts him on one list and
// says whether there was room; true when every list tried took him.
template <typename Add>
Q_ALWAYS_INLINE bool placeByJob(qint8 jobCode, Add &&add)
{
    const RosterPlaces &places = rosterPlacesFor(jobCode);
    if (places.first == NoList)
        return false;
    const bool first = add(places.first);
    if (places.second == NoList || (!first && places.secondNeedsFirst))
        return first;
    const bool second = add(places.second);
    return first && second;
}

} // namespace

bool addToRoster(Tables &t, qint32 combinedClubId, qint32 staffPosition, qint8 jobCode)
{
    if (combinedClubId < 0)
        return true;
    ClubRecord *club = resolveClub(t, combinedClubId);
    if (!club)
        return false;
    // A list takes the person in its first free (-1) place.
    return placeByJob(jobCode, [&](RosterList list) {
        char *places = slotsOf(*club, listOffset[list]);
        for (int i = 0; i < listSize[list]; ++i) {
            qint32 holder;
            std::memcpy(&holder, places + 4 * i, 4);
            if (holder == -1) {
                std::memcpy(places + 4 * i, &staffPosition, 4);
                return true;
            }
        }
        return false;
    });
}

namespace {

// The pass clears every roster and then only ever fills the first free slot, so the first
// free slot of a list is the number of people placed in it so far. Counting them keeps each
// placement to one write instead of a scan of the list; the result is that of addToRoster.
class RosterFill
{
public:
    explicit RosterFill(Tables &t)
        : clubs(t.clubs.data())
        , natClubs(t.natClubs.data())
        , clubCount(t.clubs.size())
        , allClubs(t.clubs.size() + t.natClubs.size())
        , used(size_t(allClubs) * ListCount, 0)
    {
    }

    void place(qint32 combinedClubId, qint32 staffPosition, qint8 jobCode)
    {
        if (combinedClubId < 0 || combinedClubId >= allClubs)
            return;
        char *club = reinterpret_cast<char *>(combinedClubId < clubCount ? clubs + combinedClubId
                                                                          : natClubs + (combinedClubId - clubCount));
        quint8 *counts = &used[size_t(combinedClubId) * ListCount];
        const auto add = [&](RosterList list) {
            if (counts[list] >= listSize[list])
                return false;
            std::memcpy(club + listOffset[list] + 4 * counts[list], &staffPosition, 4);
            ++counts[list];
            return true;
        };
        placeByJob(jobCode, add);
    }

private:
    ClubRecord *clubs;
    ClubRecord *natClubs;
    qint32 clubCount;
    qint32 allClubs;
    std::vector<quint8> used;
};

// Use counts gathered in one byte per name, so that the staff walk touches a small array
// instead of the name records; written back once at the end, capped at 127 like countNameUse.
// The same pass over the records reads each name from its stored bytes again (a name given a
// text by findOrAddName drops it), as refreshCachedText would: the name tables are the largest
// the pass touches, and one walk over them costs what two would not.
class UseCounts
{
public:
    explicit UseCounts(QVector<NameRecord> &names) : names(names), counts(size_t(names.size()), 0) {}
    void count(qint64 ref)
    {
        if (ref >= 0 && ref < qint64(counts.size()) && counts[size_t(ref)] < 127)
            ++counts[size_t(ref)];
    }
    void storeAndRefresh()
    {
        NameRecord *records = names.data();
        for (size_t i = 0; i < counts.size(); ++i) {
            records[i].useCount = qint8(counts[i]);
            if (records[i].cachedText.isGiven())
                records[i].cachedText.refresh();
        }
        invalidateNameIndex(names);
    }

private:
    QVector<NameRecord> &names;
    std::vector<quint8> counts;
};

} // namespace

void validate(Tables &t, ProgressWindow &progress)
{
    progress.setSteps(progress.maximum() + 8);

    progress.step(QStringLiteral("Resetting club rosters"));
    resetRosters(t.clubs);
    resetRosters(t.natClubs);

    // The counters start from zero here and are stored into the names after the staff walk.
    progress.step(QStringLiteral("Resetting name counters"));
    UseCounts commonUse(t.commonNames), firstUse(t.firstNames), secondUse(t.secondNames);

    // Done with the use counts below, in one walk over each name table.
    progress.step(QStringLiteral("Setting name string data"));

    progress.step(QStringLiteral("Resetting nation counters"));
    for (NationRecord &nation : t.nations) {
        nation.clubCount = 0;
        nation.staffCount = 0;
    }

    progress.step(QStringLiteral("Validating club data"));
    for (const ClubRecord &club : qAsConst(t.clubs)) {
        if (isValidReference(t.nations, club.nation))
            ++t.nations[club.nation].clubCount;
    }

    progress.step(QStringLiteral("Validating official data"));
    for (OfficialRecord &official : t.officials) {
        qint16 year = official.yearOfBirth;
        setYearIfAfter1900(year, official.dateOfBirth.year);
        official.yearOfBirth = year;
        firstUse.count(official.firstName);
        secondUse.count(official.secondName);
    }

    progress.step(QStringLiteral("Validating staff data"));
    RosterFill rosters(t);
    StaffRecord *staff = t.staff.data();
    for (int p = 0, n = t.staff.size(); p < n; ++p) {
        StaffRecord &s = staff[p];
        qint16 year = s.yearOfBirth;
        setYearIfAfter1900(year, s.dateOfBirth.year);
        s.yearOfBirth = year;
        commonUse.count(s.commonName);
        firstUse.count(s.firstName);
        secondUse.count(s.secondName);
        if (isValidReference(t.nations, s.nation))
            ++t.nations[s.nation].staffCount;
        rosters.place(s.club, p, s.clubJob);
        rosters.place(s.nationalClub, p, s.nationalClubJob);
    }
    commonUse.storeAndRefresh();
    firstUse.storeAndRefresh();
    secondUse.storeAndRefresh();

    progress.step(QStringLiteral("Updating index.dat"));
    updateDirectory(t);
}
