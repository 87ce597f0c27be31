#include "CliCommand.h"

#include "database/Database.h"

namespace {

int runSave(const CliContext &context)
{
    const QStringList &args = context.arguments;
    if (args.size() != 2 || args.at(0).startsWith(QLatin1String("--")) || args.at(1).startsWith(QLatin1String("--")))
        return cliUsageError(QStringLiteral("save needs two arguments, the database (DB) and the target (OUT)"));

    Database database;
    if (!loadDatabase(database, Database::indexPathOf(args.at(0))))
        return 1;
    return saveDatabaseTo(database, args.at(1));
}

} // namespace

CORVANE_REGISTER_CLI_COMMAND(saveCommand, {QStringLiteral("save"), QStringLiteral("save DB OUT"),
                                           QStringLiteral("Load DB and save it to OUT (a folder, created when missing, or an index.dat path)."),
                                           runSave});
