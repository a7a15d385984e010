// What one cell of a band puts on the page, kind by kind: labels and fields
// break into a line per line break, sums and system texts stay one text
// whatever they hold, prefix and suffix frame a field's words before it is
// broken, and a cell's background comes before its words and its borders
// after them.
#include <gtest/gtest.h>

#include "platform/report/report.h"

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

}  // namespace
}  // namespace lumenar::report
