#pragma once
// Private to the fiscal layer: the one file inside a downloaded zip.
#include <cstddef>
#include <string>
#include <string_view>

namespace lumenar::fiscal::detail {

bool looksLikeZip(std::string_view data);

// The content of the zip's only entry (stored or deflated, CRC checked). The
// entry's name is never read as a path. Throws FiscalError for a zip of several
// entries, one larger than maxSize unpacked, or a damaged one.
std::string unzipSingleEntry(std::string_view zip, std::size_t maxSize);

}  // namespace lumenar::fiscal::detail
