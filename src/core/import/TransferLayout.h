#pragma once

// The column layout of a transfer spreadsheet: one to three name columns, the 29 data columns
// in their fixed order, and, after matching, the eight result columns at the end of each row.
// The staff exports write this layout (with three name columns), the matcher and the import
// read it; the positions are named here once.

namespace transfer {

// How the names are given, from the header row: one "name" column, first and second name, or
// first, second and common name. The value is also the index of the last name column.
enum class NameColumns : int {
    One = 0,
    FirstAndSecond = 1,
    FirstSecondCommon = 2,
};

constexpr int nameColumnCount(NameColumns names)
{
    return int(names) + 1;
}

// The name columns, from position 0.
enum NameColumn : int {
    FirstName = 0, // or the whole name with NameColumns::One
    SecondName = 1,
    CommonName = 2,
};

// The data columns, numbered from 1 after the name columns.
enum DataColumn : int {
    BirthDate = 1,
    Nation,
    SecondNation,
    ContractStart, // the date the player joined the club
    ContractEnd,
    Value,
    Club,
    LoanClub, // "On loan from"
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
    Caps,
    Goals,
    CurrentAbility,
    PotentialAbility,
    HomeReputation,
    CurrentReputation,
    SquadNumber,
};

constexpr int dataColumnCount = 29;
constexpr int firstRatingColumn = Goalkeeper; // the 14 ratings run from Goalkeeper to LeftFoot
constexpr int ratingColumnCount = LeftFoot - Goalkeeper + 1;

// The sheet position of a data column.
constexpr int sheetColumn(NameColumns names, int dataColumn)
{
    return nameColumnCount(names) + dataColumn - 1;
}

// The result columns the matcher appends, as offsets from the first of them; the import reads
// them as the last eight cells of a row.
enum ResultColumn : int {
    StaffId = 0,
    Nation1Id,
    Nation2Id,
    ClubId,
    LoanClubId,
    IsProtected,
    IsErrored,
    IsNewPlayer,
};

constexpr int resultColumnCount = 8;

// The sheet position of a result cell in a row of the given size (result columns included).
constexpr int resultCell(int rowSize, ResultColumn column)
{
    return rowSize - resultColumnCount + column;
}

static_assert(SquadNumber == dataColumnCount, "29 data columns");
static_assert(ratingColumnCount == 14, "14 rating columns");

} // namespace transfer
