/*
 * Turns a stored path into one of three outcomes for the element: picture bytes, a message in its
 * text, or neither, which the caller sees as false.
 */
#include "platform/report/picture_file.h"

#include <filesystem>
#include <memory>

#include "platform/base/file_read.h"
#include "platform/base/paths.h"
#include "platform/picture/picture_rule.h"

namespace lumenar::report {

bool loadPicture(Element& image, std::string_view storedPath) {
  // Cleared before any return, so an element loaded a second time keeps nothing from its earlier
  // path.
  image.imageData = nullptr;
  image.file.clear();
  image.text.clear();
  const auto first = storedPath.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  const std::string_view path = storedPath.substr(first, storedPath.find_last_not_of(" \t\r\n") - first + 1);
  std::filesystem::path file;
  try {
    file = mapPath(path);
  } catch (const std::exception&) {
    return false;  // a path the data root refuses names no picture
  }
  try {
    auto data = std::make_shared<const std::string>(picture::readShownPicture(file));
    // The opening bytes decide, not the extension: a PNG renamed to .jpg still loads.
    if (!data->starts_with("\x89PNG") && !data->starts_with("\xFF\xD8")) {
      image.text = "O arquivo " + file.string() + " não é JPEG nem PNG, as imagens que os impressos levam.";
      return true;
    }
    image.imageData = std::move(data);
  } catch (const FileReadError& e) {
    // Only a missing file counts as no picture; other read errors print their message.
    if (e.missing()) return false;
    image.text = e.what();
  }
  return true;
}

}  // namespace lumenar::report
