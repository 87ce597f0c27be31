#pragma once

// Matching a transfer spreadsheet against the loaded database, and applying the matched rows.
// Widget-free: the "Transfer Import" tab and corvane-cli both drive it, and it reports its
// progress through a TransferObserver.

#include "import/ImportChanges.h"
#include "import/ImportSettings.h"
#include "import/LookupTable.h"
#include "import/StaffKeyIndex.h"
#include "import/TransferLayout.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVector>


class EventPacer;
class QBitArray;
class Spreadsheet;
struct StaffRecord;
struct Tables;

// Result-cell markers.
constexpr qint32 noneMarker = -1;
constexpr qint32 notGiven = -126;
constexpr qint32 notFound = -127;

struct MatchCounts
{
    qint32 matched = 0;          // "Players matched"
    qint32 toBeCreated = 0;      // "Players to be created"
    qint32 protectedPlayers = 0; // "Protected players"
    qint32 errored = 0;          // "Rows with errors"
};

// What the tab shows while a run goes on: the summary label, its own progress bar, and the
// window's event processing (paced by the caller of processEvents, see EventPacer). Through
// cancelRequested the user can stop a run; it is asked once per row.
class TransferObserver
{
public:
    virtual ~TransferObserver() = default;
    virtual void setSummary(const QString &) {}
    virtual void setProgressRange(int /*maximum*/) {}
    virtual void setProgressValue(int) {}
    virtual void processEvents() {}
    virtual bool cancelRequested() const { return false; }
};

class TransferMatcher
{
public:
    // The matcher reads tables while matching and changes them while importing.
    TransferMatcher(Tables &tables, Spreadsheet &sheet, const ImportSettings &settings);
    ~TransferMatcher();

    // Reads the header row: how many name columns come before the data columns.
    void detectNameColumns();
    // Why the sheet cannot be a transfer spreadsheet, after detectNameColumns and before
    // matchRows: it is one of Corvane's exports in another layout, its header and most of its
    // rows are too short for the layout, or its birth-date column holds a date in fewer than
    // half of its rows. Empty when it may be one; the header's own texts are free.
    QString sheetProblem() const;
    // The whole matching run: the four labelled preparation steps, the lookup files of the
    // working directory, the eight result columns appended to every row. Changes nothing in
    // the database. A run the observer cancels returns at once with only some rows matched:
    // the sheet is then not to be saved or imported. The maps it builds are kept for
    // rematchRow until releaseMatchMaps.
    MatchCounts matchRows(TransferObserver *observer = nullptr);
    // Applies the matched rows to the tables in memory ("Import Data"); only after matchRows.
    // Reads the last eight cells of each row as its result cells. With changes, every field the
    // import changed and every player it created goes there, a row at a time. With rows, only
    // the rows whose bit is set are applied; without, every row the import can apply. Returns
    // how many rows it would have applied that rows left out. A run the observer cancels
    // returns at once with only some rows applied: the caller puts back the tables it kept.
    int importRows(TransferObserver *observer = nullptr, ImportChangeSink *changes = nullptr,
                   const QBitArray *rows = nullptr);

    // After matchRows, for fixing a row in place. The caller changes a cell of the row in the
    // spreadsheet; rematchRow then works out the row's eight result cells again, with the maps
    // and lookup files of the matching run. False when there is no such row or the maps were
    // released.
    bool rematchRow(int row);
    // Makes the row a match of the staff member carrying staffId ("Same player"), also when it
    // is matched again later; a negative staffId gives the row back to its cells. False when no
    // staff record carries staffId.
    bool setRowStaff(int row, qint32 staffId);
    // The staff ID the user chose for the row, or -1.
    qint32 chosenStaff(int row) const;
    // Frees what only rematchRow needs (the command line matches once).
    void releaseMatchMaps();
    // The players' keys the matching built, until releaseMatchMaps; a review finds possible
    // duplicates through them without working them out again.
    const StaffKeyIndex *staffKeys() const;

    // The preparation steps of a matching run, usable on their own.
    static void buildClubIds(const Tables &tables, KeyMap &clubIds, bool longNames, Accents accents);
    static void buildNationIds(const Tables &tables, KeyMap &nationIds, Accents accents);
    // A full database takes longer than a window may go without processing its events: with a
    // pacer, events are processed along the way.
    static void buildStaffKeys(const Tables &tables, StaffKeyIndex &index, int yearAdjustment, Accents accents,
                               EventPacer *pacer = nullptr);
    // Reads vlookup_protected_players.csv (creating it when missing), fills protectedStaffIds
    // from the date map and writes the file back with the staff ID found for every row.
    void loadProtectedStaff(const StaffKeyIndex &staffKeys);
    // The fallback club lookup: the key with each affix word added or removed, at either end.
    static qint32 resolveClubVariant(const QString &clubKey, const QStringList &clubAffixes, const KeyMap &clubIds);

    transfer::NameColumns names = transfer::NameColumns::One;
    // The sheet position of data column j (transfer::DataColumn).
    int dataColumn(int j) const { return transfer::sheetColumn(names, j); }
    QVector<qint32> protectedStaffIds;

    // Elapsed milliseconds for the tab's timing boxes: the spreadsheet's loadTimer read at the end
    // of matchRows (-1 when that timer was never started), and the whole of importRows.
    qint64 loadMilliseconds = -1;
    qint64 importMilliseconds = -1;

    static const QStringList &resultHeaders(); // the eight result column headers

    // The key a name or club text is matched by: as the game would store it, blanks collapsed
    // and trimmed, then matchKey.
    static QString textKey(const QString &text, Accents accents);
    // How a birth-date cell is written: in full (or any form dateKey reads), with a two-digit
    // year, or as a spreadsheet program's day number.
    enum class BirthDateForm { Written, TwoDigitYear, SerialNumber };
    // Two-digit years below the pivot are of this century, the others of the last.
    static constexpr int twoDigitYearPivot = 30;
    // dateKey, with "yyyy-mm-dd" read as well; "d.m.yy" (or with "/" or "\" between) as "dd.mm.yyyy" by
    // the pivot, and a five-digit number as the date a spreadsheet program means by it. form
    // receives which it was.
    static QString birthDateKey(const QString &text, BirthDateForm *form = nullptr);
    // Whether the import can read the cell as a contract date (otherwise it leaves the date alone).
    static bool readsAsDate(const QString &cell);
    // Whether the import can read the cell as a new player's birth date.
    static bool readsAsBirthDate(const QString &cell);
    // The name key of a data row, from its name columns.
    QString rowNameKey(int row) const;
    bool rowHasNameText(int row) const { return hasNameText(sheet, names, row); }
    // Whether a name cell of the row holds more than blanks.
    static bool hasNameText(const Spreadsheet &sheet, transfer::NameColumns names, int row);
    // Whether a name cell of the row would be stored with a "?" in it: a sign the game cannot
    // hold, or one the sheet already held.
    bool rowHasUnstorableName(int row) const;

private:
    struct MatchState;
    struct RowResult;
    RowResult resolveRow(MatchState &state, int row) const;
    static void keepNewKey(MatchState &state, int row, const QString &key);
    // A new player's first, second and common names, found in or added to the name tables.
    void writeNames(int row, StaffRecord &staff) const;

    Tables &tables;
    Spreadsheet &sheet;
    ImportSettings settings;
    std::unique_ptr<MatchState> state;
};
