/*
 * Runs lp as a child process, feeds it the job through a pipe on its standard input and reports
 * failure as one exception.
 */
#include "platform/report/spool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace lumenar::report {

void spoolJob(const std::string& queue, std::string_view bytes, JobKind kind, const std::string& refusal) {
  int in[2];
  if (::pipe(in) != 0) throw std::runtime_error(refusal);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(in[0]);
    ::close(in[1]);
    throw std::runtime_error(refusal);
  }
  if (child == 0) {
    ::dup2(in[0], 0);
    ::close(in[0]);
    ::close(in[1]);
    if (kind == JobKind::Raw)
      ::execlp("lp", "lp", "-s", "-o", "raw", "-d", queue.c_str(), static_cast<char*>(nullptr));
    else
      ::execlp("lp", "lp", "-s", "-d", queue.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  std::size_t sent = 0;
  // A write may take only part of the job: after 4096 of 10000 bytes, the next one offers the
  // remaining 5904.
  while (sent < bytes.size()) {
    const ssize_t n = ::write(in[1], bytes.data() + sent, bytes.size() - sent);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::close(in[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // When lp cannot be started the child exits with 127, so that too arrives here as a refusal.
  if (sent != bytes.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(refusal);
}

}  // namespace lumenar::report
