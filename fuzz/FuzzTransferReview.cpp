// Matches a fuzzed transfer spreadsheet against a fuzzed database, reviews every row, imports
// the matched rows and words every change: what the window's review table and corvane-cli's
// --report and --changes do with whatever database loads and whatever sheet is given.
//
// Input: a settings byte (as the transfer import target's), then the database folder (see
// writeFuzzedDatabase), then the spreadsheet.

#include "FuzzSupport.h"

#include "database/Database.h"
#include "import/ImportChanges.h"
#include "import/TransferMatcher.h"
#include "import/TransferReview.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

QString loadFolder;
QString sheetPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    loadFolder = scratchFolder() + QStringLiteral("load/");
    sheetPath = scratchFolder() + QStringLiteral("transfers.csv");
    QDir().mkpath(loadFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const ImportSettings settings = fuzzedImportSettings(input.byte());
    writeFuzzedDatabase(input, loadFolder);
    const QByteArray sheetBytes = input.rest();
    writeScratchFile(sheetPath, sheetBytes.constData(), size_t(sheetBytes.size()));

    // Only a database that loads reaches the import tab or corvane-cli's matching.
    Database database;
    if (!database.load(loadFolder + QStringLiteral("index.dat")))
        return 0;
    Tables &t = database.tables();

    Spreadsheet sheet(true);
    sheet.setQuiet(true);
    SpreadsheetReadOptions options;
    options.warn = true;
    if (!sheet.readFile(sheetPath, options))
        return 0;
    TransferMatcher matcher(t, sheet, settings);
    matcher.detectNameColumns();
    matcher.sheetProblem(); // a refused sheet is matched all the same: the matching must survive it
    matcher.matchRows();

    {
        const TransferReview review(t, sheet, matcher.names, settings);
        for (int row = 0; row < review.rowCount(); ++row) {
            const RowReview words = review.review(row);
            words.description();
            words.suggestions();
            review.rowName(row);
            review.sheetRowNumber(row);
        }
    }

    ImportChanges changes;
    const int staffBefore = t.staff.size();
    matcher.importRows(nullptr, &changes);
    for (const ImportChange &change : changes.items) {
        if (change.staff < 0 || change.staff >= t.staff.size()) {
            std::fprintf(stderr, "a change names staff position %d of %d\n", change.staff, t.staff.size());
            std::abort();
        }
        ImportChanges::describe(t, change);
        ImportChanges::playerName(t, change.staff);
        ImportChanges::staffId(t, change.staff);
    }
    // The review made at the matching still words the rows after the import.
    const TransferReview after(t, sheet, matcher.names, settings);
    for (int row = 0; row < after.rowCount(); ++row)
        after.review(row);
    if (t.staff.size() < staffBefore)
        std::abort();
    return 0;
}
