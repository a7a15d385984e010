#pragma once
// A call that could block for good (a write into a pipe nobody reads), made
// in a forked child of the test so it can never hang the test: the child
// hands back the text the call gave, and one that has not ended within the
// wait is killed. Fork only from a test process that runs no threads of its
// own (no database engine loaded).
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "tests/support/test_waits.h"

namespace lumenar::test {

struct BoundedCall {
  bool ended = false;                // false: still blocked when the wait ran out, killed
  std::string said;                  // what the call returned
  std::chrono::milliseconds took{};  // from the fork to the child's end
  // What the call read and wrote through the system (every file, pipe and
  // device): a refusal "at once, before a byte is read" reads next to
  // nothing, whatever the computer's speed.
  std::uintmax_t readBytes = 0;
  std::uintmax_t wroteBytes = 0;
};

// The bytes this process has read and written so far (/proc/self/io).
inline std::pair<std::uintmax_t, std::uintmax_t> ioCounters() {
  std::uintmax_t read = 0, wrote = 0;
  if (FILE* io = std::fopen("/proc/self/io", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, io)) {
      unsigned long long v = 0;
      if (std::sscanf(line, "rchar: %llu", &v) == 1) read = v;
      if (std::sscanf(line, "wchar: %llu", &v) == 1) wrote = v;
    }
    std::fclose(io);
  }
  return {read, wrote};
}

// How long the child may take, and how much memory it may map (0: no cap).
// A reader that wrongly read a device that never ends fills the memory; the
// cap ends it long before the computer feels it. The sanitizers map terabytes
// of shadow at start, so under them only the wait holds.
struct CallLimits {
  std::chrono::milliseconds wait = kReadyWait;
  std::size_t memoryMegabytes = 0;
};

inline BoundedCall callInChild(const std::function<std::string()>& call, CallLimits limits = {}) {
  BoundedCall out;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return out;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
#if !defined(__SANITIZE_ADDRESS__)
    if (limits.memoryMegabytes > 0) {
      const rlimit cap{limits.memoryMegabytes << 20, limits.memoryMegabytes << 20};
      ::setrlimit(RLIMIT_AS, &cap);
    }
#endif
    std::string said;
    const auto before = ioCounters();
    try {
      said = call();
    } catch (const std::bad_alloc&) {
      said = "memória esgotada";
    }
    const auto after = ioCounters();
    said = std::to_string(after.first - before.first) + " " + std::to_string(after.second - before.second) + "\n" + said;
    for (std::size_t at = 0; at < said.size();) {
      const ssize_t n = ::write(pipeFds[1], said.data() + at, said.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return out;
  }
  int status = 0;
  out.ended =
      waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::milliseconds(1), limits.wait);
  out.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  if (!out.ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.said.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  if (const std::size_t end = out.said.find('\n'); end != std::string::npos) {
    unsigned long long read = 0, wrote = 0;
    if (std::sscanf(out.said.c_str(), "%llu %llu", &read, &wrote) == 2) {
      out.readBytes = read;
      out.wroteBytes = wrote;
    }
    out.said.erase(0, end + 1);
  }
  return out;
}

}  // namespace lumenar::test
