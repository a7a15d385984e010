// The payment documents, the carrier label, the service order and the stock
// request through the print window's hooks: what each reads, the words and
// dates of the notes, the pictures and addresses of the label, bar codes read
// back by zbar from 300-dpi pictures, and the refusals.
#include <fstream>
#include <sstream>
#include <tuple>

#include "core/routines/text_routines.h"
#include "platform/report/render/render.h"
#include "platform/report/report.h"
#include "sales/pedido/layouts.h"
#include "sales/print_requests.h"
#include "tests/platform/report/zbar_reader.h"
#include "tests/sales/documents_fixture.h"

namespace lumenar::sales::test {
namespace {

using report::PageModel;

// The symbols zbar reads in an element's rectangle of a page drawn at 300 dpi.
std::vector<report::test::Symbol> symbolsOf(const PageModel& m, const std::string& band, int print,
                                            const report::Rect& code) {
  // printsOf lists the places in m.bands where this band was printed, so print counts from 0 among
  // those prints only, and at() throws when the band printed fewer times.
  const report::BandPrint& b =
      m.bands.at(static_cast<std::size_t>(m.printsOf(band).at(static_cast<std::size_t>(print))));
  const report::render::PageImage page = report::render::renderPage(m, b.page, 300);
  // The element's rectangle comes from the layout and is relative to its band, so the origin of
  // the printed band is added to place it on the page. The crop must be given the same 300 dpi as
  // the render, or it would cut out another part of the picture.
  return report::test::readSymbols(
      report::test::crop(page.argb, page.width, {b.rect.x + code.x, b.rect.y + code.y, code.w, code.h}, 300));
}

// Opened in binary so that the bytes compare exactly with those an element drew; a file that
// cannot be opened gives an empty string.
std::string fileBytes(const std::string& stored) {
  std::ifstream in(mapPath(stored), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bytes of the picture an element drew, empty when none.
std::string pictureBytes(const PageModel& m, const std::string& element) {
  for (const report::Page& page : m.pages)
    for (const report::PageItem& item : page.items)
      if (const auto* image = std::get_if<report::ImageItem>(&item.shape); image && item.element == element)
        return *image->data;
  return {};
}

TEST_F(DocumentsTest, PromissoryNotesThenTheBookletOfTheAskedTitles) {
  // Sale 700 has three titles, two of them still open, so the same sale gives two notes or three
  // depending on openOnly alone.
  struct Case {
    bool openOnly;
    std::size_t notes;
  } const cases[] = {{true, 2}, {false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openOnly ? "open titles" : "every title");
    // previews keeps growing from one print to the next; emptied here, index 0 is the notes and
    // index 1 the booklet of this pass.
    previews.clear();
    session.sales.printPaymentDocuments({.pedido = 700, .openOnly = c.openOnly});
    ASSERT_EQ(previews.size(), 2u) << "the notes, then the booklet";
    const PageModel& notes = previews[0];
    const PageModel& booklet = previews[1];
    EXPECT_EQ(notes.printsOf("RLBand33").size(), c.notes);
    EXPECT_EQ(booklet.printsOf("RLBand34").size(), c.notes);
    EXPECT_EQ(booklet.texts("RLBand34", "nome1"), std::vector<std::string>(c.notes, "Maria D'Avila"));
    EXPECT_EQ(booklet.texts("RLBand34", "nome2"), std::vector<std::string>(c.notes, "Maria D'Avila"))
        << "two stubs per title";
    // The titles' own company, not the login company.
    EXPECT_EQ(notes.texts("RLBand33", "promemp"), std::vector<std::string>(c.notes, "Casa Filial"));
    EXPECT_EQ(notes.texts("RLBand33", "promcid"), std::vector<std::string>(c.notes, "Sorocaba"));
    EXPECT_EQ(notes.texts("RLBand33", "endepromi").front(), "Av. Brasil 45");
  }
  // Printed once more with the open titles alone, because the last pass of the loop left every
  // title in previews. The open ones are instalments 2 and 3, so front() reads instalment 2.
  previews.clear();
  session.sales.printPaymentDocuments({.pedido = 700, .openOnly = true});
  const PageModel& notes = previews.at(0);
  EXPECT_EQ(notes.texts("RLBand33", "promdata").front(), "10 de Março de 2025");
  EXPECT_EQ(notes.texts("RLBand33", "promdia").front(), "10");
  EXPECT_EQ(notes.texts("RLBand33", "prommes").front(), "Março");
  EXPECT_EQ(notes.texts("RLBand33", "promano").front(), "2025");
  EXPECT_EQ(notes.texts("RLBand33", "promparc"), (std::vector<std::string>{"2", "3"}));
  // The issue date follows the clock, so the expected month is worked out: toBr gives dd/mm/yyyy,
  // and the two characters from position 3 are the month, as "03" in 10/03/2025, which MonthName
  // turns into "Março".
  const std::string month = core::MonthName(toBr(today()).substr(3, 2));
  EXPECT_EQ(notes.texts("RLBand33", "prommes1").front(), month) << "issued today";
  EXPECT_TRUE(has(allText(notes), "Poderá ser protestado 5 dias após o vencimento"));
}

TEST_F(DocumentsTest, TheAmountInWordsReadsTheCentsInFull) {
  // A title whose portfolio, seller and condition are gone still prints.
  exec("update contarec set cartbanco=null, vendedor=99, condpagto=null where codigo=7303");
  session.sales.printPaymentDocuments({.pedido = 701, .openOnly = false});
  ASSERT_EQ(previews.size(), 2u);
  // Every title of one client issued the same day: by value.
  EXPECT_EQ(previews[0].texts("RLBand33", "promvalor"),
            (std::vector<std::string>{core::AmountInWords("0,05"), core::AmountInWords("100,00"),
                                      core::AmountInWords("1234,50")}));
  // The expected amounts above come from AmountInWords itself, so this literal text is what pins
  // the wording, with the cents spelled out.
  EXPECT_EQ(core::AmountInWords("1234,50"), "Um mil, Duzentos e Trinta e Quatro reais e Cincoenta centavos");
  // Titles without a company name the login company.
  EXPECT_EQ(previews[0].texts("RLBand33", "promemp").front(), "Casa Teste");
  EXPECT_EQ(sales::pedido::promissoryWords(std::nullopt), "");
  EXPECT_EQ(sales::pedido::promissoryWords(*Decimal::parse("-5.00")), "");
}

TEST_F(DocumentsTest, NoTitleToPrint) {
  // The two empty results differ: here every title of sale 702 is settled and the open-only print
  // says nothing, while 999, asked for with openOnly false, gives the message.
  exec("update contarec set baixa='2025-05-10' where pedido=702");
  session.sales.printPaymentDocuments({.pedido = 702, .openOnly = true});
  EXPECT_TRUE(previews.empty()) << "a sale settled at once: nothing, silently";
  dialogs.expectMessage(kNoTitlesToPrint);
  session.sales.printPaymentDocuments({.pedido = 999, .openOnly = false});
  EXPECT_TRUE(previews.empty());
}

TEST_F(DocumentsTest, TheCarrierLabelAddressesThePicturesAndTheQuoteBarCode) {
  // The rows walk through the picture's fallback: company 1 draws BarCod1.jpg when it exists and
  // logo1.jpg when it does not, and company 2 ends with no picture. The company also decides the
  // sender's street checked below.
  struct Case {
    std::int64_t client, company;
    bool barCodePicture;
    const char* street;
    const char* district;
    const char* city;
    const char* picture;  // the stored file the picture came from; "" none
  } const cases[] = {
      {2, 1, true, "R. da Entrega, 9", "Bairro: Vila Nova", "CEP: 13200-000 - Jundiaí - SP", R"(c:\txt1\BarCod1.jpg)"},
      {1, 1, false, "Av. Brasil, 45", "Bairro: Jardim", "CEP: 13270-000 - Valinhos - SP", R"(c:\txt1\logo1.jpg)"},
      {1, 2, false, "Av. Brasil, 45", "Bairro: Jardim", "CEP: 13270-000 - Valinhos - SP", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    // The file outlives a pass, so each pass sets it up anew: without the removal the second row
    // would still find the picture written by the first. On the third row it is already gone,
    // which remove takes without an error.
    if (c.barCodePicture)
      writePicture(R"(c:\txt1\BarCod1.jpg)", lumenar::test::kDarkGreen);
    else
      std::filesystem::remove(mapPath(R"(c:\txt1\BarCod1.jpg)"));
    previews.clear();
    session.sales.printCarrierLabel({.orcamento = 9700,
                                     .cliente = c.client,
                                     .empresa = c.company,
                                     .pesoBruto = "104,500",
                                     .pesoLiquido = "100,000",
                                     .volumeM3 = "0,250",
                                     .volumes = "3",
                                     .itens = "7"});
    ASSERT_EQ(previews.size(), 1u) << "the label prints on";
    const PageModel& m = previews.back();
    EXPECT_EQ(m.texts("RLBand45", "EtqTranspEnd").front(), c.street);
    EXPECT_EQ(m.texts("RLBand45", "EtqTranspBai").front(), c.district);
    EXPECT_EQ(m.texts("RLBand45", "EtqTranspCid").front(), c.city);
    // The test on the first character of c.picture tells "" from a path: with "" the element must
    // have drawn no picture, otherwise its bytes must equal the stored file's.
    EXPECT_EQ(pictureBytes(m, "BarCodeEmp"), *c.picture ? fileBytes(c.picture) : "");
    const std::string sender = c.company == 1 ? "R. do Comércio, 120" : "Av. Norte, 5";
    EXPECT_EQ(m.texts("RLBand45", "EtqTranspEndRem").front(), sender);
    for (const auto& [element, shown] : {std::pair{"LbPesoB", "104,500"},
                                         {"LbPesoL", "100,000"},
                                         {"LbVolumeM3", "0,250"},
                                         {"LbVolumeUN", "3"},
                                         {"LbItensTot", "7"},
                                         {"LabelNumPed", "9700"}})
      EXPECT_EQ(m.texts("RLBand45", element).front(), shown) << element;
    // Whole lists are compared, so the rectangle must hold exactly one readable symbol, the quote
    // number in CODE-128; a second symbol or an unreadable one fails.
    EXPECT_EQ(symbolsOf(m, "RLBand45", 0, pedido->layout("EtqTransportadora").element("BarCodeOrca").rect),
              (std::vector<report::test::Symbol>{{"CODE-128", "9700"}}));
  }
}

TEST_F(DocumentsTest, TheServiceOrderPrintsTwoCopiesWithItsNumberAsABarCode) {
  ServiceOrderPrint os;
  // The values keep their own types, so the print has to format them: April 1, 2025 must come out
  // as 01/04/2025 and 100.00 as 100,00. The figures agree with each other: 150 + 80 and 100 + 80 +
  // 50 both give the total of 230.
  os.os = {{"CODIGO", std::int64_t{4321}},
           {"CADASTRO", makeDate(2025, 3, 1)},
           {"PREVISAOOS", makeDate(2025, 3, 5)},
           {"PREVISAOENTREGA", makeDate(2025, 3, 8)},
           {"SERIE", std::string("SN-77")},
           {"OBS", std::string("Troca do motor")},
           {"VALORPECA", *Decimal::parse("150.00")},
           {"VALORMO", *Decimal::parse("80.00")},
           {"VALORTOTAL", *Decimal::parse("230.00")},
           {"D01", makeDate(2025, 4, 1)},
           {"D02", makeDate(2025, 5, 1)},
           {"D03", makeDate(2025, 6, 1)},
           {"V01", *Decimal::parse("100.00")},
           {"V02", *Decimal::parse("80.00")},
           {"V03", *Decimal::parse("50.00")}};
  os.cliente = "Maria D'Avila";
  os.fone = "(19) 9999-0000";
  os.produto = "Betoneira 400 L";
  os.codfabrica = "BT-400";
  os.tecnico = "Carlos";
  os.pedido = 700;
  os.logo = R"(c:\txt1\logo1.jpg)";
  session.sales.printServiceOrder(os);
  ASSERT_EQ(previews.size(), 1u);
  const PageModel& m = previews.back();
  ASSERT_EQ(m.pageCount(), 1) << "both copies on one page";
  for (const char* copy : {"1", "2"}) {
    SCOPED_TRACE(copy);
    const std::string n(copy);
    EXPECT_EQ(m.texts("RLBand23", "numos" + n).front(), "Nº 4321");
    EXPECT_EQ(m.texts("RLBand23", "clios" + n).front(), "Maria D'Avila");
    EXPECT_EQ(m.texts("RLBand23", "pedos" + n).front(), "Pedido: 700");
    EXPECT_EQ(m.texts("RLBand23", "tecnicoos" + n).front(), "Técnico Responsável: Carlos");
    for (const auto& [due, value, date, amount] : {std::tuple{"d01os", "v01os", "01/04/2025", "100,00"},
                                                   {"d02os", "v02os", "01/05/2025", "80,00"},
                                                   {"d03os", "v03os", "01/06/2025", "50,00"}}) {
      EXPECT_EQ(m.texts("RLBand23", due + n).front(), date);
      EXPECT_EQ(m.texts("RLBand23", value + n).front(), amount);
    }
    EXPECT_EQ(pictures(m, "logoos" + n), 1);
    // Both copies sit in one print of RLBand23, so the print index stays 0 and only the element's
    // rectangle changes, from barraos1 to barraos2.
    EXPECT_EQ(symbolsOf(m, "RLBand23", 0, pedido->layout("formos").element("barraos" + n).rect),
              (std::vector<report::test::Symbol>{{"CODE-128", "4321"}}));
  }
}

TEST_F(DocumentsTest, TheStockRequestListsTheWarehouseLinesUnderTheSalesTitle) {
  session.sales.printStockRequest({.pedido = 700});
  ASSERT_EQ(previews.size(), 1u);
  const PageModel& m = previews.back();
  // RLBand25 prints once per listed line and the lists are compared in order, so front() of
  // marcaest further down is the brand of Cimento.
  EXPECT_EQ(m.texts("RLBand25", "codest"), (std::vector<std::string>{"101", "102"})) << "DIVERSOS stays in the shop";
  EXPECT_EQ(m.texts("RLBand25", "prodest"), (std::vector<std::string>{"Cimento", "Areia"}));
  EXPECT_EQ(m.texts("RLBand25", "marcaest").front(), "Forte");
  EXPECT_EQ(m.texts("RLBand24", "cliest").front(), "Cliente: Maria D'Avila");
  EXPECT_EQ(m.texts("RLBand24", "vendeest").front(), "Vendedor: Ana");
  EXPECT_EQ(m.texts("RLBand24", "pedest").front(), "Pedido: 700");
  EXPECT_TRUE(has(allText(m), "Solicitação de produtos do estoque"));

  dialogs.expectMessage("Não há produtos do depósito neste pedido.");
  session.sales.printStockRequest({.pedido = 702});
  // previews is not cleared, so a count still at 1 shows that the refused request opened nothing.
  EXPECT_EQ(previews.size(), 1u);
}

}  // namespace
}  // namespace lumenar::sales::test
