// The demo shop's orders on the documents desk: each is marked, drafted by
// "N.F.", computed by "Calcular" and generated as an NF-e without a single
// message, valid against the official schema and signed; the Simples
// company's items carry their CSOSN, the other company's their CST, every
// item its PIS and Cofins, the NCM its classification and the nature its
// name.
#include <set>

#include "core/data/demo_data.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "tests/invoices/desk_fixture.h"
#include "tests/invoices/nfe_fixture.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::invoices::test {
namespace {

class DemoOrdersTest : public core::test::SessionTest {
 protected:
  InvoicesState invoices;
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  TFormdoc* desk = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    core::loadDemoData(conexao.IB_TVKTAB, 1000);
    const std::int64_t admin = db::toInt64(value("select cod from vendedor where nome='Administrador'"));
    state.vterminal = "01-Vendas";
    state.loginCompanyCode = db::toInt64(value("select min(codigo) from empresa"));
    state.authenticatedUserCode = admin;
    core::test::openLoginForms(app, session, login, funcoes);
    funcoes->LoadUserByCode(admin);
    session.invoicesState = &invoices;
    desk = &app.createForm<TFormdoc>(session, invoices);
    desk->show();
  }
  void TearDown() override { dialogs.verifyAllConsumed(); }

  // The orders the desk lists without an invoice, by their first receivable.
  std::vector<std::int64_t> openOrders() {
    desk->listaordem.setItemIndex(1);
    desk->edpedido.clear();
    desk->btnpesqDOCClick();
    std::vector<std::int64_t> titles;
    std::set<std::int64_t> seen;
    db::Query& list = desk->qcontarec;
    for (list.first(); !list.eof(); list.next())
      if (list.fieldByName("NOTA").asInt64() == 0 && seen.insert(list.fieldByName("PEDIDO").asInt64()).second)
        titles.push_back(list.fieldByName("CODIGO").asInt64());
    return titles;
  }
};

TEST_F(DemoOrdersTest, EveryOrderBecomesAnNfeWithoutAMessage) {
  const std::vector<std::int64_t> titles = openOrders();
  ASSERT_GE(titles.size(), 3u);
  const GenerationInstant now = generationNow();
  std::set<std::string> regimes;
  for (std::int64_t title : titles) {
    SCOPED_TRACE("title " + std::to_string(title));
    openOrders();
    ASSERT_TRUE(desk->qcontarec.locate("CODIGO", db::Value{title}));
    const std::int64_t pedido = desk->qcontarec.fieldByName("PEDIDO").asInt64();
    EXPECT_GT(pedido, 1) << "order 1 is the stock adjustments'";
    desk->DBGrid1DblClick();
    desk->BitBtn1Click();
    desk->BitBtn16Click();
    ASSERT_TRUE(invoices.computed);
    EXPECT_EQ(desk->qitensnf.recordCount(),
              db::toInt64(value("select count(*) from itenspedido where pedido=:p", {{"p", pedido}})));
    const std::optional<NfeSource> source = desk->nfeSource(false);
    ASSERT_TRUE(source);
    nfe::TqelNFeDataSets ds;
    const NfeGenerated out = gerarNFe(*source, invoices, ds, NFE_DICTIONARY, now);
    ASSERT_EQ(out.refusal, "");
    EXPECT_TRUE(out.notices.empty()) << out.notices.front();
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.shown().front().text;
    EXPECT_EQ(nfe::test::validarInfNFe(out.lote), "");
    EXPECT_TRUE(nfe::test::assinaturaConfere(nfe::test::assinarNFe(out.lote)));
    const Xml x(out.lote);
    EXPECT_EQ(x.one("//ide/natOp").rfind("Venda ", 0), 0u) << x.one("//ide/natOp");
    EXPECT_TRUE(x.all("//det/prod/comb").empty()) << "no product is fuel";
    for (const std::string& ncm : x.all("//det/prod/NCM")) EXPECT_EQ(ncm.size(), 8u) << ncm;
    const std::size_t items = x.all("//det").size();
    EXPECT_EQ(x.all("//det/imposto/PIS/*/CST").size(), items);
    EXPECT_EQ(x.all("//det/imposto/COFINS/*/CST").size(), items);
    EXPECT_EQ(x.all("//det/imposto/PIS/*/CST"), x.all("//det/imposto/COFINS/*/CST"));
    const std::string crt = x.one("//emit/CRT");
    regimes.insert(crt);
    EXPECT_EQ(x.all(crt == "1" ? "//det/imposto/ICMS/*/CSOSN" : "//det/imposto/ICMS/*/CST").size(), items) << crt;
    EXPECT_EQ(x.total("vNF"), *Decimal::parse(x.one("//pag/detPag/vPag"))) << "the payment carries the value";
    // The Simples pays PIS and Cofins in its single tax: never the basic rate's code.
    if (crt == "1") {
      for (const std::string& cst : x.all("//det/imposto/PIS/*/CST")) EXPECT_TRUE(cst == "49" || cst == "99") << cst;
    }
    // The paint shop highlights its ICMS: every taxed item carries it.
    if (crt == "3") {
      EXPECT_GT(x.total("vICMS"), Decimal());
      for (const std::string& rate : x.all("//det/imposto/ICMS/ICMS00/pICMS")) EXPECT_EQ(rate, "18.00");
    }
    // Only what is still open is billed: a settled instalment is no duplicate.
    const std::int64_t open = db::toInt64(
        value("select count(*) from contarec where pedido=:p and baixa is null", {{"p", pedido}}));
    EXPECT_EQ(static_cast<std::int64_t>(x.all("//cobr/dup").size()), open);
    if (open > 0) {
      EXPECT_EQ(x.sum("//cobr/dup/vDup"), x.sum("//cobr/fat/vLiq"));
    }
    desk->BitBtn21Click();
  }
  EXPECT_EQ(regimes, (std::set<std::string>{"1", "3"})) << "both companies' regimes";
}

}  // namespace
}  // namespace lumenar::invoices::test
