#pragma once

// Record text and the name tables: decoding and encoding of the game's Latin-1 text fields
// with their seventeen special letters, the normalisers used for matching and exporting, the
// lookups that turn a reference into display text, and the name tables' find-or-add.

#include "database/Records.h"

struct Tables;

#include <QString>
#include <QVector>

// Whether the matching normalisers fold accented letters to their plain letters ("Ignore
// accents", the start-up choice) or keep them ("Use accents").
enum class Accents { Fold, Keep };

// Shown for a reference at or beyond the end of its table.
extern const QString outOfRangeText; // "[Error: Out of range]"

// Builds the special-letter and accent-folding tables; called once at start-up (safe to call again).
void initTextTables();

QString decodeRecordText(const char *field, int width);
// Letters outside the game's set are stored as their base letter (ł as l), words of other
// scripts in Latin letters ("Иван" as "Ivan"), and what has neither as "?".
void encodeRecordText(const QString &text, char *field, int width);
// The text as a record field would hold it once stored and read back; a no-break space of a
// spreadsheet cell becomes a blank.
QString storableText(const QString &text);

// Lower case, accents folded with Accents::Fold, "," and ";" to "_".
QString matchKey(const QString &text, Accents accents);
QString foldedText(const QString &text, Accents accents); // as matchKey without lower-casing
QString dateKey(const QString &text);    // "/" and "\" to ".", one-digit day and month padded

// Lookups by reference: negative gives "", at or beyond the end gives outOfRangeText.
QString nameText(const QVector<NameRecord> &table, qint64 ref);
QString nameKey(const QVector<NameRecord> &table, qint64 ref, Accents accents);
QString nameFolded(const QVector<NameRecord> &table, qint64 ref, Accents accents);
QString nameForExport(const QVector<NameRecord> &table, qint64 ref);
// The same two written into `into`, whose room is reused: for the exports, which ask for a
// hundred thousand names.
void nameFolded(const QVector<NameRecord> &table, qint64 ref, Accents accents, QString &into);
void nameForExport(const QVector<NameRecord> &table, qint64 ref, QString &into);
QString clubName(const Tables &tables, qint64 combinedId);
QString clubNameFolded(const Tables &tables, qint64 combinedId, Accents accents);
QString clubNameForExport(const Tables &tables, qint64 combinedId);
QString nationName(const Tables &tables, qint64 ref);
QString nationNameForExport(const Tables &tables, qint64 ref);
QString competitionName(const Tables &tables, qint64 ref); // club_comp.dat

bool hasCommonName(const Tables &tables, const StaffRecord &staff);
QString staffDisplayName(const Tables &tables, qint64 staffRef);

void countNameUse(QVector<NameRecord> &table, qint64 ref); // useCount + 1, capped at 127
void refreshCachedText(QVector<NameRecord> &table);
// Drops findOrAddName's index of the table; needed only after changing a name's cachedText or
// nation in place (reloads, refreshes and appends are noticed on their own).
void invalidateNameIndex(const QVector<NameRecord> &table);
// The first name with exactly this text and nation, or a new one appended (with nation -1 when
// nation is no position in nations); -1 for an empty text.
qint32 findOrAddName(QVector<NameRecord> &table, const QString &text, qint32 nation, const QVector<NationRecord> &nations);
