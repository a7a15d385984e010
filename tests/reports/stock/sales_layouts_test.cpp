// The best sellers (margins, filter, totals, stock limits) and the sales per
// region.
#include "core/session.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"
#include "reports/stock/requests.h"
#include "tests/reports/stock/stock_fixture.h"

namespace lumenar::reports::test {
namespace {

// Feeds literal sales rows to the best sellers and sales per region hooks and checks the cells
// they print. Each Sold becomes one select, the joined statement goes into a request, and shown()
// runs the hook and returns its single page model, which the tests query by band and element name.
// The limits tests also read the products table afterwards, since a request with redefine set
// writes there. Expected dialogs must be queued before the hook runs, and previews cleared before
// the hook is called directly.
struct Sold {
  int codigo;
  const char* fabrica;
  const char* grupo;
  const char* qtde;
  const char* valor;
  const char* custo;
  const char* ivlcompra;
};

// The quantities and money are pasted unquoted into casts, so they must be valid SQL numbers with
// a decimal point. Purchase price 2 and stock 3 are the same for every row, which is why two
// printed rows total a stock of 6. An empty list gives an empty statement, which the caller has to
// replace.
std::string bestSellers(std::initializer_list<Sold> sold) {
  using T = StockLayoutsTest;
  Strings selects;
  for (const Sold& x : sold)
    selects.push_back(std::to_string(x.codigo) + " CODIGO, " + T::s(x.fabrica, 13) + " CODFABRICA, " +
                      T::s("Produto " + std::to_string(x.codigo)) + " NOMEPROD, " + T::s("UN", 4) + " UNIDADE, " +
                      T::s("Marca") + " MARCA, " + T::s(x.grupo) + " NGRU, " + T::n(x.qtde) + " QTDE_PERIODO, " +
                      T::n(x.valor) + " VALOR_TOTAL, " + T::n(x.custo) + " CUSTO_TOTAL, " + T::n("2") + " VLCOMPRA, " +
                      T::n(x.ivlcompra) + " IVLCOMPRA, " + T::n("3") + " ESTOQUE");
  return T::rows(selects);
}

// Row 1 sells 2 for 100 at cost 80 and purchase value 50: lcto is 80/100, lvda (100-80)/80, lcpa
// (100-50)/50, lmedio 100/2 and lliquido the plain difference, 20. Row 2 has no sale at all, row 3
// neither cost nor purchase value, row 4 no purchase value alone. Row 5 sells below cost, so lcto
// passes 100 and the margins turn negative.
TEST_F(StockLayoutsTest, BestSellersMarginsGuardEveryZeroDenominator) {
  RmaisvdaRequest request;
  request.rows.sql = bestSellers({{1, "F1", "Ferragens", "2", "100", "80", "50"},
                                  {2, "F2", "Ferragens", "0", "0", "0", "0"},
                                  {3, "F3", "Ferragens", "2", "100", "0", "0"},
                                  {4, "F4", "Ferragens", "2", "100", "80", "0"},
                                  {5, "F5", "Ferragens", "1", "90", "100", "100"}});
  const report::PageModel m = shown(session.reports.rmaisvda, request);
  EXPECT_EQ(m.texts("bdproduto", "lcto"), (Strings{"80,00", "0,00", "0,00", "80,00", "111,11"}));
  EXPECT_EQ(m.texts("bdproduto", "lvda"), (Strings{"25,00", "0,00", "0,00", "25,00", "-10,00"}));
  EXPECT_EQ(m.texts("bdproduto", "lcpa"), (Strings{"100,00", "0,00", "0,00", "25,00", "-10,00"}))
      << "no purchase value: the cost margin; no cost either: 0";
  EXPECT_EQ(m.texts("bdproduto", "lmedio"), (Strings{"50,00", "0,00", "50,00", "50,00", "90,00"}));
  EXPECT_EQ(m.texts("bdproduto", "lliquido"), (Strings{"20,00", "0,00", "100,00", "20,00", "-10,00"}));
  matchesReference(m, "rmaisvda");
}

// Row 2 has a sales margin of (95-100)/100 = -5% and must stay out of the group and grand totals
// as well as the lines. What is left sums to 100+60 = 160 in sales and 50+30 = 80 in purchases, so
// gcpa is 100,00. The second pass would show larger totals if anything were carried over from the
// first preview.
TEST_F(StockLayoutsTest, AHiddenBestSellerAddsNothingAndTwoPreviewsPrintTheSameTotals) {
  RmaisvdaRequest request;
  request.rows.sql = bestSellers({{1, "F1", "Ferragens", "2", "100", "80", "50"},
                                  {2, "F2", "Ferragens", "1", "95", "100", "0"},
                                  {3, "F3", "Tintas", "3", "60", "30", "30"}});
  request.marginFilter = true;
  request.marginKind = "Vda";
  request.marginComparison = ">=";
  request.marginValue = "0,00";
  for (int preview = 0; preview < 2; ++preview) {
    const report::PageModel m = shown(session.reports.rmaisvda, request);
    EXPECT_EQ(m.printsOf("bdproduto").size(), 2u) << "the row at -5,00 is below 0,00";
    EXPECT_EQ(m.texts("bdtotparcial", "tvalor"), (Strings{"100,00", "60,00"}));
    EXPECT_EQ(m.texts("bdtotparcial", "tqtde"), (Strings{"2", "3"}));
    EXPECT_EQ(m.texts("bdtotparcial", "tvda"), (Strings{"25,00", "100,00"}));
    EXPECT_EQ(m.texts("bdtotgeral", "gvalor"), Strings{"160,00"});
    EXPECT_EQ(m.texts("bdtotgeral", "gcompra"), Strings{"80,00"});
    EXPECT_EQ(m.texts("bdtotgeral", "gcpa"), Strings{"100,00"});
    EXPECT_EQ(m.texts("bdtotgeral", "gestoque"), Strings{"6"});
  }
  request.marginValue = "dez";
  previews.clear();
  dialogs.expectMessage("Margem inválida: dez");
  // The hook is called directly because shown() expects one preview, and here the unparsable
  // margin must stop the report after its message.
  session.reports.rmaisvda(request);
  EXPECT_TRUE(previews.empty());
}

// Every product starts at 4/2/8, a triple that none of the tested sales produces, so limits left
// alone can be told from limits rewritten or zeroed. Products 4, 5 and 6 have no code of their own
// but mention others in obs2; the percent sign in product 7's code tells a literal match from a
// pattern.
class StockLimitsTest : public StockLayoutsTest {
 protected:
  void SetUp() override {
    StockLayoutsTest::SetUp();
    const std::tuple<int, const char*, const char*> products[] = {
        {1, "F1", ""}, {2, "", ""}, {3, "X9", ""}, {4, "", "troca por 10% off"}, {5, "", "troca por 10X off"},
        {6, "", "ver F1"}, {7, "10%", ""}};
    for (const auto& [code, fabrica, obs2] : products)
      exec("insert into produtos (codigo, nome, codfabrica, obs2, qtminima, qtminima2, qtmaxima) "
           "values (:c, :n, :f, :o, 4, 2, 8)",
           {{"c", std::int64_t{code}},
            {"n", "Produto " + std::to_string(code)},
            {"f", std::string(fabrica)},
            {"o", std::string(obs2)}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  std::string limits(int code) {
    return text("select qtminima || '/' || qtminima2 || '/' || qtmaxima from produtos where codigo=:c",
                {{"c", std::int64_t{code}}});
  }
  RmaisvdaRequest redefining(std::initializer_list<Sold> sold) {
    RmaisvdaRequest request;
    request.rows.sql = bestSellers(sold);
    request.redefine = true;
    return request;
  }
};

// The quantity sold becomes the minimum, half of it the second minimum and double the maximum,
// each truncated: 15 gives 15/7/30. Doubling comes before truncation, as 3.9 gives 7 and not 6.
// Products whose obs2 contains a printed code drop to zero.
TEST_F(StockLimitsTest, PrintedProductsTakeTheirLimitsFromTheSalesAndNamedOnesLoseTheirs) {
  shown(session.reports.rmaisvda, redefining({{1, "F1", "G", "15", "100", "50", "0"},
                                              {2, "  ", "G", "3.9", "10", "5", "0"},
                                              {7, "10%", "G", "1", "10", "5", "0"}}));
  EXPECT_EQ(limits(1), "15.000/7.000/30.000");
  EXPECT_EQ(limits(2), "3.000/1.000/7.000");
  EXPECT_EQ(limits(3), "4.000/2.000/8.000") << "left out of the report";
  EXPECT_EQ(limits(6), "0.000/0.000/0.000") << "its notes name F1";
  EXPECT_EQ(limits(4), "0.000/0.000/0.000") << "its notes name 10% literally";
  EXPECT_EQ(limits(5), "4.000/2.000/8.000") << "% in the code is no wildcard; an empty code matches nothing";
  EXPECT_EQ(limits(7), "1.000/0.000/2.000");
}

TEST_F(StockLimitsTest, AHiddenRowOrARowHeldByAnotherTerminalWritesNothing) {
  RmaisvdaRequest request = redefining({{1, "F1", "G", "15", "100", "50", "0"}, {3, "X9", "G", "5", "10", "20", "0"}});
  request.marginFilter = true;
  request.marginKind = "Vda";
  shown(session.reports.rmaisvda, request);
  EXPECT_EQ(limits(3), "4.000/2.000/8.000") << "hidden by the margin filter";
  EXPECT_EQ(limits(1), "15.000/7.000/30.000");

  exec("update produtos set qtminima=4, qtminima2=2, qtmaxima=8 where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  // The open transaction keeps product 6 locked. Its notes name F1, so the redefinition has to
  // write it too, and the conflict must leave product 1 unchanged as well, while the preview still
  // appears.
  db::execute(other.defaultTransaction(), "update produtos set nome='Em uso' where codigo=6");
  dialogs.expectMessage("Registro em uso por outro usuário");
  shown(session.reports.rmaisvda, redefining({{1, "F1", "G", "15", "100", "50", "0"}}));
  other.defaultTransaction().rollback();
  EXPECT_EQ(limits(1), "4.000/2.000/8.000") << "nothing written";

  previews.clear();
  dialogs.expectMessage();
  RmaisvdaRequest failing = redefining({});
  failing.rows.sql = "select x from nenhuma_tabela";
  session.reports.rmaisvda(failing);
  EXPECT_TRUE(previews.empty());
}

// Norte sums 30+15+30 = 75 of the 100 returned by the total statement, and its two lines of
// product 1 merge into 45. Each sale has the same seller, so totals by seller give one Beto line
// per region. A whole of 0 must not be used as a divisor.
TEST_F(StockLayoutsTest, EachRegionShowsItsShareOfTheWholeAndAZeroWholeShowsZero) {
  auto sale = [](const char* region, int product, const char* q, const char* total) {
    return s(region) + " NOME, " + s("Produto " + std::to_string(product)) + " NOME1, " + s("Cli") + " NOME2, " +
           s("Marca") + " NOME3, " + s("Grupo") + " NOME4, " + s("Beto") + " NOME6, " + std::to_string(product) +
           " PRODUTO, " + s("UN", 4) + " UNIDADE, " + n(q) + " QTDE, " + n(total) + " TOTAL";
  };
  RegiaoRequest request;
  request.rows.sql = rows({sale("Norte", 1, "2", "30"), sale("Norte", 1, "1", "15"), sale("Norte", 2, "1", "30"),
                           sale("Sul", 1, "5", "25")});
  request.total.sql = "select cast(100 as numeric(18,2)) total from rdb$database";
  report::PageModel m = shown(session.reports.regiao, request);
  EXPECT_EQ(m.texts("bdtotregiao", "lpart"), (Strings{"75,00%", "25,00%"}));
  EXPECT_EQ(m.texts("bdtotregiao", "ltotregiao"), (Strings{"Total Norte", "Total Sul"}));
  EXPECT_EQ(m.texts("bdtotitem", "totitem"), (Strings{"45,00", "30,00", "25,00"}));
  EXPECT_EQ(m.texts("bdtotitem", "ldescricao"), (Strings{"Produto 1", "Produto 2", "Produto 1"}));
  matchesReference(m, "regiao");

  request.totaliza = "Vendedor/Representante";
  request.total.sql = "select cast(0 as numeric(18,2)) total from rdb$database";
  m = shown(session.reports.regiao, request);
  EXPECT_EQ(m.texts("bdtotregiao", "lpart"), (Strings{"0.00%", "0.00%"}));
  EXPECT_EQ(m.texts("bdtotitem", "ldescricao"), (Strings{"Beto", "Beto"}));
  EXPECT_EQ(m.texts("bdtotitem", "lun"), (Strings{"", ""}));

  // The panel prints the totals alone; the code headings only for products.
  request.itemLines = false;
  request.codeHeadings = false;
  m = shown(session.reports.regiao, request);
  EXPECT_TRUE(m.texts("bditem", "qtde").empty());
  EXPECT_TRUE(m.texts("bdtititem", "titnome1").empty());
  EXPECT_EQ(m.texts("bdtotitem", "totitem"), (Strings{"75,00", "25,00"}));
  EXPECT_EQ(m.texts("cabecalho", "cproduto"), (Strings{""}));
  EXPECT_EQ(m.texts("cabecalho", "ctotal"), (Strings{"Valor total"}));
}

}  // namespace
}  // namespace lumenar::reports::test
