#pragma once

// What an import changed, row by row: each field of a staff or player record whose value the
// import changed (old and new value), and each player it created. Filled by
// TransferMatcher::importRows when asked for; the tab's review and `corvane-cli import --changes`
// show it.

struct Tables;

#include <QString>
#include <QStringList>
#include <QVector>

struct ImportChange
{
    // The fields an import writes, in the order it writes them; Created marks a new player.
    enum Field : quint8 {
        Created,
        Nation,
        SecondNation,
        Club,
        ContractStart,
        ContractEnd,
        Caps,
        Goals,
        Value,
        ReputationAmount,
        Goalkeeper,
        Sweeper,
        Defender,
        DefensiveMidfielder,
        Midfielder,
        AttackingMidfielder,
        Striker,
        WingBack,
        FreeRole,
        RightSide,
        LeftSide,
        CentralSide,
        RightFoot,
        LeftFoot,
        CurrentAbility,
        PotentialAbility,
        HomeReputation,
        CurrentReputation,
        WorldReputation,
        SquadNumber,
    };

    // Kept small: a long sheet's import changes some twenty fields on each of its rows.
    int row = 0;          // the data row
    qint32 staff = 0;     // the position of the staff record changed or created
    qint32 before = 0;    // dates as ImportChanges::dateValue
    qint32 after = 0;
    Field field = Created;
};

// Where an import's changes go, a row at a time once the row is applied (a new player's names
// included): kept in memory (ImportChanges), or written out as they come (TransferReports.h).
class ImportChangeSink
{
public:
    virtual ~ImportChangeSink() = default;
    // Called once before the first row with the number of data rows.
    virtual void reserveRows(int) {}
    virtual void addRow(const ImportChange *changes, int count) = 0;
};

class ImportChanges : public ImportChangeSink
{
public:
    QVector<ImportChange> items; // in row order

    // A row changes at most every field it writes and creates at most one player: room for all
    // of them at once, so the list is never copied to a larger one in the middle of the run (the
    // pages no row reaches are never touched).
    void reserveRows(int rows) override;
    void addRow(const ImportChange *changes, int count) override;

    // The changes of one data row, as a range of items.
    QPair<int, int> rowRange(int row) const;
    // The changes of one data row, one line each (describe).
    QStringList rowLines(const Tables &tables, int row) const;

    static QString fieldName(ImportChange::Field field); // "Club", "Value", "GK", ...
    // A value as the user reads it: nations and clubs by name, dates as dd.mm.yyyy, numbers.
    static QString valueText(const Tables &tables, ImportChange::Field field, qint32 value);
    // "Club: Lakeside United → Rovers FC", or "Created: Tom Baker (staff ID 7)".
    static QString describe(const Tables &tables, const ImportChange &change);
    // The name of the staff member at a position as the tables now hold it, and the id the
    // record carries (the Staff ID the user knows him by).
    static QString playerName(const Tables &tables, qint32 staffPosition);
    static qint32 staffId(const Tables &tables, qint32 staffPosition);

    // A game date packed into one number and back, for before and after.
    static qint32 dateValue(qint16 dayOfYear, qint16 year, qint32 isLeapYear);
};
