#pragma once

// The built corvane-cli run as a user runs it (--quiet, so no progress line), for the tests
// that get its path as CORVANE_CLI_PATH.

#ifndef CORVANE_CLI_PATH
#error "a test that runs corvane-cli needs corvane_uses_cli() in its CMakeLists.txt"
#endif

#include <QProcess>
#include <QStringList>

struct CliResult
{
    int exitCode = -1; // -1: it crashed or did not finish
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs corvane-cli with arguments in workingDirectory (the test's own when empty); the
// optional working-directory files (lookups, delimiter repair) are read from there.
inline CliResult runCli(const QStringList &arguments, const QString &workingDirectory = QString())
{
    QProcess cli;
    if (!workingDirectory.isEmpty())
        cli.setWorkingDirectory(workingDirectory);
    cli.start(QStringLiteral(CORVANE_CLI_PATH), QStringList{QStringLiteral("--quiet")} + arguments);
    if (!cli.waitForFinished(300000)) {
        cli.kill();
        cli.waitForFinished();
        return {};
    }
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, cli.readAllStandardOutput(),
            cli.readAllStandardError()};
}
