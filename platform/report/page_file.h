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
#include <utility>
#include <vector>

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

  // Adds head then body at the end of the file, as one piece; nothing when
  // the disk refused an earlier piece (the pages then stay in memory). The
  // pieces are gathered and written a few hundred kilobytes at a time: a
  // listing's page is a few kilobytes, and a write to the disk per page cost
  // more than packing it.
  std::optional<Place> append(std::string_view head, std::string_view body = {});
  // Writes what is gathered and lets the gathering's memory go (the end of
  // a report's run). Pieces the disk refuses stay readable from memory.
  void flush();
  // The bytes at place. Throws ReportError with the system's reason.
  std::string read(const Place& place) const;

 private:
  explicit PageFile(int fd) : fd_(fd) {}
  bool writeAt(std::uint64_t offset, std::string_view bytes);
  void writeGathered();
  int fd_;
  std::uint64_t end_ = 0;      // where the next piece goes
  std::uint64_t written_ = 0;  // pieces before this lie in the file (or in refused_)
  std::string gathered_;       // the pieces from written_ on, not written yet
  bool refused_ = false;       // the disk refused a write: nothing more goes there
  // The pieces the disk refused, by the offset of their first byte.
  std::vector<std::pair<std::uint64_t, std::string>> kept_;
};

}  // namespace lumenar::report
