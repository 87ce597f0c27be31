/*
 * Keeps the pending stop request in one sig_atomic_t, the only shared state. A signal number of
 * zero means no request, and clear restores that.
 */
#include "shell/Interruption.h"

#include <csignal>

namespace interruption {

namespace {
volatile std::sig_atomic_t requestedSignal = 0;
}

void request(int signal)
{
    requestedSignal = signal;
}

bool requested()
{
    return requestedSignal != 0;
}

int signalNumber()
{
    return int(requestedSignal);
}

void clear()
{
    requestedSignal = 0;
}

const char *reason()
{
    return "interrupted";
}

} // namespace interruption
