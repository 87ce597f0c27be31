#pragma once

// Transfer spreadsheets for the database in the given tables, in the importer's three-name-column
// layout: rows naming existing players (some by birth date with slashes, some by birth year
// only), new players, rows with unknown clubs or nations, and players listed as protected.
// The same tables and arguments always give the same rows.

#include <QString>

class Spreadsheet;
struct Tables;

struct SampleTransferPlan
{
    int rows = 60;
    int newPlayers = 12;   // rows naming players the database lacks (each is created)
    int erroredRows = 5;   // rows with a club or nation nothing matches
    int protectedRows = 3; // matched players also listed in the protected-players example
    int unnamedRows = 0;   // rows without a name: counted to be created, and nobody is
    // The rows that show what the review tells, first in the file: a club and a nation misspelt
    // (each an error with the database's name as a suggestion), two new players who are likely
    // existing ones (a letter of the name changed; the birth date a day off), a value that cannot
    // be read, a birth date written yyyy-mm-dd and a row without a name. Counted in the fields
    // above.
    bool showcase = false;
    static constexpr int showcaseRows = 7;
    // Of the showcase rows: the two likely existing players, the misspelt club and nation, the
    // row without a name.
    static constexpr int showcaseNewPlayers = 2;
    static constexpr int showcaseErroredRows = 2;
    static constexpr int showcaseUnnamedRows = 1;
};

class SampleTransfers
{
public:
    // The plan of the small sample, and of the benchmark: 300,000 rows, 100,000 new players.
    static SampleTransferPlan smallPlan();
    static SampleTransferPlan benchmarkPlan();
    // The plan for transfers.csv beside the sample database: the small plan, or 5,000 rows
    // (1,000 new players) beside the full-scale one, each after the showcase rows.
    static SampleTransferPlan samplePlan(bool small);

    // Fills the empty transfer sheet, and the protected-players sheet with the matched players it protects.
    static void fill(const Tables &tables, Spreadsheet &transfers, Spreadsheet &protectedPlayers,
                     const SampleTransferPlan &plan);
    // Writes folder/transfers.csv and the example folder/vlookup_protected_players.csv; false when
    // either could not be written, with the file and the system's reason in errorMessage.
    static bool write(const Tables &tables, const QString &folder, const SampleTransferPlan &plan = smallPlan(),
                      QString *errorMessage = nullptr);
};
