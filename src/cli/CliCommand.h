#pragma once

// corvane-cli's commands. Each command lives in its own file and registers itself with a
// static registration object, so a subsystem adds its command without touching the others.

#include <QStringList>

#include <functional>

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

bool registerCliCommand(const CliCommand &command);
const QList<CliCommand> &cliCommands();

// Writes "corvane-cli: " + message and the usage to standard error; returns 2.
int cliUsageError(const QString &message);

class Database;
// Loads the database of path (an index.dat); a failure is written to standard error.
bool loadDatabase(Database &database, const QString &path);
// Saves the database to path (an index.dat in an existing folder); a failure is written to
// standard error.
bool saveDatabase(Database &database, const QString &path);
// Saves the loaded database to OUT, the path of an index.dat or a folder (created when missing),
// as Save As does; returns the exit status.
int saveDatabaseTo(Database &database, const QString &out);

#define CORVANE_REGISTER_CLI_COMMAND(var, ...) static const bool var = registerCliCommand(CliCommand __VA_ARGS__)
