#pragma once
// The stock layouts compiled into the program, by name.
#include <string_view>

namespace lumenar::reports::stock {

// The layout's JSON text; throws std::invalid_argument for an unknown name.
std::string_view layoutText(std::string_view name);

}  // namespace lumenar::reports::stock
