// The bank totals and credit/debit panel: the totals mode ignores the
// credit/debit filters; the statement pairs credits and debits of a due date
// as the row-by-row search would, counts what an independent count gives,
// keeps each user's rows apart and leaves the previous run whole when it
// fails.
#include <algorithm>

#include "platform/db/database.h"
#include "reports/panels/bank_totals.h"
#include "reports/panels/credit_debit.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

// A statement run writes its result to grafico, where one row can hold a credit (code in campo01,
// name in campo03, amount in valor1) next to a debit (campo07, campo05, valor2). The tests press
// the panel's button or call buildCreditDebit directly, then read those columns back; what reached
// the layout is read from runs. The expected strings below are worked out from the rows SetUp
// inserts, so a change to one seed row shifts several tests.
class CreditDebitTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // March 2024: on the 10th two receivables and one payable; on the 15th a
    // payable alone and a received cheque; the 28th of February one of each.
    receivable(1001, "2024-03-10", "100", "'2024-03-10'", 1, 3, 2);
    // Company 2, unlike 1001: this row appears when no company is chosen and drops out once "Casa
    // Bela Vista" is selected.
    receivable(1002, "2024-03-10", "50", "null", 2, 5, 4);
    // Due before March, so it never gets a row of its own; with 2003 it feeds only the previous
    // balance, 30 of credit against 10 of debit.
    receivable(1003, "2024-02-28", "30", "null", 2, 5, 4);
    payable(2001, "2024-03-10", "40", "'2024-03-10'", 1);
    payable(2002, "2024-03-15", "25", "null", 1);
    payable(2003, "2024-02-28", "10", "'2024-02-28'", 1);
    // Due on the 15th, where payable 2002 stands alone, so the cheque has a free credit side to
    // take. The doubled quote is SQL's escape for the apostrophe.
    exec("insert into chequerec (codigo, nome, valor, cadastro, vencimento, empresa) values "
         "(7, 'Cliente D''Avila', 70, '2024-03-01', '2024-03-15', 1)");
    // Nothing else is due on the 20th, so this debit needs a newly inserted row. The failure test
    // relies on that, because its trigger fires on inserts only.
    exec("insert into bancario (codigo, nome, valordeb, banco, carteira, cadastro, vencimento) values "
         "(11, 'Tarifa', 15, 3, 2, '2024-03-01', '2024-03-20')");
    // Two of the three instalments fall in March, on the 12th and the 10th, and the one of 12
    // April lies outside the period. Code 500 therefore shows up twice in the full statement.
    exec("insert into orcamento (codigo, dtorca, vo, rcp, codcli, liberado, vl01, vc01, vl02, vc02, vl03, vc03) "
         "values (500, '2024-03-01', 'C', 'R', 200, 'Ana', 100, '2024-03-12', 100, '2024-04-12', 100, '2024-03-10')");
    // Two cash entries that differ in bank and wallet. The statement tests expect no row for them,
    // although they are dated 2 March.
    for (const auto& [code, bank, wallet] : {std::tuple{1, 3, 2}, std::tuple{2, 5, 4}})
      exec("insert into caixa (codigo, descricao, credito, cadastro, vencimento, baixa, banco, carteira, grupo, conta, "
           "subconta, empresa) values (:c, 'Venda', 10, '2024-03-02', '2024-03-02', '2024-03-02', :b, :w, 1, 1, 1, 2)",
           {{"c", std::int64_t{code}}, {"b", std::int64_t{bank}}, {"w", std::int64_t{wallet}}});
    // Commits the seed rows so that a second connection to the same file, opened by two of the
    // tests, can see them.
    conexao.IB_TVKTAB.commitRetaining();
    recordLayouts({"bcogpocta", "Creditodebito"});
  }
  // value and settled are pasted into the SQL as they stand, so settled must be either null or a
  // date already in single quotes. due serves as both issue and due date.
  void receivable(int code, const char* due, const char* value, const char* settled, int company, int bank,
                  int wallet) {
    exec("insert into contarec (codigo, codcli, valor, pedido, emissao, vencto, baixa, condpagto, empresa, bancocart, "
         "cartbanco) values (:c, 100, " + std::string(value) + ", 9, :d, :d, " + settled + ", 1, :e, :b, :w)",
         {{"c", std::int64_t{code}}, {"d", std::string(due)}, {"e", std::int64_t{company}}, {"b", std::int64_t{bank}},
          {"w", std::int64_t{wallet}}});
  }
  // Same calling rule as receivable. Bank, wallet and account group are fixed here. The name
  // 'Compra' is not what the statement shows: the tests expect "Fornecedor Norte" for these
  // titles.
  void payable(int code, const char* due, const char* value, const char* settled, int company) {
    exec("insert into contapag (codigo, codcli, nome, valor, pedido, emissao, vencto, baixa, condpagto, empresa, "
         "grupocta, ctagrupo, subctagpo, bancocart, cartbanco) values (:c, 200, 'Compra', " + std::string(value) +
             ", 8, :d, :d, " + settled + ", 1, :e, 1, 1, 1, 3, 2)",
         {{"c", std::int64_t{code}}, {"d", std::string(due)}, {"e", std::int64_t{company}}});
  }
  // Opens the statement over March by due date, everything ("Geral").
  void prepare(TFormrelatorios& w) {
    // The same panel also serves the totals entry of the menu, so this click is what puts it in
    // statement mode.
    ASSERT_TRUE(w.item("DbitoCrdito1")->userClick());
    BankTotalsPanel& p = *w.bankTotals;
    p.gini.setDate(makeDate(2024, 3, 1));
    p.gfim.setDate(makeDate(2024, 3, 31));
    p.gop3.setChecked(true);
    p.gop6.setChecked(true);
  }
  // Gives one user's rows as date:credit/debit, ordered by date and then codigo, for example
  // "10/03/2024:1002/-" for a credit with no debit beside it. The coalesce calls matter: in SQL a
  // null operand makes the whole concatenation null, and list would skip that row.
  std::string rowsOf(std::int64_t user) {
    return text("select list(r, ' ') from (select coalesce(campo04, '') || ':' || coalesce(campo01, '-') || '/' || "
                "coalesce(campo07, '-') r from grafico where nusuario=:u order by data, codigo)",
                {{"u", user}});
  }
};

TEST_F(CreditDebitTest, CreditsAndDebitsOfADueDateSharePairedRows) {
  use([&](TFormrelatorios& w) {
    prepare(w);
    ASSERT_TRUE(w.bankTotals->BitBtn17.userClick());
    EXPECT_FALSE(w.progtemp.visible());
    EXPECT_EQ(w.progtemp.max(), 2) << "the last pass's rows: the two payables of March";
    EXPECT_EQ(w.progtemp.position(), 2);
  });
  // Two receivables and a payable of the 10th: two rows, the payable on the
  // first; the payable of the 15th finds no free debit side and opens a row.
  EXPECT_EQ(rowsOf(kAdmin), "10/03/2024:1001/2001 10/03/2024:1002/- 15/03/2024:-/2002");
  // A row opened by a debit keeps its credit name null, shown here as "vazio".
  EXPECT_EQ(text("select coalesce(campo03, 'vazio') || '|' || campo05 || '|' || vl3 || '|' || valor2 from grafico "
                 "where campo07='2002'"),
            "vazio|Fornecedor Norte|200|25.00");
  // The 200 in vl3 is the codcli of payable 2001, which shares this row; receivable 1001 itself
  // has codcli 100. The 9 in campo02 is the receivable's order.
  EXPECT_EQ(text("select valor1 || '|' || campo03 || '|' || campo02 || '|' || vl3 from grafico where campo01='1001'"),
            "100.00|Cliente D'Avila|9|200");
  ASSERT_EQ(runs.size(), 1u);
  const LayoutRun& run = runs[0];
  EXPECT_FALSE(run.wait);
  EXPECT_EQ(rows(*run.query("qgrafico")), 3);
  EXPECT_EQ(run.captions.at("venini"), "Dt.Vencimento 01/03/2024 Geral");
  EXPECT_EQ(run.captions.at("titdebcre"), "Relatório de Crédito/Débito");
  EXPECT_EQ(run.captions.at("tipodata"), "Vencimento");
  // The band is collapsed while anali is left alone; the next test checks anali and gets a height
  // of 17.
  EXPECT_EQ(run.bandHeights.at("RLBand9"), 0);
  EXPECT_EQ(window->page(kPageBcoGpo).caption(), "Débito/Crédito");
}

TEST_F(CreditDebitTest, OptionsFillTheFreeSidesAndThePreviousBalanceComesFirst) {
  use([&](TFormrelatorios& w) {
    prepare(w);
    BankTotalsPanel& p = *w.bankTotals;
    EXPECT_TRUE(p.opflx01.visible());
    ASSERT_TRUE(p.dcempresa.userSelectText("Casa Bela Vista"));
    p.oplfx03.setChecked(true);
    p.opflx01.setChecked(true);
    p.opflx02.setChecked(true);
    p.anali.setChecked(true);
    ASSERT_TRUE(p.BitBtn17.userClick());
  });
  // The balance row sorts first, dated 100 days before the start, with both
  // sums over every company; the cheque takes the free credit side of the
  // 15th; the forecasts of the 10th and 12th take free debit sides or open rows.
  EXPECT_EQ(rowsOf(kAdmin),
            "22/11/2023:0/0 10/03/2024:1001/2001 10/03/2024:-/500 12/03/2024:-/500 15/03/2024:7/2002 "
            "20/03/2024:-/11");
  // The 30 comes from title 1003 of company 2, although the panel is filtered to another company.
  EXPECT_EQ(text("select valor1 || '|' || valor2 || '|' || campo03 || '|' || campo05 from grafico where campo01='0'"),
            "30.00|10.00|Saldo anterior Crédito|Saldo anterior Débito");
  EXPECT_EQ(text("select campo03 from grafico where campo01='7'"), "Cheque rec - Cliente D'Avila");
  // By codigo the row of 11 comes ahead of the two of 500, the reverse of their order by date, so
  // this also pins the order in which the rows are numbered.
  EXPECT_EQ(text("select list(campo05, '|') from (select campo05 from grafico where campo07 in ('11', '500') "
                 "order by codigo)"),
            "Cheque pré - Tarifa|Prev.Fornecedor - Fornecedor Norte|Prev.Fornecedor - Fornecedor Norte");
  EXPECT_EQ(runs.at(0).bandHeights.at("RLBand9"), 17);
}

TEST_F(CreditDebitTest, EachStatusListsWhatAnIndependentCountGives) {
  struct Case {
    // A pointer to member lets the table name a radio button before there is a panel; it is
    // applied to the live panel after prepare, replacing the gop6 choice made there.
    forms::RadioButton BankTotalsPanel::*option;
    const char* status;
    const char* caption;
  } const cases[] = {{&BankTotalsPanel::gop5, "baixa is null", " Pendentes"},
                     {&BankTotalsPanel::gop4, "baixa is not null", " Quitados"},
                     {&BankTotalsPanel::gop6, "1=1", " Geral"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    runs.clear();
    use([&](TFormrelatorios& w) {
      prepare(w);
      ((*w.bankTotals).*c.option).setChecked(true);
      ASSERT_TRUE(w.bankTotals->BitBtn17.userClick());
    });
    // The 1=1 of the last case keeps the clause valid without filtering. For March the conditions
    // match one receivable and one payable when pending, one of each when settled, and two of each
    // for all.
    const std::string where = std::string(" where vencto between '2024-03-01' and '2024-03-31' and ") + c.status;
    // Counting filled amounts instead of rows keeps pairing out of the comparison: the general
    // case has three rows but two credits and two debits.
    EXPECT_EQ(count("select count(*) from grafico where nusuario=1 and valor1 is not null"),
              count("select count(*) from contarec" + where));
    EXPECT_EQ(count("select count(*) from grafico where nusuario=1 and valor2 is not null"),
              count("select count(*) from contapag" + where));
    EXPECT_EQ(runs.at(0).captions.at("venini"), std::string("Dt.Vencimento 01/03/2024") + c.caption);
  }
}

TEST_F(CreditDebitTest, TheTotalsModeIgnoresTheStatementsFilters) {
  std::vector<LayoutQuery> queries;
  // The first pass leaves the filters alone and the second sets them. Both queries are kept so
  // that their SQL and parameters can be compared after the loop.
  for (bool filtered : {false, true}) {
    use([&](TFormrelatorios& w) {
      prepare(w);
      ASSERT_TRUE(w.item("otalizaoGrupoConta1")->userClick());
      BankTotalsPanel& p = *w.bankTotals;
      EXPECT_FALSE(p.opflx01.visible());
      // The dates are set again after the switch of mode, so the test does not depend on what the
      // menu click does to them.
      p.gini.setDate(makeDate(2024, 3, 1));
      p.gfim.setDate(makeDate(2024, 3, 31));
      if (filtered) {
        ASSERT_TRUE(p.vnporta.userSelectText("Banco Bradesco"));
        ASSERT_TRUE(p.vncart.userSelectText("Carteira 2"));
        ASSERT_TRUE(p.dcempresa.userSelectText("Casa Bela Vista"));
        p.gop5.setChecked(true);
        p.oplfx03.setChecked(true);
        p.anali.setChecked(true);
      }
      ASSERT_TRUE(p.BitBtn17.userClick());
      EXPECT_FALSE(w.pgrel.visible());
      EXPECT_FALSE(p.box.visible());
    });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].layout, "bcogpocta");
    EXPECT_EQ(runs[0].captions.at("titbcogpo"), "Relatório financeiro de Bancos/Grupos de contas por Dt. de Vencimento");
    // Of the options set in the filtered pass, anali still has an effect here, but only on the
    // band's height and not on the query.
    EXPECT_EQ(runs[0].bandHeights.at("bcoanalitic"), filtered ? 18 : 0);
    EXPECT_EQ(rows(*runs[0].query("qbcogpo")), 2);
    queries.push_back(*runs[0].query("qbcogpo"));
    runs.clear();
  }
  EXPECT_EQ(queries[0].sql, queries[1].sql);
  EXPECT_EQ(queries[0].params, queries[1].params);
  // The totals mode leaves the work table untouched, even with the statement's options checked.
  EXPECT_EQ(count("select count(*) from grafico"), 0);
}

TEST_F(CreditDebitTest, TwoUsersBuildingAtOnceKeepTheirOwnRows) {
  // A second connection to the same database file plays the other user's terminal.
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  // The company stays at its default, under which titles of companies 1 and 2 are both listed.
  CreditDebitInput all;
  all.basis = DateBasis::Vencto;
  all.status = TitleStatus::Geral;
  all.from = makeDate(2024, 3, 1);
  all.to = makeDate(2024, 3, 31);
  CreditDebitInput cheques = all;
  cheques.cheques = true;
  EXPECT_EQ(buildCreditDebit(conexao.IB_TVKTAB, {"01-Caixa", kAdmin}, all), 3);
  // One row more than the plain run: cheque 7 joins payable 2002 on its row, while debit 11 opens
  // a new one.
  EXPECT_EQ(buildCreditDebit(other.defaultTransaction(), {"02-Vendas", kClerk}, cheques), 4);
  // Rebuilding the first user's rows after the second user's would expose a delete that is not
  // limited to its own user.
  EXPECT_EQ(buildCreditDebit(conexao.IB_TVKTAB, {"01-Caixa", kAdmin}, all), 3);
  conexao.IB_TVKTAB.commitRetaining();
  // Reads through creditDebitRows, the program's own select, and takes the transaction as an
  // argument so that either connection can look at either user's rows.
  const auto readBack = [&](db::Transaction& tr, std::int64_t user) {
    const ScratchSelect s = creditDebitRows(user);
    db::Query q(tr, "qgrafico");
    q.setSql(s.sql);
    for (const auto& [n, v] : s.params) q.setParam(n, v);
    q.open();
    std::vector<std::string> pairs;
    for (q.first(); !q.eof(); q.next())
      pairs.push_back(q.fieldByName("CAMPO01").asString() + "/" + q.fieldByName("CAMPO07").asString());
    // Sorting makes the result independent of the select's order. A slash sorts before digits, so
    // rows without a credit come first.
    std::sort(pairs.begin(), pairs.end());
    std::string codes;
    for (const std::string& p : pairs) codes += p + " ";
    return codes;
  };
  EXPECT_EQ(readBack(conexao.IB_TVKTAB, kAdmin), "/2002 1001/2001 1002/ ");
  EXPECT_EQ(readBack(other.defaultTransaction(), kClerk), "/11 1001/2001 1002/ 7/2002 ");
  // The test commits only the first connection, yet the rows built on the other one must be
  // readable from both.
  EXPECT_EQ(readBack(conexao.IB_TVKTAB, kClerk), readBack(other.defaultTransaction(), kClerk));
}

TEST_F(CreditDebitTest, AFailedRunLeavesThePreviousRowsAndHidesTheProgress) {
  use([&](TFormrelatorios& w) {
    prepare(w);
    ASSERT_TRUE(w.bankTotals->BitBtn17.userClick());
  });
  const std::string before = rowsOf(kAdmin);
  // Created and committed before the trigger, whose body refers to it.
  exec("create exception e_grafico 'falha de teste'");
  conexao.IB_TVKTAB.commitRetaining();
  // Debit 11 is written as "Cheque pré - Tarifa", so the run breaks on that insert while the
  // ordinary titles pass the trigger. The prefix stops before the accented letter, so the match
  // does not hang on its encoding.
  exec("create trigger t_grafico for grafico before insert as begin if (new.campo05 starting with 'Cheque pr') "
       "then exception e_grafico; end");
  conexao.IB_TVKTAB.commitRetaining();
  // Drops the successful run, so that the later check for no runs speaks of the failed one alone.
  runs.clear();
  dialogs.expectError(std::nullopt);
  use([&](TFormrelatorios& w) {
    prepare(w);
    w.bankTotals->opflx01.setChecked(true);
    ASSERT_TRUE(w.bankTotals->BitBtn17.userClick());
    EXPECT_FALSE(w.progtemp.visible());
    EXPECT_FALSE(w.lprogtemp.visible());
    EXPECT_FALSE(w.Label32.visible());
  });
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(rowsOf(kAdmin), before);
  // A separate connection sees only committed data, so finding three rows here shows that the
  // previous statement survived in the database and not just in the first connection's view.
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  EXPECT_EQ(db::toInt64(db::selectValue(other.defaultTransaction(), "select count(*) from grafico where nusuario=1")),
            3);
}

}  // namespace
}  // namespace lumenar::reports::test
