// The walk's fiscal world and its NF-e from the documents desk: the mock of
// the state's services, which answers each send as the step decides
// (authorised, still processing: the NF-e waits for "Pendentes", or denied)
// and keeps its own record of what it holds; the journals of the SAT device
// and of UniSAT; the keepers that read them into the walk's book. The CF-e
// roads are in shop_walk_coupons.cpp.
#include <filesystem>
#include <fstream>

#include "finance/titles/fiscal_hold.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_settings_window.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/db/statement.h"
#include "tests/app/program_fixture.h"
#include "tests/app/shop_walk_fiscal.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::app::walk {

namespace fs = std::filesystem;

// The mock state of one walk: its server, its request log (whose
// ".cenario" file the next answer reads, and beside which the state keeps
// its record, ".livro"); the journals the SAT device and UniSAT keep.
struct FiscalState {
  fs::path log, deviceJournal, uniSatJournal;
  std::unique_ptr<fiscal::testing::TestServer> server;
  ~FiscalState() {
    server.reset();
    Settings::instance().set("fiscal_hosts", "");
    Settings::instance().set("fiscal_ca_bundle", "");
    ::unsetenv("SAT_SIMULADO_DIARIO");
    Settings::instance().set("sat_printer", "");
  }
};

namespace {

FiscalState* current = nullptr;

}  // namespace

bool stateServiceUp() { return current != nullptr; }

void stateWillAnswer(const std::string& scenario) {
  if (current) std::ofstream(current->log.string() + ".cenario") << scenario;
}

std::filesystem::path satDevice() { return std::filesystem::path(PROGRAM_DIR) / "libsat_simulado.so"; }
std::filesystem::path uniSatJournal() { return current ? current->uniSatJournal : fs::path(); }

BookKeeper stateKeeper() {
  return {"o estado", {}, [](WalkWorld& w, Clerk& c) {
            if (w.fiscal) test::readStateRecord(w.fiscal->log.string() + ".livro", w.book.stateBook);
            w.book.stateBook.invoicing = 0;
            if (!c.purged().empty()) test::archivePurgedKeys(w.checker, w.book.stateBook);
          }};
}

BookKeeper deviceKeeper() {
  return {"o S@T", {}, [](WalkWorld& w, Clerk& c) {
            if (!w.fiscal) return;
            test::readDeviceJournal(w.fiscal->deviceJournal, "SAT", w.book.deviceBook);
            test::readDeviceJournal(w.fiscal->uniSatJournal, "UniSAT", w.book.deviceBook);
            if (!c.purged().empty()) test::archivePurgedCoupons(w.checker, w.book.deviceBook);
          }};
}

std::string someSale(Clerk& c) {
  // Now and then the sale a clerk built a coupon of and has not sent yet:
  // another road documents it meanwhile, and the send must find out.
  if (const std::vector<std::int64_t> built = salesBuiltNotSent(c); !built.empty() && c.rng.chance(25))
    return std::to_string(c.rng.pick(built));
  const bool fresh = c.rng.chance(75);
  const std::string where = fresh ? " and coalesce(cupom, 0)=0 and coalesce(nota, 0)=0 and chavenfe is null" : "";
  const std::int64_t n = db::toInt64(
      db::selectValue(c.w.tr(), "select count(distinct pedido) from contarec where pedido > 1" + where));
  if (n == 0) return {};
  return db::toText(db::selectValue(c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(n))) +
                                                  " distinct pedido from contarec where pedido > 1" + where +
                                                  " order by pedido"));
}

const char* stateAnswer(Clerk& c) {
  const int roll = c.rng.below(100);
  if (roll < 70) {
    stateWillAnswer(R"({"em_processamento": 0})");
    return "autorizada";
  }
  if (roll < 85) {
    stateWillAnswer(R"({"em_processamento": 99})");
    return "em processamento";
  }
  stateWillAnswer(R"({"em_processamento": 0, "protocolo": "302"})");
  return "denegada";
}

bool issueNfeAnswered(Clerk& c, const char* answer, const std::string& chosen, std::int64_t title) {
  const std::string sale = chosen.empty() ? someSale(c) : chosen;
  if (sale.empty()) return false;
  const std::string client = db::toText(db::selectValue(
      c.w.tr(), "select first 1 l.nome from contarec r join clientes l on l.codigo=r.codcli where r.pedido=:p",
      {{"p", std::stoll(sale)}}));
  if (!answer) answer = stateAnswer(c);
  whenOpened<invoices::TfrmExemplo>(c, "TfrmExemplo", [](invoices::TfrmExemplo&) {});
  fromMenu<invoices::TFormdoc>(c, &core::Tmenu1::bt9, "TFormdoc", [&](invoices::TFormdoc& d) {
    d.pgdoc.userSelectPage(d.tspedidos);
    // The client's titles of any date and situation: what another step left
    // in the order box, the client code or the period would hide the sale.
    d.edpedido.clear();
    d.editcod.clear();
    if (d.defper.checked()) d.defper.userClick();
    if (!d.opgeral.checked()) d.opgeral.userClick();
    retype(d.editpesquisa, client);
    d.btnpesqDOC.userClick();
    if (!d.qcontarec.active() || !(title ? d.qcontarec.locate("CODIGO", db::Value{title})
                                         : d.qcontarec.locate("PEDIDO", db::Value{std::stoll(sale)})))
      return c.decline("a venda não está na lista da mesa");
    d.DBGrid1.userDblClickRow(d.qcontarec.recNo() - 1);
    c.did("NF-e da venda " + sale + " (" + client + "), o estado responde " + answer);
    c.book().stateBook.invoicing = std::stoll(sale);
    // A consumer's CPF, when the desk asks it: a wrong one first at times,
    // then none ("9") or giving up ("0").
    if (c.rng.chance(30)) c.type("CPF", "123.456.789-00");
    c.type("CPF", c.rng.chance(80) ? "9" : "0");
    d.BitBtn1.userClick();  // "N.F."
    if (d.pgdoc.activePageIndex() != invoices::TFormdoc::kNfe) return;
    d.BitBtn30.userClick();  // "Calcular"
    d.BitBtn34.userClick();  // "Emitir NF-e"
  });
  return true;
}

namespace {

// A title that carries no invoice of its own, of a sale whose NF-e the
// state authorised (one its sale gained after its NF-e, or whose number was
// typed away); 0 when none.
std::int64_t titleBesideStandingNfe(Clerk& c) {
  const std::string from =
      " from contarec t where t.pedido > 1 and coalesce(t.nota, 0)=0 and t.chavenfe is null and t.baixa is null and "
      "exists (select 1 from contarec o join notas n on n.chave=o.chavenfe where o.pedido=t.pedido and "
      "coalesce(n.cancelada, '') not in ('S', 'X') and char_length(trim(n.protocolo))=15)";
  const std::int64_t n = count(c, "select count(*)" + from);
  if (n == 0) return 0;
  return count(c, "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(n))) + " t.codigo" + from +
                      " order by t.codigo");
}

// Mostly a sale the desk can invoice; now and then any sale, documented,
// settled or overdue, or a title of a sale whose NF-e stands, which the desk
// must refuse.
void issueNfe(Clerk& c) {
  if (!current) return c.decline("sem o serviço do estado");
  if (const std::int64_t title = c.rng.chance(20) ? titleBesideStandingNfe(c) : 0) {
    const std::string sale = std::to_string(count(c, "select pedido from contarec where codigo=:c", {{"c", title}}));
    c.did("o título " + std::to_string(title) + ", sem nota, de uma venda com NF-e autorizada");
    issueNfeAnswered(c, nullptr, sale, title);
    return;
  }
  if (!issueNfeAnswered(c, nullptr, c.rng.chance(60) ? saleReadyForNfe(c) : std::string())) c.decline("nenhuma venda");
}

}  // namespace

// None of its titles documented or settled, all of the company logged into,
// none due before today, listed on the desk (client, seller, condition), its
// lines of that company, each with its quantity and price.
std::string saleReadyForNfe(Clerk& c) {
  const std::string ready =
      " from contarec t join clientes l on l.codigo=t.codcli join vendedor v on v.cod=t.vendedor join condpagto p on "
      "p.codigo=t.condpagto where t.pedido > 1 and not exists (select 1 from contarec o where o.pedido=t.pedido and "
      "(coalesce(o.cupom, 0)<>0 or coalesce(o.nota, 0)<>0 or o.chavenfe is not null or o.baixa is not null or "
      "o.vencto<:d or o.empresa<>:e or coalesce(o.selecionai, 0)<>0)) and exists (select 1 from itenspedido i where "
      "i.pedido=t.pedido) and not exists (select 1 from itenspedido i where i.pedido=t.pedido and (i.empresa<>:e or "
      "coalesce(i.qtde, 0)<=0 or coalesce(i.total, 0)<=0 or coalesce(i.nota, 0)<>0))";
  const db::NamedValues params{{"d", today()}, {"e", c.w.session().state.loginCompanyCode}};
  const std::int64_t n = count(c, std::string("select count(distinct t.pedido)") + ready, params);
  if (n == 0) return {};
  return db::toText(db::selectValue(c.w.tr(),
                                    "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(n))) +
                                        " distinct t.pedido" + ready + " order by 1",
                                    params));
}

namespace {

// The NF-e window, "Pendentes", "Consultar": the state now answers. The
// documents desk asks the state of this terminal's waiting NF-e itself each
// time it opens, so a clerk who finds none waiting issues one first, while
// the state is still processing its lot ("Lote em processamento"), and goes
// to the NF-e window before opening the desk again; the state's situation
// answer then authorises it, or denies it as it decided on receiving it.
void consultPending(Clerk& c) {
  if (!current) return c.decline("sem o serviço do estado");
  const bool authorised = c.rng.chance(85);
  const char* answer = authorised ? "autorizada" : "denegada";
  if (finance::pendingNfes(c.w.tr()).empty() || c.rng.chance(20)) {
    stateWillAnswer(authorised ? R"({"em_processamento": 99})" : R"({"em_processamento": 99, "protocolo": "302"})");
    const std::string sale = saleReadyForNfe(c);
    if (sale.empty() || !issueNfeAnswered(c, "em processamento", sale)) c.did("nenhuma venda para emitir");
  }
  stateWillAnswer(authorised ? R"({"em_processamento": 0})" : R"({"em_processamento": 0, "protocolo": "302"})");
  fromMenu<invoices::TfrmExemplo>(c, &core::Tmenu1::btp6, "TfrmExemplo", [&](invoices::TfrmExemplo& w) {
    w.pgcNFe.userSelectPage(w.tsPendentes);
    c.did(std::string("consultar as pendentes, o estado responde ") + answer);
    w.btnConsultarPendente.userClick();
  });
}

}  // namespace

// The shop's NF-e settings made on the screen, the mock state started.
std::shared_ptr<FiscalState> prepareFiscal(test_app::Workstation& w) {
  auto state = std::make_shared<FiscalState>();
  for (const char* folder : {"program/nfe", "c/Nfe2"}) fs::remove_all(dataRoot() / folder);
  Settings::instance().set("fiscal_hosts", "localhost");
  Settings::instance().set("fiscal_ca_bundle", "");
  Settings::instance().set("nfe_servidores_url", "");
  using fiscal::testing::testPki;
  state->log = fiscal::testing::scratchFolder("mock-sefaz-walk") / "requests.log";
  // The device keeps its journal in the walk's own folder.
  state->deviceJournal = dataRoot() / "sat-diario.txt";
  state->uniSatJournal = dataRoot() / "unisat-diario.txt";
  ::setenv("SAT_SIMULADO_DIARIO", state->deviceJournal.c_str(), 1);
  // The coupon extracts go to a PDF file of the walk's (UniSAT's "1-1" prints one).
  Settings::instance().set("sat_printer", (dataRoot() / "extrato-sat.pdf").string());
  state->server = std::make_unique<fiscal::testing::TestServer>(
      MOCK_SEFAZ, std::vector<std::string>{testPki().serverCertPem.string(), testPki().serverKeyPem.string(),
                                           testPki().caPem.string(), state->log.string(),
                                           std::string(SHARED_SCHEMAS) + "/PL_009_V4"});
  std::ofstream(state->log.string() + ".cenario") << R"({"em_processamento": 0})";
  // The same mock answers both environments, keeping them apart as the state does.
  fs::create_directories(programDir());
  for (const auto& [file, portal] : {std::pair{"nfeServidoresHom.ini", "hom.nfe"}, std::pair{"nfeServidoresProd.ini", "www.nfe"}}) {
    std::string servers = "endereco=https://" + std::string(portal) + ".fazenda.gov.br/portal/webServices.aspx\r\n[SP]\r\n";
    for (const char* k : {"NfeStatusServico4", "NfeConsulta4", "NfeInutilizacao4", "NfeRecepcao4", "NfeRetRecepcao4",
                          "nfeRecepcaoEvento4"})
      servers += std::string(k) + "=" + state->server->url("/sp/") + k + "\r\n";
    std::ofstream(programDir() / file, std::ios::binary) << servers;
  }
  // "Configurar INI" of the NF-e window: the company's A1 and the state's authorities.
  w.application.setModalHandler("TfrmConfigNFe", [&](forms::Form& f) {
    auto& e = static_cast<invoices::TfrmConfigNFe&>(f);
    w.dialogs.chooseFile(fiscal::testing::a1PfxFor("CASA BELA VISTA MATERIAIS DE CONSTRUCAO LTDA:24816359000108").string());
    e.btnProcurar.userClick();
    e.edSenha.userSetText(fiscal::testing::kA1Password);
    w.dialogs.chooseFile(testPki().caPem.string());
    e.btnProcurarCadeia.userClick();
    e.btnSalvar.userClick();
  });
  w.application.setModalHandler("TfrmExemplo", [](forms::Form& f) {
    auto& x = static_cast<invoices::TfrmExemplo&>(f);
    x.pgcNFe.userSelectPage(x.tsEmissao);
    x.btnConfigurar.userClick();
    f.close();
  });
  w.session().menu1->btp6.userClick();
  for (const char* form : {"TfrmConfigNFe", "TfrmExemplo"}) w.application.setModalHandler(form, [](forms::Form& f) { f.close(); });
  forgetCopiedCoupons();
  current = state.get();
  return state;
}

void endFiscal(FiscalState* state) {
  if (current == state) current = nullptr;
}

std::vector<ActionImpl> fiscalActions() {
  std::vector<ActionImpl> all = {
      {"nfe: emitir da mesa de documentos", issueNfe},
      {"nfe: consultar pendentes", consultPending},
  };
  for (const auto& more : {couponActions(), nfeWindowActions(), saleLineActions()})
    all.insert(all.end(), more.begin(), more.end());
  return all;
}

}  // namespace lumenar::app::walk
