/*
 * Finds or appends name records by exact text and nation through a hash built once over the table,
 * so each lookup is a hash probe instead of a scan. The constructor records the first position of
 * each (cachedText, nation) pair. findOrAdd inserts every record it appends into the hash, so the
 * hash stays current only while nothing else changes the table.
 */
#include "import/NameIndex.h"

#include "database/Tables.h"
#include "database/Text.h"

NameIndex::NameIndex(QVector<NameRecord> &names)
    : table(names)
{
    firstPosition.reserve(table.size());
    for (int i = 0; i < table.size(); ++i) {
        const QPair<QString, qint32> key(table[i].cachedText, table[i].nation);
        // Keeping only the first position makes a repeated pair resolve to the earliest record, as
        // a front-to-back scan would.
        if (!firstPosition.contains(key))
            firstPosition.insert(key, i);
    }
}

qint32 NameIndex::findOrAdd(const QString &text, qint32 nation)
{
    if (text.isEmpty())
        return -1;
    // The search compares the nation as given; a new name stores -1 for a nation that does not exist.
    const auto found = firstPosition.constFind(qMakePair(text, nation));
    if (found != firstPosition.constEnd())
        return found.value();

    const qint32 position = table.size();
    NameRecord name;
    encodeRecordText(text, name.text, sizeof(name.text));
    name.id = position;
    name.nation = isValidReference(tables().nations, nation) ? nation : -1;
    name.useCount = 0;
    // cachedText holds the unencoded text the hash is keyed on, so the index never has to decode
    // the fixed-size field.
    name.cachedText = text;
    table.append(name);
    const QPair<QString, qint32> storedKey(text, name.nation);
    if (!firstPosition.contains(storedKey))
        firstPosition.insert(storedKey, position);
    return position;
}
