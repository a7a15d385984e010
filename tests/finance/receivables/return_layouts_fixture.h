#pragma once
// The bank layouts the receivables' "Retorno" reads, as a table of rows from
// each bank's manual (where the header names the account, where a detail
// gives the reasons and the company's identification, a title's number as
// stored and as the file carries it), and the receivables window over one of
// them: bank 20 with portfolio 20 of the table's account and 21 of another,
// files laid out by the manual (data/retorno).
#include "finance/slips/bank_return.h"
#include "tests/finance/receivables/return_run_fixture.h"
#include "tests/finance/slips/return_layout.h"

namespace lumenar::finance::test {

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

inline const Layout kLayouts[] = {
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

class ReturnLayoutsTest : public ReturnRunTest {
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

}  // namespace lumenar::finance::test
