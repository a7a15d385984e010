// A bank's return settles a title only by what that bank's account gave it.
// The file's header names its account where each bank's manual puts it: a
// file no portfolio of the bank is the account of is refused, naming both; a
// title a portfolio of another account sent, or whose nosso número another
// bank gave, is named by nothing in the file. The bank's number is kept only
// from an entry it confirms or a payment; a refused entry is reported with
// the bank's reasons. One table of rows, bank × layout × case, over return
// files laid out by each manual (data/retorno).
#include "tests/finance/receivables/return_layouts_fixture.h"

namespace lumenar::finance::test {
namespace {

using ReturnAccountsTest = ReturnLayoutsTest;

// Bank × layout × case: each case's setup, file and what it must leave.
TEST_F(ReturnAccountsTest, AReturnNamesOnlyTitlesItsAccountRegistered) {
  open();
  frm->pgfiltro.setActivePage(&frm->tsboletos);
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.layout);
    const auto paid = [&](const char* number) {
      return returnFileByManual(l.layout, {{number, "0", "06", 10000}}).bytes;
    };

    // The file of the portfolio's account settles the title by its number.
    useLayout(l);
    EXPECT_EQ(run(paid(l.number)), "Titulos baixados, confira!") << report();
    EXPECT_EQ(baixa(57), "10/03/2026");

    // Another account's file, of no portfolio of the bank: refused whole,
    // naming the file's account and the portfolio's.
    useLayout(l);
    exec("delete from carteira where codigo=21");
    conexao.IB_TVKTAB.commitRetaining();
    const std::string refused = run(otherAccount(paid(l.number), l));
    EXPECT_EQ(refused.rfind("O arquivo retorno escolhido é de ", 0), 0u) << refused;
    EXPECT_NE(refused.find(std::string(" ") + l.other), std::string::npos) << refused;
    EXPECT_NE(refused.find(" do cabeçalho)"), std::string::npos) << refused;
    EXPECT_NE(refused.find("nenhuma carteira do banco " + std::string(l.bank) + " é dessa conta: "), std::string::npos)
        << refused;
    EXPECT_NE(refused.find(std::string("a carteira Conta do arquivo tem ")), std::string::npos) << refused;
    EXPECT_NE(refused.find(std::string(" ") + l.registered), std::string::npos) << refused;
    EXPECT_EQ(baixa(57), "");

    // The title went in a remittance of the bank's other account: the
    // file's line with its number names nothing.
    useLayout(l);
    const std::string file = sent(57, 21);
    EXPECT_EQ(run(paid(l.number)), nothingSettled());
    EXPECT_NE(report().find("o título 57 é de outra conta: ele foi na remessa " + file + " da carteira Outra conta ("),
              std::string::npos)
        << report();
    EXPECT_EQ(baixa(57), "");

    // The bank's number another bank gave the title names nothing here.
    useLayout(l);
    exec("update contarec set nossonumero=null, nossonumbanco=:n where codigo=57", {{"n", std::string(l.banks)}});
    sent(57, std::string(l.bank) == "237" ? 2 : 1);
    EXPECT_EQ(run(paid(l.banks)), nothingSettled());
    EXPECT_NE(report().find("nenhum título listado tem o nosso número"), std::string::npos) << report();
    EXPECT_EQ(baixa(57), "");

    // The one this account's return gave names it.
    useLayout(l);
    exec("update contarec set nossonumero=null, nossonumbanco=:n where codigo=57", {{"n", std::string(l.banks)}});
    sent(57, 20);
    EXPECT_EQ(run(paid(l.banks)), "Titulos baixados, confira!") << report();
    EXPECT_EQ(baixa(57), "10/03/2026");

    // A refused entry: the report says so, with the bank's reasons.
    useLayout(l);
    sent(57, 20);
    const ReturnFile rejected = returnFileByManual(l.layout, {{l.number, "0", "03", 0}});
    EXPECT_EQ(run(withField(rejected.bytes, rejected.detailLines.front(), l.reasons.from, l.reasons.to, "0817")),
              nothingSettled());
    // Banco do Brasil's CNAB 400 refuses any command with its 03 ("Comando
    // recusado"): the report does not call it the entry.
    const bool command = std::string(l.layout) == "CNAB400-001";
    const std::string codes = l.reasons.to - l.reasons.from >= 3 ? "08 17" : "08";
    EXPECT_NE(report().find("título 57: o banco recusou " + std::string(command ? "o comando" : "a entrada") +
                            ", motivos " + codes + " (posições " + std::to_string(l.reasons.from) + "-" +
                            std::to_string(l.reasons.to) + ")" +
                            (command ? "\r\n" : "; corrija o título e use \"Cancelar Remessa\" para mandá-lo de novo")),
              std::string::npos)
        << report();
  }
}

// Where the bank numbers the slips and names the title by the code its
// remittance carried: the refusal's number is not the bank's, the confirmed
// entry's is (and the payment under it settles the title); a number of
// zeros is never kept; and of two remittances one file name served, the
// title's number tells which sent it.
TEST_F(ReturnAccountsTest, TheBanksNumberComesOnlyFromAnEntryItConfirmsOrAPayment) {
  open();
  frm->pgfiltro.setActivePage(&frm->tsboletos);
  for (const Layout& l : kLayouts) {
    if (l.company.from == 0) continue;
    SCOPED_TRACE(l.layout);
    const auto byCode = [&](const std::vector<ReturnEvent>& events) {
      const ReturnFile f = returnFileByManual(l.layout, events);
      std::string bytes = f.bytes;
      for (int line : f.detailLines) bytes = withField(bytes, line, l.company.from, l.company.to, "60");
      return bytes;
    };
    const std::string refusedNumber = std::string(l.banks).replace(std::string(l.banks).size() - 4, 4, "9999");
    const std::string confirmed = std::string(l.banks).replace(std::string(l.banks).size() - 4, 4, "7777");

    // 03 with one number, then 02 and 06 with the bank's: the title is settled by the number kept.
    useLayout(l);
    exec("update carteira set conf04='1' where codigo=20");
    sent(60, 20);
    EXPECT_EQ(run(byCode({{refusedNumber, "0", "03", 0}, {confirmed, "0", "02", 0}, {confirmed, "0", "06", 5000}})),
              "Títulos baixados: 1. Linhas não usadas: 2; veja " +
                  (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string() + ".")
        << report();
    EXPECT_EQ(bankNumber(60), confirmed);
    EXPECT_EQ(baixa(60), "10/03/2026");
    EXPECT_NE(report().find("título 60: o banco recusou "), std::string::npos) << report();

    // An entry confirmed with a number of zeros keeps nothing.
    useLayout(l);
    exec("update carteira set conf04='1' where codigo=20");
    sent(60, 20);
    run(byCode({{std::string(std::string(l.banks).size(), '0'), "0", "02", 0}}));
    EXPECT_EQ(bankNumber(60), "");

    // One name, two remittances of the account: the first of a portfolio
    // where the bank numbers, the second (the title's) of one where the shop
    // numbers.
    useLayout(l);
    exec("insert into carteira (codigo, nome, banco, agencia, conta, cvt, cedente, carteira, conf04) select 22, "
         "'Banco numera', banco, agencia, conta, cvt, cedente, carteira, '1' from carteira where codigo=20");
    exec("insert into remessaarq (arquivo, data, carteira, remessa) values ('R1-0103-01.REM', '2025-03-01', 22, 1)");
    exec("insert into remessaarq (arquivo, data, carteira, remessa) values ('R1-0103-01.REM', '2026-03-01', 20, 2)");
    exec("update contarec set arqrem='R1-0103-01.REM', numrem=2 where codigo=60");
    conexao.IB_TVKTAB.commitRetaining();
    EXPECT_EQ(run(byCode({{confirmed, "0", "06", 5000}})), nothingSettled());
    EXPECT_EQ(baixa(60), "");
    EXPECT_NE(report().find("traz o título 60, mas ele foi na remessa R1-0103-01.REM da carteira Conta do arquivo, em "
                            "que o banco não numera os boletos"),
              std::string::npos)
        << report();
  }
}

// The list's "Nosso Número" and the edit page show the number the payer's
// slip carries: a title the bank numbered shows the one its return kept, and
// the search by "Nome/NossoNúmero" finds it.
TEST_F(ReturnAccountsTest, TheBanksNumberIsShownAndFound) {
  exec("update contarec set nossonumero=null, nossonumbanco='00000004567' where codigo=60");
  conexao.IB_TVKTAB.commitRetaining();
  TFormctarec& f = open();
  listAll();
  const auto column = [&] {
    for (int c = 0; c < f.dbreceber.columnCount(); ++c)
      if (f.dbreceber.visibleColumn(c).title == "Nosso Número") return c;
    return -1;
  }();
  ASSERT_GE(column, 0);
  const auto shown = [&](std::int64_t title) {
    go(title);
    return f.dbreceber.cellText(f.qrecebe.recNo() - 1, column);
  };
  EXPECT_EQ(shown(60), "00000004567");
  EXPECT_EQ(shown(57), "00000057");

  go(60);
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kEditar));
  const forms::DBEdit* box = nullptr;
  std::vector<const forms::Control*> pending = {&f.edtctarec1};
  while (!pending.empty()) {
    const forms::Control* c = pending.back();
    pending.pop_back();
    if (const auto* e = dynamic_cast<const forms::DBEdit*>(c); e && e->dataField() == "NOSSONUMBANCO") box = e;
    for (const forms::Control* child : c->children()) pending.push_back(child);
  }
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "00000004567");
  EXPECT_TRUE(box->readOnly());

  f.oppercta.setChecked(false);
  f.editpesquisa.setText("4567");
  f.btnpesqClick();
  ASSERT_EQ(f.qrecebe.recordCount(), 1);
  EXPECT_EQ(f.qrecebe.fieldByName("CODIGO").asInt64(), 60);
}

}  // namespace
}  // namespace lumenar::finance::test
