#pragma once
// Pictures decoded by Qt, for the report renderers and the window renderer
// alike: a format's header is read first, and a picture that declares more
// pixels than a shop's picture may have (kLargestPicturePixels) is never
// decoded, so a file of a few hundred bytes cannot cost gigabytes.
#include <QImage>
#include <string_view>

namespace lumenar::report::render {

// The picture the bytes hold (any format Qt reads), or a null image when
// they hold none, declare no size, or declare too many pixels.
QImage decodePicture(std::string_view bytes);

}  // namespace lumenar::report::render
