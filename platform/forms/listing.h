#pragma once
// Lists in messages (NF-e numbers, titles, files, refused lines): a box shows
// a few of them and how many more there are, and the whole list goes under
// its "Detalhes", a text box that scrolls. Any other text too long for a box
// is cut the same way, so no message grows taller than the screen and its
// buttons always stay in reach.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/dialogs.h"

namespace lumenar::forms {

// One item a line, or the items in a sentence ("títulos 12, 15 e 18").
enum class ListStyle { Lines, Inline };

struct ListedText {
  std::string text;     // what the box shows
  std::string details;  // the whole list (or text), empty when nothing was left out
};

// Items shown before the rest is counted.
inline constexpr std::size_t kListedLines = 5;
inline constexpr std::size_t kListedInline = 10;

// head, the first items, "… e mais N (lista completa em Detalhes)" when some
// are left out, then tail. Lines: head, each item and tail on lines of their
// own; Inline: head, the items joined by ", " and " e ", and tail run on as
// written ("Títulos não enviados: " + items + ".").
ListedText listedText(std::string_view head, const std::vector<std::string>& items, std::string_view tail = {},
                      ListStyle style = ListStyle::Lines);

// Lines and characters a box's text holds before it is cut.
inline constexpr std::size_t kMessageLines = 16;
inline constexpr std::size_t kMessageChars = 1600;

// A text as a box shows it: within kMessageLines lines and kMessageChars
// characters, else its first lines and "… e mais N linhas (texto completo
// em Detalhes)", the whole text in details.
ListedText fittedText(std::string_view text);

// A box's request as it is shown: a message's or question's text fitted, what
// was left out (and any details it had) under "Detalhes".
DialogRequest fittedRequest(const DialogRequest& request);

// A message that lists things; a Yes/No question that does.
void showList(Dialogs& dialogs, const ListedText& listed, std::string_view caption = {});
DialogResult askYesNoList(Dialogs& dialogs, const ListedText& listed, std::string_view caption = "Atenção");

}  // namespace lumenar::forms
