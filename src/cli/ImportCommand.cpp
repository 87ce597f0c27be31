/*
 * Implements the import command: it parses the transfer options shared with match, locks the
 * output folder, matches the spreadsheet against the database, optionally writes a review report
 * and a change list, applies the matched rows and saves the result to OUT. The SaveTarget is held
 * from before the load until the save, and its destructor releases the lock and removes any
 * folders it created when no save happened, so every early return cleans up. The change list is
 * committed only after the save has succeeded.
 */
#include "CliCommand.h"
#include "TransferCommandOptions.h"
#include "database/Database.h"
#include "shell/Interruption.h"
#include "import/TransferReports.h"
#include "import/TransferReview.h"
#include "spreadsheet/Spreadsheet.h"

#include <QBitArray>
#include <QTextStream>

#include <memory>

namespace {

// Exit statuses follow CliCommand: 2 for usage errors, 1 for lock, change-list, interruption or
// loss refusals, and otherwise the non-zero status of runMatching, writeReviewReport or the save.
int runImport(const CliContext &context)
{
    TransferCommandOptions options;
    QString error;
    if (!options.parse(context.arguments, error))
        return cliUsageError(error);
    if (options.out.isEmpty())
        return cliUsageError(QStringLiteral("import needs --out OUT"));

    const QString collision = options.outputCollision(true);
    if (!collision.isEmpty())
        return cliUsageError(collision + QStringLiteral(": an output must not overwrite an input or another output"));

    Database database;
    // Held before the load: no other program may save there between this one's load and save.
    SaveTarget target(options.out);
    if (!target.hold(database))
        return 1;
    Spreadsheet sheet(true);
    TransferMatcher matcher(database.tables(), sheet, options.settings);
    TerminalTransferObserver observer(context.quiet);
    if (const int status = runMatching(options, database, sheet, matcher, observer))
        return status;
    // Checked before any row is applied, so a refused save costs no import work; the save checks
    // the losses again.
    if (refuseLosses(database, options.force))
        return 1;
    if (!options.report.isEmpty()) {
        if (const int status = writeReviewReport(database.tables(), sheet, matcher, options.settings, options.report))
            return status;
    }
    // Released only after the report, which needs the match maps.
    matcher.releaseMatchMaps();
    // --skip-errors: the rows whose status is Error stay out, as the window's "Skip Rows with Errors".
    QBitArray rows;
    if (options.skipErrors) {
        // The review is built only for --skip-errors: a row's bit is set when its status is not
        // Error, so statuses OK, Error, OK give the mask 1, 0, 1, which is handed to importRows.
        const TransferReview review(database.tables(), sheet, matcher.names, options.settings);
        rows.resize(review.rowCount());
        for (int row = 0; row < review.rowCount(); ++row)
            rows.setBit(row, review.status(row) != ReviewStatus::Error);
    }
    // The change list is written as the rows are applied, and replaces its file only once the
    // database is saved.
    std::unique_ptr<ChangeListWriter> changes;
    if (!options.changes.isEmpty()) {
        changes = std::make_unique<ChangeListWriter>(database.tables(), sheet, matcher.names);
        if (!changes->open(options.changes)) {
            QTextStream(stderr) << "corvane-cli: " << options.changes
                                << ": the change list could not be written: " << changes->errorString() << "\n";
            return 1;
        }
    }
    // The returned count is the number of rows left out by the mask.
    const int skipped = matcher.importRows(&observer, changes.get(), options.skipErrors ? &rows : nullptr);
    observer.endLine();
    // Standard output holds the four counts alone; the rows left out are said beside them.
    if (skipped > 0)
        QTextStream(stderr) << "corvane-cli: " << skipped << " row(s) with errors left out (--skip-errors)\n";
    // An interruption during the import stops before the save, so OUT is not written and the
    // SaveTarget destructor lets the folder go.
    if (interruption::requested())
        return 1;
    if (const int status = target.save(database, options.force))
        return status;
    // A failed commit still gives status 1 even though the database has already been saved.
    if (changes && !changes->commit()) {
        QTextStream(stderr) << "corvane-cli: " << options.changes << ": the change list could not be written: "
                            << changes->errorString() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

CliCommand importCommand()
{
    return {QStringLiteral("import"),
            QStringLiteral("import DB SHEET --out OUT [--changes FILE] [--report FILE] [--skip-errors] [--force] [--use-accents] "
                           "[--short-names-only] [--no-protected] [--no-club-lookup] [--exchange-rate X] "
                           "[--year-adjustment N]"),
            QStringLiteral("As match, then imports the matched rows and saves the database to OUT; with --changes "
                           "writes what the import changed, one row per field changed (old and new value) or "
                           "player created; with --skip-errors leaves out the rows whose status is Error. Bytes of DB's "
                           "files its tables do not hold are dropped only with --force."),
            runImport};
}
