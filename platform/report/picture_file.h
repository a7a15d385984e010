#pragma once
// Pictures printed from files the shop names (company logos): read the way
// every road reads them (platform/picture/picture_rule.h), so a bad setting
// never breaks a print, and a picture that cannot be printed says why on the
// page, where it would have been.
#include <string_view>

#include "platform/report/layout.h"

namespace lumenar::report {

// Loads a picture named by a stored path into an image element: a Windows
// path maps under the data root, and a file the picture rule takes whose bytes
// are JPEG or PNG (the formats a PDF or an HTML page embeds as they are)
// becomes its picture. A file named that is there but cannot be printed
// leaves the reason in the element's text, printed in its place. True when
// the element shows something: the picture or why not; false when the path is
// empty or names no file (no earlier picture prints either way).
bool loadPicture(Element& image, std::string_view storedPath);

}  // namespace lumenar::report
