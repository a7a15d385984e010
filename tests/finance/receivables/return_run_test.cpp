// "Retorno": the listed titles a bank's return file reports paid are settled
// in one unit (a surplus as a settled difference title, a shortfall left
// open), every line that could not be used is reported with its number and
// reason, and the banks, files and dates the run cannot use stop it first.
#include <filesystem>
#include <fstream>

#include "finance/receivables/remittance.h"
#include "finance/receivables/return_settlement.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/finance/slips/return_lines.h"
#include "tests/support/read_file.h"

namespace lumenar::finance::test {
namespace {

namespace fs = std::filesystem;

class ReturnRunTest : public CtarecTest {
 protected:
  void SetUp() override {
    CtarecTest::SetUp();
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("insert into banco (codigo, nome, codantes) values (1, 'Bradesco', '237')");
    exec("insert into banco (codigo, nome, codantes) values (2, 'Banco do Brasil', '')");
    exec("insert into banco (codigo, nome, codantes) values (3, 'Itaú', '341')");
    exec("update contarec set nossonumero='000000' || codigo, dtboleto='2026-02-01', bancocart=1, cartbanco=1");
    exec("update contarec set baixa='2026-01-15' where codigo=61");
    conexao.IB_TVKTAB.commitRetaining();
    open();
    listAll();
    frm->pgfiltro.setActivePage(&frm->tsboletos);
  }
  std::string returnFile(const std::string& bytes) {
    const fs::path p = mapPath("c:\\retornos") / "CB100300.RET";
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string baixa(std::int64_t t) { return text("select baixa from contarec where codigo=:c", {{"c", t}}); }
  void chooseBank(std::int64_t bank) { frm->bcoboleto.setKeyValue(db::Value{bank}); }
  // Runs "Retorno" on the file with the typed date, expecting the final message.
  void retorno(const std::string& path, const std::string& date, const std::string& message) {
    dialogs.expectOpenFile(path).expectInput(date, "Dt.Baixa").expectMessage(message);
    frm->BitBtn26.userClick();
    dialogs.verifyAllConsumed();
  }
  std::string report() {
    return win1252ToUtf8(lumenar::test::readFile(mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")));
  }
};

TEST_F(ReturnRunTest, ABradescoFileSettlesWhatItPaysAndReportsEveryLineItCouldNotUse) {
  chooseBank(1);
  const std::string path = returnFile(returnBytes({
      bradescoHeader(),
      bradescoPaid("00000000057", "100326", "0000000010500"),  // 2: 105,00 for 100,00
      bradescoPaid("00000000058", "150325", "0000000009000"),  // 3: 90,00, in 2025
      bradescoPaid("00000000061", "100326", "0000000003000"),  // 4: settled before
      bradescoPaid("00000000060", "100326", "0000000005000"),  // 5
      bradescoPaid("00000000060", "110326", "0000000005000"),  // 6: the same title again
      bradescoPaid("00000000059", "310299", "0000000010000"),  // 7
      bradescoPaid("00000000059", "100326", "00000000A0050"),  // 8
      bradescoPaid("00000000005", "100326", "0000000010000"),  // 9: 5 is no listed title
      "1 short",                                               // 10
      trailer(),
  }));
  const std::string reportPath = (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string();
  retorno(path, "99/99/9999", "Títulos baixados: 3. Linhas não usadas: 6; veja " + reportPath + ".");
  EXPECT_EQ(finance.varqretorno, path);
  EXPECT_EQ(baixa(57), "10/03/2026");
  EXPECT_EQ(text("select valor from contarec where codigo=57"), "100");
  EXPECT_EQ(count("select count(*) from contarec where obs='diferença de recebimento boleto' and valor=5 and "
                  "baixa='2026-03-10' and pedido=1203 and codcli=10 and parcela='01/01' and dtboleto='2026-02-01'"),
            1);
  EXPECT_EQ(baixa(58), "15/03/2025");
  EXPECT_EQ(text("select valor from contarec where codigo=58"), "90");
  EXPECT_EQ(count("select count(*) from contarec where valor=10 and baixa is null and pedido=1203 and codigo>1000"), 1);
  EXPECT_EQ(baixa(61), "15/01/2026");
  EXPECT_EQ(baixa(60), "10/03/2026");
  EXPECT_EQ(baixa(59), "");
  const std::string r = report();
  for (const char* line : {
           "Linha 2: nosso número 000000000570: título 57 baixado em 10/03/2026, pago 105,00 (diferença de 5,00",
           "Linha 3: nosso número 000000000580: título 58 baixado em 15/03/2025, pago 90,00 (falta de 10,00",
           "Linha 4: nosso número 000000000610: não usada: título 61 já estava baixado em 15/01/2026",
           "Linha 6: nosso número 000000000600: não usada: título 60 já baixado pela linha 5",
           "Linha 7: nosso número 000000000590: não usada: data \"310299\" inválida",
           "Linha 8: nosso número 000000000590: não usada: valor pago \"00000000A0050\" inválido",
           "Linha 9: nosso número 000000000050: não usada: nenhum título listado tem o nosso número 5",
           "Linha 10: nosso número -: não usada: tamanho 7, esperado 400",
           "Títulos baixados: 3. Linhas não usadas: 6.",
       })
    EXPECT_NE(r.find(line), std::string::npos) << line << "\n" << r;
}

TEST_F(ReturnRunTest, TheReportNamesTheFirstUnusedLinesAndCountsTheRest) {
  chooseBank(1);
  std::string bytes = bradescoHeader() + "\r\n";
  for (int i = 0; i < 205; ++i) bytes += bradescoPaid("00000000005", "100326", "0000000010000") + "\r\n";
  bytes += bradescoPaid("00000000057", "100326", "0000000010000") + "\r\n" + trailer() + "\r\n";
  const std::string reportPath = (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string();
  retorno(returnFile(bytes), "99/99/9999", "Títulos baixados: 1. Linhas não usadas: 205; veja " + reportPath + ".");
  const std::string r = report();
  EXPECT_NE(r.find("Linha 201: nosso número 000000000050: não usada"), std::string::npos);
  EXPECT_EQ(r.find("Linha 202: nosso número 000000000050: não usada"), std::string::npos);
  EXPECT_NE(r.find("... e mais 5 linhas não usadas, não listadas.\r\nTítulos baixados: 1. Linhas não usadas: 205."),
            std::string::npos)
      << r;
  EXPECT_EQ(baixa(57), "10/03/2026");
}

TEST_F(ReturnRunTest, ATypedDateSettlesEveryLineOnItAndNoUnusedLineConfirms) {
  chooseBank(1);
  const std::string path = returnFile(returnBytes({bradescoHeader(), bradescoPaid("00000000057", "100326", "0000000010000"),
                                            bradescoPaid("00000000060", "100326", "0000000005000", "02"), trailer()}));
  dialogs.expectOpenFile(path).expectInput("31/02/2026", "Dt.Baixa").expectMessage("Data de baixa inválida: 31/02/2026");
  frm->BitBtn26.userClick();
  EXPECT_EQ(baixa(57), "");
  retorno(path, "05/03/2026", "Titulos baixados, confira!");
  EXPECT_EQ(baixa(57), "05/03/2026");
  EXPECT_EQ(baixa(60), "");
  EXPECT_EQ(count("select count(*) from contarec where codigo>1000"), 0);
  EXPECT_NE(report().find("Linha 3: nosso número 000000000600: sem pagamento (ocorrência 02)"), std::string::npos);
}

TEST_F(ReturnRunTest, BancoDoBrasilLinesSettleByTheNumberAndALineWithTwoTitlesSettlesNeither) {
  chooseBank(2);
  const std::string both =
      ReturnLine('7').at(20, "00000057").at(40, "00000058").at(64, "1003").at(70, "26").at(109, "06").str();
  const std::string path = returnFile(returnBytes({bbPaid("00000060", "0903", "26"), both, trailer()}));
  retorno(path, "99/99/9999",
          "Títulos baixados: 1. Linhas não usadas: 1; veja " +
              (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string() + ".");
  EXPECT_EQ(baixa(60), "09/03/2026");
  EXPECT_EQ(baixa(57), "");
  EXPECT_EQ(baixa(58), "");
  EXPECT_NE(report().find("os números de mais de um título listado (00000057, 00000058)"), std::string::npos);

  // A Bradesco file read as Banco do Brasil is refused whole.
  const std::string bradesco = returnFile(returnBytes({bradescoHeader(), bradescoPaid("00000000057", "100326", "0000000010000")}));
  retorno(bradesco, "99/99/9999", "O arquivo retorno escolhido é do Bradesco: escolha o banco Bradesco para lê-lo.");
  EXPECT_EQ(baixa(57), "");
}

TEST_F(ReturnRunTest, TheRunStopsBeforeReadingForABankItCannotReadOrWithoutFileOrTitles) {
  dialogs.expectMessage("Escolha o banco relacionado ao arquivo retorno");
  frm->BitBtn26.userClick();
  chooseBank(3);
  dialogs.expectMessage(
      "Esta versão lê arquivos retorno do Bradesco (CNAB 400) e do Banco do Brasil; o banco Itaú não está "
      "disponível.");
  frm->BitBtn26.userClick();
  chooseBank(1);
  dialogs.expectOpenFile("");  // cancelled
  frm->BitBtn26.userClick();
  const std::string path = returnFile(returnBytes({bradescoHeader(), bradescoPaid("00000000057", "100326", "0000000010000")}));
  dialogs.expectOpenFile(path).expectInputCancel("Dt.Baixa");
  frm->BitBtn26.userClick();
  EXPECT_EQ(baixa(57), "");
  frm->PeriodoI.setDate(makeDate(2030, 1, 1));
  frm->PeriodoF.setDate(makeDate(2030, 12, 31));
  frm->btnpesqClick();
  dialogs.expectOpenFile(path).expectMessage("Escolha o arquivo retorno ou pesquise títulos pendentes");
  frm->BitBtn26.userClick();
  EXPECT_FALSE(fs::exists(mapPath(kRemittanceFolder)));
  // Settling needs the right to settle titles.
  open(2);
  listAll();
  frm->pgfiltro.setActivePage(&frm->tsboletos);
  retorno(path, "99/99/9999", "Titulos baixados, confira!");
  open(3);
  dialogs.expectMessage("Usuário sem permissão para baixar títulos. Verifique a opção 67 do perfil do usuário");
  frm->BitBtn26.userClick();
}

}  // namespace
}  // namespace lumenar::finance::test
