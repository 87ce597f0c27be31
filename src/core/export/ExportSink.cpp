/*
 * Keeps an export's rows in memory: cells collect in the current row until endRow appends it to
 * dataRows.
 */
#include "export/ExportSink.h"

void ExportTable::begin(quint32 rows)
{
    announcedRows = rows;
}

void ExportTable::headerRow(const QStringList &cells)
{
    headerRows.append(cells);
}

void ExportTable::text(QStringView cell)
{
    row.append(cell.toString());
}

void ExportTable::number(qint64 value)
{
    row.append(QString::number(value));
}

void ExportTable::empty()
{
    row.append(QString());
}

int ExportTable::addShared(QStringView cell)
{
    sharedCells.append(cell.toString());
    // Each handle is the text's index, from 0.
    return sharedCells.size() - 1;
}

void ExportTable::shared(int handle)
{
    row.append(sharedCells.at(handle));
}

bool ExportTable::endRow()
{
    dataRows.append(row);
    row.clear();
    // Always true, so an export into a table never stops early.
    return true;
}
