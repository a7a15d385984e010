// The sales history's order slots, the sales average, the product window's
// list and stock valuation, the load check sheet and the plain lists.
#include "core/session.h"
#include "platform/db/value.h"
#include "reports/stock/requests.h"
#include "tests/reports/stock/stock_fixture.h"

namespace lumenar::reports::test {
namespace {

// "cast(v as numeric(18,4)) A, cast(v as numeric(18,4)) B, ..."
std::string numbers(const Strings& fields, const std::string& v) {
  // The comma goes before each field but the first, so the list has none at its end and callers
  // add their own when they join it to other columns. The value is pasted in as SQL text, which is
  // why -0.5 works as well as 2.
  std::string out;
  for (const std::string& f : fields) out += (out.empty() ? "" : ", ") + StockLayoutsTest::n(v) + " " + f;
  return out;
}
// Each value ends in its own column name: the value b for NOME gives 'b NOME'. A cell bound to the
// wrong column then shows a different text instead of passing by chance.
std::string texts(const Strings& fields, const std::string& v) {
  std::string out;
  for (const std::string& f : fields) out += (out.empty() ? "" : ", ") + StockLayoutsTest::s(v + " " + f) + " " + f;
  return out;
}

// One sold line of an order. The client and item names are derived from their codes, the address
// columns are filler, and the unit price is fixed at 12.5, so a case varies only client, group,
// product, order, date and quantity.
std::string sale(int client, const char* group, const char* fabrica, int order, const char* date, const char* q) {
  using T = StockLayoutsTest;
  return std::to_string(client) + " CODCLI, " + T::s("Cliente " + std::to_string(client)) + " NCLI, " +
         texts({"LOGRA", "ENDERECO", "NUMERO", "BAIRRO", "CEP", "CIDADE", "ESTADO", "EMAIL", "CONTATO", "FONE"}, "x") +
         ", " + T::s(group) + " NGPO, " + T::s(fabrica, 13) + " CODFABRICA, " + T::s(std::string("Item ") + fabrica) +
         " NOME, cast('" + date + "' as date) DATAVENDA, " + std::to_string(order) + " PEDIDO, " + T::n(q) + " QTDE, " +
         T::n("12.5") + " UNITARIO";
}

TEST_F(StockLayoutsTest, AClientsSheetKeepsItsFirstThreeOrdersInSlotsABC) {
  HistoricoRequest request;
  request.sellerCode = "2";
  // Client 100 has four orders. Orders 11, 12 and 13 take slots A, B and C in the order they
  // arrive, and 14 finds no slot, so neither the 4 of T1 nor the 5 of T2 is printed. Client 101
  // starts again with order 20 in slot A.
  request.rows.sql = rows({sale(100, "Tintas", "T1", 11, "2025-01-05", "1"), sale(100, "Tintas", "T1", 12, "2025-02-05", "2"),
                           sale(100, "Tintas", "T1", 13, "2025-03-05", "3"), sale(100, "Tintas", "T1", 14, "2025-04-05", "4"),
                           sale(100, "Tintas", "T2", 14, "2025-04-05", "5"), sale(101, "Tintas", "T1", 20, "2025-05-05", "6")});
  const report::PageModel m = shown(session.reports.historico, request);
  // One entry per product line: T1 of client 100, then T1 of client 101. The second client has a
  // single order, so its B and C cells are empty.
  EXPECT_EQ(m.texts("bdproduto", "qtdea"), (Strings{"1", "6"}));
  EXPECT_EQ(m.texts("bdproduto", "qtdeb"), (Strings{"2", ""}));
  EXPECT_EQ(m.texts("bdproduto", "qtdec"), (Strings{"3", ""}));
  EXPECT_EQ(m.printsOf("bdproduto").size(), 2u) << "T2 sold only in a fourth order leaves no trace";
  // The trailing spaces are part of the legend text and must match. The second client's unused
  // slot C gives an empty legend, not a label without an order.
  EXPECT_EQ(m.texts("bdlegendas", "legendac"), (Strings{"C-Ped.:13 Dta.: 05/03/2025    ", ""}));
  EXPECT_EQ(m.texts("bdlegendas", "legendaa"), (Strings{"A-Ped.:11 Dta.: 05/01/2025    ", "A-Ped.:20 Dta.: 05/05/2025    "}));
  EXPECT_EQ(m.texts("cabecalho", "titulo"),
            (Strings{"Histórico de vendas. Vd 2 Cliente 100 Cliente 100", "Histórico de vendas. Vd 2 Cliente 101 Cliente 101"}))
      << "a page per client";
  EXPECT_EQ(m.texts("bdproduto", "lvalor"), (Strings{"", ""})) << "without the price: a line to write on";
  matchesReference(m, "historico");

  // Only the price switch changes; the same two product lines now show 12,50 where the blank was.
  request.printPrice = true;
  EXPECT_EQ(shown(session.reports.historico, request).texts("bdproduto", "lvalor"), (Strings{"12,50", "12,50"}));
  // The list form has no slots, so all six source rows print, including the two of order 14 that
  // the sheet drops.
  EXPECT_EQ(shown(session.reports.historicolista, request).printsOf("bdvenda").size(), 6u);
}

TEST_F(StockLayoutsTest, TheSalesAverageDividesTheTwelvePeriodsByTwelve) {
  Strings months;
  // The column names need two digits, MES01 to MES12, so the zero is added below 10.
  for (int i = 1; i <= 12; ++i) months.push_back((i < 10 ? "MES0" : "MES") + std::to_string(i));
  MediaRequest request;
  // Areia sells 1 in each period, 12 / 12 = 1. Brita has -0.5 in each, -6 / 12 = -0.5, so a
  // negative balance keeps its sign and is not cut to zero.
  request.rows.sql = rows({"1 PRODUTO, " + s("Areia") + " NOME, " + s("M") + " NMARCA, " + numbers(months, "1") + ", " +
                               n("5") + " ESTOQUE",
                           "2 PRODUTO, " + s("Brita") + " NOME, " + s("M") + " NMARCA, " + numbers(months, "-0.5") + ", " +
                               n("5") + " ESTOQUE"});
  // Two captions for twelve periods are accepted, and the second one lands in the heading dt02.
  request.periodCaptions = {"01/25", "02/25"};
  const report::PageModel m = shown(session.reports.media, request);
  EXPECT_EQ(m.texts("bdproduto", "lmedia"), (Strings{"1", "-0,5"}));
  EXPECT_EQ(m.texts("cabecalho", "dt02"), Strings{"02/25"});
  // The column total adds both products for the period: 1 - 0.5 = 0.5.
  EXPECT_EQ(m.texts("bdtotal", "tmes12"), Strings{"0,5"});
}

TEST_F(StockLayoutsTest, TheProductListAndTheStockValuationAtTheChosenTable) {
  // The list looks up its tax descriptions in this table by code, so the two rows must exist
  // before the hook runs. Code 9 is left out on purpose for the case without a match.
  exec("insert into cancelamotivo (codigo, tipo, nome) values (1, 'Stp', '01 - Tributável')");
  exec("insert into cancelamotivo (codigo, tipo, nome) values (2, 'Stc', '06 - Alíquota zero')");
  // The text ends in a comma, so each use must go on with the two tax codes. All six sale prices
  // are 2.5, the cost is 1.25 and the stock is 4.
  const std::string product = "1 CODIGO, " + s("7891") + " CODBARRA1, " + s("F1") + " CODFABRICA, " + s("Areia") +
                              " NOME, " + s("UN", 4) + " UNIDADE, " + s("Marca") + " NMARCA, " +
                              numbers({"VALOR1", "VALOR2", "VALOR3", "VALOR4", "VALOR5", "VALOR6"}, "2.5") + ", " +
                              n("1.25") + " CUSTO, " + n("4") + " ESTOQUE, cast('2025-01-02' as date) DTCOMRA, " +
                              s("25059000") + " CLASSIFICACAOFISCAL, " + s("T", 2) + " TRIBUTO, " + n("0") + " IVASB, " +
                              n("18") + " ICMSNF, ";
  RelestoqueRequest list;
  list.rows.sql = rows({product + "1 CODSTPIS, 2 CODSTCOFINS", product + "1 CODSTPIS, 9 CODSTCOFINS"});
  const report::PageModel m = shown(session.reports.relestoque, list);
  // Only the number that opens each description is printed: 01 from the first and 06 from the
  // second. The unknown code 9 leaves its half blank, and the product stays on the list.
  EXPECT_EQ(m.texts("bdproduto", "lstpis"), (Strings{"01 - 06", "01 - "}));
  EXPECT_EQ(m.texts("bdncm", "lncm"), Strings{}) << "one line per product";
  list.byNcm = true;
  // Both rows have the same fiscal class, so they fold into one line, and the product band prints
  // nothing.
  const report::PageModel perNcm = shown(session.reports.relestoque, list);
  EXPECT_EQ(perNcm.texts("bdproduto", "lstpis"), Strings{}) << "one line per fiscal class";
  EXPECT_EQ(perNcm.texts("bdncm", "lncm"), Strings{"25059000"});

  // The price table asked for, then the heading and the sale total it should give.
  struct Case {
    const char* table;
    const char* caption;
    const char* totvda;
  };
  // Table 9 does not exist and falls back to the first price. As all prices are equal, the total
  // is 4 * 2.5 = 10 both times, and the heading is what shows which table was used.
  for (const Case& c : {Case{"3", "Valor 3", "10,00"}, Case{"9", "Valor 1", "10,00"}}) {
    RelestoquetotRequest valuation;
    valuation.rows.sql = rows({product + "1 CODSTPIS, 2 CODSTCOFINS"});
    valuation.priceTable = c.table;
    const report::PageModel v = shown(session.reports.relestoquetot, valuation);
    EXPECT_EQ(v.texts("cabecalho", "cvalor"), Strings{c.caption});
    EXPECT_EQ(v.texts("bdproduto", "ltotvda"), Strings{c.totvda});
    // The cost total is 4 * 1.25 = 5 and does not depend on the price table.
    EXPECT_EQ(v.texts("bdtotal", "ttotcusto"), Strings{"5,00"});
  }
}

TEST_F(StockLayoutsTest, TheLoadCheckSheetTotalsEachOrderAndCountsThem) {
  // The load, vehicle, driver and plate are the same in each row, so only city, order and value
  // make a difference here.
  auto item = [](const char* city, int order, const char* value) {
    return s("Carga 7") + " CARGA, " + s("Caminhão") + " VEICULO, " + s("Zé") + " NOME, " + s("ABC") + " PLACA, " +
           s(city) + " CIDADE2, " + std::to_string(order) + " PEDIDO, 500 NOTA, " + s("A vista") + " NOME3, " + n(value) +
           " VALOR";
  };
  RelentregapedRequest request;
  // Order 1 has two rows, 10 + 5.5 = 15.5, and still prints one line. Four rows thus give three
  // order lines, and the count at the end is 3.
  request.rows.sql = rows({item("Serra", 1, "10"), item("Serra", 1, "5.5"), item("Serra", 2, "7"), item("Vila", 3, "1")});
  const report::PageModel m = shown(session.reports.relentregaped, request);
  EXPECT_EQ(m.texts("bdpedido", "ltotal"), (Strings{"15,50", "7,00", "1,00"}));
  // The city is repeated for each order, even when it is the same as on the line above.
  EXPECT_EQ(m.texts("bdpedido", "lcidade"), (Strings{"Serra", "Serra", "Vila"}));
  EXPECT_EQ(m.texts("bdtotal", "lpedidos"), Strings{"3"});
  matchesReference(m, "relentregaped");
}

TEST_F(StockLayoutsTest, ThePlainListsPrintTheirRowsUnderTheCallersTitle) {
  // numbers gives every amount the value 2, so the totals of the two equal rows below are 4.
  const std::string vendas = "1 PROCODIGO, " + s("Areia") + " PRONOME, " +
                             numbers({"QTESTOQUE", "QTDCPARESERVADA", "QTDVDARESERVADA", "QTESTOQUEDISP", "QTVENDIDA",
                                      "VLTOTVENDIDA", "MEDQTVENDIDA", "MEDVLVENDIDA", "QTCOMPRADA", "VLTOTCOMPRADA",
                                      "CUSTOUNIT", "VLMEDCUSTOPONDERADA", "VENDAUNIT"},
                                     "2");
  VendacompraRequest vendacompra;
  vendacompra.rows.sql = rows({vendas, vendas});
  vendacompra.title = "Vendas e Compra 2025";
  const report::PageModel v = shown(session.reports.vendacompra, vendacompra);
  EXPECT_EQ(v.texts("cabecalho", "titulo"), Strings{"Vendas e Compra 2025"});
  // Quantities and money have different masks: the same sum of 4 prints as 4 here and as 4,00 in
  // the next check.
  EXPECT_EQ(v.texts("bdtotal", "sqtvendida"), Strings{"4"});
  EXPECT_EQ(v.texts("bdtotal", "stotvenda"), Strings{"4,00"});
  matchesReference(v, "vendacompra");

  CotacaoprecosRequest cotacao;
  cotacao.rows.sql = rows({"1 CODIGO, " + texts({"NOME", "NMARCA", "UNIDADE"}, "a") + ", " +
                           numbers({"QTEMBALA", "QTMINIMA", "ESTOQUE", "CUSTO", "VALOR1"}, "3")});
  const report::PageModel c = shown(session.reports.cotacaoprecos, cotacao);
  // One source row must give exactly one second line.
  EXPECT_EQ(c.texts("bddetalhe", "linha2").size(), 1u);
  matchesReference(c, "cotacaoprecos");

  ComprasupRequest comprasup;
  comprasup.rows.sql = rows({"1 CODIGO, cast('2025-01-01' as date) DTORCA, cast('2025-01-02' as date) DTCOMRA, "
                             "cast('2025-01-03' as date) DTVENDA, " +
                             texts({"UNIDADE", "NOME", "NOME1", "NOME2", "NOME3"}, "b") + ", " +
                             numbers({"QTDE", "MARGEM1", "VALOR1", "CUSTO"}, "4")});
  // NOME, NOME1, NOME2 and NOME3 are all in the row; the suffix proves that the cell reads the
  // first.
  EXPECT_EQ(shown(session.reports.comprasup, comprasup).texts("bddetalhe", "nome"), Strings{"b NOME"});

  AnaliseprecoRequest analise;
  analise.rows.sql = rows({"1 CODIGO, " + texts({"NOME", "UNIDADE"}, "c") + ", " +
                           numbers({"PRECOTABELA", "CUSTO", "MARGEM1", "MARGEM2", "MARGEM3", "MARGEM4", "MARGEM5",
                                    "MARGEM6", "VALOR1", "VALOR2", "VALOR3", "VALOR4", "VALOR5", "VALOR6"},
                                   "5")});
  // The last price column is checked, with the money mask's two decimals.
  EXPECT_EQ(shown(session.reports.analisepreco, analise).texts("bddetalhe", "valor6"), Strings{"5,00"});

  RelproduRequest producao;
  producao.rows.sql = rows({"7 NUMORCA, 3 PRODUTO, " +
                            texts({"NOME1", "FANTASIA", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "NOME2", "NPROD",
                                   "UNIDADE", "NMARCA", "VD"},
                                  "d") +
                            ", " + n("2.5") + " QTDE"});
  // With a single row the order total equals its quantity, and 2.5 is not padded to 2,50.
  EXPECT_EQ(shown(session.reports.relprodu, producao).texts("bdtotpedido", "totqtde"), Strings{"2,5"});
}

}  // namespace
}  // namespace lumenar::reports::test
