#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include "platform/base/ascii.h"

namespace lumenar {
namespace {

TEST(Codepage, RoundTripsPortugueseText) {
  const std::string text = "Açúcar São João €";
  const std::string bytes = utf8ToWin1252(text);
  EXPECT_EQ(bytes,
            "A\xE7\xFA"
            "car S\xE3o Jo\xE3o \x80");
  EXPECT_EQ(win1252ToUtf8(bytes), text);
  EXPECT_EQ(utf8Length(text), bytes.size());
}

TEST(Codepage, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8ToWin1252(win1252ToUtf8(all)), all);
  EXPECT_EQ(utf8Length(win1252ToUtf8(all)), 256u);
}

TEST(Codepage, MapsTheHighControlRange) {
  EXPECT_EQ(win1252ToUtf8("\x80\x8A\x93\x94\x96\x99\x9F"), "€Š“”–™Ÿ");
  EXPECT_EQ(win1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
  EXPECT_EQ(utf8ToWin1252("œ…‰"), "\x9C\x85\x89");
}

TEST(Codepage, CharactersWithoutAByteBecomeQuestionMarks) {
  EXPECT_EQ(utf8ToWin1252("a日b😀"), "a?b?");
  EXPECT_EQ(utf8ToWin1252("\u0080"), "?");  // 0x80 is the euro sign, not U+0080
}

// What the database can store: the 251 defined bytes' characters, and only them.
TEST(Codepage, KnowsWhichCharactersWin1252Has) {
  int held = 0;
  for (char32_t c = 0; c < 0x3000; ++c) held += win1252Has(c);
  EXPECT_EQ(held, 251);
  for (char32_t c : {U'A', U'\u00E7', U'\u00FF', U'\u20AC', U'\u2013', U'\u0160', U'\u2122'})
    EXPECT_TRUE(win1252Has(c)) << static_cast<unsigned>(c);
  for (char32_t c : {U'\u0081', U'\u008D', U'\u0080', U'\u0100', U'\u2605', U'\U0001F600'})
    EXPECT_FALSE(win1252Has(c)) << static_cast<unsigned>(c);
}

TEST(Codepage, MalformedBytesCountAsOneWin1252CharacterEach) {
  EXPECT_EQ(utf8ToWin1252("caf\xE9"), "caf\xE9");
  EXPECT_EQ(utf8Length("caf\xE9"), 4u);
  EXPECT_EQ(utf8Length("\xE2\x82"), 2u);      // cut sequence
  EXPECT_EQ(utf8Length("\xC0\xAF"), 2u);      // overlong
  EXPECT_EQ(utf8Length("\xED\xA0\x80"), 3u);  // surrogate
  EXPECT_EQ(utf8CharSize("\xE2\x82\xAC", 0), 3u);
  EXPECT_EQ(utf8CharSize("ab", 2), 0u);
}

TEST(Codepage, IndexesCharacters) {
  EXPECT_EQ(utf8Length("Ação €"), 6u);
  EXPECT_EQ(utf8Substr("Ação €", 1, 3), "ção");
  EXPECT_EQ(utf8Substr("Ação €", 5), "€");
  EXPECT_EQ(utf8Substr("Ação", 9, 2), "");
  EXPECT_EQ(utf8Substr("Ação", 2, 100), "ão");
}


TEST(Codepage, UpperCaseKnowsAccentedLetters) {
  EXPECT_EQ(utf8ToUpper("ação, pé, öl, œuvre"), "AÇÃO, PÉ, ÖL, ŒUVRE");
  EXPECT_EQ(utf8ToUpper("÷ 123"), "÷ 123");
  EXPECT_EQ(utf8ToUpper("日本 abc"), "日本 ABC");
}

// Identifiers change case letter by letter at the ends of the alphabet too;
// the bytes beside them and UTF-8 letters stay as they are.
TEST(Codepage, AsciiCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(toLowerAscii("@AZ[`az{VE0008"), "@az[`az{ve0008");
  EXPECT_EQ(toUpperAscii("@AZ[`az{ve0008"), "@AZ[`AZ{VE0008");
  EXPECT_EQ(toLowerAscii("AÇÃO"), "aÇÃo");
}

}  // namespace
}  // namespace lumenar
