// The cell readers that go through the matching normalisers. They live apart from the rest of
// the table so that a program using spreadsheets without matching does not link the text tables.

#include "spreadsheet/Spreadsheet.h"

#include "database/Text.h"

QString Spreadsheet::cellDateKey(int row, int column) const
{
    return data.hasCell(row, column) ? dateKey(data.cell(row, column)) : QString();
}

QString Spreadsheet::cellMatchKey(int row, int column, Accents accents) const
{
    return data.hasCell(row, column) ? matchKey(data.cell(row, column), accents) : QString();
}
