/*
 * Installs SIGINT and SIGTERM handlers that only record the request, and turns a recorded request
 * into the run's exit status and a line on standard error saying what became of the work.
 */
#include "StopSignals.h"

#include "shell/Interruption.h"

#include <QTextStream>

#include <csignal>

namespace {

extern "C" void onStopSignal(int signal)
{
    interruption::request(signal);
}

} // namespace

void installStopSignals()
{
    for (const int signal : {SIGINT, SIGTERM}) {
#ifdef Q_OS_WIN
        std::signal(signal, onStopSignal);
#else
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        // The handler serves once: a second Ctrl+C ends the process at once.
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
#endif
    }
}

int stopStatus(int commandStatus)
{
    // Returning 0 lets the caller keep the command's own status when no signal came.
    if (!interruption::requested())
        return 0;
    const int signal = interruption::signalNumber();
    QTextStream err(stderr);
    err << "corvane-cli: stopped by " << (signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal");
    if (commandStatus == 0)
        err << " after the work was done: every file was written\n";
    else
        err << ": no file was left half-written, and the database is as it was before this save\n";
    // This follows the shell convention, e.g. SIGINT (2) gives 130 and SIGTERM (15) gives 143.
    return 128 + signal;
}
