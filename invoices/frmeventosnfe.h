#pragma once
// "Eventos" (TfrmEventosNFe): events against authorised NF-e: the
// recipient's manifest, the cancellation by event and the correction letter
// (CC-e); the stored CC-e printed, previewed, exported and edited. Opened
// modally by the NF-e window's "Eventos NFe"; it shows the state's replies,
// and a registered cancellation cancels the invoice of its key.
//
// The cancellation and the CC-e are the issuer's events: each is made by the
// company whose CNPJ the key names (its settings, certificate and folder),
// through the NF-e window's component when the window stands on that
// company, else through one loaded with that company's settings file; a key
// of a company not configured on this workstation is refused naming both.
// A stored CC-e is printed, previewed, exported and edited the same way.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::forms {
class Dialogs;
}
namespace lumenar::nfe {
class TqelNFe;
}

namespace lumenar::invoices {

class TfrmExemplo;

class TfrmEventosNFe : public forms::Form {
 public:
  explicit TfrmEventosNFe(TfrmExemplo& owner);
  ~TfrmEventosNFe() override;

  TfrmExemplo& nfeWindow;

  enum Page { kManifestacao, kConsultaDest, kDownload, kCancelar, kCCe };
  forms::PageControl pgcEventos{*this, "pgcEventos"};
  forms::TabSheet tsManifestacao{pgcEventos, "tsManifestacao"};
  forms::TabSheet tsConsultaDest{pgcEventos, "tsConsultaDest"};
  forms::TabSheet tsDownload{pgcEventos, "tsDownload"};
  forms::TabSheet tsCancelar{pgcEventos, "tsCancelar"};
  forms::TabSheet tsCCe{pgcEventos, "tsCCe"};

  // "Manifestação".
  forms::Label lblChaveManifestacao{tsManifestacao, "lblChaveManifestacao"};
  forms::Edit edtChaveManifestacao{tsManifestacao, "edtChaveManifestacao"};
  forms::Label lblCnpjDest{tsManifestacao, "lblCnpjDest"};
  forms::Edit edtCnpjDest{tsManifestacao, "edtCnpjDest"};
  forms::Label lblFuso{tsManifestacao, "lblFuso"};
  forms::ComboBox cbbFuso{tsManifestacao, "cbbFuso"};
  forms::Label lblTipoEvento{tsManifestacao, "lblTipoEvento"};
  forms::ComboBox cbbTipoEvento{tsManifestacao, "cbbTipoEvento"};
  forms::Label lblJustificativa{tsManifestacao, "lblJustificativa"};
  forms::Edit edtJustificativa{tsManifestacao, "edtJustificativa"};
  forms::Label lblDataHora{tsManifestacao, "lblDataHora"};
  forms::Edit edtDataHora{tsManifestacao, "edtDataHora"};
  forms::Button btnDataHora{tsManifestacao, "btnDataHora"};
  forms::Button btnEnviarManifesto{tsManifestacao, "btnEnviarManifesto"};
  forms::Memo mmXmlManifesto{tsManifestacao, "mmXmlManifesto"};
  // "Consulta Destinadas".
  forms::Label lblIndicadorNFe{tsConsultaDest, "lblIndicadorNFe"};
  forms::ComboBox cbbIndicadorNFe{tsConsultaDest, "cbbIndicadorNFe"};
  forms::Label lblIndicadorEmissor{tsConsultaDest, "lblIndicadorEmissor"};
  forms::ComboBox cbbIndicadorEmissor{tsConsultaDest, "cbbIndicadorEmissor"};
  forms::Label lblNSU{tsConsultaDest, "lblNSU"};
  forms::Edit edtNSU{tsConsultaDest, "edtNSU"};
  forms::Button btnConsultaDest{tsConsultaDest, "btnConsultaDest"};
  forms::Memo mmNFeDest{tsConsultaDest, "mmNFeDest"};
  // "Download".
  forms::Label lblChaveDownload{tsDownload, "lblChaveDownload"};
  forms::Edit edtChaveDownload{tsDownload, "edtChaveDownload"};
  forms::Button btnDownload{tsDownload, "btnDownload"};
  forms::Memo mmDownloadNFe{tsDownload, "mmDownloadNFe"};
  // "Cancelar".
  forms::Label lblChaveCancelamento{tsCancelar, "lblChaveCancelamento"};
  forms::Edit edtChaveCancelamento{tsCancelar, "edtChaveCancelamento"};
  forms::Label lblProtocoloAutorizacao{tsCancelar, "lblProtocoloAutorizacao"};
  forms::Edit edtProtocoloAutorizacao{tsCancelar, "edtProtocoloAutorizacao"};
  forms::Label lblFusoCancela{tsCancelar, "lblFusoCancela"};
  forms::ComboBox cbbFusoCancela{tsCancelar, "cbbFusoCancela"};
  forms::Label lblJustificativaCancelamento{tsCancelar, "lblJustificativaCancelamento"};
  forms::Edit edtJustificativaCancelamento{tsCancelar, "edtJustificativaCancelamento"};
  forms::Label lblDataHoraCancela{tsCancelar, "lblDataHoraCancela"};
  forms::Edit edtDataHoraCancela{tsCancelar, "edtDataHoraCancela"};
  forms::Button btnDataHoraCancela{tsCancelar, "btnDataHoraCancela"};
  forms::Button btnCancelarNFe{tsCancelar, "btnCancelarNFe"};
  forms::Label lblSituacaoCancela{tsCancelar, "lblSituacaoCancela"};
  forms::Memo mmXmlCancela{tsCancelar, "mmXmlCancela"};
  // "Carta de Correção (CC-e)".
  forms::Label lblChaveCCe{tsCCe, "lblChaveCCe"};
  forms::Edit edtChaveCCe{tsCCe, "edtChaveCCe"};
  forms::Label lblFusoCCe{tsCCe, "lblFusoCCe"};
  forms::ComboBox cbbFusoCCe{tsCCe, "cbbFusoCCe"};
  forms::Label lblDataHoraCCe{tsCCe, "lblDataHoraCCe"};
  forms::Edit edtDataHoraCCe{tsCCe, "edtDataHoraCCe"};
  forms::Button btnDataHoraCCe{tsCCe, "btnDataHoraCCe"};
  forms::Label lblCorrecaoCCe{tsCCe, "lblCorrecaoCCe"};
  forms::Edit edtCorrecaoCCe{tsCCe, "edtCorrecaoCCe"};
  forms::Label lblCOrgao{tsCCe, "lblCOrgao"};
  forms::Edit edtCOrgao{tsCCe, "edtCOrgao"};
  forms::Label lblIdCCe{tsCCe, "lblIdCCe"};
  forms::Edit edtIdCCe{tsCCe, "edtIdCCe"};
  forms::Label lblSequenciaCCe{tsCCe, "lblSequenciaCCe"};
  forms::Edit edtSequenciaCCe{tsCCe, "edtSequenciaCCe"};
  forms::Button edtEnviarCCe{tsCCe, "edtEnviarCCe"};
  forms::Button btnEditarCCe{tsCCe, "btnEditarCCe"};
  forms::Button btnVisualizar{tsCCe, "btnVisualizar"};
  forms::Button btnExportarCCe{tsCCe, "btnExportarCCe"};
  forms::Button btnImprimir{tsCCe, "btnImprimir"};
  forms::Label lblSituacaoCCe{tsCCe, "lblSituacaoCCe"};
  forms::Memo mmXmlCCe{tsCCe, "mmXmlCCe"};

  void btnEnviarManifestoClick();
  void btnConsultaDestClick();
  void mmDownloadNFeChange();
  void btnCancelarNFeClick();
  void edtEnviarCCeClick();
  void btnEditarCCeClick();
  void btnVisualizarClick();
  void btnExportarCCeClick();
  void btnImprimirClick();
  void btnDataHoraClick();
  void btnDataHoraCancelaClick();
  void btnDataHoraCCeClick();

  // The chosen invoice's key, authorisation protocol, state code, batch (its
  // number) and the next letter's sequence in the boxes that take them.
  void fillFromInvoice();
  // The authorisation protocol of a key: its invoice's, else the one
  // recorded with the number the state holds for it outside the invoices,
  // else the one of the authorised NF-e this workstation keeps (a database
  // restored from before it); empty when none is known.
  std::string authorisationProtocol(const std::string& key);
  // The next CC-e sequence of a key: one after the last letter registered
  // for it (the stored letter of its company's folder), else 1.
  int nextCCeSequence(const std::string& key);
  // The stored-XML folder of the company the key names (the window's
  // company when none of this database does).
  std::filesystem::path folderOfKey(const std::string& key);
  // The stored "‹chave›-cce.xml"; an error naming the path when missing.
  std::string carregaXmlCCe(const std::string& key);
  // Now as the event boxes take it (2024-05-31T14:05:09), on the clock of
  // an offset ("-03:00").
  static std::string dataHoraAtual(std::string_view fuso);

 private:
  void design();
  void connectHandlers();
  forms::Dialogs& dialogs();
  // Puts a reply into a memo without the memo's own change starting anything.
  void show(forms::Memo& memo, const std::string& reply);
  bool writing_ = false;
  // The component an issuer's event of the key goes through; nothing (after
  // the message naming both companies) when the key's company is not
  // configured on this workstation. A key that is no key goes to the
  // window's own component, which refuses it.
  // refused: what the message says was not done.
  nfe::TqelNFe* issuerComponent(const std::string& key, std::string_view refused);
  // The component an event of the key goes out with, once its settings
  // agree with the issuer (issuer_check.h); nullptr when refused, told.
  nfe::TqelNFe* eventAuthor(const std::string& key);
  // The environment the NF-e of the key went to the state in ("1" or "2"):
  // its invoice's, else the one of the NF-e this workstation keeps; empty
  // when neither tells. The state knows the NF-e only there.
  std::string environmentOfKey(const std::string& key);
  // Runs the author's call in the environment of the key's NF-e, whatever
  // the settings' "Ambiente" says, and puts the settings' back after.
  void inEnvironmentOf(const std::string& key, nfe::TqelNFe& author, const std::function<void()>& call);
  // The stored letter of the CC-e page's key, handed to its company's component.
  void printLetter(const std::function<void(nfe::TqelNFe&, const std::string&)>& print);
  // The "Cód. UF" and the authorisation protocol the last key typed gave.
  std::string orgaoOfKey_;
  std::string protocolOfKey_;
  std::unique_ptr<nfe::TqelNFe> other_;
  std::int64_t otherCompany_ = 0;
};

inline constexpr const char* kSeqInvalida = "Seq. Evento: digite um número de 1 a 20.";
inline constexpr const char* kEventoNaoEnviado = "O evento não foi enviado.";
inline constexpr const char* kCartaNaoImpressa = "A carta de correção não foi impressa.";

}  // namespace lumenar::invoices
