// The main walk: a grouped listing with a stretching memo that runs over several
// pages. Each handler runs once per band print, in data order; sums, handler
// totals and "page n/m" come out right on every page.
#include <gtest/gtest.h>

#include <map>

#include "platform/report/report.h"
#include "platform/report/text_metrics.h"
#include "platform/report/value_format.h"

namespace lumenar::report {
namespace {

// The mask's three parts, split by semicolons, serve positive, negative and zero amounts. It is
// written with a comma for thousands and a point for decimals, yet the pages show Brazilian
// separators: 1234.56 prints as 1.234,56, as the totals test checks.
const char* kMoney = "#,###,##0.00;-#,###,##0.00;0.00";

// Builds a text too tall for one page's remaining room. A line break follows each word whose
// number divides by 17, so words 17, 34 up to 153 end a line and the last seven words form a
// tenth, which wrapping then splits further.
std::string longText() {
  std::string s;
  for (int i = 1; i <= 160; ++i) s += "palavra" + std::to_string(i) + (i % 17 ? " " : "\n");
  return s;
}

// SetUp fills the rows and works out the expected results on its own, and run() prints them while
// its handlers record what they saw. Tests then compare the two sides. GoogleTest builds a new
// fixture for each test, so counters start at zero, but a second run() within one test would add
// to the first one's.
struct ReportListing : ::testing::Test {
  MemoryTable rows{{"CLIENTE", "DATA", "VALOR", "OBS"}};
  std::map<std::string, int> calls;
  std::vector<std::string> detailOrder;
  std::vector<std::string> expectedOrder;
  std::vector<std::string> groupTotals;
  Decimal total;
  Decimal running;
  Layout layout;

  void SetUp() override {
    const struct {
      const char* client;
      int count;
    } clients[] = {{"Ana", 12}, {"Bruno", 20}, {"Carla", 14}};
    // Counts rows across all clients and does not restart per client, so n is the record's
    // zero-based place: 0 to 11 for Ana, 12 to 31 for Bruno, 32 to 45 for Carla.
    int n = 0;
    for (const auto& c : clients) {
      Decimal sum;
      for (int i = 0; i < c.count; ++i, ++n) {
        // Every amount is different, so the order check can tell any two rows apart. Row 5 alone
        // has a thousands separator to format; it brings Ana's total to 1298.31.
        const Decimal v = *Decimal::parse(n == 5 ? "1234.56" : std::to_string(n) + ".25");
        sum += v;
        total += v;
        // Row 14, the fifteenth record, is the only one with the long text. The memo test finds it
        // by recNo 15, as record numbers start at one.
        const std::string obs = n == 14 ? longText() : "item " + std::to_string(n);
        rows.append({std::string(c.client), makeDate(2024, 3, static_cast<unsigned>(1 + n % 28)), v, obs});
        expectedOrder.push_back(std::string(c.client) + "/" + v.toString());
      }
      groupTotals.push_back(sum.formatBr(2));
    }

    layout.name = "listagem";
    layout.page = PageSetup::paper("A5");
    layout.dataSource = "rows";
    layout.pageHeaders.push_back(makeBand(BandKind::PageHeader, "cab", 30,
                                          {makeLabel("titulo", {0, 0, 300, 16}, "Movimentação por cliente"),
                                           makeSystem("pagcab", {380, 0, 100, 16}, "Pag.: {page}/{pages}")}));
    Section group;
    group.name = "cliente";
    group.keyFields = {"CLIENTE"};
    group.headers.push_back(makeBand(BandKind::Header, "gcab", 18, {makeField("nome", {0, 0, 200, 16}, "CLIENTE")}));
    // The memo must stay third in the detail band, because the memo test reads its width and font
    // through elements[2]. Append new elements after it.
    Element memo = makeMemo("obs", {200, 0, 280, 14}, {});
    memo.field = "OBS";
    group.body.details.push_back(makeBand(BandKind::Detail, "det", 16,
                                          {makeField("data", {0, 0, 80, 14}, "DATA"),
                                           makeField("valor", {90, 0, 100, 14}, "VALOR", kMoney), memo}));
    // The footer shows the group total twice: gsoma is summed by the report, while gtotal starts
    // empty and is filled by the "grod" handler. The totals test expects both to match.
    group.footers.push_back(makeBand(BandKind::Footer, "grod", 18,
                                     {makeSum("gsoma", {90, 0, 100, 16}, "VALOR", kMoney),
                                      makeLabel("gtotal", {200, 0, 100, 16}, {})}));
    layout.body.sections.push_back(std::move(group));
    // A count needs no field, so the field name stays empty; the function is switched from summing
    // to counting on the next line.
    Element count = makeSum("qtd", {200, 0, 60, 16}, {});
    count.function = SumFunction::Count;
    layout.summaries.push_back(
        makeBand(BandKind::Summary, "resumo", 20, {makeSum("total", {90, 0, 100, 16}, "VALOR", kMoney), count}));
    layout.pageFooters.push_back(makeBand(BandKind::PageFooter, "rodape", 20,
                                          {makeSystem("pagina", {380, 0, 100, 16}, "Pag.: {page}/{pages}"),
                                           makeLabel("continua", {0, 0, 100, 16}, {})}));
  }

  // Prints the fixture's layout with a handler on each band. The report is built from the layout
  // here, so a test that changes the layout must do so before calling this.
  PageModel run() {
    Report r(layout);
    r.setData("rows", rows);
    // The band name is captured by value, since the handlers run later, inside r.run(), when the
    // loop variable is gone.
    for (const char* band : {"cab", "gcab", "resumo"})
      r.onBeforePrint(band, [this, band](PrintEvent&) { ++calls[band]; });
    r.onBeforePrint("det", [this](PrintEvent& ev) {
      ++calls["det"];
      const Decimal v = std::get<Decimal>(ev.value("VALOR"));
      running += v;
      detailOrder.push_back(db::toText(ev.value("CLIENTE")) + "/" + v.toString());
    });
    r.onBeforePrint("grod", [this](PrintEvent& ev) {
      ++calls["grod"];
      ev["gtotal"].text = running.formatBr(2);
      // Clearing the total here makes the next group start from zero. It works only because a
      // group's footer prints after its own details and before those of the next group.
      running = Decimal();
    });
    r.onBeforePrint("rodape", [this](PrintEvent& ev) {
      ++calls["rodape"];
      // The handler relies on lastPage being known when the footer prints, so that every page but
      // the final one gets the notice.
      ev["continua"].text = ev.lastPage ? "" : "Continua...";
    });
    return r.run();
  }

  // Counts a band's prints without the continuations, as a detail split over two pages is two
  // entries in the model but a single call of its handler.
  static int prints(const PageModel& m, const std::string& band) {
    int n = 0;
    for (int i : m.printsOf(band)) n += m.bands[static_cast<std::size_t>(i)].continuation ? 0 : 1;
    return n;
  }
};

TEST_F(ReportListing, EachHandlerRunsOncePerBandPrintInDataOrder) {
  const PageModel m = run();
  // Fewer than three pages would leave no middle page, and the per-page counts below would prove
  // little.
  ASSERT_GE(m.pageCount(), 3);
  EXPECT_EQ(calls["det"], 46);
  EXPECT_EQ(calls["gcab"], 3);
  EXPECT_EQ(calls["grod"], 3);
  EXPECT_EQ(calls["resumo"], 1);
  EXPECT_EQ(calls["cab"], m.pageCount());
  EXPECT_EQ(calls["rodape"], m.pageCount());
  for (const char* band : {"cab", "gcab", "det", "grod", "resumo", "rodape"})
    EXPECT_EQ(calls[band], prints(m, band)) << band;
  EXPECT_EQ(detailOrder, expectedOrder);
}

TEST_F(ReportListing, GroupAndReportTotals) {
  const PageModel m = run();
  EXPECT_EQ(m.texts("grod", "gsoma"), groupTotals);
  EXPECT_EQ(m.texts("grod", "gtotal"), groupTotals) << "a handler's running total agrees with the sums";
  EXPECT_EQ(m.texts("resumo", "total"), std::vector<std::string>{total.formatBr(2)});
  EXPECT_EQ(m.texts("resumo", "qtd"), std::vector<std::string>{"46"});
  // Index 5 is the sixth record. It comes before the split memo, so no continuation print has
  // shifted the index.
  EXPECT_EQ(m.text(m.printsOf("det")[5], "valor"), "1.234,56");
}

TEST_F(ReportListing, PageNOfMOnEveryPage) {
  const PageModel m = run();
  const std::string n = std::to_string(m.pageCount());
  const std::vector<std::string> footers = m.texts("rodape", "pagina");
  const std::vector<std::string> headers = m.texts("cab", "pagcab");
  const std::vector<std::string> continues = m.texts("rodape", "continua");
  ASSERT_EQ(footers.size(), static_cast<std::size_t>(m.pageCount()));
  for (int p = 0; p < m.pageCount(); ++p) {
    const std::string expected = "Pag.: " + std::to_string(p + 1) + "/" + n;
    EXPECT_EQ(footers[static_cast<std::size_t>(p)], expected);
    EXPECT_EQ(headers[static_cast<std::size_t>(p)], expected);
    // Page indexes start at zero while the printed numbers start at one. This line also proves
    // that the footers are listed in page order, one on each page.
    EXPECT_EQ(m.bands[static_cast<std::size_t>(m.printsOf("rodape")[static_cast<std::size_t>(p)])].page, p);
    EXPECT_EQ(continues[static_cast<std::size_t>(p)], p + 1 < m.pageCount() ? "Continua..." : "");
  }
}

TEST_F(ReportListing, LongMemoContinuesOnTheNextPageWithoutLosingLines) {
  const PageModel m = run();
  std::vector<int> parts;
  for (int i : m.printsOf("det"))
    if (m.bands[static_cast<std::size_t>(i)].recNo == 15) parts.push_back(i);
  ASSERT_GE(parts.size(), 2u) << "the memo of the fifteenth record is split";
  std::string printed;
  // Joins the pieces with a line break, as the expected text below is joined, so a line dropped or
  // repeated at the page break makes the two differ.
  for (int i : parts) printed += (printed.empty() ? "" : "\n") + m.text(i, "obs");
  const Element& memo = layout.body.sections[0].body.details[0].elements[2];
  std::string expected;
  for (const std::string& line : wrapText(longText(), memo.rect.w, memo.font, approximateMetrics()))
    expected += (expected.empty() ? "" : "\n") + line;
  EXPECT_EQ(printed, expected);
  EXPECT_TRUE(m.bands[static_cast<std::size_t>(parts[1])].continuation);
  EXPECT_GT(m.bands[static_cast<std::size_t>(parts[1])].page, m.bands[static_cast<std::size_t>(parts[0])].page);
  EXPECT_EQ(m.text(parts[1], "valor"), "") << "only the memo continues";
}

TEST_F(ReportListing, ARowMovedToTheNextPageTakesItsPageNumberAndPlaceAlong) {
  // The page number goes into the detail band itself, so a row that is laid out near the bottom
  // and then moved must show the number of the page it ends up on.
  layout.body.sections[0].body.details[0].elements.push_back(makeSystem("pagdet", {0, 0, 80, 14}, "{page}/{pages}"));
  const PageModel m = run();
  const std::string n = std::to_string(m.pageCount());
  int movedWhole = 0;
  int lastPage = 0;
  for (int i : m.printsOf("det")) {
    const BandPrint b = m.bands[static_cast<std::size_t>(i)];
    if (b.continuation) continue;  // only the memo's lines go on
    movedWhole += b.page > lastPage ? 1 : 0;
    lastPage = b.page;
    EXPECT_EQ(m.text(i, "pagdet"), std::to_string(b.page + 1) + "/" + n) << "record " << b.recNo;
  }
  EXPECT_GE(movedWhole, 1) << "some row did not fit and went to the next page whole";
  // Every item stands inside the band print it belongs to, on that print's page.
  for (int p = 0; p < m.pageCount(); ++p) {
    for (const PageItem& item : m.itemsOf(p)) {
      const BandPrint b = m.bands[static_cast<std::size_t>(item.bandPrint)];
      EXPECT_EQ(b.page, p) << b.name;
      if (const auto* t = std::get_if<TextItem>(&item.shape)) {
        // The small tolerance absorbs floating-point rounding. Only the text's top edge is held
        // between the band's top and bottom, here and in the next check.
        EXPECT_GE(t->rect.y, b.rect.y - 1e-6) << b.name << " " << t->text;
        EXPECT_LE(t->rect.y, b.rect.bottom() + 1e-6) << b.name << " " << t->text;
      }
    }
  }
}

TEST_F(ReportListing, BodyBandsStayClearOfThePageFooter) {
  const PageModel m = run();
  // The 20 is the height of the "rodape" band, so the limit is the footer's top edge. Change both
  // together.
  const double limit = layout.page.height - layout.page.marginBottom - 20;
  for (const BandPrint& b : m.bands) {
    if (b.kind == BandKind::PageFooter) continue;
    EXPECT_LE(b.rect.bottom(), limit + 1e-6) << b.name << " on page " << b.page;
  }
}

// Runs one report object twice, without handlers, so that sums, page counts or a row position left
// over from the first run would show up as different page text.
TEST_F(ReportListing, RunningTwiceGivesTheSamePages) {
  Report r(layout);
  r.setData("rows", rows);
  const PageModel a = r.run();
  const PageModel b = r.run();
  ASSERT_EQ(a.pageCount(), b.pageCount());
  for (int p = 0; p < a.pageCount(); ++p) EXPECT_EQ(a.pageText(p), b.pageText(p));
}

}  // namespace
}  // namespace lumenar::report
