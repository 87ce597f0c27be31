#pragma once

// SIGINT (Ctrl+C) and SIGTERM ask corvane-cli to stop: the handler only records the request
// (interruption::request); the command stops at its next safe point, its save removing its
// temporary files and keeping the database as it was, its lock going as it unwinds. A second
// signal ends the process at once; the next Open then finishes or undoes what it left.

// Installs the handler for both signals.
void installStopSignals();
// The exit status of a run asked to stop (128 + the signal's number, as shells report a
// process ended by it), with a line on standard error saying what became of the work; 0 when
// the run was not asked to stop. commandStatus is what the command itself returned.
int stopStatus(int commandStatus);
