#include "database/StaffIdIndex.h"

#include "database/Tables.h"

StaffIdIndex::StaffIdIndex(const Tables &tables)
    : tables(tables)
{
}

qint32 StaffIdIndex::position(qint32 id) const
{
    const QVector<StaffRecord> &staff = tables.staff;
    if (isValidReference(staff, id) && staff.at(id).id == id)
        return id;
    if (!built) {
        built = true;
        positions.reserve(staff.size());
        for (qint32 p = staff.size() - 1; p >= 0; --p)
            positions.insert(staff.at(p).id, p); // the first record with an id wins
    }
    return positions.value(id, -1);
}

void StaffIdIndex::appended(qint32 position)
{
    if (built && isValidReference(tables.staff, position) && !positions.contains(tables.staff.at(position).id))
        positions.insert(tables.staff.at(position).id, position);
}
