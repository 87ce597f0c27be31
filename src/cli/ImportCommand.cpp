#include "CliCommand.h"
#include "TransferCommandOptions.h"
#include "database/Database.h"
#include "shell/Interruption.h"
#include "spreadsheet/Spreadsheet.h"

namespace {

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
    if (refuseLosses(database, options.force))
        return 1;
    if (!options.report.isEmpty()) {
        if (const int status = writeReviewReport(database.tables(), sheet, matcher, options.settings, options.report))
            return status;
    }
    ImportChanges changes;
    matcher.importRows(&observer, options.changes.isEmpty() ? nullptr : &changes);
    observer.endLine();
    if (interruption::requested())
        return 1;
    if (const int status = target.save(database, options.force))
        return status;
    return options.changes.isEmpty() ? 0 : writeChangeList(database.tables(), sheet, changes, options.changes);
}

} // namespace

CliCommand importCommand()
{
    return {QStringLiteral("import"),
            QStringLiteral("import DB SHEET --out OUT [--changes FILE] [--report FILE] [--force] [--use-accents] "
                           "[--short-names-only] [--no-protected] [--no-club-lookup] [--exchange-rate X] "
                           "[--year-adjustment N]"),
            QStringLiteral("As match, then imports the matched rows and saves the database to OUT; with --changes "
                           "writes what the import changed, one row per field changed (old and new value) or "
                           "player created. Bytes of DB's files its tables do not hold are dropped only with --force."),
            runImport};
}
