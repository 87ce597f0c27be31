/*
 * Rebuilds the data derived from the loaded tables: club and national-club rosters, name use
 * counts, cached name text, per-nation club and staff counts, and the directory of index.dat.
 * validate sets every roster place to -1 and every counter to zero before it walks clubs,
 * officials and staff, so counts start fresh on each run. addToRoster puts a staff member's table
 * position into the roster places that the job code selects. Roster places are read and written
 * with memcpy at byte offsets of the packed ClubRecord.
 */
#include "database/Validation.h"

#include "app/ProgressWindow.h"
#include "database/Database.h"
#include "database/GameDate.h"
#include "database/Tables.h"
#include "database/Text.h"

#include <cstddef>
#include <cstring>

namespace {

// Roster places are unaligned 32-bit fields of a packed record, so they are read and written
// through memcpy.
char *slotsOf(ClubRecord &club, size_t fieldOffset)
{
    // The offset counts bytes from the start of the record.
    return reinterpret_cast<char *>(&club) + fieldOffset;
}

// The places are scanned in order and the position goes into the first one holding -1; the result
// is false when all are taken. For example, [7, -1, -1] with position 12 becomes [7, 12, -1].
bool placeInList(char *places, int size, qint32 staffPosition)
{
    for (int i = 0; i < size; ++i) {
        qint32 holder;
        std::memcpy(&holder, places + 4 * i, 4);
        if (holder == -1) {
            std::memcpy(places + 4 * i, &staffPosition, 4);
            return true;
        }
    }
    return false;
}

// A single slot takes the person only while it is free.
bool placeInSlot(char *slot, qint32 staffPosition)
{
    return placeInList(slot, 1, staffPosition);
}

constexpr size_t rosterStart = offsetof(ClubRecord, jobSlot1);
constexpr size_t rosterEnd = offsetof(ClubRecord, opaque475);
// The place counts used by addToRoster, 1+3+1+1+50+5+7+3, add up to these 71, so a single memset
// covers every roster.
static_assert(rosterEnd - rosterStart == 71 * 4, "the 71 roster places lie back to back");

void resetRosters(QVector<ClubRecord> &clubs)
{
    for (ClubRecord &club : clubs)
        std::memset(slotsOf(club, rosterStart), 0xFF, rosterEnd - rosterStart); // every slot -1
}

} // namespace

bool addToRoster(qint32 combinedClubId, qint32 staffPosition, qint8 jobCode)
{
    // A negative club reference means no club and counts as success.
    if (combinedClubId < 0)
        return true;
    ClubRecord *club = resolveClub(combinedClubId);
    // A reference that resolves to no club reports failure.
    if (!club)
        return false;

    char *slot1 = slotsOf(*club, offsetof(ClubRecord, jobSlot1));
    char *slots2to4 = slotsOf(*club, offsetof(ClubRecord, jobSlots2to4));
    char *slot5 = slotsOf(*club, offsetof(ClubRecord, jobSlot5));
    char *slot6 = slotsOf(*club, offsetof(ClubRecord, jobSlot6));
    char *squad = slotsOf(*club, offsetof(ClubRecord, squad));
    char *slots8 = slotsOf(*club, offsetof(ClubRecord, jobSlots8));
    char *slots9 = slotsOf(*club, offsetof(ClubRecord, jobSlots9));
    char *slots10 = slotsOf(*club, offsetof(ClubRecord, jobSlots10));

    switch (jobCode) {
    case 1:
        return placeInSlot(slot1, staffPosition);
    case 2:
    case 3:
    case 4:
        return placeInList(slots2to4, 3, staffPosition);
    case 5:
    case 7:
        return placeInSlot(slot5, staffPosition);
    case 6:
        return placeInSlot(slot6, staffPosition);
    case 8:
        return placeInList(slots8, 5, staffPosition);
    case 9:
        return placeInList(slots9, 7, staffPosition);
    case 10:
        return placeInList(slots10, 3, staffPosition);
    case 11:
        return placeInList(squad, 50, staffPosition);
    case 12:
    case 14:
        // The && stops early: when slot 5 is taken, the person is not put in the squad either.
        return placeInSlot(slot5, staffPosition) && placeInList(squad, 50, staffPosition);
    case 13:
        return placeInSlot(slot6, staffPosition) && placeInList(squad, 50, staffPosition);
    case 15: {
        // Both placements are attempted before the results are combined, so a full coaching list
        // still lets the person into the squad.
        const bool coach = placeInList(slots8, 5, staffPosition);
        const bool player = placeInList(squad, 50, staffPosition);
        return coach && player;
    }
    default: // 0, 16, 17 and anything else take no place
        return false;
    }
}

void validate(ProgressWindow &progress)
{
    Tables &t = tables();
    // The eight step calls below each need a step of their own on top of what the window already
    // counts.
    progress.setSteps(progress.maximum() + 8);

    progress.step(QStringLiteral("Resetting club rosters"));
    // The rosters must be emptied before the staff loop, or the places filled by the previous run
    // would stay taken and new placements would fail.
    resetRosters(t.clubs);
    resetRosters(t.natClubs);

    progress.step(QStringLiteral("Resetting name counters"));
    for (QVector<NameRecord> *names : {&t.commonNames, &t.firstNames, &t.secondNames}) {
        for (NameRecord &name : *names)
            name.useCount = 0;
    }

    progress.step(QStringLiteral("Setting name string data"));
    refreshCachedText(t.commonNames);
    refreshCachedText(t.firstNames);
    refreshCachedText(t.secondNames);

    progress.step(QStringLiteral("Resetting nation counters"));
    // Both counters are zeroed here because the club and staff loops below only increment them.
    for (NationRecord &nation : t.nations) {
        nation.clubCount = 0;
        nation.staffCount = 0;
    }

    progress.step(QStringLiteral("Validating club data"));
    // Only the club table counts toward nations, not natClubs, and a nation reference outside the
    // table is skipped.
    for (const ClubRecord &club : qAsConst(t.clubs)) {
        if (isValidReference(t.nations, club.nation))
            ++t.nations[club.nation].clubCount;
    }

    progress.step(QStringLiteral("Validating official data"));
    for (OfficialRecord &official : t.officials) {
        qint16 year = official.yearOfBirth;
        setYearIfAfter1900(year, official.dateOfBirth.year);
        official.yearOfBirth = year;
        countNameUse(t.firstNames, official.firstName);
        countNameUse(t.secondNames, official.secondName);
    }

    progress.step(QStringLiteral("Validating staff data"));
    for (int p = 0; p < t.staff.size(); ++p) {
        StaffRecord &staff = t.staff[p];
        qint16 year = staff.yearOfBirth;
        setYearIfAfter1900(year, staff.dateOfBirth.year);
        staff.yearOfBirth = year;
        countNameUse(t.commonNames, staff.commonName);
        countNameUse(t.firstNames, staff.firstName);
        countNameUse(t.secondNames, staff.secondName);
        if (isValidReference(t.nations, staff.nation))
            ++t.nations[staff.nation].staffCount;
        // p, the position in the staff table, is what the roster stores; the result of each
        // placement is ignored, so a full roster drops the person without a report.
        addToRoster(staff.club, p, staff.clubJob);
        addToRoster(staff.nationalClub, p, staff.nationalClubJob);
    }

    progress.step(QStringLiteral("Updating index.dat"));
    // The directory is recomputed last, once every table change above is done.
    updateDirectory();
}
