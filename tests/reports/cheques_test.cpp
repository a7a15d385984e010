// The cheques and bank-control panel: "Baixa" with "Pendentes" is refused,
// the tables replace the ordering items, a first print right after opening
// runs, and a bank alone lists its movements of every wallet.
#include "reports/panels/cheques.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

// Drives the panel as a user would, by menu item, options and button, and inspects the recorded
// layout runs instead of drawn pages.
class ChequesTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    exec("insert into chequerec (codigo, nome, cheque, valor, cadastro, vencimento, vendedor, empresa) values "
         "(1, 'Cliente D''Avila', '100', 50, '2024-03-01', '2024-03-10', 2, 1)");
    // The counterpart of cheque 1: settled and returned, with another seller and company. Each of
    // the two prints in the first test should therefore find a single row.
    exec("insert into chequerec (codigo, nome, cheque, valor, cadastro, vencimento, baixa, devolucao, vendedor, "
         "empresa) values (2, 'Maria', '101', 70, '2024-03-02', '2024-03-12', '2024-03-15', '2024-03-16', 4, 2)");
    // Movements: bank 3 wallets 2 and 6, bank 5 wallet 4.
    const std::tuple<int, int, int, const char*> moves[] = {
        {11, 3, 2, "'1234'"}, {12, 3, 6, "null"}, {13, 5, 4, "'1235'"}, {14, 3, 6, "'1236'"}};
    // The cheque number is spliced in as a literal because movement 12 needs a real null there;
    // the codes are bound.
    for (const auto& [code, bank, wallet, cheque] : moves)
      exec("insert into bancario (codigo, nome, banco, carteira, cheque, cadastro, vencimento, vendedor, empresa) "
           "values (:c, 'Mov', :b, :w, " + std::string(cheque) + ", '2024-03-05', '2024-03-05', 2, 1)",
           {{"c", std::int64_t{code}}, {"b", std::int64_t{bank}}, {"w", std::int64_t{wallet}}});
    conexao.IB_TVKTAB.commitRetaining();
    recordLayouts({"chequerec", "chequeemi", "ctrlbco"});
  }
  // Returns void because ASSERT_TRUE leaves the function on failure, which is possible only in a
  // void one. The caller does not stop by itself then.
  void prepare(TFormrelatorios& w) {
    ASSERT_TRUE(w.item("Relaodecheques1")->userClick());
    w.cheques->dtini.setDate(makeDate(2024, 3, 1));
    w.cheques->dtfim.setDate(makeDate(2024, 3, 31));
    w.cheques->opc8.setChecked(true);
  }
};

TEST_F(ChequesTest, BaixaWithPendentesIsRefusedAndAFirstPrintRuns) {
  dialogs.expectMessage("Não é possível relacionar os cheques pendentes, por data de baixa, redefina as condições");
  use([&](TFormrelatorios& w) {
    ChequesPanel& c = *w.cheques;
    ASSERT_TRUE(w.item("Relaodecheques1")->userClick());
    EXPECT_FALSE(c.nbco.enabled());
    EXPECT_EQ(c.ordem.text(), "Chequerec.Nome");
    // Settlement date is chosen while the state is still the opening one, so the click must bring
    // up the message announced above and run no layout.
    c.opc3.setChecked(true);
    ASSERT_TRUE(c.BitBtn7.userClick());
    EXPECT_TRUE(runs.empty());
    c.opc2.setChecked(true);
    c.dtini.setDate(makeDate(2024, 3, 1));
    c.dtfim.setDate(makeDate(2024, 3, 31));
    ASSERT_TRUE(c.BitBtn7.userClick());
    c.opc9.setChecked(true);
    EXPECT_TRUE(c.nbco.enabled());
    EXPECT_EQ(c.ordem.text(), "Bancario.Vencimento");
    // The count guards against appending: switching the table has to replace the ordering items,
    // not add to those of the cheques.
    EXPECT_EQ(c.ordem.items().count(), 5);
    c.opc10.setChecked(true);
    EXPECT_EQ(c.ordem.text(), "Chequerec.Cheque");
    c.opc8.setChecked(true);
    ASSERT_TRUE(c.nresp.userSelectText("Davi Quitado"));
    ASSERT_TRUE(c.BitBtn7.userClick());
  });
  // Three clicks on the button but two runs, since the refused one leaves no trace.
  ASSERT_EQ(layoutsRun(), (std::vector<std::string>{"chequerec", "chequerec"}));
  EXPECT_EQ(rows(*runs[0].query("chequesr")), 1);
  EXPECT_EQ(rows(*runs[1].query("chequesr")), 1);
  EXPECT_EQ(runs[1].captions.at("subtitcherec"),
            "Período 01/03/2024-31/03/2024 Dt. Vencimento - Geral - Cheques devolvidos - Davi Quitado");
}

TEST_F(ChequesTest, TheBankRegisterFiltersByBankAndWalletOnTheirOwn) {
  // Of the four movements, the cases expect 4, then 3 for bank 3 (11, 12, 14), then 2 with wallet
  // 6 (12, 14), then 2 with a cheque number (11, 14). The where text is an independent count over
  // the same table.
  struct Case {
    const char* bank;
    const char* wallet;
    bool issued;
    const char* where;
  } const cases[] = {{"", "", false, "1=1"},
                     {"Banco Bradesco", "", false, "banco=3"},
                     {"Banco Bradesco", "Carteira 6", false, "banco=3 and carteira=6"},
                     {"Banco Bradesco", "", true, "banco=3 and cheque is not null"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bank) + "/" + c.wallet);
    // Runs pile up across cases, so without this the size check and runs[0] would refer to an
    // earlier case.
    runs.clear();
    use([&](TFormrelatorios& w) {
      prepare(w);
      ChequesPanel& p = *w.cheques;
      (c.issued ? p.opc4 : p.opc9).setChecked(true);
      if (*c.bank) {
        ASSERT_TRUE(p.nbco.userSelectText(c.bank));
      }
      if (*c.wallet) {
        ASSERT_TRUE(p.ncar.userSelectText(c.wallet));
      }
      ASSERT_TRUE(p.BitBtn7.userClick());
    });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].layout, c.issued ? "chequeemi" : "ctrlbco");
    EXPECT_EQ(rows(*runs[0].query("chequese")), count(std::string("select count(*) from bancario where ") + c.where));
    if (!c.issued) {
      EXPECT_EQ(runs[0].captions.at("cnbco"), c.bank);
    }
    // The panel's bank choice is also stored for user 1: 3 when a bank is picked and 0 when none
    // is. Mapping null to -1 keeps a value that was not written from passing as 0.
    EXPECT_EQ(text("select coalesce(banco, -1) from codigos where usuario=1"), *c.bank ? "3" : "0");
  }
}

}  // namespace
}  // namespace lumenar::reports::test
