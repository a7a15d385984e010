#pragma once
// Where a long report keeps its finished pages while it is shown: a file of
// its own without a name (platform/base/private_file.h) in a folder only the
// user can enter. A preview of 20,000 pages then holds in memory where each
// page lies, not its items, and the preview, the printer, the PDF and the
// exports read each page they draw back from the file. The file goes when
// the last copy of the report's pages goes, or with the program however it
// ends. Without a page folder, or where the file cannot be made or written,
// the pages stay in memory, packed, and the report is the same.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::report {

// The folder long reports keep their pages in (the program sets it at its
// start); empty, the default: in memory.
void setPageFolder(std::filesystem::path folder);
std::filesystem::path pageFolder();
// The program's: "paginas" in the program folder.
std::filesystem::path programPageFolder();

class PageFile {
 public:
  struct Place {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
  };

  // A new file in the page folder; nothing without a folder, or when the
  // folder cannot be made private or the file cannot be made there.
  static std::shared_ptr<PageFile> create();
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // Writes bytes at the end of the file; nothing when the disk refused them.
  std::optional<Place> append(std::string_view bytes);
  // The bytes at place. Throws ReportError with the system's reason.
  std::string read(const Place& place) const;

 private:
  explicit PageFile(int fd) : fd_(fd) {}
  bool writeAt(std::uint64_t offset, std::string_view bytes);
  int fd_;
  std::uint64_t end_ = 0;
};

}  // namespace lumenar::report
