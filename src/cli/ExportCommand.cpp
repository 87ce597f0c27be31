// corvane-cli export DB EXPORT OUT_FILE: one export of the "Data Export" catalogue, written with
// the same code the tab runs, so both produce the same bytes.

#include "CliCommand.h"

#include "database/Database.h"
#include "database/TableFiles.h"
#include "export/ExportCatalogue.h"
#include "export/ExportRun.h"
#include "shell/FileSet.h"
#include "shell/Interruption.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// DB may name a folder or a file: an existing folder such as data gives data/index.dat, and any
// other path is used as given.
QString indexPathOf(const QString &db)
{
    return QFileInfo(db).isDir() ? db + QStringLiteral("/index.dat") : db;
}

// Two forms: with --list it prints each catalogue entry as its id, a tab and its title, and takes
// no positional arguments; otherwise it needs exactly DB, EXPORT and OUT_FILE. Returns 0, returns
// 1 on a load, interruption or write failure, and returns 2 through cliUsageError on bad usage.
int runExportCommand(const CliContext &context)
{
    QCommandLineParser parser;
    const QCommandLineOption listOption(QStringLiteral("list"));
    parser.addOption(listOption);
    QString error;
    const bool parsed = parseCliArguments(parser, context.arguments, error);
    const QStringList args = parser.positionalArguments();
    // --list is acted on only when parsing succeeded, so a bad option falls through to the usage
    // error below.
    if (parsed && parser.isSet(listOption)) {
        if (!args.isEmpty())
            return cliUsageError(QStringLiteral("export --list takes no arguments"));
        QTextStream out(stdout);
        for (const ExportEntry &entry : exportCatalogue())
            out << entry.id << '\t' << entry.title << '\n';
        return 0;
    }
    if (!parsed || args.size() != 3)
        return cliUsageError(QStringLiteral("export needs DB, EXPORT and OUT_FILE"));

    const QVector<ExportEntry> catalogue = exportCatalogue();
    // A negative index means no entry matched args[1]; the error then lists every id and title so
    // the user can pick one.
    const int found = findExport(catalogue, args[1]);
    if (found < 0) {
        QString known;
        for (const ExportEntry &entry : catalogue)
            known += QStringLiteral("\n  %1  %2").arg(entry.id).arg(entry.title);
        return cliUsageError(QStringLiteral("unknown export \"%1\"; the exports are:%2").arg(args[1], known));
    }

    // The database's own files are registered as inputs before anything is read, so an OUT_FILE
    // naming one of them is refused while nothing has been loaded or written.
    FileSet inputs;
    inputs.addFolderFiles(Database::folderOfPath(indexPathOf(args[0])), databaseFileNames(),
                          QStringLiteral("a file of the database read from %1").arg(QDir::toNativeSeparators(args[0])));
    const QString role = inputs.roleOf(args[2]);
    if (!role.isEmpty()) {
        return cliUsageError(QStringLiteral("%1 is %2: an output must not overwrite an input")
                                 .arg(QDir::toNativeSeparators(args[2]), role));
    }

    Database database;
    // An interruption during the load ends with status 1 instead of going on to write an export.
    if (!loadDatabase(database, indexPathOf(args[0])) || interruption::requested())
        return 1;

    ExportRun run(database.tables(), catalogue[found]);
    // The export reads the loaded tables as they stand; a write failure is described by
    // errorString and gives status 1.
    if (!run.writeTo(args[2])) {
        QTextStream(stderr) << "corvane-cli: " << run.errorString() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

CliCommand exportCommand()
{
    QStringList exports;
    // The --help summary names every catalogue entry as "id title", joined with commas.
    for (const ExportEntry &entry : exportCatalogue())
        exports << QStringLiteral("%1 %2").arg(entry.id).arg(entry.title);
    return {QStringLiteral("export"), QStringLiteral("export DB EXPORT OUT_FILE | export --list"),
            QStringLiteral("Loads DB and writes one export (ID or exact title) to OUT_FILE; --list names the "
                           "exports: %1.").arg(exports.join(QStringLiteral(", "))),
            runExportCommand};
}
