#pragma once
// Pictures decoded by Qt, for the report renderers and the window renderer
// alike: a JPEG or PNG larger than it is shown is decoded scaled down
// (platform/picture); any other format's header is read first, and one that
// declares more pixels than a picture may have whole (kLargestPicturePixels)
// is never decoded, so a file of a few hundred bytes cannot cost gigabytes.
#include <QImage>
#include <string>
#include <string_view>

namespace lumenar::report::render {

// The picture the bytes hold (any format Qt reads), or a null image when
// they hold none, declare no size, or cannot be read within the bound; then
// why, in the user's words, in *why when given.
QImage decodePicture(std::string_view bytes, std::string* why = nullptr);

}  // namespace lumenar::report::render
