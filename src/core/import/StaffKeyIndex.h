#pragma once

// Players by name and birth date, and by name and birth year, as matching looks them up. Each
// distinct name key, date text and year text is given a number once; the two indexes are
// keyed by pairs of those numbers in flat tables. A full database so costs a few large arrays
// instead of two heap strings and two hash nodes per player, which took longer to build and
// to free than the matching itself.

#include "database/Text.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

// A flat table of 64-bit keys to ids, open addressing; a later insert of a key replaces the
// earlier id.
class IdTable
{
public:
    void reserve(qint64 count);
    void insert(quint64 key, qint32 id);
    // The id of key, or fallback.
    qint32 value(quint64 key, qint32 fallback) const;
    void clear();

private:
    static constexpr quint64 empty = ~quint64(0);
    size_t slotOf(quint64 key) const;
    void grow();

    // Key and id side by side: a look-up reads one place in memory.
    struct Slot
    {
        quint64 key;
        qint32 id;
    };
    std::vector<Slot> entries;
    size_t used = 0;
};

// Distinct texts numbered from 0 in the order first added, kept one after the other in one
// buffer: no string per text, and looked up from a view without a copy.
class TextIds
{
public:
    void reserve(qint64 more, qint64 characters);
    // The number of text, or -1.
    qint32 find(QStringView text) const;
    // The number of text, added when new.
    qint32 add(QStringView text);
    qint32 size() const { return count; }
    // Text number n.
    QStringView text(qint32 n) const
    {
        return QStringView(characters.data() + starts[size_t(n)], qsizetype(starts[size_t(n) + 1] - starts[size_t(n)]));
    }
    void clear();

private:
    size_t slotOf(QStringView text, uint hash) const;

    std::vector<QChar> characters;
    std::vector<quint32> starts{0}; // text n is characters [starts[n], starts[n + 1])
    // A slot holds a text's number (-1 when free) beside its hash, so that a look-up compares
    // texts only where the hashes agree.
    struct Slot
    {
        uint hash;
        qint32 id;
    };
    std::vector<Slot> table;
    qint32 count = 0;
};

class StaffKeyIndex
{
public:
    void reserve(qint64 players);
    // A player's name key ("first second" or the common name, as TransferMatcher::textKey makes
    // them) with the birth date text (dd.mm.yyyy) and birth year text. Returns the name key's number.
    qint32 insert(QStringView nameKey, QStringView dateText, QStringView yearText, qint32 id);
    // The name keys of the staff member at a position, by number (-1: none), for those who look
    // up players by name after the matching (the review's possible duplicates); and the accent
    // choice the keys were made with.
    void setNameKeysOf(qint32 position, qint32 commonKey, qint32 fullKey);
    qint32 commonKeyOf(qint32 position) const { return size_t(position) < keysOf.size() ? keysOf[size_t(position)].common : -1; }
    qint32 fullKeyOf(qint32 position) const { return size_t(position) < keysOf.size() ? keysOf[size_t(position)].full : -1; }
    const TextIds &nameKeys() const { return names; }
    qint32 staffCount() const { return staffInIndex; }
    Accents accents = Accents::Fold;
    void setStaffCount(qint32 count)
    {
        staffInIndex = count;
        keysOf.assign(size_t(count), Keys());
    }
    // The player named so, or fallback.
    qint32 byBirthDate(QStringView nameKey, QStringView dateText, qint32 fallback) const;
    qint32 byBirthYear(QStringView nameKey, QStringView yearText, qint32 fallback) const;
    void clear();

private:
    static quint64 pair(qint32 a, qint32 b) { return quint64(quint32(a)) << 32 | quint32(b); }

    struct Keys
    {
        qint32 common = -1;
        qint32 full = -1;
    };
    std::vector<Keys> keysOf;
    qint32 staffInIndex = 0;
    TextIds names;
    TextIds dateIds;
    TextIds yearIds;
    IdTable byDate;
    IdTable byYear;
};
