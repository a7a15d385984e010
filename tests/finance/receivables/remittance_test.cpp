// "Remessa", "Cancelar Remessa" and the remittance-file filter of the
// receivables window: the file read back by the layout's own position table,
// the error list, the run as one unit (a failed write or a refusal changes
// no counter, stamp or file) and the names of a day's files.
#include <filesystem>
#include <fstream>

#include "finance/receivables/remittance.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/finance/slips/cnab400_layout.h"
#include "tests/support/read_file.h"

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
    exec(
        "insert into carteira (codigo, nome, banco, agencia, conta, carteira, cedente, cvt, nossonumchr, "
        "tiporemessa) values (1, 'Cobrança', 1, '1234-5', '0012345-6', '09', '123456/0', '4711', '00000099', "
        "'CNAB400')");
    exec("update configura set o083='S'");
    exec("update contarec set bancocart=1, cartbanco=1, vencto='2026-03-10'");
    conexao.IB_TVKTAB.commitRetaining();
  }

  std::string ddmm() {
    const std::string iso = toIso(today());
    return iso.substr(8, 2) + iso.substr(5, 2);
  }
  std::string name(int n) { return "R1-" + ddmm() + "-0" + std::to_string(n) + ".REM"; }
  std::string arqrem(std::int64_t t) { return text("select arqrem from contarec where codigo=:c", {{"c", t}}); }
  std::string portfolio(const char* column) { return text(std::string("select ") + column + " from carteira"); }
  std::string errors() { return win1252ToUtf8(lumenar::test::readFile(mapPath(kRemittanceErrors))); }
  void mark(std::initializer_list<std::int64_t> titles) {
    exec("update contarec set selecionai=null");
    for (std::int64_t t : titles) exec("update contarec set selecionai=1 where codigo=:c", {{"c", t}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Presses "Remessa" expecting these messages in order.
  void remessa(std::initializer_list<std::string> messages) {
    for (const std::string& m : messages) dialogs.expectMessage(m);
    frm->pgfiltro.setActivePage(&frm->tsboletos);
    frm->btnremessa.userClick();
    dialogs.verifyAllConsumed();
  }
  CnabRecords remittanceFile(int n) {
    const fs::path p = mapPath(kRemittanceFolder) / name(n);
    EXPECT_TRUE(fs::exists(p)) << p;
    return readCnab400(lumenar::test::readFile(p));
  }
};

TEST_F(RemittanceTest, TheMarkedTitlesGoToTheFileWithTheirNumbersAndStamps) {
  exec("update contarec set baixa='2026-02-01' where codigo=58");  // settled: left out
  exec("update contarec set nota=987 where codigo=60");
  mark({57, 58, 60});
  open();
  remessa({"Arquivo gerado com sucesso", "Arquivo de Remessa gerado"});
  CnabRecords r = remittanceFile(1);
  EXPECT_EQ(r.problem, "");
  ASSERT_EQ(r.records.size(), 4u);
  Fields h = r.records[0];
  EXPECT_EQ(h["codigo_empresa"], "00000000000000004711");
  EXPECT_EQ(h["nome_empresa"], "Casa Bela Vista" + std::string(15, ' '));
  EXPECT_EQ(h["numero_banco"] + h["nome_banco"], "237Bradesco       ");
  EXPECT_EQ(h["numero_remessa"], "0000001");
  Fields a = r.records[1], b = r.records[2];
  EXPECT_EQ(a["controle_participante"].substr(0, 3), "57 ");
  EXPECT_EQ(a["nosso_numero"], "00000000100");
  EXPECT_EQ(a["numero_documento"], "0000001203");
  EXPECT_EQ(a["valor"], "0000000010000");
  EXPECT_EQ(a["vencimento"], "100326");
  EXPECT_EQ(a["nome_pagador"].substr(0, 10), "Cliente A ");
  EXPECT_EQ(a["cep"], "13000000");
  EXPECT_EQ(b["controle_participante"].substr(0, 3), "60 ");
  EXPECT_EQ(b["nosso_numero"], "00000000101");
  EXPECT_EQ(b["numero_documento"], "0000000987");
  EXPECT_EQ(r.records[3]["sequencia"], "000004");
  EXPECT_EQ(arqrem(57), name(1));
  EXPECT_EQ(arqrem(60), name(1));
  EXPECT_EQ(arqrem(58), "");
  EXPECT_EQ(text("select nossonumero from contarec where codigo=58"), "");
  EXPECT_EQ(portfolio("remessa"), "1");
  EXPECT_EQ(portfolio("arquivo"), "2");
  EXPECT_EQ(errors(), "");

  // The same day: the next free name; a title sent before brings its file back.
  mark({59});
  remessa({"Arquivo gerado com sucesso", "Arquivo de Remessa gerado"});
  EXPECT_EQ(arqrem(59), name(2));
  EXPECT_EQ(remittanceFile(2).records.at(0).at("numero_remessa"), "0000002");
  mark({57, 61});
  remessa({"Arquivo gerado com sucesso", "Arquivo de Remessa gerado"});
  EXPECT_EQ(arqrem(61), name(1));
  CnabRecords again = remittanceFile(1);
  ASSERT_EQ(again.records.size(), 4u);
  EXPECT_EQ(again.records[1]["nosso_numero"], "00000000100");  // kept
  EXPECT_EQ(portfolio("remessa"), "3");
  EXPECT_EQ(portfolio("arquivo"), "4");
}

// A stored file mark is reused only as a plain name inside the slip folder;
// anything else (a path, a hidden name) gets the day's next free name.
TEST_F(RemittanceTest, AStoredMarkThatIsNoPlainNameGetsANewFile) {
  for (const char* stored : {"../fora.REM", "sub/x.REM", ".oculto"}) {
    SCOPED_TRACE(stored);
    exec("update contarec set nossonumero=null, arqrem=null");
    exec("update contarec set arqrem='" + std::string(stored) + "' where codigo=57");
    fs::remove_all(mapPath(kRemittanceFolder));
    mark({57});
    open();
    remessa({"Arquivo gerado com sucesso", "Arquivo de Remessa gerado"});
    EXPECT_EQ(arqrem(57), name(1));
    EXPECT_EQ(remittanceFile(1).records.size(), 3u);
    EXPECT_FALSE(fs::exists(mapPath(kRemittanceFolder) / stored));
  }
}

TEST_F(RemittanceTest, TheErrorListNamesWhatTheBankWillMiss) {
  exec("insert into clientes (codigo, nome) values (12, 'Sem Cadastro')");
  exec(
      "insert into contarec (codigo, pedido, codcli, parcela, valor, vendedor, condpagto, empresa, emissao, vencto, "
      "nota, bancocart, cartbanco) values (62, 1400, 12, '01/01', 10, 1, 1, 1, '2026-02-01', '2026-03-10', 0, 1, 1)");
  exec("update clientes set cpf=null, endereco='' where codigo=30");
  exec("update contarec set nota=12345678901 where codigo=60");
  mark({57, 60, 61, 62});
  open();
  remessa({"Sem CEP do endereço Sem Cadastro", "Arquivo contém erros.Verifique em C:\\Erros1.txt",
           "Arquivo de Remessa gerado"});
  EXPECT_EQ(errors(),
            "Cliente 30 sem CPF/CNPJ\r\nCliente 30 sem Endereco\r\n"
            "Cliente 12 sem CPF/CNPJ\r\nCliente 12 sem Endereco\r\nCliente 12 sem CEP\r\n"
            "Título 60 não foi gravado: Número do documento 12345678901 tem mais de 10 dígitos\r\n"
            "Título 62 não foi gravado: sem nosso número\r\n");
  CnabRecords r = remittanceFile(1);
  ASSERT_EQ(r.records.size(), 4u);  // 57 and 61
  EXPECT_EQ(r.records[2]["inscricao"], std::string(14, ' '));
  EXPECT_EQ(r.records[2]["endereco_pagador"], std::string(40, ' '));
  EXPECT_EQ(arqrem(60), "");
  EXPECT_EQ(arqrem(62), "");

  // A portfolio without agency and account: every slip is refused, so the file carries none.
  exec("update carteira set agencia='', conta=''");
  mark({59});
  remessa({"Arquivo contém erros.Verifique em C:\\Erros1.txt", "Arquivo de Remessa gerado"});
  const std::string list = errors();
  EXPECT_EQ(list.find("Falta agencia\r\nFalta Conta\r\n"), 0u) << list;
  EXPECT_NE(list.find("Título 59 não foi gravado: sem nosso número"), std::string::npos) << list;
  EXPECT_EQ(remittanceFile(2).records.size(), 2u);
}

TEST_F(RemittanceTest, ARefusedOrFailedRunChangesNothing) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::string message;
  };
  const fs::path folder = mapPath(kRemittanceFolder);
  const Case cases[] = {
      {"bank 104", [&] { exec("update contarec set bancocart=2"); },
       "O arquivo remessa desta versão segue o CNAB 400 do Bradesco; o banco 104 não está disponível."},
      {"FEBRABAN240", [&] { exec("update carteira set tiporemessa='FEBRABAN240'"); },
       "O formato FEBRABAN240 ainda não está disponível nesta versão."},
      {"sequence", [&] { exec("update carteira set arquivo='12a'"); },
       "A sequência de remessa da carteira (\"12a\") não é um número: corrija-a no cadastro da carteira."},
      {"no free name",
       [&] {
         fs::create_directories(folder);
         for (int n = 1; n <= 99; ++n)
           std::ofstream(folder / ("R1-" + ddmm() + "-" + (n < 10 ? "0" : "") + std::to_string(n) + ".REM"));
       },
       "Não há nome livre para o arquivo remessa de hoje em " + folder.string() + "."},
      {"folder unwritable",
       [&] {
         fs::create_directories(folder.parent_path());
         std::ofstream(folder) << "not a folder";
       },
       ""},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    exec("update contarec set bancocart=1, nossonumero=null, arqrem=null");
    exec("update carteira set tiporemessa='CNAB400', arquivo='7', remessa=41, nossonumchr='00000099'");
    conexao.IB_TVKTAB.commitRetaining();
    c.setup();
    conexao.IB_TVKTAB.commitRetaining();
    mark({57, 60});
    if (c.message.empty())
      dialogs.expectMessage();
    else
      dialogs.expectMessage(c.message);
    frm->pgfiltro.setActivePage(&frm->tsboletos);
    frm->btnremessa.userClick();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(portfolio("remessa"), "41");
    EXPECT_EQ(portfolio("arquivo"), c.what == std::string("sequence") ? "12a" : "7");
    EXPECT_EQ(portfolio("nossonumchr"), "00000099");
    EXPECT_EQ(count("select count(*) from contarec where nossonumero is not null or arqrem is not null"), 0);
    if (c.what != std::string("no free name")) {
      EXPECT_FALSE(fs::exists(folder / name(1)));
    }
  }
  fs::remove_all(folder);
}

TEST_F(RemittanceTest, ATitleReceivedAtTheCashDeskIsRefusedByName) {
  exec("update contarec set codcaixa=1 where codigo=60");
  mark({57, 60});
  open();
  remessa(
      {"O título 60 já foi recebido no caixa e fica em aberto até a compensação da carteira: não recebe boleto "
       "nem vai em remessa."});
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

}  // namespace
}  // namespace lumenar::finance::test
