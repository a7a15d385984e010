#pragma once
// Where a file's bytes go as they are made, a piece at a time: a file being
// written (writeFileAtomically), a string, a mail's attachment. A long
// report's outputs are made page by page into one of these, so their memory
// does not grow with their pages. A sink may throw (a full disk); the maker
// then stops where it was.
#include <functional>
#include <string>
#include <string_view>

namespace lumenar {

using ByteSink = std::function<void(std::string_view)>;

// What make writes into its sink, whole: the bytes a short document (a mail's
// attachment, a test's expectation) needs in memory.
inline std::string bytesOf(const std::function<void(const ByteSink&)>& make) {
  std::string out;
  make([&out](std::string_view bytes) { out += bytes; });
  return out;
}

}  // namespace lumenar
