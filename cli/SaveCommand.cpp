/*
 * Registers the save command, which loads the database DB and writes it to OUT with no other
 * change. It returns 0 only when the load, the folder creation and the save all succeed.
 */
#include "cli/CliCommand.h"

#include "database/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

int runSave(const CliContext &context)
{
    const QStringList &args = context.arguments;
    // Exactly two positional arguments are accepted, so any option is refused: "save a --b" and
    // "save a" both give the usage error.
    if (args.size() != 2 || args.at(0).startsWith(QLatin1String("--")) || args.at(1).startsWith(QLatin1String("--")))
        return cliUsageError(QStringLiteral("save needs two arguments, the database (DB) and the target (OUT)"));

    // OUT is the path of an index.dat or a folder; the folder is created when missing.
    const QString out = args.at(1);
    // For example, OUT "copy" gives target "copy/index.dat", and "copy/index.dat" gives folder
    // "copy".
    const bool indexPath = QFileInfo(out).fileName() == QLatin1String("index.dat");
    const QString folder = indexPath ? QFileInfo(out).path() : out;
    const QString target = indexPath ? out : QDir(out).filePath(QStringLiteral("index.dat"));

    Database database;
    // The load happens before any folder is made, so an unreadable DB leaves OUT untouched.
    if (!database.load(Database::indexPathOf(args.at(0))))
        return 1; // the failures are on standard error already
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "corvane-cli: " << folder << ": the folder could not be created\n";
        return 1;
    }
    return database.save(target) ? 0 : 1;
}

} // namespace

CORVANE_REGISTER_CLI_COMMAND(saveCommand, {QStringLiteral("save"), QStringLiteral("save DB OUT"),
                                           QStringLiteral("Load DB and save it to OUT (a folder, created when missing, or an index.dat path)."),
                                           runSave});
