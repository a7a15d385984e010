/*
 * Gives the benchmarks an X display by running Xvfb as a child process. The first call of
 * virtualDisplay starts the server and blocks until its display number arrives through a pipe;
 * later calls return the same name. The child lives until this process's static objects are
 * destroyed.
 */
#include "bench/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>

namespace lumenar::bench {
namespace {

// The server's process, ended (and waited for) when the benchmark ends.
class Server {
 public:
  Server() {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("Xvfb: no pipe for its display number");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("Xvfb could not be started");
    if (pid_ == 0) {
      ::close(pipeFds[0]);
      const int devnull = ::open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(devnull, STDERR_FILENO);
      }
      // The pipe's write end stays open across exec, so the server can be told its number as text.
      const std::string fd = std::to_string(pipeFds[1]);
      // Local clients only, no access control on a display nobody else knows.
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-ac",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    try {
      name_ = ":" + readNumber(pipeFds[0]);
    } catch (...) {
      ::close(pipeFds[0]);
      // A constructor that throws gets no destructor call, so the child must be stopped and reaped
      // here.
      end();
      throw;
    }
    ::close(pipeFds[0]);
  }
  ~Server() { end(); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  const std::string& name() const { return name_; }

 private:
  // The server writes its display number and a line end once it serves.
  std::string readNumber(int fd) {
    std::string number;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{fd, POLLIN, 0};
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      // Clamped at 0 because poll takes a negative timeout as waiting without limit.
      if (::poll(&p, 1, left > 0 ? left : 0) <= 0) break;
      char c;
      // If the child exits without writing, as when Xvfb is not found, read returns 0 and the wait
      // ends early.
      if (::read(fd, &c, 1) != 1) break;
      if (c == '\n') return number;
      number += c;
    }
    throw std::runtime_error("Xvfb did not say its display within 60 s (is the package xvfb installed?)");
  }
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace

const std::string& virtualDisplay() {
  // If the constructor throws, the static stays uninitialised and the next call tries again.
  static const Server server;
  return server.name();
}

}  // namespace lumenar::bench
