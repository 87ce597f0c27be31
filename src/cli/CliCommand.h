#pragma once

// corvane-cli's commands. Each command lives in its own file and describes itself with a
// function that returns its CliCommand; main.cpp lists them in the order --help shows them.

#include <QStringList>

#include <functional>

class QCommandLineParser;

struct CliContext
{
    QStringList arguments; // the command's positional arguments and options, command name removed
    bool quiet = false;    // --quiet: no progress line
};

struct CliCommand
{
    QString name;
    QString usage;   // e.g. "info DB"
    QString summary; // one line for --help
    // Returns the exit status: 0 success, 1 a file could not be read or written, 2 usage error.
    std::function<int(const CliContext &)> run;
};

// The commands, in help order.
CliCommand exportCommand();
CliCommand importCommand();
CliCommand infoCommand();
CliCommand matchCommand();
CliCommand sampleCommand();
CliCommand saveCommand();
const QList<CliCommand> &cliCommands();

// Writes "corvane-cli: " + message and the usage to standard error; returns 2.
int cliUsageError(const QString &message);

// Parses a command's arguments (command name removed) against the options added to parser.
// On an unknown option or an option without its value returns false with the message in error.
bool parseCliArguments(QCommandLineParser &parser, const QStringList &arguments, QString &error);

class Database;
// Loads the database of path (an index.dat); a failure is written to standard error.
bool loadDatabase(Database &database, const QString &path);
// True, with the losses written to standard error, when a save would drop bytes the loaded
// files hold (Database::losses) and force is not set.
bool refuseLosses(const Database &database, bool force);
// Saves the database to path (an index.dat in an existing folder); a failure is written to
// standard error. Without force nothing is written while the database has losses.
bool saveDatabase(Database &database, const QString &path, bool force = false);
// The folder of OUT, the path of an index.dat or a folder.
QString targetFolder(const QString &out);
// Saves the loaded database to OUT, the path of an index.dat or a folder (created when missing),
// as Save As does; returns the exit status.
int saveDatabaseTo(Database &database, const QString &out, bool force = false);

// The folder a command saves a database to (OUT, as for saveDatabaseTo), held from before the
// database is read to the end of the save, so that no other program saves there in between.
class SaveTarget
{
public:
    explicit SaveTarget(const QString &out);
    ~SaveTarget(); // a folder made for a save that did not happen goes again
    SaveTarget(const SaveTarget &) = delete;
    SaveTarget &operator=(const SaveTarget &) = delete;

    // Creates the folder when missing and holds its lock for database (waiting for another
    // program saving there); a failure is written to standard error.
    bool hold(Database &database);
    // Saves the database there and lets the folder go; returns the exit status.
    int save(Database &database, bool force);

private:
    QString folder;
    QString target; // its index.dat
    QStringList created;
    Database *holder = nullptr; // the database holding the folder
    bool saved = false;
};
