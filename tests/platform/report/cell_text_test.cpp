// What one cell of a band puts on the page, kind by kind: labels and fields
// break into a line per line break, sums and system texts stay one text
// whatever they hold, prefix and suffix frame a field's words before it is
// broken, and a cell's background comes before its words and its borders
// after them.
#include <gtest/gtest.h>

#include "platform/report/report.h"
#include "platform/report/text_fit.h"
#include "platform/report/text_metrics.h"

namespace lumenar::report {
namespace {

// What an element's items are on the page, in order: a text's words, "box"
// or "line" for the others; and the tops of its texts.
struct Shown {
  std::vector<std::string> items;
  std::vector<double> tops;
};

Shown shownBy(const PageModel& m, std::string_view element) {
  Shown s;
  for (const Page& page : m.pages)
    for (const PageItem& item : page.items) {
      if (item.element != element) continue;
      if (const auto* t = std::get_if<TextItem>(&item.shape)) {
        s.items.push_back(t->text);
        s.tops.push_back(t->rect.y);
      } else {
        s.items.push_back(std::holds_alternative<BoxItem>(item.shape) ? "box" : "line");
      }
    }
  return s;
}

TEST(ReportCellText, EachKindOfCellGivesItsTextsAsItShouldOnThePage) {
  const Rect at{0, 2, 200, 12};
  const auto framed = [&](Element e, std::string prefix, std::string suffix) {
    e.prefix = std::move(prefix);
    e.suffix = std::move(suffix);
    return e;
  };
  Element background = makeField("c", at, "TEXTO");
  background.background = Color::black();
  Element borders = makeLabel("c", at, "um");
  borders.borders.top = 1;
  borders.borders.left = 1;
  Element both = makeField("c", at, "TEXTO");
  both.background = Color::white();
  both.borders.bottom = 1;
  const struct {
    const char* what;
    Element cell;
    db::Value texto;
    std::vector<std::string> items;
    bool summary = false;  // in the report's summary, after every record was summed
  } cases[] = {
      {"label of one line", makeLabel("c", at, "um"), std::string("x"), {"um"}},
      {"label of two lines", makeLabel("c", at, "um\ndois"), std::string("x"), {"um", "dois"}},
      {"label with a line break at its end", makeLabel("c", at, "um\r\n"), std::string("x"), {"um"}},
      {"empty label", makeLabel("c", at, ""), std::string("x"), {""}},
      {"field of one line", makeField("c", at, "TEXTO"), std::string("um"), {"um"}},
      {"field of lines", makeField("c", at, "TEXTO"), std::string("um\r\ndois\ntres"), {"um", "dois", "tres"}},
      {"null field", makeField("c", at, "TEXTO"), db::Value(), {""}},
      {"masked amount", makeField("c", at, "VALOR", "#,##0.00"), std::string("x"), {"1.234,50"}},
      {"framed field", framed(makeField("c", at, "TEXTO"), "R$ ", " ok"), std::string("um"), {"R$ um ok"}},
      {"field framed by a line break", framed(makeField("c", at, "TEXTO"), "de\n", {}), std::string("um"),
       {"de", "um"}},
      {"sum framed by a line break", framed(makeSum("c", at, "VALOR", "0.00"), "total\n", {}), std::string("x"),
       {"total\n1234,50"},
       true},
      {"system text with a line break", makeSystem("c", at, "n.{recno}\nfim"), std::string("x"), {"n.1\nfim"}},
      {"field on a background", background, std::string("um"), {"box", "um"}},
      {"label with borders", borders, std::string("x"), {"um", "line", "line"}},
      {"field of lines on a background with a border", both, std::string("um\ndois"),
       {"box", "um", "dois", "line"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryTable rows({"TEXTO", "VALOR"});
    rows.append({c.texto, db::Value(*Decimal::parse("1234.5"))});
    Layout l;
    l.dataSource = "rows";
    if (c.summary)
      l.summaries.push_back(makeBand(BandKind::Summary, "resumo", 40, {c.cell}));
    else
      l.body.details.push_back(makeBand(BandKind::Detail, "det", 40, {c.cell}));
    Report r(l);
    r.setData("rows", rows);
    const Shown shown = shownBy(r.run(), "c");
    EXPECT_EQ(shown.items, c.items);
    // Lines stand one under the other from the cell's top.
    for (std::size_t k = 1; k < shown.tops.size(); ++k) EXPECT_GT(shown.tops[k], shown.tops[k - 1]);
  }
}

// A text wider than its element takes the room its line leaves, as its
// alignment grows it, up to the next element or rule; a word no room holds is
// shortened visibly in the page model itself (so the text save says the
// same), a figure as "#" signs; a text an element tall enough for two lines
// holds is wrapped there. Measured with the engine's fixed metrics.
TEST(ReportCellText, ATextTooWideForItsElementTakesTheRoomItsLineLeaves) {
  const TextMetrics& m = approximateMetrics();
  const Font f;
  const std::string title = "Vendas de Clientes Carlos Eduardo Souza Casa Bela Vista 17/01/2020 a 17/12/2026";
  const double titleWidth = m.width(f, title);
  struct Case {
    const char* what;
    std::vector<Element> elements;
    std::string text;  // the first element's text on the page
    Rect rect;         // where it stands (its band at the page's margin)
  };
  const auto label = [](const char* name, Rect r, std::string text, HAlign a = HAlign::Left) {
    Element e = makeLabel(name, r, std::move(text));
    e.align = a;
    return e;
  };
  const double margin = mmToUnits(10);
  const double width = PageSetup{}.contentWidth();
  const Case cases[] = {
      {"a centred title with paper to spare grows to both sides",
       {label("t", {200, 0, 300, 14}, title, HAlign::Center)},
       title,
       {margin + 350 - titleWidth / 2, 14, titleWidth, 14}},
      {"a text aligned left grows to the right, up to its neighbour",
       {label("a", {0, 0, 40, 14}, "Quantidade"), label("b", {100, 0, 40, 14}, "Preço")},
       "Quantidade",
       {margin, 14, m.width(f, "Quantidade"), 14}},
      {"a text aligned right grows to the left, up to a rule",
       {label("a", {100, 0, 40, 14}, "Quantidade", HAlign::Right), makeLine("r", {60, 0, 0, 14})},
       "Quantidade",
       {margin + 140 - m.width(f, "Quantidade"), 14, m.width(f, "Quantidade"), 14}},
      {"no room for a word: the letters that fit its own element, said to be cut",
       {label("a", {0, 0, 40, 14}, "Paralelepípedos"), label("b", {40, 0, 40, 14}, "x")},
       shortened("Paralelepípedos", 40, f, m),
       {margin, 14, 40, 14}},
      {"no room for a figure: signs, never another figure",
       {label("a", {0, 0, 20, 14}, "1.234.567,89"), label("b", {20, 0, 40, 14}, "x")},
       "###",
       {margin, 14, 20, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout l;
    l.titles.push_back(makeBand(BandKind::Title, "titulo", 40, c.elements));
    const PageModel model = Report(l).run();
    const auto* t = std::get_if<TextItem>(&model.pages[0].items[0].shape);
    ASSERT_TRUE(t);
    if (c.text == "###")
      EXPECT_TRUE(!t->text.empty() && t->text.find_first_not_of('#') == std::string::npos) << t->text;
    else
      EXPECT_EQ(t->text, c.text);
    EXPECT_NEAR(t->rect.x, c.rect.x, 0.01);
    EXPECT_NEAR(t->rect.w, c.rect.w, 0.01);
    EXPECT_LE(t->rect.right(), margin + width + 0.01);
  }
  const std::string cut = shortened("Banco do Brasil S.A.", 40, f, m);
  ASSERT_TRUE(cut.ends_with("…")) << cut;
  EXPECT_TRUE(std::string_view("Banco do Brasil S.A.").starts_with(cut.substr(0, cut.size() - 3))) << cut;
  EXPECT_GT(cut.size(), 3u) << "some words, not the sign alone";
  EXPECT_LE(m.width(f, cut), 40);
  // Room for two lines: the text is wrapped within its element.
  Layout l;
  l.titles.push_back(makeBand(BandKind::Title, "titulo", 40, {label("a", {0, 0, 60, 30}, "Comissão de vendas"),
                                                               label("b", {60, 0, 60, 30}, "x")}));
  const Shown shown = shownBy(Report(l).run(), "a");
  EXPECT_EQ(shown.items, (std::vector<std::string>{"Comissão", "de vendas"}));
}

// Words no room holds on their line, in the order of the rules: set smaller
// down to 85%, then wrapped at their blanks into lines as wide as the room,
// the band growing and what stood below going down with them, so a title
// naming the report's filters keeps them all; a listing's row (a detail
// band's narrow column) stays one line and says it was cut. Whatever the page
// shows, the item keeps the value whole for the saves that are data.
TEST(ReportCellText, WordsNoRoomHoldsAreWrappedWhereTheBandMayGrowAndCutInAListingsRow) {
  const TextMetrics& m = approximateMetrics();
  const Font f;
  const std::string title = "Vendas de Clientes Carlos Eduardo Souza Casa Bela Vista Materiais de Construção Ltda "
                            "18/01/2020 a 18/12/2026";
  const auto texts = [](const PageModel& model, std::string_view element) {
    std::vector<const TextItem*> out;
    for (const PageItem& item : model.pages[0].items)
      if (const auto* t = std::get_if<TextItem>(&item.shape); t && item.element == element) out.push_back(t);
    return out;
  };
  {
    SCOPED_TRACE("a title wider than the band, with a page number beside it and captions below it");
    Layout l;
    l.pageHeaders.push_back(makeBand(BandKind::PageHeader, "cabecalho", 30,
                                     {makeLabel("titulo", {0, 0, 380, 14}, title),
                                      makeLabel("pagina", {410, 0, 100, 14}, "Pág. 1/1"),
                                      makeLabel("codigo", {0, 16, 50, 12}, "Código")}));
    const PageModel model = Report(l).run();
    const std::vector<const TextItem*> lines = texts(model, "titulo");
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const TextItem* t : lines) {
      joined += (joined.empty() ? "" : " ") + t->text;
      EXPECT_LE(m.width(*t->font, t->text), t->rect.w + 0.01) << t->text;
      EXPECT_LE(t->rect.right(), 410 + mmToUnits(10)) << "clear of the page number";
    }
    EXPECT_EQ(joined, title) << "every word, the period among them";
    EXPECT_EQ(lines[0]->part, TextPart::First);
    EXPECT_EQ(lines[0]->value(), title);
    EXPECT_EQ(lines[1]->part, TextPart::Following);
    const TextItem* caption = texts(model, "codigo").at(0);
    EXPECT_GE(caption->rect.y, lines.back()->rect.bottom() - 0.01) << "the caption went down below the title";
    EXPECT_GT(model.bands[0].rect.h, 30) << "the band grew";
  }
  {
    SCOPED_TRACE("a listing's narrow column: one line, said to be cut, the value kept");
    Layout l;
    l.body.details.push_back(makeBand(BandKind::Detail, "linha", 14,
                                      {makeLabel("nome", {0, 0, 60, 14}, "Cobrança simples BB 30 dias"),
                                       makeLabel("valor", {62, 0, 60, 14}, "1.234,56")}));
    const PageModel model = Report(l).run();
    const std::vector<const TextItem*> cells = texts(model, "nome");
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_TRUE(cells[0]->text.ends_with("…")) << cells[0]->text;
    EXPECT_EQ(cells[0]->part, TextPart::Cut);
    EXPECT_EQ(cells[0]->value(), "Cobrança simples BB 30 dias");
    EXPECT_DOUBLE_EQ(model.bands[0].rect.h, 14);
  }
  {
    SCOPED_TRACE("a little too wide: smaller, one line");
    Layout l;
    const std::string caption = "Total Período";
    const double need = m.width(f, caption);
    l.titles.push_back(makeBand(BandKind::Title, "t", 14,
                                {makeLabel("a", {0, 0, need * 0.93, 14}, caption),
                                 makeLabel("b", {need * 0.93, 0, 40, 14}, "x")}));
    const PageModel model = Report(l).run();
    const std::vector<const TextItem*> cells = texts(model, "a");
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->text, caption);
    EXPECT_LT(cells[0]->font->size, f.size);
    EXPECT_GE(cells[0]->font->size, f.size * 0.85 - 0.05);
  }
}

}  // namespace
}  // namespace lumenar::report
