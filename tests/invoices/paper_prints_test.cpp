// The paper layouts: the invoice form over two forms, its marks, number and
// discount; the rental invoice's totals; the correction letter's key read
// back from its barcode. Texts are read back from the PDF by pdftotext.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/billed_quantity.h"
#include "invoices/paper_prints.h"
#include "platform/db/query.h"
#include "platform/report/render/render.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/platform/report/zbar_reader.h"
#include "tests/support/gui_app.h"
#include "tests/support/pdf_text.h"
#include "tests/support/test_db.h"

namespace lumenar::invoices::test {
namespace {

// Seeds one invoice with its payment condition, carrier and two products, and leaves the lines to
// each test. A test reads the data, runs the layout to a page model, and then looks at single
// labels in the model or at the text of the PDF made from it.
class PaperPrintsTest : public core::test::SessionTest {
 protected:
  // Runs in the session's own transaction, so it sees rows the tests insert without a commit.
  db::Query lines{conexao.IB_TVKTAB, "qitensnf"};

  void SetUp() override {
    SessionTest::SetUp();
    lumenar::test::ensureGuiApplication();
    // The invoice below refers to this row by nfop 1 and to the carrier by transporte 2; the tests
    // look for the texts of both on the paper.
    exec("insert into condpagto (codigo, nome, natureza) values (1, 'A vista', 'Venda de mercadoria')");
    exec("insert into transportadora (codigo, nome, cnpj, estado) values (2, 'Trans Rápida', '11.222.333/0001-44', "
         "'SP')");
    exec("insert into produtos (codigo, nome, unidade, peso, decimaisv1, ctr7) values (900, 'Parafuso', 'UN', 0.5, "
         "2, 'N')");
    // Product 901 is the service: unit "SV" and ctr7 "S", where 900 has "UN" and "N".
    exec("insert into produtos (codigo, nome, unidade, peso, decimaisv1, ctr7) values (901, 'Montagem', 'SV', 0, 2, "
         "'S')");
    // The value 1987.65 is neither the goods total of 2000 nor 2000 less 10.50, so finding it on
    // the paper shows that the stored amount is printed and not one worked out again.
    exec("insert into notas (codigo, nota, empresa, nfop, transporte, saientr, cfop, nome, cliente, emissao, "
         "base, icms, totalpro, valornota, desconto2, obs) values (1, 123, 1, 1, 2, 'S', '5102', 'Cliente Um', 5, "
         "'2026-11-01', 2000, 360, 2000, 1987.65, -10.50, 'Entregar pela manhã')");
    // Takes the lines marked with selecionai 1, whatever their order, sorted by code. Hidden lines
    // and services are still in this result; leaving them out is up to the layout.
    lines.setSql("select i.*," + core::billedQuantityColumn("i") +
                 ",p.nome nprod,i.tributo tributoitem,p.ptcp clfis,i.icms icmsitem from itenspedido i join "
                 "produtos p on p.codigo=i.produto where i.selecionai=1 order by i.codigo");
  }
  // Writes lines with codes 1 to n, each 2 x 50 = 100, so 20 of them make the invoice's goods
  // total of 2000. Lines a test adds by itself need codes above n.
  void addLines(int n) {
    for (int k = 1; k <= n; ++k)
      exec("insert into itenspedido (codigo, pedido, produto, qtde, qtde2, unitario, unitario2, total, total2, vd, "
           "selecionai, icms, tributo, imprime) values (:c, 1, 900, 2, 2, 50, 50, 100, 100, 'V', 1, 18, '000', 'S')",
           {{"c", std::int64_t{k}}});
  }
  // Reopens the lines each time, so a test can change the database between two calls. The 1 is the
  // invoice's codigo, not its printed number, and so still finds it after nota has been changed.
  report::PageModel paperInvoice() {
    lines.reopen();
    PaperInvoiceData data = readPaperInvoice(conexao.IB_TVKTAB, 1, lines);
    report::Report r = nffatura13Report(data);
    return r.run();
  }
  // The name becomes the file name in the scratch directory, so each layout uses a different one.
  static std::string pdfOf(const report::PageModel& m, const std::string& name) {
    const std::filesystem::path pdf = lumenar::test::scratchDir() / (name + ".pdf");
    report::render::writePdf(m, pdf.string());
    return lumenar::test::pdfText(pdf);
  }
  // The search goes on one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  static std::size_t occurrences(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(PaperPrintsTest, TheFormPrintsItsTotalsOnlyOnTheLastForm) {
  addLines(20);
  const report::PageModel m = paperInvoice();
  ASSERT_EQ(m.pageCount(), 2);
  const std::string first = pdfOf(m, "nffatura13");
  // pdftotext ends a page with a form feed, so the text before the first one is form one and the
  // rest is form two.
  const std::size_t pageBreak = first.find('\f');
  ASSERT_NE(pageBreak, std::string::npos) << first;
  const std::string one = first.substr(0, pageBreak), two = first.substr(pageBreak);
  EXPECT_NE(one.find("Continua prox. Form."), std::string::npos) << one;
  EXPECT_EQ(one.find("1.987,65"), std::string::npos) << one;
  EXPECT_EQ(two.find("Continua prox. Form."), std::string::npos) << two;
  EXPECT_NE(two.find("1.987,65"), std::string::npos) << two;
  for (const std::string& page : {one, two}) {
    // The number 123 is filled with zeros to six digits and stands at two places on every form,
    // not just on the last.
    EXPECT_EQ(occurrences(page, "000123"), 2u) << "both number labels\n" << page;
    EXPECT_NE(page.find("Venda de mercadoria"), std::string::npos);
    EXPECT_NE(page.find("Trans Rápida"), std::string::npos);
  }
  // Counted over both forms together: a line lost or repeated at the page break would change the
  // 20.
  EXPECT_EQ(occurrences(first, "Parafuso"), 20u) << "one line each";
}

// One ordinary line stands beside one with IMPRIME "N" and one service, and the invoice's header
// changes from case to case. The sign of desconto2 picks the caption: below 0 a discount, above 0
// a financial charge, and at 0 caption and amount are both empty. "D" counts as an exit, as "S"
// does.
TEST_F(PaperPrintsTest, MarksDiscountAndHiddenLinesFollowTheInvoice) {
  addLines(1);
  exec("insert into itenspedido (codigo, pedido, produto, qtde, qtde2, unitario, unitario2, total, total2, vd, "
       "selecionai, imprime) values (50, 1, 900, 1, 1, 9, 9, 9, 9, 'V', 1, 'N')");
  exec("insert into itenspedido (codigo, pedido, produto, qtde, qtde2, unitario, unitario2, total, total2, vd, "
       "selecionai, imprime) values (51, 1, 901, 1, 1, 7, 7, 7, 7, 'V', 1, 'S')");
  struct Case {
    const char* saientr;
    const char* desconto2;
    const char* nota;
    bool exitMark;
    const char* caption;  // empty: hidden
    const char* amount;
    // Six digits are a minimum: 123 becomes 000123, while 1234567 is printed whole.
    const char* number;
  };
  const Case cases[] = {
      {"S", "-10.50", "123", true, "Desconto concedido no total da nota", "-10,50", "000123"},
      {"E", "5", "123", false, "Encargos Financeiros no total da nota", "5,00", "000123"},
      {"D", "0", "1234567", true, "", "", "1234567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.saientr) + " " + c.desconto2);
    // Needs no condition, as the fixture holds a single invoice.
    exec("update notas set saientr=:s, desconto2=:d, nota=:n",
         {{"s", std::string(c.saientr)}, {"d", Decimal::parse(c.desconto2).value()},
          {"n", std::int64_t{std::stoll(c.nota)}}});
    const report::PageModel m = paperInvoice();
    // Both marks are compared, so that exactly one of them carries the X; the other is there but
    // empty.
    EXPECT_EQ(m.texts("RLBand30", "vsaida13"), std::vector<std::string>{c.exitMark ? "X" : ""});
    EXPECT_EQ(m.texts("RLBand30", "ventrada13"), std::vector<std::string>{c.exitMark ? "" : "X"});
    EXPECT_EQ(m.texts("RLBand30", "nnota13"), std::vector<std::string>{c.number});
    EXPECT_EQ(m.texts("RLBand32", "lfdesc13"), std::vector<std::string>{c.caption});
    EXPECT_EQ(m.texts("RLBand32", "lvdesc13"), std::vector<std::string>{c.amount});
    EXPECT_EQ(m.texts("bd13tot", "l13cod"), std::vector<std::string>{"900"}) << "IMPRIME N and a service take no line";
    EXPECT_EQ(m.texts("bd13tot", "l13unit"), std::vector<std::string>{"50,00"});
  }
}

// The receivables hold 100 each after a discount of 10 each. The total is therefore 200, the
// discount -20, and the subtotal adds it back: 200 + 20 = 220.
TEST_F(PaperPrintsTest, TheRentalInvoiceShowsSubTotalDiscountAndTotal) {
  exec("insert into empresa (codigo, nome, logra, endereco, numero, cep, cidade, estado) values (1, 'Locadora', "
       "'R', 'das Flores', '10', '13000-000', 'Campinas', 'SP')");
  exec("insert into clientes (codigo, nome) values (5, 'Cliente Um')");
  // The item is printed with the product's obs2, not with its name "Parafuso".
  exec("update produtos set obs2='  Betoneira 400 litros  ' where codigo=900");
  addLines(1);
  for (int k : {1, 2})
    exec("insert into contarec (codigo, pedido, codcli, valor, desconto, empresa, emissao) values (:c, 1, 5, 100, "
         "-10, 1, '2026-11-01')",
         {{"c", std::int64_t{k}}});
  // The print request holds pointers to these queries, so they are locals that stay open until the
  // report has run.
  db::Query itens(conexao.IB_TVKTAB, "qitens"), cliente(conexao.IB_TVKTAB, "dclientes"),
      contarec(conexao.IB_TVKTAB, "qcontarec"), empresa(conexao.IB_TVKTAB, "docempresa"),
      transp(conexao.IB_TVKTAB, "qtransp");
  itens.setSql("select itenspedido.*,produtos.obs2 from itenspedido join produtos on produtos.codigo=produto");
  cliente.setSql("select * from clientes");
  contarec.setSql("select * from contarec order by codigo");
  empresa.setSql("select * from empresa");
  transp.setSql("select * from transportadora");
  for (db::Query* q : {&itens, &cliente, &contarec, &empresa, &transp}) q->open();
  core::RentalInvoicePrint p;
  p.nvias2 = "3a. Via - Transporte";
  p.lnpedido = "No. 7";
  // Three texts per receivable: number, due date and amount. They reach the layout ready
  // formatted, while the totals are worked out from contarec.
  p.fat = {"1-1", "01/12/2026", "90,00", "1-2", "01/01/2027", "90,00"};
  p.itens = &itens;
  p.cliente = &cliente;
  p.contarec = &contarec;
  p.empresa = &empresa;
  p.transp = &transp;
  RentalInvoiceData data = readRentalInvoice(p);
  report::Report r = nffatura2Report(p, data);
  const std::string text = pdfOf(r.run(), "nffatura2");
  for (const char* shown : {"Fatura de Locação", "3a. Via - Transporte", "No. 7", "220,00", "-20,00", "200,00",
                            "R das Flores 10", "13000-000 Campinas SP", "Betoneira 400 litros", "01/01/2027",
                            "Desobrigado da emissão da nota", "conforme lei 116/2003"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

// The key is checked as a scanner would read it: the page is drawn as an image and the barcode
// decoded from it, which also shows that the bars are sharp and wide enough at 300 dots per inch.
TEST_F(PaperPrintsTest, TheCorrectionLetterCarriesItsKeyInTheBarcode) {
  const std::string key = "35261112345678000195550010000001231000001234";
  core::CorrectionLetterPrint p;
  p.invoice = 1;
  p.chave = key;
  p.nnota = "123";
  p.protocolo = "135260000000009";
  p.company = {"Loja Centro", "Rua Um, 10", "Campinas-SP", "CNPJ 12.345.678/0001-95", "13000-000 Centro", "19 3333"};
  p.correcao = "Onde se lê Parafuso leia-se Porca.";
  // The address is read from the invoice row, not from the request, and is joined to "R das Flores
  // 10".
  exec("update notas set logra='R', endereco='das Flores', numeroend='10'");
  CorrectionLetterData data = readCorrectionLetter(conexao.IB_TVKTAB, p);
  report::Report r = cartacorrecaoReport(p, data);
  const report::PageModel m = r.run();
  const std::string text = pdfOf(m, "cartacorrecao");
  for (const char* shown : {"Carta de Correção Eletônica", "Venda de mercadoria", "135260000000009", "R das Flores 10",
                            "Onde se lê Parafuso leia-se Porca.", "III - a data de emissão ou de saída."})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  const report::render::PageImage page = report::render::renderPage(m, 0, 300);
  // The rectangle is given in units of 1/96 inch and the image in dots of 1/300 inch, so 3000 dots
  // become 960 units. It covers the whole page.
  const report::Rect all{0, 0, page.width * 96.0 / 300, page.height * 96.0 / 300};
  const auto symbols = report::test::readSymbols(report::test::crop(page.argb, page.width, all, 300));
  // The whole list is compared, so the page must yield exactly one symbol, with all 44 digits of
  // the key.
  EXPECT_EQ(symbols, (std::vector<report::test::Symbol>{{"CODE-128", key}}));
}

}  // namespace
}  // namespace lumenar::invoices::test
