// The emission's steps of the NF-e window: generate, sign, send, query the
// receipt, and the service buttons beside them; and what each reply hands
// back: the key to the desk whenever the state may hold the NF-e, the
// protocol only from the state's authorisation of that key.
#include <chrono>

#include "core/data/conexao.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_generation.h"
#include "invoices/nfe_tx2.h"
#include "invoices/state.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "nfe_services/nfe.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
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
    takeUnknownOutcome(e.what());
    dialogs().message(e.what());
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
    if (a.fate == KeyFate::Authorised) recordProtocol(key, a.protocolo);
    return;
  }
  switch (a.fate) {
    case KeyFate::Silent:
      return;
    case KeyFate::Received:
      state.vchavenfe = key;
      return;
    case KeyFate::Authorised:
      state.vchavenfe = key;
      state.vprotocolo = a.protocolo;
      return;
    case KeyFate::Denied:
      state.vchavenfe = key;
      state.vprotocolo.clear();
      dialogs().message("NF-e denegada: " + situationText(a));
      return;
    case KeyFate::Refused:
      state.vchavenfe.clear();
      state.vprotocolo.clear();
      dialogs().message("NF-e rejeitada: " + situationText(a));
      return;
  }
}

void TfrmExemplo::takeUnknownOutcome(const std::string& message) {
  if (road != Road::Desk || generatedKey_.empty()) return;
  if (message.find(kTalvezRecebida) != std::string::npos) state.vchavenfe = generatedKey_;
}

void TfrmExemplo::recordProtocol(const std::string& key, const std::string& protocolo) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::Savepoint unit(tr);
  const db::Value nota = db::selectValue(
      tr, "select first 1 nota from notas where empresa=:e and chave=:k and (protocolo is null or protocolo='')",
      {{"e", company_}, {"k", key}});
  if (db::isNull(nota)) return;
  db::execute(tr,
              "update notas set protocolo=:p where empresa=:e and chave=:k and (protocolo is null or protocolo='')",
              {{"p", protocolo.substr(0, 30)}, {"e", company_}, {"k", key}});
  tr.commitRetaining();
  unit.endedByCommit();
  dialogs().message("Protocolo " + protocolo + " gravado na nota " + db::toText(nota) + ".");
}

bool TfrmExemplo::emitir() {
  btnLoadClick();
  btnGerarClick();
  if (generatedKey_.empty()) return false;
  btnAssinarClick();
  btnEnviarClick();
  if (edtNumeroRecibo.text().empty()) return false;
  // The state takes a moment to process a lot: the receipt is asked again
  // while it answers "in processing".
  for (int i = 0; i < kConsultasRecibo; ++i) {
    if (i > 0) nfe->Esperar(std::chrono::seconds(2));
    btnConsultarReciboClick();
    if (answerForKey(mmXML.text(), generatedKey_, false).cStat != "105") break;
  }
  nfe->DanfeSettings().ImprimirDuplicata = printDuplicates();
  if (state.vprotocolo.empty()) return false;
  btnVisualizarClick();
  return true;
}

}  // namespace lumenar::invoices
