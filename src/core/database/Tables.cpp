#include "database/Tables.h"

Tables &tables()
{
    static Tables instance;
    return instance;
}

void Tables::clear()
{
    *this = Tables();
}

ClubRecord *resolveClub(qint64 combinedId)
{
    Tables &t = tables();
    if (combinedId < 0)
        return nullptr;
    if (combinedId < t.clubs.size())
        return &t.clubs[int(combinedId)];
    const qint64 national = combinedId - t.clubs.size();
    if (national < t.natClubs.size())
        return &t.natClubs[int(national)];
    return nullptr;
}
