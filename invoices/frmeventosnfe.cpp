// The events window's handlers: each send reads its page's boxes, calls the
// component of the event's author once and shows the reply on its page.
#include "invoices/frmeventosnfe.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>

#include "core/data/conexao.h"
#include "core/invoice_environment.h"
#include "invoices/frmexemplo.h"
#include "invoices/issuer_check.h"
#include "invoices/key_company.h"
#include "invoices/nfe_consulta.h"
#include "invoices/nfe_generation.h"
#include "invoices/nfe_pending.h"
#include "invoices/state_clock.h"
#include "invoices/state_numbers.h"
#include "invoices/stored_nfe.h"
#include "nfe_services/nfe.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

// A sequence read from a stored letter: one or two digits.
std::optional<int> sequenceOf(const std::string& text) {
  // The digit check runs before std::stoi, so the conversion cannot throw: "12" gives 12, while
  // "", "123" and "1a" give no value.
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return {};
  return std::stoi(text);
}

}  // namespace

// design() comes first because the handlers are tied to the controls, and fillFromInvoice() runs
// last, when the key boxes it writes already have their OnChange handlers.
TfrmEventosNFe::TfrmEventosNFe(TfrmExemplo& owner) : Form(owner.application(), "TfrmEventosNFe"), nfeWindow(owner) {
  design();
  connectHandlers();
  fillFromInvoice();
}

// Defined here and not in the header, where TqelNFe is only forward declared: destroying the
// unique_ptr other_ needs the complete type.
TfrmEventosNFe::~TfrmEventosNFe() = default;

// Text that is no valid key skips the database lookup and falls back to the window's folder, like
// a key whose company is not found.
fs::path TfrmEventosNFe::folderOfKey(const std::string& key) {
  const std::optional<KeyCompany> owner =
      validAccessKey(key) ? companyOfKey(nfeWindow.session.conexao.IB_TVKTAB, key, nfeWindow.company()) : std::nullopt;
  return owner ? storedXmlFolder(static_cast<int>(owner->codigo)) : nfeWindow.storedFolder();
}

// Only one letter file per key is read, so its nSeqEvento is taken as the last one: 3 in the file
// gives 4. No valid key, no file, or a sequence that sequenceOf rejects gives 1.
int TfrmEventosNFe::nextCCeSequence(const std::string& key) {
  const fs::path letter = folderOfKey(key) / (key + "-cce.xml");
  std::error_code ec;
  // The error_code overload keeps a folder that cannot be reached from throwing; it counts as no
  // letter stored.
  if (!validAccessKey(key) || !fs::exists(letter, ec)) return 1;
  const std::optional<int> last = sequenceOf(firstElement(storedText(letter), "nSeqEvento"));
  return last ? *last + 1 : 1;
}

// The caller does not own the pointer. It points to the window's component or to other_, and the
// latter is destroyed when a key of a third company is loaded, so it must not be kept across
// calls. The invalid-key test also protects the substr(6, 14) in the message further down.
nfe::TqelNFe* TfrmEventosNFe::issuerComponent(const std::string& key, std::string_view refused) {
  if (!validAccessKey(key)) return nfeWindow.nfe.get();
  db::Transaction& tr = nfeWindow.session.conexao.IB_TVKTAB;
  const std::optional<KeyCompany> owner = companyOfKey(tr, key, nfeWindow.company());
  // The window's own company needs no second component, so its settings file is not looked for
  // either.
  if (owner && owner->codigo == nfeWindow.company()) return nfeWindow.nfe.get();
  const std::string here = companyText(companyByCode(tr, nfeWindow.company()));
  if (!owner) {
    // Characters 7 to 20 of the access key hold the issuer's CNPJ, after two digits of state and
    // four of year and month.
    dialogs().message("A chave " + key + " é do CNPJ " + key.substr(6, 14) +
                      ", que não é de nenhuma empresa cadastrada; esta janela está na " + here + ". " +
                      std::string(refused));
    return nullptr;
  }
  const fs::path settings = companySettingsFile(owner->codigo);
  if (!fs::exists(settings)) {
    dialogs().message("A chave " + key + " é da " + companyText(*owner) +
                      ", que não está configurada nesta estação (falta o arquivo " + settings.filename().string() +
                      "); esta janela está na " + here + ". " + std::string(refused));
    return nullptr;
  }
  // One component of another company is kept at a time: repeated events for the same company reuse
  // it, and a different company replaces it.
  if (!other_ || otherCompany_ != owner->codigo) {
    // Its own settings: its certificate, environment and folders.
    auto component = std::make_unique<nfe::TqelNFe>();
    loadCompanySettings(*component, owner->codigo);
    askPdfPath(*component, dialogs(), storedXmlFolder(static_cast<int>(owner->codigo)));
    component->DanfeSettings().LogotipoEmitente = R"(C:\txt1\logo)" + std::to_string(owner->codigo) + ".jpg";
    // The member and its company code change only once the new component is fully set up. If
    // loading throws, other_ and otherCompany_ still describe the same earlier company.
    other_ = std::move(component);
    otherCompany_ = owner->codigo;
  }
  return other_.get();
}

// Sending needs both steps: finding the component, then checking that its settings agree with the
// key. Each refusal has already shown its message when nullptr comes back, so callers just return.
// Printing calls issuerComponent directly and skips the second step.
nfe::TqelNFe* TfrmEventosNFe::eventAuthor(const std::string& key) {
  nfe::TqelNFe* author = issuerComponent(key, kEventoNaoEnviado);
  if (!author) return nullptr;
  // issuerComponent returns only the component, so its company is worked out from the pointer;
  // otherCompany_ is current whenever other_ was the one returned.
  const std::int64_t company = author == nfeWindow.nfe.get() ? nfeWindow.company() : otherCompany_;
  const std::optional<std::string> contradiction =
      issuerContradiction(nfeWindow.session.conexao.IB_TVKTAB, company, *author, key);
  if (!contradiction) return author;
  dialogs().message(*contradiction);
  return nullptr;
}

std::string TfrmEventosNFe::environmentOfKey(const std::string& key) {
  if (!validAccessKey(key)) return {};
  // Without the coalesce, a null cancelada would make the comparison null and drop the invoice.
  // Among several rows of the same key, the lowest codigo decides.
  const db::Value recorded = db::selectValue(
      nfeWindow.session.conexao.IB_TVKTAB,
      "select first 1 tpamb from notas where chave=:c and tpamb in ('1','2') and coalesce(cancelada,'')<>'X' "
      "order by codigo",
      {{"c", key}});
  if (!db::isNull(recorded)) return db::toText(recorded);
  const std::optional<StoredNfe> kept = storedNfe(folderOfKey(key), key);
  return kept && (kept->tpAmb == core::kProduction || kept->tpAmb == core::kHomologation) ? kept->tpAmb
                                                                                         : std::string();
}

// The guard object lives until the end of this method, so the send has to happen inside call and
// not after it returns.
void TfrmEventosNFe::inEnvironmentOf(const std::string& key, nfe::TqelNFe& author, const std::function<void()>& call) {
  const InEnvironment in(author, environmentOfKey(key));
  call();
}

// Without a valid key in the NF-e window nothing is written, and the substr calls below can rely
// on a full-length key.
void TfrmEventosNFe::fillFromInvoice() {
  const std::string key = nfeWindow.chave();
  if (!validAccessKey(key)) return;
  edtChaveCancelamento.setText(key);
  edtChaveCCe.setText(key);
  edtCOrgao.setText(key.substr(0, 2));
  // The nine digits from position 25 are the invoice number; going through a number drops the
  // leading zeros, so "000001234" becomes "1234".
  edtIdCCe.setText(std::to_string(std::stoll(key.substr(25, 9))));
  // Remembered so that the key box's OnChange can later tell this protocol from one the user
  // typed.
  protocolOfKey_ = authorisationProtocol(key);
  edtProtocoloAutorizacao.setText(protocolOfKey_);
  // The next letter follows the last one this workstation keeps for the key.
  edtSequenciaCCe.setText(std::to_string(nextCCeSequence(key)));
}

// The sources are tried in order and the first one with a protocol wins. Denied NF-e are left out
// both in the query and in the stored file, since their protocol authorises nothing. The
// comparison with '' also drops null protocols.
std::string TfrmEventosNFe::authorisationProtocol(const std::string& key) {
  if (!validAccessKey(key)) return {};
  db::Transaction& tr = nfeWindow.session.conexao.IB_TVKTAB;
  const db::Value invoice = db::selectValue(
      tr,
      "select first 1 protocolo from notas where chave=:c and protocolo<>'' and protocolo not starting with 'DENEGADA'",
      {{"c", key}});
  if (!db::isNull(invoice)) return db::toText(invoice);
  if (std::string held = heldKeyProtocol(tr, key); !held.empty()) return held;
  const std::optional<StoredNfe> kept = storedNfe(folderOfKey(key), key);
  return kept && kept->fate != NfeFate::Denied ? kept->protocolo : std::string();
}

forms::Dialogs& TfrmEventosNFe::dialogs() { return application().dialogs(); }

void TfrmEventosNFe::connectHandlers() {
  // Button handlers run inside application().guarded, so an exception such as the one
  // carregaXmlCCe throws for a missing letter arrives there.
  const auto on = [this](void (TfrmEventosNFe::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  btnEnviarManifesto.OnClick = on(&TfrmEventosNFe::btnEnviarManifestoClick);
  btnConsultaDest.OnClick = on(&TfrmEventosNFe::btnConsultaDestClick);
  mmDownloadNFe.OnChange = on(&TfrmEventosNFe::mmDownloadNFeChange);
  btnCancelarNFe.OnClick = on(&TfrmEventosNFe::btnCancelarNFeClick);
  edtEnviarCCe.OnClick = on(&TfrmEventosNFe::edtEnviarCCeClick);
  btnEditarCCe.OnClick = on(&TfrmEventosNFe::btnEditarCCeClick);
  btnVisualizar.OnClick = on(&TfrmEventosNFe::btnVisualizarClick);
  btnExportarCCe.OnClick = on(&TfrmEventosNFe::btnExportarCCeClick);
  btnImprimir.OnClick = on(&TfrmEventosNFe::btnImprimirClick);
  btnDataHora.OnClick = on(&TfrmEventosNFe::btnDataHoraClick);
  btnDataHoraCancela.OnClick = on(&TfrmEventosNFe::btnDataHoraCancelaClick);
  btnDataHoraCCe.OnClick = on(&TfrmEventosNFe::btnDataHoraCCeClick);
  // Another key to cancel: the authorisation protocol known for it, unless
  // the user typed another protocol himself.
  edtChaveCancelamento.OnChange = [this] {
    const std::string protocol = authorisationProtocol(edtChaveCancelamento.text());
    // If the last key gave 111 and the box still shows 111, the new key's protocol replaces it; if
    // the user typed 999, that stays. An incomplete key has no protocol, so a box the window
    // filled is emptied while the key is being typed.
    if (edtProtocoloAutorizacao.text().empty() || edtProtocoloAutorizacao.text() == protocolOfKey_)
      edtProtocoloAutorizacao.setText(protocol);
    // Updated even when the box was left alone, so the next comparison is against the latest key.
    protocolOfKey_ = protocol;
  };
  // Another key typed: its own next letter, and the state's code its first
  // two digits name, unless the user typed another code himself.
  edtChaveCCe.OnChange = [this] {
    const std::string key = edtChaveCCe.text();
    // A half-typed key leaves the sequence and state code as they were.
    if (!validAccessKey(key)) return;
    edtSequenciaCCe.setText(std::to_string(nextCCeSequence(key)));
    // After a key starting with 35 the box shows 35, and a key starting with 41 turns it into 41;
    // any other code in the box was typed and stays.
    if (edtCOrgao.text().empty() || edtCOrgao.text() == orgaoOfKey_) edtCOrgao.setText(key.substr(0, 2));
    orgaoOfKey_ = key.substr(0, 2);
  };
}

void TfrmEventosNFe::show(forms::Memo& memo, const std::string& reply) {
  // The flag must be up during setText, because mmDownloadNFeChange tests it to tell the window's
  // writing from the user's.
  writing_ = true;
  memo.setText(reply);
  writing_ = false;
}

// The result carries no offset: the sends pass the offset box's text as a separate argument, so
// both must come from the same box.
std::string TfrmEventosNFe::dataHoraAtual(std::string_view fuso) {
  const Timestamp now = wallClock(generationNow(), fuso);
  return toIso(now.date) + "T" + toIso(now.time);
}

// The moment on the clock of the offset the event will state beside it.
void TfrmEventosNFe::btnDataHoraClick() { edtDataHora.setText(dataHoraAtual(cbbFuso.text())); }
void TfrmEventosNFe::btnDataHoraCancelaClick() { edtDataHoraCancela.setText(dataHoraAtual(cbbFusoCancela.text())); }
void TfrmEventosNFe::btnDataHoraCCeClick() { edtDataHoraCCe.setText(dataHoraAtual(cbbFusoCCe.text())); }

// This event belongs to the recipient, so it goes through the window's own component, without the
// issuer lookup or the environment switch used by the other two sends. With no type chosen, index
// -1 is sent as 0, the first in the list.
void TfrmEventosNFe::btnEnviarManifestoClick() {
  std::string retorno;
  nfeWindow.nfe->EnviarManifestacaoDestinatario(cbbTipoEvento.itemIndex() < 0 ? 0 : cbbTipoEvento.itemIndex(),
                                                edtChaveManifestacao.text(), retorno, "91", cbbFuso.text(), 1,
                                                edtDataHora.text(), edtJustificativa.text(), edtCnpjDest.text());
  show(mmXmlManifesto, retorno);
  dialogs().message("Manifestação: " + situationText(eventAnswer(retorno)));
}

void TfrmEventosNFe::btnConsultaDestClick() { nfeWindow.nfe->ConsultarNFeDestinadas(); }

void TfrmEventosNFe::mmDownloadNFeChange() {
  // Only what the user types starts the (obsolete) download; the text the
  // window writes never does.
  if (writing_) return;
  nfeWindow.nfe->DownloadNFe();
}

void TfrmEventosNFe::btnCancelarNFeClick() {
  const std::string key = edtChaveCancelamento.text();
  // The question shows the short invoice number for a valid key, and otherwise the text as typed.
  const std::string number = validAccessKey(key) ? std::to_string(std::stoll(key.substr(25, 9))) : key;
  // Asked before eventAuthor, so answering no loads no other company's settings.
  if (!dialogs().confirm("Deseja realmente cancelar a NFe ? " + number, "Atenção")) return;
  nfe::TqelNFe* author = eventAuthor(key);
  if (!author) return;
  std::string retorno;
  inEnvironmentOf(key, *author, [&] {
    author->CancelarNFeEvento(key, edtProtocoloAutorizacao.text(), retorno, "1", cbbFusoCancela.text(), 1,
                              edtDataHoraCancela.text(), edtJustificativaCancelamento.text());
  });
  show(mmXmlCancela, retorno);
  const EventAnswer answer = eventAnswer(retorno);
  lblSituacaoCancela.setCaption(situationText(answer));
  dialogs().message("Cancelamento: " + situationText(answer));
  // The invoice is touched only when the reply registers a cancellation event (110111) for this
  // very key. A refusal, or a reply about another key, ends here with just the message shown.
  if (!answer.registered() || answer.tpEvento != "110111" || answer.chNFe != key) return;
  StateFate fate;
  fate.fate = NfeFate::Cancelled;
  // This is the authorisation protocol that was sent with the request, not one read from the
  // reply.
  fate.protocolo = edtProtocoloAutorizacao.text();
  fate.cStat = answer.cStat;
  fate.situacao = "cancelamento " + situationText(answer);
  // Taken from the reply, so it records the environment that answered, whatever the settings say.
  fate.tpAmb = firstElement(retorno, "tpAmb");
  nfeWindow.cancelledByEvent(key, fate);
}

// After a successful send the box takes the larger of two numbers: one past the sequence sent and
// one past the stored letter. Sending 2 while the stored letter holds 4 gives 5, so the box does
// not fall back to a used number.
void TfrmEventosNFe::edtEnviarCCeClick() {
  const std::string seq = edtSequenciaCCe.text();
  // Nine digits at most keep std::stoi below within int: 999999999 fits, ten digits might not.
  if (seq.empty() || seq.size() > 9 || seq.find_first_not_of("0123456789") != std::string::npos) {
    dialogs().message(kSeqInvalida);
    return;
  }
  const std::string key = edtChaveCCe.text();
  nfe::TqelNFe* author = eventAuthor(key);
  if (!author) return;
  // The state takes no letter for a cancelled NF-e: one this workstation
  // keeps as cancelled, or the database records so, is told and not sent.
  const std::optional<StoredNfe> kept = validAccessKey(key) ? storedNfe(folderOfKey(key), key) : std::nullopt;
  // Either source is enough, so a cancellation missing from the database is still caught by the
  // stored file, and the reverse. The query selects a constant because only the existence of a row
  // matters.
  const bool cancelled =
      (kept && kept->fate == NfeFate::Cancelled) ||
      !db::isNull(db::selectValue(nfeWindow.session.conexao.IB_TVKTAB,
                                  "select first 1 1 from notas where chave=:c and cancelada='S'", {{"c", key}}));
  if (cancelled) {
    dialogs().message("A NF-e da chave " + key +
                      " foi cancelada: a SEFAZ não aceita carta de correção de NF-e cancelada. " + kEventoNaoEnviado);
    return;
  }
  std::string retorno;
  inEnvironmentOf(key, *author, [&] {
    author->EnviarCCe(key, edtCorrecaoCCe.text(), retorno, cbbFusoCCe.text(), std::stoi(seq), edtIdCCe.text(),
                      edtCOrgao.text(), edtDataHoraCCe.text());
  });
  show(mmXmlCCe, retorno);
  const EventAnswer answer = eventAnswer(retorno);
  lblSituacaoCCe.setCaption(situationText(answer));
  // The sequence sent is the state's now (registered, or registered before:
  // 573): the next letter takes the one after it.
  if (answer.registered() || answer.cStat == "573")
    edtSequenciaCCe.setText(std::to_string(std::max(std::stoi(seq) + 1, nextCCeSequence(key))));
  // Shown last, so the situation and the next sequence are already in place behind the message.
  dialogs().message("Carta de correção: " + situationText(answer));
}

std::string TfrmEventosNFe::carregaXmlCCe(const std::string& key) {
  // Built before the checks because the error text names the path, even when the key is not valid.
  const std::filesystem::path file = folderOfKey(key) / (key + "-cce.xml");
  if (!validAccessKey(key) || !std::filesystem::exists(file)) {
    throw std::runtime_error("Nao foi possivel encontrar o arquivo XML " + file.string() +
                             " .Verifique se NFe esta autorizada.");
  }
  return xml::readXmlFile(file);
}

// A stored letter is printed by the company whose key it corrects, as it was
// sent: its settings, logo and folder, where the corrected NF-e names the
// recipient the letter prints.
void TfrmEventosNFe::printLetter(const std::function<void(nfe::TqelNFe&, const std::string&)>& print) {
  // The letter is read first, so a missing one throws before another company's component is
  // loaded. When issuerComponent refuses, it has already told the user and print is not called.
  const std::string key = edtChaveCCe.text();
  const std::string xml = carregaXmlCCe(key);
  if (nfe::TqelNFe* author = issuerComponent(key, kCartaNaoImpressa)) print(*author, xml);
}

void TfrmEventosNFe::btnEditarCCeClick() {
  printLetter([](nfe::TqelNFe& c, const std::string& xml) { c.EditarModeloCCe(xml); });
}
void TfrmEventosNFe::btnVisualizarClick() {
  printLetter([](nfe::TqelNFe& c, const std::string& xml) { c.VisualizarCCe(xml); });
}
// No file name: the save dialog asks where the PDF goes.
void TfrmEventosNFe::btnExportarCCeClick() {
  printLetter([](nfe::TqelNFe& c, const std::string& xml) { c.ExportarCCe(xml, ""); });
}
void TfrmEventosNFe::btnImprimirClick() {
  printLetter([](nfe::TqelNFe& c, const std::string& xml) { c.ImprimirCCe(xml, ""); });
}

}  // namespace lumenar::invoices
