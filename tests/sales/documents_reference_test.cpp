// Each of the nine layouts printed from the fixture, as plain text with its
// positions, compared with a reviewed reference; page 1 of each rendered to
// a PNG picture for review. A missing or different reference fails; the
// output is left in the test's scratch folder. Today's date and the clock
// are masked.
#include <regex>

#include <QImage>

#include "core/routines/text_routines.h"
#include "finance/cash/order_copy.h"
#include "platform/report/export.h"
#include "tests/sales/documents_fixture.h"
#include "tests/support/reference_file.h"

namespace lumenar::sales::test {
namespace {

class DocumentsReferenceTest : public DocumentsTest {
 protected:
  std::string masked(std::string text) const {
    // toBr gives dd/mm/yyyy, and the pattern below is cut from it: for 10/03/2025 it looks for
    // "10", "Março" and "2025" joined by "de", and the two groups put the original spacing back.
    const std::string now = toBr(today());
    // The search restarts from the beginning after each replacement; it ends because the mask does
    // not contain the date.
    for (std::size_t at; (at = text.find(now)) != std::string::npos;) text.replace(at, now.size(), "dd/mm/aaaa");
    // The promissory note's issue date, in words.
    text = std::regex_replace(text,
                              std::regex(now.substr(0, 2) + R"((\s+de\s+))" + core::MonthName(now.substr(3, 2)) +
                                         R"((\s+de\s+))" + now.substr(6, 4)),
                              "dd$1mês$2aaaa");
    return std::regex_replace(text, std::regex(R"(\b\d\d:\d\d\b)"), "hh:mm");
  }

  // Every layout, printed by the caller that prints it.
  std::vector<std::pair<std::string, report::PageModel>> everyLayout() {
    std::vector<std::pair<std::string, report::PageModel>> out;
    // Takes the newest preview, so it has to be called right after the print it names and before
    // the next.
    auto caught = [&](const std::string& name) { out.emplace_back(name, previews.back()); };
    setSwitch("O001", "S");
    setSwitch("O017", "S");
    setSwitch("O005", "S");
    state.vlogo = R"(c:\txt1\logo1.jpg)";
    for (const auto& [o031, name] :
         {std::pair{"0", "copiaped"}, {"1", "copiaped4"}, {"6", "pedido1"}, {"A", "pedido5c"}}) {
      setUserFlag("O031", o031);
      withDesk([&](finance::TFormcaixa&) {
        session.finance.imprimeCopiaPedido(finance::OrderCopyRequest{"R", "T", 700, "F", "E", {true, true}});
      });
      caught(name);
    }
    session.sales.printPaymentDocuments({.pedido = 700, .openOnly = false});
    // The call above adds two previews, the notes and then the booklet, so the notes are next to
    // last and caught takes the booklet.
    out.emplace_back("promissoria", previews[previews.size() - 2]);
    caught("carne");
    ServiceOrderPrint os;
    os.os = {{"CODIGO", std::int64_t{4321}},         {"CADASTRO", makeDate(2025, 3, 1)},
             {"OBS", std::string("Troca do motor")}, {"VALORTOTAL", *Decimal::parse("230.00")},
             {"D01", makeDate(2025, 4, 1)},          {"V01", *Decimal::parse("230.00")}};
    os.cliente = "Maria D'Avila";
    os.produto = "Betoneira 400 L";
    os.tecnico = "Carlos";
    os.pedido = 700;
    session.sales.printServiceOrder(os);
    caught("formos");
    // Filled by position: quote 9700, client 2, company 1, then the texts. A text moved within the
    // struct would print under another heading and still compile.
    session.sales.printCarrierLabel({9700, 2, 1, "104,500", "100,000", "0,250", "3", "7"});
    caught("EtqTransportadora");
    session.sales.printStockRequest({.pedido = 700});
    caught("estoquec");
    return out;
  }
};

TEST_F(DocumentsReferenceTest, EveryLayoutPrintsAsReviewed) {
  for (const auto& [name, model] : everyLayout()) {
    SCOPED_TRACE(name);
    report::TextGrid grid;
    // Sixteen characters and fourteen lines to the inch decide where each text lands in the plain
    // output, so changing either one shifts the stored references.
    grid.charWidth = report::kUnitsPerInch / 16;
    grid.lineHeight = report::kUnitsPerInch / 14;
    lumenar::test::expectMatchesReference(masked(report::toPlainText(model, grid)),
                                          std::filesystem::path(DOCUMENTS_TEST_DATA) / (name + ".txt"),
                                          "documents-references/" + name + ".actual.txt");
    report::PageModel first = model;
    first.pages.resize(1);
    const std::filesystem::path png = lumenar::test::scratchFile("documents-references/" + name + ".png");
    report::preview::saveReport(first, png.string(), {}, 300);
    const QImage picture(QString::fromStdString(png.string()));
    ASSERT_FALSE(picture.isNull()) << png;
    // Counts one pixel in sixteen, every fourth in each direction, as dark when its gray is below
    // 128. Passing 100 samples stands for roughly 1,600 dark pixels, enough to tell a drawn page
    // from a blank one.
    int dark = 0;
    for (int y = 0; y < picture.height(); y += 4)
      for (int x = 0; x < picture.width(); x += 4) dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100) << "page 1 drew next to nothing: " << png;
  }
}

}  // namespace
}  // namespace lumenar::sales::test
