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
    void number(qint64 value);
    void empty();
    // A text written on many rows: encoded once, then copied. The handle stays valid until the
    // stream is opened again.
    int addShared(const QString &cell);
    void shared(int handle);
    // Ends the row with CR LF; the buffer goes to the file once it has grown large. False once
    // a write has failed: every later cell is dropped and commit() fails.
    bool endRow();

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

private:
    enum class Output : quint8 { Undecided, Latin1, Windows1252, Utf8, Utf16LE, Utf16BE };

    struct Shared
    {
        QString text;
        size_t offset = 0; // of its bytes in sharedBytes
        size_t size = 0;
        Output encodedFor = Output::Undecided;
        bool encoded = false;
    };

    template <typename Char>
    bool admit(const Char *s, qsizetype n, bool &quoted);
    template <typename Char>
    void putCell(const Char *s, qsizetype n);
    template <typename Char>
    char *encode(char *out, const Char *s, qsizetype n, bool quoted) const;
    char *putUnit(char *out, char16_t c) const;
    char *room(size_t bytes);
    void delimit();
    void switchToUtf8();
    bool writeOut();
    bool writeBytes(const char *bytes, qint64 size);
    void fail(const QString &reason);

    QSaveFile file;
    bool isOpen = false;
    Output output = Output::Undecided;
    char16_t delimiter = u',';
    bool rowHasCell = false;
    bool failed = false;
    QString error;

    std::vector<char> buffer;
    size_t used = 0;
    // The Latin-1 bytes of a file made from scratch while its encoding is undecided.
    std::vector<QByteArray> held;

    std::vector<Shared> sharedCells;
    std::vector<char> sharedBytes;
};
