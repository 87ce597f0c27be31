#include "CliCommand.h"
#include "TerminalProgress.h"
#include "database/Text.h"
#include "spreadsheet/Spreadsheet.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QList<CliCommand> &registry()
{
    static QList<CliCommand> commands;
    return commands;
}

QString usageText()
{
    QString text = QStringLiteral("Usage: corvane-cli [--quiet] COMMAND ARGUMENTS\n       corvane-cli --help | --version\n\nCommands:\n");
    for (const CliCommand &c : registry())
        text += QStringLiteral("  %1\n      %2\n").arg(c.usage, c.summary);
    return text;
}

} // namespace

bool registerCliCommand(const CliCommand &command)
{
    registry().append(command);
    return true;
}

const QList<CliCommand> &cliCommands()
{
    return registry();
}

int cliUsageError(const QString &message)
{
    QTextStream err(stderr);
    err << "corvane-cli: " << message << "\n\n" << usageText();
    return 2;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.5"));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvering"));

    QStringList args = app.arguments().mid(1);
    CliContext context;
    if (args.removeAll(QStringLiteral("--quiet")) > 0)
        context.quiet = true;
    // Progress only where a person watches it: never into a pipe or a log file.
    // The same text tables and delimiter the window starts with, so both write the same bytes.
    initTextTables();
    initLocaleDelimiter();

    if (!context.quiet && TerminalProgress::stderrIsTerminal())
        ProgressWindow::setDisplayFactory(&TerminalProgress::create);
    if (args.isEmpty())
        return cliUsageError(QStringLiteral("no command given"));
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        QTextStream(stdout) << usageText();
        return 0;
    }
    if (args.first() == QLatin1String("--version")) {
        QTextStream(stdout) << "corvane-cli 1.0.5\n";
        return 0;
    }
    const QString name = args.takeFirst();
    for (const CliCommand &c : registry()) {
        if (c.name == name) {
            context.arguments = args;
            return c.run(context);
        }
    }
    return cliUsageError(QStringLiteral("unknown command \"%1\"").arg(name));
}
