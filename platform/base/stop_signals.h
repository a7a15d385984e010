#pragma once
// Orderly ends on SIGINT, SIGTERM and SIGHUP. The handlers only note the
// signal and wake whoever waits on wakeFd() (a self-pipe), so the program
// ends itself in its own time and order: in the event loop (the windows'
// last words, then the loop ends), or between the steps of a command-line
// job (which removes what it left half done).
namespace lumenar::stop {

// Installs the handlers, once; later calls do nothing. Should the system
// refuse the pipe, the default handling of the signals stays.
void installSignalHandlers();

// Readable once a stop was asked; -1 before installSignalHandlers().
int wakeFd();

// The signal that asked for the stop, 0 while none did.
int requested();

// Asks for a stop as the signal would. Safe from any thread and from a
// signal handler (the database engine's shutdown callback uses it).
void request(int signal) noexcept;

}  // namespace lumenar::stop
