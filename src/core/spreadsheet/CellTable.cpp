#include "spreadsheet/CellTable.h"

#include "shell/LargePages.h"

#include <QtGlobal>

#include <cstring>

namespace {

// Blocks are allocated whole and never grown, so that text already in them is never copied.
constexpr qint64 defaultBlockBytes = 1 << 17;
constexpr qint64 largestBlockBytes = 1 << 29;

} // namespace

QStringView CellTable::cellText(int row, int column, QString &scratch) const
{
    const Row &r = rows[size_t(row)];
    if (column >= r.textCells) {
        scratch = QString::number(number(row, column));
        return scratch;
    }
    qsizetype length = 0;
    const char *at = textAt(r, column, &length);
    if (r.wide)
        return QStringView(reinterpret_cast<const char16_t *>(at), length);
    // Widened into scratch's own room, which a caller going cell by cell reuses.
    scratch.resize(int(length));
    ushort *out = reinterpret_cast<ushort *>(scratch.data());
    for (qsizetype i = 0; i < length; ++i)
        out[i] = uchar(at[i]);
    return scratch;
}

QString CellTable::cell(int row, int column) const
{
    const Row &r = rows[size_t(row)];
    if (column >= r.textCells)
        return QString::number(number(row, column));
    qsizetype length = 0;
    const char *at = textAt(r, column, &length);
    if (r.wide)
        return QString(reinterpret_cast<const QChar *>(at), int(length));
    return QString::fromLatin1(at, int(length));
}

// Text of one row kept wide beside text of one kept narrow.
bool CellTable::sameMixedText(const char *wide, const char *narrow, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        char16_t c;
        std::memcpy(&c, wide + 2 * i, sizeof c);
        if (c != uchar(narrow[i]))
            return false;
    }
    return true;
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

void CellTable::readRow(int row, QVector<QString> &cells) const
{
    const Row &r = rows[size_t(row)];
    const int n = cellCount(row);
    cells.resize(n);
    for (int column = 0; column < n; ++column) {
        QString &out = cells[column];
        if (column >= r.textCells) {
            // The decimal text of the number, written in place.
            const qint32 value = number(row, column);
            quint32 magnitude = value < 0 ? 0u - quint32(value) : quint32(value);
            ushort digits[11];
            int count = 0;
            do {
                digits[count++] = ushort('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude != 0);
            out.resize(count + (value < 0 ? 1 : 0));
            ushort *to = reinterpret_cast<ushort *>(out.data());
            if (value < 0)
                *to++ = '-';
            while (count > 0)
                *to++ = digits[--count];
            continue;
        }
        qsizetype length = 0;
        const char *at = textAt(r, column, &length);
        out.resize(int(length));
        ushort *to = reinterpret_cast<ushort *>(out.data());
        if (r.wide) {
            std::memcpy(to, at, size_t(length) * 2);
        } else {
            for (qsizetype i = 0; i < length; ++i)
                to[i] = uchar(at[i]);
        }
    }
}

void CellTable::appendRow(const QStringList &cells)
{
    for (const QString &text : cells)
        appendCell(text.constData(), text.size());
    endRow();
}

void CellTable::startBlock(qint64 bytes)
{
    // The cells of a row being built move along, so that a row lies within one block. A wide
    // row starts at an even offset, here as in the block it leaves.
    const qint64 partialStart = pending ? pendingStart : 0;
    const qint64 partial = pending && !blocks.empty() ? blocks.back().size - partialStart : 0;
    Block block;
    block.capacity = qMax(qBound(defaultBlockBytes, bytes + partial, largestBlockBytes), bytes + partial);
    block.bytes.reset(new char[size_t(block.capacity)]);
    if (partial > 0) {
        std::memcpy(block.bytes.get(), blocks.back().bytes.get() + partialStart, size_t(partial));
        block.size = partial;
        blocks.back().size = partialStart;
    }
    pendingStart = 0; // the cells' offsets from the row's start stay as they were
    adviseLargePages(block.bytes.get(), block.capacity);
    blocks.push_back(std::move(block));
}

// The row being built met a character beyond Latin-1: its cells so far become UTF-16, in place
// at the end of the block (from the last character back, so nothing is overwritten before it
// is read), with room for comingBytes more.
void CellTable::widenPendingRow(qint64 comingBytes)
{
    qint64 count = blocks.empty() ? 0 : blocks.back().size - pendingStart;
    if (blocks.empty() || ((pendingStart + 1) & ~qint64(1)) + 2 * count + comingBytes > blocks.back().capacity) {
        startBlock(2 * count + comingBytes + 1);
        count = blocks.back().size;
    }
    if (!pendingLong && 2 * count > shortOffsetLimit)
        lengthenPendingOffsets();
    Block &block = blocks.back();
    const qint64 start = pendingStart;
    const qint64 wideStart = (start + 1) & ~qint64(1);
    char *const base = block.bytes.get();
    for (qint64 i = count - 1; i >= 0; --i) {
        const char16_t c = uchar(base[start + i]);
        std::memcpy(base + wideStart + 2 * i, &c, sizeof c);
    }
    if (pendingLong) {
        for (size_t i = pendingOffset; i < longOffsets.size(); ++i)
            longOffsets[i] *= 2;
    } else {
        for (size_t i = pendingOffset; i < offsets.size(); ++i)
            offsets[i] = quint16(offsets[i] * 2);
    }
    pendingStart = wideStart;
    block.size = wideStart + 2 * count;
    pendingWide = true;
}

// The row being built outgrew offsets of sixteen bits: its offsets move to the long ones.
void CellTable::lengthenPendingOffsets()
{
    const size_t first = longOffsets.size();
    longOffsets.insert(longOffsets.end(), offsets.begin() + qptrdiff(pendingOffset), offsets.end());
    offsets.resize(pendingOffset);
    pendingOffset = first;
    pendingLong = true;
}

void CellTable::beginPendingRow()
{
    if (!pending) {
        pending = true;
        pendingWide = false;
        pendingLong = false;
        pendingOffset = offsets.size();
        pendingStart = blocks.empty() ? 0 : blocks.back().size;
    }
}

// Room for the next cell of the row being built, its start noted.
char *CellTable::cellRoom(qint64 bytes)
{
    if (blocks.empty() || blocks.back().size + bytes > blocks.back().capacity)
        startBlock(bytes);
    Block &block = blocks.back();
    const qint64 start = block.size - pendingStart;
    if (!pendingLong && start + bytes > shortOffsetLimit)
        lengthenPendingOffsets();
    if (pendingLong)
        longOffsets.push_back(quint32(start));
    else
        offsets.push_back(quint16(start));
    char *out = block.bytes.get() + block.size;
    block.size += bytes;
    return out;
}

void CellTable::appendCell(const QChar *text, int size)
{
    beginPendingRow();
    const ushort *chars = reinterpret_cast<const ushort *>(text);
    if (!pendingWide) {
        ushort all = 0;
        for (int i = 0; i < size; ++i)
            all |= chars[i];
        if (all >= 0x100)
            widenPendingRow(2 * qint64(size));
    }
    if (pendingWide) {
        std::memcpy(cellRoom(2 * qint64(size)), chars, size_t(size) * 2);
    } else {
        char *out = cellRoom(size);
        for (int i = 0; i < size; ++i)
            out[i] = char(chars[i]);
    }
}

void CellTable::appendLatin1CellElsewhere(const char *text, int size)
{
    beginPendingRow();
    if (!pendingWide) {
        std::memcpy(cellRoom(size), text, size_t(size));
        return;
    }
    char *out = cellRoom(2 * qint64(size));
    for (int i = 0; i < size; ++i) {
        const char16_t c = uchar(text[i]);
        std::memcpy(out + 2 * i, &c, sizeof c);
    }
}

void CellTable::appendLatin1Cells(const char *text, const qint64 *ends, int count, qint64 readable)
{
    beginPendingRow();
    // The cells' bytes without the bytes that part them.
    const qint64 bytes = ends[count - 1] - (count - 1);
    if (!pendingWide && !pendingLong && !blocks.empty()) {
        Block &block = blocks.back();
        const qint64 start = block.size - pendingStart;
        // Room for all of them, offsets of sixteen bits for every one, and sixteen bytes to be
        // read from each cell's start and written at its place: what appendLatin1Cell checks
        // for each cell, so that a short one is copied in one move.
        if (block.size + 16 + bytes <= block.capacity && start + bytes <= shortOffsetLimit
            && readable - ends[count - 1] >= 16) {
            const size_t firstOffset = offsets.size();
            offsets.resize(firstOffset + size_t(count));
            quint16 *offset = offsets.data() + firstOffset;
            char *out = block.bytes.get() + block.size;
            quint16 at = quint16(start);
            qint64 from = 0;
            for (int k = 0; k < count; ++k) {
                const qint64 size = ends[k] - from;
                if (size <= 16)
                    std::memcpy(out, text + from, 16);
                else
                    std::memcpy(out, text + from, size_t(size));
                offset[k] = at;
                at = quint16(at + size);
                out += size;
                from = ends[k] + 1;
            }
            block.size += bytes;
            return;
        }
    }
    qint64 from = 0;
    for (int k = 0; k < count; ++k) {
        appendLatin1Cell(text + from, int(ends[k] - from), readable - from);
        from = ends[k] + 1;
    }
}

void CellTable::endRow()
{
    rows.push_back(finishPendingRow());
}

void CellTable::removeLastRows(int count)
{
    count = qBound(0, count, rowCount());
    if (count == 0)
        return;
    const size_t first = rows.size() - size_t(count);
    // Rows made one after the other hold the last offsets of their list and the end of the last
    // block; a row rewritten since (an edit) would not, and then the room is simply left unused.
    size_t shortFrom = offsets.size(), longFrom = longOffsets.size();
    size_t shortEnd = 0, longEnd = 0;
    bool inOrder = !pending;
    for (size_t i = first; i < rows.size(); ++i) {
        const Row &r = rows[i];
        const size_t from = size_t(r.firstOffset), end = from + size_t(r.textCells) + 1;
        (r.longRow ? longFrom : shortFrom) = qMin(r.longRow ? longFrom : shortFrom, from);
        (r.longRow ? longEnd : shortEnd) = qMax(r.longRow ? longEnd : shortEnd, end);
        inOrder = inOrder && r.numberCells == 0 && size_t(r.block) + 1 == blocks.size()
            && (i == first || r.textStart >= rows[i - 1].textStart);
    }
    if (inOrder && (shortEnd == 0 || shortEnd == offsets.size()) && (longEnd == 0 || longEnd == longOffsets.size())) {
        offsets.resize(shortFrom);
        longOffsets.resize(longFrom);
        blocks.back().size = rows[first].textStart;
    }
    rows.resize(first);
}

// The row being built, complete: the end of its last cell noted.
CellTable::Row CellTable::finishPendingRow()
{
    beginPendingRow();
    if (blocks.empty())
        startBlock(0);
    const quint32 end = quint32(blocks.back().size - pendingStart);
    if (pendingLong)
        longOffsets.push_back(end);
    else
        offsets.push_back(quint16(end));
    const size_t count = (pendingLong ? longOffsets.size() : offsets.size()) - pendingOffset - 1;
    const Row row{int(blocks.size() - 1), quint32(pendingStart), int(pendingOffset), int(count), int(numbers.size()), 0,
                  pendingWide, pendingLong};
    pending = false;
    pendingWide = false;
    pendingLong = false;
    return row;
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

void CellTable::removeRows(const std::vector<bool> &drop)
{
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i >= drop.size() || !drop[i])
            rows[kept++] = rows[i];
    }
    rows.resize(kept);
}

// Edits are rare (a header cell, a cell a user changed): the row is written anew at the end of
// the text and the old text left where it was.
void CellTable::rewrite(int row, const QStringList &cells)
{
    pending = false;
    for (const QString &text : cells)
        appendCell(text.constData(), text.size());
    rows[size_t(row)] = finishPendingRow();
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
        adviseLargePages(offsets.data(), qint64(offsets.capacity() * sizeof(quint16)));
    }
    if (moreRows > 0)
        rows.reserve(rows.size() + size_t(moreRows));
}

void CellTable::reserveText(qint64 characters)
{
    // Two bytes a character in case every row turns out wide; pages never written to are never
    // handed out.
    if (blocks.empty() || blocks.back().capacity - blocks.back().size < 2 * characters)
        startBlock(2 * characters);
}

void CellTable::clear()
{
    rows = {};
    std::vector<Block>().swap(blocks);
    offsets = {};
    longOffsets = {};
    numbers = {};
    pending = false;
    pendingWide = false;
    pendingLong = false;
    pendingOffset = 0;
    pendingStart = 0;
}
