// A bank's return settles a title only by what that bank's account gave it.
// The file's header names its account where each bank's manual puts it: a
// file no portfolio of the bank is the account of is refused, naming both; a
// title a portfolio of another account sent, or whose nosso número another
// bank gave, is named by nothing in the file. The bank's number is kept only
// from an entry it confirms or a payment; a refused entry is reported with
// the bank's reasons. One table of rows, bank × layout × case, over return
// files laid out by each manual (data/retorno).
#include "finance/slips/bank_return.h"
#include "tests/finance/receivables/return_run_fixture.h"
#include "tests/finance/slips/return_layout.h"

namespace lumenar::finance::test {
namespace {

struct Positions {
  int from = 0, to = 0;  // 0: the layout has none
};

// Each layout, from its bank's manual:
// - where the file's header names the account (one part of it), and the
//   register column of that part: 237-bradesco-cnab400-retorno.txt "Registro
//   Header Label" 027-046 "Código da Empresa"; 341-itau-cnab400.txt 3.2
//   "REGISTRO HEADER DE ARQUIVO" 033-037 "CONTA"; 001-bb-cnab400-retorno-
//   convenio7.txt "Registro Header de Arquivo-Retorno" 032-039 "Número da
//   Conta Corrente"; 001-bb-cnab240.txt "Header de Arquivo" 10.0 (59-70);
//   033-santander-cnab240-v2.5.txt "REGISTRO HEADER DO ARQUIVO RETORNO" 053-061
//   "Código do Beneficiário"; 104-caixa-sigcb-cnab240.txt 3.7, 10.0 "Código do
//   Beneficiário" (59-64); 237-bradesco-cnab240.txt "Registro Header de
//   Arquivo" 07.0 "Código do Convênio no Banco" (33-52); 341-itau-cnab240.txt
//   "REGISTRO HEADER DE ARQUIVO" 066-070 "CONTA"; 748-sicredi-cnab240.txt 8.1,
//   10.0 "Conta Corrente do Beneficiário" (59-70);
//   756-sicoob-layouts-troca-informacoes.txt "06.Retorno - Opção CNAB240",
//   header 10.0 "Conta Corrente" (59-70);
// - where a detail gives the bank's reasons for its occurrence: 237 CNAB 400
//   319-328 "Motivos das Rejeições"; 341 CNAB 400 378-385 "ERROS / MENSAGEM
//   INFORMATIVA"; 001 CNAB 400 087-088 ("03 - Comando recusado (Motivo indicado
//   na posição 087/088)"); segment T 28.3T 214-223 "Motivo da Ocorrência" (001,
//   104, 237, 748, 756), Santander's 209-218 "Identificação para rejeições",
//   Itaú's 214-221 "ERROS" (note 23);
// - where a detail gives back the company's identification: 237 CNAB 400
//   038-062 "Nº Controle do Participante", 001 CNAB 400 039-063, segment T
//   21.3T 106-130 (001, 237, 756).
struct Layout {
  const char* layout;
  const char* bank;
  const char* account;     // agencia, conta, cvt, cedente, carteira: the account of the table's header
  Positions part;          // a part of the header that names the account
  const char* column;      // its register column
  const char* registered;  // the file's account's value of it
  const char* other;       // another account's
  const char* stored;      // title 57's nosso número
  const char* number;      // as the file carries it
  const char* banks;       // a number the bank gives, as the file carries it
  Positions reasons;
  Positions company;
};

const Layout kLayouts[] = {
    {"CNAB400-237", "237", "'1234-5', '12345-6', '4567890', '', '09'", {27, 46}, "cvt", "4567890", "1111111", "57",
     "00000000057", "00000004567", {319, 328}, {38, 62}},
    {"CNAB400-341", "341", "'0057', '12345-7', '', '', '110'", {33, 37}, "conta", "12345", "54321", "57", "00000057",
     "00004567", {378, 385}, {}},
    {"CNAB400-001", "001", "'1234-5', '12345-6', '', '1234567/Casa', '17'", {32, 39}, "conta", "12345", "54321", "57",
     "12345670000000057", "12345670000004567", {87, 88}, {39, 63}},
    {"CNAB240-001", "001", "'1234-5', '12345-6', '', '1234567/Casa', '17'", {59, 70}, "conta", "12345", "54321", "57",
     "12345670000000057", "12345670000004567", {214, 223}, {106, 130}},
    {"CNAB240-033", "033", "'1234', '12345678-9', '', '0282033/Casa', '101'", {53, 61}, "cedente", "282033", "999999",
     "104", "000000000104", "000000004567", {209, 218}, {}},
    {"CNAB240-104", "104", "'1234', '', '', '005507/Casa', '14'", {59, 64}, "cedente", "5507", "112233", "19",
     "14000000000000019", "14000000000004567", {214, 223}, {}},
    {"CNAB240-237", "237", "'1234-5', '12345-6', '4567890', '', '09'", {33, 52}, "cvt", "4567890", "1111111", "57",
     "00000000057", "00000004567", {214, 223}, {106, 130}},
    {"CNAB240-341", "341", "'0057', '12345-7', '', '', '110'", {66, 70}, "conta", "12345", "54321", "57", "00000057",
     "00004567", {214, 221}, {}},
    {"CNAB240-748", "748", "'0165', '12345', '', '02.00623/Casa', '1'", {59, 70}, "conta", "12345", "54321",
     "26200057", "26200057", "26204567", {214, 223}, {}},
    {"CNAB240-756", "756", "'3069', '123456-7', '', '1234567/Casa', '1/01'", {59, 70}, "conta", "123456", "654321",
     "57", "0000057", "0004567", {214, 223}, {106, 130}},
};

class ReturnAccountsTest : public ReturnRunTest {
 protected:
  void SetUp() override {
    ReturnRunTest::SetUp();
    // The Bradesco portfolio of the fixture has a company code of its own.
    exec("update carteira set cvt='4711' where codigo=1");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Bank 20 of the layout with portfolio 20, "Conta do arquivo", of the
  // table's account and 21, "Outra conta", of another; the titles back to
  // the program's numbers, none sent.
  void useLayout(const Layout& l) {
    exec("delete from remessaarq");
    exec("delete from carteira where codigo in (20, 21, 22)");
    exec("update or insert into banco (codigo, nome, codantes) values (20, 'Banco', :b) matching (codigo)",
         {{"b", std::string(l.bank)}});
    for (const auto& [code, name] : {std::pair{20, "Conta do arquivo"}, std::pair{21, "Outra conta"}})
      exec("insert into carteira (codigo, nome, banco, agencia, conta, cvt, cedente, carteira) values (" +
               std::to_string(code) + ", '" + name + "', 20, " + l.account + ")");
    const std::string other = std::string(l.other) + (std::string(l.column) == "cedente" ? "/Casa" : "");
    exec(std::string("update carteira set ") + l.column + "=:v where codigo=21", {{"v", other}});
    exec("update contarec set baixa=null, arqrem=null, numrem=null, nossonumbanco=null, bancocart=20, cartbanco=20, "
         "nossonumero=null");
    exec("update contarec set nossonumero=:n where codigo=57", {{"n", std::string(l.stored)}});
    conexao.IB_TVKTAB.commitRetaining();
    listAll();
    chooseBank(20);
  }
  // "Retorno" on the bytes; the run's message.
  std::string run(const std::string& bytes) {
    fs::remove_all(mapPath(kRemittanceFolder));
    dialogs.expectOpenFile(returnFile(bytes)).expectInput("99/99/9999", "Dt.Baixa").expectMessage();
    frm->BitBtn26.userClick();
    dialogs.verifyAllConsumed();
    return dialogs.shown().back().text;
  }
  // The header's part holding another account's number, zero-filled.
  static std::string otherAccount(const std::string& bytes, const Layout& l) {
    const auto width = static_cast<std::size_t>(l.part.to - l.part.from + 1);
    return withField(bytes, 1, l.part.from, l.part.to, std::string(width - std::string(l.other).size(), '0') + l.other);
  }
  std::string bankNumber(std::int64_t t) {
    return text("select nossonumbanco from contarec where codigo=:c", {{"c", t}});
  }
};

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
