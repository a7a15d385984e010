#pragma once
// Whether the XML signature library opens, apart from its types: what
// opening a library of that name as it says (xmlsec_library.h).
#include <string>

namespace lumenar::xml::detail {

// Empty when the library opens whole, else the text the first signature
// throws: the library missing, with the package to install, or a function
// this program calls missing from it.
std::string xmlsecLoadFailure(const char* soname);

}  // namespace lumenar::xml::detail
