#include "platform/base/staged_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/base/file_write.h"
#include "platform/base/paths.h"

namespace lumenar {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kStagedSuffix = ".part";
constexpr std::chrono::milliseconds kReplacingWait{50};
constexpr std::string_view kTempSuffix = ".tmp";

fs::path hiddenName(const fs::path& folder, const std::string& name) { return folder / ("." + name + ".part"); }

bool isPresent(const fs::path& p) {
  struct stat s {};
  return ::lstat(p.c_str(), &s) == 0;
}

// Whether the descriptor still is the file the path names (a recovery may have
// removed the path between its creation and its lock).
bool stillNames(int fd, const fs::path& p) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::stat(p.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int writeStaged(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
}

// Gives the staged bytes the target's name without ever replacing a file.
int giveName(const fs::path& staged, const fs::path& target) {
  if (::link(staged.c_str(), target.c_str()) == 0) return 0;
  if (errno == EEXIST || (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)) return errno;
  // A file system without hard links: a rename that checks first.
  if (isPresent(target)) return EEXIST;
  return ::rename(staged.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// replaceWith's answer for a name that holds no regular file.
constexpr int kNoRegularFile = -1;

// A pipe, a device or a folder at the name (itself or through a link): a
// replacement would take its place without a word, where every other writer
// refuses it, and whoever reads that name expects something else there.
bool holdsNoRegularFile(const fs::path& p) {
  struct stat s {};
  return ::stat(p.c_str(), &s) == 0 && !S_ISREG(s.st_mode);
}

// Gives the staged bytes the target's name in one step, over the file that
// held it; the staged name is gone afterwards (when both already named the
// same file, the staged one is removed). kNoRegularFile, nothing done, when
// the name holds something other than a regular file.
int replaceWith(const fs::path& staged, const fs::path& target) {
  if (holdsNoRegularFile(target)) return kNoRegularFile;
  struct stat a {}, b {};
  if (::lstat(staged.c_str(), &a) == 0 && ::lstat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
      a.st_ino == b.st_ino)
    return ::unlink(staged.c_str()) == 0 ? 0 : errno;
  return ::rename(staged.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// The process id an atomic write's temporary carries: ".<name>.<pid>-<n>.tmp".
std::optional<pid_t> temporaryWriter(const std::string& name) {
  const std::string body = name.substr(0, name.size() - kTempSuffix.size());
  const std::size_t dot = body.find_last_of('.');
  const std::size_t dash = body.find('-', dot == std::string::npos ? 0 : dot);
  if (dot == std::string::npos || dash == std::string::npos || dash == dot + 1) return std::nullopt;
  pid_t pid = 0;
  for (std::size_t i = dot + 1; i < dash; ++i) {
    if (body[i] < '0' || body[i] > '9') return std::nullopt;
    pid = pid * 10 + (body[i] - '0');
  }
  return pid;
}

bool hasSuffix(const std::string& s, std::string_view tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

StagedFile::StagedFile(fs::path staged, fs::path target, int fd, Name name)
    : staged_(std::move(staged)), target_(std::move(target)), fd_(fd), name_(name) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : staged_(std::move(other.staged_)), target_(std::move(other.target_)), fd_(other.fd_), name_(other.name_) {
  other.fd_ = -1;
  other.staged_.clear();
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    drop();
    staged_ = std::move(other.staged_);
    target_ = std::move(other.target_);
    fd_ = other.fd_;
    name_ = other.name_;
    other.fd_ = -1;
    other.staged_.clear();
  }
  return *this;
}

StagedFile::~StagedFile() { drop(); }

void StagedFile::drop() {
  if (!staged_.empty()) ::unlink(staged_.c_str());
  if (fd_ >= 0) ::close(fd_);
  staged_.clear();
  fd_ = -1;
}

std::optional<StagedFile> StagedFile::stage(const fs::path& folder, std::string_view bytes,
                                            const std::function<std::string(int)>& candidate, int count,
                                            Name kind) {
  constexpr int kAttemptsPerName = 20;
  // The hidden file is created and named without following links; the folder
  // must stay in the root.
  if (count > 0 && leavesDataRoot(folder)) throw FileWriteError::outsideDataRoot(folder / candidate(0));
  for (int i = 0; i < count; ++i) {
    const std::string name = candidate(i);
    if (name.empty()) continue;
    const fs::path target = folder / name, staged = hiddenName(folder, name);
    if (kind == Name::Replacing && holdsNoRegularFile(target)) throw FileWriteError::notRegular(target);
    for (int attempt = 0; attempt < kAttemptsPerName; ++attempt) {
      if (kind == Name::New && isPresent(target)) break;
      const int fd = ::open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST && kind == Name::Replacing && attempt + 1 < kAttemptsPerName) {
        // Another run writing the same file gives it its name in a moment.
        std::this_thread::sleep_for(kReplacingWait);
        continue;
      }
      if (fd < 0 && errno == EEXIST) break;
      if (fd < 0) throw FileWriteError(target, errno);
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) throw FileWriteError(target, error);
        continue;  // a recovery holds it for a moment and will remove it
      }
      if (!stillNames(fd, staged)) {
        ::close(fd);  // a recovery removed it between its creation and the lock
        continue;
      }
      StagedFile file(staged, target, fd, kind);
      if (const int error = writeStaged(fd, bytes); error != 0) throw FileWriteError(target, error);
      return file;
    }
  }
  return std::nullopt;
}

void StagedFile::publish() {
  int error = 0;
  if (name_ == Name::Replacing) {
    error = replaceWith(staged_, target_);
  } else if ((error = giveName(staged_, target_)) == 0) {
    ::unlink(staged_.c_str());
  }
  // Published or not, the file is no longer this object's to remove: a
  // failure leaves it, unlocked, for the next run's recovery.
  staged_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (error == kNoRegularFile) throw FileWriteError::notRegular(target_);
  if (error != 0) throw FileWriteError(target_, error);
}

StagedRecovery recoverStagedFiles(const fs::path& folder, const std::function<bool(const std::string&)>& committed) {
  StagedRecovery out;
  std::error_code ec;
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 1 && name.front() == '.') names.push_back(name);
  }
  for (const std::string& name : names) {
    const fs::path path = folder / name;
    if (hasSuffix(name, kTempSuffix)) {
      const std::optional<pid_t> pid = temporaryWriter(name);
      if (pid && *pid != ::getpid() && ::kill(*pid, 0) != 0 && errno == ESRCH && ::unlink(path.c_str()) == 0)
        out.removed.push_back(path);
      continue;
    }
    if (!hasSuffix(name, kStagedSuffix) || name.size() <= kStagedSuffix.size() + 1) continue;
    // Only a regular file is a staged one: a pipe, a device or a link under
    // such a name is neither opened nor published.
    if (struct stat seen {}; ::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) continue;
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (struct stat opened {}; ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      continue;
    }
    // A live run holds its file locked; the lock of a killed one went with it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNames(fd, path)) {
      ::close(fd);
      continue;
    }
    const std::string target = name.substr(1, name.size() - 1 - kStagedSuffix.size());
    if (committed(target)) {
      // Published, unless the name cannot be given now: then a later run tries again.
      const fs::path named = folder / target;
      bool published = false;
      if (isPresent(named)) {
        published = replaceWith(path, named) == 0;
      } else if (giveName(path, named) == 0) {
        ::unlink(path.c_str());
        published = true;
      }
      (published ? out.published : out.waiting).push_back(named);
    } else if (::unlink(path.c_str()) == 0) {
      out.removed.push_back(path);
    }
    ::close(fd);
  }
  return out;
}

}  // namespace lumenar
