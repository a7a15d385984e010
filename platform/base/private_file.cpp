/*
 * Keeps bytes out of other users' reach through folder permissions and files that have no name.
 * preparePrivateFolder settles the folder first; openUnnamedFile then clears leftovers of ended
 * processes and opens the new file there, falling back to a short-lived name where O_TMPFILE does
 * not work.
 */
#include "platform/base/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>

#include "platform/base/file_write.h"

namespace lumenar {
namespace fs = std::filesystem;
namespace {

// The names a file takes for a moment where it cannot be made without one:
// the prefix, the process's id, a counter.
constexpr std::string_view kPrefix = ".sem-nome-";

std::error_code lastError() { return {errno, std::generic_category()}; }

// Removes the names of processes that ended between making a file and
// removing its name.
void removeLeftNames(const fs::path& folder) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kPrefix)) continue;
    const std::string rest = name.substr(kPrefix.size());
    const std::size_t dash = rest.find('-');
    // Digits must run right up to the first dash: "4120-3" passes with both positions at 4, while
    // "-3", "4120" and "41x-3" are left alone.
    if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    // Signal 0 delivers nothing and only tests the process. EPERM means it exists under another
    // user, so only ESRCH lets the name go.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlink(entry.path().c_str());
  }
}

}  // namespace

bool preparePrivateFolder(const fs::path& folder, std::error_code& error) {
  if (!createFolders(folder, error)) return false;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    error = lastError();
    return false;
  }
  // lstat does not follow a link, so a link fails S_ISDIR even when it leads to a folder.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
    error = std::make_error_code(std::errc::permission_denied);
    return false;
  }
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    error = lastError();
    return false;
  }
  error.clear();
  return true;
}

int openUnnamedFile(const fs::path& folder) {
  removeLeftNames(folder);
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // These three errors say unnamed files cannot be made here; others, such as a full disk, go
  // straight to the caller.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path name =
        folder / (std::string(kPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::unlink(name.c_str());
      return fd;
    }
    // Only a name already in use is worth another try, with the next counter value.
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace lumenar
