// Reads a fuzzed spreadsheet file, reads every cell through each accessor, writes the table
// out and reads the written file back.
//
// Input: a flags byte (bit 0 repairs delimiters, bits 1-2 the header row count, bit 3 warns,
// bit 4 makes ";" the locale delimiter, bit 5 supplies delimiter_repair.txt, bit 6 reads only
// the table), then with bit 5 a length byte and that many bytes of delimiter_repair.txt, then
// the spreadsheet file itself.

#include "FuzzSupport.h"

#include "database/Text.h"
#include "spreadsheet/Spreadsheet.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

QString sheetPath;
QString writtenPath;
QString repairPath;

void readCells(const Spreadsheet &sheet)
{
    for (int r = 0; r < sheet.headerRowCount(); ++r) {
        for (int c = 0; c <= sheet.headerCellCount(r); ++c)
            sheet.headerCell(r, c);
    }
    for (int r = 0; r < sheet.dataRowCount(); ++r) {
        for (int c = 0; c <= sheet.cellCount(r); ++c) {
            sheet.cell(r, c);
            sheet.cellNumber(r, c);
            sheet.cellDateKey(r, c);
            sheet.cellMatchKey(r, c, Accents::Fold);
            sheet.cellVariant(r, c);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    sheetPath = scratchFolder() + QStringLiteral("sheet.csv");
    writtenPath = scratchFolder() + QStringLiteral("written.csv");
    repairPath = scratchFolder() + QStringLiteral("delimiter_repair.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t flags = input.byte();
    const bool repair = flags & 1;
    const int headerRowCount = (flags >> 1) & 3;
    const bool warn = flags & 8;
    localeDelimiter = (flags & 16) ? QLatin1Char(';') : QLatin1Char(',');
    if (flags & 32) {
        const QByteArray pairs = input.take(input.byte());
        writeScratchFile(repairPath, pairs.constData(), size_t(pairs.size()));
    } else {
        removeScratchFile(repairPath);
    }
    const QByteArray file = input.rest();
    writeScratchFile(sheetPath, file.constData(), size_t(file.size()));

    Spreadsheet sheet(repair);
    sheet.setQuiet(true);
    SpreadsheetReadOptions options;
    options.headerRows = headerRowCount;
    options.reservedRows = 16;
    options.warn = warn;
    options.tableOnly = flags & 64;
    if (!sheet.readFile(sheetPath, options)) {
        // Binary bytes and workbooks are refused, but never without a reason.
        if (sheet.errorString().isEmpty()) {
            std::fprintf(stderr, "an existing readable file was refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    readCells(sheet);
    sheet.readWarnings();

    if (!sheet.writeFile(writtenPath)) {
        std::fprintf(stderr, "writing the table failed: %s\n", qPrintable(sheet.errorString()));
        std::abort();
    }
    Spreadsheet again;
    again.setQuiet(true);
    options.warn = false;
    if (!again.readFile(writtenPath, options)) {
        // Only a table whose first cell begins with a workbook's signature is written into a
        // file that is then refused as a workbook.
        QFile written(writtenPath);
        const QByteArray start = written.open(QIODevice::ReadOnly) ? written.read(8) : QByteArray();
        if (!start.startsWith("PK\x03\x04") && !start.startsWith("PK\x05\x06") && !start.startsWith("\xD0\xCF\x11\xE0")) {
            std::fprintf(stderr, "the written file was refused: %s\n", qPrintable(again.errorString()));
            std::abort();
        }
        return 0;
    }
    readCells(again);
    return 0;
}
