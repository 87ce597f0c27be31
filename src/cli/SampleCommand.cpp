#include "CliCommand.h"

#include "database/Database.h"
#include "sample/SampleDatabase.h"
#include "sample/SampleTransfers.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

int runSample(const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption smallOption(QStringLiteral("small"));
    parser.addOption(smallOption);
    QString usageError;
    const bool parsed = parseCliArguments(parser, context.arguments, usageError);
    const QStringList args = parser.positionalArguments();
    const bool small = parser.isSet(smallOption);
    if (!parsed || args.size() != 1)
        return cliUsageError(QStringLiteral("sample needs one folder (OUT) and takes only --small"));

    const QString folder = args.first();
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "corvane-cli: " << folder << ": the folder could not be created\n";
        return 1;
    }
    buildSampleTables(small);
    Database database;
    if (!saveDatabase(database, QDir(folder).filePath(QStringLiteral("index.dat"))))
        return 1;
    // The transfer spreadsheet is made from the tables the sample has just filled.
    if (!SampleTransfers::write(args.first(), SampleTransfers::samplePlan(small))) {
        QTextStream(stderr) << "corvane-cli: " << args.first() << ": transfers.csv could not be written\n";
        return 1;
    }
    return 0;
}

} // namespace

CliCommand sampleCommand()
{
    return {QStringLiteral("sample"), QStringLiteral("sample OUT [--small]"),
            QStringLiteral("Write the sample database and its transfers.csv into the folder OUT (a few hundred staff with --small)."),
            runSample};
}
