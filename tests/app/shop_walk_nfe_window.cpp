// The walk's steps on the NF-e window opened from the menu ("NFe"), on NF-e
// that already exist: the settings' environment switched ("Configurar INI",
// "Ambiente"), now and then after time passed beyond the state's wait; a
// stored invoice's key consulted ("Consultar NFe/CCe"); numbers invalidated
// ("Inutilizar"), mostly the next free ones, now and then one already used;
// a waiting invoice's number invalidated from "Pendentes"; an authorised NF-e
// cancelled by its event ("Eventos NFe", "Cancelar NF-e"); the recipient's
// XML rebuilt ("Gerar XMLDestinatario"). The state answers as it holds each
// key, and its book follows.
#include <chrono>

#include "core/state.h"
#include "finance/titles/fiscal_hold.h"
#include "invoices/frmeventosnfe.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_settings_window.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_fiscal.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

// The NF-e window from the menu, the steps on it.
void onNfeWindow(Clerk& c, const std::function<void(invoices::TfrmExemplo&)>& steps) {
  fromMenu<invoices::TfrmExemplo>(c, &core::Tmenu1::btp6, "TfrmExemplo", steps);
}

// An invoice's key and protocol, picked among those `where` keeps
// ("n" is NOTAS); empty when none.
std::pair<std::string, std::string> someInvoice(Clerk& c, const std::string& where) {
  const std::string from = " from notas n where char_length(trim(n.chave))=44 and " + where;
  const std::int64_t n = count(c, "select count(*)" + from);
  if (n == 0) return {};
  db::Query q(c.w.tr(), "nota");
  q.setSql("select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(n))) +
           " trim(n.chave) chave, trim(coalesce(n.protocolo, '')) protocolo" + from + " order by n.codigo");
  q.open();
  return {q.fieldByName("CHAVE").asString(), q.fieldByName("PROTOCOLO").asString()};
}

// "Configurar INI", "Ambiente": production or homologation, saved; mostly
// after the clerk waited past the state's time for a key it did not answer.
void switchEnvironment(Clerk& c) {
  if (!stateServiceUp()) return c.decline("sem o serviço do estado");
  if (c.rng.chance(60)) c.passTime(std::chrono::minutes(31 + c.rng.below(60)));
  const bool production = c.rng.chance(50);
  whenOpened<invoices::TfrmConfigNFe>(c, "TfrmConfigNFe", [&](invoices::TfrmConfigNFe& e) {
    e.rgAmbiente.userSelect(production ? 0 : 1);
    e.btnSalvar.userClick();
  });
  onNfeWindow(c, [&](invoices::TfrmExemplo& x) {
    x.pgcNFe.userSelectPage(x.tsEmissao);
    c.did(std::string("ambiente de ") + (production ? "produção" : "homologação"));
    x.btnConfigurar.userClick();
  });
}

// A stored invoice's key typed in "ID da Nota" on "Emissão", then `button`.
void onStoredKey(Clerk& c, const std::string& what, forms::Button invoices::TfrmExemplo::*button) {
  if (!stateServiceUp()) return c.decline("sem o serviço do estado");
  const auto [key, protocol] = someInvoice(c, "1=1");
  if (key.empty()) return c.decline("nenhuma nota com chave");
  onNfeWindow(c, [&](invoices::TfrmExemplo& x) {
    x.pgcNFe.userSelectPage(x.tsEmissao);
    retype(x.edtIdNota, key);
    c.did(what + key);
    (x.*button).userClick();
  });
}

// "Consultar NFe/CCe" of a stored invoice's key.
void consultNfe(Clerk& c) { onStoredKey(c, "consultar a chave ", &invoices::TfrmExemplo::btnConsultarNFe); }

// "Inutilizar": mostly the company's next numbers, now and then one already
// used; the year, the numbers and the reason typed, confirmed.
void invalidateNumbers(Clerk& c) {
  if (!stateServiceUp()) return c.decline("sem o serviço do estado");
  const std::int64_t company = c.w.session().state.loginCompanyCode;
  const std::int64_t highest =
      count(c, "select coalesce(max(nota), 0) from notas where empresa=:e", {{"e", company}});
  const std::int64_t first = c.rng.chance(80) ? highest + 1 + c.rng.below(3) : std::max<std::int64_t>(1, highest - c.rng.below(3));
  const std::int64_t last = first + c.rng.below(2);
  const int year = static_cast<int>(today().year()) % 100;
  c.type("Insira o Ano da NFe a ser inutilizada", c.rng.chance(90) ? digits(year, 2) : "2x");
  c.type("Insira o número da NFe inicial a ser inutilizada", std::to_string(first));
  c.type("Insira o número da NFe final a ser inutilizada", std::to_string(last));
  c.type("Insira a justificativa (min. 15 caracteres)", "Numeracao pulada por erro do sistema");
  c.answer("Deseja realmente inutilizar a NFe ?", true);
  onNfeWindow(c, [&](invoices::TfrmExemplo& x) {
    x.pgcNFe.userSelectPage(x.tsEmissao);
    c.did("inutilizar " + std::to_string(first) + " a " + std::to_string(last));
    x.btnInutilizar.userClick();
  });
}

// "Pendentes": an invoice waiting for the state chosen, "Inutilizar". When
// none waits (and now and then besides), the clerk first issues one whose
// send the state never got (the connection dropped, nothing kept), and
// mostly waits past the state's time before invalidating its number.
void invalidatePending(Clerk& c) {
  if (!stateServiceUp()) return c.decline("sem o serviço do estado");
  if (finance::pendingNfes(c.w.tr()).empty() || c.rng.chance(30)) {
    stateWillAnswer(R"({"falha": "queda", "memorizar": false})");
    const std::string sale = saleReadyForNfe(c);
    if (sale.empty() || !issueNfeAnswered(c, "nada (a conexão caiu)", sale)) c.did("nenhuma venda para emitir");
    stateWillAnswer(R"({"em_processamento": 0})");
    if (c.rng.chance(80)) c.passTime(std::chrono::minutes(31 + c.rng.below(30)));
  }
  const std::size_t waiting = finance::pendingNfes(c.w.tr()).size();
  if (waiting == 0) return c.decline("nenhuma nota aguarda a SEFAZ");
  c.answer("Deseja realmente inutilizar a NFe ?", true);
  onNfeWindow(c, [&](invoices::TfrmExemplo& x) {
    x.pgcNFe.userSelectPage(x.tsPendentes);
    const int chosen = c.rng.below(static_cast<int>(x.lbPendentes.items().count()));
    x.lbPendentes.userSelect(chosen);
    c.did("inutilizar a pendente " + x.lbPendentes.items()[chosen]);
    x.btnInutilizarPendente.userClick();
  });
}

// "Eventos NFe", "Cancelar": an authorised NF-e's key and protocol, the
// reason, the time, "Cancelar NF-e", confirmed.
void cancelNfe(Clerk& c) {
  if (!stateServiceUp()) return c.decline("sem o serviço do estado");
  const auto [key, protocol] = someInvoice(
      c, c.rng.chance(85) ? "coalesce(n.cancelada, '') not in ('S', 'X') and coalesce(n.protocolo, '') > '' and "
                            "n.protocolo not starting with 'DENEGADA'"
                          : "1=1");
  if (key.empty()) return c.decline("nenhuma NF-e autorizada");
  whenOpened<invoices::TfrmEventosNFe>(c, "TfrmEventosNFe", [&](invoices::TfrmEventosNFe& e) {
    e.pgcEventos.userSelectPage(e.tsCancelar);
    retype(e.edtChaveCancelamento, key);
    retype(e.edtProtocoloAutorizacao, protocol);
    retype(e.edtJustificativaCancelamento, "Venda desfeita a pedido do cliente");
    e.btnDataHoraCancela.userClick();
    c.answer("Deseja realmente cancelar a NFe ?", true);
    c.did("cancelar a NF-e da chave " + key);
    e.btnCancelarNFe.userClick();
  });
  onNfeWindow(c, [&](invoices::TfrmExemplo& x) {
    x.pgcNFe.userSelectPage(x.tsEmissao);
    x.btnEventos.userClick();
  });
}

// "Gerar XMLDestinatario" of a stored invoice's key (no file chosen: the key
// is asked of the state).
void recipientXml(Clerk& c) {
  onStoredKey(c, "XML do destinatário da chave ", &invoices::TfrmExemplo::btnGerarXmlDestinatario);
}

}  // namespace

std::vector<ActionImpl> nfeWindowActions() {
  return {
      {"nfe: ambiente da emissão", switchEnvironment},
      {"nfe: consultar uma NF-e", consultNfe},
      {"nfe: inutilizar números", invalidateNumbers},
      {"nfe: inutilizar uma pendente", invalidatePending},
      {"nfe: cancelar uma NF-e", cancelNfe},
      {"nfe: XML do destinatário", recipientXml},
  };
}

}  // namespace lumenar::app::walk
