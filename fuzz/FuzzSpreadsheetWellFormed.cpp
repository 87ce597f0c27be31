// Builds a well-formed spreadsheet file from the input, as spreadsheet programs write them, and
// checks that the reader gives exactly the rows a straightforward reader of such files gives
// (which in turn must be the table the file was made from), with no warning but for cells over
// several lines. The reader's guesses (the delimiter, the encoding, the table's shape) and its
// care with damaged files must leave such files alone.
//
// Input: a flags byte (bits 0-1 the delimiter: comma, semicolon, tab; bits 2-3 the line end: LF,
// CR LF, lone CR; bits 4-5 the encoding: UTF-8, UTF-8 with a byte-order mark, UTF-16 LE with a
// mark, Windows-1252; bit 6 a line end after the last row), a byte for the number of columns
// (2 to 7), then the cells' letters: each byte below 0xF0 picks a letter, each from 0xF0 up ends
// the cell.
//
// Well-formed here also means what a table of transfers is: every row as wide as the header,
// the header not blank and not repeated among the rows. A cell over several lines does not end
// its last line with the delimiter, and no line inside it holds as many cells as a row of three
// or more: the reader takes such a line for a row, since a stray quote is far likelier.

#include "FuzzSupport.h"

#include "spreadsheet/Spreadsheet.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

using Rows = QList<QStringList>;

QString sheetPath;

// Letters of every kind that shapes a file: delimiters, quotes, line breaks, blanks, backslash,
// letters beyond ASCII (the last three beyond Latin-1: none of them is written in Windows-1252).
const char *const letters[] = {"a", "b", "Z", "1", " ", ",", ";", "\t", "\"", "\n", "\r", "\\", "<",
                               "\xC3\xA9", "\xC3\x98", "\xC5\xA0", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
constexpr int letterCount = int(sizeof letters / sizeof *letters);
constexpr int beyondLatin1 = 3;
constexpr int cellLength = 40;
constexpr int maxRows = 60;

bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The lines of a cell's text: [start, end) of each, split at CR LF, LF and lone CR.
QVector<QPair<int, int>> linesOf(const QString &text)
{
    QVector<QPair<int, int>> lines;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (!isBreak(text.at(i)))
            continue;
        lines.append({start, i});
        if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines.append({start, int(text.size())});
    return lines;
}

// Keeps a cell over several lines within what the reader takes for one (see the top).
void keepCellWellFormed(QString &cell, QChar delimiter, int width)
{
    const QVector<QPair<int, int>> lines = linesOf(cell);
    if (lines.size() < 2)
        return;
    for (int k = 1; k + 1 < lines.size(); ++k) {
        const int count = int(QStringView(cell).mid(lines[k].first, lines[k].second - lines[k].first).count(delimiter));
        if (width >= 3 && count + 1 == width)
            cell[cell.indexOf(delimiter, lines[k].first)] = QLatin1Char('x');
    }
    if (cell.endsWith(delimiter))
        cell += QLatin1Char('x');
}

// A cell as spreadsheet programs write it: quoted when it holds any delimiter, a quote or a line
// break, its quotes doubled.
QString written(const QString &cell)
{
    bool quote = false;
    for (const QChar c : cell)
        quote = quote || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t') || c == QLatin1Char('"') || isBreak(c);
    if (!quote)
        return cell;
    QString text = cell;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A plain reader of well-formed files: quoted cells with doubled quotes, the delimiter known.
Rows referenceRows(const QString &text, QChar delimiter)
{
    Rows rows;
    QStringList row;
    QString cell;
    bool inQuotes = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c != QLatin1Char('"')) {
                cell += c;
            } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == delimiter) {
            row.append(cell);
            cell.clear();
        } else if (isBreak(c)) {
            row.append(cell);
            cell.clear();
            rows.append(row);
            row.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            cell += c;
        }
    }
    if (!row.isEmpty() || (!text.isEmpty() && !isBreak(text.back()))) {
        row.append(cell);
        rows.append(row);
    }
    return rows;
}

[[noreturn]] void fail(const char *what, const Rows &expected, const Rows &got)
{
    std::fprintf(stderr, "%s\n", what);
    const auto print = [](const char *name, const Rows &rows) {
        std::fprintf(stderr, "%s (%d rows):\n", name, int(rows.size()));
        for (const QStringList &row : rows) {
            QStringList shown;
            for (QString cell : row)
                shown << QLatin1Char('[') + cell.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r")) + QLatin1Char(']');
            std::fprintf(stderr, "  %s\n", qPrintable(shown.join(QLatin1Char(' '))));
        }
    };
    print("expected", expected);
    print("read", got);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    sheetPath = scratchFolder() + QStringLiteral("well_formed.csv");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t flags = input.byte();
    const QChar delimiter = QLatin1Char(",;\t,"[flags & 3]);
    const QString lineEnd = QString::fromLatin1(std::array<const char *, 4>{"\n", "\r\n", "\r", "\n"}[(flags >> 2) & 3]);
    const int encoding = (flags >> 4) & 3;
    const bool windows1252 = encoding == 3;
    const bool finalLineEnd = flags & 64;
    const int width = 2 + input.byte() % 6;

    Rows table;
    while (!input.atEnd() && table.size() < maxRows) {
        QStringList row;
        for (int column = 0; column < width; ++column) {
            QString cell;
            while (!input.atEnd() && cell.size() < cellLength) {
                const uint8_t b = input.byte();
                if (b >= 0xF0)
                    break;
                const int letter = b % letterCount;
                cell += windows1252 && letter >= letterCount - beyondLatin1 ? QStringLiteral("x") : QString::fromUtf8(letters[letter]);
            }
            keepCellWellFormed(cell, delimiter, width);
            row.append(cell);
        }
        if (table.isEmpty() && row.first().isEmpty())
            row.first() = QStringLiteral("h");
        if (!table.isEmpty() && row == table.first())
            row.first() += QLatin1Char('x');
        table.append(row);
    }
    if (table.isEmpty())
        return 0;

    QStringList lines;
    for (const QStringList &row : table) {
        QStringList cells;
        for (const QString &cell : row)
            cells.append(written(cell));
        lines.append(cells.join(delimiter));
    }
    const QString text = lines.join(lineEnd) + (finalLineEnd ? lineEnd : QString());
    const Rows reference = referenceRows(text, delimiter);
    if (reference != table)
        fail("the file was not written well-formed", table, reference);

    QByteArray bytes;
    if (encoding == 0 || encoding == 1)
        bytes = (encoding == 1 ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    else if (encoding == 2)
        bytes = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), int(text.size() * 2));
    else
        bytes = text.toLatin1();
    writeScratchFile(sheetPath, bytes.constData(), size_t(bytes.size()));

    Spreadsheet sheet;
    sheet.setQuiet(true);
    if (!sheet.readFile(sheetPath)) {
        std::fprintf(stderr, "a well-formed file was refused: %s\n", qPrintable(sheet.errorString()));
        std::abort();
    }
    Rows read;
    for (int row = 0; row < sheet.headerRowCount(); ++row)
        read.append(sheet.headerRow(row));
    for (int row = 0; row < sheet.dataRowCount(); ++row)
        read.append(sheet.dataRow(row));
    if (read != reference)
        fail("the reader's rows differ from the plain reader's", reference, read);
    for (const SpreadsheetNoticeLines &notice : sheet.readNotices()) {
        if (notice.kind != SpreadsheetNotice::MultiLineCell) {
            std::fprintf(stderr, "a well-formed file was warned about: %s\n", qPrintable(spreadsheetNoticeText(notice)));
            std::abort();
        }
    }
    return 0;
}
