// What a settlement prints: the receipt by the user's print flags (the
// release slip through its hook, the laser receipt, the account closing, or
// nothing) and the authentication slip of a settled pending entry, checked
// on the PDF it prints into.
#include <cstdio>
#include <filesystem>

#include "finance/cash/autentica.h"
#include "platform/base/settings.h"
#include "platform/report/export.h"
#include "platform/report/preview/preview.h"
#include "tests/finance/cash/settle_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

std::string command(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class SettlePrintTest : public SettleTest {
 protected:
  std::vector<std::string> printed;

  void SetUp() override {
    lumenar::test::ensureGuiApplication();
    SettleTest::SetUp();
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      printed.push_back(report::toPlainText(dynamic_cast<report::preview::ReportPreview&>(p).model()));
      p.close();
    });
  }
};

TEST_F(SettlePrintTest, TheReceiptPrintsByTheUsersFlags) {
  struct Case {
    const char* o055;
    const char* o058;
    const char* o059;
    int slips;
    std::size_t previews;
  } const cases[] = {{"S", "S", "S", 1, 0}, {"N", "S", "N", 0, 1}, {"N", "S", "S", 0, 2}, {"N", "N", "S", 0, 0}};
  int slips = 0;
  session.finance.implibera = [&] {
    ++slips;
    EXPECT_EQ(cash.vimpterminal, "c:\\txt1\\recibo07.txt");
    EXPECT_EQ(caixa->itens.recordCount(), 2) << "the marked sale lines";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o055) + c.o058 + c.o059);
    exec("update vendedor set o055=:a, o058=:b, o059=:c",
         {{"a", std::string(c.o055)}, {"b", std::string(c.o058)}, {"c", std::string(c.o059)}});
    exec("update contarec set baixa=null, codcaixa=null, obs='' where codigo in (1001, 1002)");
    funcoes->LoadUserByCode(1);
    mark({1001, 1002});
    slips = 0;
    printed.clear();
    dialogs.expectQuestion(kPrintQuestion, DialogResult::Yes);
    receive([&](TFrmRecebeCx& d) { ASSERT_TRUE(d.BitBtn1.userClick()); });
    EXPECT_EQ(slips, c.slips);
    ASSERT_EQ(printed.size(), c.previews);
    if (c.previews == 0) continue;
    const std::string& receipt = printed[0];
    for (const char* shown : {"RECIBO", "João Silva", "(Duzentos e Cinco reais)", "Rua A Itu",
                              "Títulos R$ 200,00 + juros R$ 5,00 = R$ 205,00",
                              "Dt.Bxa: " /* settled titles print as settled */, "Vl. 100,00", "1 - Ana"})
      EXPECT_NE(receipt.find(shown), std::string::npos) << shown << "\n" << receipt;
    // One value received, at the head and in the body; the interest apart.
    EXPECT_EQ(occurrences(receipt, "205,00"), 3u) << receipt;
    if (c.previews == 2) {
      EXPECT_NE(printed[1].find("Encerramento e Fechamento de conta"), std::string::npos) << printed[1];
      EXPECT_EQ(occurrences(printed[1], "Cimento"), 2u) << printed[1];
    }
  }
}

TEST_F(SettlePrintTest, TheAuthenticationSlipIsOneSixtyByTwentyPageOfTheSettledEntry) {
  const std::filesystem::path pdf = lumenar::test::scratchDir() / "autentica.pdf";
  std::filesystem::remove(pdf);
  Settings::instance().set(kSlipPrinterSetting, pdf.string());
  app.setModalHandler("TFrmRecebeCx",
                      [](forms::Form& f) { ASSERT_TRUE(dynamic_cast<TFrmRecebeCx&>(f).BitBtn1.userClick()); });
  dialogs.expectQuestion("Documento 3002 Será baixado !", DialogResult::Yes)
      .expectQuestion("Deseja autenticar o documento ?", DialogResult::Yes);
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    w.vperic.setDate(addDays(today(), -30));
    ASSERT_TRUE(w.BitBtn2.userClick());
    ASSERT_TRUE(conexao.caixa.locate("CODIGO", db::Value{std::int64_t{3002}}));
    EXPECT_GT(conexao.caixa.recNo(), 1) << "the entry is not the ledger's first";
    ASSERT_TRUE(w.btnbaixacx.userClick());
  });
  Settings::instance().set(kSlipPrinterSetting, "");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << "printed without a dialog";
  if (command("command -v pdfinfo").empty()) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string info = command("pdfinfo '" + pdf.string() + "'");
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  double width = 0, height = 0;
  const std::size_t size = info.find("Page size:");
  ASSERT_NE(size, std::string::npos) << info;
  ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &width, &height), 2) << info;
  EXPECT_NEAR(width, 60 / 25.4 * 72, 1) << "60 mm";
  EXPECT_NEAR(height, 20 / 25.4 * 72, 1) << "20 mm";
  const std::string slip = command("pdftotext -layout '" + pdf.string() + "' -");
  const std::string date = toBr(today());  // named: a temporary would die before the loop reads it
  for (const char* shown : {"3002", "R$", "50,00", "Autenticado.Usuário:", "1 - Ana", date.c_str()})
    EXPECT_NE(slip.find(shown), std::string::npos) << shown << "\n" << slip;
  EXPECT_EQ(occurrences(slip, "Autenticado"), 1u) << "one band";
  EXPECT_EQ(slip.find("Abertura"), std::string::npos);
}

}  // namespace
}  // namespace lumenar::finance::test
