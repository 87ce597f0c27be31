// The cell readers that go through the matching normalisers. They live apart from the rest of
// the table so that a program using spreadsheets without matching does not link the text tables.

#include "spreadsheet/Spreadsheet.h"

#include "database/Text.h"

QString Spreadsheet::cellDateKey(int row, int column) const
{
    if (row < 0 || row >= dataRows.size() || column < 0 || column >= dataRows.at(row).size())
        return QString();
    return dateKey(dataRows.at(row).at(column));
}

QString Spreadsheet::cellMatchKey(int row, int column, Accents accents) const
{
    if (row < 0 || row >= dataRows.size() || column < 0 || column >= dataRows.at(row).size())
        return QString();
    return matchKey(dataRows.at(row).at(column), accents);
}
