// Layouts loaded from JSON: a reviewed plain-text rendering of a real layout,
// the structure a file describes, and the errors a wrong file gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/report/export.h"
#include "platform/report/layout_json.h"
#include "platform/report/report.h"
#include "tests/support/scratch_root.h"

namespace lumenar::report {
namespace {

namespace fs = std::filesystem;

// The data folder comes from a macro that the build must define.
const fs::path kData = REPORT_TEST_DATA;

// Binary mode keeps line ends as they are on disk, so the comparison is byte for byte. A file that
// can't be opened gives an empty string, which is why the caller checks that the reference exists
// first.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The occurrences listing of a collaborator, as its caller prepares it: titles
// and signature set, the running total cleared, the total printed by a handler.
PageModel occurrences(int rowsCount) {
  // Both tables are static and outlive the call, so each call must clear them before adding rows,
  // or the rows of an earlier test would be printed again.
  static MemoryTable company({"NOME"});
  company.clear();
  company.append({std::string("Comércio de Ferragens Ribeirão Ltda")});
  company.first();
  static MemoryTable rows({"DATA", "VALOR", "OBS"});
  rows.clear();
  // Every third row, starting with the first, is -250.00; the others are 100 + 37i and a half. Six
  // rows give -250, 137.50, 174.50, -250, 248.50 and 285.50, a total of 346.00. The second row has
  // a long note, to make the text wrap.
  for (int i = 0; i < rowsCount; ++i)
    rows.append({makeDate(2024, 5, static_cast<unsigned>(1 + i % 28)),
                 *Decimal::parse(i % 3 ? std::to_string(100 + i * 37) + ".5" : "-250.00"),
                 std::string(i == 1 ? "Adiantamento de salário referente à primeira quinzena, pago em espécie no "
                                      "caixa da loja, com recibo assinado"
                                    : "Vale " + std::to_string(i + 1))});
  Report r(loadLayout(kData / "ocorrencias.json"));
  r.setData("qlocorre", rows);
  r.setData("empresa", company);
  r.element("titocorre").text = "Ocorrências no período de 01/05/2024 a 31/05/2024";
  r.element("titocorre1").text = "Movimentação de: João da Silva";
  r.element("assvendedor").text = "João da Silva";
  // The two handlers share this total through copies of the pointer. It is created afresh on every
  // call and so starts at zero.
  auto total = std::make_shared<Decimal>();
  // Registered under a handler name, where the next line registers by band name. It adds up the
  // amounts row by row, and the summary, printed after the rows, shows the result.
  r.setHandler("linhaBeforePrint", [total](PrintEvent& ev) { *total += std::get<Decimal>(ev.value("VALOR")); });
  r.onBeforePrint("resumo", [total](PrintEvent& ev) { ev["totocorre"].text = total->formatBr(2); });
  RunOptions o;
  // A fixed time keeps any printed date the same from run to run; with the real clock the
  // reference text could not match.
  o.now = Timestamp{makeDate(2024, 6, 3), Time{14, 5, 9}};
  return r.run(o);
}

// A missing or different reference fails; the output is left beside the test's
// scratch files for review, never written over the reference.
TEST(LayoutJson, OccurrencesPrintAsReviewed) {
  const std::string actual = toPlainText(occurrences(6));
  const fs::path reference = kData / "ocorrencias.txt";
  const fs::path out = lumenar::test::scratchRoot() / "ocorrencias.actual.txt";
  fs::create_directories(out.parent_path());
  // Written before the checks, so the output is there to look at even when the reference is
  // absent. The temporary stream closes at the end of the statement, before anything reads the
  // file.
  std::ofstream(out, std::ios::binary) << actual;
  ASSERT_TRUE(fs::exists(reference)) << "no reviewed reference; the output is in " << out;
  EXPECT_EQ(actual, readFile(reference)) << "the output is in " << out;
}

TEST(LayoutJson, ALongListingNumbersItsPages) {
  const PageModel m = occurrences(150);
  ASSERT_GE(m.pageCount(), 3);
  const std::vector<std::string> pages = m.texts("rodape", "pagina");
  EXPECT_EQ(pages.front(), "Pag.: 1/" + std::to_string(m.pageCount()));
  EXPECT_EQ(pages.back(), "Pag.: " + std::to_string(m.pageCount()) + "/" + std::to_string(m.pageCount()));
  // The column headings repeat on every page of the model, in contrast to the CSV export, where
  // they appear once.
  EXPECT_EQ(m.texts("colunas", "c1").size(), static_cast<std::size_t>(m.pageCount()));
}

// The first half checks values read from the real file, the second a small layout written inline
// that nests a sub-detail within a group.
TEST(LayoutJson, StructureAndDefaults) {
  Layout l = loadLayout(kData / "ocorrencias.json");
  EXPECT_EQ(l.name, "ocorrencias");
  EXPECT_NEAR(l.page.width, mmToUnits(210), 1e-9);
  EXPECT_EQ(l.pageHeaders.size(), 1u);
  EXPECT_EQ(l.body.details.size(), 1u);
  const Element* empresa = l.findElement("empresa");
  ASSERT_NE(empresa, nullptr);
  EXPECT_TRUE(empresa->font.bold);
  EXPECT_EQ(empresa->font.size, 11);
  EXPECT_EQ(empresa->font.family, "DejaVu Sans");
  EXPECT_EQ(empresa->align, HAlign::Center);
  EXPECT_EQ(l.findElement("marca")->font.size, 7);
  EXPECT_FALSE(l.findElement("traco")->stretch) << "lines do not stretch unless asked";

  // This covers forms that the reader converts: "NCLI;NPRO" becomes two key fields, a rotation of
  // -90 is stored as 270, and landscape Letter takes its long side, 279.4 mm, as the width.
  const Layout g = parseLayout(R"({"page": {"paper": "Letter", "orientation": "landscape", "columns": 4,
      "columnGap": 2}, "dataSource": "p", "bands": [
      {"type": "group", "name": "g", "fields": "NCLI;NPRO", "newPageAfter": true, "bands": [
        {"type": "header", "name": "h", "height": 14},
        {"type": "subDetail", "name": "s", "dataSource": "itens", "printIfEmpty": true, "bands": [
          {"type": "detail", "name": "d", "height": 12, "elements": [
            {"type": "barcode", "name": "b", "rect": [0, 0, 100, 30], "field": "COD", "symbology": "code128a"},
            {"type": "label", "name": "r", "rect": [0, 0, 30, 100], "rotation": -90, "text": "x"}]}]},
        {"type": "footer", "name": "f", "height": 14, "children": [{"name": "c", "height": 10}]}]}]})");
  EXPECT_NEAR(g.page.width, mmToUnits(279.4), 1e-9);
  EXPECT_EQ(g.page.columns, 4);
  ASSERT_EQ(g.body.sections.size(), 1u);
  const Section& group = g.body.sections[0];
  EXPECT_EQ(group.keyFields, (std::vector<std::string>{"NCLI", "NPRO"}));
  EXPECT_TRUE(group.newPageAfter);
  ASSERT_EQ(group.body.sections.size(), 1u);
  EXPECT_EQ(group.body.sections[0].kind, SectionKind::SubDetail);
  EXPECT_EQ(group.body.sections[0].body.details[0].elements[0].symbology, Symbology::Code128A);
  EXPECT_EQ(group.body.sections[0].body.details[0].elements[1].rotation, 270);
  EXPECT_EQ(group.footers[0].children[0].name, "c");
}

TEST(LayoutJson, MistakesAreReportedWithWhereTheyAre) {
  // Each case pairs a faulty layout with a part of the message it must give. Only that part has to
  // be present, so wording around it may change, but the place and key named in it may not.
  const struct {
    const char* json;
    const char* where;
  } cases[] = {
      {R"({"bands": [{"type": "detail", "heigth": 10}]})", "layout.bands[0]: unknown key \"heigth\""},
      {R"({"bands": [{"type": "detail", "height": "10"}]})", "wrong type for \"height\""},
      {R"({"bands": [{"type": "detalhe"}]})", "band type \"detalhe\" not allowed here"},
      {R"({"bands": [{"type": "header"}]})", "band type \"header\" not allowed here"},
      {R"({"bands": [{"type": "detail"}, {"type": "group"}]})", "a group stands alone"},
      {R"({"bands": [{"type": "subDetail", "name": "s"}]})", "needs a \"dataSource\""},
      {R"({"bands": [{"type": "detail", "name": "a"}, {"type": "summary", "name": "a"}]})", "used twice"},
      {R"({"bands": [{"type": "detail", "elements": [{"type": "label", "rect": [1, 2, 3]}]}]})",
       "layout.bands[0].elements[0]: \"rect\" is"},
      {R"({"bands": [{"type": "detail", "elements": [{"type": "field", "rect": [0, 0, 1, 1]}]}]})", "needs a \"field\""},
      {R"({"bands": [{"type": "detail", "elements": [{"type": "label", "rect": [0, 0, 1, 1], "align": "middle"}]}]})",
       "unknown value \"middle\" for \"align\""},
      {R"({"bands": [{"type": "detail", "elements": [{"type": "label", "rect": [0, 0, 1, 1], "color": "#12"}]}]})",
       "bad colour"},
      {R"({"page": {"paper": "A3"}})", "layout.page: unknown paper"},
      {R"({"bands": [)", "invalid JSON"},
      // A number no double holds is no number, not an overflow the caller never hears of.
      {R"({"bands": [{"type": "detail", "elements": [{"type": "memo", "rect": [0, 0, 1e3088, 2]}]}]})", "invalid JSON"},
      // Limits no real layout reaches.
      {R"({"font": {"size": 0}})", "font size must be 1 to 400 points"},
      {R"({"bands": [{"type": "detail", "elements": [{"type": "label", "rect": [0, 0, 1, 1], "font": {"size": 401}}]}]})",
       "layout.bands[0].elements[0]: font size must be 1 to 400 points"},
      {R"({"bands": [{"type": "detail", "elements": [{"type": "label", "rect": [0, 1e12, 1, 1]}]}]})",
       "\"rect\" lies beyond 10 m"},
      {R"({"bands": [{"type": "detail", "height": 40000}]})", "\"height\" lies beyond 10 m"},
      {R"({"page": {"width": 210, "height": 10001}})", "layout.page: \"height\" lies beyond 10 m"},
      {R"({"page": {"margins": [10, 10, -20000, 10]}})", "\"margins\" lies beyond 10 m"},
      {R"({"bands": [{"type": "detail", "elements": [{"type": "barcode", "rect": [0, 0, 1, 1], "wideRatio": 1e300}]}]})",
       "wideRatio must be 2 to 3"},
  };
  for (const auto& c : cases) {
    try {
      parseLayout(c.json);
      // Reached only when no error was thrown; without it a layout wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const LayoutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
  // The outer object counts as a level too, so 65 arrays inside it go past the limit of 64.
  const std::string deep = "{\"name\": " + std::string(65, '[') + std::string(65, ']') + "}";
  try {
    parseLayout(deep);
    ADD_FAILURE() << "65 levels accepted";
  } catch (const LayoutError& e) {
    EXPECT_STREQ(e.what(), "layout: nested deeper than 64 levels");
  }
  try {
    // The object and 63 arrays make exactly 64 levels. An array is no proper name, so the text may
    // still be refused; the test only requires that nesting is not the reason, and hence has no
    // failure call after the parse.
    parseLayout("{\"name\": " + std::string(63, '[') + std::string(63, ']') + "}");
  } catch (const LayoutError& e) {
    EXPECT_EQ(std::string(e.what()).find("nested"), std::string::npos) << "64 levels are allowed: " << e.what();
  }
  // A missing file raises the same error type as a faulty layout, with a message meant for the
  // user that carries the full path.
  try {
    loadLayout(kData / "nao_existe.json");
    ADD_FAILURE();
  } catch (const LayoutError& e) {
    EXPECT_EQ(std::string(e.what()), "O arquivo " + (kData / "nao_existe.json").string() + " não foi encontrado.");
  }
}

// A page per client, the client named in the page header and the page's
// total in its footer: each client's rows follow the heading that names the
// client, the headings again on a new client's page but not on a page that
// only counts on, and every page's total a row.
TEST(ReportExports, SpreadsheetRowsFollowThePageHeaderTheyWerePrintedUnder) {
  MemoryTable rows({"CLIENTE", "VALOR"});
  for (const auto& [client, valor] : {std::pair{"100 Ana", "10.00"}, std::pair{"100 Ana", "20.00"},
                                      std::pair{"101 Bia", "5.50"}})
    rows.append({std::string(client), *Decimal::parse(valor)});
  Layout l;
  // At 96 units to the inch, 33 mm less two 5 mm margins is about 87 units. The bands of 20, 18
  // and 20 leave about 29, enough for one row of 20 but not for two.
  l.page.setSizeMm(100, 33);  // room for one row between the header and the footer
  l.page.setMarginsMm(5, 5, 5, 5);
  l.dataSource = "rows";
  l.pageHeaders.push_back(makeBand(BandKind::PageHeader, "cab", 20,
                                   {makeField("cliente", {0, 0, 200, 16}, "CLIENTE"),
                                    makeSystem("pag", {250, 0, 100, 16}, "Pág. {page}/{pages}")}));
  l.columnHeaders.push_back(
      makeBand(BandKind::ColumnHeader, "colunas", 18, {makeLabel("lvalor", {0, 0, 100, 16}, "Valor")}));
  Section client;
  client.name = "cliente";
  client.keyFields = {"CLIENTE"};
  // Each client starts a page, yet the first leaves no blank page before it: the three rows make
  // exactly three pages.
  client.newPageBefore = true;
  client.body.details.push_back(
      makeBand(BandKind::Detail, "det", 20, {makeField("valor", {0, 0, 100, 16}, "VALOR", "#,##0.00")}));
  l.body.sections.push_back(std::move(client));
  // The sum has page scope and starts again on each page, so Ana's pages show 10,00 and 20,00, not
  // 30,00 on the second.
  l.pageFooters.push_back(makeBand(BandKind::PageFooter, "rodape", 20,
                                   {makeLabel("ltotal", {0, 0, 60, 16}, "Total"),
                                    makeSum("total", {70, 0, 100, 16}, "VALOR", "#,##0.00", SumScope::Page)}));
  Report r(std::move(l));
  r.setData("rows", rows);
  const PageModel m = r.run();
  ASSERT_EQ(m.pageCount(), 3) << "Ana's two rows take two pages";
  // The second page's header differs only in its page number, so neither it nor the column heading
  // is repeated. The third names another client, so both come again. The three leading bytes are
  // the UTF-8 mark.
  EXPECT_EQ(toCsv(m),
            "\xEF\xBB\xBF"
            "100 Ana;Pág. 1/3\r\nValor\r\n10,00\r\nTotal;10,00\r\n"
            "20,00\r\nTotal;20,00\r\n"
            "101 Bia;Pág. 3/3\r\nValor\r\n5,50\r\nTotal;5,50\r\n");
}

TEST(ReportExports, SpreadsheetAndHtmlCarryWhatThePagesShow) {
  const PageModel m = occurrences(40);
  const std::string csv = toCsv(m);
  // Searching backwards from position 0 can only match at the start, so this tests that the file
  // begins with the UTF-8 mark.
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
  // The line ends on both sides make sure that this is a whole row and not part of a longer one.
  EXPECT_NE(csv.find("\r\n01/05/2024;-250,00;Vale 1\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Data;Valor;Ocorrência"), std::string::npos);
  std::size_t headers = 0;
  // Stepping one byte past each match keeps the search from finding the same one forever.
  for (std::size_t at = 0; (at = csv.find("Data;Valor;Ocorrência", at)) != std::string::npos; ++at) ++headers;
  EXPECT_EQ(headers, 1u) << "column headers once";
  EXPECT_NE(csv.find("Pag.:"), std::string::npos) << "page footers are rows too";

  // Texts a spreadsheet would run as formulas go in as text; numbers stay numbers.
  PageModel cells;
  // A model built by hand, with one page and one detail band, tests the export without running a
  // report.
  cells.pages.push_back({794, 1123, {}});
  cells.bands.push_back({"det", BandKind::Detail, 0, {0, 0, 794, 20}, 1, false});
  const char* texts[] = {"=HYPERLINK(\"x\")", "+1+2", "-2+3", "@SUM(A1)", "\tTAB", "\rCR", "-1.234,56", "12,50",
                         "-", "Preço"};
  // All ten cells share the same height on the page and band print 0, so they form one CSV row,
  // ordered from left to right by their 70-unit steps.
  for (int i = 0; i < 10; ++i)
    cells.pages[0].items.push_back({TextItem{{i * 70.0, 0, 60, 16}, texts[i], {}, {}}, 0, "c"});
  // An apostrophe marks a text that starts like a formula, even a lone "-", while -1.234,56 is
  // recognised as a number and stays bare. Quotes go around the cells that contain a quote mark or
  // a carriage return; the tab needs none.
  EXPECT_EQ(toCsv(cells), "\xEF\xBB\xBF\"'=HYPERLINK(\"\"x\"\")\";'+1+2;'-2+3;'@SUM(A1);'\tTAB;\"'\rCR\";-1.234,56;12,50;'-;Preço\r\n");

  const std::string html = toHtml(m, "Ocorrências");
  EXPECT_NE(html.find("<title>Ocorrências</title>"), std::string::npos);
  EXPECT_NE(html.find(">Comércio de Ferragens Ribeirão Ltda<"), std::string::npos);
  std::size_t pages = 0;
  // The closing quote in the search text keeps out class names that merely begin with "page".
  for (std::size_t at = 0; (at = html.find("class=\"page\"", at)) != std::string::npos; ++at) ++pages;
  EXPECT_EQ(pages, static_cast<std::size_t>(m.pageCount()));
}

TEST(ReportExports, PlainTextKeepsToThePage) {
  PageModel m;
  m.pages.push_back({96 * 2, 96, {}});  // 2 by 1 inches: 20 columns, 6 lines
  auto text = [&](double x, double y, std::string s) {
    // The -1 means that the item belongs to no band print.
    m.pages[0].items.push_back({TextItem{{x, y, 100, 14}, std::move(s), {}, {}}, -1, "t"});
  };
  text(0, 0, "Cabeçalho");
  // 96 units across is column 10 and 32 down is the third line, hence the empty line and the ten
  // spaces in the expected text.
  text(96, 32, "texto que passa da margem direita");  // starts on the paper: kept whole
  // Positions far off the paper must not make the output grow to reach them. What starts beyond
  // the right or bottom edge is left out, while "antes", far to the left, is pulled in to the
  // first column.
  text(1e12, 1e12, "longe");
  text(0, 1e9, "abaixo");
  text(-1e15, 48, "antes");
  text(1e12, 48, "à direita");
  // The page ends right after its last used line, with a form feed and no empty lines to fill up
  // the six.
  EXPECT_EQ(toPlainText(m), "Cabeçalho\n\n          texto que passa da margem direita\nantes\n\f");
}

}  // namespace
}  // namespace lumenar::report
