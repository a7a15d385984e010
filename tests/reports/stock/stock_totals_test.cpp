// The stock totalization, the inventory book and the load sheets.
#include "core/session.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"
#include "reports/stock/requests.h"
#include "tests/reports/stock/stock_fixture.h"

namespace lumenar::reports::test {
namespace {

// Checks the stock totalization, the inventory book and the two load sheets by their printed
// cells. Two helpers turn a few varying values into one literal select with the columns a layout
// reads, while the inventory test reads real product rows. Each request goes through shown(), and
// the texts of the page model are compared band by band. The literal rows are written already
// ordered by group, city or product, so that each of these forms one run.
std::string position(int code, const char* before, const char* period, const char* end, const char* cost) {
  using T = StockLayoutsTest;
  return std::to_string(code) + " CODIGO, " + T::s("F" + std::to_string(code), 13) + " CODFABRICA, " +
         T::s("Produto " + std::to_string(code)) + " NOMEPROD, " + T::s("UN", 4) + " UNIDADE, " + T::s("Marca") +
         " MARCA, " + T::n(before) + " ANTERIOR, " + T::n(period) + " QTDE_PERIODO, " + T::n(end) + " TOTALGERAL, " +
         T::n(cost) + " CUSTO";
}

TEST_F(StockLayoutsTest, TheTotalizationShowsAndValuesTheLinesOfTheChosenStockPosition) {
  struct Case {
    const char* position;
    Strings codes;
    const char* valor;
    const char* periodo;
    const char* qtde;
  };
  const Case cases[] = {{"Positivo", {"1"}, "25,00", "5,00", "5"},
                        {"Negativo", {"2"}, "-3,00", "-3,00", "-2"},
                        {"Zerado", {"3"}, "0,00", "4,00", "0"},
                        {"Geral", {"1", "2", "3"}, "22,00", "6,00", "3"}};
  TotalizacaoRequest request;
  request.rows.sql = rows({position(1, "4", "1", "5", "5"), position(2, "1", "-2", "-2", "1.5"),
                           position(3, "-2", "2", "0", "2")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    request.stockPosition = c.position;
    const report::PageModel m = shown(session.reports.totalizacao, request);
    EXPECT_EQ(m.texts("bdproduto", "codigo"), c.codes);
    EXPECT_EQ(m.texts("bdtotal", "tvalor"), Strings{c.valor});
    EXPECT_EQ(m.texts("bdtotal", "tperiodo"), Strings{c.periodo});
    EXPECT_EQ(m.texts("bdtotal", "tqtde"), Strings{c.qtde});
    if (std::string(c.position) == "Geral") matchesReference(m, "totalizacao");
  }
}

TEST_F(StockLayoutsTest, TheTotalizationSwitchesShowUnitCostAndGroupTheLines) {
  // Extends position() with the group's code and name; the end quantity also serves as the
  // period's, with nothing before it.
  const auto grouped = [](int code, int group, const char* end, const char* cost) {
    return position(code, "0", end, end, cost) + ", " + std::to_string(group) + " GRUPO, " +
           s(group == 1 ? "Tintas" : "Ferragens") + " NGRU";
  };
  struct Case {
    bool unitCost, byGroup;
    Strings unitCells;  // a hidden cell prints nothing
    Strings groupTitles, groupQuantities, groupValues;
  };
  // Group 1 is worth 5*5 = 25; group 2 is worth 3*2+1*1 = 7 with 4 units. The grand total stays
  // 32,00 in each case, because neither switch may change what is summed.
  const Case cases[] = {
      {false, false, {"", "", ""}, {}, {}, {}},
      {true, false, {"5,00", "2,00", "1,00"}, {}, {}, {}},
      {false, true, {"", "", ""}, {"Tintas", "Ferragens"}, {"5", "4"}, {"25,00", "7,00"}},
  };
  TotalizacaoRequest request;
  request.stockPosition = "Geral";
  request.rows.sql = rows({grouped(1, 1, "5", "5"), grouped(2, 2, "3", "2"), grouped(3, 2, "1", "1")});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unitCost) + "/" + std::to_string(c.byGroup));
    request.showUnitCost = c.unitCost;
    request.byGroup = c.byGroup;
    const report::PageModel m = shown(session.reports.totalizacao, request);
    EXPECT_EQ(m.texts("bdproduto", "custo"), c.unitCells);
    EXPECT_EQ(m.texts("cabecalho", "ccusto"), Strings{c.unitCost ? "Custo Unitário" : ""});
    EXPECT_EQ(m.texts("bdgrupo", "ngru"), c.groupTitles);
    EXPECT_EQ(m.texts("bdtotgrupo", "gqtde"), c.groupQuantities);
    EXPECT_EQ(m.texts("bdtotgrupo", "gvalor"), c.groupValues);
    EXPECT_EQ(m.texts("bdtotal", "tvalor"), Strings{"32,00"});
  }
}

TEST_F(StockLayoutsTest, TheInventoryBookTotalsTheRoundedLineValues) {
  exec("insert into produtos (codigo, nome, estoque, custo, icmsnf) values (1, 'Prego', 0.333, 3, 18)");
  exec("insert into produtos (codigo, nome, estoque, custo, icmsnf) values (2, 'Parafuso', 0.333, 3, 18)");
  exec("insert into produtos (codigo, nome, estoque, custo, icmsnf) values (3, 'Arruela', 1.5, 4.69, 7)");
  InventaRequest request;
  request.rows.sql =
      "select p.codigo, p.classificacaofiscal, p.nome nomeprod, p.unidade, cast('' as varchar(10)) nmar, p.estoque, "
      "p.custo, p.icmsnf from produtos p order by p.codigo";
  request.company = "Casa Bela Vista CNPJ 11.222.333/0001-81";
  request.subtitle = "Inventário de estoque até 31/12/2024";
  const report::PageModel m = shown(session.reports.inventa, request);
  EXPECT_EQ(m.texts("bdproduto", "ltotal"), (Strings{"1,00", "1,00", "7,04"}));
  EXPECT_EQ(m.texts("bdproduto", "licms"), (Strings{"0,18", "0,18", "0,49"}));
  // The same lines rounded and summed by the database.
  const std::string rounded = text(
      "select cast(sum(cast(estoque*custo as numeric(18,2))) as numeric(18,2)) || '/' || "
      "cast(sum(cast(estoque*custo*icmsnf/100 as numeric(18,2))) as numeric(18,2)) from produtos");
  EXPECT_EQ(rounded, "9.04/0.85");
  EXPECT_EQ(m.texts("bdtotal", "ttotal"), Strings{"9,04"}) << "not 2 x 0,999 + 7,035 rounded at the end";
  EXPECT_EQ(m.texts("bdtotal", "ticms"), Strings{"0,85"});
  EXPECT_EQ(m.texts("cabecalho", "pagina"), Strings{"Pag.: 1/1"});
  matchesReference(m, "inventa");
}

// Net and gross weight are fixed at 2.5 and 2.6 a unit, so the weight totals depend on the
// quantities alone. The order number goes to CODIGO and the product to CODPRO, which is easy to
// mix up when reading the expected codes.
std::string loadItem(const char* city, int order, int product, const char* q, const char* total, const char* barcode1) {
  using T = StockLayoutsTest;
  return T::s("Carga 7") + " CARGA, " + T::s("Caminhão") + " VEICULO, " + T::s("Zé") + " NTRANSP, " + T::s("ABC1D23") +
         " PLACA, " + T::s("Cimentos") + " NGPO, " + std::to_string(product) + " CODPRO, " + T::s("FAB") + " CODFAB, " +
         T::s(barcode1, 20) + " CODBARRA1, " + T::s("789000", 20) + " CODBARRA4, " + T::s("Produto") + " NPROD, " +
         T::n(q) + " QTDE, " + T::n("2.5") + " PESO, " + T::n("2.6") + " PESOB, " + T::s(city) + " NCIDA, " +
         T::s("ES", 2) + " ESTADO, " + std::to_string(order) + " CODIGO, " + T::n(total) + " TOTAL";
}

// Serra's rows carry orders 1, 1, 2, 1. An order is counted when its number differs from the row
// before, which gives 3 although only two orders exist, and Vitória brings the total to 4. A
// statement therefore has to keep the rows of an order together if the count is to equal the
// number of orders.
TEST_F(StockLayoutsTest, LoadSheetsCountOrdersByChangeAndWeighTheLoad) {
  RelentregaufRequest byCity;
  byCity.rows.sql = rows({loadItem("Serra", 1, 1, "1", "10", ""), loadItem("Serra", 1, 2, "1", "10", ""),
                          loadItem("Serra", 2, 1, "1", "10", ""), loadItem("Serra", 1, 1, "1", "10", ""),
                          loadItem("Vitória", 3, 1, "2", "20", "")});
  const report::PageModel m = shown(session.reports.relentregauf, byCity);
  EXPECT_EQ(m.texts("bdcidade", "lpedidos"), (Strings{"3", "1"}))
      << "1, 1 count once; 2; 1 again after another order";
  EXPECT_EQ(m.texts("bdcidade", "itens"), (Strings{"4", "1"}));
  EXPECT_EQ(m.texts("bdcidade", "lcidade"), (Strings{"Serra-ES", "Vitória-ES"}));
  EXPECT_EQ(m.texts("bdtotal", "lpedidosg"), Strings{"4"});
  matchesReference(m, "relentregauf");
  EXPECT_TRUE(m.texts("bditem", "codigo").empty()) << "the order lines print only when analytic";
  byCity.analytic = true;
  EXPECT_EQ(shown(session.reports.relentregauf, byCity).texts("bditem", "codigo"),
            (Strings{"1", "1", "2", "1", "3"}));

  // The two rows of product 1 merge into 2+1 = 3. The load is 7 units in all, hence 7*2.5 = 17,5
  // net and 7*2.6 = 18,2 gross.
  RelentregaRequest byProduct;
  byProduct.rows.sql = rows({loadItem("Serra", 1, 1, "2", "10", "7891"), loadItem("Serra", 2, 1, "1", "10", "7891"),
                             loadItem("Serra", 2, 2, "4", "10", "")});
  byProduct.impcod = "Cód. Barras";
  const report::PageModel p = shown(session.reports.relentrega, byProduct);
  EXPECT_EQ(p.texts("bdproduto", "lcodigo"), (Strings{"7891", "789000"})) << "an empty CODBARRA1 prints CODBARRA4";
  EXPECT_EQ(p.texts("bdproduto", "qtdproduto"), (Strings{"3", "4"}));
  EXPECT_EQ(p.texts("bdtotal", "pesoliquido"), Strings{"17,5"});
  EXPECT_EQ(p.texts("bdtotal", "pesobruto"), Strings{"18,2"});
  matchesReference(p, "relentrega");
}

}  // namespace
}  // namespace lumenar::reports::test
