#include "CliCommand.h"

#include "database/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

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
    return database.save(target) ? 0 : 1; // a failed save names its files on standard error
}
