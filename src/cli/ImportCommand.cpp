#include "CliCommand.h"
#include "TransferCommandOptions.h"
#include "database/Database.h"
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

    Database database;
    Spreadsheet sheet(true);
    TransferMatcher matcher(sheet, options.settings);
    TerminalTransferObserver observer(context.quiet);
    if (const int status = runMatching(options, database, sheet, matcher, observer))
        return status;
    matcher.importRows(&observer);
    observer.endLine();
    return saveDatabaseTo(database, options.out);
}

} // namespace

CliCommand importCommand()
{
    return {QStringLiteral("import"),
            QStringLiteral("import DB SHEET --out OUT [--use-accents] [--short-names-only] [--no-protected] "
                           "[--exchange-rate X] [--year-adjustment N]"),
            QStringLiteral("As match, then imports the matched rows and saves the database to OUT."),
            runImport};
}
