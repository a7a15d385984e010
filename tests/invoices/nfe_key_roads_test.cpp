// The documents of an NF-e's key against the mock SEFAZ: its mail and its
// correction letter's print belong to the invoice of that key in the
// environment it went to (homologation NF-e 1 and production NF-e 1 are two
// clients' sales), and its events go to the state in that environment
// whatever the settings' "Ambiente" says now; and the NF-e of a sale that
// already has its coupon goes out only as the coupon's (CFOP 5929/6929,
// the coupon referenced), or is refused naming the coupon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/migrations.h"
#include "core/desk_prints.h"
#include "core/invoice_hooks.h"
#include "platform/base/paths.h"
#include "platform/mail/smtp_client.h"
#include "platform/xml/document_limits.h"
#include "invoices/formnota.h"
#include "platform/base/datetime.h"
#include "sales/itensvda/formitensvda.h"
#include "sales/state.h"
#include "tests/invoices/nfe_emission_fixture.h"
#include "tests/platform/mail/smtp_test_server.h"
#include "tests/support/test_waits.h"

namespace lumenar::invoices::test {
namespace {

// Homologation NF-e 1 of order 500 (its client's), then production NF-e 1 of
// order 501, sold to client 10: a new shop's test, then its first real sale.
class NfeKeyRoads : public NfeEmissionTest {
 protected:
  void twoNfeOne() {
    scenario("{}");
    ASSERT_NO_FATAL_FAILURE(homologationThenProductionNfeOne());
    homologation = keyOf("2");
    production = keyOf("1");
    ASSERT_EQ(homologation.size(), 44u);
    ASSERT_EQ(production.size(), 44u);
  }
  std::string keyOf(const char* tpamb) {
    return text("select chave from notas where nota=1 and tpamb=:t and char_length(protocolo)=15",
                {{"t", std::string(tpamb)}});
  }
  std::int64_t invoiceOf(const std::string& key) {
    return count("select codigo from notas where chave=:k", {{"k", key}});
  }
  // The menu's NF-e window on company 1 with the key in "ID da Nota".
  void onKey(const std::string& key, const std::function<void(TfrmExemplo&)>& act) {
    inside = [&](TfrmExemplo& w) {
      w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
      w.edtIdNota.setText(key);
      act(w);
    };
    session.menuWindows.nfe();
    inside = nullptr;
  }

  std::string homologation, production;
};

enum class Document { Mail, LetterPrint };
struct KeyCase {
  const char* name;
  Document document;
  bool productionKept;  // false: its invoice gone, as after restoring an older copy
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
class NfeKeyDocuments : public NfeKeyRoads, public ::testing::WithParamInterface<KeyCase> {};

// The production key's mail goes to production's client, and its letter
// prints with production's invoice; with that invoice gone, the program says
// the key's invoice is not in the database and sends or prints nothing
// (never the homologation client's sale of the same number).
TEST_P(NfeKeyDocuments, AKeysMailAndLetterAreOfItsOwnEnvironmentsInvoice) {
  const KeyCase& c = GetParam();
  twoNfeOne();
  // The homologation test was another client's sale.
  exec("update notas set cliente=20 where chave=:k", {{"k", homologation}});
  exec("update clientes set email='comprador@homologacao.example', email3=null where codigo=20");
  exec("update clientes set email='comprador@producao.example', email3=null where codigo=10");
  exec("update empresa set email='loja@centro.example', senhaemail='segredo1', smtp='localhost' where codigo=1");
  const std::int64_t productionInvoice = invoiceOf(production);
  conexao.IB_TVKTAB.commitRetaining();
  // The production NF-e's correction letter, registered while its invoice is there.
  if (c.document == Document::LetterPrint) {
    ASSERT_TRUE(inEventsOf(production, [&](TfrmEventosNFe& e) {
      typeLetter(e);
      e.edtSequenciaCCe.setText("1");
      dialogs.expectMessage();
      e.edtEnviarCCe.click();
      EXPECT_TRUE(e.lblSituacaoCCe.caption().starts_with("135")) << e.lblSituacaoCCe.caption();
    }));
    dialogs.verifyAllConsumed();
  }
  if (!c.productionKept) {
    exec("delete from notas where chave=:k", {{"k", production}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  const std::string gone = "A NF-e da chave " + production +
                           " (de Produção) não está no banco de dados (nenhuma nota tem essa chave nesse ambiente)";

  if (c.document == Document::Mail) {
    mail::testing::SmtpServerOptions options;
    options.offerStartTls = true;
    mail::testing::SmtpTestServer server(options);
    mail::SmtpSettings& smtp = login->IdSMTP.settings();
    smtp.port = server.port();
    smtp.verifyCertificate = false;
    smtp.connectTimeout = smtp.responseTimeout = lumenar::test::kReadyWait;
    onKey(production, [&](TfrmExemplo& w) {
      dialogs.expectOpenFile((storedXmlFolder(1) / (production + "-nfe.xml")).string());
      dialogs.expectMessage(c.productionKept ? "Email enviado, confira copia em loja@centro.example"
                                             : gone + ": o e-mail não foi enviado.");
      w.btnEnviarEmail.click();
    });
    dialogs.verifyAllConsumed();
    const std::vector<mail::testing::SmtpSession>& sessions = server.sessions();
    const bool sent = !sessions.empty() && !sessions[0].data.empty();
    ASSERT_EQ(sent, c.productionKept);
    if (sent)
      EXPECT_EQ(sessions[0].rcptTo, (std::vector<std::string>{"comprador@producao.example", "loja@centro.example"}));
    return;
  }
  // The letter printed from the NF-e window with the letter in its memo.
  const std::string letter = xml::readXmlFile(storedXmlFolder(1) / (production + "-cce.xml"));
  ASSERT_NE(letter.find("<infEvento"), std::string::npos);
  std::vector<std::int64_t> printed;
  session.invoiceWindows.printCorrectionLetter = [&](const core::CorrectionLetterPrint& p) {
    printed.push_back(p.invoice);
  };
  onKey(production, [&](TfrmExemplo& w) {
    w.mmXML.setText(letter);
    if (!c.productionKept)
      dialogs.expectMessage(gone + ": verifique se a NFe está cadastrada em TAB/Lançamentos/Notas Fiscais. " +
                            kCartaNaoImpressa);
    w.btnVisualizar.click();
  });
  dialogs.verifyAllConsumed();
  EXPECT_EQ(printed, c.productionKept ? std::vector<std::int64_t>{productionInvoice} : std::vector<std::int64_t>{});
}
INSTANTIATE_TEST_SUITE_P(
    Documents, NfeKeyDocuments,
    ::testing::Values(KeyCase{"mailBothKept", Document::Mail, true},
                      KeyCase{"mailProductionGone", Document::Mail, false},
                      KeyCase{"letterBothKept", Document::LetterPrint, true},
                      KeyCase{"letterProductionGone", Document::LetterPrint, false}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Event { Cancellation, CorrectionLetter };
class NfeEventEnvironment : public NfeKeyRoads, public ::testing::WithParamInterface<Event> {};

// A homologation NF-e's cancellation and correction letter sent after the
// settings went to "Produção" go to the state in homologation, where the
// NF-e is; the production NF-e of the same number is left as it was.
TEST_P(NfeEventEnvironment, AnEventGoesInItsNfesEnvironment) {
  twoNfeOne();
  ASSERT_EQ(text("select first 1 tpamb from notas where chave=:k", {{"k", homologation}}), "2");
  const std::size_t before = received("<envEvento").size();
  ASSERT_TRUE(inEventsOf(homologation, [&](TfrmEventosNFe& e) {
    if (GetParam() == Event::Cancellation) {
      e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCancelar);
      cancelRegistered(e, "2026-12-14T11:05:00", "1");
    } else {
      typeLetter(e);
      e.edtSequenciaCCe.setText("1");
      dialogs.expectMessage();
      e.edtEnviarCCe.click();
      EXPECT_TRUE(e.lblSituacaoCCe.caption().starts_with("135")) << e.lblSituacaoCCe.caption();
    }
  }));
  dialogs.verifyAllConsumed();
  const std::vector<std::string> sent = received("<envEvento");
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_NE(sent.back().find("<tpAmb>2</tpAmb>"), std::string::npos) << sent.back();
  EXPECT_EQ(sent.back().find("<tpAmb>1</tpAmb>"), std::string::npos) << sent.back();
  EXPECT_EQ(text("select coalesce(cancelada,'') from notas where chave=:k", {{"k", homologation}}),
            GetParam() == Event::Cancellation ? "S" : "");
  EXPECT_EQ(text("select coalesce(cancelada,'') from notas where chave=:k", {{"k", production}}), "");
}
INSTANTIATE_TEST_SUITE_P(Events, NfeEventEnvironment, ::testing::Values(Event::Cancellation, Event::CorrectionLetter),
                         [](const auto& info) {
                           return std::string(info.param == Event::Cancellation ? "cancellation" : "letter");
                         });

// Homologation NF-e 1 of order 500, and number 1 typed with "InformaNF" on
// order 501's sold items (a production invoice written by hand, as the guide
// says): the database is brought up to date again, as after an upgrade or
// the restore of an older copy, and the homologation invoice is cancelled in
// "Notas Fiscais". The typed number stays production's and on its lines.
TEST_F(NfeKeyRoads, ANumberTypedOnSoldItemsKeepsTheEnvironmentItWasTypedIn) {
  scenario("{}");
  writeSettings(mockUrl(), "2");
  prepare();
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  ASSERT_EQ(count("select count(*) from notas where nota=1 and tpamb='2' and char_length(protocolo)=15"), 1);
  const auto typed = [&] {
    return text("select coalesce(list(nota || ':' || coalesce(tpambnota, '-'), ' '), '') from itenspedido where "
                "pedido=501 and vd='V'");
  };

  sales::SalesState sales;
  funcoes->LoadUserByCode(1);
  std::unique_ptr<sales::TFormitensvda> items = forms::newForm<sales::TFormitensvda>(session, sales);
  items->show();
  items->chper.setChecked(false);
  items->Edit1.setText("501");
  ASSERT_TRUE(items->pesquisa());
  ASSERT_GE(items->itens.recordCount(), 1);
  dialogs.expectInput("1", "N.Nfe").expectMessage("NF Informada nos itens do pedido 501");
  ASSERT_TRUE(items->BitBtn13.userClick());
  dialogs.verifyAllConsumed();
  items->close();
  EXPECT_EQ(typed(), "1:1");

  exec("comment on database is ''");
  conexao.IB_TVKTAB.commit();
  core::migrateDatabase(conexao.TVKTAB, 1000);
  EXPECT_EQ(typed(), "1:1") << "the migration leaves a typed number production's";

  exec("update vendedor set o087='S', o002='S' where cod=1");
  conexao.IB_TVKTAB.commitRetaining();
  funcoes->LoadUserByCode(1);
  TFormnota& reg = app.createForm<TFormnota>(session);
  reg.show();
  reg.dtini.setDate(addDays(today(), -1));
  reg.dtfim.setDate(addDays(today(), 1));
  reg.situacao.setItemIndex(0);
  ASSERT_TRUE(reg.framenota.userSelectPage(TFormnota::kNotas));
  ASSERT_TRUE(reg.BitBtn15.userClick());
  ASSERT_TRUE(reg.qnotas.locate("CODIGO", db::Value{count("select codigo from notas where tpamb='2'")}));
  cancelInRegister(reg);
  dialogs.verifyAllConsumed();
  reg.close();
  EXPECT_EQ(typed(), "1:1") << "the homologation invoice's cancellation frees only its own sale";
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and nota=1"), 0);
}

struct CouponCase {
  const char* name;
  const char* cfop;      // the condition's CFOP inside the state
  const char* coupon;    // what order 500 carries: "sat" (the device's, with its key), "typed", or ""
  bool authorised;       // the NF-e goes out; else refused naming the coupon
  const char* reference;  // the NF-e's referenced key, "" none
};
void PrintTo(const CouponCase& c, std::ostream* os) { *os << c.name; }
class NfeCouponedSale : public NfeEmissionTest, public ::testing::WithParamInterface<CouponCase> {};

constexpr const char* kCouponKey = "35241211111111111111599000040191188481234563";

// Order 500 has its coupon (the SAT's 118848 with its key, or 77 typed on
// the desk): "Emitir NF-e" as a plain sale (CFOP 5102) is refused naming the
// coupon and nothing goes to the state; under CFOP 5929 the NF-e goes out
// with the SAT coupon's key as its referenced document.
TEST_P(NfeCouponedSale, TheNfeOfACouponedSaleIsTheCouponsOrNone) {
  const CouponCase& c = GetParam();
  scenario("{}");
  exec("update condpagto set operacaofiscal=:c", {{"c", std::string(c.cfop)}});
  if (std::string(c.coupon) == "sat") {
    exec("update contarec set cupom=118848, chavesat=:k where pedido=500", {{"k", std::string(kCouponKey)}});
    exec("update itenspedido set cupom=118848 where pedido=500");
  } else if (std::string(c.coupon) == "typed") {
    exec("update contarec set cupom=77 where pedido=500 and parcela='1'");
    exec("update itenspedido set cupom=77 where pedido=500");
  }
  conexao.IB_TVKTAB.commitRetaining();
  prepare();
  const std::size_t sent = received("<enviNFe").size();
  if (!c.authorised) {
    const std::string number = std::string(c.coupon) == "sat" ? "118848 autorizado pelo S@T (chave " +
                                                                     std::string(kCouponKey) + ")"
                                                               : "77";
    dialogs.expectMessage("O pedido 500 tem o cupom " + number +
                          ": a NF-e de uma venda que já tem cupom não sai como outra venda, mas com CFOP 5929 (6929 "
                          "para outro estado) e o cupom como documento referenciado. Escolha uma natureza de operação "
                          "com esse CFOP, ou registre antes o cancelamento do cupom. Nada foi enviado.");
  }
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  const std::vector<std::string> sends = received("<enviNFe");
  ASSERT_EQ(sends.size(), sent + (c.authorised ? 1 : 0));
  EXPECT_EQ(count("select count(*) from notas where char_length(protocolo)=15"), c.authorised ? 1 : 0);
  if (!c.authorised) {
    EXPECT_EQ(count("select count(*) from notas where cancelada='X'"), 1) << "the draft stays";
    EXPECT_EQ(count("select count(*) from contarec where chavenfe>''"), 0);
    return;
  }
  const std::string& body = sends.back();
  const std::string tag = "<refNFe>";
  const std::size_t at = body.find(tag);
  EXPECT_EQ(at == std::string::npos ? std::string() : body.substr(at + tag.size(), 44), c.reference) << body;
}
INSTANTIATE_TEST_SUITE_P(
    Coupons, NfeCouponedSale,
    ::testing::Values(CouponCase{"satCouponPlainSale", "5102", "sat", false, ""},
                      CouponCase{"typedCouponPlainSale", "5102", "typed", false, ""},
                      CouponCase{"satCouponCfop5929", "5929", "sat", true, kCouponKey},
                      CouponCase{"noCouponPlainSale", "5102", "", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::invoices::test
