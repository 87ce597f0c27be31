#include "CliCommand.h"
#include "StopSignals.h"
#include "TerminalProgress.h"
#include "Version.h"
#include "database/Text.h"
#include "spreadsheet/Spreadsheet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

QString usageText()
{
    QString text = QStringLiteral("Usage: corvane-cli [--quiet] COMMAND ARGUMENTS\n       corvane-cli --help | --version\n\nCommands:\n");
    for (const CliCommand &c : cliCommands())
        text += QStringLiteral("  %1\n      %2\n").arg(c.usage, c.summary);
    return text;
}

// The name an unknown option has on the command line, e.g. "--big" for the parser's "big".
QString writtenOption(const QStringList &arguments, const QString &name)
{
    for (const QString &a : arguments) {
        const QString written = a.section(QLatin1Char('='), 0, 0);
        int dashes = 0;
        while (dashes < written.size() && written.at(dashes) == QLatin1Char('-'))
            ++dashes;
        if (dashes > 0 && written.mid(dashes) == name)
            return written;
    }
    return QStringLiteral("--") + name;
}

} // namespace

const QList<CliCommand> &cliCommands()
{
    static const QList<CliCommand> commands{exportCommand(), importCommand(), infoCommand(),
                                            matchCommand(),  sampleCommand(), saveCommand()};
    return commands;
}

int cliUsageError(const QString &message)
{
    QTextStream err(stderr);
    err << "corvane-cli: " << message << "\n\n" << usageText();
    return 2;
}

bool parseCliArguments(QCommandLineParser &parser, const QStringList &arguments, QString &error)
{
    // "-xyz" is one option named "xyz", not three one-letter options, so an unknown one is
    // named as it was written. After "--" everything is positional (a file named "-a.csv").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (parser.parse(QStringList{QStringLiteral("corvane-cli")} + arguments))
        return true;
    if (!parser.unknownOptionNames().isEmpty())
        error = QStringLiteral("unknown option \"%1\"").arg(writtenOption(arguments, parser.unknownOptionNames().first()));
    else if (parser.errorText().startsWith(QLatin1String("Missing value")))
        error = QStringLiteral("%1 needs a value").arg(arguments.last()); // only the last option can lack its value
    else
        error = parser.errorText();
    return false;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvering"));

    QStringList args = app.arguments();
    CliContext context;
    // --quiet may stand before or after the command.
    if (args.removeAll(QStringLiteral("--quiet")) > 0)
        context.quiet = true;
    // The same text tables and delimiter the window starts with, so both write the same bytes.
    initTextTables();
    initLocaleDelimiter();

    // Progress only where a person watches it: never into a pipe or a log file.
    if (!context.quiet && TerminalProgress::stderrIsTerminal())
        ProgressWindow::setDisplayFactory(&TerminalProgress::create);

    // Before the command: --help or --version. Everything after the command is the command's.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringLiteral("version"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    if (!parser.parse(args))
        return cliUsageError(QStringLiteral("unknown command \"%1\"").arg(args.value(1)));
    const QString firstOption = parser.optionNames().value(0);
    if (helpOption.names().contains(firstOption)) {
        QTextStream(stdout) << usageText();
        return 0;
    }
    if (firstOption == versionOption.names().first()) {
        QTextStream(stdout) << "corvane-cli " << CORVANE_VERSION << "\n";
        return 0;
    }
    QStringList commandLine = parser.positionalArguments();
    if (commandLine.isEmpty())
        return cliUsageError(QStringLiteral("no command given"));
    const QString name = commandLine.takeFirst();
    for (const CliCommand &c : cliCommands()) {
        if (c.name == name) {
            context.arguments = commandLine;
            installStopSignals();
            const int status = c.run(context);
            const int stopped = stopStatus(status);
            return stopped != 0 ? stopped : status;
        }
    }
    return cliUsageError(QStringLiteral("unknown command \"%1\"").arg(name));
}
