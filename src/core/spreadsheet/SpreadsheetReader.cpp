// Reading a delimited text file into a Spreadsheet, as spreadsheet programs write them.
//
// The whole file is taken in first (mapped when it is a file on disk, read to its end when it is
// a pipe): the encoding is a property of the whole file, so the bytes are looked at once before
// any row is made. The text is then decoded and split in blocks that end after a line break, so
// that no block holds half a line break or half a letter.

#include "spreadsheet/Spreadsheet.h"

#include "shell/ProgressWindow.h"
#include "spreadsheet/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <QtAlgorithms>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

int Spreadsheet::namedPipeWaitMilliseconds = 5000;

namespace {

const QString repairFileName = QStringLiteral("delimiter_repair.txt");

constexpr qint64 blockBytes = 1 << 20;
// The part of a file looked at for signs that it is no text at all.
constexpr qint64 sniffBytes = 4096;

struct RepairPair
{
    QString find;
    QString replacement;
    QString foldedFind;
};
using RepairPairs = QVector<RepairPair>;

constexpr quint64 byteOnes = 0x0101010101010101ULL;
constexpr quint64 byteHighs = 0x8080808080808080ULL;

// The length of the well-formed UTF-8 sequence that starts with the byte at p (0x80 or above),
// or 0 when it is none: no overlong forms, no surrogates, nothing above U+10FFFF, not cut short.
int utf8SequenceLength(const uchar *p, const uchar *end)
{
    const uchar b = *p;
    int length = 0;
    uchar low = 0x80, high = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b == 0xE0) {
        length = 3;
        low = 0xA0; // shorter forms are overlong
    } else if (b == 0xED) {
        length = 3;
        high = 0x9F; // above are the surrogates
    } else if (b >= 0xE1 && b <= 0xEF) {
        length = 3;
    } else if (b == 0xF0) {
        length = 4;
        low = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3) {
        length = 4;
    } else if (b == 0xF4) {
        length = 4;
        high = 0x8F; // beyond U+10FFFF
    } else {
        return 0;
    }
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return length;
}

// Whether data[0, size) is well-formed UTF-8, and whether it holds any letter beyond ASCII.
bool isUtf8(const char *data, qint64 size, bool *multiByte = nullptr)
{
    const uchar *p = reinterpret_cast<const uchar *>(data);
    const uchar *const end = p + size;
    bool multi = false;
    while (p < end) {
        // Most of a spreadsheet is ASCII: skip it eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & byteHighs)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = utf8SequenceLength(p, end);
        if (length == 0)
            return false;
        multi = true;
        p += length;
    }
    if (multiByte)
        *multiByte = multi;
    return true;
}

// A mapped file is read from end to end: its pages are mapped in one call rather than in a
// fault every few pages. Where the system cannot, the faults come as before.
void prefault(const uchar *mapped, qint64 size)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_READ)
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr start = quintptr(mapped) & ~(page - 1);
    madvise(reinterpret_cast<void *>(start), size_t(quintptr(mapped) + quintptr(size) - start), MADV_POPULATE_READ);
#else
    Q_UNUSED(mapped)
    Q_UNUSED(size)
#endif
}

bool startsWith(const char *data, qint64 size, const char *prefix, qint64 prefixSize)
{
    return size >= prefixSize && std::memcmp(data, prefix, size_t(prefixSize)) == 0;
}

// Where the line starting at p ends: at its line break (LF, CR LF or a lone CR) or at end.
// Eight bytes at a time while none of them can be a line break (every byte above 0x0D).
const char *lineEnd(const char *p, const char *end)
{
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        // A byte below 0x0E sets its high bit in (word - 0x0E..) where it was clear in word.
        if (((word - byteOnes * 0x0E) & ~word & byteHighs) != 0)
            break;
        p += 8;
    }
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

// Past the line break at p.
const char *pastBreak(const char *p, const char *end)
{
    if (p < end && *p == '\r')
        ++p;
    if (p < end && *p == '\n')
        ++p;
    return p;
}

QString windows1252Text(const char *data, qint64 size)
{
    QString text = QString::fromLatin1(data, int(size));
    ushort *chars = reinterpret_cast<ushort *>(text.data());
    for (int i = 0, n = text.size(); i < n; ++i) {
        if (chars[i] >= 0x80 && chars[i] <= 0x9F)
            chars[i] = Windows1252::toUnicode(uchar(chars[i]));
    }
    return text;
}

// QString::fromUtf8 drops a byte-order mark at the start of what it is given. Past the start
// of a file that is a letter (a zero-width no-break space) and must stay.
QString utf8Text(const char *data, qint64 size)
{
    qint64 marks = 0;
    while (startsWith(data + 3 * marks, size - 3 * marks, "\xEF\xBB\xBF", 3))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(data, int(size));
    QString text(int(marks), QChar(0xFEFF));
    text += QString::fromUtf8(data + 3 * marks, int(size - 3 * marks));
    return text;
}

QString utf16Text(const char *data, qint64 size, bool littleEndian)
{
    const int units = int(size / 2);
    QString text(units, Qt::Uninitialized);
    ushort *out = reinterpret_cast<ushort *>(text.data());
    const uchar *in = reinterpret_cast<const uchar *>(data);
    for (int i = 0; i < units; ++i)
        out[i] = littleEndian ? ushort(in[2 * i] | in[2 * i + 1] << 8) : ushort(in[2 * i] << 8 | in[2 * i + 1]);
    return text;
}

// Lines (ended by LF, CR LF or a lone CR) that hold UTF-8 letters, and lines that are not UTF-8.
struct LineTally
{
    qint64 utf8Lines = 0;
    qint64 otherLines = 0;
};

// Tallies the lines of data in one pass: ASCII without line breaks is skipped eight bytes at a
// time, and the rest of a line found not to be UTF-8 is skipped to its end.
void tallyLines(const char *data, qint64 size, LineTally *tally)
{
    const uchar *p = reinterpret_cast<const uchar *>(data);
    const uchar *const end = p + size;
    bool multi = false; // the current line holds a UTF-8 letter
    while (p < end) {
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            // A byte of 0x80 or above, or below 0x0E (where the line breaks are), sets a high bit.
            if (((word - byteOnes * 0x0E) | word) & byteHighs)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const uchar b = *p;
        if (b == '\n' || b == '\r') {
            if (multi)
                ++tally->utf8Lines;
            multi = false;
            p = reinterpret_cast<const uchar *>(pastBreak(reinterpret_cast<const char *>(p), data + size));
        } else if (b < 0x80) {
            ++p;
        } else if (const int length = utf8SequenceLength(p, end)) {
            multi = true;
            p += length;
        } else {
            ++tally->otherLines;
            multi = false;
            const char *e = lineEnd(reinterpret_cast<const char *>(p), data + size);
            p = reinterpret_cast<const uchar *>(pastBreak(e, data + size));
        }
    }
    if (multi)
        ++tally->utf8Lines;
}

// How the bytes of a file are to be read, or why the file is no spreadsheet at all.
struct Sniffed
{
    SpreadsheetEncoding encoding = SpreadsheetEncoding::Ascii;
    bool perLine = false; // UTF-8 with a few lines of Windows-1252
    qint64 markBytes = 0;
    QString refusal;
};

Sniffed sniff(const char *data, qint64 size)
{
    Sniffed s;
    if (startsWith(data, size, "\xEF\xBB\xBF", 3)) {
        s.encoding = SpreadsheetEncoding::Utf8WithMark;
        s.markBytes = 3;
        return s;
    }
    if (startsWith(data, size, "\xFF\xFE", 2)) {
        s.encoding = SpreadsheetEncoding::Utf16LE;
        s.markBytes = 2;
        return s;
    }
    if (startsWith(data, size, "\xFE\xFF", 2)) {
        s.encoding = SpreadsheetEncoding::Utf16BE;
        s.markBytes = 2;
        return s;
    }
    if (startsWith(data, size, "PK\x03\x04", 4) || startsWith(data, size, "PK\x05\x06", 4)) {
        s.refusal = QStringLiteral("an Excel or LibreOffice workbook: save it as CSV first");
        return s;
    }
    if (startsWith(data, size, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        s.refusal = QStringLiteral("an Excel 97-2003 workbook: save it as CSV first");
        return s;
    }
    // NUL bytes are never text, except as the other half of UTF-16 letters: without a mark,
    // UTF-16 shows as a NUL beside most ASCII letters, all on one side.
    const qint64 first = qMin(size, sniffBytes);
    qint64 evenNuls = 0, oddNuls = 0;
    for (qint64 i = 0; i < first; ++i) {
        if (data[i] == 0)
            ++(i % 2 ? oddNuls : evenNuls);
    }
    if (evenNuls + oddNuls > 0) {
        if (first % 2 == 0 && (evenNuls == 0 || oddNuls == 0) && (evenNuls + oddNuls) * 4 >= first) {
            s.encoding = oddNuls ? SpreadsheetEncoding::Utf16LE : SpreadsheetEncoding::Utf16BE;
            return s;
        }
        s.refusal = QStringLiteral("not a text file (it holds NUL bytes): save it as CSV first");
        return s;
    }

    s.encoding = SpreadsheetEncoding::None; // decided by the contents
    return s;
}

// A file without a byte-order mark is UTF-8 when it is well-formed UTF-8 (ASCII when it holds
// nothing beyond); else still UTF-8 when at least as many lines hold UTF-8 letters as there
// are lines that are not UTF-8 (a few lines pasted from elsewhere, read as Windows-1252); else
// Windows-1252.
void decideByLines(Sniffed &s, const LineTally &tally)
{
    s.perLine = false;
    if (tally.otherLines == 0)
        s.encoding = tally.utf8Lines > 0 ? SpreadsheetEncoding::Utf8 : SpreadsheetEncoding::Ascii;
    else if (tally.utf8Lines > 0 && tally.utf8Lines >= tally.otherLines)
        s.encoding = SpreadsheetEncoding::Utf8, s.perLine = true;
    else
        s.encoding = SpreadsheetEncoding::Windows1252;
}

// The same decision from the whole of the bytes, before any of them is read into rows.
void decideByContents(Sniffed &s, const char *data, qint64 size)
{
    LineTally tally;
    bool multiByte = false;
    if (isUtf8(data, size, &multiByte))
        tally.utf8Lines = multiByte ? 1 : 0;
    else
        tallyLines(data, size, &tally);
    decideByLines(s, tally);
}

bool isUtf16(SpreadsheetEncoding encoding)
{
    return encoding == SpreadsheetEncoding::Utf16LE || encoding == SpreadsheetEncoding::Utf16BE;
}

// Decodes data[0, size), which starts a line and ends after a line break or at the end of the
// file. Lines of a per-line file that are not UTF-8 are read as Windows-1252 and their numbers
// (counted on from *line) noted in windowsLines.
QString decodeBlock(const char *data, qint64 size, const Sniffed &sniffed, qint32 *line, QVector<qint32> *windowsLines)
{
    switch (sniffed.encoding) {
    case SpreadsheetEncoding::Utf16LE:
    case SpreadsheetEncoding::Utf16BE:
        return utf16Text(data, size, sniffed.encoding == SpreadsheetEncoding::Utf16LE);
    case SpreadsheetEncoding::Utf8:
    case SpreadsheetEncoding::Utf8WithMark:
        if (!sniffed.perLine)
            return utf8Text(data, size);
        break;
    default:
        return windows1252Text(data, size);
    }
    QString text;
    const char *const end = data + size;
    for (const char *p = data; p < end; ++*line) {
        const char *e = lineEnd(p, end);
        const char *next = pastBreak(e, end);
        if (isUtf8(p, e - p)) {
            text += utf8Text(p, next - p);
        } else {
            text += windows1252Text(p, next - p);
            if (windowsLines)
                windowsLines->append(*line);
        }
        p = next;
    }
    return text;
}

// The end of the next block starting at `from`: just past the last line break before
// from + blockBytes (a CR LF kept whole), or past the first one after it for a longer line, or
// the end of the data. unit is the size of one character: 1, or 2 in UTF-16.
qint64 blockEnd(const char *data, qint64 size, qint64 from, int unit, bool littleEndian)
{
    if (size - from <= blockBytes)
        return size;
    const auto charAt = [&](qint64 i) -> ushort {
        if (unit == 1)
            return uchar(data[i]);
        const uchar a = uchar(data[i]), b = uchar(data[i + 1]);
        return littleEndian ? ushort(a | b << 8) : ushort(a << 8 | b);
    };
    const auto isBreak = [&](qint64 i) {
        const ushort c = charAt(i);
        return c == '\n' || c == '\r';
    };
    const qint64 last = from + (size - from) / unit * unit - unit; // start of the last whole character
    qint64 i = from + blockBytes / unit * unit - unit;
    while (i >= from && !isBreak(i))
        i -= unit;
    if (i < from) { // one line longer than a block
        i = from + blockBytes / unit * unit;
        while (i <= last && !isBreak(i))
            i += unit;
        if (i > last)
            return size;
    }
    if (charAt(i) == '\r' && i + unit <= last && charAt(i + unit) == '\n')
        i += unit;
    return i + unit;
}

// How far a quoted cell may run over lines. A cell of a transfer sheet rarely holds a line break
// at all, and a stray quote must not take the rest of the file into one cell.
constexpr int quotedCellMaxLines = 50;
constexpr qint64 quotedCellMaxUnits = 8 << 20;
// The first rows that are not blank decide the delimiter and the table's width.
constexpr int layoutSampleRows = 20;

template <typename Unit>
bool isLineBreak(Unit c)
{
    return c == '\n' || c == '\r';
}

// Blanks before a quote that opens a cell and after the quote that closes it are dropped.
template <typename Unit>
bool isBlank(Unit c, Unit delimiter)
{
    return c == ' ' || (c == '\t' && delimiter != '\t');
}

template <typename Unit>
qint64 skipBlanks(const Unit *u, qint64 i, qint64 n, Unit delimiter)
{
    while (i < n && isBlank(u[i], delimiter))
        ++i;
    return i;
}

// Where the line that i lies in ends: at its line break, or at n.
template <typename Unit>
qint64 lineEndFrom(const Unit *u, qint64 i, qint64 n)
{
    while (i < n && !isLineBreak(u[i]))
        ++i;
    return i;
}

// Past the line break at i (CR LF, LF or a lone CR).
template <typename Unit>
qint64 pastLineBreak(const Unit *u, qint64 i, qint64 n)
{
    return u[i] == '\r' && i + 1 < n && u[i + 1] == '\n' ? i + 2 : i + 1;
}

// The first quote in [from, end) that is not one of a doubled pair, or end.
template <typename Unit>
qint64 loneQuote(const Unit *u, qint64 from, qint64 end)
{
    for (qint64 j = from; j < end; ++j) {
        if (u[j] != '"')
            continue;
        if (j + 1 < end && u[j + 1] == '"')
            ++j;
        else
            return j;
    }
    return end;
}

// Whether the quote at j ends its cell: blanks, then the delimiter, a line break or the end of
// the file. 1 yes, 0 no, -1 when the text given ends first.
template <typename Unit>
int closesCell(const Unit *u, qint64 j, qint64 n, bool last, Unit delimiter)
{
    const qint64 k = skipBlanks(u, j + 1, n, delimiter);
    if (k == n)
        return last ? 1 : -1;
    return u[k] == delimiter || isLineBreak(u[k]) ? 1 : 0;
}

// The delimiters in [from, end), one line, those inside quoted cells not counted.
template <typename Unit>
int delimitersIn(const Unit *u, qint64 from, qint64 end, Unit delimiter)
{
    int count = 0;
    bool cellStart = false;
    for (qint64 p = from; p < end; ++p) {
        const Unit c = u[p];
        if (c == delimiter) {
            ++count;
            cellStart = true;
        } else if (cellStart && c == '"') {
            p = loneQuote(u, p + 1, end);
            cellStart = false;
        } else if (!isBlank(c, delimiter)) {
            cellStart = false;
        }
    }
    return count;
}

// How a cell that opens with a quote ends.
struct QuoteEnd
{
    enum What { Cell, Unclosed, TextAfterQuote, NeedMore };
    What what = Cell;
    qint64 close = 0;       // a cell's closing quote
    bool multiLine = false; // the cell holds line breaks
    bool backslash = false; // quotes inside the cell are escaped with a backslash
};

// The opening line read with \" as a quote inside the cell, as some programs write it: a cell
// when the line holds such a quote and, after it, a quote that ends the cell.
template <typename Unit>
bool backslashQuotedCell(const Unit *u, qint64 q, qint64 lineEnd, qint64 n, bool last, Unit delimiter, QuoteEnd *end)
{
    bool escaped = false;
    for (qint64 j = q + 1; j < lineEnd; ++j) {
        if (u[j] == '\\' && j + 1 < lineEnd && u[j + 1] == '"') {
            escaped = true;
            ++j;
        } else if (u[j] == '"') {
            if (j + 1 < lineEnd && u[j + 1] == '"') {
                ++j;
                continue;
            }
            if (!escaped || closesCell(u, j, n, last, delimiter) != 1)
                return false;
            end->what = QuoteEnd::Cell;
            end->close = j;
            end->backslash = true;
            return true;
        }
    }
    return false;
}

// Where the cell opened by the quote at q ends, read as spreadsheet programs read it: at the
// first quote that is not doubled. That reading stands when the closing quote ends the cell
// (blanks, then a delimiter, a line break or the end of the file), and for a cell over several
// lines only when the closing quote lies within reach, does not stand right after a delimiter
// (where it would rather open a cell of its own line), no line inside the cell has as many
// cells as the table (width, when known and three or more) and the row it makes is no wider
// than the table. Otherwise the opening line is tried with quotes escaped by a backslash, and
// failing that the quote is text. NeedMore when the text given ends before this is known.
template <typename Unit>
QuoteEnd resolveQuote(const Unit *u, qint64 q, qint64 n, bool last, Unit delimiter, int cellsBefore, int width)
{
    QuoteEnd end;
    const qint64 openingLineEnd = lineEndFrom(u, q + 1, n);
    QuoteEnd::What failure = QuoteEnd::Unclosed;
    qint64 from = q + 1;
    qint64 lineEnd = openingLineEnd;
    for (int lines = 0;;) {
        if (lineEnd == n && !last)
            return {QuoteEnd::NeedMore};
        const qint64 j = loneQuote(u, from, lineEnd);
        if (j < lineEnd) {
            const int closes = closesCell(u, j, n, last, delimiter);
            if (closes < 0)
                return {QuoteEnd::NeedMore};
            if (closes == 0) {
                if (lines == 0)
                    failure = QuoteEnd::TextAfterQuote;
                break;
            }
            if (lines > 0) {
                if (j > from && u[j - 1] == delimiter)
                    break;
                if (width > 0 && cellsBefore + 1 + delimitersIn(u, j + 1, lineEnd, delimiter) > width)
                    break;
            }
            end.close = j;
            end.multiLine = lines > 0;
            return end;
        }
        // A line inside the cell with as many cells as a row of the table is rather a row.
        if (lines > 0 && width >= 3 && std::count(u + from, u + lineEnd, delimiter) + 1 == width)
            break;
        if (lineEnd == n || ++lines > quotedCellMaxLines)
            break;
        from = pastLineBreak(u, lineEnd, n);
        if (from - q > quotedCellMaxUnits)
            break;
        lineEnd = lineEndFrom(u, from, n);
    }
    if (backslashQuotedCell(u, q, openingLineEnd, n, last, delimiter, &end))
        return end;
    end.what = failure;
    return end;
}

// The cells of a row, whether every one of them is empty, and whether a quote in it was not
// where spreadsheet programs write quotes (read as text, inside a cell, or escaped with a
// backslash).
struct RowShape
{
    int cells = 1;
    bool blank = true;
    bool flawed = false;
};

// Reads the row that starts at i with the given delimiter, its quotes resolved as the rows'
// are; returns where the next row starts, or -1 when the text given ends within the row.
template <typename Unit>
qint64 scanRowShape(const Unit *u, qint64 i, qint64 n, bool last, Unit delimiter, RowShape *shape)
{
    bool cellStart = true;
    while (i < n) {
        if (cellStart) {
            cellStart = false;
            const qint64 k = skipBlanks(u, i, n, delimiter);
            if (k < n && u[k] == '"') {
                const QuoteEnd end = resolveQuote(u, k, n, last, delimiter, shape->cells - 1, 0);
                if (end.what == QuoteEnd::NeedMore)
                    return -1;
                shape->flawed = shape->flawed || end.what != QuoteEnd::Cell || end.backslash;
                if (end.what == QuoteEnd::Cell) {
                    shape->blank = shape->blank && end.close == k + 1;
                    i = skipBlanks(u, end.close + 1, n, delimiter);
                    continue;
                }
            }
        }
        const Unit c = u[i];
        if (c == delimiter) {
            ++shape->cells;
            cellStart = true;
            ++i;
        } else if (isLineBreak(c)) {
            return pastLineBreak(u, i, n);
        } else {
            shape->blank = false;
            shape->flawed = shape->flawed || c == '"';
            ++i;
        }
    }
    return n;
}

// The delimiter the first line alone suggests: tab when it holds more tabs than commas and
// semicolons together, else comma when more commas than semicolons, else semicolon. Delimiters
// inside quoted cells do not count.
template <typename Unit>
Unit firstLineDelimiter(const Unit *u, qint64 n)
{
    qint64 commas = 0, semicolons = 0, tabs = 0;
    bool cellStart = true;
    for (qint64 i = 0; i < n; ++i) {
        const Unit c = u[i];
        if (c == '"' && cellStart) {
            // A quoted cell: up to its closing quote, doubled quotes inside.
            i = loneQuote(u, i + 1, n);
            cellStart = false;
            continue;
        }
        if (isLineBreak(c))
            break;
        if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\t')
            ++tabs;
        cellStart = c == ',' || c == ';' || c == '\t' || (cellStart && c == ' ');
    }
    if (tabs > commas + semicolons)
        return '\t';
    return commas > semicolons ? ',' : ';';
}

// The places where a read's rows part from the file's lines, by kind.
class NoticeTally
{
public:
    // The first lines of each kind that a warning names.
    static constexpr int shownLines = 5;

    void note(SpreadsheetNotice kind, qint32 line)
    {
        SpreadsheetNoticeLines &entry = entries[size_t(kind)];
        if (entry.count > 0 && entry.lastLine == line)
            return;
        if (entry.lines.size() < shownLines)
            entry.lines.append(line);
        ++entry.count;
        entry.lastLine = line;
    }
    void noteRange(SpreadsheetNotice kind, qint32 first, qint32 last)
    {
        note(kind, first);
        entries[size_t(kind)].lastLine = last;
    }
    void setHeaderCells(qint32 cells)
    {
        entries[size_t(SpreadsheetNotice::ShortRow)].headerCells = cells;
        entries[size_t(SpreadsheetNotice::LongRow)].headerCells = cells;
    }
    QVector<SpreadsheetNoticeLines> list() const
    {
        QVector<SpreadsheetNoticeLines> noted;
        for (size_t k = 0; k < entries.size(); ++k) {
            if (entries[k].count == 0)
                continue;
            noted.append(entries[k]);
            noted.last().kind = SpreadsheetNotice(k);
        }
        return noted;
    }

private:
    std::array<SpreadsheetNoticeLines, size_t(SpreadsheetNotice::LongRow) + 1> entries;
};

// Finds the signs that shape rows in one piece of text: the delimiter, quotes, line breaks, "<"
// and ">" and, in bytes, every byte from 0x80 up. Bytes are looked at 64 at a time (SSE2) and
// their signs kept as one bit a byte, so that the next cells of a row are found in the bits
// without the bytes being read again. A scanner is made for one piece of text and one delimiter
// at the start of each call of the parser and lives only within it: while it lives neither can
// change, and it cannot be copied or kept, so its bits are never read for any bytes but the ones
// they were found in.
template <typename Unit>
class SignScanner
{
public:
    // kinds: what each character below 256 is to the parser, Ordinary (0) for a letter; the
    // signs it marks are those listed above, with this delimiter.
    SignScanner(const Unit *text, qint64 size, const uchar *kinds, Unit delimiter)
        : text(text)
        , size(size)
        , kinds(kinds)
    {
#if defined(__SSE2__)
        const char signBytes[6] = {char(delimiter), '\n', '\r', '"', '<', '>'};
        for (int k = 0; k < 6; ++k)
            signs[k] = _mm_set1_epi8(signBytes[k]);
#else
        Q_UNUSED(delimiter)
#endif
    }
    SignScanner(const SignScanner &) = delete;
    SignScanner &operator=(const SignScanner &) = delete;

    // The first position from j on that holds a sign, or the size of the text.
    qint64 next(qint64 j)
    {
#if defined(__SSE2__)
        if constexpr (sizeof(Unit) == 1) {
            // Most often the next sign lies within the 64 bytes whose signs are at hand.
            if ((j & ~qint64(63)) == window) {
                if (const quint64 rest = mask >> (j & 63))
                    return j + qint64(qCountTrailingZeroBits(rest));
            }
            return nextFar(j);
        }
#endif
        while (j < size && !isSign(text[j]))
            ++j;
        return j;
    }

private:
#if defined(__SSE2__)
    Q_NEVER_INLINE qint64 nextFar(qint64 j)
    {
        while (j < size) {
            const qint64 at = j & ~qint64(63);
            if (at != window)
                findSigns(at);
            if (const quint64 rest = mask >> (j - at))
                return j + qint64(qCountTrailingZeroBits(rest));
            j = at + 64;
        }
        return size;
    }
#endif
    bool isSign(Unit c) const
    {
        const auto code = std::make_unsigned_t<Unit>(c);
        return code < 256 && kinds[code] != 0;
    }
#if defined(__SSE2__)
    // The signs of the 64 bytes from at on (a multiple of 64); bytes past the end of the text
    // are never read and have no sign.
    void findSigns(qint64 at)
    {
        const char *from = reinterpret_cast<const char *>(text + at);
        alignas(16) char tail[64];
        if (size - at < 64) {
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, from, size_t(size - at));
            from = tail;
        }
        const __m128i s0 = signs[0], s1 = signs[1], s2 = signs[2], s3 = signs[3], s4 = signs[4], s5 = signs[5];
        quint64 found = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 16 * part));
            const __m128i a = _mm_or_si128(_mm_cmpeq_epi8(v, s0), _mm_cmpeq_epi8(v, s1));
            const __m128i b = _mm_or_si128(_mm_cmpeq_epi8(v, s2), _mm_cmpeq_epi8(v, s3));
            const __m128i c = _mm_or_si128(_mm_cmpeq_epi8(v, s4), _mm_cmpeq_epi8(v, s5));
            const __m128i hit = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, v)); // v: the high bits
            found |= quint64(quint16(_mm_movemask_epi8(hit))) << (16 * part);
        }
        window = at;
        mask = found;
    }
#endif

    const Unit *const text;
    const qint64 size;
    const uchar *const kinds;
#if defined(__SSE2__)
    __m128i signs[6];
    qint64 window = -1; // where the bytes of mask begin; none yet
    quint64 mask = 0;
#endif
};

// Splits text into rows of cells. A cell that starts with a quote (blanks before it dropped)
// runs to its closing quote: a doubled quote inside is one quote, delimiters and line breaks
// inside are text. Where the file was not written that way (a quote never closed, text after the
// closing quote) the quote is text, and so is a quote inside a cell that did not start with one
// (resolveQuote). CR LF, LF and a lone CR end a line. Text comes in pieces that end after a line
// break; parse takes a piece and says how much of it it read, leaving a quoted cell whose end it
// cannot yet tell for the next piece.
//
// The delimiter is the one that gives most of the first rows the same number of cells, the first
// line's own suggestion when no other does better. Rows of another width than the header are
// noted. Reading only the table, rows before the header that are not of the table's shape are
// skipped, a row that repeats the header is dropped, and a blank line followed by a table of
// another shape ends the rows.
//
// Unit is char16_t for decoded text, or char for the file's own bytes where the file is in a
// one-byte encoding or UTF-8: every sign that shapes the rows (delimiters, quotes, line breaks)
// is a single ASCII byte there, never part of a letter. A cell is then stored as its bytes
// (Latin-1) unless it holds a byte that means something else in the encoding the bytes are read
// in; only that cell is decoded. Reading bytes also tallies the lines that are UTF-8 and those
// that are not, so that a file whose encoding was guessed from its start can be checked.
template <typename Unit>
class RowParser
{
public:
    RowParser(CellTable &headers, CellTable &data, const SpreadsheetReadOptions &options, SpreadsheetEncoding encoding)
        : headers(headers)
        , data(data)
        , headerRowCount(options.headerRows)
        , tableOnly(options.tableOnly && options.headerRows > 0)
        , headerBase(headers.rowCount())
        , encoding(encoding)
    {
    }

    // From the first piece of the text (last: it is the whole text).
    void chooseLayout(const Unit *text, qint64 size, bool last);
    // Reads text[0, size) and returns how much of it it read: all of it, unless a quoted cell
    // needs more text to tell where it ends (never when last).
    qint64 parse(const Unit *text, qint64 size, bool last);
    void finish();

    QVector<qint32> unexpectedLines;
    LineTally tally; // bytes only

private:
    static constexpr bool bytes = sizeof(Unit) == 1;
    // What a character is to the parser: letters are Ordinary; Stop ends a cell (delimiter,
    // line break); a Quote opens a quoted cell at the start of a cell and is a letter elsewhere;
    // Angle and High (a byte from 0x80 up) are letters to take note of.
    enum Kind : uchar { Ordinary, Stop, Quote, Angle, High };
    enum State { CellStart, Unquoted, Quoted };

    Kind kindOf(Unit c) const
    {
        const auto code = std::make_unsigned_t<Unit>(c);
        if (!bytes && code >= 256)
            return Ordinary;
        return Kind(kinds[code & 0xFF]);
    }
    void setDelimiter(Unit d);
    qint64 takePlainCells(SignScanner<Unit> &scan, const Unit *u, qint64 i, qint64 n);
    qint64 resolveQuotedCell(const Unit *u, qint64 n, bool last);
    void takeQuotedText(const Unit *u, qint64 from, qint64 to, bool backslash);
    // A cell's text, of which readable units from text on may be read.
    void endCell(const Unit *text, qint64 size, qint64 readable);
    void store(const Unit *text, qint64 size, qint64 readable);
    void endRow();
    void endOtherRow(int cells, qint32 rowLine);
    void noteRowWidth(int cells, qint32 rowLine);
    bool lastRowRepeatsHeader() const;
    bool lastRowLooksLikeHeader() const;
    void endSecondTableCandidate();
    qint64 takeHighRun(const Unit *u, qint64 j, qint64 n);
    void endLine()
    {
        ++line;
        if (lineInvalid)
            ++tally.otherLines;
        else if (lineMultiByte)
            ++tally.utf8Lines;
        lineInvalid = lineMultiByte = false;
    }
    void noteAngle()
    {
        if (unexpectedLines.isEmpty() || unexpectedLines.last() != line)
            unexpectedLines.append(line);
    }

    CellTable &table() { return rows < headerRowCount ? headers : data; }
    // How wide a row a quoted cell over several lines may make.
    int widthLimit() const { return qMax(headerWidth, tableWidth); }

    CellTable &headers;
    CellTable &data;
    const int headerRowCount;
    const bool tableOnly; // the lines around the table are left out
    const int headerBase; // this read's first header row in headers
    const SpreadsheetEncoding encoding;
    Unit delimiter = ';';
    uchar kinds[256] = {};
    int rowCells = 0; // cells of the row being read so far
    std::basic_string<Unit> cell; // the text of the current cell met so far, when it is not one plain run
    QString decoded; // a byte cell decoded, reused from cell to cell
    bool cellNeedsDecoding = false;
    bool lineMultiByte = false; // the current line holds UTF-8 letters
    bool lineInvalid = false; // the current line is not UTF-8
    State state = CellStart;
    qint64 cellStartAt = 0; // in the current piece: where the cell being read began
    qint64 quoteAt = 0; // and the quote that opened it
    const Unit *textQuote = nullptr; // an opening quote found to be text
    qint32 line = 1; // physical line at the current position
    qint32 rowLine = 1; // the line the current row began on
    qint32 rows = 0;

    // The table's shape: the width most of the first rows have (0 when they do not agree), the
    // rows to skip before the header, the header's width.
    int tableWidth = 0;
    int preambleRows = 0;
    int headerWidth = 0;
    qint64 headerLength = 0; // the characters of the header's cells together
    bool plainRows = false; // past the header, no blank rows pending, the rest of the table read
    // A second table: blank rows from blankRow (in data) and blankLine on, then a row of
    // candidateWidth cells that looks like a header, begun on candidateLine; once a second row
    // of that width follows, the rest is not read.
    int blankRow = -1;
    qint32 blankLine = 0;
    int candidateWidth = 0;
    qint32 candidateLine = 0;
    bool skippingRest = false;
    qint32 lastSkippedLine = 0;

public:
    NoticeTally notices; // last: the parser's hot members stay together at its start
};

// The first line's delimiter when most of the first rows have its number of cells; otherwise
// the delimiter, of the other two, that gives most of them one number of cells (two or more)
// without finding more quotes out of place than the first line's does.
template <typename Unit>
void RowParser<Unit>::chooseLayout(const Unit *u, qint64 n, bool last)
{
    const Unit firstLine = firstLineDelimiter(u, n);
    Unit order[3] = {firstLine, firstLine, firstLine};
    int candidates = 1;
    for (const char d : {',', ';', '\t'}) {
        if (Unit(d) != firstLine)
            order[candidates++] = Unit(d);
    }
    Unit chosen = firstLine;
    int bestRows = 0;
    int firstLineFlaws = 0;
    QVarLengthArray<RowShape, 2 * layoutSampleRows> chosenShapes;
    for (const Unit d : order) {
        QVarLengthArray<RowShape, 2 * layoutSampleRows> shapes;
        int filled = 0, flaws = 0;
        for (qint64 i = 0; i < n && filled + flaws < layoutSampleRows;) {
            RowShape shape;
            i = scanRowShape(u, i, n, last, d, &shape);
            if (i < 0)
                break;
            shapes.append(shape);
            flaws += shape.flawed ? 1 : 0;
            filled += shape.blank || shape.flawed ? 0 : 1;
        }
        // The number of cells, two or more, that most rows holding anything have. A row whose
        // quotes this delimiter cannot make sense of does not count (read with the wrong
        // delimiter, a quoted cell seldom ends at a delimiter), nor do blank rows.
        int width = 0, rowsOfWidth = 0;
        for (const RowShape &s : shapes) {
            if (s.blank || s.flawed || s.cells < 2)
                continue;
            int same = 0;
            for (const RowShape &t : shapes)
                same += !t.blank && !t.flawed && t.cells == s.cells ? 1 : 0;
            if (same > rowsOfWidth) {
                width = s.cells;
                rowsOfWidth = same;
            }
        }
        if (d == firstLine)
            firstLineFlaws = flaws;
        if (rowsOfWidth >= 2 && 2 * rowsOfWidth > filled && rowsOfWidth > bestRows && flaws <= firstLineFlaws) {
            chosen = d;
            bestRows = rowsOfWidth;
            tableWidth = width;
            chosenShapes = shapes;
        }
        if (chosen == firstLine && bestRows > 0)
            break; // the first line's choice holds for most rows: it stays
    }
    // Before the header: a title (one cell, or far fewer cells than the table) or a line of
    // delimiters only is no part of the table.
    if (tableWidth > 0 && tableOnly) {
        int skipped = 0;
        while (skipped < chosenShapes.size()) {
            const RowShape &s = chosenShapes[skipped];
            if (!s.blank && s.cells != 1 && 3 * s.cells > tableWidth)
                break;
            ++skipped;
        }
        if (skipped < chosenShapes.size())
            preambleRows = skipped;
    }
    setDelimiter(chosen);
}

template <typename Unit>
void RowParser<Unit>::setDelimiter(Unit d)
{
    delimiter = d;
    kinds[uchar(delimiter)] = Stop;
    kinds[uchar('\n')] = Stop;
    kinds[uchar('\r')] = Stop;
    kinds[uchar('"')] = Quote;
    kinds[uchar('<')] = Angle;
    kinds[uchar('>')] = Angle;
    if (bytes) {
        for (int b = 0x80; b <= 0xFF; ++b)
            kinds[b] = High;
    }
}

template <typename Unit>
Q_ALWAYS_INLINE void RowParser<Unit>::store(const Unit *text, qint64 size, qint64 readable)
{
    if constexpr (bytes) {
        if (!cellNeedsDecoding) {
            table().appendLatin1Cell(text, int(size), readable);
            return;
        }
        decoded = encoding == SpreadsheetEncoding::Windows1252 ? windows1252Text(text, size) : utf8Text(text, size);
        table().appendCell(decoded.constData(), decoded.size());
        cellNeedsDecoding = false;
    } else {
        table().appendCell(reinterpret_cast<const QChar *>(text), int(size));
    }
}

template <typename Unit>
Q_ALWAYS_INLINE void RowParser<Unit>::endCell(const Unit *text, qint64 size, qint64 readable)
{
    if (cell.empty()) {
        store(text, size, readable);
    } else {
        cell.append(text, size_t(size));
        store(cell.data(), qint64(cell.size()), qint64(cell.size()));
        cell.clear();
    }
    ++rowCells;
    state = CellStart;
}

template <typename Unit>
Q_ALWAYS_INLINE void RowParser<Unit>::endRow()
{
    table().endRow();
    const int cells = rowCells;
    const qint32 at = rowLine;
    rowCells = 0;
    rowLine = line + 1; // the line break that ends the row follows
    // Nearly every row: a data row as wide as the header, neither blank nor (being as long as
    // the header) perhaps the header again, and no blank line before it.
    if (plainRows && cells == headerWidth) {
        const qint64 length = data.textLength(data.rowCount() - 1);
        if (length != 0 && length != headerLength) {
            ++rows;
            return;
        }
    }
    endOtherRow(cells, at);
    plainRows = headerRowCount > 0 && rows >= headerRowCount && preambleRows == 0 && !skippingRest && blankRow < 0
        && candidateWidth == 0;
}

// A row that is not plain: before the header, the header, a blank row, a row after blank rows,
// a row of another width than the header's or one that may be the header again.
template <typename Unit>
Q_NEVER_INLINE void RowParser<Unit>::endOtherRow(int cells, qint32 at)
{
    CellTable &t = table();
    if (preambleRows > 0) {
        t.removeLastRows(1);
        --preambleRows;
        notices.note(SpreadsheetNotice::SkippedPreamble, at);
        return;
    }
    if (rows < headerRowCount) {
        if (rows == 0) {
            headerWidth = cells;
            headerLength = t.textLength(t.rowCount() - 1);
            notices.setHeaderCells(cells);
        }
        ++rows;
        return;
    }
    if (skippingRest) {
        t.removeLastRows(1);
        lastSkippedLine = line;
        return;
    }
    ++rows;
    if (headerRowCount == 0)
        return;
    const qint64 length = data.textLength(data.rowCount() - 1);
    if (tableOnly && length == headerLength && cells == headerWidth && headerWidth >= 2 && lastRowRepeatsHeader()) {
        --rows;
        t.removeLastRows(1);
        notices.note(SpreadsheetNotice::RepeatedHeader, at);
        return;
    }
    if (length == 0) {
        // An empty line, or one of delimiters only: a row as before, but perhaps the end of the
        // table.
        if (candidateWidth > 0)
            endSecondTableCandidate();
        if (blankRow < 0) {
            blankRow = data.rowCount() - 1;
            blankLine = at;
        }
        return;
    }
    if (candidateWidth > 0) {
        if (cells == candidateWidth) {
            // Two rows of another shape after a blank line, the first like a header: a second
            // table. Neither it nor the blank lines before it are rows of this one.
            data.removeLastRows(data.rowCount() - blankRow);
            skippingRest = true;
            lastSkippedLine = line;
            candidateWidth = 0;
            return;
        }
        endSecondTableCandidate();
    } else if (tableOnly && blankRow >= 0 && headerWidth >= 2 && cells >= 2 && cells != headerWidth
               && lastRowLooksLikeHeader()) {
        candidateWidth = cells;
        candidateLine = at;
        return;
    }
    blankRow = -1;
    noteRowWidth(cells, at);
}

// A row after blank lines that looked like the header of a second table, and was not one.
template <typename Unit>
void RowParser<Unit>::endSecondTableCandidate()
{
    if (candidateWidth > 0)
        noteRowWidth(candidateWidth, candidateLine);
    candidateWidth = 0;
    blankRow = -1;
}

template <typename Unit>
void RowParser<Unit>::noteRowWidth(int cells, qint32 rowLine)
{
    if (cells < headerWidth)
        notices.note(SpreadsheetNotice::ShortRow, rowLine);
    else if (cells > headerWidth)
        notices.note(SpreadsheetNotice::LongRow, rowLine);
}

template <typename Unit>
bool RowParser<Unit>::lastRowRepeatsHeader() const
{
    const int row = data.rowCount() - 1;
    for (int column = 0; column < headerWidth; ++column) {
        if (!data.sameText(row, column, headers, headerBase, column))
            return false;
    }
    return true;
}

// Every cell holds text and none starts like a number or a date.
template <typename Unit>
bool RowParser<Unit>::lastRowLooksLikeHeader() const
{
    const int row = data.rowCount() - 1;
    QString scratch;
    for (int column = 0, n = data.cellCount(row); column < n; ++column) {
        const QStringView text = data.cellText(row, column, scratch).trimmed();
        if (text.isEmpty())
            return false;
        const QChar c = text.at(0);
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')) && text.size() > 1 && text.at(1).isDigit()))
            return false;
    }
    return true;
}

// The text of a quoted cell, from after its opening quote to its closing quote: doubled quotes
// (or with backslash, \") are one quote; line breaks inside are counted as lines.
template <typename Unit>
void RowParser<Unit>::takeQuotedText(const Unit *u, qint64 from, qint64 to, bool backslash)
{
    qint64 run = from;
    for (qint64 j = from; j < to; ++j) {
        const Unit c = u[j];
        if (c == '"' || (backslash && c == '\\' && j + 1 < to && u[j + 1] == '"')) {
            cell.append(u + run, size_t(j - run));
            cell.push_back('"');
            run = j + 2;
            ++j;
        } else if (isLineBreak(c)) {
            if (c == '\r' && j + 1 < to && u[j + 1] == '\n')
                ++j;
            endLine();
        } else if (c == '<' || c == '>') {
            noteAngle();
        } else if (kindOf(c) == High) {
            j = takeHighRun(u, j, to) - 1;
        }
    }
    cell.append(u + run, size_t(to - run));
}

// A quoted cell that is not plain (a line break before its closing quote, text after it, the
// end of the text): read as resolveQuote tells. Returns where reading goes on, or -1 when the
// piece ends before that is known.
template <typename Unit>
qint64 RowParser<Unit>::resolveQuotedCell(const Unit *u, qint64 n, bool last)
{
    const QuoteEnd end = resolveQuote(u, quoteAt, n, last, delimiter, rowCells, widthLimit());
    // The cell is read again from its start, whichever way it turns out.
    cell.clear();
    cellNeedsDecoding = false;
    state = Unquoted;
    switch (end.what) {
    case QuoteEnd::NeedMore:
        state = CellStart;
        return -1;
    case QuoteEnd::Cell:
        if (end.multiLine)
            notices.note(SpreadsheetNotice::MultiLineCell, line);
        if (end.backslash)
            notices.note(SpreadsheetNotice::BackslashQuote, line);
        takeQuotedText(u, quoteAt + 1, end.close, end.backslash);
        return skipBlanks(u, end.close + 1, n, delimiter);
    case QuoteEnd::Unclosed:
    case QuoteEnd::TextAfterQuote:
        break;
    }
    notices.note(end.what == QuoteEnd::Unclosed ? SpreadsheetNotice::UnclosedQuote : SpreadsheetNotice::TextAfterQuote, line);
    textQuote = u + quoteAt;
    return cellStartAt;
}

// Cells of letters alone, each ended by the delimiter or a line break, from the cell start i on:
// nearly every cell of a sheet. They go to the table a row at a time, as endCell would have
// stored them one by one. Returns where the first cell starts that is not one of them (a quote
// in it, a letter to be decoded, or the piece ending within it), which parse then reads.
template <typename Unit>
qint64 RowParser<Unit>::takePlainCells(SignScanner<Unit> &scan, const Unit *u, qint64 i, qint64 n)
{
    constexpr int batch = 64;
    qint64 ends[batch]; // of the cells taken and not yet stored, from first
    int count = 0;
    qint64 first = i;
    const auto store = [&] {
        if (count > 0)
            table().appendLatin1Cells(u + first, ends, count, n - first);
        rowCells += count;
        count = 0;
    };
    // The cell from i ends at j.
    const auto take = [&](qint64 j) {
        if (count == batch) {
            store();
            first = i;
        }
        ends[count++] = j - first;
        i = j + 1;
    };
    for (;;) {
        qint64 j = scan.next(i);
        if (j < n && u[j] == delimiter) { // nearly every cell
            take(j);
            continue;
        }
        // Letters from 0x80 up and "<" or ">" stay in the cell, taken note of.
        Kind kind = Ordinary;
        while (j < n) {
            kind = kindOf(u[j]);
            if (kind == Angle) {
                noteAngle();
                j = scan.next(j + 1);
            } else if (kind == High) {
                j = takeHighRun(u, j, n);
                if (cellNeedsDecoding)
                    break;
                j = scan.next(j);
            } else {
                break;
            }
        }
        if (j == n || kind != Stop || cellNeedsDecoding) {
            // parse reads this cell from its start, and finds what was found here again.
            cellNeedsDecoding = false;
            store();
            return i;
        }
        const Unit c = u[j];
        take(j);
        if (c != delimiter) { // a line break
            store();
            endRow();
            endLine();
            if (c == '\r' && i < n && u[i] == '\n')
                ++i;
            first = i;
        }
    }
}

template <typename Unit>
qint64 RowParser<Unit>::parse(const Unit *u, qint64 n, bool last)
{
    textQuote = nullptr;
    SignScanner<Unit> scan(u, n, kinds, delimiter);
    qint64 i = 0;
    while (i < n) {
        if constexpr (bytes) {
            if (state == CellStart && cell.empty() && !cellNeedsDecoding) {
                i = takePlainCells(scan, u, i, n);
                if (i == n)
                    break;
            }
        }
        if (state == Quoted) {
            qint64 j = i;
            for (; j < n; ++j) {
                const Unit c = u[j];
                if (c == '"' || c == '\n' || c == '\r')
                    break;
                if (c == '<' || c == '>')
                    noteAngle();
                else if (kindOf(c) == High)
                    j = takeHighRun(u, j, n) - 1;
            }
            cell.append(u + i, size_t(j - i));
            if (j < n && u[j] == '"') {
                if (j + 1 < n && u[j + 1] == '"') {
                    cell.push_back('"');
                    i = j + 2;
                    continue;
                }
                const qint64 k = skipBlanks(u, j + 1, n, delimiter);
                if (k < n ? u[k] == delimiter || isLineBreak(u[k]) : last) {
                    // The closing quote; the blanks after it are dropped.
                    state = Unquoted;
                    i = k;
                    continue;
                }
            }
            i = resolveQuotedCell(u, n, last);
            if (i < 0)
                return cellStartAt;
            continue;
        }

        qint64 j = scan.next(i);
        for (; j < n; j = scan.next(j + 1)) {
            const Kind kind = kindOf(u[j]);
            if (kind == Stop)
                break;
            if (kind == Angle) {
                noteAngle();
            } else if (kind == High) {
                j = takeHighRun(u, j, n) - 1;
            } else if (state == CellStart && skipBlanks(u, i, j, delimiter) == j) {
                break; // a quote opening the cell, blanks before it
            } else if (u + j != textQuote) {
                notices.note(SpreadsheetNotice::QuoteInCell, line);
            }
        }
        if (j == n) {
            cell.append(u + i, size_t(j - i));
            if (j > i)
                state = Unquoted;
            return n;
        }
        const Unit c = u[j];
        if (c == delimiter) {
            endCell(u + i, j - i, n - i);
            i = j + 1;
        } else if (c == '"') {
            cellStartAt = i;
            quoteAt = j;
            state = Quoted;
            i = j + 1;
        } else { // a line break
            endCell(u + i, j - i, n - i);
            endRow();
            endLine();
            i = j + 1;
            if (c == '\r' && i < n && u[i] == '\n')
                ++i;
        }
    }
    return n;
}

template <typename Unit>
void RowParser<Unit>::finish()
{
    // A last line without a line break gives a row unless it holds nothing at all (a line that
    // held nothing but quotes, say).
    if (rowCells > 0 || !cell.empty()) {
        static const Unit nothing = 0;
        endCell(&nothing, 0, 0);
        endRow();
    }
    endLine();
    endSecondTableCandidate();
    if (skippingRest)
        notices.noteRange(SpreadsheetNotice::SecondTable, blankLine, lastSkippedLine);
}

// The bytes from 0x80 up that start at j, up to the next ASCII byte: whether they make UTF-8
// letters (for the tally), and whether the cell must be decoded from the encoding it is read in
// (any such byte in UTF-8; in Windows-1252 only 0x80 to 0x9F, the rest being Latin-1). Returns
// where the run ends.
template <typename Unit>
qint64 RowParser<Unit>::takeHighRun(const Unit *u, qint64 j, qint64 n)
{
    const uchar *const start = reinterpret_cast<const uchar *>(u + j);
    const uchar *p = start;
    const uchar *const end = reinterpret_cast<const uchar *>(u + n);
    bool windowsSigns = false;
    const uchar *runEnd = p;
    while (runEnd < end && *runEnd >= 0x80) {
        windowsSigns |= *runEnd <= 0x9F;
        ++runEnd;
    }
    while (p < runEnd) {
        const int length = utf8SequenceLength(p, runEnd);
        if (length == 0) {
            lineInvalid = true;
            break;
        }
        p += length;
    }
    lineMultiByte = true;
    if (encoding != SpreadsheetEncoding::Windows1252 || windowsSigns)
        cellNeedsDecoding = true;
    return j + (runEnd - start);
}

void repair(QString &text, const RepairPairs &pairs)
{
    // A find text holds no line break, so repairing many lines at once matches exactly what
    // repairing each line would. Searching without regard to case folds every character it
    // looks at; most pairs occur in few blocks, so the block is folded once and searched
    // exactly, and only a pair found there is applied.
    if (pairs.isEmpty())
        return;
    QString folded = text.toCaseFolded();
    for (const auto &pair : pairs) {
        if (!folded.contains(pair.foldedFind))
            continue;
        text.replace(pair.find, pair.replacement, Qt::CaseInsensitive);
        folded = text.toCaseFolded();
    }
}

// Lines of delimiter_repair.txt: the line without its line break is the find text, the same
// text without localeDelimiter the replacement, so that a known name holding the delimiter
// stays one cell wherever it appears in a line. A repair file that is not a readable text file
// gives no pairs, as a missing one does.
RepairPairs readRepairPairs()
{
    RepairPairs pairs;
    QFile file;
    QString error;
    if (!openSpreadsheetInput(file, repairFileName, &error))
        return pairs;
    const QString text = decodeSpreadsheetText(file.readAll());
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &find : lines) {
        if (find.isEmpty())
            continue; // an empty find text would match between every two letters
        QString replacement = find;
        replacement.remove(localeDelimiter);
        pairs.append({find, replacement, find.toCaseFolded()});
    }
    return pairs;
}

QString secondsText(int milliseconds)
{
    return QString::number(milliseconds / 1000.0);
}

} // namespace

QString decodeSpreadsheetText(const QByteArray &bytes)
{
    Sniffed sniffed = sniff(bytes.constData(), bytes.size());
    if (!sniffed.refusal.isEmpty())
        return QString();
    if (sniffed.encoding == SpreadsheetEncoding::None)
        decideByContents(sniffed, bytes.constData(), bytes.size());
    qint32 line = 1;
    return decodeBlock(bytes.constData() + sniffed.markBytes, bytes.size() - sniffed.markBytes, sniffed, &line, nullptr);
}

bool openSpreadsheetInput(QFile &file, const QString &path, QString *error)
{
    file.setFileName(path);
#ifdef Q_OS_WIN
    if (QFileInfo(path).isDir()) {
        *error = QStringLiteral("it is a folder, not a file");
        return false;
    }
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode)) {
            *error = QStringLiteral("it is a folder, not a file");
            return false;
        }
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
            *error = QStringLiteral("it is a device, not a file");
            return false;
        }
        if (!S_ISFIFO(status.st_mode)) {
            *error = QStringLiteral("it is not a regular file");
            return false;
        }
        // A pipe: opened without blocking, since opening a named pipe waits until some program
        // opens it for writing, perhaps for ever; then given a few seconds to deliver.
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            *error = qt_error_string(errno);
            return false;
        }
        pollfd waiting{fd, POLLIN, 0};
        int ready;
        do
            ready = ::poll(&waiting, 1, Spreadsheet::namedPipeWaitMilliseconds);
        while (ready < 0 && errno == EINTR);
        if (ready <= 0) {
            ::close(fd);
            *error = QStringLiteral("it is a named pipe that no program wrote to within %1 seconds")
                         .arg(secondsText(Spreadsheet::namedPipeWaitMilliseconds));
            return false;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            *error = file.errorString();
            return false;
        }
        return true;
    }
#endif
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool Spreadsheet::readFile(const QString &filePath, const SpreadsheetReadOptions &options)
{
    path = filePath;
    error.clear();
    unexpected.clear();
    windowsLines.clear();
    notices.clear();
    QFile file;
    if (!openSpreadsheetInput(file, filePath, &error))
        return false;
    return read(file, options);
}

bool Spreadsheet::read(QIODevice &device, const SpreadsheetReadOptions &options)
{
    error.clear();
    unexpected.clear();
    windowsLines.clear();
    notices.clear();

    // A file on disk is mapped; a pipe, standard input or a file that will not map is read.
    QByteArray readBytes;
    const char *data = nullptr;
    qint64 size = 0;
    auto *onDisk = qobject_cast<QFileDevice *>(&device);
    const qint64 fileSize = onDisk && !device.isSequential() ? onDisk->size() : 0;
    uchar *mapped = fileSize > 0 ? onDisk->map(0, fileSize) : nullptr;
    if (mapped) {
        data = reinterpret_cast<const char *>(mapped);
        prefault(mapped, fileSize);
        size = fileSize;
    } else {
        for (;;) {
            const qint64 at = readBytes.size();
            readBytes.resize(int(at + blockBytes));
            const qint64 got = device.read(readBytes.data() + at, blockBytes);
            if (got < 0) {
                error = device.errorString();
                return false;
            }
            readBytes.resize(int(at + got));
            if (got == 0 && !device.waitForReadyRead(-1))
                break;
        }
        data = readBytes.constData();
        size = readBytes.size();
    }
    struct Unmap
    {
        QFileDevice *file;
        uchar *address;
        ~Unmap()
        {
            if (address)
                file->unmap(address);
        }
    } unmap{onDisk, mapped};

    Sniffed sniffed = sniff(data, size);
    if (!sniffed.refusal.isEmpty()) {
        error = QStringLiteral("it is %1").arg(sniffed.refusal);
        return false;
    }

    ProgressWindow progress(QStringLiteral("Progress Dialog Window"), 100, !quiet);
    progress.begin(QStringLiteral("Loading spreadsheet"), quint32(qMin<qint64>(size, std::numeric_limits<quint32>::max() - 4)));
    const RepairPairs pairs = repairDelimiters ? readRepairPairs() : RepairPairs();

    // Blocks that end after a line break, handed to parseBlock(block, size, first, last) in
    // order; an empty file is one empty block, so that a delimiter is still chosen.
    const auto readBlocks = [&](auto &&parseBlock) {
        const int unit = isUtf16(sniffed.encoding) ? 2 : 1;
        const bool littleEndian = sniffed.encoding == SpreadsheetEncoding::Utf16LE;
        this->data.reserveRows(options.reservedRows);
        // The text is never longer than the bytes it is decoded from: one block holds it all.
        this->data.reserveText(size / unit);
        if (sniffed.markBytes >= size)
            parseBlock(data + size, 0, true, true);
        for (qint64 at = sniffed.markBytes; at < size;) {
            const qint64 end = blockEnd(data, size, at, unit, littleEndian);
            parseBlock(data + at, end - at, at == sniffed.markBytes, end == size);
            if (at == sniffed.markBytes && end < size && this->data.rowCount() > 0) {
                // The first block tells how many cells and rows a byte makes: room for the whole
                // file at once, so that the cell offsets are never copied to a larger place.
                const double scale = double(size - end) / double(end) * 1.1;
                this->data.reserveCells(qint64(double(this->data.textCellTotal()) * scale),
                                        qint64(this->data.rowCount() * scale));
            }
            at = end;
            progress.setProgress(quint32(qMin<qint64>(at, std::numeric_limits<quint32>::max() - 4)));
        }
    };
    // The file's bytes split as they lie in memory, read in the given encoding; the tally of
    // its lines, or none when the reading was given up at the first line that is not UTF-8.
    QVector<qint32> angleLines;
    QVector<SpreadsheetNoticeLines> shapeNotices;
    const auto parseBytes = [&](SpreadsheetEncoding encoding, bool untilNotUtf8) -> std::optional<LineTally> {
        RowParser<char> parser(headers, this->data, options, encoding);
        // A quoted cell whose end the parser could not yet tell is read again with the next
        // block: the blocks lie one after the other in memory.
        const char *unread = nullptr;
        readBlocks([&](const char *block, qint64 blockSize, bool first, bool last) {
            if (first)
                parser.chooseLayout(block, blockSize, last);
            if (untilNotUtf8 && parser.tally.otherLines > 0)
                return;
            const char *from = unread ? unread : block;
            const qint64 length = block + blockSize - from;
            const qint64 read = parser.parse(from, length, last);
            unread = read < length ? from + read : nullptr;
        });
        parser.finish();
        angleLines = std::move(parser.unexpectedLines);
        shapeNotices = parser.notices.list();
        if (untilNotUtf8 && parser.tally.otherLines > 0)
            return std::nullopt;
        return parser.tally;
    };

    bool done = false;
    if (sniffed.encoding == SpreadsheetEncoding::None) {
        if (pairs.isEmpty() && headers.rowCount() == 0 && this->data.rowCount() == 0) {
            // Deciding the encoding takes a look at every line, and so does reading the rows:
            // the rows are read in the encoding the first block suggests while the lines are
            // tallied, and read again in the other only when the tally disagrees (a file that
            // turns from UTF-8 to Windows-1252 after its first megabyte, say). Rows read before
            // into the same sheet could not be told apart, so then the encoding comes first.
            // A UTF-8 guess is given up at the first line that is not UTF-8 (the file is then
            // Windows-1252 or UTF-8 line by line, both read again).
            const qint64 firstEnd = blockEnd(data, size, 0, 1, false);
            const SpreadsheetEncoding guess = isUtf8(data, firstEnd) ? SpreadsheetEncoding::Utf8
                                                                       : SpreadsheetEncoding::Windows1252;
            const std::optional<LineTally> tally = parseBytes(guess, guess == SpreadsheetEncoding::Utf8);
            if (tally)
                decideByLines(sniffed, *tally);
            else
                decideByContents(sniffed, data, size);
            done = tally && !sniffed.perLine
                && (sniffed.encoding == guess || sniffed.encoding == SpreadsheetEncoding::Ascii);
            if (!done) {
                headers.clear();
                this->data.clear();
            }
        } else {
            decideByContents(sniffed, data, size);
        }
    }
    fileEncoding = sniffed.encoding;
    if (!done) {
        // Repairs and per-line decisions work on decoded text, and so does UTF-16; every other
        // file is split as it lies in memory.
        if (!isUtf16(sniffed.encoding) && !sniffed.perLine && pairs.isEmpty()) {
            parseBytes(sniffed.encoding, false);
        } else {
            RowParser<char16_t> parser(headers, this->data, options, sniffed.encoding);
            qint32 line = 1;
            QString unread; // a quoted cell whose end the parser could not yet tell
            readBlocks([&](const char *block, qint64 blockSize, bool first, bool last) {
                QString text = decodeBlock(block, blockSize, sniffed, &line, &windowsLines);
                if (first) // from the first lines as the file has them, before any repair
                    parser.chooseLayout(reinterpret_cast<const char16_t *>(text.constData()), text.size(), last);
                repair(text, pairs);
                if (!unread.isEmpty())
                    text.prepend(unread);
                const qint64 read = parser.parse(reinterpret_cast<const char16_t *>(text.constData()), text.size(), last);
                unread = text.mid(int(read));
            });
            parser.finish();
            angleLines = std::move(parser.unexpectedLines);
            shapeNotices = parser.notices.list();
        }
    }

    progress.complete(QStringLiteral("Process Complete"));
    if (options.warn)
        unexpected = std::move(angleLines);
    notices = std::move(shapeNotices);
    return true;
}

QString spreadsheetNoticeText(const SpreadsheetNoticeLines &notice)
{
    // In the order of SpreadsheetNotice; %1 is the header's cell count.
    static const char *const whats[] = {
        "a title or other line before the header, not of the table's shape, was skipped",
        "a quote that is never closed was read as text",
        "a quoted cell with text after its closing quote was read as text",
        "a quote escaped with a backslash was read as a quote in its cell",
        "a quote inside a cell was kept as text",
        "a quoted cell runs over more than one line, read as one row",
        "the header repeated was skipped",
        "a second table after a blank line was not read",
        "a row with fewer cells than the header's %1",
        "a row with more cells than the header's %1",
    };
    static_assert(sizeof whats / sizeof *whats == size_t(SpreadsheetNotice::LongRow) + 1, "a text for every notice");
    QString what = QString::fromLatin1(whats[size_t(notice.kind)]);
    if (notice.kind == SpreadsheetNotice::ShortRow || notice.kind == SpreadsheetNotice::LongRow)
        what = what.arg(notice.headerCells);
    const qint32 first = notice.lines.value(0);
    if (notice.kind == SpreadsheetNotice::SecondTable && notice.lastLine > first)
        return QStringLiteral("lines %1 to %2: %3").arg(first).arg(notice.lastLine).arg(what);
    if (notice.count <= 1)
        return QStringLiteral("line %1: %2").arg(first).arg(what);
    QStringList numbers;
    for (const qint32 line : notice.lines)
        numbers.append(QString::number(line));
    QString lines;
    if (notice.count > notice.lines.size()) {
        lines = numbers.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(notice.count - notice.lines.size());
    } else {
        const QString lastNumber = numbers.takeLast();
        lines = numbers.join(QStringLiteral(", ")) + QStringLiteral(" and ") + lastNumber;
    }
    return QStringLiteral("lines %1: %2").arg(lines, what);
}

QStringList Spreadsheet::readWarnings() const
{
    QStringList warnings;
    for (const SpreadsheetNoticeLines &notice : notices)
        warnings.append(spreadsheetNoticeText(notice));
    return warnings;
}
