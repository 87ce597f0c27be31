/*
 * Registers the import command, which does what match does and then imports the matched rows into
 * the in-memory database and saves it to OUT. Each failure returns as soon as it happens: a usage
 * error for bad or missing arguments, the nonzero status of runMatching, or 1 when OUT's folder
 * cannot be made or the save fails.
 */
#include "cli/CliCommand.h"
#include "cli/TransferCommandOptions.h"
#include "database/Database.h"
#include "spreadsheet/Spreadsheet.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

int runImport(const CliContext &context)
{
    TransferCommandOptions options;
    QString error;
    // parse puts its own message in error, and that message becomes the usage text.
    if (!options.parse(context.arguments, error))
        return cliUsageError(error);
    if (options.out.isEmpty())
        return cliUsageError(QStringLiteral("import needs --out OUT"));

    // OUT is the path of an index.dat or a folder, created when missing.
    const bool outIsIndexPath = QFileInfo(options.out).fileName() == QLatin1String("index.dat");
    // For example, "data/index.dat" gives folder "data" with that same target, and "data" gives
    // target "data/index.dat"; the name test is case-sensitive, so "data/INDEX.DAT" is taken as a
    // folder.
    const QString outFolder = outIsIndexPath ? QFileInfo(options.out).path() : options.out;
    const QString target = outIsIndexPath ? options.out : QDir(options.out).filePath(QStringLiteral("index.dat"));

    Database database;
    Spreadsheet sheet(true);
    TransferMatcher matcher(sheet, options.settings);
    TerminalTransferObserver observer(context.quiet);
    // Nothing has been imported or created on disk yet, so a failed match leaves OUT untouched.
    if (const int status = runMatching(options, database, sheet, matcher, observer))
        return status;
    matcher.importRows(&observer);
    observer.endLine();

    // The folder is made only after the import succeeds; mkpath also succeeds when the folder
    // already exists.
    if (!QDir().mkpath(outFolder)) {
        QTextStream(stderr) << "corvane-cli: " << outFolder << ": the folder could not be created\n";
        return 1;
    }
    return database.save(target) ? 0 : 1; // a failed save names its files on standard error
}

} // namespace

CORVANE_REGISTER_CLI_COMMAND(importCommand,
    {QStringLiteral("import"),
     QStringLiteral("import DB SHEET --out OUT [--use-accents] [--short-names-only] [--no-protected] "
                    "[--exchange-rate X] [--year-adjustment N]"),
     QStringLiteral("As match, then imports the matched rows and saves the database to OUT."),
     runImport});
