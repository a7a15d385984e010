// The events window's handlers: each send reads its page's boxes, calls the
// NF-e window's component once and shows the reply on its page.
#include "invoices/frmeventosnfe.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "invoices/frmexemplo.h"
#include "invoices/nfe_generation.h"
#include "invoices/nfe_pending.h"
#include "invoices/state_clock.h"
#include "core/data/conexao.h"
#include "nfe_services/nfe.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {
namespace {


}  // namespace

TfrmEventosNFe::TfrmEventosNFe(TfrmExemplo& owner) : Form(owner.application(), "TfrmEventosNFe"), nfeWindow(owner) {
  design();
  connectHandlers();
  fillFromInvoice();
}

void TfrmEventosNFe::fillFromInvoice() {
  const std::string key = nfeWindow.chave();
  if (!validAccessKey(key)) return;
  edtChaveCancelamento.setText(key);
  edtChaveCCe.setText(key);
  edtCOrgao.setText(key.substr(0, 2));
  edtIdCCe.setText(std::to_string(std::stoll(key.substr(25, 9))));
  const db::Value protocol = db::selectValue(nfeWindow.session.conexao.IB_TVKTAB,
                                             "select first 1 protocolo from notas where chave=:c and protocolo<>''",
                                             {{"c", key}});
  if (!db::isNull(protocol)) edtProtocoloAutorizacao.setText(db::toText(protocol));
  // The next letter follows the last one this workstation keeps for the key.
  int sequence = 1;
  const std::filesystem::path letter = nfeWindow.storedFolder() / (key + "-cce.xml");
  if (std::filesystem::exists(letter)) {
    const std::string last = firstElement(storedText(letter), "nSeqEvento");
    if (!last.empty() && last.size() <= 2 && last.find_first_not_of("0123456789") == std::string::npos)
      sequence = std::stoi(last) + 1;
  }
  edtSequenciaCCe.setText(std::to_string(sequence));
}

forms::Dialogs& TfrmEventosNFe::dialogs() { return application().dialogs(); }

void TfrmEventosNFe::connectHandlers() {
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
}

void TfrmEventosNFe::show(forms::Memo& memo, const std::string& reply) {
  writing_ = true;
  memo.setText(reply);
  writing_ = false;
}

std::string TfrmEventosNFe::dataHoraAtual(std::string_view fuso) {
  const Timestamp now = wallClock(generationNow(), fuso);
  return toIso(now.date) + "T" + toIso(now.time);
}

// The moment on the clock of the offset the event will state beside it.
void TfrmEventosNFe::btnDataHoraClick() { edtDataHora.setText(dataHoraAtual(cbbFuso.text())); }
void TfrmEventosNFe::btnDataHoraCancelaClick() { edtDataHoraCancela.setText(dataHoraAtual(cbbFusoCancela.text())); }
void TfrmEventosNFe::btnDataHoraCCeClick() { edtDataHoraCCe.setText(dataHoraAtual(cbbFusoCCe.text())); }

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
  const std::string number = validAccessKey(key) ? std::to_string(std::stoll(key.substr(25, 9))) : key;
  if (!dialogs().confirm("Deseja realmente cancelar a NFe ? " + number, "Atenção")) return;
  std::string retorno;
  nfeWindow.nfe->CancelarNFeEvento(key, edtProtocoloAutorizacao.text(), retorno, "1", cbbFusoCancela.text(), 1,
                                   edtDataHoraCancela.text(), edtJustificativaCancelamento.text());
  show(mmXmlCancela, retorno);
  const EventAnswer answer = eventAnswer(retorno);
  lblSituacaoCancela.setCaption(situationText(answer));
  dialogs().message("Cancelamento: " + situationText(answer));
  // Registered: the invoice is cancelled at once.
  if (answer.registered() && answer.tpEvento == "110111" && answer.chNFe == key)
    dialogs().message(cancelByEvent(nfeWindow.session.conexao.IB_TVKTAB, key));
}

void TfrmEventosNFe::edtEnviarCCeClick() {
  const std::string seq = edtSequenciaCCe.text();
  if (seq.empty() || seq.size() > 9 || seq.find_first_not_of("0123456789") != std::string::npos) {
    dialogs().message(kSeqInvalida);
    return;
  }
  std::string retorno;
  nfeWindow.nfe->EnviarCCe(edtChaveCCe.text(), edtCorrecaoCCe.text(), retorno, cbbFusoCCe.text(), std::stoi(seq),
                           edtIdCCe.text(), edtCOrgao.text(), edtDataHoraCCe.text());
  show(mmXmlCCe, retorno);
  const EventAnswer answer = eventAnswer(retorno);
  lblSituacaoCCe.setCaption(situationText(answer));
  dialogs().message("Carta de correção: " + situationText(answer));
}

std::string TfrmEventosNFe::carregaXmlCCe(const std::string& key) {
  const std::filesystem::path file = nfeWindow.storedFolder() / (key + "-cce.xml");
  if (!validAccessKey(key) || !std::filesystem::exists(file)) {
    throw std::runtime_error("Nao foi possivel encontrar o arquivo XML " + file.string() +
                             " .Verifique se NFe esta autorizada.");
  }
  return xml::readXmlFile(file);
}

void TfrmEventosNFe::btnEditarCCeClick() { nfeWindow.nfe->EditarModeloCCe(carregaXmlCCe(edtChaveCCe.text())); }
void TfrmEventosNFe::btnVisualizarClick() { nfeWindow.nfe->VisualizarCCe(carregaXmlCCe(edtChaveCCe.text())); }
// No file name: the save dialog asks where the PDF goes.
void TfrmEventosNFe::btnExportarCCeClick() { nfeWindow.nfe->ExportarCCe(carregaXmlCCe(edtChaveCCe.text()), ""); }
void TfrmEventosNFe::btnImprimirClick() { nfeWindow.nfe->ImprimirCCe(carregaXmlCCe(edtChaveCCe.text()), ""); }

}  // namespace lumenar::invoices
