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
#include <QtAlgorithms>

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

// Splits text into rows of cells: a cell that starts with a quote runs to its closing quote (a
// doubled quote inside is one quote; delimiters and line breaks inside are text); in any other
// cell quotes are dropped. CR LF, LF and a lone CR end a line. Text comes in blocks that end
// after a line break, and a quoted cell may run on into the next block.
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
    RowParser(CellTable &headers, CellTable &data, int headerRowCount, SpreadsheetEncoding encoding)
        : headers(headers)
        , data(data)
        , headerRowCount(headerRowCount)
        , encoding(encoding)
    {
    }

    void chooseDelimiter(const Unit *text, qint64 size);
    void parse(const Unit *text, qint64 size);
    void finish();

    QVector<qint32> unexpectedLines;
    LineTally tally; // bytes only

private:
    static constexpr bool bytes = sizeof(Unit) == 1;
    // What a character is to the parser: letters are Ordinary; Stop ends a run of letters
    // (delimiter, quote, line break); Angle and High (a byte from 0x80 up) are letters to take
    // note of.
    enum Kind : uchar { Ordinary, Stop, Angle, High };
    enum State { CellStart, Unquoted, Quoted };

    Kind kindOf(Unit c) const
    {
        const auto code = std::make_unsigned_t<Unit>(c);
        if (!bytes && code >= 256)
            return Ordinary;
        return Kind(kinds[code & 0xFF]);
    }
    qint64 skipOrdinary(const Unit *u, qint64 j, qint64 n) const;
    // A cell's text, of which readable units from text on may be read.
    void endCell(const Unit *text, qint64 size, qint64 readable);
    void store(const Unit *text, qint64 size, qint64 readable);
    void endRow();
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

    CellTable &headers;
    CellTable &data;
    const int headerRowCount;
    const SpreadsheetEncoding encoding;
    Unit delimiter = ';';
    uchar kinds[256] = {};
#if defined(__SSE2__)
    // The bytes that are not Ordinary, sixteen compared at once: the six signs and the bytes
    // with the high bit set.
    __m128i signs[6];
#endif

    int rowCells = 0; // cells of the row being read so far
    std::basic_string<Unit> cell; // the text of the current cell met so far, when it is not one plain run
    QString decoded; // a byte cell decoded, reused from cell to cell
    bool cellNeedsDecoding = false;
    bool lineMultiByte = false; // the current line holds UTF-8 letters
    bool lineInvalid = false; // the current line is not UTF-8
    State state = CellStart;
    qint32 line = 1; // physical line at the current position
    qint32 rows = 0;
};

// Counts, in the first line, the commas, semicolons and tabs outside quoted cells.
template <typename Unit>
void RowParser<Unit>::chooseDelimiter(const Unit *u, qint64 n)
{
    qint64 commas = 0, semicolons = 0, tabs = 0;
    bool cellStart = true;
    for (qint64 i = 0; i < n; ++i) {
        const Unit c = u[i];
        if (c == '"' && cellStart) {
            // A quoted cell: up to its closing quote, doubled quotes inside.
            for (++i; i < n; ++i) {
                if (u[i] == '"') {
                    if (i + 1 < n && u[i + 1] == '"')
                        ++i;
                    else
                        break;
                }
            }
            cellStart = false;
            continue;
        }
        if (c == '\n' || c == '\r')
            break;
        if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\t')
            ++tabs;
        cellStart = c == ',' || c == ';' || c == '\t';
    }
    if (tabs > commas + semicolons)
        delimiter = '\t';
    else if (commas > semicolons)
        delimiter = ',';
    else
        delimiter = ';';

    kinds[uchar(delimiter)] = Stop;
    kinds[uchar('\n')] = Stop;
    kinds[uchar('\r')] = Stop;
    kinds[uchar('"')] = Stop;
    kinds[uchar('<')] = Angle;
    kinds[uchar('>')] = Angle;
    if (bytes) {
        for (int b = 0x80; b <= 0xFF; ++b)
            kinds[b] = High;
    }
#if defined(__SSE2__)
    const char signBytes[6] = {char(delimiter), '\n', '\r', '"', '<', '>'};
    for (int k = 0; k < 6; ++k)
        signs[k] = _mm_set1_epi8(signBytes[k]);
#endif
}

// The first position from j on that holds something other than an Ordinary letter, or n.
template <typename Unit>
qint64 RowParser<Unit>::skipOrdinary(const Unit *u, qint64 j, qint64 n) const
{
#if defined(__SSE2__)
    if constexpr (bytes) {
        while (n - j >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + j));
            __m128i hit = v; // the high bits
            for (const __m128i &sign : signs)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, sign));
            if (const int mask = _mm_movemask_epi8(hit))
                return j + qCountTrailingZeroBits(uint(mask));
            j += 16;
        }
    }
#endif
    while (j < n && kindOf(u[j]) == Ordinary)
        ++j;
    return j;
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
void RowParser<Unit>::endRow()
{
    table().endRow();
    ++rows;
    rowCells = 0;
}

template <typename Unit>
void RowParser<Unit>::parse(const Unit *u, qint64 n)
{
    qint64 i = 0;
    while (i < n) {
        if (state == Quoted) {
            qint64 j = i;
            for (; j < n; ++j) {
                const Unit c = u[j];
                if (c == '"')
                    break;
                if (c == '\n' || (c == '\r' && (j + 1 == n || u[j + 1] != '\n')))
                    endLine();
                else if (c == '<' || c == '>')
                    noteAngle();
                else if (kindOf(c) == High)
                    j = takeHighRun(u, j, n) - 1;
            }
            cell.append(u + i, size_t(j - i));
            if (j == n)
                return;
            if (j + 1 < n && u[j + 1] == '"') {
                cell.push_back('"');
                i = j + 2;
            } else {
                // The closing quote; whatever follows up to the delimiter still belongs to the cell.
                state = Unquoted;
                i = j + 1;
            }
            continue;
        }

        qint64 j = skipOrdinary(u, i, n);
        for (; j < n; j = skipOrdinary(u, j + 1, n)) {
            const Kind kind = kindOf(u[j]);
            if (kind == Angle)
                noteAngle();
            else if (kind == High)
                j = takeHighRun(u, j, n) - 1;
            else
                break;
        }
        if (j == n) {
            cell.append(u + i, size_t(j - i));
            if (j > i)
                state = Unquoted;
            return;
        }
        const Unit c = u[j];
        if (c == delimiter) {
            endCell(u + i, j - i, n - i);
            i = j + 1;
        } else if (c == '"') {
            if (state == CellStart && j == i) {
                state = Quoted;
            } else {
                cell.append(u + i, size_t(j - i)); // a quote inside a cell that did not start with one is dropped
                state = Unquoted;
            }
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
}

template <typename Unit>
void RowParser<Unit>::finish()
{
    // A last line without a line break gives a row unless it holds nothing at all (a line that
    // held nothing but quotes, say).
    if (rowCells > 0 || !cell.empty()) {
        endCell(nullptr, 0, 0);
        endRow();
    }
    endLine();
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

    // Blocks that end after a line break, handed to parseBlock(block, size, first) in order;
    // an empty file is one empty block, so that a delimiter is still chosen.
    const auto readBlocks = [&](auto &&parseBlock) {
        const int unit = isUtf16(sniffed.encoding) ? 2 : 1;
        const bool littleEndian = sniffed.encoding == SpreadsheetEncoding::Utf16LE;
        this->data.reserveRows(options.reservedRows);
        // The text is never longer than the bytes it is decoded from: one block holds it all.
        this->data.reserveText(size / unit);
        if (sniffed.markBytes >= size)
            parseBlock(data + size, 0, true);
        for (qint64 at = sniffed.markBytes; at < size;) {
            const qint64 end = blockEnd(data, size, at, unit, littleEndian);
            parseBlock(data + at, end - at, at == sniffed.markBytes);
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
    const auto parseBytes = [&](SpreadsheetEncoding encoding, bool untilNotUtf8) -> std::optional<LineTally> {
        RowParser<char> parser(headers, this->data, options.headerRows, encoding);
        readBlocks([&](const char *block, qint64 blockSize, bool first) {
            if (first)
                parser.chooseDelimiter(block, blockSize);
            if (!(untilNotUtf8 && parser.tally.otherLines > 0))
                parser.parse(block, blockSize);
        });
        parser.finish();
        angleLines = std::move(parser.unexpectedLines);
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
            RowParser<char16_t> parser(headers, this->data, options.headerRows, sniffed.encoding);
            qint32 line = 1;
            readBlocks([&](const char *block, qint64 blockSize, bool first) {
                QString text = decodeBlock(block, blockSize, sniffed, &line, &windowsLines);
                if (first) // from the first line as the file has it, before any repair
                    parser.chooseDelimiter(reinterpret_cast<const char16_t *>(text.constData()), text.size());
                repair(text, pairs);
                parser.parse(reinterpret_cast<const char16_t *>(text.constData()), text.size());
            });
            parser.finish();
            angleLines = std::move(parser.unexpectedLines);
        }
    }

    progress.complete(QStringLiteral("Process Complete"));
    if (options.warn)
        unexpected = std::move(angleLines);
    return true;
}
