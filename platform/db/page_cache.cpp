#include "platform/db/page_cache.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/base/settings.h"

namespace lumenar::db {
namespace {
// The engine refuses fewer pages than this and caps the cache at the most.
constexpr int kMinimumPages = 50;
constexpr int kMaximumPages = 131072;

int followingTheFile(std::uintmax_t fileBytes) {
  const std::uintmax_t room = 2 * (fileBytes / static_cast<std::uintmax_t>(kPageBytes));
  return static_cast<int>(std::clamp<std::uintmax_t>(room, kEnginePageBuffers, kDefaultPageBuffers));
}
}  // namespace

std::optional<int> pageBuffersFor(std::string_view setting, std::uintmax_t fileBytes) {
  while (!setting.empty() && setting.front() == ' ') setting.remove_prefix(1);
  while (!setting.empty() && setting.back() == ' ') setting.remove_suffix(1);
  long pages = 0;
  const auto [end, error] = std::from_chars(setting.data(), setting.data() + setting.size(), pages);
  if (setting.empty() || error != std::errc{} || end != setting.data() + setting.size() || pages < 0)
    return followingTheFile(fileBytes);
  if (pages == 0) return std::nullopt;
  return static_cast<int>(std::clamp<long>(pages, kMinimumPages, kMaximumPages));
}

std::optional<int> configuredPageBuffers(const std::filesystem::path& database) {
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(database, ec);
  return pageBuffersFor(Settings::instance().get(kPageBuffersSetting), ec ? 0 : bytes);
}

}  // namespace lumenar::db
