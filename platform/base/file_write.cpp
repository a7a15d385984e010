#include "platform/base/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/base/os_error.h"
#include "platform/base/paths.h"

namespace lumenar {
namespace fs = std::filesystem;
namespace {

// A write names the missing part as a folder: the file itself is being made.
std::string writeReason(int error) {
  if (error == ENOENT || error == ENOTDIR) return "pasta não encontrada";
  if (error == EIO) return "erro de gravação no disco";
  return osErrorText(error);
}

// Writes everything, the flush to the device and the close included; the
// descriptor is closed in every case. Returns 0 or the first errno met.
int writeAll(int fd, std::string_view bytes, bool sync) {
  int error = 0;
  while (!bytes.empty() && error == 0) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : EIO;
    else bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (error == 0 && sync && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

// The file a link names, so replacing it keeps the link.
fs::path realTarget(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_symlink(target, ec)) return target;
  fs::path resolved = fs::weakly_canonical(target, ec);
  return ec ? target : resolved;
}

// A new temporary file beside the target, written whole and closed; the
// caller renames or removes it. It is created with createMode less the umask,
// so a private file is private from its first byte.
class TempFile {
 public:
  TempFile(const fs::path& folder, const std::string& stem, mode_t createMode, const fs::path& reportAs)
      : reportAs_(reportAs) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = (folder / ("." + stem + "." + std::to_string(::getpid()) + "-" +
                                    std::to_string(counter++) + ".tmp"))
                             .string();
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
      if (fd >= 0) {
        path_ = std::move(name);
        fd_ = fd;
        return;
      }
      if (errno != EEXIST) break;
    }
    throw FileWriteError(reportAs_, errno);
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // exactMode: permissions to set whatever the umask says.
  void write(std::string_view bytes, std::optional<mode_t> exactMode = std::nullopt) {
    const int fd = fd_;
    fd_ = -1;
    int error = exactMode && ::fchmod(fd, *exactMode) != 0 ? errno : 0;
    if (error != 0) ::close(fd);
    else error = writeAll(fd, bytes, true);
    if (error != 0) throw FileWriteError(reportAs_, error);
  }
  const std::string& path() const { return path_; }
  // The file now lives under another name; nothing to remove.
  void release() { path_.clear(); }

 private:
  fs::path reportAs_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace

FileWriteError::FileWriteError(const fs::path& file, int error)
    : std::runtime_error("Não foi possível gravar " + file.string() + ": " + writeReason(error)), file_(file), error_(error) {}

FileWriteError::FileWriteError(const fs::path& file, const std::string& why, int error)
    : std::runtime_error("Não foi possível gravar " + file.string() + ": " + why), file_(file), error_(error) {}

FileWriteError FileWriteError::outsideDataRoot(const fs::path& file) {
  return FileWriteError(file, "o caminho leva para fora da pasta de dados do sistema", EPERM);
}

void writeFileAtomically(const fs::path& target, std::string_view bytes, std::optional<mode_t> mode) {
  if (leavesDataRoot(target)) throw FileWriteError::outsideDataRoot(target);
  const fs::path real = realTarget(target);
  struct stat existing {};
  const bool exists = ::stat(real.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) throw FileWriteError(target, EISDIR);
    const int fd = ::open(real.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw FileWriteError(target, errno);
    if (const int error = writeAll(fd, bytes, false); error != 0) throw FileWriteError(target, error);
    return;
  }
  // A file its owner made read-only stays so: replacing it through the folder
  // would get round that.
  if (exists && ::access(real.c_str(), W_OK) != 0) throw FileWriteError(target, errno);
  std::optional<mode_t> exact = mode;
  if (!exact && exists) exact = existing.st_mode & 07777;
  fs::path folder = real.parent_path();
  if (folder.empty()) folder = ".";
  TempFile temp(folder, real.filename().string(), mode ? *mode : 0666, target);
  temp.write(bytes, exact);
  if (::rename(temp.path().c_str(), real.c_str()) != 0) throw FileWriteError(target, errno);
  temp.release();
}

void appendToFile(const fs::path& target, std::string_view bytes) {
  if (leavesDataRoot(target)) throw FileWriteError::outsideDataRoot(target);
  const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw FileWriteError(target, errno);
  ssize_t written = -1;
  do {
    written = ::write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  int error = written < 0 ? errno : (static_cast<std::size_t>(written) != bytes.size() ? ENOSPC : 0);
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) throw FileWriteError(target, error);
}

std::optional<fs::path> publishNewFile(const fs::path& folder, std::string_view bytes,
                                       const std::function<std::string(int)>& candidate, int count) {
  if (count <= 0) return std::nullopt;
  // The names are claimed without following links; the folder must stay in the root.
  if (leavesDataRoot(folder)) throw FileWriteError::outsideDataRoot(folder / candidate(0));
  TempFile temp(folder, candidate(0), 0666, folder / candidate(0));
  temp.write(bytes);
  for (int i = 0; i < count; ++i) {
    const fs::path name = folder / candidate(i);
    // A hard link claims the name only when nobody holds it, with the whole
    // content already in place.
    if (::link(temp.path().c_str(), name.c_str()) == 0) return name;
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)
      throw FileWriteError(name, errno);
    // A file system without hard links: claim the name with an exclusive
    // create, then move the content over it.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) throw FileWriteError(name, errno);
    ::close(fd);
    if (::rename(temp.path().c_str(), name.c_str()) != 0) {
      const int error = errno;
      ::unlink(name.c_str());
      throw FileWriteError(name, error);
    }
    temp.release();
    return name;
  }
  return std::nullopt;
}

}  // namespace lumenar
