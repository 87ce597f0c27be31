#pragma once

// Rows of cells kept without a string per cell. The text of the rows lies one row after the
// other in large blocks, each row a run of cell start offsets into its block; cells held as
// numbers (the results matching appends) follow a row's text cells and are kept as numbers. A
// 300,000-row transfer sheet holds some ten million cells: one heap string each would cost more
// time to make and free than reading the file does. A row whose characters all lie below
// U+0100, as nearly every row of a transfer sheet does, is kept at one byte per character.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <cstring>
#include <memory>
#include <vector>

class CellTable
{
public:
    int rowCount() const { return int(rows.size()); }
    bool hasRow(int row) const { return row >= 0 && row < rowCount(); }
    // Text and number cells of an existing row.
    int cellCount(int row) const { return rows[size_t(row)].textCells + rows[size_t(row)].numberCells; }
    bool hasCell(int row, int column) const { return hasRow(row) && column >= 0 && column < cellCount(row); }
    bool isNumber(int row, int column) const { return column >= rows[size_t(row)].textCells; }

    // An existing cell: its text, written into scratch when the table does not hold it as
    // UTF-16 text. The view is valid until the table or scratch changes.
    QStringView cellText(int row, int column, QString &scratch) const;
    QString cell(int row, int column) const;
    // The text cells of a row kept one byte a character, read where they lie without looking
    // the row up for each cell: a 300,000-row import reads seven million cells so.
    struct Latin1Cells
    {
        const char *text = nullptr;        // the row's text
        const quint16 *offsets = nullptr;  // textCells + 1 offsets into text
        int textCells = 0;
        int cellCount = 0;                 // text and number cells
        // True with a text cell's bytes, and with no bytes for a cell beyond the row; false for
        // a number cell. Valid until the table changes.
        bool cell(int column, QLatin1String &bytes) const
        {
            if (column >= 0 && column < textCells) {
                bytes = QLatin1String(text + offsets[column], int(offsets[column + 1] - offsets[column]));
                return true;
            }
            bytes = QLatin1String();
            return column < 0 || column >= cellCount;
        }
    };
    // An existing row's cells as Latin-1 bytes; false for a row kept as UTF-16 or one longer
    // than sixteen-bit offsets reach.
    bool latin1Cells(int row, Latin1Cells &cells) const
    {
        const Row &r = rows[size_t(row)];
        if (r.wide || r.longRow)
            return false;
        cells.text = blocks[size_t(r.block)].bytes.get() + r.textStart;
        cells.offsets = offsets.data() + r.firstOffset;
        cells.textCells = r.textCells;
        cells.cellCount = r.textCells + r.numberCells;
        return true;
    }
    // The number of an existing number cell.
    qint32 number(int row, int column) const
    {
        const Row &r = rows[size_t(row)];
        return numbers[size_t(r.firstNumber + column - r.textCells)];
    }
    QStringList row(int row) const;
    // The characters of an existing row's text cells together (0: every cell is empty).
    qint64 textLength(int row) const
    {
        const Row &r = rows[size_t(row)];
        const qint64 bytes = r.longRow ? qint64(longOffsets[size_t(r.firstOffset + r.textCells)]) - longOffsets[size_t(r.firstOffset)]
                                       : qint64(offsets[size_t(r.firstOffset + r.textCells)]) - offsets[size_t(r.firstOffset)];
        return r.wide ? bytes / 2 : bytes;
    }
    // Whether an existing text cell holds the same text as one of other (or of this table).
    bool sameText(int row, int column, const CellTable &other, int otherRow, int otherColumn) const
    {
        const Row &r = rows[size_t(row)];
        const Row &o = other.rows[size_t(otherRow)];
        qsizetype length = 0, otherLength = 0;
        const char *text = textAt(r, column, &length);
        const char *otherText = other.textAt(o, otherColumn, &otherLength);
        if (length != otherLength)
            return false;
        if (r.wide == o.wide)
            return std::memcmp(text, otherText, size_t(length) * (r.wide ? 2 : 1)) == 0;
        return sameMixedText(r.wide ? text : otherText, r.wide ? otherText : text, length);
    }
    // An existing row's cells into cells (resized to fit), each written into the room the
    // string already has: reading row after row so allocates nothing once the strings are long
    // enough.
    void readRow(int row, QVector<QString> &cells) const;

    void appendRow(const QStringList &cells);
    // A row cell by cell: appendCell for each, then endRow.
    void appendCell(const QChar *text, int size);
    // A cell given as Latin-1 bytes, one byte a character; readable (at least size) is how many
    // bytes from text may be read, so that a short cell is copied in one move of sixteen bytes.
    void appendLatin1Cell(const char *text, int size, qint64 readable)
    {
        // A narrow row being built, with room in its block: the way nearly every cell of a
        // transfer sheet goes.
        if (pending && !pendingWide && !pendingLong && !blocks.empty()) {
            Block &block = blocks.back();
            const qint64 start = block.size - pendingStart;
            if (block.size + 16 + size <= block.capacity && start + size <= shortOffsetLimit) {
                char *out = block.bytes.get() + block.size;
                if (size <= 16 && readable >= 16)
                    std::memcpy(out, text, 16);
                else
                    std::memcpy(out, text, size_t(size));
                offsets.push_back(quint16(start));
                block.size += size;
                return;
            }
        }
        appendLatin1CellElsewhere(text, size);
    }
    // Cells given as one run of Latin-1 bytes in which they are parted by one byte each: the
    // first starts at text, cell k ends at text + ends[k] and the next starts a byte later.
    // The same as appendLatin1Cell for each, with readable counted from text.
    void appendLatin1Cells(const char *text, const qint64 *ends, int count, qint64 readable);
    void endRow();
    // Removes the last count rows: rows a read took and then found it did not want (a title
    // before the header, the header repeated, a second table). Their room is given back when
    // they are the last rows made, as they are while a file is read.
    void removeLastRows(int count);

    // To an existing row.
    void appendNumber(int row, qint32 value);
    void appendText(int row, const QString &text);
    // An existing row's cell; a missing cell is added after empty ones.
    void setNumber(int row, int column, qint32 value);
    void setText(int row, int column, const QString &text);
    // Removes the rows whose flag in drop is set (drop holds one flag a row); their text stays
    // where it lies until the table is cleared.
    void removeRows(const std::vector<bool> &drop);

    void reserveRows(int count);
    // Room for this many more characters of text in one block.
    void reserveText(qint64 characters);
    // Room for this many more cells (and as many more rows) without moving those held.
    void reserveCells(qint64 cells, qint64 rows);
    qint64 textCellTotal() const { return qint64(offsets.size() + longOffsets.size()) - qint64(this->rows.size()); }
    void clear();

private:
    struct Row
    {
        qint32 block;       // index into blocks
        quint32 textStart;  // byte offset of the row's text in its block
        qint32 firstOffset; // index into offsets (or longOffsets): textCells starts and the end of the last cell
        qint32 textCells;
        qint32 firstNumber; // index into numbers
        qint32 numberCells;
        bool wide;          // UTF-16 text; else one byte (Latin-1) per character
        bool longRow;       // text longer than sixteen-bit offsets reach: offsets in longOffsets
    };

    // Bytes of a fixed capacity: filled from the front, never moved.
    struct Block
    {
        std::unique_ptr<char[]> bytes;
        qint64 size = 0;
        qint64 capacity = 0;
    };

    // Where a cell's text lies: byte offset in its block and length in characters.
    const char *textAt(const Row &row, int column, qsizetype *length) const
    {
        quint32 from, to;
        if (!row.longRow) {
            const quint16 *at = offsets.data() + row.firstOffset + column;
            from = at[0];
            to = at[1];
        } else {
            const quint32 *at = longOffsets.data() + row.firstOffset + column;
            from = at[0];
            to = at[1];
        }
        *length = qsizetype(to - from) / (row.wide ? 2 : 1);
        return blocks[size_t(row.block)].bytes.get() + row.textStart + from;
    }
    static bool sameMixedText(const char *wide, const char *narrow, qsizetype length);
    void appendLatin1CellElsewhere(const char *text, int size);
    void startBlock(qint64 bytes);
    void beginPendingRow();
    char *cellRoom(qint64 bytes);
    void widenPendingRow(qint64 comingBytes);
    void lengthenPendingOffsets();
    Row finishPendingRow();
    void rewrite(int row, const QStringList &cells);

    std::vector<Row> rows;
    std::vector<Block> blocks;
    // Byte offsets of the cells from their row's start: sixteen bits reach nearly every row, the
    // rare longer one has thirty-two.
    static constexpr qint64 shortOffsetLimit = 0xFFFF;
    std::vector<quint16> offsets;
    std::vector<quint32> longOffsets;
    std::vector<qint32> numbers;
    size_t pendingOffset = 0; // where the offsets of the row being built begin
    qint64 pendingStart = 0; // where its text begins in the last block
    bool pending = false;
    bool pendingWide = false;
    bool pendingLong = false;
};
