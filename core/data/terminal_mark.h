#pragma once
// The terminal mark and the end of a session. A terminal row (CANCELAMOTIVO
// of type Ter) is in use while its NREGPC holds the identifier of the
// workstation logged in on it, free while it is empty. The login's last step
// marks it; whatever ends the session (the menu closing, the login window
// closing, a stop asked by the system) frees it, unless another workstation
// has taken it over meanwhile. Rows are found by exact
// name: a terminal whose name contains this one keeps its own mark.
#include <string_view>

namespace lumenar::core {

class Tconexao;

// Marks the terminal as used by this workstation and commits.
void markTerminal(Tconexao& dm, std::string_view terminal, std::string_view workstation);

// Frees the terminal when this workstation's mark is on it, and commits.
void freeTerminal(Tconexao& dm, std::string_view terminal, std::string_view workstation);

// Ends the open session (CoreState::sessionOpen): frees its terminal and
// commits. Nothing happens when no session is open. With the connection
// lost the mark stays, as after a crash: the next login on that terminal
// asks whether to take it over.
void endSession(Tconexao& dm);

// The program's last words when the system asks it to stop: edits still in
// progress in the data module are cancelled (nothing half-typed is posted),
// the session ends, and everything posted so far is committed.
void endRunOnSignal(Tconexao& dm);

}  // namespace lumenar::core
