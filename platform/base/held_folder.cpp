#include "platform/base/held_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/base/file_write.h"

namespace lumenar {
namespace fs = std::filesystem;
namespace {

// Whether the folder open as fd is still the one the path names.
bool stillTheFolderAt(int fd, const fs::path& p) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(p.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

HeldFolder::HeldFolder(const fs::path& parent, const std::string& prefix, std::string_view suffix,
                       const fs::path& reportAs) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        parent / (prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++) + std::string(suffix));
    if (::mkdir(candidate.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      throw FileWriteError(reportAs, errno);
    }
    // Until it is locked, a sweep of another process may take the new
    // folder for a leftover and remove it: then another name is tried.
    lock_ = ::open(candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock_ < 0 && errno == ENOENT) continue;
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) {
      const int error = errno;
      if (lock_ >= 0) ::close(lock_);
      ::rmdir(candidate.c_str());
      throw FileWriteError(reportAs, error);
    }
    if (!stillTheFolderAt(lock_, candidate)) {
      ::close(lock_);
      lock_ = -1;
      continue;
    }
    path_ = candidate;
    return;
  }
  throw FileWriteError(reportAs, EEXIST);
}

HeldFolder::~HeldFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
  ::close(lock_);
}

void sweepLeftFolders(const fs::path& parent, const std::string& prefix, std::string_view suffix) {
  std::error_code ec;
  std::vector<fs::path> found;
  for (const fs::directory_entry& e : fs::directory_iterator(parent, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix))
      found.push_back(e.path());
  }
  for (const fs::path& p : found) {
    // Only a folder itself, never a link: whatever a link names stays.
    const int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillTheFolderAt(fd, p)) fs::remove_all(p, ec);
    ::close(fd);
  }
}

}  // namespace lumenar
