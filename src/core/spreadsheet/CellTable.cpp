#include "spreadsheet/CellTable.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The text and offsets of a large sheet fill a hundred megabytes or more, each page of which
// the system hands out on first touch. Where the system offers large pages, a large table asks
// for them: a few dozen faults instead of tens of thousands.
void adviseLargePages(const void *start, qint64 bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr large = 2 << 20;
    if (bytes < qint64(4 * large))
        return;
    const quintptr from = (quintptr(start) + large - 1) & ~(large - 1);
    const quintptr to = (quintptr(start) + quintptr(bytes)) & ~(large - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(start)
    Q_UNUSED(bytes)
#endif
}

// Blocks are allocated whole and never grown, so that text already in them is never copied.
constexpr qint64 defaultBlockCharacters = 1 << 16;
constexpr qint64 largestBlockCharacters = 1 << 28;

} // namespace

QStringView CellTable::cellText(int row, int column, QString &scratch) const
{
    const Row &r = rows[size_t(row)];
    if (column < r.textCells)
        return text(r, column);
    scratch = QString::number(number(row, column));
    return scratch;
}

QString CellTable::cell(int row, int column) const
{
    const Row &r = rows[size_t(row)];
    if (column < r.textCells)
        return text(r, column).toString();
    return QString::number(number(row, column));
}

QStringList CellTable::row(int row) const
{
    QStringList cells;
    const int n = cellCount(row);
    cells.reserve(n);
    for (int column = 0; column < n; ++column)
        cells.append(cell(row, column));
    return cells;
}

void CellTable::appendRow(const QStringList &cells)
{
    for (const QString &text : cells)
        appendCell(text.constData(), text.size());
    endRow();
}

void CellTable::startBlock(qint64 characters)
{
    // The cells of a row being built move along, so that a row lies within one block.
    qint64 partialStart = 0;
    qint64 partial = 0;
    if (!blocks.empty()) {
        const QString &last = blocks.back();
        partialStart = pending && pendingOffset < offsets.size() ? offsets[pendingOffset] : last.size();
        partial = last.size() - partialStart;
    }
    QString block;
    block.reserve(int(qBound(defaultBlockCharacters, characters + partial, largestBlockCharacters)));
    if (partial > 0) {
        block.append(blocks.back().constData() + partialStart, int(partial));
        blocks.back().truncate(int(partialStart));
        for (size_t i = pendingOffset; i < offsets.size(); ++i)
            offsets[i] -= quint32(partialStart);
    }
    adviseLargePages(block.constData(), qint64(block.capacity()) * 2);
    blocks.push_back(std::move(block));
}

void CellTable::appendCell(const QChar *text, int size)
{
    if (!pending) {
        pending = true;
        pendingOffset = offsets.size();
    }
    if (blocks.empty() || qint64(blocks.back().size()) + size > blocks.back().capacity())
        startBlock(size);
    QString &block = blocks.back();
    offsets.push_back(quint32(block.size()));
    block.append(text, size);
}

void CellTable::endRow()
{
    if (!pending) {
        pending = true;
        pendingOffset = offsets.size();
    }
    if (blocks.empty())
        startBlock(0);
    offsets.push_back(quint32(blocks.back().size()));
    rows.push_back({int(blocks.size() - 1), int(pendingOffset), int(offsets.size() - pendingOffset - 1),
                    int(numbers.size()), 0});
    pending = false;
}

void CellTable::appendNumber(int row, qint32 value)
{
    Row &r = rows[size_t(row)];
    if (r.numberCells == 0) {
        r.firstNumber = int(numbers.size());
    } else if (size_t(r.firstNumber + r.numberCells) != numbers.size()) {
        // Not the last row to get numbers: its numbers move to the end first.
        const size_t from = size_t(r.firstNumber);
        r.firstNumber = int(numbers.size());
        for (int i = 0; i < r.numberCells; ++i)
            numbers.push_back(numbers[from + size_t(i)]);
    }
    numbers.push_back(value);
    ++r.numberCells;
}

void CellTable::appendText(int row, const QString &text)
{
    rewrite(row, this->row(row) << text);
}

void CellTable::setNumber(int row, int column, qint32 value)
{
    const Row &r = rows[size_t(row)];
    if (column >= r.textCells && column < cellCount(row))
        numbers[size_t(r.firstNumber + column - r.textCells)] = value;
    else if (column >= 0 && column < r.textCells)
        setText(row, column, QString::number(value));
    else
        appendNumber(row, value);
}

void CellTable::setText(int row, int column, const QString &text)
{
    QStringList cells = this->row(row);
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
    rewrite(row, cells);
}

// Edits are rare (a header cell, a cell a user changed): the row is written anew at the end of
// the text and the old text left where it was.
void CellTable::rewrite(int row, const QStringList &cells)
{
    pending = true;
    pendingOffset = offsets.size();
    for (const QString &text : cells)
        appendCell(text.constData(), text.size());
    if (blocks.empty())
        startBlock(0);
    offsets.push_back(quint32(blocks.back().size()));
    rows[size_t(row)] = {int(blocks.size() - 1), int(pendingOffset), int(cells.size()), int(numbers.size()), 0};
    pending = false;
}

void CellTable::reserveRows(int count)
{
    if (count > 0)
        rows.reserve(rows.size() + size_t(count));
}

void CellTable::reserveCells(qint64 cells, qint64 moreRows)
{
    if (cells > 0) {
        offsets.reserve(offsets.size() + size_t(cells + moreRows));
        adviseLargePages(offsets.data(), qint64(offsets.capacity() * sizeof(quint32)));
    }
    if (moreRows > 0)
        rows.reserve(rows.size() + size_t(moreRows));
}

void CellTable::reserveText(qint64 characters)
{
    if (blocks.empty() || blocks.back().capacity() - qint64(blocks.back().size()) < characters)
        startBlock(characters);
}

void CellTable::clear()
{
    rows = {};
    blocks = {};
    offsets = {};
    numbers = {};
    pending = false;
    pendingOffset = 0;
}
