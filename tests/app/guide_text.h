#pragma once
// What the user guides (README.md, docs/*.md) say of the program, read from
// their Markdown: the captions they quote, the pictures they show and the
// pages they link. A caption of a menu, button, page, box or window is
// written in bold as the program shows it (**Baixar**), a menu path as one
// bold text with " > " between its captions (**Relatórios > Estoque >
// Mais vendidos**); text in code spans and code blocks is not read.
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::app::test {

// A bold text of a guide: its captions (one, or a menu path's) and its line.
struct QuotedCaption {
  int line = 0;
  std::vector<std::string> path;
};

// A link of a guide: "img/TFormctarec.png", "docs/sales.md", with its line.
struct GuideLink {
  int line = 0;
  std::string target;
  bool picture = false;
};

std::vector<QuotedCaption> quotedCaptions(std::string_view markdown);
// Links to files of the project: web addresses and anchors of the same page
// are left out; "file.md#part" gives "file.md".
std::vector<GuideLink> links(std::string_view markdown);

// The forms of a caption a guide may quote: without the accelerator marks
// ("&Sair" is "Sair"), each line of a caption of several ("Vendas\nF2":
// "Vendas", "F2" and "Vendas F2"), without blanks around it and without a
// final ":"; none for a caption without text.
std::vector<std::string> quotableForms(std::string_view caption);

}  // namespace lumenar::app::test
