#include "spreadsheet/Spreadsheet.h"

#include <QLocale>

QChar localeDelimiter = QLatin1Char(',');

namespace {

bool inRange(const QVector<SpreadsheetRow> &rows, int row, int column)
{
    return row >= 0 && row < rows.size() && column >= 0 && column < rows.at(row).size();
}

} // namespace

void initLocaleDelimiter()
{
    // A decimal comma would clash with a comma between cells, so such systems get ";".
    localeDelimiter = QLocale::system().decimalPoint() == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char(';');
}

Spreadsheet::Spreadsheet(bool repairDelimiters)
    : repairDelimiters(repairDelimiters)
{
}

void Spreadsheet::appendHeaderRow(const QStringList &cells)
{
    headerRows.append(cells);
}

void Spreadsheet::appendHeaderRow(const QString &cell)
{
    headerRows.append(SpreadsheetRow{cell});
}

void Spreadsheet::appendHeaderRow(const QString &cell1, const QString &cell2)
{
    headerRows.append(SpreadsheetRow{cell1, cell2});
}

void Spreadsheet::appendDataRow(const QStringList &cells)
{
    dataRows.append(cells);
}

void Spreadsheet::appendDataRow(const QString &cell)
{
    dataRows.append(SpreadsheetRow{cell});
}

void Spreadsheet::appendDataRow(const QString &cell1, const QString &cell2)
{
    dataRows.append(SpreadsheetRow{cell1, cell2});
}

void Spreadsheet::appendHeaderCell(const QString &text, int row)
{
    if (row >= 0 && row < headerRows.size())
        headerRows[row].append(text);
}

void Spreadsheet::appendNumberCell(int row, qint32 value)
{
    if (row >= 0 && row < dataRows.size())
        dataRows[row].append(QString::number(value));
}

void Spreadsheet::setNumberCell(int row, int column, qint32 value)
{
    if (row < 0 || row >= dataRows.size())
        return;
    SpreadsheetRow &cells = dataRows[row];
    // A short row gets the number as its new last cell: the result columns of a row are
    // appended in order, so the gap is never meant to be filled.
    if (column >= 0 && column < cells.size())
        cells[column] = QString::number(value);
    else
        cells.append(QString::number(value));
}

int Spreadsheet::headerCellCount(int row) const
{
    return row >= 0 && row < headerRows.size() ? headerRows.at(row).size() : 0;
}

int Spreadsheet::cellCount(int row) const
{
    return row >= 0 && row < dataRows.size() ? dataRows.at(row).size() : 0;
}

QStringList Spreadsheet::headerRow(int row) const
{
    return headerRows.value(row);
}

QStringList Spreadsheet::dataRow(int row) const
{
    return dataRows.value(row);
}

QStringView Spreadsheet::headerCellText(int row, int column, QString &) const
{
    return inRange(headerRows, row, column) ? QStringView(headerRows.at(row).at(column)) : QStringView();
}

QStringView Spreadsheet::cellText(int row, int column, QString &) const
{
    return inRange(dataRows, row, column) ? QStringView(dataRows.at(row).at(column)) : QStringView();
}

void Spreadsheet::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= dataRows.size() || column < 0)
        return;
    SpreadsheetRow &cells = dataRows[row];
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
}

void Spreadsheet::reserveDataRows(int rows)
{
    dataRows.reserve(dataRows.size() + qMax(rows, 0));
}

void Spreadsheet::clear()
{
    headerRows.clear();
    dataRows.clear();
}

QString Spreadsheet::headerCell(int row, int column) const
{
    return inRange(headerRows, row, column) ? headerRows.at(row).at(column) : QString();
}

QString Spreadsheet::cell(int row, int column) const
{
    return inRange(dataRows, row, column) ? dataRows.at(row).at(column) : QString();
}

QVariant Spreadsheet::cellVariant(int row, int column) const
{
    return inRange(dataRows, row, column) ? QVariant(dataRows.at(row).at(column)) : QVariant();
}

qint32 Spreadsheet::cellNumber(int row, int column) const
{
    if (!inRange(dataRows, row, column))
        return noNumber;
    const QString &text = dataRows.at(row).at(column);
    if (text.isEmpty() || text == QLatin1String("-"))
        return noNumber;
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

QString Spreadsheet::folderOfPath() const
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}
