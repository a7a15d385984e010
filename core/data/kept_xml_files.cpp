#include "core/data/kept_xml_files.h"

#include <system_error>
#include <utility>

#include "platform/base/file_read.h"
#include "platform/base/paths.h"

namespace lumenar::core {

namespace {

// A kept NF-e or event is far smaller.
constexpr std::uintmax_t kKeptFileCap = 16u << 20;
// An NF-e's access key: every kept file's name begins with it.
constexpr std::size_t kKeyLength = 44;

}  // namespace

const KeptXmlFiles::Folder& KeptXmlFiles::folder(std::int64_t company) {
  auto at = listed_.find(company);
  if (at != listed_.end()) return at->second;
  Folder listing{storedXmlFolderPath(static_cast<int>(company)), {}, {}};
  std::error_code ec;
  // A folder that is missing or cannot be listed keeps no file.
  for (std::filesystem::directory_iterator it(listing.path, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    listing.keys.insert(name.substr(0, kKeyLength));
    listing.names.insert(std::move(name));
  }
  return listed_.emplace(company, std::move(listing)).first->second;
}

std::string KeptXmlFiles::text(std::int64_t company, const std::string& name) {
  const Folder& kept = folder(company);
  if (!kept.names.contains(name)) return {};
  try {
    return readBoundedFileIfPresent(kept.path / name, kKeptFileCap).value_or(std::string());
  } catch (const FileReadError&) {
    return {};
  }
}

bool KeptXmlFiles::keepsAnyOf(std::int64_t company, const std::string& key) {
  return folder(company).keys.contains(key.substr(0, kKeyLength));
}

}  // namespace lumenar::core
