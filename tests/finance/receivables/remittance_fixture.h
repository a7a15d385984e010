/*
 * Puts the database and the remittance folder in a known state and gives tests the helpers to
 * drive the window and read back what it wrote. SetUp places the titles at one bank and commits; a
 * test then opens the window, may switch layout with usePortfolio, marks titles and calls remessa,
 * which works on frm and compares the whole message box. File names are built from today's date
 * and a run number, so success and records point at the file just written. hiddenRewriteOf59 goes
 * round the window and calls prepare and publish itself, to act between the two.
 */
#pragma once
// The receivables window with a Bradesco CNAB 400 portfolio and the client
// titles of CtarecTest, for the remittance tests: marking titles, pressing
// "Remessa" and reading the file it wrote.
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "finance/receivables/remittance.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/finance/slips/cnab_layout.h"
#include "tests/support/read_file.h"

namespace lumenar::finance::test {

namespace fs = std::filesystem;

class RemittanceTest : public CtarecTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: the statements below update rows, such as the titles,
    // that this class does not insert.
    CtarecTest::SetUp();
    // File names repeat within a day, so a file left by an earlier test could pass for one written
    // by this test.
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
  // Fits runs 1 to 9, where the fixed zero makes two digits: 2 gives "-02.REM", while 10 would
  // give "-010.REM".
  std::string name(int n) { return "R1-" + ddmm() + "-0" + std::to_string(n) + ".REM"; }
  fs::path path(int n) { return mapPath(kRemittanceFolder) / name(n); }
  std::string arqrem(std::int64_t t) { return text("select arqrem from contarec where codigo=:c", {{"c", t}}); }
  // Has no where clause, so it relies on carteira holding a single row.
  std::string portfolio(const char* column) { return text(std::string("select ") + column + " from carteira"); }
  std::string errors() { return win1252ToUtf8(lumenar::test::readFile(mapPath(kRemittanceErrors))); }
  void mark(std::initializer_list<std::int64_t> titles) {
    // Old marks are cleared first, so that the run takes exactly the titles listed.
    exec("update contarec set selecionai=null");
    for (std::int64_t t : titles) exec("update contarec set selecionai=1 where codigo=:c", {{"c", t}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Presses "Remessa" expecting one box of these lines.
  void remessa(std::initializer_list<std::string> lines) {
    std::string box;
    // The lines are joined by a line break with none at the end: "a" and "b" expect one box
    // "a\nb", not two boxes.
    for (const std::string& l : lines) box += (box.empty() ? "" : "\n") + l;
    dialogs.expectMessage(box);
    frm->pgfiltro.setActivePage(&frm->tsboletos);
    frm->btnremessa.userClick();
    dialogs.verifyAllConsumed();
  }
  std::string success(int n) { return "Arquivo gerado com sucesso: " + path(n).string(); }
  std::vector<std::string> records(int n, int width = 400) {
    // ASSERT cannot be used in a function that returns a value, so a missing file is only recorded
    // here. Callers should check the number of records before indexing.
    EXPECT_TRUE(fs::exists(path(n))) << path(n);
    std::string problem;
    std::vector<std::string> r = fileRecords(lumenar::test::readFile(path(n)), width, problem);
    EXPECT_EQ(problem, "");
    return r;
  }
  // The portfolio as a bank's layout needs it ("237 CNAB400", "001
  // FEBRABAN240", ...: banks 1 Bradesco, 2 Caixa, 3 Itaú, 5 Banco do Brasil,
  // 6 Santander, 7 Sicredi, 8 Sicoob), protesting `days` of `kind`, its
  // counters from the start and its titles at its bank.
  void usePortfolio(const std::string& layout, std::int64_t days = 0, const std::string& kind = "1") {
    // An entry lists only what differs from the Bradesco values written by the reset below: "104
    // FEBRABAN240", for one, keeps agencia 1234-5 and conta 12345-6.
    static const std::map<std::string, std::string> kSetups = {
        {"237 CNAB400", "banco=1"},
        {"341 CNAB400", "banco=3, agencia='0987', conta='12345-7', carteira='109', cvt=null"},
        {"001 FEBRABAN240",
         "banco=5, agencia='3344-1', conta='28731-6', carteira='17', cedente='1234567/Casa', conf01='019', cvt=null, "
         "tiporemessa='FEBRABAN240'"},
        {"033 FEBRABAN240",
         "banco=6, agencia='3392', conta='13000123-4', carteira='101', cedente='1234567/Casa', cvt='123456789012345', "
         "tiporemessa='FEBRABAN240'"},
        {"104 FEBRABAN240", "banco=2, cvt=null, carteira=null, tiporemessa='FEBRABAN240'"},
        {"237 FEBRABAN240", "banco=1, tiporemessa='FEBRABAN240'"},
        {"341 FEBRABAN240", "banco=3, agencia='0987', conta='12345-7', carteira='109', tiporemessa='FEBRABAN240'"},
        {"748 FEBRABAN240",
         "banco=7, agencia='0710', conta='12345', carteira=null, cedente='02.12345/Casa', cvt=null, "
         "tiporemessa='FEBRABAN240'"},
        {"756 FEBRABAN240",
         "banco=8, agencia='3069', conta='123456-7', carteira='1/01', cedente='1234567/Casa', cvt=null, "
         "tiporemessa='FEBRABAN240'"},
    };
    // Tests call this once per layout in a loop, so the banks are updated or inserted by codigo
    // and do not pile up as duplicates.
    for (const auto& [code, name, number] : {std::tuple{5, "Brasil", "001"}, std::tuple{6, "Santander", "033"},
                                             std::tuple{7, "Sicredi", "748"}, std::tuple{8, "Sicoob", "756"}})
      exec("update or insert into banco (codigo, nome, codantes, nossonumerobco) values (:c, :n, :b, '0') "
           "matching (codigo)",
           {{"c", std::int64_t{code}}, {"n", std::string(name)}, {"b", std::string(number)}});
    // Clears what the layout before left behind. Without it the conf01 '019' of 001 would stay in
    // the portfolio when the next layout is set.
    exec("update carteira set banco=1, agencia='1234-5', conta='12345-6', carteira='9', cvt='4711', "
         "cedente='123456/Casa', tiporemessa='CNAB400', nossonumchr='00000099', remessa=0, conf01=null, conf04=null, "
         "protesto=:d, opcao4=:k",
         {{"d", days}, {"k", kind}});
    exec("update carteira set " + kSetups.at(layout));
    exec("update contarec set bancocart=(select banco from carteira)");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Title 59 went in remittance 7, recorded `age` days ago under R1-<its
  // ddmm>-01.REM; its rewrite committed, but a folder holds the name, so the
  // file waits hidden ("...ainda não pôde ser gravado..."). The name.
  std::string hiddenRewriteOf59(int age) {
    const fs::path folder = mapPath(kRemittanceFolder);
    const Date then = addDays(today(), -age);
    const std::string earlier = "R1-" + dayMonth(then) + "-01.REM";
    fs::remove_all(folder);
    fs::create_directories(folder);
    exec("delete from remessaarq");
    // The other titles leave their remittances, so that 59 is the only one in remittance 7. The
    // title, the remessaarq row and the portfolio must agree on that number.
    exec("update contarec set nossonumero=null, arqrem=null, numrem=null, selecionai=null");
    exec("update contarec set nossonumero='00000090', arqrem=:f, numrem=7 where codigo=59", {{"f", earlier}});
    exec("insert into remessaarq (arquivo, data, carteira, remessa) values (:f, :d, 1, 7)", {{"f", earlier}, {"d", then}});
    exec("update carteira set remessa=7, arquivo='8'");
    conexao.IB_TVKTAB.commitRetaining();

    PreparedRemittance prepared =
        prepareRemittance(conexao.IB_TVKTAB, {59}, SlipPageOptions{}, Timestamp{today(), timeNow()});
    EXPECT_EQ(prepared.outcome.refusal, "");
    EXPECT_TRUE(prepared.outcome.rewritten);
    // A directory under the file's own name cannot be replaced by a file. It is made after the
    // prepare step, so that only publishing runs into it.
    fs::create_directories(folder / earlier);  // the name is held when the file is to take it
    const RemittanceOutcome blocked = publishRemittance(std::move(prepared));
    EXPECT_EQ(remittanceOutcomeMessage(blocked).find("A remessa foi registrada, mas o arquivo " +
                                                     (folder / earlier).string() + " ainda não pôde ser gravado"),
              0u)
        << remittanceOutcomeMessage(blocked);
    EXPECT_TRUE(fs::exists(folder / ("." + earlier + ".part")));
    return earlier;
  }
  // The folder holds no hidden file: every run ended published or undone.
  void expectNoHiddenFiles() {
    // The iterator throws when the folder does not exist, so a run must have created it before
    // this is called.
    for (const fs::directory_entry& e : fs::directory_iterator(mapPath(kRemittanceFolder)))
      EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
  }
};

}  // namespace lumenar::finance::test
