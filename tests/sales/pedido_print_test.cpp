// The order prints of a confirmation, checked on the engine's page model:
// captions, lines of a sale whose quote is gone, continuation pages, the
// standard order's running total, paper heights, the quote print log and
// the margin model's refusal.
#include <algorithm>

#include "platform/report/geometry.h"
#include "tests/sales/pedido_fixture.h"

namespace lumenar::sales::test {
namespace {

using report::PageModel;

TEST_F(PedidoPrintTest, ASaleOnPedidoPrintsEveryLineUnderItsNewNumberWithTotals) {
  setSwitch("O001", "S");
  fourItems();
  const PageModel& m = printOn(1);
  const std::int64_t sale = sales.vultimavenda;
  ASSERT_GT(sale, 0);
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 0);  // the quote is gone
  EXPECT_EQ(m.texts("RLBand5", "rlpedido").front(), "Pedido n." + std::to_string(sale));
  EXPECT_EQ(m.printsOf("RLBand6").size(), 4u);
  const std::string all = allText(m);
  EXPECT_TRUE(has(all, "Bonificação")) << all;
  EXPECT_TRUE(has(all, "Retirados")) << all;
  EXPECT_TRUE(has(all, "Entregas 20/03/2025")) << all;
  EXPECT_TRUE(has(all, "Total Líquido R$")) << all;
  EXPECT_FALSE(has(all, "Continua...")) << all;
  EXPECT_FALSE(has(all, "Transp.")) << all;  // no deliverer
  // The bonus line shows no unit price or total.
  const std::vector<std::string> units = m.texts("RLBand6", "unit1");
  EXPECT_EQ(std::count(units.begin(), units.end(), ""), 1);
  EXPECT_NEAR(m.pages[0].height, report::mmToUnits(130), 0.5);  // a null ESPACOCUPOM counts as 0
}

// A product whose brand and group rows are gone is still a line the sale
// charges: the window lists it, the print shows it, the posting takes it,
// all with the same total.
TEST_F(PedidoPrintTest, ALineWhoseProductLostItsBrandIsListedPrintedAndSold) {
  exec("update produtos set marca=9999, grupo=9999 where codigo=102");  // no such brand or group
  quote(kThree, {{kCimento, "2", "10"}, {kAreia, "3", "2"}});
  TFormvenda& w = totalled();
  std::vector<std::int64_t> listed;
  for (w.qitensorca.first(); !w.qitensorca.eof(); w.qitensorca.next()) {
    listed.push_back(w.qitensorca.fieldByName("PRODUTO").asInt64());
    if (listed.back() == kAreia) { EXPECT_EQ(w.qitensorca.fieldByName("NMARCA").asString(), ""); }
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::int64_t>{kCimento, kAreia}));
  EXPECT_EQ(shown("TOTAL"), "26.00");

  w.cbtipoimp.setItemIndex(1);
  const std::size_t before = previews.size();
  confirm(w);
  ASSERT_EQ(previews.size(), before + 1);
  const report::PageModel& m = previews.back();
  EXPECT_EQ(m.printsOf("RLBand6").size(), 2u);
  const std::string all = allText(m);
  EXPECT_TRUE(has(all, "Areia")) << all;
  EXPECT_TRUE(has(all, "26,00")) << all;
  const std::int64_t sale = sales.vultimavenda;
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=:p", {{"p", sale}}), 2);
  EXPECT_EQ(amount("select sum(total) from itenspedido where pedido=:p", {{"p", sale}}), dec("26.00"));
  EXPECT_EQ(amount("select sum(valor) from contarec where pedido=:p", {{"p", sale}}), dec("26.00"));
}

TEST_F(PedidoPrintTest, FortyItemsOnPedido3ContinueOnEveryPageButTheLast) {
  std::vector<Line> lines;
  for (int i = 0; i < 40; ++i) lines.push_back({i % 2 ? kCimento : kAreia, "1", "2"});
  quote(kThree, lines);
  const PageModel& m = printOn(0);
  ASSERT_GT(m.pageCount(), 1);
  for (int p = 0; p < m.pageCount(); ++p) {
    SCOPED_TRACE(p);
    const bool last = p == m.pageCount() - 1;
    EXPECT_EQ(has(m.pageText(p), "Continua..."), !last);
    EXPECT_EQ(has(m.pageText(p), "Total Líquido R$"), last);
  }
  EXPECT_EQ(m.printsOf("bd3itens").size(), 40u);
}

TEST_F(PedidoPrintTest, Pedido3DescribesItemsByTheDetailSetting) {
  exec("update produtos set obs2='Saco de 50 kg' where codigo=101");
  fourItems("vo='O'");
  setSwitch("O036", "");
  for (int i = 0; i < 3; ++i) dialogs.expectMessage("Verifique a opção 36 da configuração do sistema");
  const PageModel& empty = printOn(0);
  std::vector<std::string> texts = empty.texts("bd3itens", "nomeprol");
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "");
  EXPECT_EQ(texts[1], "Corte sob medida");  // the catch-all product: its note alone, trimmed

  setSwitch("O036", "4");
  texts = printOn(0).texts("bd3itens", "nomeprol");
  EXPECT_EQ(texts[0], "Cimento");  // the sales window shows: no product details

  // The hub's print, with the sales window hidden: the details too.
  OrderPrint hub;
  readOrderForPrint(conexao.IB_TVKTAB, kQuote, sales.vordemitens, hub);
  pedido->print(hub);
  EXPECT_EQ(previews.back().texts("bd3itens", "nomeprol")[0], "Cimento Saco de 50 kg");
}

TEST_F(PedidoPrintTest, TheHubsPedido3ShowsNoTotalsAndPricesOnlyWhenAsked) {
  quote(kThree, {{kCimento, "2", "10"}}, "vo='O'");
  OrderPrint hub;
  readOrderForPrint(conexao.IB_TVKTAB, kQuote, sales.vordemitens, hub);
  for (const char* values : {"n", "s"}) {
    SCOPED_TRACE(values);
    sales.vimpvaloresorc = values;
    pedido->print(hub);
    const PageModel& m = previews.back();
    EXPECT_FALSE(has(allText(m), "Total Líquido R$"));
    EXPECT_EQ(m.texts("bd3itens", "unit3")[0], std::string(values) == "s" ? "10,00" : "");
  }
}

TEST_F(PedidoPrintTest, APrintedQuoteIsLoggedAndLosesItsReleaseMark) {
  setSwitch("O011", "4");
  quote(kThree, {{kCimento, "2", "10"}}, "vo='O', liberado='Lib.: Ana'");
  const PageModel& m = printOn(0);
  EXPECT_EQ(m.texts("bdped31", "rlpedido3").front(), "Orcamento n. 700");
  EXPECT_EQ(m.texts("bdped31", "validadeorcaPedido3TXT").front(), "Validade do Orç.: " + toBr(addDays(today(), 40)));
  const std::string fatura = shown("FATURA");
  EXPECT_EQ(fatura.rfind("Orçamento " + toBr(today()) + " ", 0), 0u) << fatura;
  EXPECT_NE(fatura.find(" 01-Vendas Ana"), std::string::npos) << fatura;
  EXPECT_EQ(shown("LIBERADO"), "");

  setUserFlag("O046", "N");
  dialogs.expectMessage("Usuário não autorizado a emitir mais cópias de orçamentos");
  TFormvenda& w = totalled();
  confirm(w);
  EXPECT_EQ(previews.size(), 1u);
}

TEST_F(PedidoPrintTest, TheStandardOrderTotalsWithIpiAlikeOnEveryPrint) {
  exec("update produtos set ipi=10 where codigo=101");
  exec("update produtos set ipi=0 where codigo=102");
  quote(kThree, {{kCimento, "10", "10"}, {kAreia, "100", "2", "V", "dtentrega='2025-03-20'"}}, "vo='O'");
  for (int print = 0; print < 2; ++print) {
    SCOPED_TRACE(print);
    const PageModel& m = printOn(2);
    EXPECT_EQ(m.texts("RLBand29", "lbtotalpad").front(), "310,00");
    EXPECT_EQ(m.texts("RLBand14", "dtaentregapad").front(), "20/03/2025");
    EXPECT_EQ(m.texts("RLBand14", "icmspad").front(), "18 Já incluso no preço");
    EXPECT_EQ(m.texts("RLBand12", "lborcpedpadrao").front(), "ORÇAMENTO");
  }
}

TEST_F(PedidoPrintTest, CouponPaperFollowsTheItemsAndTheCompanysSpacing) {
  EXPECT_EQ(TFormpedido::cupomvbHeight(5, 10), 150);
  EXPECT_EQ(TFormpedido::cupomvbHeight(5, 5), 130);
  EXPECT_EQ(TFormpedido::cupomvbHeight(-3, 5), 125);
  EXPECT_EQ(TFormpedido::cupomvbtxtHeight(0, 10), 140);
  exec("update empresa set espacocupom=5 where codigo=1");
  conexao.empresa.reopen();
  std::vector<Line> ten(10, Line{kCimento, "1", "10"});
  quote(kThree, ten, "vo='O'");
  EXPECT_NEAR(printOn(4).pages[0].height, report::mmToUnits(150), 0.5);
  EXPECT_EQ(sales.vnumitens, 10);
  EXPECT_NEAR(printOn(5).pages[0].height, report::mmToUnits(5 + 40 + 100), 0.5);
}

TEST_F(PedidoPrintTest, TheMarginModelNeedsTheRightAndThenShowsMargins) {
  setUserFlag("O027", "S");
  quote(kThree, {{kCimento, "2", "10"}}, "vo='O', rcp='M'");
  setUserFlag("O036", "N");
  dialogs.expectMessage(kMarginRefused);
  TFormvenda& w = totalled();
  confirm(w);
  EXPECT_TRUE(previews.empty());
  EXPECT_EQ(shown("LIBERADO"), "Bloqueado");

  setUserFlag("O036", "S");
  const PageModel& m = printOn(0);
  EXPECT_TRUE(has(allText(m), "Mrg%"));
  EXPECT_TRUE(has(allText(m), "Custo"));
}

TEST_F(PedidoPrintTest, SalFromTypeSevenHidesPricesOnlyForItsOwnPreview) {
  quote(kThree, {{kCimento, "2", "10"}}, "vo='O'");
  EXPECT_EQ(printOn(7).texts("bdpadrao23", "unpad23").front(), "");
  EXPECT_EQ(printOn(3).texts("bdpadrao23", "unpad23").front(), "10,00");
}

TEST_F(PedidoPrintTest, ASaleWithPaymentDocumentsPreviewsItsNotesThenItsBooklet) {
  setSwitch("O067", "S");
  quote(kThree, {{kCimento, "2", "10"}});
  TFormvenda& w = totalled();
  w.cbtipoimp.setItemIndex(1);
  confirm(w);
  ASSERT_EQ(previews.size(), 3u) << "the order, the notes, the booklet";
  EXPECT_EQ(previews[1].printsOf("RLBand33").size(), 3u) << "one note per instalment";
  EXPECT_EQ(previews[2].printsOf("RLBand34").size(), 3u);
  EXPECT_EQ(previews[1].texts("RLBand33", "promped").front(), std::to_string(sales.vultimavenda));
}

}  // namespace
}  // namespace lumenar::sales::test

namespace lumenar::sales::test {
namespace {

TEST_F(PedidoPrintTest, AQuoteWithoutValuesShowsNeitherPricesNorTotalsAndACarrierItsBand) {
  exec("insert into transportadora (codigo, nome, placa) values (3, 'Rápido Sul', 'ABC1D23')");
  quote(kThree, {{kCimento, "2", "10"}, {kAreia, "1", "5"}}, "vo='O', rcp='S', entregador=3");
  const PageModel& m = printOn(1);
  const std::string all = allText(m);
  EXPECT_FALSE(has(all, "Total Líquido R$")) << all;
  EXPECT_FALSE(has(all, "Retirados")) << all;  // no delivery controls: no group titles
  EXPECT_TRUE(has(all, "Rápido Sul")) << all;
  EXPECT_EQ(m.texts("RLBand6", "unit1"), (std::vector<std::string>{"", ""}));
}

TEST_F(PedidoPrintTest, APrintThatFailsAfterTheSaleIsToldAndTheSaleStands) {
  quote(kThree, {{kCimento, "2", "10"}});
  session.sales.printOrder = [](const OrderPrint&) { throw std::runtime_error("impressora indisponível"); };
  dialogs.expectError(std::nullopt);
  TFormvenda& w = totalled();
  confirm(w);
  EXPECT_GT(sales.vultimavenda, 0);
  EXPECT_EQ(count("select count(*) from itenspedido where orcamento=700"), 1);
  EXPECT_FALSE(w.visible());
}

}  // namespace
}  // namespace lumenar::sales::test
