#pragma once
// Starts a program as a child of the test that dies with the test: before it
// runs, the child asks the kernel for SIGKILL once the thread that started it
// is gone. A test that fails, crashes, is killed or hangs until ctest's
// time-out leaves no mock server, fake device or other program instance
// behind. Start a child from a thread that outlives it (the test's own, or a
// thread that waits for the child before it ends).
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lumenar::test {

// Where the child's standard streams go: a file (created or emptied;
// "/dev/null" reads nothing), a descriptor of the parent (a pipe's write end),
// or, left unset, the parent's own.
struct ChildStreams {
  std::filesystem::path in{};
  std::filesystem::path out{};
  std::filesystem::path err{};
  int outFd = -1;
  int errFd = -1;
};

// Another user the child runs as (the parent must be root): its user, its
// group and every group it belongs to, as a login would give them.
struct ChildUser {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

// The child's process id, or -1 when no process could be made. A program
// that cannot run ends the child with status 127. Without env the child
// gets the parent's environment, and a program named without a folder is
// looked up in PATH. With as, the child takes that user's identity first.
inline pid_t spawnChild(std::vector<std::string> args, const ChildStreams& io = {},
                        std::vector<std::string>* env = nullptr, const ChildUser* as = nullptr) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (env) {
    for (std::string& e : *env) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: system calls only, as after any fork of a threaded process.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  auto toFile = [](const std::filesystem::path& path, int flags, int stream) {
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0 || ::dup2(fd, stream) < 0) ::_exit(127);
    ::close(fd);
  };
  if (!io.in.empty()) toFile(io.in, O_RDONLY, STDIN_FILENO);
  if (!io.out.empty()) toFile(io.out, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
  if (!io.err.empty()) toFile(io.err, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
  if (io.outFd >= 0 && ::dup2(io.outFd, STDOUT_FILENO) < 0) ::_exit(127);
  if (io.errFd >= 0 && ::dup2(io.errFd, STDERR_FILENO) < 0) ::_exit(127);
  if (as && (::setgroups(as->groups.size(), as->groups.data()) != 0 || ::setgid(as->gid) != 0 ||
             ::setuid(as->uid) != 0))
    ::_exit(127);
  if (env)
    ::execve(argv[0], argv.data(), envp.data());
  else
    ::execvp(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace lumenar::test
