#pragma once
// Private to the fiscal layer: the paths the fiscal settings hold, on this system.
#include <filesystem>
#include <string_view>

namespace lumenar::fiscal::detail {

// A Windows drive path maps to its folder under the data root; elsewhere a
// backslash is a folder separator. Throws FiscalError for a path with ".." in a
// drive path.
std::filesystem::path localPath(std::string_view path);

// Writes bytes to a temporary file beside target, then renames it onto target,
// so target is never seen half-written. Creates the parent folders.
void replaceFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace lumenar::fiscal::detail
