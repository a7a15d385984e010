// The cash desk's searches: receivables by number, client code or name in a
// period, in each order; payables; the ledger with its filters.
#include "tests/finance/cash/cash_fixture.h"

namespace lumenar::finance::test {
namespace {

struct Search {
  const char* number;
  const char* client;
  const char* name;
  bool anyPart;
  bool pending;
  int periodFrom;  // with "Período para consulta", days from today; 0: no period
  int order;
  const char* listed;
};

TEST_F(CashTest, ReceivablesSearchTable) {
  const Search table[] = {
      {"123", "", "", false, true, 0, 0, "1001 1002"},  // a settled title of the number too
      {"2", "", "", false, true, 0, 0, ""},             // a number, not a client code
      {"", "2", "", false, true, 0, 0, "1004 1003"},
      {"", "2", "", false, true, -10, 0, "1003"},
      {"", "1", "", false, false, -100, 0, "1001 1002"},
      {"", "", "JO", false, true, 0, 0, "1001 1005"},
      {"", "", "JO", true, true, 0, 0, "1001 1005 1004 1003"},
      {"", "", "joão", false, true, 0, 0, "1001 1005"},
      {"", "", "D'AVILA", true, true, 0, 0, "1004 1003"},
      {"", "", "50%", true, true, 0, 0, "1001 1005"},
      {"", "", "%", true, true, 0, 0, "1001 1005"},
      {"", "", "_", true, true, 0, 0, ""},
      {"", "", "", false, true, -100, 0, "1001 1004 1003"},
      {"", "", "", false, true, 0, 1, "1004 1005 1001 1003"},
      {"", "", "", false, true, 0, 2, "1001 1004 1003 1005"},
      {"", "", "", false, false, 0, 0, "1001 1002 1005 1004 1003"},
  };
  withDesk([&](TFormcaixa& w) {
    for (const Search& s : table) {
      SCOPED_TRACE(std::string(s.number) + "|" + s.client + "|" + s.name + "|" + std::to_string(s.order));
      w.vpedido.setText(s.number);
      w.pesqcod.setText(s.client);
      w.editpesquisa.setText(s.name);
      w.qqparte.setChecked(s.anyPart);
      (s.pending ? w.op1 : w.op2).setChecked(true);
      w.validaper.setChecked(s.periodFrom != 0);
      w.peri.setDate(addDays(today(), s.periodFrom));
      w.perf.setDate(today());
      w.cxordem.setItemIndex(s.order);
      ASSERT_TRUE(w.btnpesquisar.userClick());
      EXPECT_EQ(listed(w.qreceber), s.listed);
    }
    // Numbers that are not integers stop the search with the list closed.
    for (const char* typed : {"12a", "1 or 1=1"}) {
      w.vpedido.setText(typed);
      dialogs.expectError(std::string("'") + typed + "' não é um número inteiro válido");
      ASSERT_TRUE(w.btnpesquisar.userClick());
      EXPECT_EQ(listed(w.qreceber), "closed");
    }
  });
}

// Shown again, the desk starts from its own defaults: no list, search or
// total of the last time, whose figures may be stale by now.
TEST_F(CashTest, AReopenedDeskStartsFromItsDefaults) {
  withDesk([&](TFormcaixa& w) {
    w.editpesquisa.setText("JO");
    ASSERT_TRUE(w.btnpesquisar.userClick());
    ASSERT_EQ(listed(w.qreceber), "1001 1005");
    w.edsele.setText("1.000,00");
  });
  withDesk([&](TFormcaixa& w) {
    EXPECT_EQ(listed(w.qreceber), "closed");
    EXPECT_EQ(listed(w.qpagar), "closed");
    EXPECT_EQ(w.editpesquisa.text(), "");
    EXPECT_EQ(w.edsele.text(), "0,00");
    EXPECT_EQ(w.Edit1.text(), "0,00");
  });
}

// No list of the cash desk filters by company, for a user bound to one
// company (O050 "N") as for one who enters them all.
TEST_F(CashTest, EveryCompanysTitlesAreListedWhateverO050) {
  exec("update contarec set empresa=2 where codigo=1005");
  exec("update contapag set empresa=2");
  for (const char* o050 : {"N", "S"}) {
    SCOPED_TRACE(o050);
    exec(std::string("update vendedor set o050='") + o050 + "' where cod=1");
    funcoes->LoadUserByCode(kAna);
    withDesk([&](TFormcaixa& w) {
      ASSERT_TRUE(w.BitBtn8.userClick());
      EXPECT_EQ(listed(w.qreceber), "1001 1005 1004 1003");
      ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
      ASSERT_TRUE(w.BitBtn3.userClick());
      EXPECT_EQ(w.qpagar.recordCount(), count("select count(*) from contapag"));
    });
  }
}

TEST_F(CashTest, PayablesSearch) {
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
    struct {
      const char* number;
      const char* name;
      bool pending;
      const char* listed;
    } const table[] = {{"77", "", true, "2001"},
                       {"", "", true, "2001 2002"},
                       {"", "", false, "2001 2003 2002"},
                       {"", "ENER", true, "2002"},
                       {"", "atacado", true, "2001"}};
    for (const auto& s : table) {
      SCOPED_TRACE(std::string(s.number) + "|" + s.name);
      w.vpedidop.setText(s.number);
      w.editpesquisap.setText(s.name);
      (s.pending ? w.op1p : w.op2p).setChecked(true);
      ASSERT_TRUE(w.BitBtn1.userClick());
      EXPECT_EQ(listed(w.qpagar), s.listed);
    }
    ASSERT_TRUE(w.BitBtn3.userClick());
    EXPECT_EQ(listed(w.qpagar).size(), std::string("2001 2003 2002").size()) << "settled ones too";
  });
}

TEST_F(CashTest, LedgerSearchWithNumberBankAndPortfolio) {
  withDesk([&](TFormcaixa& w) {
    core::Tconexao& d = conexao;
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    w.vperic.setDate(addDays(today(), -10));
    w.vperfc.setDate(today());
    ASSERT_TRUE(w.vdbco.userSelectText("Banco Dois"));
    ASSERT_TRUE(w.BitBtn2.userClick());
    EXPECT_EQ(listed(d.caixa), "3005 3008");
    w.op1c.setChecked(true);
    ASSERT_TRUE(w.BitBtn2.userClick());
    EXPECT_EQ(listed(d.caixa), "3008") << "pending only";
    w.op2c.setChecked(true);
    ASSERT_TRUE(w.BitBtn33.userClick());
    ASSERT_TRUE(w.vdcar.userSelectText("Carteira"));
    w.editpesquisac.setText("exc");
    ASSERT_TRUE(w.BitBtn2.userClick());
    EXPECT_EQ(listed(d.caixa), "3010 3004 3011 3007");
    // A number ignores the filters: the entry's code, or its order.
    w.vpedidoc.setText("3005");
    ASSERT_TRUE(w.BitBtn2.userClick());
    EXPECT_EQ(listed(d.caixa), "3005");
    w.vpedidoc.setText("123");
    ASSERT_TRUE(w.BitBtn2.userClick());
    EXPECT_EQ(listed(d.caixa), "3003");
  });
}

TEST_F(CashTest, TotalizarGivesTheBalanceOfOneBankAndPortfolioInThePeriod) {
  // A debit without a credit counts too; entries before the period, of
  // another bank or still pending do not.
  exec(
      "insert into caixa (codigo, descricao, debito, cadastro, baixa, banco, carteira) "
      "values (3013, 'Sangria', 30, current_date-2, current_date-2, 1, 1)");
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    w.vperic.setDate(addDays(today(), -3));
    w.vperfc.setDate(today());
    ASSERT_TRUE(w.vdbco.userSelectText("Banco da Praça"));
    ASSERT_TRUE(w.btntotcx.userClick());
    EXPECT_EQ(w.edtotcx.text(), "") << "no portfolio: no sum";
    ASSERT_TRUE(w.vdcar.userSelectText("Carteira"));
    ASSERT_TRUE(w.btntotcx.userClick());
    EXPECT_EQ(w.edtotcx.text(), "270,00");
    w.vperic.setDate(addDays(today(), -6));
    ASSERT_TRUE(w.btntotcx.userClick());
    EXPECT_EQ(w.edtotcx.text(), "345,00");
  });
}

}  // namespace
}  // namespace lumenar::finance::test
