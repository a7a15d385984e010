#pragma once
// What typing a character does to the text of an edit box: the character case
// and maximum length rules of the box, backspace, and replacing a selected text.
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/types.h"

namespace lumenar::forms {

std::string encodeUtf8(char32_t ch);
// Characters of a UTF-8 text (malformed bytes read as Latin-1 characters).
std::u32string decodeUtf8(std::string_view text);

// Upper or lower case of ASCII and Latin-1 letters ("ação" -> "AÇÃO").
std::string applyCharCase(std::string_view text, CharCase c);

// The text after typing ch, or nullopt when the text stays as it was (a control
// character, or a full box). replaceAll: the whole text was selected and the
// character replaces it. maxLength 0 is no limit; it counts characters.
std::optional<std::string> typeChar(std::string_view text, bool replaceAll, char32_t ch, int maxLength,
                                    CharCase charCase);

}  // namespace lumenar::forms
