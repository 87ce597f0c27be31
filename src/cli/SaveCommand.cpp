/*
 * Implements the save command, which loads DB and writes it to OUT. The target is held before DB
 * is read, so a target that cannot be held stops the run before anything is loaded. refuseLosses
 * then stops a save that would drop bytes unless --force is given, and the target's own save
 * supplies the exit status.
 */
#include "CliCommand.h"

#include "database/Database.h"

#include <QCommandLineParser>

namespace {

int runSave(const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption forceOption(QStringLiteral("force"));
    parser.addOption(forceOption);
    QString error;
    const bool parsed = parseCliArguments(parser, context.arguments, error);
    const QStringList args = parser.positionalArguments();
    if (!parsed || args.size() != 2)
        return cliUsageError(QStringLiteral("save needs two arguments, the database (DB) and the target (OUT), and takes only --force"));
    const bool force = parser.isSet(forceOption);

    Database database;
    SaveTarget target(args.at(1));
    // The || short-circuits, so the database is loaded only once the target is held.
    if (!target.hold(database) || !loadDatabase(database, Database::indexPathOf(args.at(0))))
        return 1;
    if (refuseLosses(database, force))
        return 1;
    return target.save(database, force);
}

} // namespace

CliCommand saveCommand()
{
    return {QStringLiteral("save"), QStringLiteral("save DB OUT [--force]"),
            QStringLiteral("Load DB and save it to OUT (a folder, created when missing, or an index.dat path). Bytes "
                           "of DB's files its tables do not hold (outside the stretches of staff.dat, a partial record) "
                           "are dropped only with --force."),
            runSave};
}
