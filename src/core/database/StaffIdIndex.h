#pragma once

// Finds a staff record by the id it carries. In a consistent database every record's id is its
// position, and the answer is found without a table; a database whose ids and positions differ
// (it loads, with a notice) gets an index of its ids, built on the first id that is not its
// position. The import, the review and the change list address records by position and show
// ids: this is where the one becomes the other.

#include <QHash>

struct Tables;

class StaffIdIndex
{
public:
    explicit StaffIdIndex(const Tables &tables);

    // The position id when the record there carries it, otherwise the first record that does;
    // -1 when none does.
    qint32 position(qint32 id) const;
    // A record appended at position (by an import) is found under its id from now on.
    void appended(qint32 position);

private:
    const Tables &tables;
    mutable bool built = false;
    mutable QHash<qint32, qint32> positions;
};
