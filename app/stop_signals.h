// Stopping on the signals a desktop, a service manager or a terminal sends
// (SIGTERM, SIGINT, SIGHUP).
//
// SDL would turn them into its quit event, which a kiosk ignores on purpose
// (children press the close button too), so a logout or a shutdown would
// wait for SIGKILL, and a headless run would not stop at all. Our handlers
// are set before SDL starts (SDL leaves a signal alone that already has a
// handler); they only note the signal, and the run loops end after the frame
// in progress, so the program finishes as on any other way out: settings
// saved, screenshots written. A second signal of the same kind ends the
// process at once.
#pragma once

namespace ft::app {

// Sets the handlers and forgets any signal noted by an earlier run.
void installStopSignals();

// Ignores the signals a failed write would send (SIGPIPE from a standard
// error that is a closed pipe, SIGXFSZ from a file over the size limit):
// the write then fails with an error the log handles, and the game goes
// on, its records saved, instead of dying without its dumps.
void ignoreWriteSignals();

// The signal that asked the program to stop, or 0 while none came.
int stopSignal();

// True once a signal came; logs which the first time it is asked.
bool stopRequested();

}  // namespace ft::app
