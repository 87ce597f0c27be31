// Matches a fuzzed transfer spreadsheet against a small database, with fuzzed lookup files,
// imports the matched rows, and saves and reloads the changed database.
//
// Input: a settings byte (bit 0 ignores accents, bit 1 club name lookup, bit 2 short and long
// club names, bit 3 protected players, bits 4-7 the year adjustment), then three files each
// given by a 16-bit little-endian length and its bytes (vlookup_clubs.csv, vlookup_nations.csv,
// vlookup_protected_players.csv; 0xFFFF leaves the file out), then the spreadsheet itself.

#include "FuzzSupport.h"

#include "database/Database.h"
#include "import/LookupTable.h"
#include "import/TransferMatcher.h"
#include "support/TransferFixture.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

QString sheetPath;
QString saveFolder;

void fuzzedFile(FuzzInput &input, const QString &name)
{
    const quint16 length = input.word();
    const QString path = scratchFolder() + name;
    if (length == 0xFFFF) {
        removeScratchFile(path);
        return;
    }
    const QByteArray bytes = input.take(length);
    writeScratchFile(path, bytes.constData(), size_t(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    sheetPath = scratchFolder() + QStringLiteral("transfers.csv");
    saveFolder = scratchFolder() + QStringLiteral("save/");
    QDir().mkpath(saveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const ImportSettings settings = fuzzedImportSettings(input.byte());
    fuzzedFile(input, LookupTable::fileNameFor(LookupTable::ClubAliases));
    fuzzedFile(input, LookupTable::fileNameFor(LookupTable::NationAliases));
    fuzzedFile(input, protectedPlayersFileName);
    const QByteArray sheetBytes = input.rest();
    writeScratchFile(sheetPath, sheetBytes.constData(), size_t(sheetBytes.size()));

    Database database;
    Tables &t = database.tables();
    fixture::fillTables(t);
    t.directory.resize(requiredDirectoryEntries);
    updateDirectory(t);

    Spreadsheet sheet(true);
    sheet.setQuiet(true);
    SpreadsheetReadOptions options;
    options.reservedRows = 16;
    options.warn = true;
    // A file the reader refuses (NUL bytes, a workbook) never reaches the matching.
    if (!sheet.readFile(sheetPath, options))
        return 0;
    TransferMatcher matcher(t, sheet, settings);
    matcher.detectNameColumns();
    matcher.matchRows();
    matcher.importRows();

    // Whatever the import did, the database must still save and read back.
    if (!database.save(saveFolder + QStringLiteral("index.dat"))) {
        std::fprintf(stderr, "the imported database could not be saved:\n%s\n", qPrintable(database.failureDetails.join(QLatin1Char('\n'))));
        std::abort();
    }
    if (!database.load(saveFolder + QStringLiteral("index.dat"))) {
        std::fprintf(stderr, "the imported database could not be loaded again:\n%s\n", qPrintable(database.failureDetails.join(QLatin1Char('\n'))));
        std::abort();
    }
    return 0;
}
