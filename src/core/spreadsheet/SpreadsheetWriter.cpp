// Writing a Spreadsheet as delimited text through SpreadsheetStream, which holds the byte rules
// (delimiter, quoting, CR LF, encodings, the temporary file). The encoding loses nothing: a
// file read keeps the encoding it was read in, a file made from scratch is Latin-1 when every
// character fits and UTF-8 with a byte-order mark when not. The table is at hand, so the choice
// is made by looking at every cell first and the rows then stream to the file.

#include "spreadsheet/Spreadsheet.h"

#include "shell/ProgressWindow.h"
#include "spreadsheet/SpreadsheetStream.h"

namespace {

using Encoding = SpreadsheetStream::Encoding;

template <typename Fits>
bool everyCellFits(const Spreadsheet &sheet, Fits fits)
{
    QString scratch;
    for (int r = 0; r < sheet.headerRowCount(); ++r) {
        for (int c = 0; c < sheet.headerCellCount(r); ++c) {
            if (!fits(sheet.headerCellText(r, c, scratch)))
                return false;
        }
    }
    for (int r = 0; r < sheet.dataRowCount(); ++r) {
        for (int c = 0; c < sheet.cellCount(r); ++c) {
            if (!fits(sheet.cellText(r, c, scratch)))
                return false;
        }
    }
    return true;
}

Encoding encodingFor(const Spreadsheet &sheet)
{
    switch (sheet.encoding()) {
    case SpreadsheetEncoding::Utf8:
        return Encoding::Utf8;
    case SpreadsheetEncoding::Utf8WithMark:
        return Encoding::Utf8WithMark;
    case SpreadsheetEncoding::Utf16LE:
        return Encoding::Utf16LE;
    case SpreadsheetEncoding::Utf16BE:
        return Encoding::Utf16BE;
    case SpreadsheetEncoding::Windows1252:
        return everyCellFits(sheet, SpreadsheetStream::fitsWindows1252) ? Encoding::Windows1252
                                                                        : Encoding::Utf8WithMark;
    default:
        return everyCellFits(sheet, SpreadsheetStream::fitsLatin1) ? Encoding::Latin1 : Encoding::Utf8WithMark;
    }
}

} // namespace

bool Spreadsheet::writeFile(const QString &filePath)
{
    if (!filePath.isEmpty())
        path = filePath;
    error.clear();

    SpreadsheetStream stream;
    if (!stream.open(path, encodingFor(*this))) {
        error = stream.errorString();
        return false;
    }

    const int headers = headerRowCount();
    const int rows = dataRowCount();
    ProgressWindow progress(QStringLiteral("Progress Dialog Window"), 100, !quiet);
    progress.begin(QStringLiteral("Saving spreadsheet"), quint32(headers + rows));
    QString scratch;
    bool written = true;
    for (int r = 0; r < headers && written; ++r) {
        for (int c = 0, cells = headerCellCount(r); c < cells; ++c)
            stream.text(headerCellText(r, c, scratch));
        written = stream.endRow();
        progress.advance();
    }
    for (int r = 0; r < rows && written; ++r) {
        for (int c = 0, cells = cellCount(r); c < cells; ++c)
            stream.text(cellText(r, c, scratch));
        written = stream.endRow();
        progress.advance();
    }
    written = stream.commit();
    progress.complete(QStringLiteral("Process Complete"));

    if (!written) {
        error = stream.errorString();
        return false;
    }
    return true;
}
