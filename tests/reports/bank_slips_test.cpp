// The bank tree, credits against debits and a collaborator's occurrences with
// their settlement, printed as their panels call them (today 31/03/2024).
#include <gtest/gtest.h>

#include <filesystem>

#include "core/session.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/export.h"
#include "reports/financial/financial.h"
#include "reports/panels/bank_totals_query.h"
#include "reports/panels/commission_query.h"
#include "tests/reports/financial_fixture.h"
#include "tests/support/reference_file.h"

namespace lumenar::reports::test {
namespace {

namespace fs = std::filesystem;

class BankSlipsTest : public FinancialTest {
 protected:
  std::string total(const std::string& sql) {
    return financial::masked(financial::kMoney, db::toDecimal(value(sql), 4));
  }
  void expectReference(const report::PageModel& m, const char* name) {
    report::TextGrid grid;
    grid.charWidth = report::kUnitsPerInch / 18;
    grid.lineHeight = report::kUnitsPerInch / 8;
    lumenar::test::expectMatchesReference(report::toPlainText(m, grid),
                                          fs::path(FINANCIAL_TEST_DATA) / (std::string(name) + ".txt"),
                                          std::string("financial-") + name + ".actual.txt");
  }
  void cash(int code, int bank, int wallet, int group, const char* credit, const char* debit, const char* date) {
    exec("insert into caixa (codigo, banco, carteira, grupo, conta, subconta, credito, debito, descricao, cadastro, "
         "vencimento, baixa, empresa) values (:c, :b, :w, :g, 1, 1, " + std::string(credit) + ", " + debit +
             ", 'Mov', '" + date + "', '2024-03-28', '2024-03-29', 1)",
         {{"c", std::int64_t{code}}, {"b", std::int64_t{bank}}, {"w", std::int64_t{wallet}}, {"g", std::int64_t{group}}});
  }
};

// Bank 3 holds wallets 2 and 6; bank 5 wallet 4. Each level totals its own
// moves; "Acumulado" runs across all of them.
TEST_F(BankSlipsTest, BankTreeTotalsEachLevelAndRunsTheBalanceAcross) {
  cash(1, 3, 2, 1, "100", "0", "2024-03-02");
  cash(2, 3, 2, 2, "0", "30.50", "2024-03-03");
  cash(3, 3, 6, 1, "50", "10", "2024-03-04");
  cash(4, 5, 4, 1, "0", "40", "2024-03-05");
  conexao.IB_TVKTAB.commitRetaining();
  const BankTotalsQuery q = buildBankTotalsQuery({DateBasis::Emissao, makeDate(2024, 3, 1), makeDate(2024, 3, 31)});
  struct Case {
    const char* option;
    const char* firstDate;
  };
  for (const Case& c : {Case{"gop1", "02/03/2024"}, Case{"gop2", "29/03/2024"}, Case{"gop3", "28/03/2024"}}) {
    SCOPED_TRACE(c.option);
    LayoutRun run{.layout = "bcogpocta", .queries = {q.query}};
    run.captions["titbcogpo"] = q.title;
    run.bandHeights["bcoanalitic"] = 18;
    for (const char* o : {"gop1", "gop2", "gop3"}) run.options[o] = std::string_view(o) == c.option ? "S" : "N";
    const report::PageModel m = preview(run);
    EXPECT_EQ(texts(m, "data").front(), c.firstDate);
    EXPECT_EQ(texts(m, "acumulado"), (std::vector<std::string>{"100,00", "69,50", "109,50", "69,50"}));
    EXPECT_EQ(texts(m, "salbanco"),
              (std::vector<std::string>{total("select sum(credito) - sum(debito) from caixa where banco=3"),
                                        total("select sum(credito) - sum(debito) from caixa where banco=5")}));
    EXPECT_EQ(texts(m, "crebanco").front(), "150,00");
    EXPECT_EQ(texts(m, "salcart"), (std::vector<std::string>{"69,50", "40,00", "-40,00"}));
    EXPECT_EQ(texts(m, "salgrupo"), (std::vector<std::string>{"100,00", "-30,50", "40,00", "-40,00"}));
    if (std::string_view(c.option) == "gop1") expectReference(m, "bcogpocta");
  }
}

TEST_F(BankSlipsTest, CreditDebitBalancesEachDateAndTheReport) {
  const std::tuple<int, const char*, const char*, const char*> rows[] = {
      {1, "01/03/2024", "100", "0"}, {2, "01/03/2024", "0", "30"}, {3, "02/03/2024", "25.25", "60"}};
  for (const auto& [seq, date, credit, debit] : rows)
    exec("insert into grafico (codigo, nusuario, campo01, campo02, campo03, campo04, campo05, campo06, campo07, "
         "valor1, valor2) values (:c, 1, '500', '21', 'Cliente D''Avila', :d, 'Luz', '900', '7', " +
             std::string(credit) + ", " + debit + ")",
         {{"c", std::int64_t{seq}}, {"d", std::string(date)}});
  conexao.IB_TVKTAB.commitRetaining();
  LayoutRun run{.layout = "Creditodebito",
                .queries = {{"qgrafico", "select * from grafico where grafico.nusuario=:vtermi order by grafico.codigo",
                             {{"vtermi", std::int64_t{1}}}}}};
  run.captions["titdebcre"] = "Relatório de Crédito/Débito";
  run.captions["tipodata"] = "Vencimento";
  run.bandHeights["RLBand9"] = 17;
  const report::PageModel m = preview(run);
  EXPECT_EQ(texts(m, "acumulado"), (std::vector<std::string>{"100,00", "70,00", "35,25"}));
  EXPECT_EQ(texts(m, "saldodata"), (std::vector<std::string>{"70,00", "35,25"}));
  EXPECT_EQ(texts(m, "totdeb"), (std::vector<std::string>{"30,00", "60,00"}));
  EXPECT_EQ(last(m, "saldototal"), total("select sum(valor1) - sum(valor2) from grafico"));
  EXPECT_EQ(last(m, "totgcre"), total("select sum(valor1) from grafico"));
  expectReference(m, "Creditodebito");
}

// Occurrences of seller 2 in March: +50 open, −20 open (null kind), −5 open,
// +7 already settled, and one in April outside the period.
class OccurrencesTest : public BankSlipsTest {
 protected:
  void SetUp() override {
    BankSlipsTest::SetUp();
    const std::tuple<int, const char*, const char*, const char*, const char*> rows[] = {
        {1, "2024-03-02", "50", "'N'", "'N'"}, {2, "2024-03-03", "20", "null", "'N'"},
        {3, "2024-03-04", "5", "'S'", "'N'"},  {4, "2024-03-05", "7", "'N'", "'S'"},
        {5, "2024-04-02", "9", "'N'", "'N'"}};
    for (const auto& [code, date, valor, listagem, baixa] : rows)
      exec("insert into ocorrencias (codigo, colaborador, data, valor, obs, listagem, baixa, tipo) values (:c, 2, '" +
               std::string(date) + "', " + valor + ", 'Ocorrência " + std::to_string(code) + "', " + listagem + ", " +
               baixa + ", 'Oco')",
           {{"c", std::int64_t{code}}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Previews as the commission panel's run does, with or without the pay-off unit.
  report::PageModel print(bool settle) {
    LayoutRun run{.layout = "ocorrencias", .queries = {occurrencesQuery(input(CommissionBasis::TipoCarteira))}};
    run.captions["titocorre"] = "Ocorrências no período de 01/03/2024 a 31/03/2024";
    run.captions["titocorre1"] = "Movimentação de: Beto Vendas";
    run.captions["assvendedor"] = "Beto Vendas";
    std::optional<financial::PrintWrites> unit;
    reports.vquitacomissao = settle ? "s" : "n";
    if (settle) reports.printWrites = &unit.emplace(conexao.IB_TVKTAB);
    const report::PageModel m = preview(run);
    reports.printWrites = nullptr;
    reports.vquitacomissao = "n";
    if (unit) finished = unit->finish(), lockConflict = unit->lockConflict();
    return m;
  }
  std::string settledCodes() {
    return db::toText(value("select list(codigo) from (select codigo from ocorrencias where baixa='S' order by codigo)"));
  }
  bool finished = false, lockConflict = false;
};

TEST_F(OccurrencesTest, SettlementShowsTheRowsAsReadThenOk) {
  const report::PageModel first = print(true);
  EXPECT_TRUE(finished);
  EXPECT_EQ(texts(first, "sinal"), (std::vector<std::string>{"+", "+", "-", "+"}));
  EXPECT_EQ(texts(first, "situacao"), (std::vector<std::string>{"Pd", "Pd", "Pd", "Ok"}));
  EXPECT_EQ(last(first, "totocorre"), "25,00");
  EXPECT_EQ(last(first, "acao"), "Acrescentar");
  EXPECT_EQ(settledCodes(), "1,2,3,4");
  expectReference(first, "ocorrencias");
  const report::PageModel second = print(false);
  EXPECT_EQ(texts(second, "situacao"), (std::vector<std::string>{"Ok", "Ok", "Ok", "Ok"}));
  EXPECT_EQ(last(second, "totocorre"), "0,00");
  EXPECT_EQ(last(second, "acao"), "Descontar");
}

TEST_F(OccurrencesTest, ARowHeldElsewhereSettlesNothing) {
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update ocorrencias set obs='Em uso' where codigo=3");
  print(true);
  EXPECT_FALSE(finished);
  EXPECT_TRUE(lockConflict);
  other.defaultTransaction().rollback();
  EXPECT_EQ(settledCodes(), "4");
}

}  // namespace
}  // namespace lumenar::reports::test
