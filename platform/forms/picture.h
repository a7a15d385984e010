#pragma once
// Pictures for image controls: JPEG files (company logos, product photos) are
// decoded here into RGB pixels; other formats keep only their file name and
// are decoded by the renderer.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::forms {

// A picture file that is missing or cannot be decoded.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Picture {
  std::string fileName;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
  // The file's bytes when it is no JPEG, for the renderer to decode: the file
  // is read once, under the checks of every read, never again by its name.
  std::string encoded;

  bool empty() const { return fileName.empty() && rgb.empty(); }
  bool decoded() const { return !rgb.empty(); }
};

// Throws PictureError for data that is not a readable JPEG image, or one
// that declares more pixels than a picture may have (kLargestPicturePixels),
// refused naming fileName before its pixels are allocated.
Picture decodeJpeg(std::string_view bytes, const std::string& fileName = {});
// The picture's pixels as JPEG file bytes (quality 1..100).
std::string encodeJpeg(const Picture& picture, int quality = 90);
// A JPEG file decoded; another existing file kept in its bytes, for the
// renderer to decode within the same bound. Throws PictureError when the
// file cannot be read (no regular file within a picture's size among them),
// declares more pixels than a picture may have, or a JPEG cannot be decoded.
Picture loadPicture(const std::string& path);

}  // namespace lumenar::forms
