#include "platform/base/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/os_error.h"

namespace lumenar {
namespace fs = std::filesystem;
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

FileReadError failure(const fs::path& file, int error) {
  if (error == ENOENT) return FileReadError(file, "O arquivo " + file.string() + " não foi encontrado.", true);
  return FileReadError(file, "Não foi possível ler o arquivo " + file.string() + ": " + osErrorText(error) + ".");
}

FileReadError tooLarge(const fs::path& file, std::uintmax_t size, std::uintmax_t cap) {
  return FileReadError(file, tooLargeText(file, size, cap));
}

}  // namespace

std::string tooLargeText(const fs::path& file, std::uintmax_t size, std::uintmax_t cap) {
  return "O arquivo " + file.string() + " tem " + sizeText(size) + ", mais que os " + sizeText(cap) +
         " que esse arquivo pode ter, e não foi lido.";
}

FileReadError::FileReadError(const fs::path& file, const std::string& text, bool missing)
    : std::runtime_error(text), file_(file), missing_(missing) {}

std::string sizeText(std::uintmax_t bytes) {
  constexpr std::uintmax_t kKb = 1024, kMb = kKb * 1024;
  if (bytes >= kMb) return std::to_string((bytes + kMb - 1) / kMb) + " MB";
  if (bytes >= kKb) return std::to_string((bytes + kKb - 1) / kKb) + " KB";
  return std::to_string(bytes) + " bytes";
}

namespace {

// The file opened for reading when it is a regular one of at most cap bytes;
// its size. Throws FileReadError.
std::uintmax_t openChecked(const fs::path& file, std::uintmax_t cap, Descriptor& fd) {
  const auto notRegular = [&file] {
    return FileReadError(file, "O arquivo " + file.string() +
                                   " não é um arquivo comum (é uma pasta, um dispositivo ou uma fila) e não foi lido.");
  };
  // A device is not even opened when it is seen first: opening some (a tape,
  // a modem line) already acts on them.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) throw failure(file, errno);
  if (!S_ISREG(st.st_mode)) throw notRegular();
  // Without O_NONBLOCK the open of a pipe put there since waits for a writer
  // that may never come; the open file is what counts.
  fd.reset(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) throw failure(file, errno);
  if (::fstat(fd.get(), &st) != 0) throw failure(file, errno);
  if (!S_ISREG(st.st_mode)) throw notRegular();
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > cap) throw tooLarge(file, size, cap);
  return size;
}

}  // namespace

std::string readBoundedFile(const fs::path& file, std::uintmax_t cap) {
  Descriptor fd(-1);
  const std::uintmax_t size = openChecked(file, cap, fd);
  // Room for the byte that tells the end was reached, or for a file still
  // growing up to the cap: growing the text past its capacity would copy a
  // file of the cap's size into twice its memory.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size + 1 + std::min<std::uintmax_t>(cap - size, 64 * 1024)));
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      // A file still growing: read on up to the cap, no further.
      if (have > cap) throw tooLarge(file, have, cap);
      bytes.resize(have + 1 + std::min<std::uintmax_t>(cap - std::min<std::uintmax_t>(have, cap), 64 * 1024));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw failure(file, errno);
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  bytes.resize(have);
  if (have > cap) throw tooLarge(file, have, cap);
  return bytes;
}

std::optional<std::string> readBoundedFileIfPresent(const fs::path& file, std::uintmax_t cap) {
  try {
    return readBoundedFile(file, cap);
  } catch (const FileReadError& e) {
    if (e.missing()) return std::nullopt;
    throw;
  }
}

LineReader::LineReader(const fs::path& file, std::uintmax_t cap) : file_(file), cap_(cap), buffer_(64 * 1024, '\0') {
  Descriptor fd(-1);
  openChecked(file, cap, fd);
  fd_ = fd.release();
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

// More bytes after the unread ones, which move to the front; a line longer
// than the buffer grows it (the cap bounds it). False when the file has no more.
bool LineReader::fill() {
  if (eof_) return false;
  if (at_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
    end_ -= at_;
    at_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw failure(file_, errno);
    if (n == 0) {
      eof_ = true;
      return false;
    }
    end_ += static_cast<std::size_t>(n);
    read_ += static_cast<std::uintmax_t>(n);
    // A file still growing: read on up to the cap, no further.
    if (read_ > cap_) throw tooLarge(file_, read_, cap_);
    return true;
  }
}

bool LineReader::next(std::string& line) {
  std::size_t scanned = 0;  // bytes after at_ known to hold no LF
  for (;;) {
    const char* from = buffer_.data() + at_;
    if (const void* lf = std::memchr(from + scanned, '\n', end_ - at_ - scanned)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - from);
      line.assign(from, length);
      at_ += length + 1;
      break;
    }
    scanned = end_ - at_;
    if (!fill()) {
      if (at_ == end_) return false;
      line.assign(buffer_.data() + at_, end_ - at_);
      at_ = end_;
      break;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++number_;
  return true;
}

int openForReading(const fs::path& file, std::uintmax_t cap, std::uintmax_t& size) {
  Descriptor fd(-1);
  size = openChecked(file, cap, fd);
  return fd.release();
}

}  // namespace lumenar
