#include "app/admin_password.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/data/new_database.h"
#include "platform/base/file_read.h"
#include "platform/base/stop_signals.h"

namespace lumenar::app {
namespace {

// Echo off while the password is typed; the terminal as it was afterwards,
// however the prompt ends.
class HiddenInput {
 public:
  HiddenInput() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    hidden_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~HiddenInput() {
    if (hidden_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    std::fputs("\n", stderr);
  }
  HiddenInput(const HiddenInput&) = delete;
  HiddenInput& operator=(const HiddenInput&) = delete;

 private:
  termios saved_{};
  bool hidden_ = false;
};

enum class Typed { Line, EndOfInput, Stopped };

// One line from the terminal, waiting also for a stop.
Typed readLine(const char* prompt, std::string& line) {
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  HiddenInput hidden;
  line.clear();
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {stop::wakeFd(), POLLIN, 0}};
    const int watched = stop::wakeFd() >= 0 ? 2 : 1;
    if (::poll(fds, watched, -1) < 0) {
      if (errno == EINTR) continue;
      return Typed::EndOfInput;
    }
    if (stop::requested() != 0) return Typed::Stopped;
    if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Typed::EndOfInput;
    if (c == '\n') return Typed::Line;
    if (c != '\r') line += c;
  }
}

PasswordInput fromTerminal() {
  for (;;) {
    std::string first, second;
    Typed t = readLine("Senha do usuário 1 - Administrador (1 a 6 caracteres): ", first);
    if (t == Typed::Line) t = readLine("Repita a senha: ", second);
    if (t == Typed::Stopped) return {std::nullopt, 128 + stop::requested(), {}};
    if (t == Typed::EndOfInput) return {std::nullopt, 1, "senha não informada."};
    if (std::string problem = core::passwordProblem(first); !problem.empty())
      std::fprintf(stderr, "%s\n", problem.c_str());
    else if (first != second)
      std::fputs("As senhas não conferem.\n", stderr);
    else
      return {first, 0, {}};
  }
}

// A password of six characters on one line; room for a note below it.
constexpr std::uintmax_t kMaxPasswordFileBytes = 4096;

PasswordInput fromFile(const std::string& file) {
  std::string text;
  try {
    text = readBoundedFile(file, kMaxPasswordFileBytes);
  } catch (const FileReadError& e) {
    return {std::nullopt, 1, e.what()};
  }
  if (text.empty()) return {std::nullopt, 1, "não foi possível ler o arquivo de senha " + file + "."};
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (std::string problem = core::passwordProblem(line); !problem.empty()) return {std::nullopt, 1, problem};
  return {line, 0, {}};
}

}  // namespace

// A terminal, and this program in its foreground: run in the background
// (as "timeout" runs what it watches) a prompt would only stop the program.
bool canPromptForPassword() {
  return ::isatty(STDIN_FILENO) == 1 && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

PasswordInput readAdminPassword(const std::string& file) { return file.empty() ? fromTerminal() : fromFile(file); }

}  // namespace lumenar::app
