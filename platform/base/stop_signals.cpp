#include "platform/base/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace lumenar::stop {
namespace {

int pipeFds[2] = {-1, -1};
std::atomic<int> received{0};

void onSignal(int signal) { request(signal); }

}  // namespace

void request(int signal) noexcept {
  int expected = 0;
  received.compare_exchange_strong(expected, signal);
  if (pipeFds[1] < 0) return;
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up; nothing is lost by dropping this one.
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

void installSignalHandlers() {
  if (pipeFds[0] >= 0) return;
  // Without a pipe the system's default handling stays: the program can still be stopped.
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipeFds[0] = pipeFds[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int wakeFd() { return pipeFds[0]; }

int requested() { return received.load(); }

}  // namespace lumenar::stop
