// The purchase prints: "Conferência" and "Pedido" of the purchase window and
// the copy the payables window asks for, each previewed and its page text
// compared with a reviewed reference (today's date and the clock masked); the
// order read back from its PDF for the numbers that matter; page 1 as a PNG.
//
// Lines of the order (O047 "S"): 201 Parafuso 2 packages of 12 at 2.50 (60.00,
// IPI 5 %), 202 Porca 10 at 1.00 with its IPI box off (10.00), 203 Arruela 4
// at 0.50 without a factory code (2.00, IPI 5 %); DESC1 -10 %: net 64.80,
// IPI 3.10, three instalments.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/base/paths.h"

#include "platform/report/export.h"
#include "platform/report/preview/preview.h"
#include "registrations/purchases/frmimpcompras.h"
#include "tests/registrations/purchases/compras_fixture.h"
#include "tests/support/gui_app.h"
#include "tests/support/pdf_text.h"
#include "tests/support/read_file.h"
#include "tests/support/reference_file.h"

namespace lumenar::registrations::test {
namespace {

namespace fs = std::filesystem;

class ComprasPrintTest : public ComprasTest {
 protected:
  TFrmimpcompras* prints = nullptr;
  std::vector<report::PageModel> previews;

  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  void SetUp() override {
    ComprasTest::SetUp();
    prints = &app.createForm<TFrmimpcompras>(session, regs);
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      previews.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
    exec(
        "update empresa set empfantasia='Matriz Ferragens', endereco='Rua Um, 10', bairro='Centro', cep='13000-000', "
        "cidade='Campinas', estado='SP', email='compras@matriz.com', fone='19 3333-1000', cnpj='12.345.678/0001-90', "
        "ie='123456', obsfixa3='Entregar em horário comercial', fonesuporte='0800 123 456', slogan='Tudo em ferragens' "
        "where codigo=1");
    exec(
        "update fornecedor set fantasia='Sul Dist', logra='Av', endereco='Brasil', numero='500', cep='90000-000', "
        "cidade='Porto Alegre', bairro='Navegantes', estado='RS', email='vendas@sul.com', cnpj='98.765.432/0001-10', "
        "ie='654321' where codigo=1");
    exec(
        "insert into clientes (codigo, codant, nome, endereco, bairro, cidade, estado, cep, cpf, rg, fone) values "
        "(40, 5, 'Obra Jardim', 'Rua Dois, 20', 'Jardim', 'Valinhos', 'SP', '13270-000', '123.456.789-09', "
        "'11.222.333-4', '19 9999-0000')");
    exec("update produtos set codfabrica='PF-201', codbarra3='REF-201' where codigo=201");
    exec("update produtos set codfabrica='PC-202', codbarra2='FOR-202' where codigo=202");
    exec("update produtos set codfabrica=null where codigo=203");
    setSwitch("O047", "S");
    addLine(7001, 201, "24", "2.50");
    exec("update itensorca set qts=2 where codigo=7001");
    addLine(7002, 202, "10", "1.00");
    exec("update itensorca set deposito='N' where codigo=7002");
    addLine(7003, 203, "4", "0.50");
    exec("delete from itensorca where codigo=9001");
    setPurchase("obs='Entregar na doca 2', fatura='3x boleto', entrega='2025-03-20', tipofrete='CIF', desc1=-10, vl23=1.50");
  }

  // The purchase opened and totalled in three instalments 30 days apart.
  void totalled() {
    conexao.IB_TVKTAB.commitRetaining();
    open();
    compras->vecalcula.setChecked(true);
    compras->veparcela.setText("03");
    compras->veintervalo.setText("30");
    compras->BitBtn5Click();
  }
  void switches(const char* o042, const char* o057, const char* o041, const char* o055) {
    exec("update configura set o042=:a, o057=:b, o041=:c, o055=:d",
         {{"a", std::string(o042)}, {"b", std::string(o057)}, {"c", std::string(o041)}, {"d", std::string(o055)}});
    login->config.reopen();
  }
  const report::PageModel& printed(bool prices) {
    const std::size_t before = previews.size();
    prices ? compras->BitBtn6Click() : compras->BitBtn4Click();
    EXPECT_EQ(previews.size(), before + 1) << "one modal preview";
    return previews.back();
  }

  static std::string masked(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\b\d\d/\d\d/\d\d\d\d \d\d:\d\d\b)"), "dd/mm/aaaa hh:mm");
    // The instalments fall due 30, 60 and 90 days from today.
    for (int i = 1; i <= 3; ++i) {
      const std::string due = toBr(addDays(today(), 30 * i));
      for (std::size_t at; (at = text.find(due)) != std::string::npos;)
        text.replace(at, due.size(), "vencto" + std::to_string(i) + "   ");
    }
    return text;
  }
  static std::string pageText(const report::PageModel& m) {
    report::TextGrid grid;
    grid.charWidth = report::kUnitsPerInch / 16;
    grid.lineHeight = report::kUnitsPerInch / 14;
    return masked(report::toPlainText(m, grid));
  }
  static void expectReviewed(const report::PageModel& m, const std::string& name) {
    lumenar::test::expectMatchesReference(pageText(m), fs::path(PURCHASES_TEST_DATA) / (name + ".txt"),
                                          "compras-" + name + ".actual.txt");
  }
  static std::string pdfText(const report::PageModel& m) {
    const fs::path pdf = lumenar::test::scratchFile("compras-" + std::to_string(::getpid()) + ".pdf");
    report::preview::saveReport(m, pdf.string());
    std::string out = lumenar::test::pdfText(pdf);
    fs::remove(pdf);
    return out;
  }
  static bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }
};

// Each switch and flag that changes what the order prints, as its own reviewed page.
TEST_F(ComprasPrintTest, TheOrderPrintsAsReviewed) {
  struct Case {
    const char* name;
    bool prices;
    const char *o042, *o057, *o041, *o055;
    int fatdir;
    const char* vo;
    const char* vipicompra;  // after the print
  };
  const Case cases[] = {
      // Factory codes (203 falls back to its own code), brand, IPI in the grand total, the billing block.
      {"conferencia-fabrica-ipi-fatura", true, "2", "S", "N", "S", 5, "C", "3.1000"},
      // Supplier's reference and IPI left out ("0.00"); a quote.
      {"conferencia-referencia-sem-ipi", true, "3", "S", "S", "N", 0, "P", "3.1000"},
      // Supplier's code without brand; no prices, no IPI rate, nothing added.
      {"pedido-sem-precos", false, "4", "N", "N", "S", 0, "C", "-1"},
      // Internal codes and the short header.
      {"conferencia-interno", true, "1", "S", "N", "N", 0, "C", "3.1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    switches(c.o042, c.o057, c.o041, c.o055);
    setPurchase("fatdir=" + std::to_string(c.fatdir) + ", vo='" + c.vo + "'");
    totalled();
    const report::PageModel& m = printed(c.prices);
    EXPECT_EQ(regs.purchases.vipicompra, *Decimal::parse(c.vipicompra));
    expectReviewed(m, c.name);
    compras->close();
  }
}

TEST_F(ComprasPrintTest, TheOrderReadsBackFromItsPdfAndDrawsItsFirstPage) {
  switches("2", "S", "N", "S");
  setPurchase("fatdir=5");
  totalled();
  // The company's logo where the older installations keep it.
  fs::remove(mapPath(R"(c:\txt1\logo1.jpg)"));
  lumenar::test::writeTestPicture(mapPath(R"(c:\logo1.jpg)"), lumenar::test::kDarkBlue);
  const report::PageModel& m = printed(true);
  const auto logo = std::ranges::find_if(m.pages.at(0).items, [](const report::PageItem& i) {
    return i.element == "vlogocompra" && std::holds_alternative<report::ImageItem>(i.shape);
  });
  EXPECT_NE(logo, m.pages[0].items.end()) << "the logo prints";
  const std::string text = pdfText(m);
  for (const char* expected :
       {"Pedido", "700", "Ana", "Matriz Ferragens", "Distribuidora Sul", "Dados para Fatura", "Obra Jardim",
        "PF-201", "PC-202", "Cx 12", "60,00", "10,00", "2,00", "Total IPI", "3,10", "Total Geral", "67,90",
        "0,00 (-10,00)", "21,60", "Entregar na doca 2", "Entregar em horário comercial", "0800 123 456"})
    EXPECT_TRUE(has(text, expected)) << expected << "\n" << text;
  // The line list stays on the row it stood on.
  EXPECT_EQ(compras->qitensorca.recNo(), 1);

  const fs::path png = lumenar::test::scratchFile("compras-pedido.png");
  fs::remove(png);
  ASSERT_EQ(report::preview::saveReport(m, png.string(), "Pedido", 96), png.string());
  const std::string bytes = lumenar::test::readFile(png);
  ASSERT_GT(bytes.size(), 8000u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  compras->close();
}

TEST_F(ComprasPrintTest, TheCopyPrintsItsItemsAndAtMostSixInstalments) {
  exec(
      "insert into itenscompra (codigo, pedido, produto, qtde, unitario, total, ipi, vd, empresa, fornecedor) values "
      "(1, 4242, 201, 24, 2.5, 60, 5, 'C', 1, 1)");
  exec(
      "insert into itenscompra (codigo, pedido, produto, qtde, unitario, total, ipi, vd, empresa, fornecedor) values "
      "(2, 4242, 202, 10, 1, 10, 0, 'C', 1, 1)");
  auto payable = [this](int n, int count, const char* valor) {
    exec(
        "insert into contapag (codigo, pedido, codcli, empresa, vendedor, grupocta, ctagrupo, subctagpo, condpagto, "
        "parcela, vencto, valor, obs) values (:c, 4242, 1, 1, 1, 1, 2, 3, 1, :p, :v, :vl, 'Nota 555')",
        {{"c", std::int64_t{100 + n}},
         {"p", (n < 10 ? "0" : "") + std::to_string(n) + "/" + (count < 10 ? "0" : "") + std::to_string(count)},
         {"v", makeDate(2025, 4, n)},
         {"vl", *Decimal::parse(valor)}});
  };
  struct Case {
    const char* name;
    int payables;
  };
  for (const Case c : {Case{"copia-oito-parcelas", 8}, Case{"copia-sem-parcelas", 0}}) {
    SCOPED_TRACE(c.name);
    exec("delete from contapag");
    for (int n = 1; n <= c.payables; ++n) payable(n, c.payables, "8.50");
    ASSERT_TRUE(session.purchases.printCopy) << "installed by the print window";
    session.purchases.printCopy({4242, 1, 1, 1});
    ASSERT_FALSE(previews.empty());
    expectReviewed(previews.back(), c.name);
  }
  // Eight of 8.50: "Total Geral" 68,00 counts every one, the items 70,00.
  const std::string text = pageText(previews.front());
  EXPECT_TRUE(has(text, "Mais 2 parcelas")) << text;
}

}  // namespace
}  // namespace lumenar::registrations::test
