/*
 * Resolves a folder text in three ways once ".." parts are ruled out: a drive path goes through
 * mapPath, an absolute path under the data root stays as given, and the rest is joined to the
 * root.
 */
#include "reports/panels/fiscal_folder.h"

#include <stdexcept>
#include <string>

#include "platform/base/file_write.h"
#include "platform/base/paths.h"

namespace lumenar::reports {

std::optional<std::filesystem::path> fiscalFolder(std::string_view typed) {
  std::string text(typed);
  // Where only the slash separates, "a\..\b" would otherwise be a single name and the ".." test
  // below would miss it.
  for (char& c : text)
    if (c == '\\') c = '/';
  const std::filesystem::path given(text);
  for (const auto& part : given)
    if (part == "..") return std::nullopt;
  // relative_path drops the leading slash, since joining an absolute path would replace the root:
  // with root /data, "/tmp/x" becomes /data/tmp/x.
  std::filesystem::path folder;
  try {
    if (isWindowsDrivePath(typed))
      folder = mapPath(typed);
    else if (given.is_absolute() && given.lexically_relative(dataRoot()).string().rfind("..", 0) != 0 &&
             !given.lexically_relative(dataRoot()).empty())
      folder = given;  // already under the data root (a folder chosen in the box)
    else
      folder = dataRoot() / given.relative_path();
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  std::error_code ec;
  createFolders(folder, ec);
  return folder;
}

std::string invalidFolder(std::string_view typed) { return "Caminho inválido: " + std::string(typed); }

}  // namespace lumenar::reports
