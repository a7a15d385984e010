#pragma once
// A disk with no room left, for tests, as the kernel itself answers it: from
// the call on, every write of this process into a file it opens afterwards
// fails with ENOSPC, the error a full device gives; the descriptors already
// open (the standard streams, the pipe a child answers through) write as
// before. It cannot be taken back, so call it in a forked child of the test
// (callInChild), never in the test's own process. Nothing outside the
// process notices: no file system is filled or mounted.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace lumenar::test {

// False when the system refused the filter.
inline bool diskFullFromNowOn() {
#if defined(__x86_64__)
  constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#endif
  // The descriptors open now: the highest of them, every free number below
  // it taken (a copy of the input), so whatever opens later gets a higher one.
  constexpr int kProbed = 1024;
  int highest = 2;
  for (int fd = 3; fd < kProbed; ++fd)
    if (::fcntl(fd, F_GETFD) != -1) highest = fd;
  for (int fd = 3; fd < highest; ++fd)
    if (::fcntl(fd, F_GETFD) == -1) ::dup2(0, fd);
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, static_cast<unsigned>(highest), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSPC & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace lumenar::test
