/*
 * Three lookups on flat vectors with open addressing and linear probing: IdTable maps 64-bit keys
 * to ids, TextIds numbers distinct texts kept in one character buffer, and StaffKeyIndex joins
 * them. A player's name key, date text and year text each get a number from their own TextIds; the
 * pairs (name, date) and (name, year) are then the keys of byDate and byYear. Both kinds of table
 * keep at most half their slots in use, so a probe always reaches a free slot.
 */
#include "import/StaffKeyIndex.h"

#include <QHash>

namespace {

// Spreads the bits of a key over the table (a 64-bit finaliser).
quint64 mixed(quint64 key)
{
    // The tables take a key's low bits as its slot; a pair key holds the name number in its high
    // half, so without mixing every key with the same date number would start at the same slot.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return key;
}

} // namespace

void IdTable::reserve(qint64 count)
{
    // A power of two, at least 16 and at least twice count: count 100 gives 256, so a slot is
    // found by masking and the table stays at most half full.
    size_t slotCount = 16;
    while (slotCount < size_t(count) * 2)
        slotCount *= 2;
    // Never shrinks: a smaller request keeps the table as it is.
    if (slotCount <= entries.size())
        return;
    std::vector<Slot> previous(slotCount, Slot{empty, 0});
    previous.swap(entries); // entries now the larger, empty table
    // Each entry is inserted again, since its slot depends on the table's size.
    used = 0;
    for (const Slot &slot : previous) {
        if (slot.key != empty)
            insert(slot.key, slot.id);
    }
}

size_t IdTable::slotOf(quint64 key) const
{
    const size_t mask = entries.size() - 1;
    size_t slot = size_t(mixed(key)) & mask;
    // Stops at the key's own slot or at the first free one; the half-empty table ensures there is
    // a free one.
    while (entries[slot].key != empty && entries[slot].key != key)
        slot = (slot + 1) & mask;
    return slot;
}

void IdTable::grow()
{
    // With used 8 of 16 slots, reserve(18) asks for at least 36 slots and gets 64.
    reserve(qint64(used + 1) * 2);
}

void IdTable::insert(quint64 key, qint32 id)
{
    // Grows before probing, so the slot reference below stays valid; the reinserts inside reserve
    // never grow again, as the new table is large enough.
    if (entries.empty() || (used + 1) * 2 > entries.size())
        grow();
    Slot &slot = entries[slotOf(key)];
    // A key already present keeps its slot and count; only its id is replaced.
    if (slot.key == empty) {
        slot.key = key;
        ++used;
    }
    slot.id = id;
}

qint32 IdTable::value(quint64 key, qint32 fallback) const
{
    if (entries.empty())
        return fallback;
    const Slot &slot = entries[slotOf(key)];
    return slot.key == empty ? fallback : slot.id;
}

void IdTable::clear()
{
    entries = {};
    used = 0;
}

void TextIds::reserve(qint64 more, qint64 characterCount)
{
    // Room for more texts and their characters on top of those already held.
    characters.reserve(characters.size() + size_t(characterCount));
    starts.reserve(starts.size() + size_t(more));
    size_t slotCount = 16;
    while (slotCount < size_t(count + more) * 2)
        slotCount *= 2;
    if (slotCount > table.size()) {
        std::vector<Slot> previous(slotCount, Slot{0, -1});
        previous.swap(table); // table now the larger, empty one
        const size_t mask = table.size() - 1;
        for (const Slot &slot : previous) {
            if (slot.id < 0)
                continue;
            // Entries are placed by their stored hash, so no text is hashed or compared while
            // moving.
            size_t at = size_t(mixed(slot.hash)) & mask;
            while (table[at].id >= 0)
                at = (at + 1) & mask;
            table[at] = slot;
        }
    }
}

size_t TextIds::slotOf(QStringView text, uint hash) const
{
    const size_t mask = table.size() - 1;
    for (size_t slot = size_t(mixed(hash)) & mask;; slot = (slot + 1) & mask) {
        const Slot &s = table[slot];
        // A free slot ends the search: the text is not held, and add writes it there.
        if (s.id < 0)
            return slot;
        // Texts are compared only where the stored hashes agree.
        if (s.hash == hash) {
            const size_t n = size_t(s.id);
            if (QStringView(characters.data() + starts[n], qsizetype(starts[n + 1] - starts[n])) == text)
                return slot;
        }
    }
}

qint32 TextIds::find(QStringView text) const
{
    if (table.empty())
        return -1;
    return table[slotOf(text, uint(qHash(text)))].id;
}

qint32 TextIds::add(QStringView text)
{
    // Grows before probing, so the slot reference stays valid through the insertion.
    if (size_t(count + 1) * 2 > table.size())
        reserve(qint64(count) + 1, 0);
    const uint hash = uint(qHash(text));
    Slot &slot = table[slotOf(text, hash)];
    // A text already held keeps its number: each distinct text is numbered once.
    if (slot.id >= 0)
        return slot.id;
    characters.insert(characters.end(), text.begin(), text.end());
    // The new end offset closes the text: adding "ab" to an empty buffer makes starts {0, 2}.
    starts.push_back(quint32(characters.size()));
    slot = {hash, count};
    return count++;
}

void TextIds::clear()
{
    characters = {};
    // The leading 0 stays, since text n begins at starts[n].
    starts = {0};
    table = {};
    count = 0;
}

void StaffKeyIndex::reserve(qint64 players)
{
    // An estimate of 16 characters per name key; the buffer grows past it when needed.
    names.reserve(players, players * 16);
    byDate.reserve(players);
    byYear.reserve(players);
}

qint32 StaffKeyIndex::insert(QStringView nameKey, QStringView dateText, QStringView yearText, qint32 id)
{
    const qint32 name = names.add(nameKey);
    // A later player with the same name key and date text replaces the earlier one in byDate, and
    // likewise by year.
    byDate.insert(pair(name, dateIds.add(dateText)), id);
    byYear.insert(pair(name, yearIds.add(yearText)), id);
    return name;
}

void StaffKeyIndex::setNameKeysOf(qint32 position, qint32 commonKey, qint32 fullKey)
{
    // A position beyond the count given to setStaffCount extends the list with keys of -1.
    if (size_t(position) >= keysOf.size())
        keysOf.resize(size_t(position) + 1);
    keysOf[size_t(position)] = {commonKey, fullKey};
}

qint32 StaffKeyIndex::byBirthDate(QStringView nameKey, QStringView dateText, qint32 fallback) const
{
    const qint32 name = names.find(nameKey);
    // An unknown name or date text gives fallback without a probe, so pair only ever joins two
    // numbers that are not negative.
    const qint32 date = name < 0 ? -1 : dateIds.find(dateText);
    return date < 0 ? fallback : byDate.value(pair(name, date), fallback);
}

qint32 StaffKeyIndex::byBirthYear(QStringView nameKey, QStringView yearText, qint32 fallback) const
{
    const qint32 name = names.find(nameKey);
    const qint32 year = name < 0 ? -1 : yearIds.find(yearText);
    return year < 0 ? fallback : byYear.value(pair(name, year), fallback);
}

void StaffKeyIndex::clear()
{
    keysOf = {};
    staffInIndex = 0;
    names.clear();
    dateIds.clear();
    yearIds.clear();
    byDate.clear();
    byYear.clear();
}
