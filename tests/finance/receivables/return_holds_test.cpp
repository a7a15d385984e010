// A slip the bank holds is found where the bank registered it. A title a
// remittance carried keeps that portfolio, bank and nosso número until the
// bank writes it off or the remittance is cancelled: the slip page's "Banco"
// and the edit page are refused naming the remittance, and the bank's
// payment reaches the title in every layout (the rows of data/retorno, each
// from its bank's manual). An entry the bank confirmed under its own
// number is not cancelled.
#include "tests/finance/receivables/return_layouts_fixture.h"

namespace lumenar::finance::test {
namespace {

TEST_F(ReturnLayoutsTest, ATitleTheBankRegisteredStaysWhereTheBankHoldsIt) {
  open();
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.layout);
    const std::string paid = returnFileByManual(l.layout, {{l.number, "0", "06", 10000}}).bytes;
    // To the bank's other account (portfolio 21), to the Bradesco portfolio
    // of another bank (1, or Safra's 3 when the layout is Bradesco's), and on
    // the edit page.
    for (const int to : {21, 1, 0}) {
      useLayout(l);
      const std::string file = sent(57, 20);
      const std::int64_t portfolio = to != 1 ? to : std::string(l.bank) == "237" ? 3 : 1;
      if (portfolio == 3)
        exec("update or insert into carteira (codigo, nome, banco, agencia, conta, carteira) values (3, 'Safra', 3, '1', "
             "'2', '1') matching (codigo)");
      conexao.IB_TVKTAB.commitRetaining();
      std::string said;
      if (portfolio != 0) {
        listAll();
        frm->pgfiltro.setActivePage(&frm->tsboletos);
        frm->bcoboleto.setKeyValue(db::selectValue(conexao.IB_TVKTAB, "select banco from carteira where codigo=:c",
                                                   {{"c", portfolio}}));
        frm->cartboleto.setKeyValue(db::Value{portfolio});
        dialogs.expectQuestion("Deseja realmente definir o banco e carteira para todos os títulos listados?",
                               DialogResult::Yes)
            .expectMessage();
        frm->BitBtn27.userClick();
        said = dialogs.shown().back().text;
      } else {
        go(57);
        frm->framereceber.setActivePageIndex(TFormctarec::kEditar);
        frm->framereceberChange();
        db::DataSet& t = conexao.contarec;
        t.edit();
        t.fieldByName("CARTBANCO").setAsInteger(21);
        t.fieldByName("NOSSONUMERO").setAsString("999");
        try {
          t.post();
        } catch (const std::exception& e) {
          said = e.what();
        }
        conexao.contarec.cancel();
        frm->framereceber.setActivePageIndex(TFormctarec::kControles);
        frm->pgfiltro.setActivePage(&frm->tsboletos);
      }
      dialogs.verifyAllConsumed();
      EXPECT_NE(said.find("O título 57"), std::string::npos) << said;
      EXPECT_NE(said.find(file), std::string::npos) << said;
      EXPECT_EQ(text("select cartbanco || ' ' || bancocart || ' ' || nossonumero from contarec where codigo=57"),
                "20 20 " + std::string(l.stored));
      chooseBank(20);
      EXPECT_EQ(run(paid), "Titulos baixados, confira!") << report();
      EXPECT_EQ(baixa(57), "10/03/2026");
    }
  }
}

// An entry the bank confirmed under a number of its own is the bank's slip:
// "Cancelar Remessa" is refused naming the title (asking for the bank's
// write-off instead), the title keeps its remittance and the number, and
// the bank's payment under that number settles it. Rows: the layouts whose
// detail gives back the company's identification (the code the remittance
// carried), by which a bank that numbers the slip names the title.
TEST_F(ReturnLayoutsTest, AnEntryTheBankConfirmedIsNotCancelled) {
  open();
  for (const Layout& l : kLayouts) {
    if (l.company.from == 0) continue;
    SCOPED_TRACE(l.layout);
    const auto byCode = [&](const std::vector<ReturnEvent>& events) {
      const ReturnFile f = returnFileByManual(l.layout, events);
      std::string bytes = f.bytes;
      for (int line : f.detailLines) bytes = withField(bytes, line, l.company.from, l.company.to, "60");
      return bytes;
    };
    useLayout(l);
    exec("update carteira set conf04='1' where codigo=20");
    const std::string file = sent(60, 20);
    frm->pgfiltro.setActivePage(&frm->tsboletos);
    run(byCode({{l.banks, "0", "02", 0}}));
    ASSERT_EQ(bankNumber(60), l.banks) << report();
    listAll();
    frm->pgfiltro.setActivePage(&frm->tsreneg);
    dialogs.expectQuestion("Deseja realmente cancelar a Remessa dos boletos ?", DialogResult::Yes).expectMessage();
    frm->BitBtn41.userClick();
    dialogs.verifyAllConsumed();
    const std::string said = dialogs.shown().back().text;
    EXPECT_EQ(said.rfind("A remessa não foi cancelada: o banco confirmou a entrada do título 60", 0), 0u) << said;
    EXPECT_EQ(text("select arqrem from contarec where codigo=60"), file);
    EXPECT_EQ(bankNumber(60), l.banks);
    frm->pgfiltro.setActivePage(&frm->tsboletos);
    chooseBank(20);
    EXPECT_EQ(run(byCode({{l.banks, "0", "06", 5000}})), "Titulos baixados, confira!") << report();
    EXPECT_EQ(baixa(60), "10/03/2026");
  }
}

}  // namespace
}  // namespace lumenar::finance::test
