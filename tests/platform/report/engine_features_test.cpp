// Engine features beyond the main walk: sub-details, run-time changes made by
// handlers, group keys, page breaks, label columns, continuous paper, empty
// data, keep-together, pictures and the errors a layout can hit.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/report/report.h"

namespace lumenar::report {
namespace {

// Runs small in-memory tables through layouts built in code and checks the resulting page model:
// which bands printed, in what order, on which page and where, and what texts they carry. numbers
// supplies the rows, and listing a layout of one detail band that many tests extend before handing
// it to a Report. Data is bound under the name the layout gives as its source, and handlers under
// a band's or element's name, both before run. Some tests run one report again after changing a
// section or a group key, and expect the next run to follow the change.
const char* kMoney = "#,###,##0.00;-#,###,##0.00;0.00";

db::Value money(const char* s) { return *Decimal::parse(s); }

// Row i holds N = i, VALOR = 10 * i and CUSTO = i, so expected figures follow from the row number.
// Names come in neighbouring pairs with the same initial, which gives groups of two by first
// letter, and start over at row 11. With n = 0 the table still has its columns.
MemoryTable numbers(int n) {
  MemoryTable t({"N", "NOME", "VALOR", "CUSTO"});
  const char* names[] = {"Ana", "Alice", "Bruno", "Beatriz", "Carla", "Caio", "Davi", "Dora", "Elias", "Eva"};
  for (int i = 1; i <= n; ++i)
    t.append({std::int64_t{i}, std::string(names[(i - 1) % 10]), Decimal::fromInt(i * 10), Decimal::fromInt(i)});
  return t;
}

Layout listing(std::vector<Element> detail, double height = 20) {
  Layout l;
  l.dataSource = "rows";
  l.body.details.push_back(makeBand(BandKind::Detail, "det", height, std::move(detail)));
  return l;
}

TEST(ReportSubDetail, WalksTheItemsOfEachDocument) {
  MemoryTable docs({"nNF", "CLIENTE"});
  docs.append({std::int64_t{1}, std::string("Ana")});
  docs.append({std::int64_t{2}, std::string("Bruno")});
  docs.append({std::int64_t{3}, std::string("Carla")});
  MemoryTable items({"nNF", "PRODUTO", "VALOR"});
  items.append({std::int64_t{1}, std::string("Parafuso"), money("1.50")});
  items.append({std::int64_t{1}, std::string("Porca"), money("0.75")});
  items.append({std::int64_t{3}, std::string("Arruela"), money("0.10")});
  items.append({std::int64_t{3}, std::string("Broca"), money("12.00")});
  items.append({std::int64_t{3}, std::string("Serra"), money("30.00")});
  // Ties the items to the current document, so the walk over them sees only the rows with its nNF.
  // Document 2 has none, which is the case of an empty sub-detail.
  items.setMaster(&docs, "nNF", "nNF");

  Layout l;
  l.dataSource = "docs";
  l.body.details.push_back(makeBand(BandKind::Detail, "doc", 20, {makeField("cliente", {0, 0, 200, 16}, "CLIENTE")}));
  Section sub;
  sub.kind = SectionKind::SubDetail;
  sub.name = "itens";
  sub.dataSource = "itens";
  sub.headers.push_back(makeBand(BandKind::Header, "icab", 16, {makeLabel("cab", {0, 0, 100, 14}, "Itens")}));
  sub.body.details.push_back(makeBand(BandKind::Detail, "item", 16, {makeField("produto", {20, 0, 200, 14}, "PRODUTO")}));
  // With no scope given, this sum covers the items of one document: 1.50 + 0.75, then 0.10 + 12.00
  // + 30.00.
  sub.footers.push_back(makeBand(BandKind::Footer, "irod", 16, {makeSum("isoma", {20, 0, 100, 14}, "VALOR", kMoney)}));
  l.body.sections.push_back(sub);
  l.summaries.push_back(makeBand(BandKind::Summary, "resumo", 16,
                                 {makeSum("geral", {20, 0, 100, 14}, "VALOR", kMoney, SumScope::Report)}));
  // The summary's sum needs its own source, as docs has no VALOR. Report scope carries it over all
  // the documents: 2.25 + 42.10 = 44.35.
  l.summaries.back().elements[0].dataSource = "itens";

  Report r(l);
  r.setData("docs", docs);
  r.setData("itens", items);
  PageModel m = r.run();
  EXPECT_EQ(m.texts("doc", "cliente"), (std::vector<std::string>{"Ana", "Bruno", "Carla"}));
  EXPECT_EQ(m.texts("item", "produto"), (std::vector<std::string>{"Parafuso", "Porca", "Arruela", "Broca", "Serra"}));
  EXPECT_EQ(m.texts("irod", "isoma"), (std::vector<std::string>{"2,25", "42,10"})) << "no header or footer without items";
  EXPECT_EQ(m.texts("resumo", "geral"), std::vector<std::string>{"44,35"});
  std::vector<std::string> order;
  for (const BandPrint& b : m.bands) order.push_back(b.name);
  EXPECT_EQ(order, (std::vector<std::string>{"doc", "icab", "item", "item", "irod", "doc", "doc", "icab", "item",
                                             "item", "item", "irod", "resumo"}));

  // Set on the built report, it applies to the next run, where Bruno's empty sub-detail prints a
  // footer with a zero total.
  r.section("itens").printIfEmpty = true;
  m = r.run();
  EXPECT_EQ(m.texts("irod", "isoma"), (std::vector<std::string>{"2,25", "0,00", "42,10"}));
}

TEST(ReportHandlers, ChangeHeightsVisibilityAndBindingsAtRunTime) {
  MemoryTable rows = numbers(10);
  Report r(listing({makeField("n", {0, 0, 40, 16}, "N"), makeField("valor", {50, 0, 80, 16}, "VALOR", kMoney),
                    makeLabel("marca", {140, 0, 40, 16}, "*")}));
  r.setData("rows", rows);
  int handled = 0;
  // What the handler writes to the band's height and to its elements stays for later records, so
  // each is set on every call. Were the height set only at row 3, the rows after it would stay
  // hidden as well.
  r.onBeforePrint("det", [&](PrintEvent& ev) {
    ++handled;
    const std::int64_t n = db::toInt64(ev.value("N"));
    ev.band.height = n == 3 ? 0 : 20;       // hidden, still handled
    ev.print = n != 4;                      // skipped
    ev["valor"].field = n % 2 ? "VALOR" : "CUSTO";
    ev["marca"].visible = n == 5;
  });
  // Refuses one element and not its band: row 6 still prints, and its n reads back as an empty
  // text, which keeps the list at eight entries.
  r.onElementPrint("n", [](PrintEvent& ev) { ev.print = db::toInt64(ev.value("N")) != 6; });
  const PageModel m = r.run();
  EXPECT_EQ(handled, 10);
  EXPECT_EQ(m.printsOf("det").size(), 8u);
  EXPECT_EQ(m.texts("det", "valor"),
            (std::vector<std::string>{"10,00", "2,00", "50,00", "6,00", "70,00", "8,00", "90,00", "10,00"}));
  EXPECT_EQ(m.texts("det", "n"), (std::vector<std::string>{"1", "2", "5", "", "7", "8", "9", "10"}));
  EXPECT_EQ(m.texts("det", "marca"), (std::vector<std::string>{"", "", "*", "", "", "", "", ""}));
  EXPECT_EQ(r.element("marca").visible, false) << "changes stay until a handler changes them again";
}

TEST(ReportHandlers, ChildBandsFollowTheirParentAndAfterPrintRunsOncePerPrint) {
  MemoryTable rows = numbers(4);
  Layout l = listing({makeField("n", {0, 0, 40, 16}, "N")});
  l.body.details[0].children.push_back(makeBand(BandKind::Child, "filho", 12, {makeField("nome", {20, 0, 100, 12}, "NOME")}));
  Report r(l);
  r.setData("rows", rows);
  std::vector<std::string> events;
  // Row 2 is refused before printing, so neither its after-print handler nor its child band's
  // handler runs. For the other rows the parent's after-print comes before the child is handled.
  r.onBeforePrint("det", [&](PrintEvent& ev) { ev.print = db::toInt64(ev.value("N")) != 2; });
  r.onAfterPrint("det", [&](PrintEvent& ev) { events.push_back("after " + db::toText(ev.value("N"))); });
  r.onBeforePrint("filho", [&](PrintEvent& ev) { events.push_back("child " + db::toText(ev.value("N"))); });
  const PageModel m = r.run();
  EXPECT_EQ(events, (std::vector<std::string>{"after 1", "child 1", "after 3", "child 3", "after 4", "child 4"}));
  std::vector<std::string> order;
  for (const BandPrint& b : m.bands) order.push_back(b.name);
  EXPECT_EQ(order, (std::vector<std::string>{"det", "filho", "det", "filho", "det", "filho"}));
  EXPECT_DOUBLE_EQ(m.bands[1].rect.y, m.bands[0].rect.bottom());
}

TEST(ReportGroups, KeyFromACallbackOrFieldsChosenAtRunTime) {
  MemoryTable rows = numbers(6);  // Ana Alice Bruno Beatriz Carla Caio
  Layout l = listing({makeField("nome", {0, 0, 100, 16}, "NOME")});
  Section g;
  g.name = "letra";
  g.keyFields = {"NOME"};
  g.body.details = std::move(l.body.details);
  g.headers.push_back(makeBand(BandKind::Header, "gcab", 16, {makeField("inicial", {0, 0, 100, 16}, "NOME")}));
  Element count = makeSum("qtd", {0, 0, 40, 16}, {});
  count.function = SumFunction::Count;
  g.footers.push_back(makeBand(BandKind::Footer, "grod", 16, {count, makeField("seguinte", {50, 0, 100, 16}, "NOME")}));
  // A moved-from vector has no promised content; clearing it makes sure no detail is left outside
  // the group.
  l.body.details.clear();
  l.body.sections.push_back(g);
  Report r(l);
  r.setData("rows", rows);
  EXPECT_EQ(r.run().texts("grod", "qtd").size(), 6u) << "every name its own group";

  // Takes over from the key field with the first byte of the name, enough for these plain ASCII
  // names. Neighbouring rows share it, so six records make three groups.
  r.setGroupKey("letra", [](const ReportData& d) { return db::toText(*d.find("NOME")).substr(0, 1); });
  PageModel m = r.run();
  EXPECT_EQ(m.texts("gcab", "inicial"), (std::vector<std::string>{"Ana", "Bruno", "Carla"}));
  EXPECT_EQ(m.texts("grod", "qtd"), (std::vector<std::string>{"2", "2", "2"}));
  EXPECT_EQ(m.texts("grod", "seguinte"), (std::vector<std::string>{"Bruno", "Carla", "Caio"}))
      << "a footer prints once the key changed: it reads the next group's first record (the last at the end)";

  r.setGroupFields("letra", {"N"});
  EXPECT_EQ(r.run().texts("grod", "qtd").size(), 6u);
}

TEST(ReportPages, NewPageAfterEachGroupLeavesNoBlankPage) {
  MemoryTable rows = numbers(6);
  Layout l = listing({makeField("nome", {0, 0, 100, 16}, "NOME")});
  Section g;
  g.name = "letra";
  // The break follows the last group too, which is why the summary gets a page of its own.
  g.newPageAfter = true;
  g.body.details = std::move(l.body.details);
  l.body.details.clear();
  g.headers.push_back(makeBand(BandKind::Header, "gcab", 16, {makeField("inicial", {0, 0, 100, 16}, "NOME")}));
  l.body.sections.push_back(g);
  l.summaries.push_back(makeBand(BandKind::Summary, "fim", 16, {makeLabel("fim", {0, 0, 100, 16}, "Fim")}));
  Report r(l);
  r.setData("rows", rows);
  r.setGroupKey("letra", [](const ReportData& d) { return db::toText(*d.find("NOME")).substr(0, 1); });
  const PageModel m = r.run();
  ASSERT_EQ(m.pageCount(), 4) << "three groups, then the summary";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.bands[static_cast<std::size_t>(m.printsOf("gcab")[static_cast<std::size_t>(i)])].page, i);
}

TEST(ReportPages, HeadersRepeatOnNewPagesAndPageSumsCountTheirPage) {
  // Forty rows of 20 units need 800, more than even the long side of A5 (210 mm, about 794 units),
  // so there are at least two pages.
  MemoryTable rows = numbers(40);
  Layout l;
  l.dataSource = "rows";
  l.page = PageSetup::paper("A5");
  l.columnHeaders.push_back(makeBand(BandKind::ColumnHeader, "colunas", 16, {makeLabel("c", {0, 0, 100, 14}, "Valor")}));
  Section g;
  g.name = "tudo";
  // A key that stays the same makes one group of the whole table, so its header can repeat only
  // through printOnEveryPage.
  g.keyFunction = [](const ReportData&) { return std::string(); };
  Band gcab = makeBand(BandKind::Header, "gcab", 16, {makeLabel("g", {0, 0, 100, 14}, "Grupo (cont.)")});
  gcab.printOnEveryPage = true;
  g.headers.push_back(gcab);
  g.body.details.push_back(makeBand(BandKind::Detail, "det", 20, {makeField("valor", {0, 0, 100, 16}, "VALOR", kMoney)}));
  l.body.sections.push_back(g);
  l.pageFooters.push_back(makeBand(BandKind::PageFooter, "rodape", 16, {makeSum("pagsoma", {0, 0, 100, 14}, "VALOR", kMoney)}));
  Report r(l);
  r.setData("rows", rows);
  const PageModel m = r.run();
  ASSERT_GE(m.pageCount(), 2);
  EXPECT_EQ(static_cast<int>(m.printsOf("colunas").size()), m.pageCount());
  EXPECT_EQ(static_cast<int>(m.printsOf("gcab").size()), m.pageCount());
  std::vector<Decimal> perPage(static_cast<std::size_t>(m.pageCount()));
  for (int i : m.printsOf("det")) {
    const BandPrint& b = m.bands[static_cast<std::size_t>(i)];
    // Works out each page's total from the bands that landed on it: recNo counts from 1 and VALOR
    // is ten times N, so record 7 adds 70.
    perPage[static_cast<std::size_t>(b.page)] += Decimal::fromInt(b.recNo * 10);
  }
  std::vector<std::string> expected;
  for (const Decimal& d : perPage) expected.push_back(d.formatBr(2));
  EXPECT_EQ(m.texts("rodape", "pagsoma"), expected);
}

TEST(ReportPages, LabelSheetColumnsGoAcrossThenDown) {
  MemoryTable rows = numbers(10);
  Layout l = listing({makeField("n", {0, 0, 40, 16}, "N")}, 50);
  l.page = PageSetup::paper("Letter");
  l.page.setMarginsMm(12, 14, 13, 10);
  l.page.columns = 4;
  l.page.columnGap = mmToUnits(2);
  Report r(l);
  r.setData("rows", rows);
  const PageModel m = r.run();
  const double w = l.page.columnWidth();
  ASSERT_EQ(m.printsOf("det").size(), 10u);
  for (int k = 0; k < 10; ++k) {
    const BandPrint& b = m.bands[static_cast<std::size_t>(m.printsOf("det")[static_cast<std::size_t>(k)])];
    // k % 4 is the column and k / 4, a whole division, the row: k = 6 stands in the third column,
    // 50 units below the top margin.
    EXPECT_NEAR(b.rect.x, l.page.marginLeft + (k % 4) * (w + l.page.columnGap), 1e-9) << k;
    EXPECT_NEAR(b.rect.y, l.page.marginTop + (k / 4) * 50, 1e-9) << k;
    EXPECT_NEAR(b.rect.w, w, 1e-9);
  }
}

TEST(ReportPages, ContinuousPaperIsAsTallAsItsContent) {
  MemoryTable rows = numbers(5);
  Layout l = listing({makeField("n", {0, 0, 40, 16}, "N")});
  l.page.setSizeMm(80, 297);
  l.page.setMarginsMm(2, 3, 2, 3);
  l.page.continuous = true;
  l.pageHeaders.push_back(makeBand(BandKind::PageHeader, "cab", 30, {makeLabel("t", {0, 0, 100, 16}, "CUPOM")}));
  l.pageFooters.push_back(makeBand(BandKind::PageFooter, "rodape", 25, {makeLabel("f", {0, 0, 100, 16}, "Obrigado")}));
  Report r(l);
  r.setData("rows", rows);
  const PageModel m = r.run();
  ASSERT_EQ(m.pageCount(), 1);
  // The 297 mm given above does not count. The height is the 3 mm margins above and below, the
  // header, five rows of 20 and the footer: about 22.7 + 30 + 100 + 25 = 177.7 units, or 47 mm.
  EXPECT_NEAR(m.pages[0].height, mmToUnits(6) + 30 + 5 * 20 + 25, 1e-9);
  EXPECT_NEAR(m.pages[0].width, mmToUnits(80), 1e-9);
}

TEST(ReportPages, EmptyDataPrintsHeadersAndSummaryWithZeroTotals) {
  MemoryTable rows = numbers(0);
  Layout l = listing({makeField("n", {0, 0, 40, 16}, "N")});
  l.titles.push_back(makeBand(BandKind::Title, "titulo", 20, {makeLabel("t", {0, 0, 100, 16}, "Listagem")}));
  l.summaries.push_back(makeBand(BandKind::Summary, "resumo", 20, {makeSum("total", {0, 0, 100, 16}, "VALOR", kMoney)}));
  Report r(l);
  r.setData("rows", rows);
  const PageModel m = r.run();
  EXPECT_EQ(m.pageCount(), 1);
  EXPECT_EQ(m.texts("titulo", "t"), std::vector<std::string>{"Listagem"});
  EXPECT_TRUE(m.printsOf("det").empty());
  EXPECT_EQ(m.texts("resumo", "total"), std::vector<std::string>{"0,00"});
}

TEST(ReportPages, KeepTogetherMovesAStretchedBandWhole) {
  MemoryTable rows = numbers(3);
  // The memo is 720 characters in a column 200 wide, so each band stretches far beyond its 20
  // units, and the three do not fit together in the 90 mm between the margins.
  std::string longText;
  for (int i = 0; i < 120; ++i) longText += "texto ";
  Layout l = listing({makeField("n", {0, 0, 40, 16}, "N"), makeMemo("obs", {50, 0, 200, 16}, longText)});
  l.page.setSizeMm(100, 100);
  l.page.setMarginsMm(5, 5, 5, 5);
  for (bool keep : {false, true}) {
    l.body.details[0].keepTogether = keep;
    Report r(l);
    r.setData("rows", rows);
    const PageModel m = r.run();
    bool split = false;
    for (const BandPrint& b : m.bands) split = split || b.continuation;
    EXPECT_EQ(split, !keep);
  }
}

TEST(ReportElements, PicturesKeepTheirAspectAndAMissingFilePrintsNothing) {
  // The length is given because the bytes hold zeros, where a plain C string would end. The header
  // alone will do: it carries the picture's size, and the test needs no pixels.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\xc8\0\0\0\x64", 24);  // 200 x 100
  Layout l;
  Element pic = makeImage("logo", {0, 0, 100, 100}, {});
  pic.imageData = std::make_shared<const std::string>(png);
  Element missing = makeImage("falta", {0, 0, 100, 100}, "/nao/existe/logo1.jpg");
  // A picture given in memory prints, whatever file the element also names.
  Element both = missing;
  both.name = "ambos";
  both.imageData = pic.imageData;
  l.body.details.push_back(makeBand(BandKind::Detail, "det", 100, {pic, missing, both}));
  const PageModel m = Report(l).run();
  std::vector<std::string_view> images;
  for (const PageItem& item : m.pages[0].items)
    if (const auto* i = std::get_if<ImageItem>(&item.shape)) {
      images.push_back(item.element);
      // 200 by 100 goes into a 100 by 100 element at half size, 100 by 50, and is centred, leaving
      // (100 - 50) / 2 = 25 units above it.
      EXPECT_NEAR(i->rect.w, 100, 1e-9);
      EXPECT_NEAR(i->rect.h, 50, 1e-9);
      EXPECT_NEAR(i->rect.y, l.page.marginTop + 25, 1e-9);
    }
  EXPECT_EQ(images, (std::vector<std::string_view>{"logo", "ambos"}));
}

TEST(ReportErrors, NamesNobodyRegisteredStopTheRun) {
  MemoryTable rows = numbers(2);
  Layout withHandler = listing({makeField("n", {0, 0, 40, 16}, "N")});
  // The layout only names a handler. A name with nothing registered under it is accepted when the
  // report is built and raises the error at run.
  withHandler.body.details[0].beforePrint = "detBeforePrint";
  Report a(withHandler);
  a.setData("rows", rows);
  EXPECT_THROW(a.run(), ReportError);

  EXPECT_THROW(Report(listing({makeField("n", {0, 0, 40, 16}, "N")})).run(), ReportError) << "source not bound";

  // Building succeeds here too, and the unknown field raises its error at run, whereas asking for
  // an unknown band throws at once.
  Report c(listing({makeField("x", {0, 0, 40, 16}, "NAOEXISTE")}));
  c.setData("rows", rows);
  EXPECT_THROW(c.run(), ReportError);
  EXPECT_THROW(c.band("nenhuma"), ReportError);
}

}  // namespace
}  // namespace lumenar::report
