#include "CliCommand.h"

#include "database/Database.h"
#include "database/SafeSave.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The failures the database listed, under the same "File Error" heading the window's box has.
void printFailures(const Database &database)
{
    if (database.notFound) // one line naming the path tried
        QTextStream(stderr) << "corvane-cli: no database at " << database.failureDetails.value(0) << '\n';
    else
        QTextStream(stderr) << "File Error: " << database.errorString() << '\n';
}

// What the load or save found or did that the user should know (an interrupted save finished,
// damage a save would not keep), one line each.
void printNotices(const Database &database)
{
    QTextStream err(stderr);
    for (const QString &notice : database.notices)
        err << "corvane-cli: " << notice << '\n';
}

} // namespace

bool loadDatabase(Database &database, const QString &path)
{
    const bool loaded = database.load(path);
    printNotices(database);
    if (!loaded)
        printFailures(database);
    return loaded;
}

bool refuseLosses(const Database &database, bool force)
{
    if (force || database.losses().isEmpty())
        return false;
    QTextStream err(stderr);
    err << "corvane-cli: a save would drop data the files hold and the tables do not:\n";
    for (const QString &text : database.lossTexts())
        err << "  " << text << '\n';
    err << "corvane-cli: nothing was written; give --force to save without it\n";
    return true;
}

bool saveDatabase(Database &database, const QString &path, bool force)
{
    if (refuseLosses(database, force))
        return false;
    const bool saved = database.save(path, force ? Database::Losses::Accept : Database::Losses::Refuse);
    printNotices(database);
    if (!saved)
        printFailures(database);
    return saved;
}

QString targetFolder(const QString &out)
{
    // OUT is the path of an index.dat or a folder.
    return QFileInfo(out).fileName() == QLatin1String("index.dat") ? QFileInfo(out).path() : out;
}

SaveTarget::SaveTarget(const QString &out)
    : folder(targetFolder(out))
    , target(QDir(folder).filePath(QStringLiteral("index.dat")))
{
}

SaveTarget::~SaveTarget()
{
    if (holder)
        holder->releaseFolder();
    if (!saved)
        safesave::removeFolders(created); // a failed save leaves no new folder behind
}

bool SaveTarget::hold(Database &database)
{
    QString reason;
    if (!safesave::makeFolders(folder, &created, &reason)) {
        QTextStream(stderr) << "corvane-cli: " << folder << ": the folder could not be created: " << reason << '\n';
        return false;
    }
    // A run that reads the folder it saves to must be the only one writing it from its load to
    // the end of its save: another import waits for it (up to a minute) and then reads what it
    // saved, instead of saving over it.
    if (!database.holdFolder(target, 60 * 1000)) {
        printFailures(database);
        return false;
    }
    holder = &database;
    return true;
}

int SaveTarget::save(Database &database, bool force)
{
    saved = saveDatabase(database, target, force);
    database.releaseFolder();
    holder = nullptr;
    return saved ? 0 : 1;
}

int saveDatabaseTo(Database &database, const QString &out, bool force)
{
    if (refuseLosses(database, force))
        return 1;
    SaveTarget target(out);
    return target.hold(database) ? target.save(database, force) : 1;
}
