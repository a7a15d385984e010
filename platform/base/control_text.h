#pragma once
// Text from the shop's records bound for a command file (a label printer's
// job, a supplier's order): a line break or an escape inside a value would
// end its record and start a command of its own.
#include <string>
#include <string_view>

namespace lumenar {

// The text with each control character (below a blank, and DEL) made a blank.
std::string blankControls(std::string_view text);

}  // namespace lumenar
