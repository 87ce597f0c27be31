/*
 * Turns a staff id into a record position. When the id equals a position holding it, no table is
 * needed; otherwise a hash of every id is built once, on first need, and appended keeps it current
 * after that.
 */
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
        // Walking backwards lets lower positions overwrite higher ones: ids 5,3,3 map 3 to
        // position 1.
        for (qint32 p = staff.size() - 1; p >= 0; --p)
            positions.insert(qint32(staff.at(p).id), p); // the first record with an id wins (a copy: the field is unaligned)
    }
    return positions.value(id, -1);
}

void StaffIdIndex::appended(qint32 position)
{
    if (!built || !isValidReference(tables.staff, position))
        return;
    const qint32 id = tables.staff.at(position).id;
    if (!positions.contains(id))
        positions.insert(id, position);
}
