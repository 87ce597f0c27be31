#pragma once

// Writing delimited text row by row into a file that replaces its target only once every byte
// is written: the one place that knows the bytes of a spreadsheet file. Spreadsheet::writeFile
// and the exports both write through it.
//
// Cells are joined by the delimiter (localeDelimiter when the stream is opened) and every line
// ends with CR LF (the files go to and come from Windows users). A cell holding a comma,
// semicolon, tab, quote or line break is quoted, its quotes doubled, so that every reader takes
// it for one cell. The bytes collect in one buffer that goes to the file in large pieces.
//
// A file made from scratch is Latin-1 while every character fits (U+0080 to U+009F do not: a
// Windows reader takes those bytes for other signs) and UTF-8 with a byte-order mark from the
// first character that does not: what was written until then is Latin-1 and is re-encoded
// exactly, so the file is the one a writer knowing every cell in advance would write. Until that
// is decided the Latin-1 bytes are held in memory, since the front of the file may still change.

#include <QSaveFile>
#include <QString>
#include <QStringView>

#include <cstring>
#include <vector>

class SpreadsheetStream
{
public:
    enum class Encoding {
        FromScratch, // Latin-1 while every character fits, else UTF-8 with a byte-order mark
        Latin1,      // the caller has checked that every character fits
        Windows1252, // likewise
        Utf8,
        Utf8WithMark,
        Utf16LE, // with a byte-order mark
        Utf16BE, // with a byte-order mark
    };

    SpreadsheetStream() = default;
    // A stream that was opened and not committed is cancelled: the target stays as it was.
    ~SpreadsheetStream();
    SpreadsheetStream(const SpreadsheetStream &) = delete;
    SpreadsheetStream &operator=(const SpreadsheetStream &) = delete;

    // Starts a temporary file beside path. False when it cannot be made (errorString() says why).
    bool open(const QString &path, Encoding encoding = Encoding::FromScratch);

    // The cells of the current row, in order.
    void text(QStringView cell);
    void text(QLatin1String cell); // every byte is the character of that code
    void number(qint64 value); // in decimal digits
    void empty();
    // A text written on many rows: encoded once, then copied. The handle stays valid until the
    // stream is opened again.
    int addShared(QStringView cell);
    void shared(int handle);
    void reserveShared(int count); // room for that many more
    // Starts fetching a shared text that is written soon into the processor's cache.
    void prefetchShared(int handle) const
    {
#if defined(__GNUC__)
        if (size_t(handle) < sharedCells.size())
            __builtin_prefetch(&sharedCells[size_t(handle)]);
#else
        Q_UNUSED(handle)
#endif
    }
    // Ends the row with CR LF; the buffer goes to the file once it has grown large. False once
    // a write has failed: every later cell is dropped and commit() fails.
    bool endRow();

    // The cells of one row written straight into the buffer, for exports that write millions
    // of small cells: the bytes number(), empty() and shared() would write, without a call and
    // a look at the stream's state for each. Only where the file's encoding takes a byte a
    // character or more (not UTF-16: writesBytes()). A row writer is made by startRow() with
    // room for cells of up to `bytes` bytes together (a long shared text makes its own room),
    // takes the row's cells, and gives the row back to the stream with finish(); endRow()
    // follows as for any row.
    class RowWriter;
    bool writesBytes() const { return !wide(); }
    RowWriter startRow(size_t bytes);

    // Writes what is left and replaces the target. False when any write failed or the
    // replacement did; the target is then left as it was.
    bool commit();
    // Drops everything written; the target is left as it was.
    void cancel();

    bool hasFailed() const { return failed; }
    // Why the stream failed (the system's reason); empty while it has not.
    QString errorString() const { return error; }

    // Whether every character fits an encoding (for a file whose encoding is chosen before it
    // is written).
    static bool fitsLatin1(QStringView text);
    static bool fitsWindows1252(QStringView text);

    // The buffer goes to the file whenever it holds this much: a few hundred writes for the
    // largest export rather than one per cell or per row.
    static constexpr size_t pieceSize = size_t(1) << 18;

private:
    enum class Output : quint8 { Undecided, Latin1, Windows1252, Utf8, Utf16LE, Utf16BE, None };

    // A shared text's bytes for the output they were made for, in sharedBytes; those of a
    // short text also in the entry itself, so that writing it reads one place in memory, and
    // as one fixed-size block (the buffer keeps that much room beyond its last byte).
    static constexpr size_t shortCell = 22;
    struct alignas(32) Shared
    {
        Output encodedFor = Output::None; // None: not encoded yet
        char bytes[shortCell] = {};
        quint32 offset = 0;
        quint32 size = 0;
    };

    bool wide() const { return output == Output::Utf16LE || output == Output::Utf16BE; }
    template <typename Char>
    static bool scan(const Char *s, qsizetype n, bool &quoted);
    template <typename Char>
    bool admit(const Char *s, qsizetype n, bool &quoted);
    template <typename Char>
    void putCell(const Char *s, qsizetype n);
    template <typename Char>
    char *encode(char *out, const Char *s, qsizetype n, bool quoted) const;
    char *putUnit(char *out, char16_t c) const;
    char *room(size_t bytes);
    void grow(size_t bytes);
    char *startCell(size_t bytes);
    void delimit();
    void encodeShared(int handle, QStringView cell);
    void encodeShared(int handle, QStringView cell, bool quoted);
    char *sharedElsewhere(char *out, int handle, size_t rowBytes);
    void finishRow(const char *start, char *out);
    void wideNumber(qint64 value);
    // `value` in decimal digits from `out` on; returns the end.
    static char *digits(char *out, qint64 value);
    bool wideEndRow();
    void switchToUtf8();
    bool writeOut();
    bool writeBytes(const char *bytes, qint64 size);
    void fail(const QString &reason);

    QSaveFile file;
    bool isOpen = false;
    Output output = Output::Undecided;
    char16_t delimiter = u',';
    bool rowHasCell = false;
    bool rowRestarted = false; // a row writer's buffer moved or was re-encoded under it
    bool failed = false;
    QString error;

    std::vector<char> buffer;
    size_t used = 0;
    // The Latin-1 bytes of a file made from scratch while its encoding is undecided.
    std::vector<QByteArray> held;

    std::vector<QString> sharedTexts; // by handle: the text of one not encoded yet, else null
    std::vector<Shared> sharedCells;
    std::vector<char> sharedBytes;
    size_t sharedUsed = 0;
};

// The decimal text of every number below 1000 (ratings, reputations, caps and goals: most of
// an export's numbers), four bytes each: the digit count, then the digits.
struct SmallNumberTexts
{
    char text[1000][4];
    constexpr SmallNumberTexts()
        : text()
    {
        for (int n = 0; n < 1000; ++n) {
            const int count = n < 10 ? 1 : n < 100 ? 2 : 3;
            text[n][0] = char(count);
            for (int i = count, rest = n; i >= 1; --i, rest /= 10)
                text[n][i] = char('0' + rest % 10);
        }
    }
};
inline constexpr SmallNumberTexts smallNumberTexts{};

// The cells the exports write by the million are put here, inline. Once the stream has failed
// they still go to the buffer, which is then dropped at the next row's end.

// Where the next `bytes` bytes go, the buffer grown when they would not fit.
inline char *SpreadsheetStream::room(size_t bytes)
{
    if (Q_UNLIKELY(buffer.size() - used < bytes))
        grow(bytes);
    return buffer.data() + used;
}

// Room for the delimiter and `bytes` more in a byte encoding; the delimiter is put there.
inline char *SpreadsheetStream::startCell(size_t bytes)
{
    char *out = room(bytes + 1);
    if (rowHasCell)
        *out++ = char(delimiter);
    rowHasCell = true;
    return out;
}

inline void SpreadsheetStream::number(qint64 value)
{
    if (Q_UNLIKELY(wide())) {
        wideNumber(value);
        return;
    }
    char *out = startCell(24);
    if (quint64(value) < 1000) {
        const char *small = smallNumberTexts.text[value];
        std::memcpy(out, small + 1, 3); // the room holds 24 bytes: the unused ones are overwritten later
        used = size_t(out - buffer.data()) + size_t(small[0]);
        return;
    }
    used = size_t(digits(out, value) - buffer.data());
}

inline void SpreadsheetStream::empty()
{
    if (Q_UNLIKELY(wide()))
        delimit();
    else
        used = size_t(startCell(0) - buffer.data());
}

inline void SpreadsheetStream::shared(int handle)
{
    const Shared *entry = &sharedCells[size_t(handle)];
    if (Q_UNLIKELY(entry->encodedFor != output)) {
        // First use of a text that turns the file to UTF-8.
        encodeShared(handle, sharedTexts[size_t(handle)]);
        if (failed)
            return;
        entry = &sharedCells[size_t(handle)];
    }
    const size_t size = entry->size;
    char *out = wide() ? (delimit(), room(size + shortCell)) : startCell(size + shortCell);
    if (size <= shortCell)
        std::memcpy(out, entry->bytes, shortCell);
    else
        std::memcpy(out, sharedBytes.data() + entry->offset, size);
    used = size_t(out - buffer.data()) + size;
}

inline bool SpreadsheetStream::endRow()
{
    if (Q_UNLIKELY(wide()))
        return wideEndRow();
    char *out = room(2);
    out[0] = '\r';
    out[1] = '\n';
    used += 2;
    rowHasCell = false;
    if (used >= pieceSize)
        return writeOut();
    return !failed;
}

// Each cell goes to `out` followed by the delimiter; finish() takes the last delimiter back. The
// writer is a value the export keeps in registers: nothing takes its address, so writing a byte
// does not make the compiler read its position back from memory.
class SpreadsheetStream::RowWriter
{
public:
    void number(qint64 value)
    {
        if (quint64(value) < 1000) {
            const char *small = smallNumberTexts.text[value];
            std::memcpy(out, small + 1, 3);
            out += small[0];
        } else {
            out = digits(out, value);
        }
        *out++ = delimiter;
    }

    void empty() { *out++ = delimiter; }

    void shared(int handle)
    {
        const Shared &entry = stream->sharedCells[size_t(handle)];
        if (Q_UNLIKELY(entry.encodedFor != output || entry.size > shortCell)) {
            out = stream->sharedElsewhere(out, handle, bytes);
            output = stream->output;
            return;
        }
        std::memcpy(out, entry.bytes, shortCell);
        out += entry.size;
        *out++ = delimiter;
    }

    void prefetchShared(int handle) const { stream->prefetchShared(handle); }

    void finish() { stream->finishRow(start, out); }

private:
    friend class SpreadsheetStream;
    RowWriter(SpreadsheetStream *stream, size_t bytes, char *start)
        : stream(stream)
        , bytes(bytes)
        , delimiter(char(stream->delimiter))
        , output(stream->output)
        , start(start)
        , out(start)
    {
    }

    SpreadsheetStream *stream;
    size_t bytes;
    char delimiter;
    Output output;
    char *start; // where the row's cells begin in the buffer
    char *out;   // the stream's own used stays at start until finish()
};

inline SpreadsheetStream::RowWriter SpreadsheetStream::startRow(size_t bytes)
{
    if (rowHasCell) {
        *room(1) = char(delimiter);
        ++used;
    }
    rowRestarted = false;
    return RowWriter(this, bytes, room(bytes + shortCell));
}

inline void SpreadsheetStream::finishRow(const char *start, char *out)
{
    const bool anyCell = out != start || rowRestarted;
    if (anyCell)
        --out; // the delimiter after the last cell
    used = size_t(out - buffer.data());
    rowHasCell = rowHasCell || anyCell;
}
