#include "platform/report/picture_file.h"

#include <filesystem>
#include <memory>

#include "platform/base/file_read.h"
#include "platform/base/paths.h"
#include "platform/base/picture_file.h"

namespace lumenar::report {
namespace {

// The formats a print embeds as they are (a PDF, an HTML page).
bool isJpegOrPng(std::string_view bytes) {
  return pictureSize(bytes) && (bytes.starts_with("\x89PNG") || bytes.starts_with("\xFF\xD8"));
}

}  // namespace

bool loadPicture(Element& image, std::string_view storedPath) {
  image.imageData = nullptr;
  image.file.clear();
  const auto first = storedPath.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  const std::string_view path = storedPath.substr(first, storedPath.find_last_not_of(" \t\r\n") - first + 1);
  try {
    const std::filesystem::path file = mapPath(path);
    auto data = std::make_shared<const std::string>(readPictureFile(file, kLargestPictureBytes));
    if (!isJpegOrPng(*data)) return false;
    image.imageData = std::move(data);
    return true;
  } catch (const std::exception&) {
    return false;  // a path the data root refuses names no picture
  }
}

}  // namespace lumenar::report
