#include "CliCommand.h"

#include "database/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The failures the database listed, under the same "File Error" heading the window's box has.
void printFailures(const Database &database)
{
    QTextStream(stderr) << "File Error: " << database.errorString() << '\n';
}

} // namespace

bool loadDatabase(Database &database, const QString &path)
{
    if (database.load(path))
        return true;
    printFailures(database);
    return false;
}

bool saveDatabase(Database &database, const QString &path)
{
    if (database.save(path))
        return true;
    printFailures(database);
    return false;
}

int saveDatabaseTo(Database &database, const QString &out)
{
    // OUT is the path of an index.dat or a folder; the folder is created when missing.
    const bool indexPath = QFileInfo(out).fileName() == QLatin1String("index.dat");
    const QString folder = indexPath ? QFileInfo(out).path() : out;
    const QString target = indexPath ? out : QDir(out).filePath(QStringLiteral("index.dat"));
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "corvane-cli: " << folder << ": the folder could not be created\n";
        return 1;
    }
    return saveDatabase(database, target) ? 0 : 1;
}
