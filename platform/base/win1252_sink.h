#pragma once
// A text of any length written into a file in the code page its readers
// keep (WIN1252), a piece at a time: the converted copy of the whole text
// never exists beside it.
#include <string_view>

#include "platform/base/byte_sink.h"

namespace lumenar {

// utf8ToWin1252 of the text, into out in pieces cut between characters.
void writeWin1252(std::string_view utf8, const ByteSink& out);

}  // namespace lumenar
