// Reading a delimited text file into a Spreadsheet. The file is streamed in large blocks and
// split into lines here rather than line by line through a text stream: a transfer spreadsheet
// can hold 300,000 rows of 40 cells, and the per-line overhead of a stream dominated the read.

#include "spreadsheet/Spreadsheet.h"

#include "shell/ProgressWindow.h"

#include <QFile>

#include <cstring>
#include <limits>
#include <vector>

namespace {

const QString repairFileName = QStringLiteral("delimiter_repair.txt");

constexpr qint64 blockBytes = 1 << 20;
const char byteOrderMark[] = "\xEF\xBB\xBF";

struct RepairPair
{
    QString find;
    QString replacement;
    QString foldedFind;
};
using RepairPairs = QVector<RepairPair>;

// Checks bytes for well-formed UTF-8 as they stream past: no overlong forms, no surrogates,
// nothing above U+10FFFF, and at the end no sequence cut short.
class Utf8Scanner
{
public:
    void scan(const char *data, qint64 size);
    bool isValidSoFar() const { return valid; }
    // After the last byte: valid UTF-8 holding at least one multi-byte sequence. A file of plain
    // ASCII reads the same either way and is left to Latin-1.
    bool isUtf8() const { return valid && pending == 0 && multiByte; }

private:
    int pending = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    bool valid = true;
    bool multiByte = false;
};

void Utf8Scanner::scan(const char *data, qint64 size)
{
    const uchar *p = reinterpret_cast<const uchar *>(data);
    const uchar *const end = p + size;
    while (valid && p < end) {
        if (pending > 0) {
            const uchar b = *p++;
            if (b < low || b > high) {
                valid = false;
                break;
            }
            low = 0x80;
            high = 0xBF;
            --pending;
            continue;
        }
        // Most of a spreadsheet is ASCII: skip it eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const uchar b = *p++;
        if (b < 0x80)
            continue;
        multiByte = true;
        low = 0x80;
        high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            pending = 1;
        } else if (b == 0xE0) {
            pending = 2;
            low = 0xA0; // shorter forms are overlong
        } else if (b == 0xED) {
            pending = 2;
            high = 0x9F; // above are the surrogates
        } else if (b >= 0xE1 && b <= 0xEF) {
            pending = 2;
        } else if (b == 0xF0) {
            pending = 3;
            low = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            pending = 3;
        } else if (b == 0xF4) {
            pending = 3;
            high = 0x8F; // beyond U+10FFFF
        } else {
            valid = false;
        }
    }
}

bool startsWithMark(const char *data, qint64 size)
{
    return size >= 3 && std::memcmp(data, byteOrderMark, 3) == 0;
}

// QString::fromUtf8 drops a byte-order mark at the start of what it is given. Past the start
// of a file that is a letter (a zero-width no-break space) and must stay.
QString utf8Text(const char *data, qint64 size)
{
    qint64 marks = 0;
    while (startsWithMark(data + 3 * marks, size - 3 * marks))
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(data, int(size));
    QString text(int(marks), QChar(0xFEFF));
    text += QString::fromUtf8(data + 3 * marks, int(size - 3 * marks));
    return text;
}

// Splits complete lines of decoded text into rows. Every physical line counts for the line
// numbers of the warning, the skipped empty last line included.
class ReadPass
{
public:
    ReadPass(Spreadsheet &sheet, int headerRowCount, bool utf8, const RepairPairs &pairs, ProgressWindow &progress)
        : sheet(sheet)
        , headerRowCount(headerRowCount)
        , utf8(utf8)
        , pairs(pairs)
        , progress(progress)
    {
        cuts.reserve(256);
    }

    void chooseDelimiter(const char *line, qint64 size);
    // bytes holds complete lines, the last one ending with LF; offset is its place in the file.
    void readLines(const char *bytes, qint64 size, qint64 offset);
    // The last line of a file that does not end with a line break.
    void readLastLine(const char *bytes, qint64 size, qint64 offset);

    QVector<qint32> unexpectedRows;

private:
    enum CharKind : uchar { Ordinary, LineFeed, Delimiter, Quote, Angle };

    QString decode(const char *bytes, qint64 size) const;
    void repair(QString &text) const;
    int scanLine(const QChar *text, int from, int end);
    void addRow(const QChar *text, int from, int end, bool hasBreak);

    Spreadsheet &sheet;
    const int headerRowCount;
    const bool utf8;
    const RepairPairs &pairs;
    ProgressWindow &progress;
    uchar kinds[128] = {};
    ushort delimiter = ';';
    bool hasQuote = false;
    bool hasAngle = false;
    qint32 lineIndex = 0;
    std::vector<int> cuts; // positions of the delimiters in the current line
    QString unquoted;
};

void ReadPass::chooseDelimiter(const char *line, qint64 size)
{
    qint64 commas = 0, semicolons = 0, tabs = 0;
    for (const char *p = line, *end = line + size; p < end; ++p) {
        if (*p == ',')
            ++commas;
        else if (*p == ';')
            ++semicolons;
        else if (*p == '\t')
            ++tabs;
    }
    if (tabs > commas + semicolons)
        delimiter = '\t';
    else if (commas > semicolons)
        delimiter = ',';
    else
        delimiter = ';';

    kinds[int('\n')] = LineFeed;
    kinds[delimiter] = Delimiter;
    kinds[int('"')] = Quote;
    kinds[int('<')] = Angle;
    kinds[int('>')] = Angle;
}

QString ReadPass::decode(const char *bytes, qint64 size) const
{
    return utf8 ? utf8Text(bytes, size) : QString::fromLatin1(bytes, int(size));
}

void ReadPass::repair(QString &text) const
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

// Scans from `from` to the next line feed or `end`, noting the delimiters, double quotes and
// angle brackets met; returns where it stopped.
int ReadPass::scanLine(const QChar *text, int from, int end)
{
    cuts.clear();
    hasQuote = false;
    hasAngle = false;
    int i = from;
    for (; i < end; ++i) {
        const ushort c = text[i].unicode();
        if (c >= 128 || kinds[c] == Ordinary)
            continue;
        switch (kinds[c]) {
        case LineFeed:
            return i;
        case Delimiter:
            cuts.push_back(i);
            break;
        case Quote:
            hasQuote = true;
            break;
        default:
            hasAngle = true;
            break;
        }
    }
    return i;
}

// Makes a row of the line text[from, end), its line break already excluded.
void ReadPass::addRow(const QChar *text, int from, int end, bool hasBreak)
{
    const qint32 lineNumber = ++lineIndex;
    if (hasQuote) {
        unquoted.resize(0);
        unquoted.reserve(end - from);
        for (int i = from; i < end; ++i) {
            if (text[i] != QLatin1Char('"'))
                unquoted.append(text[i]);
        }
        const int size = unquoted.size();
        scanLine(unquoted.constData(), 0, size);
        text = unquoted.constData();
        from = 0;
        end = size;
    }
    if (hasAngle)
        unexpectedRows.append(lineNumber);
    // Only a last line without a line break can be empty here, e.g. one that held only quotes.
    if (from == end && !hasBreak)
        return;

    SpreadsheetRow row;
    // Room for the result columns that matching appends later.
    row.reserve(int(cuts.size()) + 1 + 10);
    // QList has no appending move: append an empty cell (shared, no reference counting) and
    // move the text into it, which spares two atomic operations per cell.
    int start = from;
    for (const int cut : cuts) {
        row.append(QString());
        row.last() = QString(text + start, cut - start);
        start = cut + 1;
    }
    row.append(QString());
    row.last() = QString(text + start, end - start);

    if (lineNumber <= headerRowCount)
        sheet.headerRows.append(std::move(row));
    else
        sheet.dataRows.append(std::move(row));
}

void ReadPass::readLines(const char *bytes, qint64 size, qint64 offset)
{
    QString text = decode(bytes, size);
    repair(text);
    const QChar *chars = text.constData();
    const int length = text.size();
    const char *lineEnd = bytes;
    const char *const bytesEnd = bytes + size;
    int start = 0;
    while (start < length) {
        const int breakAt = scanLine(chars, start, length);
        // CR LF is one line break; a CR anywhere else stays in its cell.
        const int contentEnd = breakAt > start && chars[breakAt - 1] == QLatin1Char('\r') ? breakAt - 1 : breakAt;
        addRow(chars, start, contentEnd, true);
        const void *byteBreak = std::memchr(lineEnd, '\n', size_t(bytesEnd - lineEnd));
        lineEnd = byteBreak ? static_cast<const char *>(byteBreak) + 1 : bytesEnd;
        progress.setProgress(quint32(qMin<qint64>(offset + (lineEnd - bytes), std::numeric_limits<quint32>::max() - 4)));
        start = breakAt + 1;
    }
}

void ReadPass::readLastLine(const char *bytes, qint64 size, qint64 offset)
{
    QString text = decode(bytes, size);
    repair(text);
    const int length = text.size();
    scanLine(text.constData(), 0, length);
    addRow(text.constData(), 0, length, false);
    progress.setProgress(quint32(qMin<qint64>(offset + size, std::numeric_limits<quint32>::max() - 4)));
}

// Lines of delimiter_repair.txt: the line without its line break is the find text, the same
// text without localeDelimiter the replacement, so that a known name holding the delimiter
// stays one cell wherever it appears in a line.
RepairPairs readRepairPairs()
{
    RepairPairs pairs;
    QFile file(repairFileName);
    if (!file.open(QIODevice::ReadOnly))
        return pairs;
    const QString text = decodeSpreadsheetText(file.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString find : lines) {
        if (find.endsWith(QLatin1Char('\r')))
            find.chop(1);
        if (find.isEmpty())
            continue; // an empty find text would match between every two letters
        QString replacement = find;
        replacement.remove(localeDelimiter);
        pairs.append({find, replacement, find.toCaseFolded()});
    }
    return pairs;
}

} // namespace

QString decodeSpreadsheetText(const QByteArray &bytes)
{
    if (startsWithMark(bytes.constData(), bytes.size()))
        return utf8Text(bytes.constData() + 3, bytes.size() - 3);
    Utf8Scanner scanner;
    scanner.scan(bytes.constData(), bytes.size());
    return scanner.isUtf8() ? utf8Text(bytes.constData(), bytes.size()) : QString::fromLatin1(bytes);
}

bool Spreadsheet::readFile(const QString &filePath, const SpreadsheetReadOptions &options)
{
    path = filePath;
    error.clear();
    unexpected.clear();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    const auto failed = [&] {
        error = file.errorString();
        return false;
    };

    QByteArray buffer(int(blockBytes), Qt::Uninitialized);

    // The encoding is a property of the whole file: one byte that is not UTF-8 near the end makes
    // it Latin-1 from the first line on. Checking validity is much cheaper than splitting, so the
    // bytes are scanned once before the lines are read.
    qint64 start = 0;
    bool utf8 = false;
    {
        const qint64 n = file.read(buffer.data(), blockBytes);
        if (n < 0)
            return failed();
        if (startsWithMark(buffer.constData(), n)) {
            start = 3;
            utf8 = true;
        } else {
            Utf8Scanner scanner;
            qint64 got = n;
            while (got > 0 && scanner.isValidSoFar()) {
                scanner.scan(buffer.constData(), got);
                got = file.read(buffer.data(), blockBytes);
            }
            if (got < 0)
                return failed();
            utf8 = scanner.isUtf8();
        }
        if (!file.seek(start))
            return failed();
    }

    ProgressWindow progress(QStringLiteral("Progress Dialog Window"), 100, !quiet);
    progress.begin(QStringLiteral("Loading spreadsheet"),
                   quint32(qMin<qint64>(file.size(), std::numeric_limits<quint32>::max() - 4)));

    const int headerRowsBefore = headerRows.size();
    const int dataRowsBefore = dataRows.size();
    dataRows.reserve(dataRows.size() + qMax(options.reservedRows, 0));

    const RepairPairs pairs = repairDelimiters ? readRepairPairs() : RepairPairs();
    ReadPass pass(*this, options.headerRows, utf8, pairs, progress);

    bool delimiterChosen = false;
    bool readError = false;
    qint64 filled = 0;         // bytes of buffer not yet made into rows
    qint64 bufferOffset = start; // place of buffer[0] in the file
    for (;;) {
        if (filled == buffer.size())
            buffer.resize(buffer.size() * 2); // one line longer than the whole buffer
        const qint64 n = file.read(buffer.data() + filled, buffer.size() - filled);
        if (n < 0) {
            readError = true;
            error = file.errorString();
            break;
        }
        const bool atEnd = n == 0;
        filled += n;
        const char *data = buffer.constData();

        if (!delimiterChosen) {
            const void *firstBreak = std::memchr(data, '\n', size_t(filled));
            if (!firstBreak && !atEnd)
                continue;
            pass.chooseDelimiter(data, firstBreak ? static_cast<const char *>(firstBreak) - data : filled);
            delimiterChosen = true;
        }

        const char *lastBreak = data + filled;
        while (lastBreak > data && lastBreak[-1] != '\n')
            --lastBreak;
        const qint64 complete = lastBreak - data;
        if (complete > 0) {
            pass.readLines(data, complete, bufferOffset);
            std::memmove(buffer.data(), data + complete, size_t(filled - complete));
            filled -= complete;
            bufferOffset += complete;
        }
        if (atEnd) {
            if (filled > 0)
                pass.readLastLine(buffer.constData(), filled, bufferOffset);
            break;
        }
    }

    progress.complete(QStringLiteral("Process Complete"));
    file.close();

    if (readError) {
        // Half a file must not pass for the whole of it.
        headerRows.resize(headerRowsBefore);
        dataRows.resize(dataRowsBefore);
        return false;
    }
    if (options.warn)
        unexpected = std::move(pass.unexpectedRows);
    return true;
}
