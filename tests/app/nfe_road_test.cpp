// The road a shop walks to its first NF-e, on the demo data and without any
// SQL: from the menu the NF-e window configures the paint shop
// ("Configurar INI", its A1 picked with its password); from the menu the
// documents desk marks the paint shop's sale, drafts it ("N.F."), computes
// it ("Calcular") and emits it; a local mock of the state's services
// authorises it. The NF-e kept is valid against the official schema
// (xmllint) and its signature checks (xmlsec1). The templates, schemas and
// layouts are the ones the build installs beside the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/nfe_road_fixture.h"

namespace lumenar::app {
namespace {

using namespace test_nfe;

TEST_F(NfeRoadTest, ADemoOrderReachesAnAuthorisedNfeFromTheScreen) {
  Program program(app);
  core::Session& s = program.session();
  s.Formlogin->show();
  test_app::logIn(*s.Formlogin, "01-Vendas", "1 - Administrador", "admin", kPaintShop);
  ASSERT_TRUE(s.menu1->visible());
  std::vector<std::string> shownReports;
  app.setModalHandler("ReportPreview", [&](forms::Form& f) {
    shownReports.push_back(f.caption());
    f.close();
  });

  // The NF-e settings, made on the screen.
  configureOnScreen(s, "BELA VISTA TINTAS E FERRAGENS LTDA:31572604000136");

  // The paint shop's sale, from the desk to the state.
  std::string situation;
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
    situation = static_cast<invoices::TfrmExemplo&>(f).lblSituacao.caption();
    f.close();
  });
  app.setModalHandler("TFormdoc", [&](forms::Form& f) {
    auto& desk = static_cast<invoices::TFormdoc&>(f);
    ASSERT_TRUE(desk.editpesquisa.userSetText("Maria"));
    ASSERT_TRUE(desk.btnpesqDOC.userClick());
    ASSERT_EQ(desk.qcontarec.recordCount(), 1);
    ASSERT_TRUE(desk.DBGrid1.userDblClickRow(0));
    ASSERT_TRUE(desk.BitBtn1.userClick());  // "N.F."
    ASSERT_EQ(desk.pgdoc.activePageIndex(), invoices::TFormdoc::kNfe);
    ASSERT_TRUE(desk.BitBtn30.userClick());  // "Calcular"
    ASSERT_TRUE(desk.BitBtn34.userClick());  // "Emitir NF-e"
    EXPECT_EQ(desk.pgdoc.activePageIndex(), invoices::TFormdoc::kPedidos);
    f.close();
  });
  ASSERT_TRUE(s.menu1->bt9.userClick());
  dialogs.verifyAllConsumed();
  EXPECT_EQ(situation.substr(0, 3), "100") << situation;

  // What the road left: the invoice with its key and protocol, the sale's
  // receivable carrying its number, and the authorised NF-e kept.
  db::Transaction& tr = program.conexao().IB_TVKTAB;
  const auto text = [&](const char* sql) { return db::toText(db::selectValue(tr, sql)); };
  const std::string key = text("select chave from notas where empresa=2 and nota=1 and cancelada is null");
  ASSERT_EQ(key.size(), 44u);
  EXPECT_EQ(text("select char_length(protocolo) from notas where empresa=2 and nota=1"), "15");
  EXPECT_EQ(text("select count(*) from contarec r join clientes c on c.codigo=r.codcli where c.nome starting with "
                 "'Maria' and r.nota=1 and r.chavenfe=(select chave from notas where empresa=2 and nota=1)"),
            "1");
  const fs::path stored = storedXmlFolder(2) / (key + "-nfe.xml");
  ASSERT_TRUE(fs::exists(stored));
  const std::string check = "xmllint --noout --schema '" + std::string(SHARED_SCHEMAS) +
                            "/PL_009_V4/procNFe_v4.00.xsd' '" + stored.string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0);
  std::ifstream in(stored, std::ios::binary);
  const std::string proc(std::istreambuf_iterator<char>(in), {});
  EXPECT_TRUE(nfe::test::assinaturaConfere(proc));
  EXPECT_NE(proc.find("<natOp>Venda 30 dias</natOp>"), std::string::npos);
  // The paint shop highlights its ICMS: 18 % of 426,88.
  const std::size_t totals = proc.find("<ICMSTot>");
  ASSERT_NE(totals, std::string::npos);
  EXPECT_EQ(proc.substr(totals, proc.find("</vICMS>", totals) - totals), "<ICMSTot><vBC>426.88</vBC><vICMS>76.84");
  EXPECT_NE(proc.find("<cStat>100</cStat>"), std::string::npos);
  EXPECT_EQ(shownReports, std::vector<std::string>{"Visualização de impressão - DANFE"})
      << "the DANFE of the authorised NF-e, previewed once";
}

// The main shop's two sales from the desk, without SQL: the partly paid one
// (the first of its three instalments settled) goes out as it stands, its
// later due dates kept and only the open instalments billed; the overdue one
// is refused, reprogrammed with "Novo Vcto" and goes out without drafting
// or computing again.
TEST_F(NfeRoadTest, TheMainShopsPartlyPaidAndOverdueSalesReachAuthorisedNfes) {
  Program program(app);
  core::Session& s = program.session();
  logInToTheMainShop(s);

  db::Transaction& tr = program.conexao().IB_TVKTAB;
  const auto text = [&](const std::string& sql) { return db::toText(db::selectValue(tr, sql)); };
  const auto dues = [&](const char* client) {
    return text(std::string("select list(r.vencto, ' ') from contarec r join clientes c on c.codigo=r.codcli where "
                            "c.nome starting with '") + client + "'");
  };
  const std::string horizonteDues = dues("Construtora Horizonte");
  std::vector<std::string> situations;
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
    situations.push_back(static_cast<invoices::TfrmExemplo&>(f).lblSituacao.caption());
    f.close();
  });
  const Date overdue = addDays(today(), -12), due = addDays(today(), 10);
  app.setModalHandler("TFormdoc", [&](forms::Form& f) {
    auto& desk = static_cast<invoices::TFormdoc&>(f);
    for (const char* client : {"Construtora Horizonte", "Depósito São Jorge"}) {
      SCOPED_TRACE(client);
      ASSERT_TRUE(desk.editpesquisa.userSetText(client));
      ASSERT_TRUE(desk.btnpesqDOC.userClick());
      ASSERT_GE(desk.qcontarec.recordCount(), 1);
      ASSERT_TRUE(desk.DBGrid1.userDblClickRow(0));
      ASSERT_TRUE(desk.BitBtn1.userClick());  // "N.F."
      ASSERT_TRUE(desk.BitBtn30.userClick());  // "Calcular"
      if (std::string(client) == "Depósito São Jorge") reprogramOverdue(desk, overdue, due);
      ASSERT_TRUE(desk.BitBtn34.userClick());  // "Emitir NF-e"
      dialogs.verifyAllConsumed();
      EXPECT_EQ(desk.pgdoc.activePageIndex(), invoices::TFormdoc::kPedidos);
    }
    f.close();
  });
  ASSERT_TRUE(s.menu1->bt9.userClick());
  dialogs.verifyAllConsumed();
  ASSERT_EQ(situations.size(), 2u);
  for (const std::string& situation : situations) EXPECT_EQ(situation.substr(0, 3), "100") << situation;

  EXPECT_EQ(dues("Construtora Horizonte"), horizonteDues) << "every due date kept";
  const std::string saoJorgeDues = dues("Depósito São Jorge");
  EXPECT_NE(saoJorgeDues.find(toIso(due)), std::string::npos) << saoJorgeDues;
  EXPECT_EQ(saoJorgeDues.find(toIso(overdue)), std::string::npos) << saoJorgeDues;
  const auto stored = [&](const char* client) {
    const std::string key = text(std::string("select first 1 r.chavenfe from contarec r join clientes c on "
                                             "c.codigo=r.codcli where r.chavenfe is not null and c.nome starting with '") + client + "'");
    std::ifstream in(storedXmlFolder(1) / (key + "-nfe.xml"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string horizonte = stored("Construtora Horizonte");
  ASSERT_NE(horizonte.find("<cStat>100</cStat>"), std::string::npos);
  EXPECT_TRUE(nfe::test::xmllintAceita(horizonte, std::string(SHARED_SCHEMAS) + "/PL_009_V4/procNFe_v4.00.xsd"));
  // The instalment settled before the invoice is no duplicate.
  std::vector<std::string> dVenc;
  for (std::size_t at = horizonte.find("<dVenc>"); at != std::string::npos; at = horizonte.find("<dVenc>", at + 1))
    dVenc.push_back(horizonte.substr(at + 7, 10));
  EXPECT_EQ(dVenc, (std::vector<std::string>{toIso(addDays(today(), 25)), toIso(addDays(today(), 55))}));
  EXPECT_NE(horizonte.find("<vLiq>824.70</vLiq>"), std::string::npos);
  const std::string saoJorge = stored("Depósito São Jorge");
  EXPECT_NE(saoJorge.find("<cStat>100</cStat>"), std::string::npos);
  EXPECT_NE(saoJorge.find("<dVenc>" + toIso(due) + "</dVenc>"), std::string::npos);
}

// "Emitir NF-e" before the company's NF-e settings were made: the desk
// points to the window that makes them, and nothing is issued: the draft
// keeps no number, the NF-e window never opens. What the message says the
// user meets on the way to the menu holds: the desk closed, the draft is
// gone and the orders are still selected for "Selec.".
TEST_F(NfeRoadTest, EmittingBeforeTheSettingsPointsToConfiguracoesDaNfe) {
  Program program(app);
  core::Session& s = program.session();
  s.Formlogin->show();
  test_app::logIn(*s.Formlogin, "01-Vendas", "1 - Administrador", "admin", test_app::kDemoCompany);
  ASSERT_TRUE(s.menu1->visible());
  bool nfeWindow = false;
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
    nfeWindow = true;
    f.close();
  });
  app.setModalHandler("TFormdoc", [&](forms::Form& f) {
    auto& desk = static_cast<invoices::TFormdoc&>(f);
    ASSERT_TRUE(desk.editpesquisa.userSetText("Construtora Horizonte"));
    ASSERT_TRUE(desk.btnpesqDOC.userClick());
    ASSERT_TRUE(desk.DBGrid1.userDblClickRow(0));
    ASSERT_TRUE(desk.BitBtn1.userClick());   // "N.F."
    ASSERT_TRUE(desk.BitBtn30.userClick());  // "Calcular"
    dialogs.expectMessage(invoices::notConfiguredMessage(1));
    ASSERT_TRUE(desk.BitBtn34.userClick());  // "Emitir NF-e"
    EXPECT_EQ(desk.pgdoc.activePageIndex(), invoices::TFormdoc::kNfe) << "the draft stays on screen";
    f.close();
  });
  ASSERT_TRUE(s.menu1->bt9.userClick());
  dialogs.verifyAllConsumed();
  EXPECT_FALSE(nfeWindow);
  EXPECT_NE(invoices::notConfiguredMessage(1).find("Configurações da NF-e"), std::string::npos);
  db::Transaction& tr = program.conexao().IB_TVKTAB;
  EXPECT_EQ(db::toInt64(db::selectValue(tr, "select count(*) from notas where chave is not null")), 0)
      << "no key, no number taken";
  const std::string said = invoices::notConfiguredMessage(1);
  for (const char* part : {"a nota em rascunho é desfeita", "os pedidos continuam selecionados", "Selec."})
    EXPECT_NE(said.find(part), std::string::npos) << part;
  EXPECT_EQ(db::toInt64(db::selectValue(tr, "select count(*) from notas where cancelada='X'")), 0);
  EXPECT_GT(db::toInt64(db::selectValue(tr, "select count(*) from contarec where selecionai=1")), 0);
}

// The overdue order of the guide's road (order 3, the main shop's) goes out
// after "Novo Vcto": the terminal keeps no mark of it, on receivables or
// lines. Orders of the two companies marked together make no draft: "N.F."
// names the other company's order; and a draft of the main shop does not go
// over to the paint shop through its company box.
TEST_F(NfeRoadTest, AfterTheNovoVctoRoadNoMarkStaysAndTwoCompaniesNeverShareADraft) {
  Program program(app);
  core::Session& s = program.session();
  logInToTheMainShop(s);
  db::Transaction& tr = program.conexao().IB_TVKTAB;
  const auto count = [&](const std::string& sql) { return db::toInt64(db::selectValue(tr, sql)); };
  std::string situation;
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
    situation = static_cast<invoices::TfrmExemplo&>(f).lblSituacao.caption();
    f.close();
  });
  const Date overdue = addDays(today(), -12), due = addDays(today(), 10);
  const auto mark = [](invoices::TFormdoc& desk, const char* client) {
    ASSERT_TRUE(desk.pgdoc.userSelectPage(desk.tspedidos));
    ASSERT_TRUE(desk.editpesquisa.userSetText(client));
    ASSERT_TRUE(desk.btnpesqDOC.userClick());
    ASSERT_GE(desk.qcontarec.recordCount(), 1);
    ASSERT_TRUE(desk.DBGrid1.userDblClickRow(0));
  };
  app.setModalHandler("TFormdoc", [&](forms::Form& f) {
    auto& desk = static_cast<invoices::TFormdoc&>(f);
    mark(desk, "Depósito São Jorge");
    ASSERT_TRUE(desk.BitBtn1.userClick());   // "N.F."
    ASSERT_TRUE(desk.BitBtn30.userClick());  // "Calcular"
    reprogramOverdue(desk, overdue, due);
    ASSERT_TRUE(desk.BitBtn34.userClick());  // "Emitir NF-e"
    dialogs.verifyAllConsumed();
    EXPECT_EQ(situation.substr(0, 3), "100") << situation;
    EXPECT_EQ(count("select count(*) from contarec where selecionai is not null"), 0);
    EXPECT_EQ(count("select count(*) from itenspedido where selecionai is not null"), 0);
    // The list still stands on order 3 ("Novo Vcto" searched it), without a
    // mark, its search in view as the guide has it.
    EXPECT_EQ(desk.pgdoc.activePageIndex(), invoices::TFormdoc::kPedidos);
    EXPECT_EQ(desk.pgpesq.activePageIndex(), 0) << "\"Pesquisa\"";
    ASSERT_EQ(desk.qcontarec.recordCount(), 1);
    EXPECT_EQ(desk.qcontarec.fieldByName("SELECIONAI").asInt64(), 0);

    // Order 3 marked again from that list, then the paint shop's order 4:
    // "N.F." names the order of the other company and drafts nothing.
    const std::int64_t drafts = count("select count(*) from notas");
    ASSERT_TRUE(desk.DBGrid1.userDblClickRow(0));
    ASSERT_TRUE(desk.edpedido.userSetText(""));  // "Pedido" emptied, as the guide says
    mark(desk, "Maria");
    const std::string otherCompany = "Uma nota leva pedidos de uma só empresa: a nota é da empresa 1 e o pedido 4 "
                                     "(empresa 2) é de outra. Desmarque-o e pressione N.F. de novo.";
    dialogs.expectMessage(otherCompany);
    ASSERT_TRUE(desk.BitBtn1.userClick());  // "N.F."
    EXPECT_EQ(count("select count(*) from notas"), drafts) << "no draft";
    // Order 2 beside order 4 is refused the same way.
    ASSERT_TRUE(desk.pgdoc.userSelectPage(desk.tspedidos));
    ASSERT_TRUE(desk.BitBtn19.userClick());  // "Limpar seleção"
    mark(desk, "Construtora Horizonte");
    mark(desk, "Maria");
    dialogs.expectMessage(otherCompany);
    ASSERT_TRUE(desk.BitBtn1.userClick());
    EXPECT_EQ(count("select count(*) from notas"), drafts) << "no draft";
    // Order 2 alone is drafted for its company, which the company box keeps.
    mark(desk, "Maria");  // unmarked
    ASSERT_TRUE(desk.BitBtn1.userClick());
    ASSERT_EQ(count("select count(*) from notas where cancelada='X' and empresa=1"), 1);
    // The clerk changed the box, not a mark: the message says what became of it.
    dialogs.expectMessage(
        "A nota continua da empresa 1: uma nota leva pedidos de uma só empresa, e o pedido 2 (empresa 1) selecionado "
        "não é da empresa 2. Para uma nota da empresa 2, selecione pedidos dela e pressione N.F.");
    ASSERT_TRUE(desk.DBLookupComboBox9.userSelectText("Bela Vista Tintas e Ferragens Ltda"));
    EXPECT_EQ(count("select count(*) from notas where cancelada='X' and empresa=1"), 1) << "the draft stays";
    EXPECT_EQ(db::toInt64(desk.DBLookupComboBox9.keyValue()), 1) << "the box shows the draft's company";
    EXPECT_EQ(count("select count(*) from notas where cancelada='X' and empresa=2"), 0);
    ASSERT_TRUE(desk.pgdoc.userSelectPage(desk.tspedidos));
    ASSERT_TRUE(desk.pgpesq.userSelectPage(desk.tsvencto));
    ASSERT_TRUE(desk.pgdoc.userSelectPage(desk.tsnfe));
    f.close();
  });
  ASSERT_TRUE(s.menu1->bt9.userClick());
  dialogs.verifyAllConsumed();
  // Opened again, the desk shows "Pedidos de venda" on "Pesquisa", whatever page it was left on.
  app.setModalHandler("TFormdoc", [&](forms::Form& f) {
    auto& desk = static_cast<invoices::TFormdoc&>(f);
    EXPECT_EQ(desk.pgdoc.activePageIndex(), invoices::TFormdoc::kPedidos);
    EXPECT_EQ(desk.pgpesq.activePageIndex(), 0);
    f.close();
  });
  ASSERT_TRUE(s.menu1->bt9.userClick());
}

// An NF-e sent while the state's service drops the connection, and whose
// key the state cannot be asked about either, waits for its answer: the
// terminal that issued it marks, drafts and releases nothing else, and each
// refusal points to "Pendentes" of the NF-e window. Once the state answers
// there, the terminal goes on.
TEST_F(NfeRoadTest, AnNfeWithoutTheStatesAnswerHoldsItsTerminalUntilPendentesSettlesIt) {
  Program program(app);
  core::Session& s = program.session();
  logInToTheMainShop(s);
  db::Transaction& tr = program.conexao().IB_TVKTAB;
  const auto count = [&](const std::string& sql) { return db::toInt64(db::selectValue(tr, sql)); };
  dialogs.setAcceptUnscriptedMessages(true);
  const auto scenario = [&](const char* json) { std::ofstream(log.string() + ".cenario") << json; };
  scenario(R"({"em_processamento": 0, "falha": "queda", "falha_consulta": "queda"})");
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) { f.close(); });
  const auto list = [](invoices::TFormdoc& desk, const char* client) {
    ASSERT_TRUE(desk.pgdoc.userSelectPage(desk.tspedidos));
    ASSERT_TRUE(desk.editpesquisa.userSetText(client));
    ASSERT_TRUE(desk.btnpesqDOC.userClick());
    ASSERT_GE(desk.qcontarec.recordCount(), 1);
  };
  const auto held = [&] {
    const std::vector<std::string> shown = dialogs.texts(forms::DialogKind::Message);
    return std::count_if(shown.begin(), shown.end(), [](const std::string& m) {
      return m.find("aguarda a resposta da SEFAZ") != std::string::npos && m.find("\"Pendentes\"") != std::string::npos;
    });
  };
  app.setModalHandler("TFormdoc", [&](forms::Form& f) {
    auto& desk = static_cast<invoices::TFormdoc&>(f);
    list(desk, "Construtora Horizonte");
    ASSERT_TRUE(desk.DBGrid1.userDblClickRow(0));
    ASSERT_TRUE(desk.BitBtn1.userClick());   // "N.F."
    ASSERT_TRUE(desk.BitBtn30.userClick());  // "Calcular"
    ASSERT_TRUE(desk.BitBtn34.userClick());  // "Emitir NF-e": sent, no answer
    ASSERT_EQ(count("select count(*) from notas where empresa=1 and char_length(trim(chave))=44 and "
                    "coalesce(protocolo,'')='' and coalesce(cancelada,'')=''"),
              1)
        << "issued, its key kept, no protocol";
    const std::int64_t marks = count("select count(*) from contarec where selecionai is not null");

    // Marking (a double click, "Selecionar"), "N.F.", a new due date and
    // the releases ("Limpar seleção", "Sair") are refused.
    list(desk, "Depósito São Jorge");
    ASSERT_TRUE(desk.DBGrid1.userDblClickRow(0));
    ASSERT_TRUE(desk.BitBtn10.userClick());  // "Selecionar"
    ASSERT_TRUE(desk.BitBtn1.userClick());   // "N.F."
    ASSERT_TRUE(desk.pgdoc.userSelectPage(desk.tspedidos));
    ASSERT_TRUE(desk.BitBtn19.userClick());  // "Limpar seleção"
    ASSERT_TRUE(desk.pgpesq.userSelectPage(desk.tsvencto));
    ASSERT_TRUE(desk.BitBtn7.userClick());  // "Novo Vcto"
    ASSERT_TRUE(desk.pgdoc.userSelectPage(desk.tsnfe));
    ASSERT_TRUE(desk.btnsairNFe.userClick());  // "Sair"
    EXPECT_EQ(held(), 6);
    EXPECT_EQ(count("select count(*) from contarec where selecionai is not null"), marks);
    EXPECT_EQ(count("select count(*) from notas where cancelada='X'"), 0) << "nothing drafted";
    f.close();
  });
  ASSERT_TRUE(s.menu1->bt9.userClick());

  // "Pendentes" asks the state again, which answers now.
  consultPendentes(s);
  EXPECT_EQ(count("select count(*) from notas where empresa=1 and char_length(trim(protocolo))=15"), 1);

  const std::size_t before = held();
  app.setModalHandler("TFormdoc", [&](forms::Form& f) {
    auto& desk = static_cast<invoices::TFormdoc&>(f);
    list(desk, "Depósito São Jorge");
    ASSERT_TRUE(desk.DBGrid1.userDblClickRow(0));
    ASSERT_TRUE(desk.BitBtn1.userClick());  // "N.F."
    EXPECT_EQ(count("select count(*) from notas where cancelada='X'"), 1) << "drafted";
    f.close();
  });
  ASSERT_TRUE(s.menu1->bt9.userClick());
  EXPECT_EQ(static_cast<std::size_t>(held()), before) << "the terminal goes on";
}

// A failed emission's messages open over the NF-e window the desk opened,
// which stays in front of the desk: the emission starts once the window is
// in front, not while the desk still is.
TEST_F(NfeRoadTest, AFailedEmissionsMessagesOpenOverTheNfeWindowInFrontOfTheDesk) {
  Program program(app);
  core::Session& s = program.session();
  logInToTheMainShop(s);
  dialogs.setAcceptUnscriptedMessages(true);
  std::ofstream(log.string() + ".cenario") << R"({"em_processamento": 0, "falha": "queda", "falha_consulta": "queda"})";
  std::size_t first = 0, last = 0;
  std::string inFront;
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
    last = dialogs.fronts.size();
    inFront = app.activeForm() ? app.activeForm()->name() : "";
    f.close();
  });
  app.setModalHandler("TFormdoc", [&](forms::Form& f) {
    auto& desk = static_cast<invoices::TFormdoc&>(f);
    draftAndCompute(desk, "Construtora Horizonte");
    first = dialogs.fronts.size();
    ASSERT_TRUE(desk.BitBtn34.userClick());  // "Emitir NF-e": sent, no answer
    f.close();
  });
  ASSERT_TRUE(s.menu1->bt9.userClick());
  ASSERT_GT(last, first) << "the failed emission said why";
  for (std::size_t i = first; i < last; ++i)
    EXPECT_EQ(dialogs.fronts[i], "TfrmExemplo") << dialogs.shown()[i].text;
  EXPECT_EQ(inFront, "TfrmExemplo");
}

// One sale, one fiscal document. Admin on 01-Vendas, company 1: a coupon of
// the Construtora's order is built in the SAT window and copied; the order
// goes out as an NF-e while the state's service drops the connection (its
// key kept, no protocol). Then every road that issues a fiscal document for
// an order or marks one for it is walked from the menu, on the terminal
// that issued the NF-e and on 02-Caixa, and each is refused with the desk's
// message pointing to "Pendentes"; nothing is marked or couponed. Once
// "Pendentes" has the NF-e authorised, the order takes no coupon either,
// while another order takes its coupon and the order its marks again.
TEST_F(NfeRoadTest, AnNfeAwaitingTheStateHoldsEveryRoadToAnotherFiscalDocumentOfItsSale) {
  ::setenv("LUMENAR_INSTALL_DIR", NFE_INSTALL_DIR, 1);
  fs::remove(programDir() / "cfesatConfig.ini");
  Program program(app);
  core::Session& s = program.session();
  logInToTheMainShop(s);
  db::Transaction& tr = program.conexao().IB_TVKTAB;
  const auto text = [&](const std::string& sql) { return db::toText(db::selectValue(tr, sql)); };
  const auto scenario = [&](const char* json) { std::ofstream(log.string() + ".cenario") << json; };
  const std::string pedido = text("select min(r.pedido) from contarec r join clientes c on c.codigo=r.codcli where "
                                  "r.pedido>1 and c.nome starting with 'Construtora Horizonte'");
  const std::string other = text("select min(r.pedido) from contarec r join clientes c on c.codigo=r.codcli where "
                                 "r.pedido>1 and c.nome starting with 'Depósito São Jorge'");
  ASSERT_NE(pedido, other);
  const fs::path device = fs::path(NFE_INSTALL_DIR) / "libsat_simulado.so";
  ASSERT_TRUE(fs::exists(device)) << device;

  // The SAT settings made on the screen, and the order's coupon built and
  // copied (its text kept) before the NF-e goes out.
  std::string builtCoupon;
  app.setModalHandler("Tfrmprincipal", [&](forms::Form& f) {
    auto& w = static_cast<sat::Tfrmprincipal&>(f);
    test_app::typeSatSettings(w, device);
    dialogs.expectInput(pedido, "Pedido").expectInput("", "CPF/CNPJ");
    ASSERT_TRUE(w.btnGerarViaDataSet.userClick());  // "2 - Gerar Cupom S@T"
    builtCoupon = w.mmoRetornoSat.text();
    f.close();
  });
  ASSERT_TRUE(s.menu1->btp2.userClick());
  dialogs.verifyAllConsumed();
  ASSERT_NE(builtCoupon.find("<CFe"), std::string::npos) << builtCoupon;

  // The NF-e of the order, sent while the state's service drops the connection.
  dialogs.setAcceptUnscriptedMessages(true);
  scenario(R"({"em_processamento": 0, "falha": "queda", "falha_consulta": "queda"})");
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) { f.close(); });
  app.setModalHandler("TFormdoc", [&](forms::Form& f) {
    auto& desk = static_cast<invoices::TFormdoc&>(f);
    draftAndCompute(desk, "Construtora Horizonte");
    ASSERT_TRUE(desk.BitBtn34.userClick());  // "Emitir NF-e": sent, no answer
    f.close();
  });
  ASSERT_TRUE(s.menu1->bt9.userClick());
  const std::optional<invoices::PendingNfe> waiting = invoices::awaitingState(tr, "01-Vendas");
  ASSERT_TRUE(waiting.has_value()) << "the NF-e awaits the state";
  ASSERT_EQ(text("select count(*) from contarec where pedido=" + pedido + " and chavenfe='" + waiting->chave + "'"),
            text("select count(*) from contarec where pedido=" + pedido + " and nota=" + std::to_string(waiting->nota)))
      << "written back on the order's receivables";
  // The desk, which drafts from its terminal's marks, is held as a terminal;
  // every other road holds the sale alone, on any terminal.
  const std::string held = invoices::awaitingStateMessage(*waiting);
  const std::string heldSale = "A nota " + std::to_string(waiting->nota) + " (chave " + waiting->chave +
                               ") do pedido " + pedido +
                               ", emitida no terminal 01-Vendas, aguarda a resposta da SEFAZ: consulte-a na tela da "
                               "NF-e, página \"Pendentes\", antes de emitir outro documento fiscal desta venda, "
                               "selecioná-la ou excluí-la.";
  const std::string stands = "O pedido " + pedido + " já tem a NF-e autorizada da nota " +
                             std::to_string(waiting->nota) + " (chave " + waiting->chave +
                             "): uma venda com NF-e não recebe também o cupom S@T.";

  // What a refused road leaves: no coupon, no mark, no draft, no UniSAT request.
  const auto state = [&] {
    return text("select count(*) from contarec where coalesce(cupom,0)<>0") + " " +
           text("select count(*) from itenspedido where coalesce(cupom,0)<>0") + " " +
           text("select count(*) from contarec where selecionai is not null") + " " +
           text("select count(*) from itenspedido where selecionai is not null") + " " +
           text("select count(*) from notas") + " " +
           std::to_string(fs::exists(mapPath(R"(c:\Sat\envio)") / (pedido + "-Sat.xml")));
  };
  const std::string untouched = state();
  ASSERT_EQ(untouched.substr(0, 8), "0 0 0 0 ") << untouched;

  // The windows a road passes through, each opened from the menu (or from
  // the window before it) and closed after its steps.
  using Steps = std::function<void()>;
  const auto sat = [&](const std::function<void(sat::Tfrmprincipal&)>& steps) {
    app.setModalHandler("Tfrmprincipal", [&, steps](forms::Form& f) {
      steps(static_cast<sat::Tfrmprincipal&>(f));
      f.close();
    });
  };
  const auto cash = [&](const std::string& order, const std::function<void(finance::TFormcaixa&)>& steps) {
    app.setModalHandler("TFormcaixa", [&, order, steps](forms::Form& f) {
      auto& w = static_cast<finance::TFormcaixa&>(f);
      w.vpedido.setText(order);
      ASSERT_TRUE(w.btnpesquisar.userClick());
      ASSERT_GE(w.qreceber.recordCount(), 1) << "order " << order;
      steps(w);
      f.close();
    });
  };
  const auto desk = [&](const std::function<void(invoices::TFormdoc&)>& steps) {
    app.setModalHandler("TFormdoc", [&, steps](forms::Form& f) {
      auto& d = static_cast<invoices::TFormdoc&>(f);
      ASSERT_TRUE(d.editpesquisa.userSetText("Construtora Horizonte"));
      ASSERT_TRUE(d.btnpesqDOC.userClick());
      ASSERT_GE(d.qcontarec.recordCount(), 1);
      steps(d);
      f.close();
    });
  };
  const auto receivables = [&](const std::function<void(finance::TFormctarec&)>& steps) {
    app.setModalHandler("TFormctarec", [&, steps](forms::Form& f) {
      auto& r = static_cast<finance::TFormctarec&>(f);
      ASSERT_TRUE(r.edpedido.userSetText(pedido));
      ASSERT_TRUE(r.btnpesq.userClick());
      ASSERT_GE(r.qrecebe.recordCount(), 1);
      steps(r);
      f.close();
    });
  };
  // The press the hold refuses, its question answered Yes first.
  const auto refusedFor = [&](const std::string& why, forms::Control& press, const char* question = nullptr) {
    if (question) dialogs.expectQuestion(question, forms::DialogResult::Yes);
    dialogs.expectMessage(why);
    ASSERT_TRUE(press.userClick());
  };
  const auto refused = [&](forms::Control& press, const char* question = nullptr) {
    refusedFor(heldSale, press, question);
  };
  // "2 - Gerar Cupom S@T" of an order typed, and its refusal.
  const auto couponOf = [&](const std::string& order, const std::string& why) {
    return [&, order, why](sat::Tfrmprincipal& w) {
      dialogs.expectInput(order, "Pedido").expectMessage(why);
      ASSERT_TRUE(w.btnGerarViaDataSet.userClick());
    };
  };
  // A coupon number typed on the desk's "Documento" page, and its refusal.
  const auto typedCoupon = [&](const std::string& why) {
    return [&, why](invoices::TFormdoc& d) {
      dialogs.expectMessage(why);
      ASSERT_TRUE(d.pgdoc.userSelectPage(d.tsdocumento));
      ASSERT_TRUE(d.dbcupom.setFocus());
      ASSERT_TRUE(d.dbcupom.userSetText("798084"));
      ASSERT_TRUE(d.pgdoc.userSelectPage(d.tspedidos));
    };
  };
  // Each window from the menu: the SAT window, the documents desk, the cash
  // desk, the receivables.
  const auto fromMenu = [&](forms::Control& button) {
    return [&button] { ASSERT_TRUE(button.userClick()); };
  };
  const auto then = [](Steps set, Steps open) { return [set, open] { set(); open(); }; };
  core::Tmenu1& menu = *s.menu1;
  const auto satRoad = [&](std::function<void(sat::Tfrmprincipal&)> steps) {
    return then([&, steps] { sat(steps); }, fromMenu(menu.btp2));
  };
  const auto deskRoad = [&](std::function<void(invoices::TFormdoc&)> steps) {
    return then([&, steps] { desk(steps); }, fromMenu(menu.bt9));
  };
  const auto cashRoad = [&](std::string order, std::function<void(finance::TFormcaixa&)> steps) {
    return then([&, order, steps] { cash(order, steps); }, fromMenu(menu.bt5));
  };
  const auto receivablesRoad = [&](std::function<void(finance::TFormctarec&)> steps) {
    return then([&, steps] { receivables(steps); }, fromMenu(menu.btp3));
  };
  // The coupon built before the NF-e, pasted back, and the press that sends it.
  const auto builtAndSent = [&](std::function<forms::Control&(sat::Tfrmprincipal&)> press) {
    return [&, press](sat::Tfrmprincipal& w) {
      ASSERT_TRUE(w.mmoRetornoSat.userSetText(builtCoupon));
      refused(press(w));
    };
  };

  struct Road {
    const char* name;
    Steps walk;
  };
  // The sends of the coupon built before come first: a new build forgets it.
  const std::vector<Road> onTheIssuingTerminal = {
      {"SAT window, \"4 - Enviar Dados Venda\" of the coupon built before the NF-e",
       satRoad(builtAndSent([](sat::Tfrmprincipal& w) -> forms::Control& { return w.btnEnviarDadosVenda; }))},
      {"SAT window, \"3 - Enviar UniSAT\" of the coupon built before the NF-e",
       satRoad(builtAndSent([](sat::Tfrmprincipal& w) -> forms::Control& { return w.Button1; }))},
      {"SAT window from the menu, the order typed", satRoad(couponOf(pedido, heldSale))},
      {"documents desk, its \"SAT\"", deskRoad([&](invoices::TFormdoc& d) {
         sat(couponOf(pedido, heldSale));
         ASSERT_TRUE(d.pgopdoc.userSelectPage(d.tsopnota));
         ASSERT_TRUE(d.btnsat.userClick());
       })},
      {"documents desk, a coupon typed on \"Documento\"", deskRoad(typedCoupon(heldSale))},
      {"documents desk, marking the order (the N.F. and paper invoice's first step)",
       deskRoad([&](invoices::TFormdoc& d) {
         dialogs.expectMessage(held);
         ASSERT_TRUE(d.DBGrid1.userDblClickRow(0));
       })},
      {"documents desk, \"N.F.\" (the NF-e's and the paper invoice's draft)",
       deskRoad([&](invoices::TFormdoc& d) {
         ASSERT_TRUE(d.pgopdoc.userSelectPage(d.tsopnota));
         refusedFor(held, d.BitBtn1);
       })},
      {"documents desk, \"Boleto\"", deskRoad([&](invoices::TFormdoc& d) {
         ASSERT_TRUE(d.pgopdoc.userSelectPage(d.tsopped));
         refusedFor(held, d.BitBtn4);
       })},
      {"cash desk, \"F2-Selec.\" on the order's title",
       cashRoad(pedido, [&](finance::TFormcaixa& w) { refused(w.BitBtn18); })},
      // Marked and unmarked: the NF-e holds its own sale, not the cash desk.
      {"cash desk, \"F2-Selec.\" twice on another order's title", cashRoad(other, [&](finance::TFormcaixa& w) {
         ASSERT_TRUE(w.BitBtn18.userClick());
         ASSERT_TRUE(w.BitBtn18.userClick());
       })},
      {"cash desk, \"Selecionar\" (every listed title)",
       cashRoad(pedido, [&](finance::TFormcaixa& w) { refused(w.BitBtn15, "Deseja realmente SELECIONAR tudo ?"); })},
      {"cash desk, its \"SAT\"", cashRoad(pedido, [&](finance::TFormcaixa& w) {
         sat(couponOf(pedido, heldSale));
         ASSERT_TRUE(w.btp2.userClick());
       })},
      {"receivables, a double click on the order's title", receivablesRoad([&](finance::TFormctarec& r) {
         dialogs.expectMessage(heldSale);
         ASSERT_TRUE(r.dbreceber.userDblClickRow(0));
       })},
      {"receivables, \"Sel.Geral\" with the sale's lines", receivablesRoad([&](finance::TFormctarec& r) {
         refused(r.BitBtn3, "Deseja Selecionar/Desmarcar todos os titulos listados ?");
       })},
      {"sold items (\"Tabelas\"), \"InformaNF\" on the order", [&] {
         app.setModalHandler("TFormitensvda", [&](forms::Form& f) {
           auto& w = static_cast<sales::TFormitensvda&>(f);
           w.chper.setChecked(false);
           w.Edit1.setText(pedido);
           ASSERT_TRUE(w.btnpesquisar.userClick());
           ASSERT_GE(w.itens.recordCount(), 1);
           refused(w.BitBtn13);
           f.close();
         });
         app.setModalHandler("TFormtabela", [&](forms::Form& f) {
           auto& h = static_cast<core::TFormtabela&>(f);
           ASSERT_TRUE(h.entry("menuitensvda")->userClick());
           ASSERT_TRUE(h.entry("Sair1")->userClick());
         });
         ASSERT_TRUE(menu.bt3.userClick());
       }},
      {"counter, its cash desk, \"F2-Selec.\"", [&] {
         auto* hub = app.findForm<sales::TFrmpendentes>("TFrmpendentes");
         auto* counter = app.findForm<sales::TFormbalcao>("TFormbalcao");
         cash(pedido, [&](finance::TFormcaixa& w) { refused(w.BitBtn18); });
         app.setModalHandler("TFormbalcao", [&](forms::Form&) {
           ASSERT_TRUE(counter->btcaixa.userClick());
           ASSERT_TRUE(counter->userKeyDown(forms::VK_F9));
         });
         app.setModalHandler("TFrmpendentes", [&](forms::Form&) {
           ASSERT_TRUE(hub->vbalcao.userClick());
           ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
           hub->close();
         });
         ASSERT_TRUE(menu.bt1.userClick());
       }},
  };
  // On 02-Caixa the order's NF-e holds the order, not the terminal.
  const std::vector<Road> onAnotherTerminal = {
      {"02-Caixa: SAT window from the menu, the order typed", satRoad(couponOf(pedido, heldSale))},
      {"02-Caixa: documents desk, marking the order", deskRoad([&](invoices::TFormdoc& d) {
         dialogs.expectMessage(heldSale);
         ASSERT_TRUE(d.DBGrid1.userDblClickRow(0));
       })},
      {"02-Caixa: documents desk, a coupon typed on \"Documento\"", deskRoad(typedCoupon(heldSale))},
      {"02-Caixa: cash desk, \"F2-Selec.\" on the order's title",
       cashRoad(pedido, [&](finance::TFormcaixa& w) { refused(w.BitBtn18); })},
      {"02-Caixa: receivables, a double click on the order's title", receivablesRoad([&](finance::TFormctarec& r) {
         dialogs.expectMessage(heldSale);
         ASSERT_TRUE(r.dbreceber.userDblClickRow(0));
       })},
  };
  const auto walk = [&](const std::vector<Road>& roads) {
    for (const Road& road : roads) {
      SCOPED_TRACE(road.name);
      road.walk();
      dialogs.verifyAllConsumed();
      EXPECT_EQ(state(), untouched) << "coupons, marks, invoices and UniSAT's request as they were";
    }
  };
  walk(onTheIssuingTerminal);
  ASSERT_TRUE(s.menu1->btp8.userClick());  // another user or terminal
  test_app::logIn(*s.Formlogin, "02-Caixa", "1 - Administrador", "admin", test_app::kDemoCompany);
  ASSERT_TRUE(s.menu1->visible());
  walk(onAnotherTerminal);

  // "Pendentes" asks the state again, which authorises the NF-e now.
  consultPendentes(s);
  ASSERT_EQ(text("select char_length(trim(protocolo)) from notas where codigo=" + std::to_string(waiting->codigo)),
            "15");

  // The NF-e stands: the order takes no coupon, by the SAT or typed.
  walk({{"02-Caixa, the NF-e authorised: SAT window from the menu, the order typed", satRoad(couponOf(pedido, stands))},
        {"02-Caixa, the NF-e authorised: cash desk, its \"SAT\"", cashRoad(pedido, [&](finance::TFormcaixa& w) {
           sat(couponOf(pedido, stands));
           ASSERT_TRUE(w.btp2.userClick());
         })},
        {"02-Caixa, the NF-e authorised: documents desk, a coupon typed on \"Documento\"",
         deskRoad(typedCoupon(stands))}});

  // Nothing else is held: another order takes its coupon, and the order its marks.
  satRoad([&](sat::Tfrmprincipal& w) {
    dialogs.expectInput(other, "Pedido").expectInput("", "CPF/CNPJ");
    ASSERT_TRUE(w.btnGerarViaDataSet.userClick());
    ASSERT_TRUE(w.btnEnviarDadosVenda.userClick());
  })();
  cashRoad(pedido, [&](finance::TFormcaixa& w) { ASSERT_TRUE(w.BitBtn18.userClick()); })();
  dialogs.verifyAllConsumed();
  EXPECT_NE(text("select count(*) from contarec where pedido=" + other + " and cupom>0"), "0");
  EXPECT_EQ(text("select count(*) from contarec where pedido=" + pedido + " and coalesce(cupom,0)<>0"), "0");
  EXPECT_NE(text("select count(*) from contarec where pedido=" + pedido + " and selecionai=2"), "0");
  ::unsetenv("LUMENAR_INSTALL_DIR");
}

}  // namespace
}  // namespace lumenar::app
