// Lists in messages: a box names a few things and counts the rest, the whole
// list under "Detalhes"; any text too long for a box is cut the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/dialogs.h"
#include "platform/forms/listing.h"
#include "platform/forms/scripted_dialogs.h"

namespace lumenar::forms {
namespace {

std::vector<std::string> numbered(std::size_t n, const std::string& prefix = "NF-e ") {
  std::vector<std::string> out;
  for (std::size_t i = 1; i <= n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

std::size_t linesOf(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

TEST(ListingTest, AFewItemsAreShownAndTheRestCountedWithTheWholeListUnderDetalhes) {
  struct Case {
    std::size_t items;
    ListStyle style;
    const char* text;
    bool details;
  } const cases[] = {
      {0, ListStyle::Lines, "Números usados:\nFim.", false},
      {1, ListStyle::Lines, "Números usados:\nNF-e 1\nFim.", false},
      // One more than five is shown whole: "e mais 1" would take its place.
      {6, ListStyle::Lines, "Números usados:\nNF-e 1\nNF-e 2\nNF-e 3\nNF-e 4\nNF-e 5\nNF-e 6\nFim.", false},
      {7, ListStyle::Lines,
       "Números usados:\nNF-e 1\nNF-e 2\nNF-e 3\nNF-e 4\nNF-e 5\n… e mais 2 (lista completa em Detalhes)\nFim.", true},
      {22, ListStyle::Lines,
       "Números usados:\nNF-e 1\nNF-e 2\nNF-e 3\nNF-e 4\nNF-e 5\n… e mais 17 (lista completa em Detalhes)\nFim.", true},
      {1, ListStyle::Inline, "Números usados: NF-e 1.", false},
      {3, ListStyle::Inline, "Números usados: NF-e 1, NF-e 2 e NF-e 3.", false},
      {11, ListStyle::Inline,
       "Números usados: NF-e 1, NF-e 2, NF-e 3, NF-e 4, NF-e 5, NF-e 6, NF-e 7, NF-e 8, NF-e 9, NF-e 10 e NF-e 11.",
       false},
      {12, ListStyle::Inline,
       "Números usados: NF-e 1, NF-e 2, NF-e 3, NF-e 4, NF-e 5, NF-e 6, NF-e 7, NF-e 8, NF-e 9, NF-e 10 e mais 2 "
       "(lista completa em Detalhes).",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + (c.style == ListStyle::Lines ? " lines" : " inline"));
    const std::vector<std::string> items = numbered(c.items);
    const ListedText t = c.style == ListStyle::Lines ? listedText("Números usados:", items, "Fim.", c.style)
                                                     : listedText("Números usados: ", items, ".", c.style);
    EXPECT_EQ(t.text, c.text);
    std::string whole;
    for (const std::string& i : items) whole += (whole.empty() ? "" : "\n") + i;
    EXPECT_EQ(t.details, c.details ? whole : std::string());
  }
}

TEST(ListingTest, ATextTooLongForABoxIsCutAndKeptWholeUnderDetalhes) {
  std::string manyLines;
  for (int i = 1; i <= 40; ++i) manyLines += (i == 1 ? "" : "\n") + std::string("linha ") + std::to_string(i);
  std::string oneLong;
  for (int i = 0; i < 500; ++i) oneLong += "título " + std::to_string(1000 + i) + ", ";
  std::string accented;  // no blank to cut at, two bytes a letter
  for (int i = 0; i < 1000; ++i) accented += "é";
  // The first line, words and blanks, fills the room a box leaves to the
  // text (all but a line's 80 characters for what was left out) to the last
  // character: it is shown whole.
  std::string full;
  while (full.size() < kMessageChars - 80) full += full.size() % 10 == 4 ? ' ' : 'a';
  full += "\n" + std::string(200, 'b');
  struct Case {
    const char* name;
    std::string text;
    bool cut;
    const char* ends;
    const char* lastShown;  // how the text shown ends before "…"; " ": before a blank
  } const cases[] = {
      {"short", "Nota fiscal cancelada !!", false, "cancelada !!", ""},
      {"16 lines", manyLines.substr(0, manyLines.find("\nlinha 17")), false, "linha 16", ""},
      {"40 lines", manyLines, true, "… e mais 25 linhas (texto completo em Detalhes)", "linha 15\n"},
      // Cut at a blank: no word is cut in two.
      {"one line of 500 titles", oneLong, true, "…\n(texto completo em Detalhes)", " "},
      {"a line without blanks", std::string(3000, 'x'), true, "…\n(texto completo em Detalhes)", "x"},
      {"accented letters without blanks", accented, true, "…\n(texto completo em Detalhes)", "é"},
      {"a first line as long as the room", full, true, "… e mais 1 linha (texto completo em Detalhes)", "aaaa\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ListedText t = fittedText(c.text);
    EXPECT_TRUE(t.text.ends_with(c.ends)) << t.text;
    EXPECT_LE(linesOf(t.text), kMessageLines);
    EXPECT_LE(t.text.size(), kMessageChars);
    EXPECT_EQ(t.details, c.cut ? c.text : std::string());
    if (!c.cut) continue;
    const std::string shown = t.text.substr(0, t.text.find("…"));
    EXPECT_TRUE(c.text.starts_with(shown)) << "the first lines as written";
    if (std::string(c.lastShown) == " ")
      EXPECT_EQ(c.text.at(shown.size()), ' ') << shown.substr(shown.size() - 40);
    else
      EXPECT_TRUE(shown.ends_with(c.lastShown)) << shown.substr(shown.size() > 40 ? shown.size() - 40 : 0);
  }
}

// Every message and question goes through the cut, whatever the window
// wrote: what the box shows is short, "Detalhes" holds the rest.
TEST(ListingTest, EveryMessageAndQuestionIsCutOnItsWayToTheBox) {
  ScriptedDialogs dialogs;
  std::string tall = "Títulos sem boleto:";
  for (int i = 1; i <= 30; ++i) tall += "\nTítulo " + std::to_string(i) + " sem carteira";
  dialogs.expectMessage().expectQuestion(std::nullopt, DialogResult::Yes).expectMessage().expectError();
  dialogs.message(tall);
  EXPECT_EQ(askYesNoList(dialogs, listedText("Cancelar as notas?", numbered(9, "Nota "))), DialogResult::Yes);
  showList(dialogs, listedText("Números usados:", numbered(22)));
  dialogs.showError(tall);
  dialogs.verifyAllConsumed();
  const auto& shown = dialogs.shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_LE(linesOf(shown[0].text), kMessageLines);
  EXPECT_EQ(shown[0].details, tall);
  EXPECT_EQ(shown[1].text,
            "Cancelar as notas?\nNota 1\nNota 2\nNota 3\nNota 4\nNota 5\n… e mais 4 (lista completa em "
            "Detalhes)");
  EXPECT_EQ(shown[1].details, "Nota 1\nNota 2\nNota 3\nNota 4\nNota 5\nNota 6\nNota 7\nNota 8\nNota 9");
  EXPECT_NE(shown[2].text.find("… e mais 17"), std::string::npos);
  EXPECT_LE(linesOf(shown[3].text), kMessageLines);
  EXPECT_EQ(shown[3].details, tall);
  // The program ending on the system's request: no box waits for anyone, a
  // question is answered No.
  dialogs.silence();
  showList(dialogs, listedText("Números usados:", numbered(22)));
  EXPECT_EQ(askYesNoList(dialogs, listedText("Cancelar as notas?", numbered(9, "Nota "))), DialogResult::No);
  EXPECT_EQ(dialogs.shown().size(), 4u);
}

}  // namespace
}  // namespace lumenar::forms
