#pragma once

// A request to stop, made from a signal handler (corvane-cli's, on SIGINT and SIGTERM). What
// writes files stops at its next safe point: a save removes its temporary files and keeps the
// database as it was, a spreadsheet file is not replaced; each then fails and says why. The
// request belongs to the process, as the signal does.

namespace interruption {

// Safe to call from a signal handler.
void request(int signal);
bool requested();
int signalNumber(); // the signal of the request, 0 without one
void clear();

// The text a failure caused by the request gives as its reason.
const char *reason(); // "interrupted"

} // namespace interruption
