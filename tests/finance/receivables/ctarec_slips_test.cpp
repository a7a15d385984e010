// The page "Boletos": the account checks that stop a run before any number,
// the documents built from titles and clients, the nosso número drawn once
// and kept, grouping, the left-out titles, the printed slips and the e-mail
// run against a loopback SMTP server.
#include <cstdlib>
#include <filesystem>

#include "finance/receivables/slip_issue.h"
#include "finance/receivables/slip_mail.h"
#include "platform/report/export.h"
#include "platform/base/paths.h"
#include "platform/report/preview/preview.h"
#include "tests/support/test_waits.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/platform/mail/smtp_test_server.h"
#include "tests/support/gui_app.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;
using mail::testing::SmtpServerOptions;
using mail::testing::SmtpTestServer;

// Fixture for issuing slips. Most tests call issue(), which runs the issuing code without the
// window, and then look at the refusal, the notices, the documents and the numbers stored on the
// titles. The rest press the page's buttons, to check what is previewed or mailed.
class SlipsTest : public CtarecTest {
 protected:
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }
  void SetUp() override {
    CtarecTest::SetUp();
    // Bank 1 can issue slips; bank 2, with code 399, is there to be refused. Both have a counter
    // of their own, apart from the portfolio's.
    exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (1, 'Bradesco', '237', '0000000')");
    exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (2, 'HSBC', '399', '0000000')");
    // The portfolio's counter stands at 00000099, so the first number drawn is 00000100. A number
    // taken from the bank's counter of zeros would be told apart at once.
    exec(
        "insert into carteira (codigo, nome, banco, agencia, conta, carteira, cedente, nossonumchr, tiporemessa, "
        "multa, jurosdia, aceite, msginstrucao) values (1, 'Cobrança', 1, '1234-5', '0012345-6', '09', "
        "'123456/0', '00000099', 'CNAB400', 2, 0.0330, 'N', 'Não receber após 30 dias')");
    // A second portfolio of the same bank, for the test that mixes portfolios in one run.
    exec(
        "insert into carteira (codigo, nome, banco, agencia, conta, carteira, cedente, nossonumchr, tiporemessa) "
        "values (2, 'Outra', 1, '1234', '77', '19', '1/0', '5', 'CNAB400')");
    // Numbers are drawn per portfolio with this value, which is why counter() reads the
    // portfolio's row and not the bank's.
    exec("update configura set o083='S'");
    // Puts all titles on one bank, one portfolio and one due date. A test then changes just the
    // title it needs to stand out.
    exec("update contarec set bancocart=1, cartbanco=1, vencto='2026-03-10'");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // The issue date is fixed at 01/02/2026, before the due date of 10/03/2026, so the results do
  // not depend on the day the test runs.
  SlipIssue issue(std::vector<std::int64_t> titles, const SlipPageOptions& page = {}, SlipRun run = SlipRun::Print) {
    return issueSlips(conexao.IB_TVKTAB, titles, run, page, makeDate(2026, 2, 1));
  }
  std::string nosso(std::int64_t t) { return text("select nossonumero from contarec where codigo=:c", {{"c", t}}); }
  std::string counter() { return text("select nossonumchr from carteira where codigo=1"); }
  std::int64_t numbered() { return count("select count(*) from contarec where nossonumero is not null"); }
};

TEST_F(SlipsTest, AccountChecksStopTheRunBeforeAnyNumber) {
  // The format must match exactly: a space in "CNAB 400" is enough for a refusal. A missing
  // counter on the bank stops the run as well, although the numbers here come from the portfolio.
  // The protest limits count too: 4 days is below the minimum of 5, while 5 days passes.
  struct Case {
    const char* setup;
    const char* refusal;  // empty: issued
  } const cases[] = {
      {"update carteira set tiporemessa='CNAB400' where codigo=1", ""},
      {"update carteira set tiporemessa='FEBRABAN240' where codigo=1", ""},
      {"update carteira set tiporemessa='CNAB 400' where codigo=1",
       "A carteira Cobrança tem o formato \"CNAB 400\", que não é CNAB400 nem FEBRABAN240: corrija-o em Tabelas > "
       "Fiscais > Carteira, campo \"Formato Arq.Remessa\" (CNAB400 ou FEBRABAN240)."},
      {"update carteira set tiporemessa=null where codigo=1",
       "A carteira Cobrança não tem o formato do arquivo de boletos: informe-o em Tabelas > Fiscais > Carteira, campo "
       "\"Formato Arq.Remessa\" (CNAB400 ou FEBRABAN240)."},
      {"update configura set o083='X'",
       "Defina se NOSSONUMERO será por banco ou por carteira (opção 83 conf. do Sistema)"},
      {"update carteira set nossonumchr='' where codigo=1", "Defina o numero de sequência na carteira ou no banco"},
      {"update banco set nossonumerobco=null where codigo=1", "Defina o numero de sequência na carteira ou no banco"},
      {"update contarec set bancocart=2",
       "Esta versão emite boletos dos bancos 001, 033, 104, 237, 341, 748 e 756; o banco 399 não está disponível."},
      // The slip promises no protest the remittance would refuse
      // (237-bradesco-cnab400-cobranca.txt, "157 a 160 - 1ª / 2ª Instrução":
      // 06 protestar, 07 negativar, "mínimo 5 dias"; no working days).
      {"update carteira set opcao4='2', protesto=30 where codigo=1",
       "A carteira Cobrança tem o tipo de protesto \"2 - Protestar Dias Úteis.\", mas o arquivo remessa CNAB400 do "
       "Bradesco não leva esse tipo: o banco tem só as instruções 06 (protestar), 05 (protesto falimentar) e 07 "
       "(negativar), em dias corridos (manual CNAB 400 do Bradesco (4008-524-0121), p. 20, posições 157 a 160): "
       "corrija o campo \"Tipos de Protesto\" no cadastro da carteira."},
      {"update carteira set opcao4='8', protesto=4 where codigo=1",
       "A carteira Cobrança tem 4 dias de protesto, mas o Bradesco aceita de 5 a 99 dias para negativar, ou 0 para "
       "não negativar: corrija o campo \"Dias Protesto\" no cadastro da carteira."},
      {"update carteira set opcao4='1', protesto=5 where codigo=1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    // Titles, portfolio, bank and option are put back before each case, since the change made by
    // the previous one would otherwise add a second reason for refusal.
    exec("update contarec set nossonumero=null, dtboleto=null, bancocart=1");
    exec("update carteira set tiporemessa='CNAB400', nossonumchr='00000099', banco=1, opcao4=null, protesto=0 "
         "where codigo=1");
    exec("update banco set nossonumerobco='0000000' where codigo=1");
    exec("update configura set o083='S'");
    exec(c.setup);
    const std::string before = counter();
    const SlipIssue r = issue({57});
    EXPECT_EQ(r.refusal, c.refusal);
    EXPECT_EQ(numbered(), *c.refusal ? 0 : 1);
    // A refused run must not use up a number. The counter is compared with its value after the
    // setup, because one case empties it.
    EXPECT_EQ(counter(), *c.refusal ? before : "00000100");
  }
}

// A billing address without its postal code warns and still prints; the
// client's own address without one leaves the title out.
TEST_F(SlipsTest, APostalCodeMissingFromTheBillingAddressWarnsAndPrints) {
  // The billing address is used when its street is filled in. Its missing postal code gives a
  // notice, and the client's own address is checked too. In the third case that one has a street
  // but no code, so the title is left out; in the fourth the street is blank as well, and the slip
  // prints with an empty code.
  struct Case {
    const char* set;  // client 20's columns
    std::vector<std::string> notices;
    std::size_t documents;
    const char* cep;  // the printed postal code, when printed
  } const cases[] = {
      {"enderecocob='Brasil', cepcob='18000-100'", {}, 1, "18000100"},
      {"enderecocob='Brasil', cepcob=''", {"Sem CEP de cobrança Cliente B"}, 1, ""},
      {"enderecocob='Brasil', cepcob=null, cep=''",
       {"Sem CEP de cobrança Cliente B", "Sem CEP do endereço Cliente B"}, 0, nullptr},
      {"enderecocob='Brasil', cepcob='', endereco='', cep=''", {"Sem CEP de cobrança Cliente B"}, 1, ""},
      {"enderecocob=null, cep=''", {"Sem CEP do endereço Cliente B"}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // Starts from a complete own address and no billing address. The case's columns are then
    // written over it by a second update of the same client.
    exec("update clientes set enderecocob=null, cepcob=null, endereco='Rua Um', cep='13000-000' where codigo=20");
    exec(std::string("update clientes set ") + c.set + " where codigo=20");
    exec("update contarec set nossonumero=null");
    const SlipIssue r = issue({60});
    ASSERT_EQ(r.refusal, "");
    EXPECT_EQ(r.notices, c.notices);
    ASSERT_TRUE(r.account);
    ASSERT_EQ(r.account->documents.size(), c.documents);
    if (c.cep) {
      EXPECT_EQ(r.account->documents[0].cepSacado, c.cep);
    }
    // A title left out for its address gets no number, so the count of numbered titles equals that
    // of the documents.
    EXPECT_EQ(numbered(), static_cast<std::int64_t>(c.documents));
  }
}

TEST_F(SlipsTest, DocumentsCarryTitleAndPayerAndNumbersAreDrawnOnce) {
  // This title already has a number, so the run has to keep it and draw the next one for the title
  // after it.
  exec("update contarec set nossonumero='00000042' where codigo=59");
  exec("update contarec set nota=0 where codigo=57");
  exec("update contarec set nota=881 where codigo=58");
  exec("update clientes set cpf='12.345.678/0001-95' where codigo=20");
  exec(
      "update clientes set logracob='Av', enderecocob='Brasil', numerocob='500', bairrocob='Jardim', "
      "cidadecob='Sorocaba', estadocob='SP', cepcob='18000-100' where codigo=20");
  // Client C, who owns title 61, has neither a postal code nor a billing address in its place.
  // Five titles go in and four documents come out, which makes docs[3] the slip of title 60.
  exec("update clientes set cep='' where codigo=30");
  // The words in this note tell the run that the value was already updated. They are all that sets
  // the fine of title 60 apart from the portfolio's 2 percent.
  exec("update contarec set obs='Parcela renegociada Atualizado vl orig 90,00' where codigo=60");
  const SlipIssue r = issue({57, 58, 59, 60, 61});
  ASSERT_EQ(r.refusal, "");
  EXPECT_EQ(r.notices, (std::vector<std::string>{"Sem CEP do endereço Cliente C"}));
  ASSERT_TRUE(r.account);
  const auto& docs = r.account->documents;
  ASSERT_EQ(docs.size(), 4u);
  // Sale 1203, then 0103 for instalment 01/03. The invoice number takes the place of the sale's
  // when it is not zero, as in 881-0203 for title 58.
  EXPECT_EQ(docs[0].numeroDocumento, "1203-0103") << "invoice 0: the sale number";
  EXPECT_EQ(docs[1].numeroDocumento, "881-0203");
  EXPECT_EQ(docs[0].cpfSacado, "12345678909");
  // The same client column holds both kinds of number. Without punctuation, 14 digits go to the
  // company field and 11 to the person's.
  EXPECT_EQ(docs[3].cnpjSacado, "12345678000195");
  EXPECT_EQ(docs[3].enderecoSacado, "Av Brasil 500");
  EXPECT_EQ(docs[3].cidadeSacado, "Sorocaba");
  EXPECT_EQ(docs[3].cepSacado, "18000100");
  EXPECT_EQ(docs[0].percentualMulta, *Decimal::parse("2"));
  EXPECT_TRUE(docs[3].percentualMulta.isZero()) << "the updated value already holds the fine";
  EXPECT_EQ(docs[0].instrucoesCaixa, "Não receber após 30 dias");
  EXPECT_EQ(r.account->localPagamento,
            "Pagável preferencialmente nas agências do Banco Bradesco e Bradesco Expresso");
  // Consecutive numbers, the counter stored; the numbered title keeps its own; no CEP, no number.
  EXPECT_EQ(nosso(57), "00000100");
  EXPECT_EQ(nosso(58), "00000101");
  EXPECT_EQ(nosso(59), "00000042");
  EXPECT_EQ(nosso(60), "00000102");
  EXPECT_EQ(nosso(61), "");
  EXPECT_EQ(counter(), "00000102");
  EXPECT_EQ(text("select dtboleto from contarec where codigo=57"), "01/02/2026");
  // Issued again: the same numbers, the counter untouched.
  issue({57, 58});
  // Title 57 keeps its number, and the counter stays at 00000102, the last one drawn in the first
  // run.
  EXPECT_EQ(nosso(57), "00000100");
  EXPECT_EQ(counter(), "00000102");
}

TEST_F(SlipsTest, EachBankGivesItsPlaceOfPaymentAndItsNumber) {
  const char* any = "Pagável em qualquer banco até o vencimento";
  // The stored number and the printed one differ by bank. For 001 the 1234567 of the cedente comes
  // before ten digits; for 237 the portfolio 09 comes before eleven. Bank 748 stores 26200100,
  // although the counter itself reads 00000100. Where the expected text ends in a dash, what
  // follows it is not compared.
  struct Case {
    const char* bank;
    const char* carteira;
    const char* agencia;
    const char* conta;
    const char* cedente;
    const char* place;
    const char* kept;   // CONTAREC.NOSSONUMERO
    const char* shown;  // as the slip prints it
  } const cases[] = {
      {"001", "17", "1234-5", "00012345-6", "1234567/0", any, "00000100", "12345670000000100"},
      {"033", "101", "1234", "13000001", "1234567/0", any, "00000100", "000000000100-"},
      {"104", "14", "1234", "", "123456/0", "PREFERENCIALMENTE NAS CASA LOTERICAS E AGENCIAS DA CAIXA", "00000100",
       "14000000000000100-"},
      {"237", "09", "1234-5", "0012345-6", "123456/0",
       "Pagável preferencialmente nas agências do Banco Bradesco e Bradesco Expresso", "00000100", "09/00000000100-"},
      {"341", "109", "0057", "12345-7", "/0",
       "Até o vencimento, preferencialmente no Itaú. Após o vencimento, somente no Itaú ", "00000100", "109/00000100-"},
      {"748", "1", "0165", "", "02.12345/0", any, "26200100", "26/200100-"},
      {"756", "1/01", "0001", "", "1-9/0", any, "00000100", "0000100-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    // Clearing the number and setting the counter back makes each bank draw 100, so the
    // differences in the table come from the bank's rules alone.
    exec("update contarec set nossonumero=null, dtboleto=null");
    exec("update carteira set nossonumchr='00000099' where codigo=1");
    exec("update banco set codantes='" + std::string(c.bank) + "' where codigo=1");
    exec("update carteira set carteira=:c, agencia=:a, conta=:n, cedente=:d where codigo=1",
                {{"c", std::string(c.carteira)}, {"a", std::string(c.agencia)}, {"n", std::string(c.conta)},
                 {"d", std::string(c.cedente)}});
    const SlipIssue r = issue({57});
    ASSERT_EQ(r.refusal, "");
    // The message is evaluated on failure alone, so front() is not called while the list is empty.
    ASSERT_TRUE(r.leftOut.empty()) << r.leftOut.front();
    EXPECT_EQ(r.account->localPagamento, c.place);
    EXPECT_EQ(nosso(57), c.kept);
    EXPECT_EQ(counter(), "00000100");
    const std::string text = report::toPlainText(drawSlipsWithFonts(*r.account));
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
  }
}

// The page's layout and "Recibo" pick the drawing and the receipt's HTML; the
// company's logo file is c:\txt1\logo<code>.jpg, else c:\logo<code>.jpg.
TEST_F(SlipsTest, LayoutReceiptAndLogoFollowThePage) {
  // The layout index picks the drawing, and the receipt flag changes the result just for some of
  // them: index 0 turns from Normal to the personalised receipt, while index 20 gives Normal even
  // with the flag set. The trailing spaces are part of the names compared.
  struct Case {
    int layout;
    bool recibo;
    const char* drawn;
    bool html;  // the page's confcod goes with it
  } const cases[] = {
      {0, true, "PadrãoReciboPersonalizado", true},
      {0, false, "Normal", false},
      {1, true, "Padrão ", false},
      {5, true, "PadrãoReciboPersonalizadoHTML ", false},
      {20, true, "Normal", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    exec("update contarec set nossonumero=null");
    SlipPageOptions page;
    page.layoutIndex = c.layout;
    page.recibo = c.recibo;
    page.confcod = "<b>Recibo da casa</b>";
    const SlipIssue r = issue({57}, page);
    ASSERT_TRUE(r.account);
    EXPECT_EQ(r.account->defaults.print.layout, c.drawn);
    // The page's HTML is set in every case but must reach the printer just with the first layout.
    // Passing it on with the others would be an error.
    EXPECT_EQ(r.account->defaults.print.personalisedReceipt, c.html ? page.confcod : "");
  }
  const std::int64_t company = count("select empresa from contarec where codigo=57");
  const std::string inTxt1 = "c:\\txt1\\logo" + std::to_string(company) + ".jpg";
  const std::string inRoot = "c:\\logo" + std::to_string(company) + ".jpg";
  // Issues title 57 again for each look at the logo. That draws no new number, as the title keeps
  // the one it has.
  const auto logo = [&] { return issue({57}).account->defaults.print.logoFile; };
  EXPECT_EQ(logo(), "");
  lumenar::test::writeTestPicture(mapPath(inRoot), lumenar::test::kDarkBlue);
  EXPECT_EQ(logo(), inRoot);
  // The file in the root is still there at this point, so the result shows that txt1 comes first
  // and not merely that the file was found.
  lumenar::test::writeTestPicture(mapPath(inTxt1), lumenar::test::kDarkGreen);
  EXPECT_EQ(logo(), inTxt1);
  // Both pictures are removed, because a later test would find them under the same mapped names.
  std::filesystem::remove(mapPath(inTxt1));
  std::filesystem::remove(mapPath(inRoot));
}

// The window prints the default personalised receipt with the company's logo.
TEST_F(SlipsTest, ThePrintedSlipCarriesTheLogoAndTheReceiptOfThePage) {
  const std::int64_t company = count("select empresa from contarec where codigo=57");
  const std::string file = "c:\\txt1\\logo" + std::to_string(company) + ".jpg";
  lumenar::test::writeTestPicture(mapPath(file), lumenar::test::kDarkBlue);
  std::vector<report::PageModel> shown;
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
    shown.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
    p.close();
  });
  TFormctarec& f = open();
  // Searching by record number lists one title, so the print run gives a single slip and a single
  // preview.
  f.edregistro.setText("57");
  f.btnpesqClick();
  f.pgfiltro.setActivePage(&f.tsboletos);
  EXPECT_NE(f.confcod.text().find("<#NossoNumeroExibicao>"), std::string::npos);
  f.BitBtn15.userClick();
  // Removed before the first assertion, so that a failure below does not leave the picture behind
  // for other tests.
  std::filesystem::remove(mapPath(file));
  ASSERT_EQ(shown.size(), 1u);
  // Counts the pictures on the first page. The expected total of one means that the logo is there
  // and that nothing else on the slip, the bar code included, is placed as a picture.
  int images = 0;
  for (const report::PageItem& item : shown[0].pages.at(0).items)
    images += std::holds_alternative<report::ImageItem>(item.shape) ? 1 : 0;
  EXPECT_EQ(images, 1);
  const std::string text = report::toPlainText(shown[0]);
  EXPECT_NE(text.find("Recibo do Sacado"), std::string::npos) << text;
  EXPECT_NE(text.find("Demonstrativo:"), std::string::npos) << "the personalised receipt, not the standard one";
}

TEST_F(SlipsTest, GroupingGivesOneSlipPerClientAndDueDateStampedOnEveryTitle) {
  // With its own due date title 59 falls out of Cliente A's group, so four titles give three
  // slips: 57 with 58, 59 alone, and 60 for the other client.
  exec("update contarec set vencto='2026-04-10' where codigo=59");
  SlipPageOptions page;
  page.grouping = true;
  const SlipIssue r = issue({57, 58, 59, 60}, page);
  ASSERT_TRUE(r.account);
  const auto& docs = r.account->documents;
  ASSERT_EQ(docs.size(), 3u);
  // The two titles of 100 in the group are added into one amount, and both receive the slip's
  // number further down.
  EXPECT_EQ(docs[0].valorDocumento, *Decimal::parse("200"));
  EXPECT_EQ(docs[0].titles, (std::vector<std::int64_t>{57, 58}));
  EXPECT_EQ(docs[0].numeroDocumento, "1203") << "no instalment suffix";
  EXPECT_EQ(nosso(57), "00000100");
  EXPECT_EQ(nosso(58), "00000100");
  EXPECT_EQ(nosso(59), "00000101") << "the next group is not skipped";
  EXPECT_EQ(nosso(60), "00000102");
}

// A run is one company's, one bank's and one portfolio's: when the company
// differs the refusal names each company, whatever the portfolios.
TEST_F(SlipsTest, MixedPortfoliosAndUnfitTitlesAreRefusedWithoutNumbers) {
  exec("insert into empresa (codigo, nome) values (2, 'Loja Centro')");
  exec("insert into banco (codigo, nome, codantes, nossonumerobco) values (3, 'Bradesco 2', '237', '0000000')");
  const std::string companies =
      "Os títulos listados são de empresas diferentes: o título 57 é da empresa 1 (Casa Bela Vista) e o título 58 da "
      "empresa 2 (Loja Centro). Emita os boletos de uma empresa por vez.";
  // The refusal names the first title and the first one that differs from it, in the order given:
  // 58 before 57 swaps the sentence, and a 59 of the same company in between changes nothing.
  // Company 9 has no record, so it appears without a name. A difference in company is reported
  // ahead of one in portfolio.
  const struct {
    const char* change;  // of title 58
    std::vector<std::int64_t> titles;
    std::string refusal;
  } cases[] = {
      {"cartbanco=2", {57, 58}, kOtherPortfolios},
      {"bancocart=3", {57, 58}, kOtherPortfolios},
      {"empresa=2", {57, 58}, companies},
      {"empresa=2, cartbanco=2", {57, 58}, companies},
      {"empresa=2", {57, 59, 58}, companies},
      {"empresa=9", {57, 58},
       "Os títulos listados são de empresas diferentes: o título 57 é da empresa 1 (Casa Bela Vista) e o título 58 da "
       "empresa 9. Emita os boletos de uma empresa por vez."},
      {"empresa=2", {58, 57},
       "Os títulos listados são de empresas diferentes: o título 58 é da empresa 2 (Loja Centro) e o título 57 da "
       "empresa 1 (Casa Bela Vista). Emita os boletos de uma empresa por vez."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    exec("update contarec set empresa=1, bancocart=1, cartbanco=1");
    exec(std::string("update contarec set ") + c.change + " where codigo=58");
    EXPECT_EQ(issue(c.titles).refusal, c.refusal);
    EXPECT_EQ(numbered(), 0);
  }

  exec("update contarec set empresa=1, bancocart=1, cartbanco=1");
  // A value of zero concerns one title alone, so it is left out with a reason while the others are
  // issued. Mixed accounts, by contrast, stop the whole run.
  exec("update contarec set valor=0 where codigo=58");
  const SlipIssue r = issue({57, 58, 59});
  ASSERT_EQ(r.leftOut.size(), 1u);
  EXPECT_NE(r.leftOut[0].find("Título 58: valor"), std::string::npos) << r.leftOut[0];
  EXPECT_EQ(nosso(58), "");
  EXPECT_EQ(nosso(59), "00000101") << "the refused title gave its number back";

  // Bank 341 does issue slips, but not for portfolio 198. This comes back as a title left out, not
  // as a refusal of the run, and the title stays without a number.
  exec("update banco set codantes='341' where codigo=1");
  exec("update carteira set carteira='198', conta='12345' where codigo=1");
  const SlipIssue itau = issue({60});
  ASSERT_EQ(itau.leftOut.size(), 1u);
  EXPECT_NE(itau.leftOut[0].find("A carteira 198 do banco 341"), std::string::npos);
  EXPECT_EQ(nosso(60), "");
}

// Money a cash desk took into a portfolio the bank clears later: the title
// stays open, but a slip would let the client pay it twice.
TEST_F(SlipsTest, ATitleReceivedAtTheCashDeskGetsNoSlip) {
  // What counts is a receiver on a title that is still open. The date 01/01/1900 is treated as
  // empty, so the second case is open like the first.
  struct Case {
    const char* what;
    const char* set;  // on title 58
    const char* refusal;
  } const cases[] = {
      {"received, open", "codcaixa=1, baixa=null",
       "O título 58 já foi recebido no caixa e fica em aberto até a compensação da carteira: não recebe boleto nem "
       "vai em remessa. Nenhum título foi emitido: desmarque-o e emita os demais."},
      {"received, settled on the empty date (open)", "codcaixa=1, baixa='1900-01-01'",
       "O título 58 já foi recebido no caixa e fica em aberto até a compensação da carteira: não recebe boleto nem "
       "vai em remessa. Nenhum título foi emitido: desmarque-o e emita os demais."},
      {"nobody received it", "codcaixa=null, baixa=null", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("update contarec set nossonumero=null, dtboleto=null, codcaixa=null");
    exec(std::string("update contarec set ") + c.set + " where codigo=58");
    EXPECT_EQ(issue({57, 58}).refusal, c.refusal);
    // One received title stops the run for all: 57 would be fit for a slip but gets no number
    // either.
    EXPECT_EQ(numbered(), *c.refusal ? 0 : 2);
  }
  exec("update contarec set nossonumero=null, dtboleto=null");
  // With two such titles the sentence turns to the plural and names them in the order they were
  // passed, 59 before 58.
  exec("update contarec set codcaixa=1 where codigo in (58, 59)");
  EXPECT_EQ(issue({57, 59, 58}).refusal,
            "Os títulos 59, 58 já foram recebidos no caixa e ficam em aberto até a compensação da carteira: não "
            "recebem boleto nem vão em remessa. Nenhum título foi emitido: desmarque-os e emita os demais.");

  // The button says so and shows no slip.
  bool previewed = false;
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
    previewed = true;
    p.close();
  });
  // Leaves title 58 as the single received one, so the window must show the sentence in the
  // singular.
  exec("update contarec set codcaixa=null where codigo=59");
  TFormctarec& f = open();
  listAll();
  f.pgfiltro.setActivePage(&f.tsboletos);
  dialogs.expectMessage(
      "O título 58 já foi recebido no caixa e fica em aberto até a compensação da carteira: não recebe boleto nem "
      "vai em remessa. Nenhum título foi emitido: desmarque-o e emita os demais.");
  f.BitBtn15.userClick();
  EXPECT_FALSE(previewed);
  EXPECT_EQ(numbered(), 0);
}

TEST_F(SlipsTest, TheButtonPrintsTheListedTitlesSlipsAndNeedsTheRightToChangeTitles) {
  std::vector<report::PageModel> shown;
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
    shown.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
    p.close();
  });
  TFormctarec& f = open();
  listAll();
  f.pgfiltro.setActivePage(&f.tsboletos);
  // No title is marked: this button works on the titles listed, so five titles give five pages in
  // one preview.
  f.BitBtn15.userClick();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].pageCount(), 5);
  const std::string text = report::toPlainText(shown[0]);
  EXPECT_NE(text.find("09/00000000100-"), std::string::npos) << text;
  EXPECT_NE(text.find("Cliente A"), std::string::npos);
  EXPECT_EQ(numbered(), 5);

  // Issuing the listed slips takes no right of its own: the edit right O066
  // whatever its value.
  for (const char* o066 : {"N", ""}) {
    SCOPED_TRACE(std::string("O066 '") + o066 + "'");
    exec("update vendedor set o066=:v where cod=1", {{"v", std::string(o066)}});
    // The numbers are taken off before each round, so that finding five again proves that this
    // click issued them.
    exec("update contarec set nossonumero=null");
    f.hide();
    open();
    listAll();
    f.pgfiltro.setActivePage(&f.tsboletos);
    // The list of previews keeps growing over the rounds, so each one is checked for one more than
    // before.
    const std::size_t before = shown.size();
    f.BitBtn15.userClick();
    EXPECT_EQ(numbered(), 5);
    EXPECT_EQ(shown.size(), before + 1);
  }
}

TEST_F(SlipsTest, EmailSendsEachSlipAsPdfInBatchesAndListsPayersWithoutAddress) {
  // Twelve titles of client B (address) and one of client C (none), marked by this terminal.
  for (int i = 0; i < 11; ++i) title(200 + i, 1400 + i, 20, "01/01", "10");
  // The fixture gave its account and due date to the titles that existed then. These came later
  // and need the same before they can be issued.
  exec("update contarec set bancocart=1, cartbanco=1, vencto='2026-03-10', selecionai=1 where codigo>=200");
  exec("update contarec set selecionai=1 where codigo in (60, 61)");
  SmtpServerOptions options;
  options.sessions = 12;
  options.offerStartTls = true;
  SmtpTestServer server(options);
  mail::SmtpSettings& s = login->IdSMTP.settings();
  s.port = server.port();
  s.verifyCertificate = false;
  s.connectTimeout = s.responseTimeout = lumenar::test::kReadyWait;
  TFormctarec& f = open();
  // Messages are accepted as they come and compared afterwards as one list, which checks their
  // number and order together.
  dialogs.setAcceptUnscriptedMessages(true);
  f.pgfiltro.setActivePage(&f.tsboletos);
  f.BitBtn24.userClick();
  const std::vector<std::string> messages = dialogs.texts(forms::DialogKind::Message);
  // The payer without an address is reported first. The question about the next batch comes once,
  // so twelve messages make two batches, and the closing message counts what was sent and names
  // who was left out.
  const std::vector<std::string> expected = {"Cliente Cliente C não tem email cadastrado", "Enviar próximo lote ?",
                                             "12 boleto(s) enviado(s) por email; não foram enviados:\nCliente C"};
  EXPECT_EQ(messages, expected);
  const auto& sessions = server.sessions();
  ASSERT_EQ(sessions.size(), 12u);
  for (const auto& session : sessions) {
    EXPECT_EQ(session.rcptTo.front(), "b@cliente.example");
    EXPECT_NE(session.data.find("application/pdf"), std::string::npos);
    EXPECT_EQ(session.data.find("http"), std::string::npos);
    EXPECT_EQ(session.data.find("segredo1"), std::string::npos);
    EXPECT_EQ(session.authPassword, "segredo1");
  }
  for (const std::string& m : messages) EXPECT_EQ(m.find("segredo1"), std::string::npos);
  // The twelve slips sent and the one of client C, which shows that numbering does not wait for
  // the delivery.
  EXPECT_EQ(numbered(), 13) << "client C's slip is numbered; only its e-mail failed";
}

}  // namespace
}  // namespace lumenar::finance::test
