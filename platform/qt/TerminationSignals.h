#pragma once
// The desktop ends a session by sending its programs SIGTERM (and a terminal its programs
// SIGHUP or SIGINT). Left to the default action the process dies at once and everything the
// program writes at its close — settings, window places, bands, the reminder list — is lost.
// Here such a signal is turned into an ordinary call on the UI thread, so the program can
// close the way File > Exit does.
#include <functional>

namespace plat {

// From now on SIGTERM, SIGHUP and SIGINT call onSignal once on the thread that runs the event
// loop (the first signal only: a second one while the close runs is ignored). Call
// with the application object existing; a later call replaces the handler and takes the
// next signal again.
void OnTerminationSignal(std::function<void()> onSignal);

}  // namespace plat
