// How the guides' Markdown is read: which bold texts are captions, where a
// menu path splits, what is code, which links are the project's files, and
// the forms of a caption a guide may quote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/guide_text.h"

namespace lumenar::app::test {
namespace {

using Paths = std::vector<std::vector<std::string>>;

Paths pathsOf(const std::string& markdown) {
  Paths out;
  for (const QuotedCaption& q : quotedCaptions(markdown)) out.push_back(q.path);
  return out;
}

TEST(GuideText, BoldTextsAreCaptionsAndMenuPaths) {
  const struct {
    const char* markdown;
    Paths captions;
  } cases[] = {
      {"Press **Baixar** and then **Sair**.", {{"Baixar"}, {"Sair"}}},
      {"**Relatórios > Estoque > Mais vendidos** prints", {{"Relatórios", "Estoque", "Mais vendidos"}}},
      {"the buttons **>** and **<** move it", {{">"}, {"<"}}},
      {"a path that\n**wraps over > two\nlines** still reads", {{"wraps over", "two lines"}}},
      {"`**not this**` nor\n```\n**nor this**\n```\nbut **this**", {{"this"}}},
      {"a lone ** stays text", {}},
      {"| **F5-Total** | sums |", {{"F5-Total"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(pathsOf(c.markdown), c.captions) << c.markdown;
  const std::vector<QuotedCaption> lines = quotedCaptions("one\n\n**two**\nthree **four**");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].line, 3);
  EXPECT_EQ(lines[1].line, 4);
}

TEST(GuideText, LinksAreTheProjectsFilesAndPictures) {
  const std::vector<GuideLink> found = links(
      "See [sales](docs/sales.md#counter), ![menu](img/Tmenu1.png), [site](https://example.com),\n"
      "[here](#top) and `[code](x.md)`.");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].target, "docs/sales.md");
  EXPECT_FALSE(found[0].picture);
  EXPECT_EQ(found[1].target, "img/Tmenu1.png");
  EXPECT_TRUE(found[1].picture);
  EXPECT_EQ(found[1].line, 1);
}

TEST(GuideText, ACaptionIsQuotedWithoutMarksEachLineOrWhole) {
  const struct {
    const char* caption;
    std::vector<std::string> forms;
  } cases[] = {
      {"&Sair", {"Sair"}},
      {"P&&D", {"P&D"}},
      {"Vendas\nF2", {"Vendas F2", "Vendas", "F2"}},
      {"Excluir histórico de vendas ", {"Excluir histórico de vendas"}},
      {"Empresa:", {"Empresa"}},
      {"", {}},
      {"  ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(quotableForms(c.caption), c.forms) << c.caption;
}

}  // namespace
}  // namespace lumenar::app::test
