#include "CliCommand.h"

#include "database/Database.h"

#include <QCommandLineParser>

namespace {

int runSave(const CliContext &context)
{
    QCommandLineParser parser;
    QString error;
    const bool parsed = parseCliArguments(parser, context.arguments, error);
    const QStringList args = parser.positionalArguments();
    if (!parsed || args.size() != 2)
        return cliUsageError(QStringLiteral("save needs two arguments, the database (DB) and the target (OUT)"));

    Database database;
    if (!loadDatabase(database, Database::indexPathOf(args.at(0))))
        return 1;
    return saveDatabaseTo(database, args.at(1));
}

} // namespace

CliCommand saveCommand()
{
    return {QStringLiteral("save"), QStringLiteral("save DB OUT"),
            QStringLiteral("Load DB and save it to OUT (a folder, created when missing, or an index.dat path)."), runSave};
}
