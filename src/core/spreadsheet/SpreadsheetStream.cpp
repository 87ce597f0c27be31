#include "spreadsheet/SpreadsheetStream.h"

#include "shell/Interruption.h"
#include "shell/LargePages.h"
#include "spreadsheet/Spreadsheet.h"
#include "spreadsheet/Windows1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

bool fitsLatin1Unit(char16_t c)
{
    // 0x80 to 0x9F are control codes in Latin-1 but signs to a Windows reader: not safe.
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF);
}

// The characters below 0x80 that make a cell quoted.
struct SpecialCharacters
{
    bool special[128] = {};
    constexpr SpecialCharacters()
    {
        for (const char c : {',', ';', '\t', '"', '\r', '\n'})
            special[int(c)] = true;
    }
};
constexpr SpecialCharacters specialCharacters{};

const char16_t *unitsOf(QStringView text)
{
    return reinterpret_cast<const char16_t *>(text.data());
}

} // namespace

SpreadsheetStream::~SpreadsheetStream()
{
    cancel();
}

bool SpreadsheetStream::fitsLatin1(QStringView text)
{
    const char16_t *s = unitsOf(text);
    return std::all_of(s, s + text.size(), [](char16_t c) { return fitsLatin1Unit(c); });
}

bool SpreadsheetStream::fitsWindows1252(QStringView text)
{
    const char16_t *s = unitsOf(text);
    return std::all_of(s, s + text.size(), [](char16_t c) { return c < 0x80 || Windows1252::fromUnicode(c) >= 0; });
}

bool SpreadsheetStream::open(const QString &path, Encoding encoding)
{
    cancel();
    failed = false;
    error.clear();
    used = 0;
    held.clear();
    sharedTexts.clear();
    sharedCells.clear();
    sharedBytes.clear();
    sharedUsed = 0;
    rowHasCell = false;
    delimiter = localeDelimiter.unicode();
    if (buffer.size() < pieceSize + 4096)
        buffer.resize(pieceSize + 4096);

    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(file.errorString());
        return false;
    }
    isOpen = true;

    switch (encoding) {
    case Encoding::FromScratch:
        output = Output::Undecided;
        break;
    case Encoding::Latin1:
        output = Output::Latin1;
        break;
    case Encoding::Windows1252:
        output = Output::Windows1252;
        break;
    case Encoding::Utf8:
        output = Output::Utf8;
        break;
    case Encoding::Utf8WithMark:
        output = Output::Utf8;
        std::memcpy(room(3), "\xEF\xBB\xBF", 3);
        used += 3;
        break;
    case Encoding::Utf16LE:
        output = Output::Utf16LE;
        std::memcpy(room(2), "\xFF\xFE", 2);
        used += 2;
        break;
    case Encoding::Utf16BE:
        output = Output::Utf16BE;
        std::memcpy(room(2), "\xFE\xFF", 2);
        used += 2;
        break;
    }
    return true;
}

void SpreadsheetStream::grow(size_t bytes)
{
    buffer.resize(std::max(buffer.size() * 2, used + bytes));
}

// One UTF-16 unit in the output's encoding; a surrogate pair is put by encode() as a whole.
char *SpreadsheetStream::putUnit(char *out, char16_t c) const
{
    switch (output) {
    case Output::Undecided:
    case Output::Latin1:
    case Output::None: // never the stream's own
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
    case Output::Utf8:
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

// The cell's bytes, quoted (quotes doubled) when asked; out has room for six bytes per
// character and four more.
template <typename Char>
char *SpreadsheetStream::encode(char *out, const Char *s, qsizetype n, bool quoted) const
{
    const Char *const end = s + n;
    if (output == Output::Utf16LE || output == Output::Utf16BE) {
        if (quoted)
            out = putUnit(out, u'"');
        while (s < end) {
            const char16_t c = char16_t(*s++);
            if (c == '"' && quoted)
                out = putUnit(out, u'"');
            out = putUnit(out, c);
        }
        if (quoted)
            out = putUnit(out, u'"');
        return out;
    }

    // One byte per character below 0x80 in the other encodings.
    if (quoted)
        *out++ = '"';
    if (!quoted && (output == Output::Undecided || output == Output::Latin1)) {
        while (s < end)
            *out++ = char(*s++);
        return out;
    }
    while (s < end) {
        const char16_t c = char16_t(*s++);
        if (c < 0x80) {
            if (c == '"' && quoted)
                *out++ = '"';
            *out++ = char(c);
        } else if (output == Output::Utf8 && QChar::isHighSurrogate(c) && s < end
                   && QChar::isLowSurrogate(char16_t(*s))) {
            const uint code = QChar::surrogateToUcs4(c, char16_t(*s++));
            *out++ = char(0xF0 | code >> 18);
            *out++ = char(0x80 | (code >> 12 & 0x3F));
            *out++ = char(0x80 | (code >> 6 & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else {
            out = putUnit(out, c);
        }
    }
    if (quoted)
        *out++ = '"';
    return out;
}

void SpreadsheetStream::delimit()
{
    if (rowHasCell)
        used = size_t(putUnit(room(2), delimiter) - buffer.data());
    rowHasCell = true;
}

// Whether every character of the cell fits Latin-1; quoted tells whether it needs quotes.
template <typename Char>
bool SpreadsheetStream::scan(const Char *s, qsizetype n, bool &quoted)
{
    bool special = false;
    bool fits = true;
    for (const Char *p = s, *end = s + n; p < end; ++p) {
        const char16_t c = char16_t(*p);
        if (c < 0x80)
            special |= specialCharacters.special[c];
        else
            fits &= fitsLatin1Unit(c);
    }
    quoted = special;
    return fits;
}

// Whether the cell needs quotes; makes sure the output can hold it first: a file made from
// scratch turns to UTF-8 here, and an encoding chosen by the caller that cannot hold it fails
// the stream (a fault in the caller, never written as "?"). False when the stream has failed.
template <typename Char>
bool SpreadsheetStream::admit(const Char *s, qsizetype n, bool &quoted)
{
    const bool fits = scan(s, n, quoted);
    if (fits || failed)
        return !failed;
    switch (output) {
    case Output::Undecided:
        switchToUtf8();
        break;
    case Output::Latin1:
        fail(QStringLiteral("a character does not fit the file's encoding"));
        break;
    case Output::Windows1252:
        if (!std::all_of(s, s + n, [](Char c) { return c < 0x80 || Windows1252::fromUnicode(char16_t(c)) >= 0; }))
            fail(QStringLiteral("a character does not fit the file's encoding"));
        break;
    default:
        break;
    }
    return !failed;
}

template <typename Char>
void SpreadsheetStream::putCell(const Char *s, qsizetype n)
{
    bool quoted = false;
    if (!admit(s, n, quoted))
        return;
    delimit();
    used = size_t(encode(room(size_t(n) * 6 + 8), s, n, quoted) - buffer.data());
}

void SpreadsheetStream::text(QStringView cell)
{
    putCell(unitsOf(cell), cell.size());
}

void SpreadsheetStream::text(QLatin1String cell)
{
    putCell(reinterpret_cast<const uchar *>(cell.data()), cell.size());
}

void SpreadsheetStream::wideNumber(qint64 value)
{
    const QString digits = QString::number(value);
    delimit();
    char *out = room(size_t(digits.size()) * 2);
    for (const QChar digit : digits)
        out = putUnit(out, digit.unicode());
    used = size_t(out - buffer.data());
}

bool SpreadsheetStream::wideEndRow()
{
    char *out = room(4);
    out = putUnit(out, u'\r');
    out = putUnit(out, u'\n');
    used = size_t(out - buffer.data());
    rowHasCell = false;
    if (used >= pieceSize)
        return writeOut();
    return !failed;
}

void SpreadsheetStream::reserveShared(int count)
{
    sharedTexts.reserve(sharedTexts.size() + size_t(count));
    sharedCells.reserve(sharedCells.size() + size_t(count));
    // Rows write shared texts in no order: with large pages the lookups do not miss the
    // address cache as well as the data cache.
    adviseLargePages(sharedCells.data(), qint64(sharedCells.capacity() * sizeof(Shared)));
}

int SpreadsheetStream::addShared(QStringView cell)
{
    sharedCells.emplace_back();
    const int handle = int(sharedCells.size() - 1);
    // Encoded now, while the text is at hand, when the output holds it as it is; otherwise
    // kept and encoded when it is first written, since only a text written may turn the file
    // to UTF-8.
    const char16_t *s = unitsOf(cell);
    bool quoted = false;
    const bool fitsLatin1 = scan(s, cell.size(), quoted);
    bool holds = true;
    switch (output) {
    case Output::Undecided:
    case Output::Latin1:
        holds = fitsLatin1;
        break;
    case Output::Windows1252:
        holds = fitsLatin1 || fitsWindows1252(cell);
        break;
    default:
        break;
    }
    if (holds && !failed) {
        sharedTexts.emplace_back();
        encodeShared(handle, cell, quoted);
    } else {
        sharedTexts.push_back(cell.toString());
    }
    return handle;
}

// The shared text's bytes for the current output, put after those of the others (with room
// for a short cell's fixed-size copy beyond them). A text the output cannot hold turns a file
// made from scratch to UTF-8 first, or fails the stream.
void SpreadsheetStream::encodeShared(int handle, QStringView cell)
{
    bool quoted = false;
    if (admit(unitsOf(cell), cell.size(), quoted))
        encodeShared(handle, cell, quoted);
}

void SpreadsheetStream::encodeShared(int handle, QStringView cell, bool quoted)
{
    const char16_t *s = unitsOf(cell);
    const size_t start = sharedUsed;
    const size_t most = size_t(cell.size()) * 6 + 8;
    if (sharedBytes.size() < start + most + shortCell)
        sharedBytes.resize(std::max(sharedBytes.size() * 2, start + most + shortCell));
    const char *end = encode(sharedBytes.data() + start, s, cell.size(), quoted);
    sharedUsed = size_t(end - sharedBytes.data());
    Shared &entry = sharedCells[size_t(handle)];
    entry.offset = quint32(start);
    entry.size = quint32(sharedUsed - start);
    entry.encodedFor = output;
    if (entry.size <= shortCell)
        std::memcpy(entry.bytes, sharedBytes.data() + start, entry.size);
}

// A shared cell the row writer's short way does not take: a text not yet encoded for the
// output (which may turn the file to UTF-8, re-encoding what the buffer holds, the row so far
// included) or one longer than a short cell. Returns where the row goes on.
char *SpreadsheetStream::sharedElsewhere(char *out, int handle, size_t rowBytes)
{
    used = size_t(out - buffer.data());
    rowRestarted = true;
    const Shared *entry = &sharedCells[size_t(handle)];
    if (entry->encodedFor != output) {
        encodeShared(handle, sharedTexts[size_t(handle)]);
        entry = &sharedCells[size_t(handle)];
        if (failed) // the row is dropped at its end
            return room(rowBytes + shortCell);
    }
    const size_t size = entry->size;
    out = room(size + 1 + rowBytes + shortCell);
    std::memcpy(out, size <= shortCell ? entry->bytes : sharedBytes.data() + entry->offset, size);
    out += size;
    *out++ = char(delimiter);
    return out;
}

char *SpreadsheetStream::digits(char *out, qint64 value)
{
    char reversed[20];
    int count = 0;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        reversed[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *out++ = '-';
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

// From Latin-1 to UTF-8 with a byte-order mark: the bytes held so far and those in the
// buffer are re-encoded (every Latin-1 byte is the character of that code), the held ones go
// to the file at once.
void SpreadsheetStream::switchToUtf8()
{
    output = Output::Utf8;
    std::vector<char> converted;
    const auto reencode = [&converted](const char *bytes, size_t size) {
        converted.clear();
        converted.reserve(size * 2 + 3);
        for (size_t i = 0; i < size; ++i) {
            const uchar c = uchar(bytes[i]);
            if (c < 0x80) {
                converted.push_back(char(c));
            } else {
                converted.push_back(char(0xC0 | c >> 6));
                converted.push_back(char(0x80 | (c & 0x3F)));
            }
        }
    };
    bool mark = true;
    for (const QByteArray &piece : held) {
        reencode(piece.constData(), size_t(piece.size()));
        if (mark)
            converted.insert(converted.begin(), {'\xEF', '\xBB', '\xBF'});
        mark = false;
        if (!writeBytes(converted.data(), qint64(converted.size())))
            break;
    }
    held.clear();
    held.shrink_to_fit();
    reencode(buffer.data(), used);
    if (mark)
        converted.insert(converted.begin(), {'\xEF', '\xBB', '\xBF'});
    used = 0;
    std::memcpy(room(converted.size()), converted.data(), converted.size());
    used = converted.size();

    // The shared texts encoded so far are Latin-1 too: converted the same way, in one pass.
    std::vector<char> bytes(sharedUsed * 2);
    size_t at = 0;
    for (Shared &entry : sharedCells) {
        if (entry.encodedFor != Output::Undecided)
            continue;
        const size_t start = at;
        for (quint32 i = 0; i < entry.size; ++i) {
            const uchar c = uchar(sharedBytes[entry.offset + i]);
            if (c < 0x80) {
                bytes[at++] = char(c);
            } else {
                bytes[at++] = char(0xC0 | c >> 6);
                bytes[at++] = char(0x80 | (c & 0x3F));
            }
        }
        entry.offset = quint32(start);
        entry.size = quint32(at - start);
        entry.encodedFor = Output::Utf8;
        if (entry.size <= shortCell)
            std::memcpy(entry.bytes, bytes.data() + start, entry.size);
    }
    sharedBytes.swap(bytes);
    sharedUsed = at;
}

bool SpreadsheetStream::writeBytes(const char *bytes, qint64 size)
{
    if (failed)
        return false;
    errno = 0;
    if (size > 0 && file.write(bytes, size) != size) {
        fail(file.errorString());
        return false;
    }
    return true;
}

bool SpreadsheetStream::writeOut()
{
    if (failed) {
        used = 0; // what came after the failure is dropped
        return false;
    }
    if (output == Output::Undecided) {
        held.emplace_back(buffer.data(), int(used));
        used = 0;
        return true;
    }
    const bool written = writeBytes(buffer.data(), qint64(used));
    used = 0;
    return written;
}

void SpreadsheetStream::fail(const QString &reason)
{
    if (failed)
        return;
    failed = true;
    error = reason;
    // A write cut short by a full disk leaves the file without a reason of its own.
    if ((error.isEmpty() || error == QLatin1String("Unknown error")) && errno != 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    if (error.isEmpty())
        error = QStringLiteral("the file could not be written");
}

bool SpreadsheetStream::commit()
{
    if (!isOpen)
        return false;
    // A run asked to stop leaves the file as it was.
    if (interruption::requested()) {
        fail(QString::fromLatin1(interruption::reason()));
        cancel();
        return false;
    }
    if (!failed && output == Output::Undecided) {
        for (const QByteArray &piece : held) {
            if (!writeBytes(piece.constData(), piece.size()))
                break;
        }
        held.clear();
    }
    // Flushed here rather than by commit(), which does not reliably report a failure of the
    // last bytes it flushes itself.
    errno = 0;
    if (!failed && writeBytes(buffer.data(), qint64(used)) && file.flush() && file.commit()) {
        isOpen = false;
        used = 0;
        return true;
    }
    fail(file.errorString());
    cancel();
    return false;
}

void SpreadsheetStream::cancel()
{
    if (!isOpen)
        return;
    file.cancelWriting();
    file.commit(); // after cancelWriting: removes the temporary file and leaves the target alone
    isOpen = false;
    used = 0;
    held.clear();
}
