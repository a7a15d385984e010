// "Remessa", "Cancelar Remessa" and the remittance-file filter of the
// receivables window: the file in the portfolio's layout read back by
// position, what the slip says carried into it, the portfolio's texts checked
// before anything is numbered, the error list, the run as one unit (a refusal
// or a failed write changes no counter, stamp or file), the names of a day's
// files and the files a killed run left behind.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/data/demo_data.h"
#include "finance/receivables/remittance.h"
#include "finance/receivables/slip_issue.h"
#include "finance/slips/slip_report.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/report/render/render.h"
#include "tests/finance/receivables/remittance_fixture.h"
#include "tests/finance/slips/cnab_layout.h"
#include "tests/support/gui_app.h"
#include "tests/support/read_file.h"
#include "tests/support/test_db.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;


TEST_F(RemittanceTest, TheMarkedTitlesGoToTheBradescoFileAsTheirSlipsSayIt) {
  exec("update contarec set baixa='2026-02-01' where codigo=58");  // settled: left out
  exec("update contarec set nota=987 where codigo=60");
  mark({57, 58, 60});
  open();
  remessa({"Arquivo de Remessa gerado", success(1)});
  const std::vector<std::string> r = records(1);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(field(r[0], 27, 46), "00000000000000004711");
  EXPECT_EQ(field(r[0], 47, 76), "CASA BELA VISTA" + std::string(15, ' '));
  EXPECT_EQ(field(r[0], 111, 117), "0000001");
  const std::string& a = r[1];
  EXPECT_EQ(field(a, 21, 37), "00090123400123456");  // zero, portfolio, agency, account, its digit
  EXPECT_EQ(field(a, 38, 40), "57 ");
  EXPECT_EQ(field(a, 66, 70), "20200");                  // the portfolio's 2 % fine
  EXPECT_EQ(field(a, 71, 82), "00000000100P");           // modulo 11 of "09" + the number: remainder 1
  EXPECT_EQ(field(a, 111, 120), "1203-0103 ");           // the slip's document number
  EXPECT_EQ(field(a, 127, 139), "0000000010000");
  EXPECT_EQ(field(a, 150, 160), "N0205240605");          // issued 02/05/24; protest after 5 days
  EXPECT_EQ(field(a, 161, 173), "0000000000003");        // 0,033 % a day of 100,00
  EXPECT_EQ(field(a, 174, 179), "000000");
  EXPECT_EQ(field(a, 219, 234), "0100012345678909");
  EXPECT_EQ(field(a, 235, 274), "CLIENTE A" + std::string(31, ' '));
  EXPECT_EQ(field(a, 275, 314), "RUA UM 10 - CENTRO" + std::string(22, ' '));
  EXPECT_EQ(field(a, 327, 334), "13000000");
  EXPECT_EQ(field(r[2], 71, 81), "00000000101");
  EXPECT_EQ(field(r[2], 111, 120), "987-0101  ");
  EXPECT_EQ(field(r[3], 395, 400), "000004");
  EXPECT_EQ(arqrem(57), name(1));
  EXPECT_EQ(arqrem(60), name(1));
  EXPECT_EQ(arqrem(58), "");
  EXPECT_EQ(text("select nossonumero from contarec where codigo=58"), "");
  EXPECT_EQ(portfolio("remessa"), "1");
  EXPECT_EQ(portfolio("arquivo"), "2");
  EXPECT_EQ(errors(), "");

  EXPECT_EQ(selected(57), "");  // sent: no longer marked
  EXPECT_EQ(selected(60), "");
  EXPECT_EQ(selected(58), "1");  // settled, not sent

  // The same day: the next free name.
  mark({59});
  remessa({"Arquivo de Remessa gerado", success(2)});
  EXPECT_EQ(arqrem(59), name(2));
  EXPECT_EQ(field(records(2).at(0), 111, 117), "0000002");
  // A title sent before never goes in another file: beside a title never sent,
  // or without the rest of its file, it is refused; with the rest, its file is
  // written again under its name and number.
  const std::string first = lumenar::test::readFile(path(1));
  const std::string resend = "\"Cancelar Remessa\" (página Reneg) deixa os títulos listados irem num arquivo novo.";
  mark({57, 61});
  remessa({"Os títulos listados não podem ir num só arquivo remessa: o título 57 já foi no arquivo " + name(1) +
           "; o título 61 ainda não foi em nenhum. Mande cada grupo na sua remessa; " + resend});
  mark({60, 59, 61});
  remessa({"Os títulos listados não podem ir num só arquivo remessa: o título 59 já foi no arquivo " + name(2) +
           "; o título 60 já foi no arquivo " + name(1) + "; o título 61 ainda não foi em nenhum. Mande cada grupo "
           "na sua remessa; " + resend});
  mark({57});
  remessa({"O arquivo remessa " + name(1) + " não pode ser refeito: ele levou também o título 60, fora da lista. "
           "Marque-o para refazer o arquivo inteiro; " + resend});
  EXPECT_EQ(lumenar::test::readFile(path(1)), first);
  EXPECT_EQ(arqrem(61), "");
  // Written again whole or not at all: a title it can no longer carry keeps the file as it was.
  exec("update clientes set cep='' where codigo=20");
  mark({57, 60});
  remessa({"O arquivo remessa " + name(1) + " não pode ser refeito: 1 de seus títulos ficaria de fora. Verifique em " +
           mapPath(kRemittanceErrors).string()});
  EXPECT_EQ(errors(), "Sem CEP do endereço Cliente B\r\n");
  EXPECT_EQ(lumenar::test::readFile(path(1)), first);
  exec("update clientes set cep='13000-000' where codigo=20");
  mark({57, 60});
  remessa({"Arquivo de Remessa gerado",
           "Arquivo refeito com sucesso: " + path(1).string() + " (a remessa 1 refeita com o mesmo nome e número)"});
  const std::vector<std::string> again = records(1);
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(field(again[0], 111, 117), "0000001");
  EXPECT_EQ(again[1], r[1]);
  EXPECT_EQ(again[2], r[2]);
  EXPECT_EQ(arqrem(57), name(1));
  EXPECT_EQ(portfolio("remessa"), "2");
  EXPECT_EQ(portfolio("arquivo"), "3");
  EXPECT_FALSE(fs::exists(path(3)));
  // Titles moved to another portfolio since: their file is not written for it.
  exec("insert into carteira (codigo, nome, banco, agencia, conta, carteira, cvt, nossonumchr, tiporemessa) values "
       "(2, 'Cobrança 2', 1, '1234-5', '12345-6', '9', '4711', '00000099', 'CNAB400')");
  exec("update contarec set cartbanco=2 where codigo in (57, 60)");
  mark({57, 60});
  remessa({"O arquivo remessa " + name(1) + " não pode ser refeito: os títulos listados mudaram de carteira depois "
           "dele. " + resend});
  expectNoHiddenFiles();
}

// Where each bank's manual puts the shop's own identification of a title,
// which the program fills with the title's code: the records of a file and
// the titles they carry.
struct TitleIdentification {
  int width;
  int typeAt;
  char type;
  int segmentAt;  // 0: a layout without segments
  char segment;
  int from, to;
  const char* source;
};
constexpr TitleIdentification kIdentifications[] = {
    {400, 1, '1', 0, ' ', 38, 62,
     "237-bradesco-cnab400-cobranca.txt, Registro Tipo 1: 038 a 062 Nº Controle do Participante (Uso da Empresa)"},
    {240, 8, '3', 14, 'P', 196, 220,
     "001-bb-cnab240.txt, Segmento P: 03.3P Tipo de Registro '3' (8), 05.3P Segmento 'P' (14), 35.3P Identificação "
     "do Título na Empresa (196-220)"},
};

std::set<std::int64_t> titlesInFile(const fs::path& file) {
  const std::string bytes = lumenar::test::readFile(file);
  std::set<std::int64_t> out;
  for (const TitleIdentification& id : kIdentifications) {
    if (bytes.find("\r\n") != static_cast<std::size_t>(id.width)) continue;
    std::string problem;
    for (const std::string& r : fileRecords(bytes, id.width, problem)) {
      if (r[static_cast<std::size_t>(id.typeAt - 1)] != id.type) continue;
      if (id.segmentAt && r[static_cast<std::size_t>(id.segmentAt - 1)] != id.segment) continue;
      std::string code = field(r, id.from, id.to);
      code.erase(code.find_last_not_of(' ') + 1);
      EXPECT_FALSE(code.empty()) << id.source;
      out.insert(std::stoll(code));
    }
    EXPECT_EQ(problem, "") << file;
  }
  return out;
}

// The road of a shop with two portfolios, the titles marked as a clerk marks
// them: client A's titles go to Banco do Brasil, "Remessa" is pressed again,
// then A's titles are marked again, then client B's (Bradesco) are listed and
// marked. Each remittance takes the titles marked since the one before; each
// title is in the file its stamp names and in no other; marking A's titles
// again writes their file again under its own name and number.
TEST_F(RemittanceTest, ATitleGoesToTheBankOnceAndEachRemittanceSendsTheTitlesMarkedForIt) {
  exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (5, 'Banco do Brasil', '001', '0')");
  exec(
      "insert into carteira (codigo, nome, banco, agencia, conta, carteira, cedente, conf01, nossonumchr, "
      "tiporemessa, protesto) values (5, 'Cobrança simples BB', 5, '3344-1', '28731-6', '17', '1234567/Casa', '019', "
      "'00000099', 'FEBRABAN240', 0)");
  exec("update contarec set bancocart=5, cartbanco=5 where codcli=10");
  conexao.IB_TVKTAB.commitRetaining();
  TFormctarec& f = open();
  const auto markClient = [&](const char* client) {
    listAll();
    f.edcodcli.setText(client);
    f.btnpesqClick();
    dialogs.expectQuestion("Deseja Selecionar/Desmarcar todos os titulos listados ?", DialogResult::Yes);
    f.BitBtn3.userClick();
  };
  const auto remittanceNumber = [&](int n, int from, int to) { return field(records(n, 240).at(0), from, to); };

  markClient("10");
  remessa({"Arquivo de Remessa gerado", success(1)});
  // BB's header: 19.0 Número Seqüencial do Arquivo, 158-163 (001-bb-cnab240.txt, Header de Arquivo).
  EXPECT_EQ(remittanceNumber(1, 158, 163), "000001");
  const std::string first = lumenar::test::readFile(path(1));
  remessa({"Não há títulos selecionados para a remessa."});
  EXPECT_FALSE(fs::exists(path(2)));
  markClient("10");
  remessa({"Arquivo de Remessa gerado",
           "Arquivo refeito com sucesso: " + path(1).string() + " (a remessa 1 refeita com o mesmo nome e número)"});
  EXPECT_EQ(remittanceNumber(1, 158, 163), "000001");
  EXPECT_EQ(text("select remessa from carteira where codigo=5"), "1");
  EXPECT_EQ(lumenar::test::readFile(path(1)).size(), first.size());
  markClient("20");
  remessa({"Arquivo de Remessa gerado", success(2)});
  EXPECT_EQ(field(records(2).at(0), 111, 117), "0000001");  // Bradesco's first

  // The folder: each file holds the titles stamped with its name and no others.
  std::map<std::string, std::set<std::int64_t>> stamped;
  for (std::int64_t t : {57, 58, 59, 60, 61}) stamped[arqrem(t)].insert(t);
  EXPECT_EQ(stamped[""], (std::set<std::int64_t>{61}));
  stamped.erase("");
  std::set<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(mapPath(kRemittanceFolder))) {
    const std::string file = e.path().filename().string();
    files.insert(file);
    EXPECT_EQ(titlesInFile(e.path()), stamped[file]) << file;
  }
  EXPECT_EQ(files, (std::set<std::string>{name(1), name(2)}));
  EXPECT_EQ(stamped[name(1)], (std::set<std::int64_t>{57, 58, 59}));

  // "Cancelar Remessa" lets A's titles go again, in a new file with a new number.
  listAll();
  f.edcodcli.setText("10");
  f.btnpesqClick();
  f.pgfiltro.setActivePage(&f.tsreneg);
  dialogs.expectQuestion("Deseja realmente cancelar a Remessa dos boletos ?", DialogResult::Yes);
  f.BitBtn41.userClick();
  markClient("10");
  remessa({"Arquivo de Remessa gerado", success(3)});
  EXPECT_EQ(remittanceNumber(3, 158, 163), "000002");
  EXPECT_EQ(titlesInFile(path(3)), (std::set<std::int64_t>{57, 58, 59}));
  EXPECT_EQ(arqrem(57), name(3));
}

// A worked example of Bradesco's "Identificação da Empresa Beneficiária no
// Banco" (21-37): zero, portfolio 09, agency 3390 without its digit, account
// 066446 and its digit 8 give 00090339000664468, with or without the agency's digit typed.
TEST_F(RemittanceTest, TheBeneficiarysIdentificationFollowsBradescosExample) {
  open();
  for (const char* agency : {"3390-1", "3390"}) {
    SCOPED_TRACE(agency);
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("update contarec set nossonumero=null, arqrem=null");
    exec("delete from remessaarq");
    exec("update carteira set carteira='09', conta='066446-8', remessa=0, agencia=:a", {{"a", std::string(agency)}});
    mark({57});
    remessa({"Arquivo de Remessa gerado", success(1)});
    EXPECT_EQ(field(records(1).at(1), 21, 37), "00090339000664468");
  }
}

TEST_F(RemittanceTest, EachBanksLayoutCarriesTheSlipsNumberWhereTheBankReadsIt) {
  struct Case {
    const char* what;
    const char* portfolio;  // the update of the portfolio
    int width;
    std::size_t records;
    int record, from, to;  // where the first title's number (and its digit, where it is known here) goes
    std::string number;
  };
  const std::string year = toIso(today()).substr(2, 2);
  const Case cases[] = {
      {"237 FEBRABAN240", "tiporemessa='FEBRABAN240', aceite='S'", 240, 10, 2, 38, 57, "0090000000000000100P"},
      {"341 CNAB400", "banco=3, agencia='0987', conta='12345-7', carteira='109', cvt=null", 400, 6, 1, 63, 70,
       "00000100"},
      {"341 FEBRABAN240", "banco=3, agencia='0987', conta='12345-7', carteira='109', tiporemessa='FEBRABAN240'", 240,
       10, 2, 38, 49, "109000001004"},
      {"104 FEBRABAN240", "banco=2, tiporemessa='FEBRABAN240', cvt=null, carteira=null", 240, 10, 2, 41, 57,
       "14000000000000100"},
      {"001 FEBRABAN240",
       "banco=5, agencia='3344-1', conta='28731-6', carteira='17', cedente='1234567/Casa', conf01='019', "
       "tiporemessa='FEBRABAN240', cvt=null, protesto=10",
       240, 10, 2, 38, 57, "12345670000000100   "},
      {"033 FEBRABAN240",
       "banco=6, agencia='3392', conta='13000123-4', carteira='101', cedente='1234567/Casa', cvt='123456789012345', "
       "tiporemessa='FEBRABAN240'",
       240, 10, 2, 45, 57, "0000000001007"},
      {"748 FEBRABAN240",
       "banco=7, agencia='0710', conta='12345', carteira=null, cedente='02.12345/Casa', nossonumchr='00099', "
       "tiporemessa='FEBRABAN240', cvt=null",
       240, 10, 2, 38, 45, year + "200100"},
      {"756 FEBRABAN240",
       "banco=8, agencia='3069', conta='123456-7', carteira='1/01', cedente='1234567/Casa', "
       "tiporemessa='FEBRABAN240', cvt=null",
       240, 10, 2, 38, 46, "000000100"},
  };
  exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (5, 'Brasil', '001', '0')");
  exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (6, 'Santander', '033', '0')");
  exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (7, 'Sicredi', '748', '0')");
  exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (8, 'Sicoob', '756', '0')");
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("update contarec set nossonumero=null, arqrem=null");
    exec("delete from remessaarq");
    exec("update carteira set banco=1, agencia='1234-5', conta='12345-6', carteira='9', cvt='4711', cedente='123456/Casa', "
         "tiporemessa='CNAB400', aceite='N', nossonumchr='00000099', remessa=0");
    exec(std::string("update carteira set ") + c.portfolio);
    exec("update contarec set bancocart=(select banco from carteira)");
    mark({57, 60});
    remessa({"Arquivo de Remessa gerado", success(1)});
    const std::vector<std::string> r = records(1, c.width);
    ASSERT_EQ(r.size(), c.records);
    EXPECT_EQ(field(r[static_cast<std::size_t>(c.record)], c.from, c.to), c.number);
    if (c.width == 240) {  // the slip's acceptance
      EXPECT_EQ(field(r[2], 109, 109), std::string(c.what) == "237 FEBRABAN240" ? "A" : "N");
    }
  }
}

// The protest days each bank's manual accepts in each layout written, and
// where the file carries them (days outside are refused naming the
// portfolio, before anything is numbered; days inside are written):
//   237 CNAB400: 237-bradesco-cnab400-cobranca.txt p. 20, "157 a 160 - 1ª / 2ª
//     Instrução": 157-158 "06" (Protestar), 159-160 the days, "mínimo 5 dias";
//     without protest "preencher com Zeros".
//   341 CNAB400: 341-itau-cnab400.txt, Registro de Transação: INSTRUÇÃO 1
//     157-158 (Nota 11: "09 PROTESTAR", (A) the days in 392-393), PRAZO 392-393
//     9(02); no range.
//   FEBRABAN240, segment P: 36.3P Código para Protesto (221), 37.3P days
//     (222-223, two digits):
//     001-bb-cnab240.txt 37.3P: code '1', "de 6 a 29 dias, 35º, 40º, dia corrido";
//     104-caixa-sigcb-cnab240.txt C027 (p. 61): "de 02 a 90 dias"; C026 '3'
//       "Não Protestar";
//     748-sicredi-cnab240.txt 37.3P: "Mínimo 3 dias"; 39.3P: "Utilizar sempre,
//       nesse campo, 60 dias para baixa/devolução", so no protest after 60
//       (febraban-cnab240-v08.3.txt, segmento P, observação: the write-off term
//       not shorter than the protest's);
//     033-santander-cnab240-v2.5.txt (Nota 25), 237-bradesco-cnab240.txt
//       (C026, C027), 341-itau-cnab240.txt (Nota 18), 756-sicoob-layouts-
//       troca-informacoes.txt (36.3P, 37.3P): no range.
// A portfolio protesting in working days ("Tipos de Protesto" 2) gets the
// manual's code for them, and its bounds:
//   001-bb-cnab240.txt C026: "'2' – Protestar dias úteis"; C027: "Para código
//     '2' – é possível, 3º, 4º ou 5º dia útil";
//   033-santander-cnab240-v2.5.txt Nota 25: "2 PROTESTAR DIAS UTEIS";
//   237-bradesco-cnab240.txt C026: "'2' = Protestar Dias Úteis";
//   341-itau-cnab240.txt Nota 18: "2 – Protestar (Dias Úteis)";
//   341-itau-cnab400.txt Nota 11: "35 PROTESTAR APÓS XX DIAS ÚTEIS DO
//     VENCIMENTO", the days in 392-393;
//   no such code, but working days by themselves: 104-caixa-sigcb-cnab240.txt
//     C026 ('1', '3', '9'; C027 "De 02 a 05 = dias úteis"), 748-sicredi-
//     cnab240.txt 36.3P ('1', '3', '9'; "Quando preenchido com 3 ou 4 dias o
//     sistema comandará protesto em dias úteis"): code 1 with those days only.
//   (Layouts without working days refuse the kind: collection_terms_test.cpp.)
TEST_F(RemittanceTest, ProtestDaysOutsideTheBanksManualAreRefusedAndTheRestWritten) {
  struct Layout {
    int width;
    std::size_t record;  // the title's record: the detail, or segment P
    int codeFrom, codeTo;
    const char* protestCode;  // what the bank reads as "protest"
    int daysFrom, daysTo;
    std::string refusal;  // after "mas "
    const char* workingCode = nullptr;  // what the bank reads as "protest in working days"; null: protestCode
    std::string workingRefusal = {};    // empty: refusal
  };
  const std::map<std::string, Layout> layouts = {
      {"237 CNAB400",
       {400, 1, 157, 158, "06", 159, 160, "o Bradesco aceita de 5 a 99 dias, ou 0 para não protestar"}},
      {"341 CNAB400",
       {400, 1, 157, 158, "09", 392, 393,
        "o arquivo remessa do Itaú leva de 1 a 99 dias, ou 0 para não protestar", "35"}},
      {"001 FEBRABAN240",
       {240, 2, 221, 221, "1", 222, 223,
        "o Banco do Brasil aceita de 6 a 29, 35 ou 40 dias corridos, ou 0 para não protestar", "2",
        "o Banco do Brasil aceita 3, 4 ou 5 dias úteis, ou 0 para não protestar"}},
      {"033 FEBRABAN240",
       {240, 2, 221, 221, "1", 222, 223, "o arquivo remessa do Santander leva de 1 a 99 dias, ou 0 para não protestar",
        "2"}},
      {"104 FEBRABAN240",
       {240, 2, 221, 221, "1", 222, 223,
        "a Caixa aceita de 2 a 90 dias, ou 0 para não protestar", nullptr,
        "a Caixa protesta em dias úteis só de 2 a 5 dias (acima de 5 conta dias corridos), ou 0 para não protestar"}},
      {"237 FEBRABAN240",
       {240, 2, 221, 221, "1", 222, 223,
        "o arquivo remessa do Bradesco leva de 1 a 99 dias, ou 0 para não protestar", "2"}},
      {"341 FEBRABAN240",
       {240, 2, 221, 221, "1", 222, 223, "o arquivo remessa do Itaú leva de 1 a 99 dias, ou 0 para não protestar", "2"}},
      {"748 FEBRABAN240",
       {240, 2, 221, 221, "1", 222, 223,
        "o Sicredi aceita de 3 a 60 dias (o título é baixado sempre em 60 dias), ou 0 para não protestar", nullptr,
        "o Sicredi protesta em dias úteis só com 3 ou 4 dias (acima de 4 conta dias corridos), ou 0 para não "
        "protestar"}},
      {"756 FEBRABAN240",
       {240, 2, 221, 221, "1", 222, 223, "o arquivo remessa do Sicoob leva de 1 a 99 dias, ou 0 para não protestar"}},
  };
  struct Case {
    const char* layout;
    int days;
    bool accepted;
    bool workingDays = false;
  };
  const Case cases[] = {
      {"237 CNAB400", 4, false},      {"237 CNAB400", 5, true},       {"237 CNAB400", 99, true},
      {"237 CNAB400", 100, false},    {"237 CNAB400", 0, true},       {"341 CNAB400", 1, true},
      {"341 CNAB400", 99, true},      {"341 CNAB400", 100, false},    {"001 FEBRABAN240", 5, false},
      {"001 FEBRABAN240", 6, true},   {"001 FEBRABAN240", 29, true},  {"001 FEBRABAN240", 30, false},
      {"001 FEBRABAN240", 34, false}, {"001 FEBRABAN240", 35, true},  {"001 FEBRABAN240", 36, false},
      {"001 FEBRABAN240", 39, false}, {"001 FEBRABAN240", 40, true},  {"001 FEBRABAN240", 41, false},
      {"033 FEBRABAN240", 1, true},   {"033 FEBRABAN240", 99, true},  {"033 FEBRABAN240", 100, false},
      {"104 FEBRABAN240", 1, false},  {"104 FEBRABAN240", 2, true},   {"104 FEBRABAN240", 90, true},
      {"104 FEBRABAN240", 91, false}, {"104 FEBRABAN240", 0, true},   {"237 FEBRABAN240", 1, true},
      {"237 FEBRABAN240", 99, true},  {"237 FEBRABAN240", 100, false}, {"341 FEBRABAN240", 1, true},
      {"341 FEBRABAN240", 99, true},  {"341 FEBRABAN240", 100, false}, {"748 FEBRABAN240", 2, false},
      {"748 FEBRABAN240", 3, true},   {"748 FEBRABAN240", 60, true},  {"748 FEBRABAN240", 61, false},
      {"748 FEBRABAN240", 99, false},
      {"756 FEBRABAN240", 1, true},   {"756 FEBRABAN240", 99, true},  {"756 FEBRABAN240", 100, false},
      // In working days.
      {"341 CNAB400", 1, true, true},
      {"341 CNAB400", 99, true, true},      {"001 FEBRABAN240", 2, false, true},
      {"001 FEBRABAN240", 3, true, true},   {"001 FEBRABAN240", 5, true, true},   {"001 FEBRABAN240", 6, false, true},
      {"001 FEBRABAN240", 0, true, true},   {"033 FEBRABAN240", 99, true, true},  {"104 FEBRABAN240", 2, true, true},
      {"104 FEBRABAN240", 5, true, true},   {"104 FEBRABAN240", 6, false, true},  {"104 FEBRABAN240", 1, false, true},
      {"237 FEBRABAN240", 1, true, true},   {"341 FEBRABAN240", 99, true, true},  {"748 FEBRABAN240", 3, true, true},
      {"748 FEBRABAN240", 4, true, true},   {"748 FEBRABAN240", 5, false, true},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.days) + (c.workingDays ? " working" : ""));
    const Layout& l = layouts.at(c.layout);
    const std::string refusal = c.workingDays && !l.workingRefusal.empty() ? l.workingRefusal : l.refusal;
    const char* code = c.workingDays && l.workingCode ? l.workingCode : l.protestCode;
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("update contarec set nossonumero=null, arqrem=null");
    exec("delete from remessaarq");
    usePortfolio(c.layout, c.days, c.workingDays ? "2" : "1");
    mark({57});
    if (!c.accepted) {
      remessa({"A carteira Cobrança tem " + std::to_string(c.days) + " dias de protesto, mas " + refusal +
               ": corrija o campo \"Dias Protesto\" no cadastro da carteira."});
      EXPECT_FALSE(fs::exists(path(1)));
      EXPECT_EQ(portfolio("remessa"), "0");
      EXPECT_EQ(arqrem(57), "");
      continue;
    }
    remessa({"Arquivo de Remessa gerado", success(1)});
    const std::vector<std::string> r = records(1, l.width);
    ASSERT_GT(r.size(), l.record);
    const std::string& title = r[l.record];
    if (l.width == 240) {
      ASSERT_EQ(field(title, 14, 14), "P");
    }
    const std::string days = (c.days < 10 ? "0" : "") + std::to_string(c.days);
    if (c.days == 0) {
      EXPECT_EQ(field(title, l.codeFrom, l.codeTo), l.width == 240 ? "3" : "00") << "do not protest";
    } else {
      EXPECT_EQ(field(title, l.codeFrom, l.codeTo), code);
    }
    EXPECT_EQ(field(title, l.daysFrom, l.daysTo), days);
  }
}

TEST_F(RemittanceTest, APortfolioThatCannotFillTheBanksLayoutWritesNothingAndSaysWhatToCorrect) {
  struct Case {
    const char* what;
    std::string sql;
    std::string message;
  };
  const fs::path folder = mapPath(kRemittanceFolder);
  const auto fix = [](const std::string& what) { return ": corrija-" + what + " no cadastro da carteira."; };
  const std::string format = "\" fora do formato: só algarismos, com o dígito depois de \"-\" (como 1234-5). ";
  const Case cases[] = {
      {"no company code", "update carteira set cvt=null",
       "A carteira Cobrança não tem o código da empresa no banco: informe-o no cadastro da carteira."},
      {"company code", "update carteira set cvt='47-11'",
       "A carteira Cobrança tem o código da empresa no banco \"47-11\" com outros sinais além de algarismos" + fix("o")},
      {"agency", "update carteira set agencia='12a4'",
       "A carteira Cobrança tem a agência \"12a4" + format + "Corrija-a no cadastro da carteira."},
      {"account digit", "update carteira set conta='12345-67'",
       "A carteira Cobrança tem a conta \"12345-67" + format + "Corrija-a no cadastro da carteira."},
      {"no account", "update carteira set conta=''",
       "A carteira Cobrança não tem a conta: informe-a no cadastro da carteira."},
      {"portfolio number", "update carteira set carteira='9/1'",
       "A carteira Cobrança tem o número da carteira no banco \"9/1\" com outros sinais além de algarismos" + fix("o")},
      {"layout", "update carteira set tiporemessa='CNAB240'",
       "O arquivo remessa CNAB240 do banco 237 não está disponível nesta versão: há CNAB400 dos bancos 237 e 341 e "
       "FEBRABAN240 dos bancos 001, 033, 104, 237, 341, 748 e 756."},
      {"bank", "update carteira set banco=4; update contarec set bancocart=4",
       "O arquivo remessa CNAB400 do banco 422 não está disponível nesta versão: há CNAB400 dos bancos 237 e 341 e "
       "FEBRABAN240 dos bancos 001, 033, 104, 237, 341, 748 e 756."},
      {"fine", "update carteira set multa=2.125",
       "A multa da carteira Cobrança (2,1250%) tem mais de duas casas decimais, que o arquivo remessa não leva" +
           fix("a")},
      {"sequence", "update carteira set arquivo='12a'",
       "A sequência de remessa da carteira (\"12a\") não é um número: corrija-a no cadastro da carteira."},
      {"company CNPJ", "update carteira set tiporemessa='FEBRABAN240'; update empresa set cnpj=''",
       "A empresa Casa Bela Vista não tem CNPJ de 14 algarismos (tem \"\"), que o arquivo remessa do banco 237 leva: "
       "corrija-o no cadastro da empresa."},
      {"no portfolio", "update contarec set cartbanco=99", "Defina o banco e a carteira dos títulos listados"},
      {"no free name",
       "",
       "Não há nome livre para o arquivo remessa de hoje em " + folder.string() + "."},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    exec("update contarec set bancocart=1, cartbanco=1, nossonumero=null, arqrem=null");
    exec("delete from remessaarq");
    exec("update carteira set banco=1, agencia='1234-5', conta='12345-6', carteira='9', cvt='4711', multa=2, "
         "tiporemessa='CNAB400', arquivo='7', remessa=41, nossonumchr='00000099'");
    exec("update empresa set cnpj='11.222.333/0001-81'");
    for (std::size_t at = 0, end; at < c.sql.size(); at = end + 1) {
      end = c.sql.find(';', at);
      if (end == std::string::npos) end = c.sql.size();
      if (end > at) exec(c.sql.substr(at, end - at));
    }
    conexao.IB_TVKTAB.commitRetaining();
    if (c.what == std::string("no free name")) {
      fs::create_directories(folder);
      for (int n = 1; n <= 99; ++n)
        std::ofstream(folder / ("R1-" + ddmm() + "-" + (n < 10 ? "0" : "") + std::to_string(n) + ".REM"));
    }
    mark({57, 60});
    remessa({c.message});
    EXPECT_EQ(portfolio("remessa"), "41");
    EXPECT_EQ(portfolio("arquivo"), c.what == std::string("sequence") ? "12a" : "7");
    EXPECT_EQ(portfolio("nossonumchr"), "00000099");
    EXPECT_EQ(count("select count(*) from contarec where nossonumero is not null or arqrem is not null"), 0);
    if (c.what != std::string("no free name")) {
      EXPECT_FALSE(fs::exists(path(1)));
    }
  }
  // A folder that cannot be made: the system's reason in Portuguese, nothing changed.
  fs::remove_all(folder);
  fs::create_directories(folder.parent_path());
  std::ofstream(folder) << "not a folder";
  mark({57});
  dialogs.expectMessage("Não foi possível criar a pasta " + folder.string() + ": parte do caminho não é uma pasta");
  frm->btnremessa.userClick();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(portfolio("remessa"), "41");
  fs::remove_all(folder);
  // The folder a link leading out of the data root: refused, nothing written there.
  const fs::path outside = lumenar::test::scratchDir() / "remessa-fora";
  fs::remove_all(outside);
  fs::create_directories(outside);
  fs::create_symlink(outside, folder);
  mark({57});
  remessa({"Não foi possível criar a pasta " + folder.string() +
           ": o caminho leva para fora da pasta de dados do sistema"});
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(portfolio("remessa"), "41");
  EXPECT_EQ(count("select count(*) from remessaarq"), 0);
  fs::remove_all(folder);
  fs::remove_all(outside);
}

// The run is committed and its file published before the error list is
// written: a list that cannot be written (a folder, a pipe in its place)
// is said, and the run is still reported as done.
TEST_F(RemittanceTest, AnErrorListThatCannotBeWrittenLeavesTheRunReported) {
  exec("update clientes set cpf=null where codigo=30");
  fs::create_directories(mapPath(kRemittanceErrors));
  mark({57, 61});
  open();
  remessa({"Arquivo de Remessa gerado",
           "Arquivo " + path(1).string() + " gerado com erros, mas a lista de erros não foi gravada (Não foi possível "
           "gravar " + mapPath(kRemittanceErrors).string() +
           ": não é um arquivo comum (é uma pasta, um dispositivo ou uma fila))."});
  EXPECT_EQ(records(1).size(), 4u);
  EXPECT_EQ(arqrem(57), name(1));
  fs::remove(mapPath(kRemittanceErrors));
}

TEST_F(RemittanceTest, TheErrorListNamesWhatTheBankWillMiss) {
  exec("insert into clientes (codigo, nome) values (12, 'Sem Cadastro')");
  exec(
      "insert into contarec (codigo, pedido, codcli, parcela, valor, vendedor, condpagto, empresa, emissao, vencto, "
      "nota, bancocart, cartbanco) values (62, 1400, 12, '01/01', 10, 1, 1, 1, '2026-02-01', '2026-03-10', 0, 1, 1)");
  exec("update clientes set cpf=null, endereco='', numero='' where codigo=30");
  exec("update contarec set nota=12345678901 where codigo=60");
  mark({57, 60, 61, 62});
  open();
  remessa({"Arquivo de Remessa gerado",
           "Arquivo " + path(1).string() + " gerado com erros. Verifique em " + mapPath(kRemittanceErrors).string(),
           "Sem CEP do endereço Sem Cadastro"});
  EXPECT_EQ(errors(),
            "Cliente 30 sem CPF/CNPJ\r\nCliente 30 sem Endereco\r\n"
            "Título 60 não foi gravado: Número do documento 12345678901 tem mais de 10 caracteres\r\n");
  const std::vector<std::string> r = records(1);
  ASSERT_EQ(r.size(), 4u);  // 57 and 61
  EXPECT_EQ(field(r[2], 221, 234), std::string(14, '0'));
  EXPECT_EQ(arqrem(60), "");
  EXPECT_EQ(arqrem(62), "");

  // No title the bank can read: no file, no number, the list says why.
  mark({60});
  remessa({"Nenhum título pôde ir para o arquivo remessa. Verifique em " + mapPath(kRemittanceErrors).string()});
  EXPECT_EQ(errors(), "Título 60 não foi gravado: Número do documento 12345678901 tem mais de 10 caracteres\r\n");
  EXPECT_EQ(portfolio("remessa"), "1");
  EXPECT_FALSE(fs::exists(path(2)));
}

// A run killed after its commit left its file hidden; one killed before left
// a file no title names; an atomic write left its temporary: the next run
// publishes the first and removes the others, whatever the bank.
TEST_F(RemittanceTest, TheNextRunPublishesWhatAKilledRunCommittedAndRemovesTheRest) {
  const fs::path folder = mapPath(kRemittanceFolder);
  fs::create_directories(folder);
  exec("insert into remessaarq (arquivo, data, carteira, remessa) values ('R1-0101-01.REM', current_date, 1, 1)");
  conexao.IB_TVKTAB.commitRetaining();
  std::ofstream(folder / ".R1-0101-01.REM.part") << "committed";
  std::ofstream(folder / ".R1-0101-02.REM.part") << "undone";
  std::ofstream(folder / ".erros.99999999-0.tmp") << "half";
  mark({57});
  open();
  remessa({"Arquivo de Remessa gerado", success(1)});
  EXPECT_EQ(lumenar::test::readFile(folder / "R1-0101-01.REM"), "committed");
  EXPECT_FALSE(fs::exists(folder / "R1-0101-02.REM"));
  expectNoHiddenFiles();
}

// A name carries no year: one recorded today holds it, the same day's name of
// a year ago that no title carries any more does not.
TEST_F(RemittanceTest, ARecordedNameIsHeldWhileItsYearLasts) {
  open();
  for (const auto& [daysAgo, taken] : {std::pair{365, 1}, std::pair{0, 2}}) {
    SCOPED_TRACE(daysAgo);
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("delete from remessaarq");
    exec("update contarec set nossonumero=null, arqrem=null");
    exec("insert into remessaarq (arquivo, data) values (:f, :d)", {{"f", name(1)}, {"d", addDays(today(), -daysAgo)}});
    mark({57});
    remessa({"Arquivo de Remessa gerado", success(taken)});
    EXPECT_EQ(arqrem(57), name(taken));
  }
}

// The same day and month of an earlier year, at least 300 days back: a year
// ago, or four on the 29th of February.
Date sameDayOfAnEarlierYear(Date day) {
  const Date a = makeDate(static_cast<int>(day.year()) - 1, static_cast<unsigned>(day.month()),
                          static_cast<unsigned>(day.day()));
  return a.ok() ? a
                : makeDate(static_cast<int>(day.year()) - 4, static_cast<unsigned>(day.month()),
                           static_cast<unsigned>(day.day()));
}

// A name carries no year, and a title of last year's file may still be open
// (the twelfth instalment of last December's sale). Title 59 went in
// R1-<ddmm>-01.REM a year ago (remittance 1), whose file is gone from the
// folder: today's remittance on the same day and month takes another name,
// and each title stays in the one remittance that sent it; marking either
// again writes its own file under its own name and number. A title settled
// since holds the name as well.
TEST_F(RemittanceTest, ALastYearsNameStaysTakenWhileATitleCarriesIt) {
  const Date then = sameDayOfAnEarlierYear(today());
  ASSERT_EQ(dayMonth(then), ddmm());
  const auto numrem = [&](std::int64_t t) { return text("select numrem from contarec where codigo=:c", {{"c", t}}); };
  const auto remittanceNumber = [&](int n) { return field(records(n).at(0), 111, 117); };  // Bradesco's header
  open();
  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled since" : "still open");
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("delete from remessaarq");
    exec("update contarec set nossonumero=null, arqrem=null, baixa=null");
    exec("update carteira set remessa=0");
    conexao.IB_TVKTAB.commitRetaining();
    const RemittanceOutcome last =
        writeRemittance(conexao.IB_TVKTAB, {59}, SlipPageOptions{}, Timestamp{then, Time{10, 0, 0}});
    ASSERT_EQ(last.refusal, "");
    EXPECT_EQ(last.file, name(1));
    fs::remove(path(1));
    if (settled) exec("update contarec set baixa=:d where codigo=59", {{"d", addDays(then, 30)}});
    conexao.IB_TVKTAB.commitRetaining();

    mark({57});
    remessa({"Arquivo de Remessa gerado", success(2)});
    EXPECT_EQ(arqrem(57), name(2));
    EXPECT_EQ(arqrem(59), name(1));
    EXPECT_EQ(remittanceNumber(2), "0000002");
    EXPECT_EQ(titlesInFile(path(2)), (std::set<std::int64_t>{57}));
    EXPECT_FALSE(fs::exists(path(1)));
  }
  // Title 59 is open: each remittance is written again with its own titles only.
  exec("update contarec set baixa=null where codigo=59");
  mark({57});
  remessa({"Arquivo de Remessa gerado",
           "Arquivo refeito com sucesso: " + path(2).string() + " (a remessa 2 refeita com o mesmo nome e número)"});
  EXPECT_EQ(titlesInFile(path(2)), (std::set<std::int64_t>{57}));
  mark({59});
  remessa({"Arquivo de Remessa gerado",
           "Arquivo refeito com sucesso: " + path(1).string() + " (a remessa 1 refeita com o mesmo nome e número)"});
  EXPECT_EQ(titlesInFile(path(1)), (std::set<std::int64_t>{59}));
  EXPECT_EQ(remittanceNumber(1), "0000001");
  mark({57, 59});
  remessa({"Os títulos listados não podem ir num só arquivo remessa: o título 59 já foi no arquivo " + name(1) +
           "; o título 57 já foi no arquivo " + name(2) +
           ". Mande cada grupo na sua remessa; \"Cancelar Remessa\" (página Reneg) deixa os títulos listados irem "
           "num arquivo novo."});
  EXPECT_EQ(portfolio("remessa"), "2");
  EXPECT_EQ(numrem(59), "1");  // the stamps carry the number beside the name
  EXPECT_EQ(numrem(57), "2");
  expectNoHiddenFiles();
}

// A file written again keeps the name and record of the remittance it
// rewrites, however old: title 59 went in remittance 7, recorded `age` days
// ago under R1-<its ddmm>-01.REM; its rewrite committed, but a folder held the
// name when the file was to take it ("...ainda não pôde ser gravado...; ele
// será gravado na próxima remessa"). Once the folder is gone, whichever road
// comes next publishes the rewrite under its name: the program's start, the
// next "Remessa", "Cancelar Remessa" (before the titles lose the name that
// tells the file apart). A run undone with its process that took a name whose
// only record is older than 300 days, and that no title carries, left a file
// that is removed.
TEST_F(RemittanceTest, ARewriteLeftHiddenIsPublishedByEveryRoadWhateverTheAgeOfItsRecord) {
  enum class Road { Start, NextRemessa, CancelarRemessa };
  const fs::path folder = mapPath(kRemittanceFolder);
  open();
  for (const int age : {10, 299, 301, 365}) {
    for (const Road road : {Road::Start, Road::NextRemessa, Road::CancelarRemessa}) {
      SCOPED_TRACE(std::to_string(age) + " days, road " + std::to_string(static_cast<int>(road)));
      const std::string earlier = hiddenRewriteOf59(age);
      fs::remove(folder / earlier);

      switch (road) {
        case Road::Start:
          recoverRemittanceFilesAtStart(conexao.IB_TVKTAB);
          break;
        case Road::NextRemessa:
          mark({57});  // today's name, unless it is the earlier file's (a year ago)
          remessa({"Arquivo de Remessa gerado", success(earlier == name(1) ? 2 : 1)});
          break;
        case Road::CancelarRemessa:
          listAll();
          frm->pgfiltro.setActivePage(&frm->tsreneg);
          dialogs.expectQuestion("Deseja realmente cancelar a Remessa dos boletos ?", DialogResult::Yes);
          frm->BitBtn41.userClick();
          dialogs.verifyAllConsumed();
          EXPECT_EQ(arqrem(59), "");
          break;
      }
      ASSERT_TRUE(fs::is_regular_file(folder / earlier));
      EXPECT_EQ(titlesInFile(folder / earlier), (std::set<std::int64_t>{59}));
      std::string problem;
      const std::vector<std::string> written = fileRecords(lumenar::test::readFile(folder / earlier), 400, problem);
      ASSERT_FALSE(written.empty()) << problem;
      EXPECT_EQ(field(written.front(), 111, 117), "0000007");  // Bradesco's header: its number
      expectNoHiddenFiles();
    }
  }
  // Undone: the name's record is 365 days old and no title carries it.
  const std::string undone = "R1-" + dayMonth(addDays(today(), -365)) + "-01.REM";
  fs::remove_all(folder);
  fs::create_directories(folder);
  exec("delete from remessaarq");
  exec("update contarec set arqrem=null, numrem=null");
  exec("insert into remessaarq (arquivo, data, carteira, remessa) values (:f, :d, 1, 3)",
       {{"f", undone}, {"d", addDays(today(), -365)}});
  conexao.IB_TVKTAB.commitRetaining();
  std::ofstream(folder / ("." + undone + ".part")) << "undone";
  recoverRemittanceFilesAtStart(conexao.IB_TVKTAB);
  EXPECT_FALSE(fs::exists(folder / undone));
  expectNoHiddenFiles();
}

// While the rewrite's name is still held, every road says the file waits
// hidden: the next "Remessa" after its own message, and "Cancelar Remessa"
// refuses, so the titles keep the name that tells the file apart. Whatever
// the age of its record, the file is then published once the name is free.
TEST_F(RemittanceTest, ARewriteStillHiddenIsToldByEveryRunAndKeepsItsTitles) {
  enum class Road { NextRemessa, CancelarRemessa };
  const fs::path folder = mapPath(kRemittanceFolder);
  open();
  for (const int age : {10, 365})
    for (const Road road : {Road::NextRemessa, Road::CancelarRemessa}) {
      SCOPED_TRACE(std::to_string(age) + " days, road " + std::to_string(static_cast<int>(road)));
      const std::string earlier = hiddenRewriteOf59(age);
      const std::string hidden = "O arquivo remessa " + (folder / earlier).string() +
                                 " de uma remessa anterior ainda não pôde ser gravado: outra coisa ocupa esse nome "
                                 "na pasta. Ele continua oculto e será gravado quando o nome ficar livre.";
      if (road == Road::NextRemessa) {
        mark({57});
        remessa({"Arquivo de Remessa gerado", success(earlier == name(1) ? 2 : 1), hidden});
      } else {
        listAll();
        frm->pgfiltro.setActivePage(&frm->tsreneg);
        dialogs.expectQuestion("Deseja realmente cancelar a Remessa dos boletos ?", DialogResult::Yes)
            .expectMessage(hidden + " A remessa não foi cancelada: o título 59 continua com o nome dele, para que ele "
                                    "seja gravado e não se perca. Libere o nome e cancele de novo.");
        frm->BitBtn41.userClick();
        dialogs.verifyAllConsumed();
      }
      EXPECT_EQ(arqrem(59), earlier);
      fs::remove(folder / earlier);
      recoverRemittanceFilesAtStart(conexao.IB_TVKTAB);
      ASSERT_TRUE(fs::is_regular_file(folder / earlier));
      EXPECT_EQ(titlesInFile(folder / earlier), (std::set<std::int64_t>{59}));
      expectNoHiddenFiles();
    }
}

// A database where the name was already given twice before titles kept the
// remittance's number (title 59 in last year's remittance 1, title 57 in
// today's remittance 2, both stamped R1-<ddmm>-01.REM): neither file can be
// told from the stamps, so neither is written again and no title goes to the
// bank a second time; "Cancelar Remessa" sends them in a new file.
TEST_F(RemittanceTest, TitlesOfANameGivenTwiceAreNotWrittenIntoEitherFile) {
  const Date then = sameDayOfAnEarlierYear(today());
  exec("insert into remessaarq (arquivo, data, carteira, remessa) values (:f, :d, 1, 1)",
       {{"f", name(1)}, {"d", then}});
  exec("insert into remessaarq (arquivo, data, carteira, remessa) values (:f, current_date, 1, 2)", {{"f", name(1)}});
  exec("update contarec set nossonumero='00000100', arqrem=:f where codigo=59", {{"f", name(1)}});
  exec("update contarec set nossonumero='00000101', arqrem=:f where codigo=57", {{"f", name(1)}});
  exec("update carteira set remessa=2, nossonumchr='00000101'");
  fs::create_directories(mapPath(kRemittanceFolder));
  std::ofstream(path(1)) << "remessa 2";
  conexao.IB_TVKTAB.commitRetaining();
  open();
  const std::string refused = "O arquivo remessa " + name(1) +
                              " não pode ser refeito: esse nome foi dado às remessas 1 e 2, e os títulos listados não "
                              "dizem em qual delas foram. \"Cancelar Remessa\" (página Reneg) deixa os títulos "
                              "listados irem num arquivo novo.";
  for (const auto& marked : {std::initializer_list<std::int64_t>{57}, std::initializer_list<std::int64_t>{57, 59}}) {
    mark(marked);
    remessa({refused});
    EXPECT_EQ(lumenar::test::readFile(path(1)), "remessa 2");
    EXPECT_EQ(portfolio("remessa"), "2");
  }
}

// Titles stamped before the number was kept beside the name (an older
// database) belong to the one remittance recorded under their name: its file
// is written again with all of them or not at all. A stamp whose number no
// record of its name holds is another remittance, never written into this one.
TEST_F(RemittanceTest, TitlesStampedWithTheNameAloneGoWithTheOneRemittanceOfThatName) {
  exec("insert into remessaarq (arquivo, data, carteira, remessa) values (:f, current_date, 1, 1)", {{"f", name(1)}});
  exec("update contarec set nossonumero='00000100', arqrem=:f where codigo=57", {{"f", name(1)}});
  exec("update contarec set nossonumero='00000101', arqrem=:f where codigo=59", {{"f", name(1)}});
  exec("update carteira set remessa=1, nossonumchr='00000101'");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string resend = "\"Cancelar Remessa\" (página Reneg) deixa os títulos listados irem num arquivo novo.";
  open();
  mark({57});
  remessa({"O arquivo remessa " + name(1) + " não pode ser refeito: ele levou também o título 59, fora da lista. "
           "Marque-o para refazer o arquivo inteiro; " + resend});
  EXPECT_FALSE(fs::exists(path(1)));
  mark({57, 59});
  remessa({"Arquivo de Remessa gerado",
           "Arquivo refeito com sucesso: " + path(1).string() + " (a remessa 1 refeita com o mesmo nome e número)"});
  EXPECT_EQ(titlesInFile(path(1)), (std::set<std::int64_t>{57, 59}));
  EXPECT_EQ(text("select numrem from contarec where codigo=59"), "1");

  exec("update contarec set nossonumero='00000102', arqrem=:f, numrem=5 where codigo=60", {{"f", name(1)}});
  mark({60});
  remessa({"O arquivo remessa " + name(1) + " não pode ser refeito: não há registro do seu número de remessa. " +
           resend});
  EXPECT_EQ(titlesInFile(path(1)), (std::set<std::int64_t>{57, 59}));
}

TEST_F(RemittanceTest, ATitleReceivedAtTheCashDeskIsRefusedByName) {
  exec("update contarec set codcaixa=1 where codigo=60");
  mark({57, 60});
  open();
  remessa(
      {"O título 60 já foi recebido no caixa e fica em aberto até a compensação da carteira: não recebe boleto "
       "nem vai em remessa. Nenhum título foi emitido: desmarque-o e emita os demais."});
  EXPECT_FALSE(fs::exists(mapPath(kRemittanceFolder) / name(1)));
  EXPECT_EQ(count("select count(*) from contarec where nossonumero is not null or arqrem is not null"), 0);
  EXPECT_EQ(portfolio("nossonumchr"), "00000099");
}

// A second company of the shop collects through the same portfolio: its
// title is refused naming both companies, and nothing is numbered or sent.
TEST_F(RemittanceTest, ATitleOfAnotherCompanyIsRefusedNamingTheCompanies) {
  exec("insert into empresa (codigo, nome, cnpj) values (2, 'Loja Centro', '11.222.333/0002-62')");
  exec("update contarec set empresa=2 where codigo=60");
  mark({57, 60});
  open();
  remessa({"Os títulos listados são de empresas diferentes: o título 57 é da empresa 1 (Casa Bela Vista) e o título "
           "60 da empresa 2 (Loja Centro). Emita os boletos de uma empresa por vez."});
  EXPECT_FALSE(fs::exists(path(1)));
  EXPECT_EQ(count("select count(*) from contarec where nossonumero is not null or arqrem is not null"), 0);
  EXPECT_EQ(count("select count(*) from remessaarq"), 0);
  EXPECT_EQ(selected(60), "1");
}

TEST_F(RemittanceTest, CancellingClearsOnlyTheFileMarkAndThePickerKeepsTheName) {
  exec("update contarec set nossonumero='00000100', dtboleto='2026-02-01', arqrem='R1-0102-01.REM'");
  conexao.IB_TVKTAB.commitRetaining();
  TFormctarec& f = open();
  // A file whose number no record holds (sent before remittances were recorded) cannot be written again.
  mark({57, 58, 59, 60, 61});
  remessa({"O arquivo remessa R1-0102-01.REM não pode ser refeito: não há registro do seu número de remessa. "
           "\"Cancelar Remessa\" (página Reneg) deixa os títulos listados irem num arquivo novo."});
  mark({});
  listAll();
  f.pgfiltro.setActivePage(&f.tsreneg);
  dialogs.expectQuestion("Deseja realmente cancelar a Remessa dos boletos ?", DialogResult::No)
      .expectMessage("Remessa não será cancelada");
  f.BitBtn41.userClick();
  EXPECT_EQ(count("select count(*) from contarec where arqrem='R1-0102-01.REM'"), 5);
  exec("update contarec set arqrem='R1-0102-02.REM' where codigo=61");
  conexao.IB_TVKTAB.commitRetaining();

  // The filter by file: the picker keeps the name only; a double click empties it.
  dialogs.expectOpenFile((mapPath(kRemittanceFolder) / "R1-0102-02.REM").string());
  f.pgfiltro.setActivePage(&f.tsboletos);
  f.BitBtn40.userClick();
  EXPECT_EQ(f.edarqremessa.text(), "R1-0102-02.REM");
  f.opremessa.setChecked(true);
  f.btnpesqClick();
  EXPECT_EQ(f.qrecebe.recordCount(), 1);
  f.edarqremessa.OnDblClick();
  EXPECT_EQ(f.edarqremessa.text(), "");
  f.opremessa.setChecked(false);
  listAll();
  f.pgfiltro.setActivePage(&f.tsreneg);
  dialogs.expectQuestion("Deseja realmente cancelar a Remessa dos boletos ?", DialogResult::Yes);
  f.BitBtn41.userClick();
  EXPECT_EQ(count("select count(*) from contarec where arqrem is not null"), 0);
  EXPECT_EQ(count("select count(*) from contarec where nossonumero='00000100' and dtboleto='2026-02-01'"), 5);
}

// The demo shop loaded into the file, open in `database`: its transaction.
db::Transaction& openDemoShop(const lumenar::test::TestDatabase& file, db::Database& database) {
  database.setDatabaseName(file.path());
  database.open();
  db::Transaction& tr = database.defaultTransaction();
  core::loadDemoData(tr, 1);
  tr.commitRetaining();
  return tr;
}

// Every portfolio of the demo shop at a collecting bank issues its slips and
// writes its remittance as the guide walks them, with nothing to fill first:
// the demo's titles sit in these portfolios.
TEST(DemoRemittance, EveryDemoBankPortfolioIssuesItsSlipsAndWritesItsRemittance) {
  lumenar::test::TestDatabase file;
  db::Database database("demo");
  db::Transaction& tr = openDemoShop(file, database);
  EXPECT_EQ(db::toInt64(db::selectValue(
                tr, "select count(*) from contarec t join carteira c on c.codigo=t.cartbanco join banco b on "
                    "b.codigo=c.banco where t.baixa is null and b.codantes<>'000'")),
            db::toInt64(db::selectValue(tr, "select count(*) from contarec where baixa is null and cartbanco in "
                                            "(select codigo from carteira where nome like 'Cobran%')")));
  db::Query portfolios(tr, "demo_carteiras");
  portfolios.setSql(
      "select c.codigo, c.nome, c.banco, b.codantes from carteira c join banco b on b.codigo=c.banco where "
      "b.codantes<>'000' order by c.codigo");
  portfolios.open();
  int seen = 0;
  for (; !portfolios.eof(); portfolios.next(), ++seen) {
    const std::string name = portfolios["NOME"].asString();
    SCOPED_TRACE(name);
    const std::int64_t portfolio = portfolios["CODIGO"].asInt64();
    const std::int64_t title = db::toInt64(db::selectValue(
        tr, "select min(codigo) from contarec where baixa is null and nossonumero is null"));
    db::execute(tr, "update contarec set cartbanco=:c, bancocart=:b where codigo=:t",
                {{"c", portfolio}, {"b", portfolios["BANCO"].asInt64()}, {"t", title}});
    tr.commitRetaining();
    fs::remove_all(mapPath(kRemittanceFolder));
    const SlipIssue slips = issueSlips(tr, {title}, SlipRun::Print, SlipPageOptions{}, today());
    EXPECT_EQ(slips.refusal, "");
    EXPECT_TRUE(slips.leftOut.empty()) << slips.leftOut.front();
    db::execute(tr, "update contarec set nossonumero=null, dtboleto=null where codigo=:t", {{"t", title}});
    tr.commitRetaining();
    const RemittanceOutcome r = writeRemittance(tr, {title}, SlipPageOptions{}, Timestamp{today(), timeNow()});
    EXPECT_EQ(r.refusal, "");
    EXPECT_EQ(r.written, 1);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    db::execute(tr, "update contarec set arqrem=null where codigo=:t", {{"t", title}});
    tr.commitRetaining();
  }
  EXPECT_EQ(seen, 3) << "Banco do Brasil, Bradesco and Itaú";
  fs::remove_all(mapPath(kRemittanceFolder));
}

// The slip's receipt names the company whole, however long its name, and
// as the Cedente box writes it, accents and all: the demo shop's 44 letters,
// on the receipt the default layout draws.
TEST(DemoRemittance, TheSlipsReceiptNamesTheWholeCompany) {
  lumenar::test::ensureGuiApplication();
  lumenar::test::TestDatabase file;
  db::Database database("demo");
  db::Transaction& tr = openDemoShop(file, database);
  const std::int64_t title = db::toInt64(db::selectValue(
      tr, "select min(t.codigo) from contarec t join carteira c on c.codigo=t.cartbanco where t.baixa is null and "
          "t.empresa=1 and c.nome like 'Cobran%'"));
  const SlipIssue slips = issueSlips(tr, {title}, SlipRun::Print, SlipPageOptions{}, today());
  ASSERT_EQ(slips.refusal, "");
  ASSERT_TRUE(slips.account);
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  const report::PageModel drawn = slips::drawSlips(*slips.account, options);
  ASSERT_GE(drawn.pageCount(), 1);
  std::vector<std::string> texts;
  for (const report::PageItem& item : drawn.pages[0].items)
    if (const auto* t = std::get_if<report::TextItem>(&item.shape)) texts.push_back(t->text);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Casa Bela Vista Materiais de Construção Ltda"), 3)
      << "the beneficiary's line of the receipt, its Cedente box and the slip's";
  const std::string pdf = (lumenar::test::scratchDir() / "demo-slip.pdf").string();
  report::render::writePdf(drawn, pdf, "Boletos");
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
  EXPECT_NE(lumenar::test::readFile(pdf + ".txt").find("Casa Bela Vista Materiais de Construção Ltda"), std::string::npos)
      << "drawn whole, clear of its neighbours";
}

}  // namespace
}  // namespace lumenar::finance::test
