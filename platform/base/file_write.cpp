#include "platform/base/file_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/base/file_read.h"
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

// Writes everything; returns 0 or the first errno met.
int writeSome(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The flush to the device and the close after an earlier error (0: none);
// the descriptor is closed in every case. Returns 0 or the first errno met.
int finish(int fd, int error) {
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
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

}  // namespace

namespace file_write_detail {

// A new temporary file beside the target, written whole and closed; the
// caller renames or removes it. It is created with createMode less the umask,
// so a private file is private from its first byte. Where the file system
// allows it the file has no name while it is written: a save killed halfway
// (SIGKILL, a power cut) leaves nothing beside the target. It gets a hidden
// name only once whole, the moment before the rename.
class TempFile {
 public:
  TempFile(const fs::path& folder, const std::string& stem, mode_t createMode, const fs::path& reportAs)
      : reportAs_(reportAs), folder_(folder), stem_(stem) {
    if (unnamedFilesWork()) {
      fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
      if (fd_ >= 0) return;
      // A file system without unnamed files takes a named one; a missing
      // folder or a refusal is the same answer either way.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throw FileWriteError(reportAs_, errno);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = hiddenName();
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
    append(bytes);
    close(exactMode);
  }
  // More bytes; the file stays open.
  void append(std::string_view bytes) {
    if (const int error = writeSome(fd_, bytes); error != 0) throw FileWriteError(reportAs_, error);
  }
  // The permissions, the flush to the device and the close, each checked;
  // an unnamed file gets its hidden name here.
  void close(std::optional<mode_t> exactMode = std::nullopt) {
    const int fd = fd_;
    fd_ = -1;
    int error = exactMode && ::fchmod(fd, *exactMode) != 0 ? errno : 0;
    if (error == 0 && path_.empty()) {
      // On the disk whole before it has a name: a kill during the flush,
      // the longest step, still leaves nothing.
      if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
      if (error == 0) error = giveHiddenName(fd);
    }
    error = finish(fd, error);
    if (error != 0) throw FileWriteError(reportAs_, error);
  }
  const std::string& path() const { return path_; }
  // The file now lives under another name; nothing to remove.
  void release() { path_.clear(); }

 private:
  // Whether an unnamed file can be given a name later: through the
  // process's own descriptor links, which need /proc.
  static bool unnamedFilesWork() {
    static const bool works = ::access("/proc/self/fd", X_OK) == 0;
    return works;
  }
  std::string hiddenName() const {
    static std::atomic<unsigned> counter{0};
    return (folder_ / ("." + stem_ + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp"))
        .string();
  }
  // Links the unnamed file under a hidden name no other file holds; 0 or errno.
  int giveHiddenName(int fd) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = hiddenName();
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        path_ = std::move(name);
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }

  fs::path reportAs_;
  fs::path folder_;
  std::string stem_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace file_write_detail

using file_write_detail::TempFile;

FileWriteError::FileWriteError(const fs::path& file, int error)
    : std::runtime_error("Não foi possível gravar " + file.string() + ": " + writeReason(error)), file_(file), error_(error) {}

FileWriteError::FileWriteError(const fs::path& file, const std::string& why, int error)
    : std::runtime_error("Não foi possível gravar " + file.string() + ": " + why), file_(file), error_(error) {}

FileWriteError FileWriteError::outsideDataRoot(const fs::path& file) {
  return FileWriteError(file, "o caminho leva para fora da pasta de dados do sistema", EPERM);
}

FileWriteError FileWriteError::notRegular(const fs::path& file) {
  return FileWriteError(file, "não é um arquivo comum (é uma pasta, um dispositivo ou uma fila)", EINVAL);
}

FileWriteError FileWriteError::moreThanOneName(const fs::path& file) {
  return FileWriteError(file, "o arquivo tem mais de um nome (ligação física)", EMLINK);
}

// What a writer holds between its first byte and its commit: a temporary
// beside the real target. Bytes wait in a buffer of a fixed size.
struct AtomicFileWriter::State {
  fs::path target, real;
  std::optional<mode_t> exact;
  std::optional<TempFile> temp;
  std::string buffer;
  bool committed = false;

  void flush() {
    if (buffer.empty()) return;
    temp->append(buffer);
    buffer.clear();
  }
};

namespace {
constexpr std::size_t kWriterBuffer = 64 * 1024;
}  // namespace

AtomicFileWriter::AtomicFileWriter(const fs::path& target, std::optional<mode_t> mode)
    : state_(std::make_unique<State>()) {
  if (leavesDataRoot(target)) throw FileWriteError::outsideDataRoot(target);
  State& s = *state_;
  s.target = target;
  s.real = realTarget(target);
  struct stat existing {};
  const bool exists = ::stat(s.real.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) throw FileWriteError::notRegular(target);
  // A file its owner made read-only stays so: replacing it through the folder
  // would get round that.
  if (exists && ::access(s.real.c_str(), W_OK) != 0) throw FileWriteError(target, errno);
  s.exact = mode;
  if (!s.exact && exists) s.exact = existing.st_mode & 07777;
  fs::path folder = s.real.parent_path();
  if (folder.empty()) folder = ".";
  s.temp.emplace(folder, s.real.filename().string(), mode ? *mode : 0666, target);
}

AtomicFileWriter::~AtomicFileWriter() = default;

void AtomicFileWriter::append(std::string_view bytes) {
  State& s = *state_;
  if (s.buffer.size() + bytes.size() > kWriterBuffer) {
    s.flush();
    if (bytes.size() > kWriterBuffer) {
      s.temp->append(bytes);
      return;
    }
  }
  s.buffer += bytes;
}

void AtomicFileWriter::commit() {
  State& s = *state_;
  if (s.committed) return;
  s.flush();
  s.temp->close(s.exact);
  if (::rename(s.temp->path().c_str(), s.real.c_str()) != 0) throw FileWriteError(s.target, errno);
  s.temp->release();
  s.committed = true;
}

void writeFileAtomically(const fs::path& target, std::string_view bytes, std::optional<mode_t> mode) {
  AtomicFileWriter writer(target, mode);
  writer.append(bytes);
  writer.commit();
}

void writeFileAtomically(const fs::path& target, const std::function<void(const ByteSink&)>& produce,
                         std::optional<mode_t> mode) {
  AtomicFileWriter writer(target, mode);
  produce([&writer](std::string_view bytes) { writer.append(bytes); });
  writer.commit();
}

void appendToFile(const fs::path& target, std::string_view bytes) {
  if (leavesDataRoot(target)) throw FileWriteError::outsideDataRoot(target);
  // Without O_NONBLOCK the open of a pipe would wait for a reader that may never come.
  const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == ENXIO || errno == EISDIR)) throw FileWriteError::notRegular(target);
  if (fd < 0) throw FileWriteError(target, errno);
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    const int error = errno;
    ::close(fd);
    throw FileWriteError(target, error);
  }
  if (!S_ISREG(opened.st_mode) || opened.st_nlink > 1) {
    ::close(fd);
    throw S_ISREG(opened.st_mode) ? FileWriteError::moreThanOneName(target) : FileWriteError::notRegular(target);
  }
  // The bytes go whole or not at all: a disk that fills halfway leaves the
  // file as it was before the call. Another program's append waits for this
  // one, so a record cut back below is never one that came after it.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  ssize_t written = -1;
  do {
    written = ::write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  int error = written < 0 ? errno : (static_cast<std::size_t>(written) != bytes.size() ? ENOSPC : 0);
  // A disk that filled halfway took part of the record: the file goes back
  // to where the record began, so the next one starts a line of its own.
  if (written > 0 && static_cast<std::size_t>(written) != bytes.size()) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < written || ::ftruncate(fd, end - written) != 0) error = errno;
  }
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) throw FileWriteError(target, error);
}

std::string writeListFile(const fs::path& target, std::string_view bytes) {
  try {
    createFolders(target.parent_path());
    writeFileAtomically(target, bytes);
    return {};
  } catch (const FileWriteError& e) {
    return e.what();
  }
}

namespace {

// The refusal of a folder whose real place leaves the data root, told apart
// from the system's own errors.
class OutsideDataRoot : public std::error_category {
 public:
  const char* name() const noexcept override { return "lumenar.data_root"; }
  std::string message(int) const override { return "o caminho leva para fora da pasta de dados do sistema"; }
};

const OutsideDataRoot& outsideDataRoot() {
  static const OutsideDataRoot category;
  return category;
}

}  // namespace

void createFolders(const fs::path& folder) {
  std::error_code ec;
  if (createFolders(folder, ec)) return;
  if (ec.category() == outsideDataRoot()) throw FileWriteError::outsideDataRoot(folder);
  throw FileWriteError(folder, ec.value());
}

bool createFolders(const fs::path& folder, std::error_code& error) {
  error.clear();
  if (leavesDataRoot(folder)) {
    error = std::error_code(EPERM, outsideDataRoot());
    return false;
  }
  fs::create_directories(folder, error);
  return !error;
}

std::string folderErrorText(const std::error_code& error) {
  return error.category() == outsideDataRoot() ? error.message() : osErrorText(error.value());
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

void copyIntoNewFile(const fs::path& from, const fs::path& target, std::uintmax_t cap, mode_t mode) {
  if (leavesDataRoot(target.parent_path())) throw FileWriteError::outsideDataRoot(target);
  std::uintmax_t size = 0;
  const int in = openForReading(from, cap, size);
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    throw FileWriteError(target, error);
  }
  // Either side's failure: nothing is left at the target's name.
  const auto fail = [&](int error) {
    ::close(in);
    ::close(out);
    ::unlink(target.c_str());
    throw FileWriteError(target, error);
  };
  if (::fchmod(out, mode) != 0) fail(errno);  // the umask does not narrow it
  // The system copies from file to file, whatever file systems they lie on.
  for (std::uintmax_t done = 0; done < size;) {
    const auto chunk = static_cast<std::size_t>(std::min<std::uintmax_t>(size - done, 1u << 30));
    const ssize_t n = ::sendfile(out, in, nullptr, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) break;  // shorter than it was: what there is
    done += static_cast<std::uintmax_t>(n);
  }
  ::close(in);
  if (::close(out) != 0 && errno != EINTR) {
    const int error = errno;
    ::unlink(target.c_str());
    throw FileWriteError(target, error);
  }
}

}  // namespace lumenar
