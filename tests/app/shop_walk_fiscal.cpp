// The walk's fiscal actions: a sale's CF-e through the simulated SAT device
// (the SAT window from the menu, "2 - Gerar Cupom S@T" on the order typed,
// "4 - Enviar Dados Venda"), and its NF-e from the documents desk through
// the project's mock of the state's services, which answers each send as the
// step decides: authorised, still processing (the NF-e waits for
// "Pendentes"), or denied.
#include <filesystem>
#include <fstream>

#include "finance/titles/fiscal_hold.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_settings_window.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/db/statement.h"
#include "sat/window/frmprincipal.h"
#include "tests/app/program_fixture.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::app::walk {

namespace fs = std::filesystem;

// The mock state of one walk: its server, its request log (whose
// ".cenario" file the next answer reads).
struct FiscalState {
  fs::path log;
  std::unique_ptr<fiscal::testing::TestServer> server;
  ~FiscalState() {
    server.reset();
    Settings::instance().set("fiscal_hosts", "");
    Settings::instance().set("fiscal_ca_bundle", "");
  }
};

namespace {

FiscalState* current = nullptr;

void answerWith(const std::string& scenario) {
  if (current) std::ofstream(current->log.string() + ".cenario") << scenario;
}

std::filesystem::path satDevice() { return std::filesystem::path(PROGRAM_DIR) / "libsat_simulado.so"; }

// A sale as a clerk finds it for a document: mostly one with no document
// yet, now and then any (the screens must refuse a second one).
std::string someSale(Clerk& c) {
  const bool fresh = c.rng.chance(75);
  const std::string where = fresh ? " and coalesce(cupom, 0)=0 and coalesce(nota, 0)=0 and chavenfe is null" : "";
  const std::int64_t n = db::toInt64(
      db::selectValue(c.w.tr(), "select count(distinct pedido) from contarec where pedido > 1" + where));
  if (n == 0) return {};
  return db::toText(db::selectValue(c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(n))) +
                                                  " distinct pedido from contarec where pedido > 1" + where +
                                                  " order by pedido"));
}

void coupon(Clerk& c) {
  const std::string sale = someSale(c);
  if (sale.empty()) return c.decline("nenhuma venda");
  fromMenu<sat::Tfrmprincipal>(c, &core::Tmenu1::btp2, "Tfrmprincipal", [&](sat::Tfrmprincipal& s) {
    test_app::typeSatSettings(s, satDevice());
    c.type("Pedido", sale);
    c.type("CPF/CNPJ", c.rng.chance(90) ? "" : "123");
    c.did("cupom da venda " + sale);
    s.btnGerarViaDataSet.userClick();  // "2 - Gerar Cupom S@T"
    if (c.rng.chance(10)) return c.did("não enviou");
    s.btnEnviarDadosVenda.userClick();  // "4 - Enviar Dados Venda"
  });
}

// The state's answer to this step's send, as the seed decides.
const char* stateAnswer(Clerk& c) {
  const int roll = c.rng.below(100);
  if (roll < 70) {
    answerWith(R"({"em_processamento": 0})");
    return "autorizada";
  }
  if (roll < 85) {
    answerWith(R"({"em_processamento": 99})");
    return "em processamento";
  }
  answerWith(R"({"em_processamento": 0, "protocolo": "302"})");
  return "denegada";
}

// "Documentos": a sale's title marked, "N.F.", "Calcular", "Emitir NF-e";
// the state answers as `answer` says (none: as the seed decides). False
// when no sale was there to issue it for.
bool issueNfeAnswered(Clerk& c, const char* answer, const std::string& chosen = {}) {
  const std::string sale = chosen.empty() ? someSale(c) : chosen;
  if (sale.empty()) return false;
  const std::string client = db::toText(db::selectValue(
      c.w.tr(), "select first 1 l.nome from contarec r join clientes l on l.codigo=r.codcli where r.pedido=:p",
      {{"p", std::stoll(sale)}}));
  if (!answer) answer = stateAnswer(c);
  whenOpened<invoices::TfrmExemplo>(c, "TfrmExemplo", [](invoices::TfrmExemplo&) {});
  fromMenu<invoices::TFormdoc>(c, &core::Tmenu1::bt9, "TFormdoc", [&](invoices::TFormdoc& d) {
    d.pgdoc.userSelectPage(d.tspedidos);
    retype(d.editpesquisa, client);
    d.btnpesqDOC.userClick();
    if (!d.qcontarec.active() || !d.qcontarec.locate("PEDIDO", db::Value{std::stoll(sale)}))
      return c.decline("a venda não está na lista da mesa");
    d.DBGrid1.userDblClickRow(d.qcontarec.recNo() - 1);
    c.did("NF-e da venda " + sale + " (" + client + "), o estado responde " + answer);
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

void issueNfe(Clerk& c) {
  if (!current) return c.decline("sem o serviço do estado");
  if (!issueNfeAnswered(c, nullptr)) c.decline("nenhuma venda");
}

// A sale the desk can issue an NF-e for from this terminal: none of its
// titles documented or settled, all of the company logged into, none due
// before today, listed on the desk (client, seller, condition), its lines of
// that company, each with its quantity and price.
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
    answerWith(authorised ? R"({"em_processamento": 99})" : R"({"em_processamento": 99, "protocolo": "302"})");
    const std::string sale = saleReadyForNfe(c);
    if (sale.empty() || !issueNfeAnswered(c, "em processamento", sale)) c.did("nenhuma venda para emitir");
  }
  answerWith(authorised ? R"({"em_processamento": 0})" : R"({"em_processamento": 0, "protocolo": "302"})");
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
  state->server = std::make_unique<fiscal::testing::TestServer>(
      MOCK_SEFAZ, std::vector<std::string>{testPki().serverCertPem.string(), testPki().serverKeyPem.string(),
                                           testPki().caPem.string(), state->log.string(),
                                           std::string(SHARED_SCHEMAS) + "/PL_009_V4"});
  std::ofstream(state->log.string() + ".cenario") << R"({"em_processamento": 0})";
  std::string servers = "endereco=https://hom.nfe.fazenda.gov.br/portal/webServices.aspx\r\n[SP]\r\n";
  for (const char* k : {"NfeStatusServico4", "NfeConsulta4", "NfeInutilizacao4", "NfeRecepcao4", "NfeRetRecepcao4",
                        "RecepcaoEvento4"})
    servers += std::string(k) + "=" + state->server->url("/sp/") + k + "\r\n";
  fs::create_directories(programDir());
  std::ofstream(programDir() / "nfeServidoresHom.ini", std::ios::binary) << servers;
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
  current = state.get();
  return state;
}

void endFiscal(FiscalState* state) {
  if (current == state) current = nullptr;
}

std::vector<ActionImpl> fiscalActions() {
  return {
      {"sat: cupom de uma venda", coupon},
      {"nfe: emitir da mesa de documentos", issueNfe},
      {"nfe: consultar pendentes", consultPending},
  };
}

}  // namespace lumenar::app::walk
