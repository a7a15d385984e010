#include "nfe_model/velq_utils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lumenar::nfe::utils {

void AppendToFile(std::string_view line, const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), file.string());
  std::string record(line);
  record += '\n';
  // O_APPEND places the whole buffer at the end as one unit.
  const ssize_t written = ::write(fd, record.data(), record.size());
  const int error = errno;
  ::close(fd);
  if (written != static_cast<ssize_t>(record.size()))
    throw std::system_error(written < 0 ? error : EIO, std::generic_category(), file.string());
}

std::string PadLeftWithZeros(std::string_view digits, std::size_t width) {
  if (digits.size() >= width) return std::string(digits);
  return std::string(width - digits.size(), '0') + std::string(digits);
}

}  // namespace lumenar::nfe::utils
