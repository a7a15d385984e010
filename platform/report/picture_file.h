#pragma once
// Pictures printed from files the shop names (company logos): read the way
// every print reads them, so a bad setting never breaks a print.
#include <cstdint>
#include <string_view>

#include "platform/report/layout.h"

namespace lumenar::report {

// A picture printed on a report: a photograph or a logo, never larger.
inline constexpr std::uintmax_t kLargestPictureBytes = 32u << 20;

// Loads a picture named by a stored path into an image element: a Windows
// path maps under the data root, and only a regular file under 32 MB whose
// bytes are JPEG or PNG within a picture's pixels (readPictureFile) is taken.
// Anything else clears the element, so no earlier picture prints.
bool loadPicture(Element& image, std::string_view storedPath);

}  // namespace lumenar::report
