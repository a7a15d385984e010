// The commission layouts previewed for real: the level each sold price takes,
// the release status and the pay-off of the commission by title, the margins
// and averages of the item and day layouts, the seller's share of an order,
// the additional commission by margin range, and pages that match their
// reviewed references.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/db/database.h"
#include "platform/report/export.h"
#include "reports/financial/commission_calc.h"
#include "reports/financial/financial.h"
#include "reports/panels/commission.h"
#include "tests/reports/financial_fixture.h"
#include "tests/support/reference_file.h"

namespace lumenar::reports::test {
namespace {

namespace fs = std::filesystem;
using financial::calccomissao;
using financial::CommissionLine;
using B = CommissionBasis;

Decimal dec(const char* text) { return *Decimal::parse(text); }

TEST(CommissionCalc, TheLevelTheUnitPriceReachedGivesTheRate) {
  struct Case {
    const char* what;
    bool ascending;
    std::array<const char*, 6> levels;
    const char* unit;
    int rateLevel;  // 1..6
  } const cases[] = {
      {"descending, between levels", false, {"100", "90", "0", "0", "0", "0"}, "95", 2},
      {"descending, above the first", false, {"100", "90", "0", "0", "0", "0"}, "120", 1},
      {"ascending, between levels", true, {"90", "100", "110", "0", "0", "0"}, "105", 2},
      {"ascending, below every level", true, {"90", "100", "110", "0", "0", "0"}, "80", 1},
      {"descending, no table", false, {"0", "0", "0", "0", "0", "0"}, "50", 6},
      {"ascending, no table", true, {"0", "0", "0", "0", "0", "0"}, "50", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommissionLine l;
    l.unitario = dec(c.unit);
    for (std::size_t k = 0; k < 6; ++k) {
      l.valor[k] = dec(c.levels[k]);
      l.comissao[k] = Decimal::fromInt(static_cast<std::int64_t>(k + 1) * 10);  // level k pays k × 10 %
    }
    l.comvendedor = dec("1.5");
    l.total = dec("200");
    const auto r = calccomissao(l, c.ascending);
    EXPECT_EQ(r.rate, Decimal::fromInt(c.rateLevel * 10));
    // The seller's own percent is always added.
    EXPECT_EQ(r.commission, (Decimal::fromInt(c.rateLevel * 10) + dec("1.5")) * dec("2"));
    // A return of the same line cancels it exactly.
    l.devolucao = true;
    const auto back = calccomissao(l, c.ascending);
    EXPECT_TRUE((r.commission + back.commission).isZero());
    EXPECT_TRUE((r.value + back.value).isZero());
  }
}

// Runs "Tipo de carteira" on the panel, with or without the pay-off; the
// occurrences layout of the run is another's and only recorded here.
class CommissionByTitleTest : public FinancialTest {
 protected:
  void SetUp() override {
    FinancialTest::SetUp();
    recordLayouts({"ocorrencias"});
  }
  void runPanel(bool payOff, bool entries = true, const char* afterwards = nullptr) {
    if (payOff)
      dialogs.expectQuestion("Deseja realmente Quitar as comissões após a impressão ?", forms::DialogResult::Yes);
    if (afterwards) dialogs.expectMessage(afterwards);
    use([&](TFormrelatorios& w) {
      CommissionPanel& c = *w.commission;
      ASSERT_TRUE(w.item("Comissoporvendas1")->userClick());
      c.comini.setDate(makeDate(2024, 3, 1));
      c.comfim.setDate(makeDate(2024, 3, 31));
      ASSERT_TRUE(c.nvendeco.userSelectText("Beto Vendas"));
      c.gpocart.setChecked(true);
      c.cop2.setChecked(entries);
      c.cop4.setChecked(payOff);
      if (payOff) c.ese.setText("x");
      ASSERT_TRUE(c.BitBtn5.userClick());
    });
  }
  std::string paid() {
    return text("select list(codigo) from (select codigo from contarec where quitacomissao='Q' order by codigo)");
  }
};

TEST_F(CommissionByTitleTest, TheStatusSaysWhichTitlesReleaseTheirCommission) {
  struct Case {
    const char* what;
    const char* o048;
    const char* fiva;
    std::vector<std::string> statuses;  // in print order: wallet, day, client
    const char* total;
  } const cases[] = {
      // Wallet 2: 21 open (Bloq), 22 settled; wallet 4: 23 overdue; wallet 6: 24 25 26 27 31.
      {"plain", "N", "", {"Bloq", "Ok", "Bloq", "Ok", "Ok", "Ok", "Ok", "Ok"}, "28,00"},
      {"undelivered blocked", "S", "", {"Bloq", "Ok", "Bloq", "Bloq", "Ok", "Ok", "Ok", "Ok"}, "25,00"},
      {"fixed percent", "N", "F", {"Bloq", "Ok", "Bloq", "Ok", "Ok", "Ok", "Ok", "Ok"}, "33,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("update configura set o048=:o", {{"o", std::string(c.o048)}});
    exec("update vendedor set fiva=:f where cod=2", {{"f", std::string(c.fiva)}});
    conexao.IB_TVKTAB.commitRetaining();
    shown.clear();
    runPanel(false);
    ASSERT_EQ(shown.size(), 2u) << "comissao and inadimplencia";
    const report::PageModel& m = shown.front();
    EXPECT_EQ(texts(m, "prazo"), c.statuses);
    EXPECT_EQ(last(m, "impvlctotg"), c.total);
    // A blocked title of a wallet that pays only settled titles shows 0,00.
    EXPECT_EQ(texts(m, "vlcomis").front(), "0,00");
  }
  EXPECT_EQ(paid(), "") << "nothing is paid off unasked";
}

TEST_F(CommissionByTitleTest, ThePayOffMarksTheReleasedTitlesAsOneUnit) {
  // Another terminal holds title 25: nothing is marked, and the user is told.
  {
    db::Database other("outro");
    other.setDatabaseName(file.path());
    other.open();
    db::execute(other.defaultTransaction(), "update contarec set obs='x' where codigo=25");
    runPanel(true, true, kPayOffInUse);
    other.defaultTransaction().rollback();
  }
  EXPECT_EQ(paid(), "");
  EXPECT_EQ(reports.vquitacomissao, "n");
  // Free again: the released titles are paid off and another terminal sees it.
  runPanel(true);
  EXPECT_EQ(reports.vquitacomissao, "n") << "the flag holds for its own run only";
  db::Database other("outro2");
  other.setDatabaseName(file.path());
  other.open();
  EXPECT_EQ(db::toText(db::selectValue(other.defaultTransaction(),
                                       "select list(codigo) from (select codigo from contarec where "
                                       "quitacomissao='Q' order by codigo)")),
            "22,24,25,26,27,31");
  other.defaultTransaction().rollback();
  // A later print without the pay-off leaves the others as they are.
  exec("update contarec set quitacomissao='P' where codigo=22");
  conexao.IB_TVKTAB.commitRetaining();
  runPanel(false);
  EXPECT_EQ(paid(), "24,25,26,27,31");
}

// Two pay-offs at once: the list was read while title 25's commission was
// open, and another terminal paid it off before its line was written. The
// line is named "Pago", its commission neither counted in the totals nor
// paid again, and the user is told; the rest are paid off as usual.
TEST_F(CommissionByTitleTest, ALineAnotherTerminalPaidOffMeanwhileIsNamedNotCounted) {
  LayoutQuery listed = commissionQuery(input(CommissionBasis::TipoCarteira));
  const std::string open = "(contarec.quitacomissao is null or contarec.quitacomissao='P')";
  ASSERT_NE(listed.sql.find(open), std::string::npos);
  listed.sql.replace(listed.sql.find(open), open.size(), "contarec.codigo<>28");  // the list as it was read
  exec("update contarec set quitacomissao='Q' where codigo=25");  // the other terminal's pay-off
  conexao.IB_TVKTAB.commitRetaining();
  reports.vquitacomissao = "s";
  financial::PrintWrites unit(conexao.IB_TVKTAB);
  reports.printWrites = &unit;
  dialogs.expectMessage("Outro terminal quitou durante esta impressão a comissão do título 25 (pedido 0): está no "
                        "relatório como \"Pago\", sem contar no total, e não foi quitada de novo.");
  const report::PageModel m = preview(runOf("comissao", {listed}));
  EXPECT_TRUE(unit.finish());
  reports.printWrites = nullptr;
  reports.vquitacomissao = "n";
  // In print order (wallet, day, client): 21 22, 23, then wallet 6, 25 its second line.
  EXPECT_EQ(texts(m, "prazo"), (std::vector<std::string>{"Bloq", "Ok", "Bloq", "Ok", "Ok", "Pago", "Ok", "Ok"}));
  EXPECT_EQ(last(m, "impvlctotg"), "23,00") << "28,00 less 25's 5,00";
  EXPECT_EQ(paid(), "22,24,25,26,27,31");
}

TEST_F(CommissionByTitleTest, HiddenLinesAndASecondPreviewGiveTheSameTotals) {
  runPanel(false, true);
  runPanel(false, false);
  runPanel(false, true);
  ASSERT_EQ(shown.size(), 6u);
  for (const char* total : {"impvlctotg", "totgpo", "comtot"}) {
    SCOPED_TRACE(total);
    EXPECT_EQ(last(shown[0], total), last(shown[2], total));
    EXPECT_EQ(last(shown[0], total), last(shown[4], total));
  }
  EXPECT_TRUE(texts(shown[2], "prazo").empty()) << "the lines are hidden";
  // The delinquent list: title 23 only, 5 % of 80.
  EXPECT_EQ(last(shown[1], "comtot"), "4,00");
}

// The page count is filled in after the one walk: with or without "Pág. n/m",
// and previewed again, the totals are the same.
TEST_F(FinancialTest, PageNumbersAndASecondPreviewLeaveTheTotalsAlone) {
  dialogs.expectMessage("Unitario com valor 0");
  dialogs.expectMessage("Unitario com valor 0");
  dialogs.expectMessage("Unitario com valor 0");
  LayoutRun run = runOf("comissaoitens", {commissionQuery(input(B::Itens))});
  const report::PageModel first = preview(run);
  const report::PageModel again = preview(run);
  run.visible["pagina"] = false;
  const report::PageModel bare = preview(run);
  EXPECT_TRUE(texts(bare, "pagina").empty());
  for (const char* total : {"itcomtot", "itmediatot", "itdesctot", "itliquido", "ltotcomger"}) {
    SCOPED_TRACE(total);
    EXPECT_EQ(texts(first, total), texts(again, total));
    EXPECT_EQ(texts(first, total), texts(bare, total));
  }
}

TEST_F(FinancialTest, TheDayLayoutShowsNoMarginForAnOrderWithoutCost) {
  const CommissionInput in = input(B::DataEmissao);
  LayoutRun run = runOf("comissaodt", {commissionQuery(in)});
  run.bandHeights["bdcdt3"] = 14;
  const report::PageModel m = preview(run);
  // Order 805 on 08/03 (value 50, cost 0): its margin (50 − 1) × 100 enters the
  // day average, its own cell prints nothing.
  const auto days = texts(m, "ltdia");
  const auto averages = texts(m, "ltmargem");
  ASSERT_EQ(days.size(), averages.size());
  bool seen = false;
  for (std::size_t i = 0; i < days.size(); ++i)
    if (days[i] == "Total dia 08/03/2024") {
      EXPECT_EQ(averages[i], "4900,0");
      seen = true;
    }
  EXPECT_TRUE(seen);
  const auto margins = texts(m, "cdt6");
  EXPECT_EQ(std::count(margins.begin(), margins.end(), "4900,0"), 0);
}

TEST_F(FinancialTest, TheSellersShareOfAnOrderReadsTheOrderOnce) {
  CommissionInput in = input(B::ItensQuitados);
  LayoutRun run = runOf("comiitenspg", {commissionQuery(in)});
  run.captions["tituloiq"] = "Comissão de Beto Vendas";
  financial::PrintWrites writes(conexao.IB_TVKTAB);
  financial::FinancialRun fr{session, reports, run, writes, makeDate(2024, 3, 31), {}};
  const report::PageModel m = financial::buildPages(fr, financial::commissionLayouts()[9]);
  // Order 800 (two titles) is read once: two sums; order 803 once: two more;
  // the seller's sales and returns: two.
  EXPECT_EQ(fr.totpedReads, 6);
  // Order 800 is 310,00, of which 190,00 the seller's: 100 × 190/310 and 210 × 190/310.
  EXPECT_EQ(texts(m, "pgcomissao"), (std::vector<std::string>{"61,29", "128,71"}));
  EXPECT_EQ(last(m, "totcomissao"), "190,00");
  EXPECT_EQ(last(m, "totpago"), "310,00") << "title 27 (order without lines) adds nothing";
  // Sales 190 less the return of 95.
  EXPECT_EQ(last(m, "totgeralvendas"), "95,00");
}

TEST_F(FinancialTest, TheAdditionalCommissionFollowsTheMarginRanges) {
  struct Case {
    const char* what;
    const char* mar2f;
    const char* adcom;  // title 22's column (margin 100 %)
    const char* additional;
  } const cases[] = {
      {"margin on the range end", "100", "1,00", "2,00"},
      {"ranges switched off", "0", "0,00", "0,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec(std::string("update vendedor set mar2f=") + c.mar2f + " where cod=2");
    const CommissionInput in = input(B::DataBaixa);
    LayoutRun run = runOf("comidtbaipg", {commissionQuery(in)});
    const report::PageModel m = preview(run);
    // Titles 22 (cost 50) and 26 (cost 0) of 10/03, 27 of 12/03.
    EXPECT_EQ(texts(m, "qtadcom"), (std::vector<std::string>{c.adcom, "0,00", "0,00"}));
    EXPECT_EQ(last(m, "qtadtot"), c.additional);
    EXPECT_EQ(last(m, "qtcomtot"), "17,50");  // 5 % of 100 + 210 + 40
  }
}

TEST_F(FinancialTest, TheItemLayoutsKeepReturnsZeroPricesAndDiscountsApart) {
  // "Unitario com valor 0" once for the line of order 802, after the pages.
  dialogs.expectMessage("Unitario com valor 0");
  LayoutRun items = runOf("comissaoitens", {commissionQuery(input(B::Itens))});
  const report::PageModel m = preview(items);
  // Order 800: 190 at level 2 (2 % + 5 %) = 13,30, margin ((190 − 10) / 150 − 1) × 100
  // counted on the whole order's cost; order 801: the return, negative; 802: nothing.
  EXPECT_EQ(texts(m, "itcomissao"), (std::vector<std::string>{"13,30", "-6,65", "0,00"}));
  EXPECT_EQ(texts(m, "itvalor"), (std::vector<std::string>{"190,00", "-95,00", "0,00"}));
  EXPECT_EQ(texts(m, "itmargem"), (std::vector<std::string>{"20,00", "0,00", "-100,00"}));
  EXPECT_EQ(last(m, "itcomtot"), "6,65");

  // The difference to an unknown level: table 0, difference = sales; the
  // discounts read whole on each preview.
  LayoutRun dif = runOf("comidifitens",
                        {commissionQuery(input(B::DiferencaTabelas)), discountsQuery(input(B::DiferencaTabelas, 4))});
  dif.options["diftab"] = "7";
  const report::PageModel d1 = preview(dif);
  const report::PageModel d2 = preview(dif);
  EXPECT_EQ(last(d1, "dftabelatot"), "0,00");
  EXPECT_EQ(last(d1, "dfdiferencatot"), last(d1, "dfvendatot"));
  EXPECT_EQ(last(d1, "dfdescontos"), "-11,00");
  EXPECT_EQ(last(d2, "dfdescontos"), "-11,00");
  EXPECT_EQ(last(d1, "dftotalgeral"), last(d2, "dftotalgeral"));

  // Released, blocked and paid lines all go to "B".
  exec("update itenspedido set comissaostatus='L' where codigo=1");
  exec("update itenspedido set comissaostatus='B' where codigo=3");
  exec("update itenspedido set comissaostatus='Q' where codigo=4");
  LayoutRun lib = runOf("liberadoitens", {commissionQuery(input(B::Itens))});
  const report::PageModel l = preview(lib);
  EXPECT_EQ(last(l, "lbtotp"), "0,00");
  EXPECT_EQ(last(l, "lbtotb"), "95,00");  // 190 − 95 + 0
}

TEST_F(FinancialTest, EachClientTypeShowsItsOwnDiscounts) {
  const report::PageModel m = preview(runOf("reldescontos", {discountsQuery(input(B::TitulosPendentesItens, 4))}));
  // No type first (titles 29 'B' −6 and 30 'P' −1), then "Atacado" (28 'P' −4).
  EXPECT_EQ(texts(m, "ltdp"), (std::vector<std::string>{"-1,00", "-4,00"}));
  EXPECT_EQ(texts(m, "ltdb"), (std::vector<std::string>{"-6,00", "0,00"}));
}

TEST_F(FinancialTest, SellerTotalsPrintAZeroMarginWithoutCost) {
  LayoutRun run;
  run.layout = "acumulavend";
  run.queries.push_back({"acvend",
                         "select empresa.nome nemp,vendedor.nome nvend,contarec.valor valor_venda,contarec.custo "
                         "valor_custo,contarec.vendedor vend,contarec.pedido,contarec.parcela,contarec.emissao from "
                         "empresa,vendedor,contarec where contarec.empresa=empresa.codigo and "
                         "contarec.vendedor=vendedor.cod and contarec.codigo in (22, 26) order by 1, 2",
                         {}});
  const report::PageModel m = preview(run);
  EXPECT_EQ(texts(m, "avmargem"), (std::vector<std::string>{"100,00", "0,00"}));
  EXPECT_EQ(last(m, "vdmargem"), "520,00") << "(310 / 50 − 1) × 100";
}

}  // namespace
}  // namespace lumenar::reports::test

namespace lumenar::reports::test {
namespace {

struct GoldenCase {
  const char* layout;
  std::function<LayoutRun()> run;
  const char* element;  // a total checked against an independent sum ("" none)
  const char* sql;
};

TEST_F(FinancialTest, EveryLayoutMatchesItsReviewedPages) {
  const auto titles = [](const char* layout, B basis, unsigned month = 3) {
    return [=] { return runOf(layout, {commissionQuery(input(basis, month))}); };
  };
  const GoldenCase cases[] = {
      {"comissao", titles("comissao", B::TipoCarteira), "valortotal",
       "select sum(valor) from contarec where vendedor=2 and emissao between '2024-03-01' and '2024-03-31'"},
      {"comissaodt", titles("comissaodt", B::DataEmissao), "", ""},
      {"inadimplencia", [] { return runOf("inadimplencia", {delinquentQuery(input(B::TipoCarteira))}); }, "", ""},
      {"comissaoitens", titles("comissaoitens", B::Itens), "", ""},
      {"comissaoitens2", titles("comissaoitens2", B::GrupoProdutos), "valorcomitot",
       "select sum(comissao * (case when vd='D' then -total else total end) / 100) from itenspedido where "
       "vendedor=2"},
      {"comissaoitensdesc", [] { return runOf("comissaoitensdesc", {discountedTitlesQuery(input(B::GrupoProdutos))}); },
       "", ""},
      {"liberadoitens", titles("liberadoitens", B::TitulosPendentesItens), "", ""},
      {"comidifitens",
       [] {
         LayoutRun r = runOf("comidifitens", {commissionQuery(input(B::DiferencaTabelas)),
                                              discountsQuery(input(B::DiferencaTabelas, 4))});
         r.options["diftab"] = "2";
         r.captions["tabdif"] = "Valor tab. 2";
         return r;
       },
       "", ""},
      {"comissamargem",
       [] {
         LayoutRun r = runOf("comissamargem", {commissionQuery(input(B::Itens))});
         r.groupFields["gpocomiitens"] = "COMPRICUS";
         r.dataFields["cpopercomi"] = "COMPRICUS";
         return r;
       },
       "totalmarg", "select sum(total) from itenspedido where vendedor=2"},
      {"comiitenspg", titles("comiitenspg", B::ItensQuitados), "", ""},
      {"comidtbaipg", titles("comidtbaipg", B::DataBaixa), "qtcomtot",
       "select sum(valor * comissao / 100) from contarec where vendedor=2 and baixa between '2024-03-01' and "
       "'2024-03-31'"},
      {"reldescontos", [] { return runOf("reldescontos", {discountsQuery(input(B::TitulosPendentesItens, 4))}); },
       "ltdp", "select sum(desconto) from contarec where quitacomissao='P' and codcli=100"},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.layout);
    if (std::string_view(c.layout) == "comissaoitens") dialogs.expectMessage("Unitario com valor 0");
    LayoutRun run = c.run();
    run.captions["ltitcomi"] = "Período: Dt Cadastro 01/03/2024 a 31/03/2024 Beto Vendas";
    const report::PageModel m = preview(run);
    report::TextGrid grid;
    grid.charWidth = report::kUnitsPerInch / 18;  // the small print of these lists, column by column
    grid.lineHeight = report::kUnitsPerInch / 8;
    lumenar::test::expectMatchesReference(report::toPlainText(m, grid),
                                          fs::path(FINANCIAL_TEST_DATA) / (std::string(c.layout) + ".txt"),
                                          std::string("financial-") + c.layout + ".actual.txt");
    if (*c.element) {
      EXPECT_EQ(last(m, c.element), financial::masked(financial::kMoney, db::toDecimal(value(c.sql), 6)));
    }
  }
}

// "Salvar" offers the spreadsheet, which holds what the pages show.
TEST_F(FinancialTest, TheSpreadsheetHoldsTheValuesThePagesShow) {
  const fs::path csv = lumenar::test::scratchFile("financial-comidtbaipg.csv");
  report::PageModel pages;
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
    auto& preview = dynamic_cast<report::preview::ReportPreview&>(p);
    pages = preview.model();
    dialogs.expectSaveFile(csv.string());
    preview.btsalvarClick();
    p.close();
  });
  reports.layouts.at("comidtbaipg")(runOf("comidtbaipg", {commissionQuery(input(B::DataBaixa))}));
  const std::string sheet = lumenar::test::readFile(csv);
  for (const char* element : {"qtcomtot", "qtadtot", "qttotcom", "qtvalortot"}) {
    SCOPED_TRACE(element);
    EXPECT_NE(sheet.find(last(pages, element)), std::string::npos);
  }
  EXPECT_NE(sheet.find("Total geral"), std::string::npos);
}

}  // namespace
}  // namespace lumenar::reports::test

namespace lumenar::reports::test {
namespace {

// The cash desk's sales per seller, previewed by name over a statement of its own.
TEST_F(FinancialTest, TheCashDesksSalesPerSellerPrintsFromTheTable) {
  LayoutRun run;
  run.layout = "fechacomissao";
  run.captions["titfechacom"] = "Vendas por representante";
  run.queries.push_back({"qcomissao",
                         "select contarec.*, vendedor.nome from contarec, vendedor where "
                         "contarec.vendedor=vendedor.cod and contarec.codigo in (21, 22) order by "
                         "contarec.vendedor, contarec.baixa",
                         {}});
  const report::PageModel m = preview(run);
  EXPECT_EQ(last(m, "vlqt"), "100,00");
  EXPECT_EQ(last(m, "vlpt"), "100,00");
}

}  // namespace
}  // namespace lumenar::reports::test
