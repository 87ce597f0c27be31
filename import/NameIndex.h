#pragma once

// findOrAddName for many names at once: the same answers, but the name table is indexed once
// by (text, nation) instead of being scanned for every name. An import that creates a hundred
// thousand players would otherwise scan a table of a hundred thousand names each time.
// The index must be the only writer of its table while it lives.

#include "database/Records.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

class NameIndex
{
public:
    explicit NameIndex(QVector<NameRecord> &table);

    // The first name whose text and nation are exactly these, or a new one appended; -1 for an empty text.
    qint32 findOrAdd(const QString &text, qint32 nation);

private:
    QVector<NameRecord> &table;
    QHash<QPair<QString, qint32>, qint32> firstPosition;
};
