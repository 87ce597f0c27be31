/*
 * Empties the table set and resolves combined club ids; the const overload reuses the non-const
 * one.
 */
#include "database/Tables.h"

void Tables::clear()
{
    *this = Tables();
}

ClubRecord *resolveClub(Tables &t, qint64 combinedId)
{
    if (combinedId < 0)
        return nullptr;
    if (combinedId < t.clubs.size())
        return &t.clubs[int(combinedId)];
    // With 100 clubs, combined id 103 becomes nat_club.dat position 3.
    const qint64 national = combinedId - t.clubs.size();
    if (national < t.natClubs.size())
        return &t.natClubs[int(national)];
    return nullptr;
}

const ClubRecord *resolveClub(const Tables &t, qint64 combinedId)
{
    return resolveClub(const_cast<Tables &>(t), combinedId);
}
