/*
 * Implements the sample command, which fills a fresh Database with sample tables, saves it into
 * the folder OUT and then writes a transfer spreadsheet and a protected-players list built from
 * those same tables. A folder that already holds index.dat is left alone unless --force is given.
 * The spreadsheet is written only after the save has succeeded, and the closing summary takes its
 * counts from the saved tables and from the plan that shaped the spreadsheet. Any failure ends the
 * run with status 1.
 */
#include "CliCommand.h"

#include "database/Database.h"
#include "database/TableFiles.h"
#include "database/Tables.h"
#include "sample/SampleDatabase.h"
#include "sample/SampleTransfers.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Where the sample went and what it holds, so that a newcomer knows what to open next.
void printWritten(const Tables &t, const QString &folder, const SampleTransferPlan &plan)
{
    // The folder is made absolute, so the printed paths are complete even when OUT was given
    // relative to the working directory.
    const QDir dir(QFileInfo(folder).absoluteFilePath());
    const auto path = [&dir](const QString &name) { return QDir::toNativeSeparators(dir.filePath(name)); };
    QTextStream out(stdout);
    // databaseFileNames lists index.dat first and then each distinct table file once, so
    // subtracting one counts the table files alone.
    out << "Wrote a sample database to " << QDir::toNativeSeparators(dir.path()) << ": index.dat and "
        << databaseFileNames().size() - 1 << " table files holding " << t.staff.size() << " staff ("
        << t.players.size() << " players), " << t.clubs.size() << " clubs and " << t.nations.size() << " nations.\n";
    out << "Wrote " << path(QStringLiteral("transfers.csv")) << ": a transfer spreadsheet of " << plan.rows
        << " rows for this database (" << plan.newPlayers << " new players, " << plan.erroredRows << " rows with errors";
    // This clause appears only when some rows lack a name, with singular and plural told apart: 1
    // gives "1 row" and 3 gives "3 rows".
    if (plan.unnamedRows > 0)
        out << ", " << plan.unnamedRows << (plan.unnamedRows == 1 ? " row" : " rows") << " without a name";
    out << ")";
    if (plan.showcase)
        out << "; its first " << SampleTransferPlan::showcaseRows << " rows show what the review points out";
    out << ".\n";
    out << "Wrote " << path(QStringLiteral("vlookup_protected_players.csv")) << ": an example list of " << plan.protectedRows
        << " protected players; copy it into the working folder to use it.\n";
}

int runSample(const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption smallOption(QStringLiteral("small"));
    const QCommandLineOption forceOption(QStringLiteral("force"));
    parser.addOption(smallOption);
    parser.addOption(forceOption);
    QString usageError;
    // Whatever the parser fails on, and any count of positional arguments other than one, leads to
    // the same usage message and exit status 2.
    const bool parsed = parseCliArguments(parser, context.arguments, usageError);
    const QStringList args = parser.positionalArguments();
    const bool small = parser.isSet(smallOption);
    const bool force = parser.isSet(forceOption);
    if (!parsed || args.size() != 1)
        return cliUsageError(QStringLiteral("sample needs one folder (OUT) and takes only --small and --force"));

    const QString folder = args.first();
    // Only index.dat is tested, so a folder holding table files but no index.dat is written into
    // without --force.
    const QString index = QDir(folder).filePath(QStringLiteral("index.dat"));
    // A database already there is replaced only when asked for.
    if (!force && QFileInfo::exists(index)) {
        QTextStream(stderr) << "corvane-cli: " << QDir::toNativeSeparators(folder)
                            << " already holds a database (index.dat); give --force to replace it\n";
        return 1;
    }
    Database database;
    buildSampleTables(database.tables(), small);
    // A nonzero result ends the run before any spreadsheet is written, so transfers.csv never
    // describes a database that was not saved.
    if (saveDatabaseTo(database, folder) != 0)
        return 1;
    // The transfer spreadsheet is made from the tables the sample has just filled.
    const SampleTransferPlan plan = SampleTransfers::samplePlan(small);
    QString error;
    if (!SampleTransfers::write(database.tables(), folder, plan, &error)) {
        QTextStream(stderr) << "corvane-cli: " << error << '\n';
        return 1;
    }
    printWritten(database.tables(), folder, plan);
    return 0;
}

} // namespace

CliCommand sampleCommand()
{
    return {QStringLiteral("sample"), QStringLiteral("sample OUT [--small] [--force]"),
            QStringLiteral("Write the sample database and its transfers.csv into the folder OUT (a few hundred staff with --small); "
                           "a folder that already holds a database only with --force."),
            runSample};
}
