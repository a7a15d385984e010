// The emission's steps of the NF-e window: generate, sign, send, query the
// receipt, and the service buttons beside them; and what each reply hands
// back: the key to the desk whenever the state may hold the NF-e, the
// protocol only from the state's authorisation of that key.
#include <chrono>
#include <filesystem>

#include "core/data/conexao.h"
#include "core/state.h"
#include "invoices/draft_invoice.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/issuer_check.h"
#include "invoices/nfe_consulta.h"
#include "invoices/nfe_pending.h"
#include "invoices/nfe_generation.h"
#include "invoices/nfe_tx2.h"
#include "invoices/state.h"
#include "nfe_model/xml_readers.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "nfe_services/nfe.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/dialogs.h"

namespace lumenar::invoices {
namespace {

// The component's words for a send whose outcome is unknown.
constexpr std::string_view kTalvezRecebida = "pode ter sido recebida pela SEFAZ";
// Receipt queries the emission makes while the state is still processing.
constexpr int kConsultasRecibo = 4;

std::string invoiceNumberOf(const std::string& key) {
  return key.size() == 44 ? std::to_string(std::stoll(key.substr(25, 9))) : std::string();
}

}  // namespace

void TfrmExemplo::btnGerarClick() {
  if (road == Road::Menu) {
    dialogs().message(kMenuNaoGera);
    return;
  }
  generatedKey_.clear();
  std::optional<NfeSource> source = desk.nfeSource(rdAmbiente.itemIndex() == 0);
  if (!source) {
    dialogs().message("A nota fiscal não foi encontrada: outro usuário a excluiu.");
    return;
  }
  nfe::TqelNFeDataSets dataSets;
  const std::string dictionary = nfe->DiretorioTemplates() + "Conversor/NFeDataSets.xml";
  const NfeGenerated g = gerarNFe(*source, state, dataSets, dictionary, generationNow());
  // The key goes back to the desk only once the state may hold the NF-e.
  state.vchavenfe.clear();
  state.vprotocolo.clear();
  for (const std::string& notice : g.notices) dialogs().message(notice);
  if (!g.refusal.empty()) {
    dialogs().message(g.refusal);
    return;
  }
  numeroLote = "1";
  mmXML.setText(g.lote);
  edtIdNota.setText(g.key);
  labelnnfe.setCaption(invoiceNumberOf(g.key));
  generatedKey_ = g.key;
  nfe->DanfeSettings().ImprimirDuplicata = g.imprimirDuplicata || printDuplicates();
}

void TfrmExemplo::btnGerarTx2Click() {
  Tx2Boxes boxes{numeroLote, mmXML.text(), edtIdNota.text()};
  invoices::btnGerarTx2Click(session.invoiceWindows, dialogs(), boxes);
  numeroLote = boxes.numeroLote;
  mmXML.setText(boxes.mmXML);
  edtIdNota.setText(boxes.edtIdNota);
  labelnnfe.setCaption(invoiceNumberOf(boxes.edtIdNota));
}

void TfrmExemplo::btnAssinarClick() {
  std::string assinado;
  try {
    nfe->AssinarNota(mmXML.text(), assinado);
  } catch (const std::exception& e) {
    dialogs().message(e.what());
    return;
  }
  mmXML.setText(assinado);
  mmlog1.lines().add(assinado);
}

void TfrmExemplo::btnEnviarClick() {
  setAmbienteFromRadio();
  std::string retorno;
  try {
    nfe->EnviarNF(numeroLote, mmXML.text(), retorno, false);
  } catch (const std::exception& e) {
    dialogs().message(e.what());
    takeUnknownOutcome(e.what());
    return;
  }
  mmXML.setText(retorno);
  edtNumeroRecibo.setText(extraiTag(retorno, "<nRec", "</nRec"));
  takeAnswer(retorno, true);
}

void TfrmExemplo::btnConsultarReciboClick() {
  if (mmXML.text().empty()) {
    edtNumeroProtocolo.setText(kErroEnvio);
    return;
  }
  std::string retorno;
  nfe->ConsultarRecibo(edtNumeroRecibo.text(), retorno);
  mmXML.setText(retorno);
  edtNumeroProtocolo.setText(extraiTag(retorno, "<nProt", "</nProt"));
  takeAnswer(retorno, false);
}

void TfrmExemplo::btnVerificarStatusClick() {
  std::string retorno;
  nfe->StatusDoServico(retorno);
  mmXML.setText(retorno);
}

void TfrmExemplo::btnEnvioSincronoClick() {
  std::string retorno;
  try {
    nfe->EnviarNFSincrono("1", mmXML.text(), retorno, false);
  } catch (const std::exception& e) {
    takeUnknownOutcome(e.what());
    throw;
  }
  mmXML.setText(retorno);
  takeAnswer(retorno, true);
}

void TfrmExemplo::btnValidarEsquemaClick() {
  nfe->ValidarEsquemaAntesEnvio = true;
  std::string envelope;
  try {
    nfe->ValidarLoteParaEnvio("101", mmXML.text(), envelope);
  } catch (const std::exception&) {
    if (nfe->ErrosValidador().empty()) throw;
  }
  dialogs().message(nfe->ErrosValidador());
}

std::string TfrmExemplo::answerKey() const {
  return road == Road::Desk ? generatedKey_ : chave();
}

void TfrmExemplo::takeAnswer(std::string_view reply, bool toSend) {
  const std::string key = answerKey();
  if (key.empty()) return;
  const KeyAnswer a = answerForKey(reply, key, toSend);
  lblSituacao.setCaption(situationText(a));
  if (road == Road::Menu) {
    settleInvoiceOf(key, std::string(reply));
    return;
  }
  switch (a.fate) {
    case KeyFate::Silent:
      return;
    case KeyFate::Received:
      state.vchavenfe = key;
      // The state holds this very key already (a send tried again): its
      // consultation gives the protocol.
      if (a.cStat == "204") consultGeneratedKey();
      return;
    case KeyFate::Authorised:
      state.vchavenfe = key;
      state.vprotocolo = a.protocolo;
      return;
    case KeyFate::Denied:
      state.vchavenfe = key;
      state.vprotocolo = deniedProtocol(a.protocolo);
      dialogs().message("NF-e denegada: " + situationText(a));
      return;
    case KeyFate::Refused:
      state.vchavenfe.clear();
      state.vprotocolo.clear();
      if (a.cStat == "539")
        refuseStatesKey(a);
      else
        dialogs().message("NF-e rejeitada: " + situationText(a));
      return;
  }
}

void TfrmExemplo::takeUnknownOutcome(const std::string& message) {
  if (road != Road::Desk || generatedKey_.empty()) return;
  if (message.find(kTalvezRecebida) == std::string::npos) return;
  state.vchavenfe = generatedKey_;
  // The state may hold it: its own answer for the key decides.
  consultGeneratedKey();
}

void TfrmExemplo::consultGeneratedKey() {
  std::string retorno;
  try {
    nfe->ConsultarNF(generatedKey_, retorno);
  } catch (const std::exception&) {
    return;
  }
  mmXML.setText(retorno);
  edtNumeroProtocolo.setText(extraiTag(retorno, "<nProt", "</nProt"));
  takeAnswer(retorno, false);
}

void TfrmExemplo::settleInvoiceOf(const std::string& key, std::string reply) {
  if (const std::optional<std::int64_t> codigo = invoiceOfKey(session.conexao.IB_TVKTAB, key))
    settleInvoice(*codigo, answerOf(*nfe, key, std::move(reply)));
}

void TfrmExemplo::settleInvoice(std::int64_t codigo, const StateAnswer& a) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::optional<PendingNfe> pending = pendingNfe(tr, codigo);
  if (!pending) return;
  const Settled done = settlePending(tr, *pending, a, draftMark(session.state.vterminal));
  if (done.outcome != PendingOutcome::Unknown) dialogs().message(done.message);
}

bool TfrmExemplo::emitir() {
  heldNotes_.clear();
  // A number the state holds under another key (this workstation's own NF-e
  // missing from a restored database, or the state's 539) is recorded and
  // the invoice goes on under the next number, in this one emission.
  for (int passed = 0;; ++passed) {
    numberPassed_ = false;
    edtNumeroRecibo.setText("");
    btnLoadClick();
    if (const std::optional<std::string> contradiction =
            passed == 0 ? issuerContradiction(session.conexao.IB_TVKTAB, company_, *nfe) : std::nullopt) {
      dialogs().message(*contradiction);
      return false;
    }
    btnGerarClick();
    if (generatedKey_.empty()) break;
    if (!passStoredNumber()) {
      btnAssinarClick();
      btnEnviarClick();
      // The state takes a moment to process a lot: the receipt is asked
      // again while it answers "in processing". Without a receipt the send's
      // own recovery may have found the protocol already.
      for (int i = 0; i < kConsultasRecibo && !edtNumeroRecibo.text().empty(); ++i) {
        if (i > 0) nfe->Esperar(std::chrono::seconds(2));
        btnConsultarReciboClick();
        if (answerForKey(mmXML.text(), generatedKey_, false).cStat != "105") break;
      }
    }
    if (!numberPassed_ || passed + 1 >= kMaxNumbersPassed || !desk.issueUnderNextNumber()) break;
  }
  tellHeldNumbers();
  if (generatedKey_.empty()) return false;
  // Stopped on a number the state holds: the message said the invoice stays
  // a draft for the next number; nothing went wrong with this NF-e.
  if (numberPassed_) return true;
  nfe->DanfeSettings().ImprimirDuplicata = printDuplicates();
  if (state.vprotocolo.empty() || isDeniedProtocol(state.vprotocolo)) return false;
  // The authorised XML is stored by the workstation that sent it: a key the
  // state held from elsewhere has none here.
  if (!std::filesystem::exists(storedFolder() / (state.vchavenfe + "-nfe.xml"))) {
    dialogs().message(kSemXmlAutorizado);
    return true;
  }
  btnVisualizarClick();
  return true;
}

}  // namespace lumenar::invoices
