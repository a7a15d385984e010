// The staff revenues and expenses and the clients' accumulated debts,
// previewed from the financial layout table as their panels call them.
// Totals are checked against the same rows summed by SQL.
#include <gtest/gtest.h>

#include "reports/financial/financial.h"
#include "tests/reports/financial_lists.h"

namespace lumenar::reports::test {
namespace {

using AccountsTest = FinancialListTest;

// The staff panel's sales statement for group 71 in March.
constexpr const char* kStaffSales =
    "select itenspedido.*,clientes.nome ncli,clientes.fantasia  nclifan,condpagto.nome npagto,vendedor.nome "
    "nvend,produtos.nome nprod from itenspedido,clientes,condpagto,vendedor,produtos where "
    "itenspedido.codcli=clientes.codigo and itenspedido.produto=produtos.codigo and "
    "itenspedido.codpagto=condpagto.codigo and itenspedido.vendedor=vendedor.cod and itenspedido.datavenda>=:vini "
    "and itenspedido.datavenda<=:vfim and vendedor.tipo=:vtipo and condpagto.receita='S' and itenspedido.vd='V' "
    "order by vendedor.nome,clientes.nome,produtos.nome,itenspedido.datavenda desc";

// Seller 4 sold product 700 to client 101 five times (10..14 March); the
// fixture's seller 2 sold it to client 100.
TEST_F(AccountsTest, StaffSalesPrintEachCollaboratorOnItsPageAndOnlyTheLastThreeWhenAsked) {
  exec("update vendedor set tipo=71 where cod in (2, 4)");
  exec("update clientes set fantasia='Mercadinho' where codigo=101");
  for (int k = 0; k < 5; ++k)
    exec("insert into itenspedido (codigo, pedido, produto, codcli, vendedor, codpagto, datavenda, vd, unitario, "
         "qtde, total) values (:c, :p, 700, 101, 4, 1, :d, 'V', 10.10, :q, 10.10 * :q)",
         {{"c", std::int64_t{10 + k}},
          {"p", std::int64_t{810 + k}},
          {"d", makeDate(2024, 3, 10 + k)},
          {"q", std::int64_t{k + 1}}});
  conexao.IB_TVKTAB.commitRetaining();
  struct Case {
    const char* ignora;
    std::size_t lines;
    const char* sumOf;  // the printed lines of client 101, by SQL
  };
  const Case cases[] = {
      {"N", 8, "select sum(total) from itenspedido where codcli=101"},
      {"S", 6, "select sum(total) from (select first 3 total from itenspedido where codcli=101 order by datavenda desc)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ignora);
    LayoutRun run{.layout = "reccolabora",
                  .queries = {{"drcolarec",
                               kStaffSales,
                               {{"vini", makeDate(2024, 3, 1)}, {"vfim", makeDate(2024, 3, 31)}, {"vtipo", std::int64_t{71}}}}}};
    run.options["ignora"] = c.ignora;
    run.captions["titcorec"] = "Emissão de vendas geradas no período 01/03/2024-31/03/2024";
    const report::PageModel m = preview(run);
    EXPECT_EQ(texts(m, "total").size(), c.lines);
    EXPECT_EQ(m.pageCount(), 2);
    EXPECT_EQ(texts(m, "nvend"), (std::vector<std::string>{"Beto Vendas", "Davi Quitado"}));
    EXPECT_EQ(texts(m, "lcliente"),
              (std::vector<std::string>{"Cliente D'Avila / ", "Cliente D'Avila / ", "Maria 50% Silva / Mercadinho"}));
    EXPECT_EQ(last(m, "totcli"), total(c.sumOf));
    if (std::string_view(c.ignora) == "S") {
      EXPECT_EQ(texts(m, "datavenda"),
                (std::vector<std::string>{"06/03/2024", "05/03/2024", "05/03/2024", "14/03/2024", "13/03/2024",
                                          "12/03/2024"}));
      expectReference(m, "reccolabora");
    }
  }
}

TEST_F(AccountsTest, StaffExpensesTotalEachCollaborator) {
  exec("update vendedor set tipo=71 where cod in (2, 4)");
  const std::tuple<int, int, const char*> payables[] = {{1, 2, "120.35"}, {2, 4, "80"}, {3, 2, "19.65"}};
  for (const auto& [code, seller, valor] : payables)
    exec("insert into contapag (codigo, codcli, vendedor, emissao, vencto, valor, condpagto, empresa, grupocta, "
         "ctagrupo, subctagpo, obs) values (:c, 200, :v, '2024-03-05', '2024-03-20', " + std::string(valor) +
             ", 1, 1, 1, 2, 1, 'Vale')",
         {{"c", std::int64_t{code}}, {"v", std::int64_t{seller}}});
  conexao.IB_TVKTAB.commitRetaining();
  LayoutRun run{
      .layout = "despcolabora",
      .queries = {{"drcola",
                   "select contapag.*,vendedor.nome nvend,contasub.nome ncontasub,grupocta.nome ngrupo,contagpo.nome "
                   "nconta from contapag,vendedor,contasub,grupocta,contagpo where contapag.vendedor=vendedor.cod and "
                   "contapag.grupocta=grupocta.codigo and contapag.ctagrupo=contagpo.codigo and  "
                   "contapag.subctagpo=contasub.codigo and vendedor.tipo=:vtipo and contapag.emissao>=:vini and "
                   "contapag.emissao<=:vfim order by vendedor.nome,contapag.emissao,contasub.nome ",
                   {{"vini", makeDate(2024, 3, 1)}, {"vfim", makeDate(2024, 3, 31)}, {"vtipo", std::int64_t{71}}}}}};
  run.captions["titco"] = "Despesas geradas no período 01/03/2024-31/03/2024";
  const report::PageModel m = preview(run);
  EXPECT_EQ(texts(m, "nvend"), (std::vector<std::string>{"Beto Vendas", "Davi Quitado"}));
  EXPECT_EQ(texts(m, "totcola"), (std::vector<std::string>{total("select sum(valor) from contapag where vendedor=2"),
                                                           total("select sum(valor) from contapag where vendedor=4")}));
  EXPECT_EQ(texts(m, "nconta").front(), "contagpo 2");
  expectReference(m, "despcolabora");
}

// The accumulated-debts panel hides the client title and the titles: one
// line per client with its sum, then "Total Geral".
TEST_F(AccountsTest, AccumulatedDebtsPrintOneLinePerClient) {
  exec("update contarec set codcli=101 where codigo=25");
  exec("update clientes set endereco='Rua Sete, 12', bairro='Centro', fone='3232' where codigo=100");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string sql =
      "select * from contarec,clientes,condpagto where contarec.codcli=clientes.codigo and "
      "contarec.condpagto=condpagto.codigo and (contarec.baixa is null or contarec.baixa<='01/01/1900') and "
      "condpagto.receita='S'  and contarec.vencto>=:vei and contarec.vencto<=:vef  order by clientes.nome";
  const db::NamedValues params{{"vei", makeDate(2024, 3, 1)}, {"vef", makeDate(2024, 4, 30)}};
  for (const int hidden : {0, 15}) {
    SCOPED_TRACE(hidden);
    LayoutRun run{.layout = "reldebitos", .queries = {{"qdeb", sql, params}}};
    run.bandHeights["bddeb1"] = hidden;
    run.bandHeights["bddeb2"] = hidden;
    run.captions["titdeb"] = "Débitos Acumulados 01/03/2024 a 30/04/2024 ";
    const report::PageModel m = preview(run);
    EXPECT_EQ(texts(m, "lnome"), (std::vector<std::string>{"Cliente D'Avila", "Maria 50% Silva"}));
    EXPECT_EQ(texts(m, "lendereco").front(), "Rua Sete, 12 - Centro - Sant'Ana");
    EXPECT_EQ(texts(m, "lcodigo"), (std::vector<std::string>{"100", "101"}));
    EXPECT_EQ(texts(m, "valor").empty(), hidden == 0);
    const std::string open =
        "from contarec where (baixa is null or baixa<='1900-01-01') and vencto between '2024-03-01' and '2024-04-30'";
    EXPECT_EQ(texts(m, "totcli"), (std::vector<std::string>{total("select sum(valor) " + open + " and codcli=100"),
                                                            total("select sum(valor) " + open + " and codcli=101")}));
    EXPECT_EQ(last(m, "totgeral"), total("select sum(valor) " + open));
    if (hidden == 0) expectReference(m, "reldebitos");
  }
}

}  // namespace
}  // namespace lumenar::reports::test
