#pragma once
// Text from the shop's records bound for a command file (a label printer's
// job, a supplier's order) or a record of a file: a line break or an escape
// inside a value would end its record and start a command of its own. And
// text bound for a one-line value (a name, an address, a description), which
// never holds one, whoever typed, imported or looked it up.
#include <string>
#include <string_view>

namespace lumenar {

// The text with each control character (below a blank, and DEL) made a blank.
std::string blankControls(std::string_view text);

// The text on one line: a line break (CR LF, CR or LF) a blank, as every
// other control character ("linha um\r\nlinha dois": "linha um linha dois").
std::string oneLine(std::string_view text);

}  // namespace lumenar
