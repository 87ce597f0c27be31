#include "import/StaffKeyIndex.h"

#include <QHash>

namespace {

// Spreads the bits of a key over the table (a 64-bit finaliser).
quint64 mixed(quint64 key)
{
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
    size_t slotCount = 16;
    while (slotCount < size_t(count) * 2)
        slotCount *= 2;
    if (slotCount <= keys.size())
        return;
    std::vector<quint64> previousKeys(slotCount, empty);
    std::vector<qint32> previousIds(slotCount);
    previousKeys.swap(keys); // keys now the larger, empty table
    previousIds.swap(ids);
    used = 0;
    for (size_t i = 0; i < previousKeys.size(); ++i) {
        if (previousKeys[i] != empty)
            insert(previousKeys[i], previousIds[i]);
    }
}

size_t IdTable::slotOf(quint64 key) const
{
    const size_t mask = keys.size() - 1;
    size_t slot = size_t(mixed(key)) & mask;
    while (keys[slot] != empty && keys[slot] != key)
        slot = (slot + 1) & mask;
    return slot;
}

void IdTable::grow()
{
    reserve(qint64(used + 1) * 2);
}

void IdTable::insert(quint64 key, qint32 id)
{
    if (keys.empty() || (used + 1) * 2 > keys.size())
        grow();
    const size_t slot = slotOf(key);
    if (keys[slot] == empty) {
        keys[slot] = key;
        ++used;
    }
    ids[slot] = id;
}

qint32 IdTable::value(quint64 key, qint32 fallback) const
{
    if (keys.empty())
        return fallback;
    const size_t slot = slotOf(key);
    return keys[slot] == empty ? fallback : ids[slot];
}

void IdTable::clear()
{
    keys = {};
    ids = {};
    used = 0;
}

void TextIds::reserve(qint64 count, qint64 characterCount)
{
    characters.reserve(characters.size() + size_t(characterCount));
    starts.reserve(starts.size() + size_t(count));
    hashes.reserve(hashes.size() + size_t(count));
    size_t slotCount = 16;
    while (slotCount < (hashes.size() + size_t(count)) * 2)
        slotCount *= 2;
    if (slotCount > table.size()) {
        table.assign(slotCount, -1);
        for (size_t n = 0; n < hashes.size(); ++n) {
            const QStringView text(characters.data() + starts[n], qsizetype(starts[n + 1] - starts[n]));
            table[slotOf(text, hashes[n])] = qint32(n);
        }
    }
}

size_t TextIds::slotOf(QStringView text, uint hash) const
{
    const size_t mask = table.size() - 1;
    size_t slot = size_t(mixed(hash)) & mask;
    for (;; slot = (slot + 1) & mask) {
        const qint32 n = table[slot];
        if (n < 0)
            return slot;
        if (hashes[size_t(n)] == hash) {
            const QStringView held(characters.data() + starts[size_t(n)], qsizetype(starts[size_t(n) + 1] - starts[size_t(n)]));
            if (held == text)
                return slot;
        }
    }
}

qint32 TextIds::find(QStringView text) const
{
    if (table.empty())
        return -1;
    return table[slotOf(text, qHash(text))];
}

qint32 TextIds::add(QStringView text)
{
    if ((hashes.size() + 1) * 2 > table.size())
        reserve(qint64(hashes.size()) + 1, 0);
    const uint hash = qHash(text);
    const size_t slot = slotOf(text, hash);
    if (table[slot] >= 0)
        return table[slot];
    const qint32 n = qint32(hashes.size());
    characters.insert(characters.end(), text.begin(), text.end());
    starts.push_back(quint32(characters.size()));
    hashes.push_back(hash);
    table[slot] = n;
    return n;
}

void TextIds::clear()
{
    characters = {};
    starts = {0};
    hashes = {};
    table = {};
}

void StaffKeyIndex::reserve(qint64 players)
{
    names.reserve(players, players * 16);
    byDate.reserve(players);
    byYear.reserve(players);
}

void StaffKeyIndex::insert(QStringView nameKey, QStringView dateText, QStringView yearText, qint32 id)
{
    const qint32 name = names.add(nameKey);
    byDate.insert(pair(name, dateIds.add(dateText)), id);
    byYear.insert(pair(name, yearIds.add(yearText)), id);
}

qint32 StaffKeyIndex::byBirthDate(QStringView nameKey, QStringView dateText, qint32 fallback) const
{
    const qint32 name = names.find(nameKey);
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
    names.clear();
    dateIds.clear();
    yearIds.clear();
    byDate.clear();
    byYear.clear();
}
