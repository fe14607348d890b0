// Stop signals noted for the run loops (see stop_signals.h).
#include "app/stop_signals.h"

#include <csignal>
#include <cstring>
#include <string>

#include "platform/log.h"

namespace ft::app {

namespace {

volatile std::sig_atomic_t noted = 0;
bool logged = false;

extern "C" void noteStopSignal(int sig) {
    noted = sig;
}

}  // namespace

void installStopSignals() {
    noted = 0;
    logged = false;
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // The handler goes after the first signal: a second one ends the process.
    action.sa_flags = SA_RESETHAND;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(sig, &action, nullptr);
    }
}

void ignoreWriteSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGPIPE, SIGXFSZ}) {
        sigaction(sig, &action, nullptr);
    }
}

int stopSignal() {
    return noted;
}

bool stopRequested() {
    const int sig = noted;
    if (sig == 0) {
        return false;
    }
    if (!logged) {
        logged = true;
        log::info("signal " + std::to_string(sig) + " (" + strsignal(sig) + "): leaving");
    }
    return true;
}

}  // namespace ft::app
