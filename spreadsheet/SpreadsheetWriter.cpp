// Writing a Spreadsheet as Latin-1 text: cells joined by localeDelimiter, CR LF after every line
// (the files go to and come from Windows users), no quoting. The rows go to a temporary file
// beside the target that replaces it only once every byte is written, so a full disk or a
// vanished folder never leaves half a file where a good one was.

#include "spreadsheet/Spreadsheet.h"

#include "app/ProgressWindow.h"
#include "app/Prompter.h"

#include <QSaveFile>

#include <string>

namespace {

const QString saveCaption = QStringLiteral("Save Comma/Tab Separated File");
const QString fileFilter = QStringLiteral("Spreadsheet (*.csv *.txt)");

// Appends text as Latin-1, one "?" for each character that Latin-1 cannot hold (a letter
// outside the Basic Multilingual Plane is one character, so one "?").
void appendLatin1(std::string &out, const QString &text)
{
    const int length = text.size();
    const size_t at = out.size();
    out.resize(at + size_t(length));
    char *d = &out[at];
    const ushort *s = text.utf16();
    for (int i = 0; i < length; ++i) {
        const ushort c = s[i];
        if (c < 0x100) {
            *d++ = char(c);
            continue;
        }
        *d++ = '?';
        if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(s[i + 1]))
            ++i;
    }
    out.resize(size_t(d - out.data()));
}

class RowWriter
{
public:
    RowWriter(QSaveFile &file, ProgressWindow &progress)
        : file(file)
        , progress(progress)
    {
        out.reserve(1 << 16);
    }

    // False as soon as a write fails; nothing more is attempted then.
    bool writeBlock(const QVector<SpreadsheetRow> &rows);
    bool writeOut();

private:
    QSaveFile &file;
    ProgressWindow &progress;
    std::string out;
};

bool RowWriter::writeBlock(const QVector<SpreadsheetRow> &rows)
{
    const char delimiter = char(localeDelimiter.unicode());
    for (int j = 0; j < rows.size(); ++j) {
        const SpreadsheetRow &row = rows.at(j);
        for (int c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += delimiter;
            appendLatin1(out, row.at(c));
        }
        out += "\r\n";
        if (j % Spreadsheet::flushInterval == 0 && !writeOut())
            return false;
        progress.advance();
    }
    return true;
}

bool RowWriter::writeOut()
{
    if (!out.empty() && file.write(out.data(), qint64(out.size())) != qint64(out.size()))
        return false;
    out.clear();
    return file.flush();
}

} // namespace

bool Spreadsheet::chooseSaveFile(QString &startPath, const QString &name)
{
    if (startPath.isEmpty())
        startPath = path;
    if (!name.isEmpty())
        startPath += QLatin1Char('\\') + name;
    startPath = prompter().saveFileName(saveCaption, startPath, fileFilter);
    if (startPath.isEmpty())
        return false;
    path = startPath;
    return true;
}

bool Spreadsheet::saveWithDialog(QString startPath)
{
    if (!chooseSaveFile(startPath, QString()))
        return false;
    return writeFile(QString());
}

bool Spreadsheet::writeFile(const QString &filePath)
{
    if (!filePath.isEmpty())
        path = filePath;
    writeError.clear();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        writeError = file.errorString();
        return false;
    }

    hideNextProgressWindow = quiet;
    ProgressWindow progress(QStringLiteral("Progress Dialog Window"), 100);
    progress.begin(QStringLiteral("Saving spreadsheet"), quint32(headerRows.size() + dataRows.size()));

    RowWriter writer(file, progress);
    const bool written = writer.writeBlock(headerRows) && writer.writeBlock(dataRows) && writer.writeOut();
    progress.complete(QStringLiteral("Process Complete"));

    if (!written) {
        writeError = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        writeError = file.errorString();
        return false;
    }
    return true;
}
