#pragma once
// Text is UTF-8 inside the program; the database and the files exchanged with
// other programs use the single-byte Windows-1252 code page. One WIN1252
// character is one code point, so widths and positions in the shop's fixed-width
// formats are counted in characters, never in UTF-8 bytes.
//
// Malformed UTF-8 never stops a conversion: every byte that does not start a
// well-formed sequence counts as one character and is read as a WIN1252 byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace lumenar {

// Characters without a WIN1252 byte become '?'.
std::string utf8ToWin1252(std::string_view utf8);
// True when WIN1252 has a byte for the character. The five bytes it leaves
// undefined do not count: the database refuses U+0081 and its kin.
bool win1252Has(char32_t codePoint);
// The full table, 0x80-0x9F included; the five bytes WIN1252 leaves undefined
// (0x81 0x8D 0x8F 0x90 0x9D) become U+0081 etc., so they survive a round trip.
std::string win1252ToUtf8(std::string_view bytes);

// Number of bytes of the character that starts at byte offset (1 for a malformed
// byte, 0 at or past the end).
std::size_t utf8CharSize(std::string_view text, std::size_t offset);
std::size_t utf8Length(std::string_view text);
// Characters [pos, pos + count), clipped to the text.
std::string utf8Substr(std::string_view text, std::size_t pos,
                       std::size_t count = std::string_view::npos);

}  // namespace lumenar

namespace lumenar {
// Upper case of user text the way the shop's code page knows it: a-z and the
// accented letters of WIN1252 ("ção" -> "ÇÃO"); anything else unchanged.
std::string utf8ToUpper(std::string_view text);
}  // namespace lumenar

namespace lumenar {
// True when every byte belongs to a well-formed UTF-8 sequence (ASCII included).
bool isValidUtf8(std::string_view text);
// Appends the UTF-8 bytes of a code point (at most U+10FFFF).
void appendCodePoint(std::string& out, char32_t codePoint);
}  // namespace lumenar
