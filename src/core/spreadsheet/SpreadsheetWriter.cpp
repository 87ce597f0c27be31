// Writing a Spreadsheet as Latin-1 text: cells joined by localeDelimiter, CR LF after every line
// (the files go to and come from Windows users), no quoting. The rows go to a temporary file
// beside the target that replaces it only once every byte is written, so a full disk or a
// vanished folder never leaves half a file where a good one was.

#include "spreadsheet/Spreadsheet.h"

#include "shell/ProgressWindow.h"

#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace {

// Puts text as Latin-1 at out and returns the end: one "?" for each character that Latin-1
// cannot hold (a letter outside the Basic Multilingual Plane is one character, so one "?").
char *putLatin1(char *out, const QString &text)
{
    const ushort *s = reinterpret_cast<const ushort *>(text.constData());
    const ushort *const end = s + text.size();
    while (s < end) {
        const ushort c = *s++;
        if (c < 0x100) {
            *out++ = char(c);
            continue;
        }
        *out++ = '?';
        if (QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s))
            ++s;
    }
    return out;
}

// Encodes rows into one buffer that goes to the file at every flush point, so that the file
// sees a few thousand large writes rather than one per cell.
class RowWriter
{
public:
    RowWriter(QSaveFile &file, ProgressWindow &progress)
        : file(file)
        , progress(progress)
        , buffer(1 << 16)
    {
    }

    // False as soon as a write fails; nothing more is attempted then.
    bool writeBlock(const QVector<SpreadsheetRow> &rows);
    bool writeOut();

private:
    char *room(size_t bytes);

    QSaveFile &file;
    ProgressWindow &progress;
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

bool RowWriter::writeBlock(const QVector<SpreadsheetRow> &rows)
{
    const char delimiter = char(localeDelimiter.unicode());
    for (int j = 0; j < rows.size(); ++j) {
        const SpreadsheetRow &row = rows.at(j);
        for (int c = 0; c < row.size(); ++c) {
            const QString &cell = row.at(c);
            // One byte at most per character, one for the delimiter, two for the line break.
            char *out = room(size_t(cell.size()) + 3);
            if (c > 0)
                *out++ = delimiter;
            used = size_t(putLatin1(out, cell) - buffer.data());
        }
        char *out = room(2);
        out[0] = '\r';
        out[1] = '\n';
        used += 2;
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
    progress.begin(QStringLiteral("Saving spreadsheet"), quint32(headerRows.size() + dataRows.size()));

    RowWriter writer(file, progress);
    const bool written = writer.writeBlock(headerRows) && writer.writeBlock(dataRows) && writer.writeOut();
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
