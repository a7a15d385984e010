/*
 * Checks the small text helpers one by one, mostly through tables of input and expected output.
 * The inputs are UTF-8 with Portuguese accents, so many cases turn on the difference between a
 * character and a byte. Each test calls its helper directly and shares no state with the others.
 */
#include "core/routines/text_routines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/codepage.h"

namespace lumenar::core {
namespace {

using Cases = std::vector<std::pair<const char*, const char*>>;

TEST(TextFilters, KeepOnlyWhatTheyAskFor) {
  EXPECT_EQ(DigitsOnly("123.456.789-09"), "12345678909");
  EXPECT_EQ(DigitsOnly("Ação nº 7"), "7");
  // Accented letters are dropped here, not replaced by plain ones: "Ação" leaves "Ao".
  EXPECT_EQ(AlphaNumOnly("Ação-12 b/Z"), "Ao12bZ");
  EXPECT_EQ(DotToComma("1.234.5 a,b"), "1,234,5 a,b");
}

struct PadCase {
  // One function type lets a single table hold the three padding routines.
  std::function<std::string(int, std::string_view)> fill;
  int width;
  const char* text;
  const char* expected;
};

TEST(Padding, FillsToWidthPlusOneAndNeverCuts) {
  // Width counts characters, not bytes: "São" takes four bytes but three characters, so width 3
  // still adds one space to reach four. A width of -1 asks for zero characters and leaves empty
  // text empty.
  const std::vector<PadCase> cases = {
      {PadLeftZeros, 2, "12", "012"},
      {PadLeftZeros, 2, "1234", "1234"},
      {PadLeftZeros, 1, "5", "05"},
      {PadLeftZeros, 2, "7", "007"},
      {PadLeftZeros, 3, "123", "0123"},
      {PadLeftZeros, -1, "", ""},
      {PadRight, 4, "ab", "ab   "},
      {PadRight, 3, "São", "São "},
      {PadLeft, 0, "", " "},
      {PadLeft, 4, "João", " João"},
      {PadLeft, 2, "ção", "ção"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.fill(c.width, c.text), c.expected) << c.text << " " << c.width;
}

TEST(RemoveAccents, KeepsTheLengthAndOnlyPlainCharacters) {
  // Characters without a listed plain form become one blank each, and that includes some accented
  // letters such as ú, Ê and ñ. The ampersand becomes "e".
  const Cases cases = {{"Ação & Cia. (ME)", "Acao e Cia   ME "},
                       {"nº 5, 3ª via", "no 5, 3a via"},
                       {"Ímã Óleo Ônibus Pêssego Ü", "Ima Oleo Onibus Pessego  "},
                       {"ÇÁÀÃÂÉÍÕÓüôõ", "CAAAAEIOOuoo"},
                       {"úÚèÊñ", "     "},
                       {"a\tb\nc", "a b c"},
                       {"R$ 10,5%/\\'-", "R$ 10,5%/\\'-"},
                       {"!@#^*_+=|}{[]:;<>?.\"", "                    "},
                       {"日本€", "   "}};
  for (const auto& [text, plain] : cases) {
    EXPECT_EQ(RemoveAccents(text), plain) << text;
    // Bytes would not compare equal, since "ç" takes two and "c" one.
    EXPECT_EQ(utf8Length(RemoveAccents(text)), utf8Length(text)) << text;
  }
}

TEST(CapitalizeName, RaisesWordsButNotParticles) {
  // The first letter of the text is raised too, but a leading blank or an accented first letter
  // leaves that word as it was.
  const Cases cases = {{"joão da silva", "João da Silva"},
                       {"maria e josé", "Maria e José"},
                       {"maria eduarda", "Maria eduarda"},
                       {"ana dasdores", "Ana dasdores"},
                       {"ana de souza dos santos", "Ana de Souza dos Santos"},
                       {"pedro do carmo dona", "Pedro do Carmo Dona"},
                       {"x y", "X Y"},
                       {"ana ", "Ana "},
                       {" ana", " ana"},
                       {"élio ramos", "élio Ramos"},
                       {"", ""}};
  for (const auto& [name, expected] : cases) EXPECT_EQ(CapitalizeName(name), expected) << name;
}

TEST(IsNotNameParticle, TrimsAndComparesExactly) {
  for (const char* particle : {"das", "dos", "de", "do", "da", " da ", "de "})
    EXPECT_FALSE(IsNotNameParticle(particle)) << particle;
  // "e" counts as an ordinary word here although CapitalizeName keeps it small, so that routine
  // cannot rely on this check alone for it. The comparison also minds case: "Da" is no particle.
  for (const char* word : {"Da", "dona", "e", ""}) EXPECT_TRUE(IsNotNameParticle(word)) << word;
}

TEST(MonthName, NamesTwoDigitMonths) {
  // The month needs its leading zero: "1" gets the fallback text just as "13" does, and nothing is
  // thrown.
  const Cases cases = {{"01", "Janeiro"},      {"03", "Março"},        {"09", "Setembro"},
                       {"12", "Dezembro"},     {"13", "Nao definido"}, {"1", "Nao definido"},
                       {"00", "Nao definido"}, {"", "Nao definido"}};
  for (const auto& [month, name] : cases) EXPECT_EQ(MonthName(month), name) << month;
}

TEST(ZeroIf999999, TurnsTheAllKeyIntoNoFilter) {
  EXPECT_EQ(ZeroIf999999(999999), 0);
  EXPECT_EQ(ZeroIf999999(5), 5);
  EXPECT_EQ(ZeroIf999999(0), 0);
}

}  // namespace
}  // namespace lumenar::core
