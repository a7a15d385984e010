// "Remessa", "Cancelar Remessa" and the remittance-file filter of the
// receivables window: the file in the portfolio's layout read back by
// position, what the slip says carried into it, the portfolio's texts checked
// before anything is numbered, the error list, the run as one unit (a refusal
// or a failed write changes no counter, stamp or file), the names of a day's
// files and the files a killed run left behind.
#include <filesystem>
#include <fstream>

#include "core/data/demo_data.h"
#include "finance/receivables/remittance.h"
#include "finance/receivables/slip_issue.h"
#include "finance/slips/slip_report.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/report/render/render.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/finance/slips/cnab_layout.h"
#include "tests/support/gui_app.h"
#include "tests/support/read_file.h"
#include "tests/support/test_db.h"

namespace lumenar::finance::test {
namespace {

namespace fs = std::filesystem;
using forms::DialogResult;

class RemittanceTest : public CtarecTest {
 protected:
  void SetUp() override {
    CtarecTest::SetUp();
    fs::remove_all(mapPath(kRemittanceFolder));
    fs::remove(mapPath(kRemittanceErrors));
    exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (1, 'Bradesco', '237', '0000000')");
    exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (2, 'Caixa', '104', '0000000')");
    exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (3, 'Itaú', '341', '0000000')");
    exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (4, 'Safra', '422', '0000000')");
    exec(
        "insert into carteira (codigo, nome, banco, agencia, conta, carteira, cedente, cvt, nossonumchr, tiporemessa, "
        "multa, jurosdia, protesto, aceite) values (1, 'Cobrança', 1, '1234-5', '12345-6', '9', '123456/Casa', '4711', "
        "'00000099', 'CNAB400', 2, 0.033, 5, 'N')");
    exec("update empresa set cnpj='11.222.333/0001-81'");
    exec("update configura set o083='S'");
    exec("update contarec set bancocart=1, cartbanco=1, vencto='2026-03-10'");
    conexao.IB_TVKTAB.commitRetaining();
  }

  std::string ddmm() { return dayMonth(today()); }
  std::string name(int n) { return "R1-" + ddmm() + "-0" + std::to_string(n) + ".REM"; }
  fs::path path(int n) { return mapPath(kRemittanceFolder) / name(n); }
  std::string arqrem(std::int64_t t) { return text("select arqrem from contarec where codigo=:c", {{"c", t}}); }
  std::string portfolio(const char* column) { return text(std::string("select ") + column + " from carteira"); }
  std::string errors() { return win1252ToUtf8(lumenar::test::readFile(mapPath(kRemittanceErrors))); }
  void mark(std::initializer_list<std::int64_t> titles) {
    exec("update contarec set selecionai=null");
    for (std::int64_t t : titles) exec("update contarec set selecionai=1 where codigo=:c", {{"c", t}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Presses "Remessa" expecting one box of these lines.
  void remessa(std::initializer_list<std::string> lines) {
    std::string box;
    for (const std::string& l : lines) box += (box.empty() ? "" : "\n") + l;
    dialogs.expectMessage(box);
    frm->pgfiltro.setActivePage(&frm->tsboletos);
    frm->btnremessa.userClick();
    dialogs.verifyAllConsumed();
  }
  std::string success(int n) { return "Arquivo gerado com sucesso: " + path(n).string(); }
  std::vector<std::string> records(int n, int width = 400) {
    EXPECT_TRUE(fs::exists(path(n))) << path(n);
    std::string problem;
    std::vector<std::string> r = fileRecords(lumenar::test::readFile(path(n)), width, problem);
    EXPECT_EQ(problem, "");
    return r;
  }
  // The folder holds no hidden file: every run ended published or undone.
  void expectNoHiddenFiles() {
    for (const fs::directory_entry& e : fs::directory_iterator(mapPath(kRemittanceFolder)))
      EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
  }
};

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

  // The same day: the next free name; a title sent before goes in a new file,
  // and the file the bank may already have stays as it was.
  mark({59});
  remessa({"Arquivo de Remessa gerado", success(2)});
  EXPECT_EQ(arqrem(59), name(2));
  EXPECT_EQ(field(records(2).at(0), 111, 117), "0000002");
  const std::string first = lumenar::test::readFile(path(1));
  mark({57, 61});
  remessa({"Arquivo de Remessa gerado", success(3)});
  EXPECT_EQ(arqrem(57), name(3));
  EXPECT_EQ(arqrem(61), name(3));
  EXPECT_EQ(field(records(3).at(1), 71, 81), "00000000100");  // kept
  EXPECT_EQ(lumenar::test::readFile(path(1)), first);
  EXPECT_EQ(portfolio("remessa"), "3");
  EXPECT_EQ(portfolio("arquivo"), "4");
  expectNoHiddenFiles();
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
       "tiporemessa='FEBRABAN240', cvt=null",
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
  remessa({"Não foi possível gravar " + (folder / name(1)).string() +
           ": o caminho leva para fora da pasta de dados do sistema"});
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(portfolio("remessa"), "41");
  EXPECT_EQ(count("select count(*) from remessaarq"), 0);
  fs::remove_all(folder);
  fs::remove_all(outside);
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
// a year ago does not.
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

TEST_F(RemittanceTest, CancellingClearsOnlyTheFileMarkAndThePickerKeepsTheName) {
  exec("update contarec set nossonumero='00000100', dtboleto='2026-02-01', arqrem='R1-0102-01.REM'");
  conexao.IB_TVKTAB.commitRetaining();
  TFormctarec& f = open();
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

// The slip's receipt names the company whole, however long its name: the
// demo shop's 44 letters, on the receipt the default layout draws.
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
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Casa Bela Vista Materiais de Construcao Ltda"), texts.end())
      << "the beneficiary's line of the receipt";
  const std::string pdf = (lumenar::test::scratchDir() / "demo-slip.pdf").string();
  report::render::writePdf(drawn, pdf, "Boletos");
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
  EXPECT_NE(lumenar::test::readFile(pdf + ".txt").find("Casa Bela Vista Materiais de Construcao Ltda"), std::string::npos)
      << "drawn whole, clear of its neighbours";
}

}  // namespace
}  // namespace lumenar::finance::test
