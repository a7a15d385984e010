/*
 * Walks the folders of PATH in order and returns the first regular file of that name the process
 * may execute.
 */
#include "platform/base/program_path.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace lumenar {

std::optional<std::filesystem::path> findProgram(std::string_view name) {
  namespace fs = std::filesystem;
  const char* path = std::getenv("PATH");
  if (name.empty() || name.find('/') != std::string_view::npos || !path) return std::nullopt;
  const std::string folders(path);
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    // The last entry has no colon after it. In "/usr/bin::/bin" the entries span 0 to 8, 9 to 9
    // (skipped) and 10 to 14; start then becomes 15 and the loop ends.
    if (end == std::string::npos) end = folders.size();
    // An empty entry is no folder here: the current folder is never searched.
    if (end > start) {
      const fs::path candidate = fs::path(folders.substr(start, end - start)) / std::string(name);
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace lumenar
