#pragma once
// A character device the test makes itself, for the refusals of writers: a
// writer that wrongly replaced it, or wrote into it, would act on that device
// alone, never on one of the computer's. As root (or with the right to make
// device nodes) it is a node of the "full" device (1, 7) in the test's own
// folder: writing into it only fails. Otherwise it is a link to the slave
// side of a pseudo-terminal the test opens (/dev/pts/N, the test's own): the
// terminal's folder takes no file in its place, and writing into it only
// reaches the test's own end.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace lumenar::test {

class OwnDevice {
 public:
  // Makes the device at `at`, where nothing may stand yet.
  explicit OwnDevice(const std::filesystem::path& at) {
    if (::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) return;
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname(master_) == nullptr)
      throw std::runtime_error("no device could be made at " + at.string());
    std::filesystem::create_symlink(::ptsname(master_), at);
  }
  ~OwnDevice() {
    if (master_ >= 0) ::close(master_);
  }
  OwnDevice(const OwnDevice&) = delete;
  OwnDevice& operator=(const OwnDevice&) = delete;

 private:
  int master_ = -1;
};

}  // namespace lumenar::test
