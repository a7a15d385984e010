#pragma once
// The administrator's password for a new database or a reset: the first line
// of a file (for scripts), or typed twice on this terminal without echo. A
// stop asked while the prompt is up (Ctrl+C, a signal) gives the echo back
// at once.
#include <optional>
#include <string>

namespace lumenar::app {

struct PasswordInput {
  std::optional<std::string> password;
  int exitCode = 0;   // when there is none: 1, or 128 + the signal that stopped the prompt
  std::string error;  // when there is none, what to tell the user (may be empty)
};

// Whether a password can be typed here: the standard input is a terminal
// and the program runs in its foreground.
bool canPromptForPassword();

// From file when one is named, else from the terminal. The password is
// 1 to 6 characters, what the login's password box takes.
PasswordInput readAdminPassword(const std::string& file);

}  // namespace lumenar::app
