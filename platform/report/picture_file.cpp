#include "platform/report/picture_file.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/base/paths.h"
#include "platform/report/image_info.h"

namespace lumenar::report {
namespace {
constexpr std::uintmax_t kLargestPicture = 32u << 20;
}

bool loadPicture(Element& image, std::string_view storedPath) {
  image.imageData = nullptr;
  image.file.clear();
  const auto first = storedPath.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  const std::string_view path = storedPath.substr(first, storedPath.find_last_not_of(" \t\r\n") - first + 1);
  try {
    const std::filesystem::path file = mapPath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kLargestPicture)
      return false;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.good() && !in.eof()) return false;
    auto data = std::make_shared<const std::string>(bytes.str());
    if (!imageSize(*data)) return false;
    image.imageData = std::move(data);
    return true;
  } catch (const std::exception&) {
    return false;  // a path the data root refuses names no picture
  }
}

}  // namespace lumenar::report
