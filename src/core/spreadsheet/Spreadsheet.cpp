/*
 * Spreadsheet wraps two CellTables, one for header rows and one for data rows. Each accessor first
 * checks that the row or cell exists; when it does not, the accessor does nothing or returns an
 * empty list, view or string, zero or noNumber. Removing blank data rows records their positions
 * as read in removedRows, kept sorted, so that dataRowAsRead can map a current data row back to
 * the row as read. cellNumber takes a number cell's value directly and otherwise parses the cell's
 * text.
 */
#include "spreadsheet/Spreadsheet.h"

#include <QLocale>

#include <algorithm>

// Holds a comma until initLocaleDelimiter runs.
QChar localeDelimiter = QLatin1Char(',');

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
    headers.appendRow(cells);
}

void Spreadsheet::appendHeaderRow(const QString &cell)
{
    headers.appendRow(QStringList{cell});
}

void Spreadsheet::appendHeaderRow(const QString &cell1, const QString &cell2)
{
    headers.appendRow(QStringList{cell1, cell2});
}

void Spreadsheet::appendDataRow(const QStringList &cells)
{
    data.appendRow(cells);
}

void Spreadsheet::appendDataRow(const QString &cell)
{
    data.appendRow(QStringList{cell});
}

void Spreadsheet::appendDataRow(const QString &cell1, const QString &cell2)
{
    data.appendRow(QStringList{cell1, cell2});
}

void Spreadsheet::appendHeaderCell(const QString &text, int row)
{
    if (headers.hasRow(row))
        headers.appendText(row, text);
}

void Spreadsheet::appendNumberCell(int row, qint32 value)
{
    if (data.hasRow(row))
        data.appendNumber(row, value);
}

void Spreadsheet::setNumberCell(int row, int column, qint32 value)
{
    // A short row gets the number as its new last cell: the result columns of a row are
    // appended in order, so the gap is never meant to be filled.
    if (data.hasRow(row))
        data.setNumber(row, column, value);
}

int Spreadsheet::headerCellCount(int row) const
{
    return headers.hasRow(row) ? headers.cellCount(row) : 0;
}

int Spreadsheet::cellCount(int row) const
{
    return data.hasRow(row) ? data.cellCount(row) : 0;
}

QStringList Spreadsheet::headerRow(int row) const
{
    return headers.hasRow(row) ? headers.row(row) : QStringList();
}

QStringList Spreadsheet::dataRow(int row) const
{
    return data.hasRow(row) ? data.row(row) : QStringList();
}

void Spreadsheet::readDataRow(int row, QVector<QString> &cells) const
{
    if (data.hasRow(row))
        data.readRow(row, cells);
    else
        cells.clear();
}

QStringView Spreadsheet::headerCellText(int row, int column, QString &scratch) const
{
    return headers.hasCell(row, column) ? headers.cellText(row, column, scratch) : QStringView();
}

QStringView Spreadsheet::cellText(int row, int column, QString &scratch) const
{
    return data.hasCell(row, column) ? data.cellText(row, column, scratch) : QStringView();
}

void Spreadsheet::setCell(int row, int column, const QString &text)
{
    if (data.hasRow(row) && column >= 0)
        data.setText(row, column, text);
}

void Spreadsheet::reserveDataRows(int rows)
{
    data.reserveRows(rows);
}

// setText fills every missing cell before column count - 1 with an empty one, so the row ends up
// with exactly count cells; a row that already has count cells or more is left as it is.
void Spreadsheet::padHeaderRow(int row, int count)
{
    if (headers.hasRow(row) && headers.cellCount(row) < count)
        headers.setText(row, count - 1, QString());
}

void Spreadsheet::padDataRow(int row, int count)
{
    if (data.hasRow(row) && data.cellCount(row) < count)
        data.setText(row, count - 1, QString());
}

// Narrow rows are checked on their bytes in place; wide rows and number cells (cell() returns
// false for them) go through cellText and trim. A number's text is never empty, so a row holding a
// number cell is never blank.
bool Spreadsheet::isBlankDataRow(int row) const
{
    QString scratch;
    CellTable::Latin1Cells cells;
    const bool narrow = dataRowLatin1(row, cells);
    for (int column = 0; column < cellCount(row); ++column) {
        // Read where the bytes lie: nearly every row is told from its first character.
        QLatin1String bytes;
        if (narrow && cells.cell(column, bytes)) {
            if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return !QChar(uchar(c)).isSpace(); }))
                return false;
            continue;
        }
        if (!data.cellText(row, column, scratch).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Each read position is computed before removeRows runs, against the removedRows of earlier calls,
// so the numbers stay in read order across repeated calls.
int Spreadsheet::removeBlankDataRows()
{
    std::vector<bool> blank(size_t(data.rowCount()), false);
    QVector<int> asRead;
    for (int row = 0; row < data.rowCount(); ++row) {
        if (isBlankDataRow(row)) {
            blank[size_t(row)] = true;
            asRead.append(dataRowAsRead(row));
        }
    }
    if (asRead.isEmpty())
        return 0;
    data.removeRows(blank);
    removedRows += asRead;
    // dataRowAsRead stops at the first larger entry, so the list must stay sorted.
    std::sort(removedRows.begin(), removedRows.end());
    return asRead.size();
}

// Walks the sorted removed rows, stepping past each one at or below the running position. With
// removedRows {2, 5}, row 4 goes to 5 and then to 6; the rows kept are 0, 1, 3, 4 and 6, so index
// 4 is read row 6.
int Spreadsheet::dataRowAsRead(int row) const
{
    int asRead = row;
    for (const int removed : removedRows) {
        if (removed > asRead)
            break;
        ++asRead;
    }
    return asRead;
}

void Spreadsheet::clear()
{
    headers.clear();
    data.clear();
    removedRows.clear();
}

QString Spreadsheet::headerCell(int row, int column) const
{
    return headers.hasCell(row, column) ? headers.cell(row, column) : QString();
}

QString Spreadsheet::cell(int row, int column) const
{
    return data.hasCell(row, column) ? data.cell(row, column) : QString();
}

QVariant Spreadsheet::cellVariant(int row, int column) const
{
    return data.hasCell(row, column) ? QVariant(data.cell(row, column)) : QVariant();
}

// A missing cell, an empty cell or a lone "-" gives noNumber. Text that toInt rejects gives 0.
qint32 Spreadsheet::cellNumber(int row, int column) const
{
    if (!data.hasCell(row, column))
        return noNumber;
    if (data.isNumber(row, column))
        return data.number(row, column);
    QString scratch;
    const QStringView text = data.cellText(row, column, scratch);
    if (text.isEmpty() || text == QLatin1String("-"))
        return noNumber;
    // Plain digits, as nearly every number cell holds, without a copy of the text.
    const bool negative = text.front() == QLatin1Char('-');
    // Nine digits at most (999,999,999 < 2^31), so the loop cannot overflow. For "-42": value
    // becomes 4, then 42, and i reaches 3, giving -42. For "12a" the loop stops at i = 2, so the
    // text goes on to toInt.
    if (text.size() - int(negative) > 0 && text.size() - int(negative) <= 9) {
        qint32 value = 0;
        int i = int(negative);
        for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
            value = value * 10 + (text[i].unicode() - '0');
        if (i == text.size())
            return negative ? -value : value;
    }
    bool ok = false;
    const qint32 value = text.toString().toInt(&ok, 10);
    return ok ? value : 0;
}

// Keeps the trailing slash: "dir/file.csv" gives "dir/", and a path with no slash gives an empty
// string.
QString Spreadsheet::folderOfPath() const
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}
