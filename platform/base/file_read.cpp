#include "platform/base/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

 private:
  int fd_;
};

FileReadError failure(const fs::path& file, int error) {
  if (error == ENOENT) return FileReadError(file, "O arquivo " + file.string() + " não foi encontrado.");
  return FileReadError(file, "Não foi possível ler o arquivo " + file.string() + ": " + osErrorText(error) + ".");
}

FileReadError tooLarge(const fs::path& file, std::uintmax_t size, std::uintmax_t cap) {
  return FileReadError(file, "O arquivo " + file.string() + " tem " + sizeText(size) + ", mais que os " +
                                 sizeText(cap) + " que esse arquivo pode ter, e não foi lido.");
}

}  // namespace

FileReadError::FileReadError(const fs::path& file, const std::string& text)
    : std::runtime_error(text), file_(file) {}

std::string sizeText(std::uintmax_t bytes) {
  constexpr std::uintmax_t kKb = 1024, kMb = kKb * 1024;
  if (bytes >= kMb) return std::to_string((bytes + kMb - 1) / kMb) + " MB";
  if (bytes >= kKb) return std::to_string((bytes + kKb - 1) / kKb) + " KB";
  return std::to_string(bytes) + " bytes";
}

std::string readBoundedFile(const fs::path& file, std::uintmax_t cap) {
  // Without O_NONBLOCK the open of a pipe waits for a writer that may never come.
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) throw failure(file, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw failure(file, errno);
  if (!S_ISREG(st.st_mode))
    throw FileReadError(file, "O arquivo " + file.string() +
                                  " não é um arquivo comum (é uma pasta, um dispositivo ou uma fila) e não foi lido.");
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > cap) throw tooLarge(file, size, cap);
  std::string bytes(static_cast<std::size_t>(size), '\0');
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

}  // namespace lumenar
