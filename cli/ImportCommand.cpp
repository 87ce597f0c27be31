#include "cli/CliCommand.h"
#include "cli/TransferCommandOptions.h"
#include "database/Database.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// OUT is a folder (created when missing) or the path of an index.dat.
QString outputIndexPath(const QString &out)
{
    if (QFileInfo(out).fileName().compare(QLatin1String("index.dat"), Qt::CaseInsensitive) == 0)
        return out;
    QDir().mkpath(out);
    return indexPathOfArgument(out);
}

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

    const QString target = outputIndexPath(options.out);
    if (!database.save(target)) {
        QTextStream err(stderr);
        for (const QString &detail : database.failureDetails)
            err << "corvane-cli: " << detail << "\n";
        err << "corvane-cli: the database could not be saved to " << options.out << "\n";
        return 1;
    }
    return 0;
}

} // namespace

CORVANE_REGISTER_CLI_COMMAND(importCommand,
    {QStringLiteral("import"),
     QStringLiteral("import DB SHEET --out OUT [--use-accents] [--short-names-only] [--no-protected] "
                    "[--exchange-rate X] [--year-adjustment N]"),
     QStringLiteral("As match, then imports the matched rows and saves the database to OUT."),
     runImport});
