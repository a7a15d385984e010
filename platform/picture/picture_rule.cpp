/*
 * Turns the decoders' verdict on a picture's bytes into a message for the user, where an empty
 * string means the picture passes. readShownPicture first reads the file within its cap, then
 * throws that message as a FileReadError.
 */
#include "platform/picture/picture_rule.h"

#include "platform/base/file_read.h"
#include "platform/base/picture_file.h"
#include "platform/picture/scaled_decode.h"

namespace lumenar::picture {

std::string whyNotShown(std::string_view bytes, const std::filesystem::path& file) {
  const Outcome checked = checkScaled(bytes);
  switch (checked.result) {
    case Decoded::Done:
      return {};
    case Decoded::TooLarge:
      return tooManyPixelsText(file, checked.declared.width, checked.declared.height);
    case Decoded::Failed:
      return "O arquivo " + file.string() + " não é uma imagem que o sistema consiga mostrar: " + checked.message + ".";
    case Decoded::OtherFormat:
      // The one case that leaves the switch, for the test of the declared size below.
      break;
  }
  // Read whole by the toolkit's decoders: bounded by what it declares.
  if (const std::optional<PixelSize> size = pictureSize(bytes);
      size && !withinPicturePixels(size->width, size->height))
    return tooManyPixelsText(file, size->width, size->height);
  // Bytes whose size pictureSize cannot tell also end here, with no reason against them.
  return {};
}

std::string readShownPicture(const std::filesystem::path& file, std::uintmax_t cap) {
  std::string bytes = readBoundedFile(file, cap);
  if (const std::string why = whyNotShown(bytes, file); !why.empty()) throw FileReadError(file, why);
  return bytes;
}

}  // namespace lumenar::picture
