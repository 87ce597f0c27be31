/*
 * Implements match: it parses the transfer options shared with import and rejects those that only
 * import uses. It then runs the matching and can write the spreadsheet with its result columns to
 * --out and the review to --report. Nothing is saved to the database, so unlike import no output
 * folder is locked.
 */
#include "CliCommand.h"
#include "TransferCommandOptions.h"
#include "database/Database.h"
#include "spreadsheet/Spreadsheet.h"

#include <QTextStream>

namespace {

int runMatch(const CliContext &context)
{
    TransferCommandOptions options;
    QString error;
    if (!options.parse(context.arguments, error))
        return cliUsageError(error);
    // Each import-only option gets its own message naming why match refuses it, before any file is
    // read.
    if (!options.changes.isEmpty())
        return cliUsageError(QStringLiteral("--changes belongs to import: match changes nothing"));
    if (options.force)
        return cliUsageError(QStringLiteral("--force belongs to import: match saves nothing"));
    if (options.skipErrors)
        return cliUsageError(QStringLiteral("--skip-errors belongs to import: match imports nothing"));

    // Passed false here and true in import, where OUT is the database folder to be saved.
    const QString collision = options.outputCollision(false);
    if (!collision.isEmpty())
        return cliUsageError(collision + QStringLiteral(": an output must not overwrite an input or another output"));

    Database database;
    Spreadsheet sheet(true);
    TransferMatcher matcher(database.tables(), sheet, options.settings);
    TerminalTransferObserver observer(context.quiet);
    // A non-zero status from the matching is returned as it stands, before any output is written.
    if (const int status = runMatching(options, database, sheet, matcher, observer))
        return status;
    // The review words its rows with the players' keys the matching made; nothing else needs them.
    if (options.report.isEmpty())
        matcher.releaseMatchMaps();
    // The spreadsheet is written before the report, so a write failure returns 1 and no report is
    // produced.
    if (!options.out.isEmpty() && !sheet.writeFile(options.out)) {
        QTextStream(stderr) << "corvane-cli: " << options.out << ": the matched spreadsheet could not be written: " << sheet.errorString() << '\n';
        return 1;
    }
    if (!options.report.isEmpty())
        return writeReviewReport(database.tables(), sheet, matcher, options.settings, options.report);
    return 0;
}

} // namespace

CliCommand matchCommand()
{
    return {QStringLiteral("match"),
            QStringLiteral("match DB SHEET [--out FILE] [--report FILE] [--use-accents] [--short-names-only] "
                           "[--no-protected] [--no-club-lookup] [--exchange-rate X] [--year-adjustment N]"),
            QStringLiteral("Matches a transfer spreadsheet against DB, prints the four counts, with --out "
                           "writes the spreadsheet with its result columns, and with --report writes the review: "
                           "one row per data row with its status, who it matched or why it failed, and "
                           "suggestions. --no-club-lookup leaves vlookup_clubs.csv unread and uncreated."),
            runMatch};
}
