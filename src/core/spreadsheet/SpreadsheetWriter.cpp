// Writing a Spreadsheet as delimited text: cells joined by localeDelimiter, CR LF after every
// line (the files go to and come from Windows users). A cell that a reader would otherwise
// split or end early is quoted. The encoding loses nothing: a file read keeps the encoding it
// was read in, a file made from scratch is Latin-1 when every character fits and UTF-8 with a
// byte-order mark when not. The rows go to a temporary file beside the target that replaces it
// only once every byte is written, so a full disk or a vanished folder never leaves half a file
// where a good one was.

#include "spreadsheet/Spreadsheet.h"

#include "shell/ProgressWindow.h"
#include "spreadsheet/Windows1252.h"

#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum class Output { Latin1, Windows1252, Utf8, Utf8WithMark, Utf16LE, Utf16BE };

bool fitsLatin1(ushort c)
{
    // 0x80 to 0x9F are control codes in Latin-1 but signs to a Windows reader: not safe.
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF);
}

// The header rows (header true) or the data rows, cell by cell.
template <typename Visit>
bool everyCell(const Spreadsheet &sheet, bool header, Visit visit)
{
    QString scratch;
    const int rows = header ? sheet.headerRowCount() : sheet.dataRowCount();
    for (int row = 0; row < rows; ++row) {
        const int cells = header ? sheet.headerCellCount(row) : sheet.cellCount(row);
        for (int column = 0; column < cells; ++column) {
            if (!visit(row, column, header ? sheet.headerCellText(row, column, scratch) : sheet.cellText(row, column, scratch)))
                return false;
        }
    }
    return true;
}

template <typename Fits>
bool everyCharacterFits(const Spreadsheet &sheet, bool header, Fits fits)
{
    return everyCell(sheet, header, [&fits](int, int, QStringView cell) {
        for (const QChar ch : cell) {
            if (ch.unicode() >= 0x80 && !fits(ch.unicode()))
                return false;
        }
        return true;
    });
}

Output outputFor(SpreadsheetEncoding encoding, const Spreadsheet &sheet)
{
    switch (encoding) {
    case SpreadsheetEncoding::Utf8:
        return Output::Utf8;
    case SpreadsheetEncoding::Utf8WithMark:
        return Output::Utf8WithMark;
    case SpreadsheetEncoding::Utf16LE:
        return Output::Utf16LE;
    case SpreadsheetEncoding::Utf16BE:
        return Output::Utf16BE;
    case SpreadsheetEncoding::Windows1252: {
        const auto fits = [](ushort c) { return Windows1252::fromUnicode(c) >= 0; };
        if (everyCharacterFits(sheet, true, fits) && everyCharacterFits(sheet, false, fits))
            return Output::Windows1252;
        return Output::Utf8WithMark;
    }
    default:
        if (everyCharacterFits(sheet, true, fitsLatin1) && everyCharacterFits(sheet, false, fitsLatin1))
            return Output::Latin1;
        return Output::Utf8WithMark;
    }
}

bool needsQuotes(QStringView cell)
{
    for (const QChar ch : cell) {
        switch (ch.unicode()) {
        case ',':
        case ';':
        case '\t':
        case '"':
        case '\r':
        case '\n':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Encodes rows into one buffer that goes to the file at every flush point, so that the file
// sees a few thousand large writes rather than one per cell.
class RowWriter
{
public:
    RowWriter(QSaveFile &file, ProgressWindow &progress, Output output)
        : file(file)
        , progress(progress)
        , output(output)
        , buffer(1 << 16)
    {
    }

    void putMark();
    // False as soon as a write fails; nothing more is attempted then.
    bool writeBlock(const Spreadsheet &sheet, bool header);
    bool writeOut();

private:
    char *room(size_t bytes);
    char *put(char *out, ushort c);
    char *put(char *out, QStringView text, bool quoted);

    QSaveFile &file;
    ProgressWindow &progress;
    const Output output;
    std::vector<char> buffer;
    size_t used = 0;
};

// Where the next `bytes` bytes go, the buffer grown when they would not fit.
char *RowWriter::room(size_t bytes)
{
    if (buffer.size() - used < bytes)
        buffer.resize(std::max(buffer.size() * 2, used + bytes));
    return buffer.data() + used;
}

void RowWriter::putMark()
{
    char *out = room(3);
    switch (output) {
    case Output::Utf8WithMark:
        std::memcpy(out, "\xEF\xBB\xBF", 3);
        used += 3;
        break;
    case Output::Utf16LE:
        std::memcpy(out, "\xFF\xFE", 2);
        used += 2;
        break;
    case Output::Utf16BE:
        std::memcpy(out, "\xFE\xFF", 2);
        used += 2;
        break;
    default:
        break;
    }
}

// One UTF-16 unit; in UTF-8 a surrogate pair is put by put(text) as a whole.
char *RowWriter::put(char *out, ushort c)
{
    switch (output) {
    case Output::Latin1:
        *out++ = char(c);
        break;
    case Output::Windows1252:
        *out++ = char(Windows1252::fromUnicode(c));
        break;
    case Output::Utf16LE:
        *out++ = char(c & 0xFF);
        *out++ = char(c >> 8);
        break;
    case Output::Utf16BE:
        *out++ = char(c >> 8);
        *out++ = char(c & 0xFF);
        break;
    default:
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | c >> 6);
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            if (QChar::isSurrogate(c))
                c = 0xFFFD; // half a pair: not a character
            *out++ = char(0xE0 | c >> 12);
            *out++ = char(0x80 | (c >> 6 & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
        break;
    }
    return out;
}

char *RowWriter::put(char *out, QStringView text, bool quoted)
{
    const bool utf8 = output == Output::Utf8 || output == Output::Utf8WithMark;
    const ushort *s = reinterpret_cast<const ushort *>(text.data());
    const ushort *const end = s + text.size();
    if (quoted)
        out = put(out, '"');
    if (!utf8 && !quoted && output == Output::Latin1) {
        while (s < end)
            *out++ = char(*s++);
        return out;
    }
    while (s < end) {
        const ushort c = *s++;
        if (c == '"' && quoted)
            out = put(out, '"');
        if (utf8 && QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s)) {
            const uint code = QChar::surrogateToUcs4(c, *s++);
            *out++ = char(0xF0 | code >> 18);
            *out++ = char(0x80 | (code >> 12 & 0x3F));
            *out++ = char(0x80 | (code >> 6 & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
            continue;
        }
        out = put(out, c);
    }
    if (quoted)
        out = put(out, '"');
    return out;
}

bool RowWriter::writeBlock(const Spreadsheet &sheet, bool header)
{
    const ushort delimiter = localeDelimiter.unicode();
    const int rows = header ? sheet.headerRowCount() : sheet.dataRowCount();
    QString scratch;
    for (int j = 0; j < rows; ++j) {
        const int cells = header ? sheet.headerCellCount(j) : sheet.cellCount(j);
        for (int c = 0; c < cells; ++c) {
            const QStringView cell = header ? sheet.headerCellText(j, c, scratch) : sheet.cellText(j, c, scratch);
            // At most three bytes per character, twice for a doubled quote; the quotes and the
            // delimiter; the line break.
            char *out = room(size_t(cell.size()) * 6 + 16);
            if (c > 0)
                out = put(out, delimiter);
            used = size_t(put(out, cell, needsQuotes(cell)) - buffer.data());
        }
        char *out = room(4);
        out = put(out, '\r');
        out = put(out, '\n');
        used = size_t(out - buffer.data());
        if (j % Spreadsheet::flushInterval == 0 && !writeOut())
            return false;
        progress.advance();
    }
    return true;
}

bool RowWriter::writeOut()
{
    if (used > 0 && file.write(buffer.data(), qint64(used)) != qint64(used))
        return false;
    used = 0;
    return file.flush();
}

} // namespace

bool Spreadsheet::writeFile(const QString &filePath)
{
    if (!filePath.isEmpty())
        path = filePath;
    error.clear();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }

    ProgressWindow progress(QStringLiteral("Progress Dialog Window"), 100, !quiet);
    progress.begin(QStringLiteral("Saving spreadsheet"), quint32(headerRowCount() + dataRowCount()));

    RowWriter writer(file, progress, outputFor(fileEncoding, *this));
    writer.putMark();
    const bool written = writer.writeBlock(*this, true) && writer.writeBlock(*this, false) && writer.writeOut();
    progress.complete(QStringLiteral("Process Complete"));

    if (!written) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
