/*
 * Collects appended bytes in a buffer and moves them to an unnamed temporary file when 64 KB would
 * be passed. copyTo flushes what is still buffered, then reads the file back from its start.
 */
#include "platform/base/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/base/file_write.h"

namespace lumenar {
namespace {

constexpr std::size_t kPiece = 1 << 16;

[[noreturn]] void refuse(int error) { throw FileWriteError(std::filesystem::temp_directory_path(), error); }

}  // namespace

SpillFile::SpillFile() {
  fd_ = ::open(std::filesystem::temp_directory_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) refuse(errno);
  buffer_.reserve(kPiece);
}

SpillFile::~SpillFile() { ::close(fd_); }

void SpillFile::append(std::string_view bytes) {
  // With 65000 bytes waiting, 1000 more would pass 65536, so the 65000 are written first and the
  // 1000 wait.
  if (buffer_.size() + bytes.size() > kPiece) flush();
  buffer_ += bytes;
  if (buffer_.size() >= kPiece) flush();
}

void SpillFile::flush() {
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refuse(errno);
    // write may take fewer bytes than offered; the loop continues with the remainder.
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  buffer_.clear();
}

void SpillFile::copyTo(const ByteSink& out) {
  flush();
  std::vector<char> piece(kPiece);
  for (off_t at = 0;;) {
    // pread leaves the descriptor's own position at the end, so later appends still follow the
    // earlier bytes.
    const ssize_t n = ::pread(fd_, piece.data(), piece.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refuse(errno);
    if (n == 0) return;
    out(std::string_view(piece.data(), static_cast<std::size_t>(n)));
    at += n;
  }
}

}  // namespace lumenar
