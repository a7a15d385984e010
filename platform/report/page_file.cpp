/*
 * Stores pieces of bytes in an unnamed file and hands back their places, so a caller can drop the
 * bytes and fetch them later. append() collects pieces in memory and writeGathered() moves them
 * out as one block; read() looks in the gathering, then in the refused blocks, then in the file.
 * The mutex guards just the folder setting: a PageFile takes no lock of its own.
 */
#include "platform/report/page_file.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include "platform/base/os_error.h"
#include "platform/base/paths.h"
#include "platform/base/private_file.h"
#include "platform/report/report.h"

namespace lumenar::report {
namespace {

std::mutex folderMutex;
// Callers hold folderMutex while they use the reference, so pageFolder() hands out a copy.
std::filesystem::path& folderSet() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

void setPageFolder(std::filesystem::path folder) {
  const std::lock_guard<std::mutex> lock(folderMutex);
  folderSet() = std::move(folder);
}

std::filesystem::path pageFolder() {
  const std::lock_guard<std::mutex> lock(folderMutex);
  return folderSet();
}

std::filesystem::path programPageFolder() { return programDir() / "paginas"; }

std::shared_ptr<PageFile> PageFile::create() {
  const std::filesystem::path folder = pageFolder();
  if (folder.empty()) return nullptr;
  std::error_code ec;
  if (!preparePrivateFolder(folder, ec)) return nullptr;
  const int fd = openUnnamedFile(folder);
  if (fd < 0) return nullptr;
  // The constructor is private, out of reach of std::make_shared; from here the object owns fd.
  return std::shared_ptr<PageFile>(new PageFile(fd));
}

PageFile::~PageFile() { ::close(fd_); }

bool PageFile::writeAt(std::uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // A short write goes round again with the rest; 0 counts as failure, or the loop might never
    // end.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

namespace {
// What is gathered before it is written: a few dozen listing pages.
constexpr std::size_t kGathered = 256 * 1024;
}  // namespace

std::optional<PageFile::Place> PageFile::append(std::string_view head, std::string_view body) {
  const std::size_t size = head.size() + body.size();
  if (refused_ || size > UINT32_MAX) return std::nullopt;
  // With 260,000 bytes gathered, a piece of 5,000 would pass 262,144, so the 260,000 are written
  // first.
  if (gathered_.size() + size > kGathered) {
    writeGathered();
    if (refused_) return std::nullopt;
  }
  if (gathered_.capacity() < kGathered && size <= kGathered) gathered_.reserve(kGathered);
  gathered_.append(head).append(body);
  const Place place{end_, static_cast<std::uint32_t>(size)};
  end_ += size;
  if (gathered_.size() > kGathered) writeGathered();  // a piece larger than the gathering goes at once
  return place;
}

void PageFile::writeGathered() {
  if (!gathered_.empty()) {
    if (!refused_ && writeAt(written_, gathered_)) {
      gathered_.clear();
    } else {
      // The pieces already placed stay readable; later ones stay in memory
      // with their pages.
      refused_ = true;
      kept_.emplace_back(written_, std::move(gathered_));
      gathered_.clear();
    }
    // end_ equals written_ plus the gathered size on entry, so the next gathering starts here,
    // refused or not.
    written_ = end_;
  }
}

void PageFile::flush() {
  writeGathered();
  std::string().swap(gathered_);
}

std::string PageFile::read(const Place& place) const {
  if (place.offset >= written_) return gathered_.substr(static_cast<std::size_t>(place.offset - written_), place.size);
  // Searched before the file, which may hold part of a refused block.
  for (const auto& [offset, bytes] : kept_)
    if (place.offset >= offset && place.offset - offset < bytes.size())
      return bytes.substr(static_cast<std::size_t>(place.offset - offset), place.size);
  std::string bytes(place.size, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(place.offset + got));
    if (n < 0 && errno == EINTR) continue;
    // 0 means the file ended before the piece did; errno is not set then, hence EIO.
    if (n <= 0)
      throw ReportError("Não foi possível ler as páginas do relatório guardadas em disco: " +
                        osErrorText(n < 0 ? errno : EIO));
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace lumenar::report
