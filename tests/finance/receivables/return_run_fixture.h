#pragma once
// The receivables window on its page "Boletos" over a Bradesco portfolio
// ("Cobrança", bank 1), a Banco do Brasil one ("Cobrança BB", bank 2, named
// only) and the bank Safra (3) without one; the titles of CtarecTest carry the
// program's nosso número (000000 + code), 61 settled on 15/01/2026. Helpers
// write a return file, press "Retorno" and read its report.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "finance/receivables/remittance.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/support/read_file.h"

namespace lumenar::finance::test {

namespace fs = std::filesystem;

class ReturnRunTest : public CtarecTest {
 protected:
  void SetUp() override {
    CtarecTest::SetUp();
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("insert into banco (codigo, nome, codantes) values (1, 'Bradesco', '237')");
    exec("insert into carteira (codigo, nome, banco, agencia, conta, carteira) values (1, 'Cobrança', 1, '1234-5', "
         "'12345-6', '9')");
    exec("insert into banco (codigo, nome, codantes) values (2, 'Banco do Brasil', '')");
    exec("insert into carteira (codigo, nome, banco, agencia, conta, carteira, cedente) values (2, 'Cobrança BB', 2, "
         "'3344-1', '28731-6', '17', '1234567/Casa')");
    exec("insert into banco (codigo, nome, codantes) values (3, 'Safra', '422')");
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
  std::string nothingSettled() {
    return "Nenhum título foi baixado. Linhas não usadas: 1; veja " +
           (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string() + ".";
  }
  // The title stamped as "Remessa" leaves it: the file's record under the
  // portfolio (none: no portfolio) and the title's file name and number.
  std::string sent(std::int64_t title, std::optional<std::int64_t> portfolio) {
    const std::string file = "R1-0103-" + std::to_string(++remittances_) + ".REM";
    exec("insert into remessaarq (arquivo, data, carteira, remessa) values (:f, '2026-03-01', :c, :r)",
         {{"f", file}, {"c", portfolio ? db::Value{*portfolio} : db::Value{}}, {"r", std::int64_t{remittances_}}});
    exec("update contarec set arqrem=:f, numrem=:r where codigo=:t",
         {{"f", file}, {"r", std::int64_t{remittances_}}, {"t", title}});
    conexao.IB_TVKTAB.commitRetaining();
    return file;
  }
  // The bytes with one line's field (columns from-to, from 1) holding value, blank-filled.
  static std::string withField(std::string bytes, int line, int from, int to, const std::string& value) {
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) at = bytes.find("\r\n", at) + 2;
    std::string f = value;
    f.resize(static_cast<std::size_t>(to - from + 1), ' ');
    bytes.replace(at + static_cast<std::size_t>(from) - 1, f.size(), f);
    return bytes;
  }

 private:
  int remittances_ = 0;
};

}  // namespace lumenar::finance::test
