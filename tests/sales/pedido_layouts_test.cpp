// The other order layouts, each printed from the document it names, and the
// page text a PDF reader finds in a saved order.
#include <filesystem>

#include <unistd.h>

#include "platform/db/query.h"
#include "tests/sales/pedido_fixture.h"
#include "tests/support/pdf_text.h"
#include "tests/support/test_db.h"

namespace lumenar::sales::test {
namespace {

namespace fs = std::filesystem;
using report::PageModel;

class PedidoLayoutsTest : public PedidoPrintTest {
 protected:
  // The request the hub or a reprint hands over for the quote as stored.
  OrderPrint request(int printType, std::int64_t code = kQuote) {
    OrderPrint p;
    readOrderForPrint(conexao.IB_TVKTAB, code, sales.vordemitens, p);
    p.printType = printType;
    p.operation = 1;
    return p;
  }
  const PageModel& printed(const OrderPrint& p) {
    pedido->print(p);
    return previews.back();
  }
  static std::string pdfText(const PageModel& m) {
    const fs::path pdf = lumenar::test::scratchDir() / ("pedido-" + std::to_string(::getpid()) + ".pdf");
    report::preview::saveReport(m, pdf.string());
    std::string out = lumenar::test::pdfText(pdf);
    fs::remove(pdf);
    return out;
  }
};

TEST_F(PedidoLayoutsTest, ASavedSaleOrderReadsBackFromItsPdf) {
  fourItems();
  const std::string text = pdfText(printOn(0));
  EXPECT_NE(text.find("Pedido n." + std::to_string(sales.vultimavenda)), std::string::npos) << text;
  EXPECT_NE(text.find("Corte sob medida"), std::string::npos) << text;
  EXPECT_NE(text.find("Total Líquido R$"), std::string::npos) << text;
}

TEST_F(PedidoLayoutsTest, TheProposalAndTheCompactOrdersOfAQuote) {
  setSwitch("O011", "0");
  exec("update produtos set nomeres='CP II 50kg', estoque=0 where codigo=101");
  quote(kThree, {{kCimento, "2", "10"}, {kDiversos, "1", "5", "V", "obs='  Frete especial '"}},
        "vo='O', totalliq=25, desconto=-5, tipopr='P'");
  const PageModel& proposal = printed(request(4));
  EXPECT_EQ(proposal.texts("RLBand52", "LabelValidadeProposta").front(), "Validade da Proposta.: Não definida ");
  EXPECT_EQ(proposal.texts("bdcupom", "LabelDescProposta").front(), "CP II 50kg");
  EXPECT_EQ(proposal.texts("RLBand2", "LabelNProposta").front(), "No.: 700");

  const PageModel& compact = printed(request(6));
  EXPECT_EQ(compact.texts("RLBand36", "lbvdorc").front(), "Orçamento");
  EXPECT_EQ(compact.texts("RLBand36", "pedorc2").front(), "700");
  EXPECT_EQ(compact.texts("RLBand37", "nomeprocupl")[1], "Frete especial");
  EXPECT_EQ(compact.texts("RLBand39", "douecup").front(), "% Desc.");

  const PageModel& receipt = printed(request(5));
  EXPECT_EQ(receipt.texts("bdcupontxt", "nomeprocup")[0], "Cimento");
  EXPECT_EQ(receipt.texts("RLBand31", "norcacup").front(), "700");
  EXPECT_EQ(receipt.texts("RLBand31", "npedcup").front(), "");
}

TEST_F(PedidoLayoutsTest, TheVoucherDateOfPedido5FollowsTheQuoteDate) {
  setSwitch("O011", "3");
  quote(kThree, {{kCimento, "2", "10"}}, "vo='O', dtorca='2025-03-01'");
  EXPECT_EQ(printed(request(10)).texts("RLBand48", "DtaVale5").front(), "31/03/2025");
  setOrder("vo='V'", kQuote);
  EXPECT_EQ(printed(request(10)).texts("RLBand48", "DtaVale5").front(), "");
  setOrder("vo='O'", kQuote);
  setSwitch("O011", "x");
  dialogs.expectMessage("Configuração do Sistema opção 11 não definida");
  EXPECT_EQ(printed(request(10)).texts("RLBand48", "DtaVale5").front(), "11/03/2025");
}

TEST_F(PedidoLayoutsTest, ProformasOfTwoClientsEachCarryTheirOwnAddress) {
  exec("update clientes set endereco='Rua das Flores', numero='10', cidade='Campinas', estado='SP' where codigo=2");
  exec("update clientes set endereco='Avenida Brasil', numero='99', cidade='Santos', estado='SP' where codigo=3");
  quote(kThree, {{kCimento, "2", "10"}}, "vo='O'");
  quote(kThree, {{kAreia, "1", "5"}}, "vo='O', codcli=3", 701);
  const PageModel first = printed(request(8));
  const PageModel second = printed(request(8, 701));
  EXPECT_EQ(first.texts("RLBand38", "ende24").front(), "Rua das Flores 10");
  EXPECT_EQ(first.texts("RLBand38", "cida24").front(), "Campinas/SP");
  EXPECT_EQ(second.texts("RLBand38", "ende24").front(), "Avenida Brasil 99");
  EXPECT_EQ(second.texts("RLBand38", "cida24").front(), "Santos/SP");
}

TEST_F(PedidoLayoutsTest, AFabricationOrderPrintsOnlyItsOwnItemsPicture) {
  exec(R"(update produtos set pastaimagem='c:\txt1\logo1.jpg' where codigo=101)");
  exec(R"(update produtos set pastaimagem='c:\txt1\naoexiste.jpg' where codigo=102)");
  quote(kThree, {{kCimento, "2", "10"}, {kAreia, "1", "5"}}, "vo='O'");
  const PageModel& m = printed(request(9));
  ASSERT_EQ(m.pageCount(), 2);
  auto pictured = [&m](int page) {
    for (const report::PageItem& item : m.pages[static_cast<std::size_t>(page)].items)
      if (item.element == "prodped4" && std::holds_alternative<report::ImageItem>(item.shape)) return true;
    return false;
  };
  EXPECT_TRUE(pictured(0));
  EXPECT_FALSE(pictured(1));
}

TEST_F(PedidoLayoutsTest, ACopyNamesTheCopiedSaleAndTheNextSaleItsOwnNumber) {
  quote(kThree, {{kCimento, "2", "10"}});
  db::Query via(conexao.IB_TVKTAB, "qvia2");
  via.setSql("select 55 pedido, 1234 nota from rdb$database");
  via.open();
  session.finance.qvia2 = &via;
  OrderPrint copy = request(0);
  copy.copy = true;
  EXPECT_EQ(printed(copy).texts("bdped31", "rlpedido3").front(), "Cópia Pedido n. 55 NF 1234");
  const PageModel& sale = printOn(0);
  EXPECT_EQ(sale.texts("bdped31", "rlpedido3").front(), "Pedido n." + std::to_string(sales.vultimavenda));
  session.finance.qvia2 = nullptr;
}

}  // namespace
}  // namespace lumenar::sales::test

namespace lumenar::sales::test {
namespace {

TEST_F(PedidoLayoutsTest, AQuoteWhoseLinesAreAllSuppressedPrintsItsHeaderOnEveryLayout) {
  quote(kThree, {{kCimento, "2", "10", "S"}}, "vo='O'");
  for (int type = 0; type <= 10; ++type) {
    SCOPED_TRACE(type);
    const PageModel& m = printed(request(type));
    EXPECT_GE(m.pageCount(), 1);
    EXPECT_EQ(m.printsOf("bd3itens").size(), 0u);
  }
}

}  // namespace
}  // namespace lumenar::sales::test
