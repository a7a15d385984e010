#pragma once
// "Nota Fiscal Eletrônica" (TfrmExemplo): the desk's front end to the NF-e
// component. Created for each opening and shown modally, it owns its own
// TqelNFe, loads the company's settings file "nfeconfig‹code›.ini" of the
// program folder, and carries one NF-e through generation, signing, sending
// and the receipt query, each a button and a member the emission runs in
// order; printing, e-mail, queries, number invalidation and the events
// window stand on the same component.
//
// Two roads open it. The desk's emission (Session::invoiceWindows.nfeWindow)
// opens it on "Emissão" over the draft it just issued; the window hands back
// in InvoicesState the key whenever the state may hold the NF-e and the
// protocol only from the state's authorisation of that key. The menu
// (Session::menuWindows.nfe) opens it on "Empresa" for the login company;
// there it generates nothing, and a protocol the state gives for a key an
// invoice of the company holds without one is written to that invoice.
//
// Every stored file (the authorised NF-e "‹chave›-nfe.xml", its DANFE
// "‹chave›-nfe.pdf", the CC-e "‹chave›-cce.xml") lies in the company's
// stored-XML folder; keys that name files count only as 44 digits with a
// right check digit.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/session.h"
#include "invoices/nfe_handback.h"
#include "invoices/nfe_pending.h"
#include "invoices/stored_nfe.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/page_control.h"
#include "platform/forms/radio_group.h"

namespace lumenar::forms {
class Dialogs;
}
namespace lumenar::nfe {
class TqelNFe;
}

namespace lumenar::invoices {

struct InvoicesState;
class TFormdoc;

class TfrmExemplo : public forms::Form {
 public:
  enum class Road { Desk, Menu };
  TfrmExemplo(core::Session& session, InvoicesState& state, TFormdoc& desk, Road road);
  ~TfrmExemplo() override;

  core::Session& session;
  InvoicesState& state;
  TFormdoc& desk;
  const Road road;
  std::unique_ptr<nfe::TqelNFe> nfe;

  enum Page { kEmissao, kEpec, kEmpresa, kPendentes };
  forms::PageControl pgcNFe{*this, "pgcNFe"};
  forms::TabSheet tsEmissao{pgcNFe, "tsEmissao"};
  forms::TabSheet tsEpec{pgcNFe, "tsEpec"};
  forms::TabSheet tsEmpresa{pgcNFe, "tsEmpresa"};
  forms::TabSheet tsPendentes{pgcNFe, "tsPendentes"};

  // "Emissão": settings boxes.
  forms::Label lblCertificado{tsEmissao, "lblCertificado"};
  forms::ComboBox cbbNomeCertificado{tsEmissao, "cbbNomeCertificado"};
  forms::Label lblUF{tsEmissao, "lblUF"};
  forms::Edit edtUF{tsEmissao, "edtUF"};
  forms::Label lblCNPJ{tsEmissao, "lblCNPJ"};
  forms::Edit edtCNPJ{tsEmissao, "edtCNPJ"};
  forms::RadioGroup rdAmbiente{tsEmissao, "rdAmbiente"};
  forms::Label lblIdNota{tsEmissao, "lblIdNota"};
  forms::Edit edtIdNota{tsEmissao, "edtIdNota"};
  forms::Label lblNumeroRecibo{tsEmissao, "lblNumeroRecibo"};
  forms::Edit edtNumeroRecibo{tsEmissao, "edtNumeroRecibo"};
  forms::Label lblNumeroProtocolo{tsEmissao, "lblNumeroProtocolo"};
  forms::Edit edtNumeroProtocolo{tsEmissao, "edtNumeroProtocolo"};
  forms::Label lblnnfe{tsEmissao, "lblnnfe"};
  forms::Label labelnnfe{tsEmissao, "labelnnfe"};
  // cStat and xMotivo of the last reply that named the window's key.
  forms::Label lblSituacao{tsEmissao, "lblSituacao"};

  // "Emissão": the steps, in the emission's order, then the others.
  forms::GroupBox gbEmissao{tsEmissao, "gbEmissao"};
  forms::Button btnLoad{gbEmissao, "btnLoad"};
  forms::Button btnGerar{gbEmissao, "btnGerar"};
  forms::Button btnGerarTx2{gbEmissao, "btnGerarTx2"};
  forms::Button btnAssinar{gbEmissao, "btnAssinar"};
  forms::Button btnEnviar{gbEmissao, "btnEnviar"};
  forms::Button btnConsultarRecibo{gbEmissao, "btnConsultarRecibo"};
  forms::Button btnVerificarStatus{gbEmissao, "btnVerificarStatus"};
  forms::Button btnEnvioSincrono{gbEmissao, "btnEnvioSincrono"};
  forms::Button btnValidarEsquema{gbEmissao, "btnValidarEsquema"};
  forms::Button btnConfigurar{gbEmissao, "btnConfigurar"};
  forms::Button btnConsultarNFe{gbEmissao, "btnConsultarNFe"};
  forms::Button btnInutilizar{gbEmissao, "btnInutilizar"};
  forms::Button btnGerarXmlDestinatario{gbEmissao, "btnGerarXmlDestinatario"};
  forms::Button btnEventos{gbEmissao, "btnEventos"};
  forms::Button btnGerarXMLCancelamentoDestinatario{gbEmissao, "btnGerarXMLCancelamentoDestinatario"};
  forms::Button btnConsultarCadastro{gbEmissao, "btnConsultarCadastro"};
  // "Impressão".
  forms::GroupBox gbImpressao{tsEmissao, "gbImpressao"};
  forms::Button btnPreverDanfe{gbImpressao, "btnPreverDanfe"};
  forms::Button btnImprimir{gbImpressao, "btnImprimir"};
  forms::Button btnExportarPDF{gbImpressao, "btnExportarPDF"};
  forms::Button btnVisualizar{gbImpressao, "btnVisualizar"};
  forms::Button btnEnviarEmail{gbImpressao, "btnEnviarEmail"};
  forms::Button btnEditar{gbImpressao, "btnEditar"};
  // The one-click emission and the folder road of the outside NF-e program.
  forms::GroupBox gbUniNFe{tsEmissao, "gbUniNFe"};
  forms::Button finalizanfe{gbUniNFe, "finalizanfe"};
  forms::Button btngernfe{gbUniNFe, "btngernfe"};
  forms::Button Button3{gbUniNFe, "Button3"};
  forms::Button BitBtn2{gbUniNFe, "BitBtn2"};
  forms::Button Button1{gbUniNFe, "Button1"};
  forms::Button BitBtn3{gbUniNFe, "BitBtn3"};
  forms::Button BitBtn1{gbUniNFe, "BitBtn1"};
  forms::Button Button2{gbUniNFe, "Button2"};

  forms::Label lblXml{tsEmissao, "lblXml"};
  forms::Memo mmXML{tsEmissao, "mmXML"};
  forms::Memo mmlog1{tsEmissao, "mmlog1"};
  forms::Memo mmlog2{tsEmissao, "mmlog2"};

  // "EPEC": the twins of the settings boxes.
  forms::Label lblUfEpec{tsEpec, "lblUfEpec"};
  forms::Edit edtUfEpec{tsEpec, "edtUfEpec"};
  forms::Label lblCertificadoEpec{tsEpec, "lblCertificadoEpec"};
  forms::Edit edtCertificadoEpec{tsEpec, "edtCertificadoEpec"};
  forms::Label lblCnpjEpec{tsEpec, "lblCnpjEpec"};
  forms::Edit edtCnpjEpec{tsEpec, "edtCnpjEpec"};
  // "EPEC": the test NF-e's key, the EPEC protocol, the steps, the prints,
  // and the working memo, which shows the same text as the one on "Emissão".
  forms::Label lblIdNotaEpec{tsEpec, "lblIdNotaEpec"};
  forms::Edit edtIdNotaEpec{tsEpec, "edtIdNotaEpec"};
  forms::Label lblProtEPEC{tsEpec, "lblProtEPEC"};
  forms::Edit LabeledEditProtEPEC{tsEpec, "LabeledEditProtEPEC"};
  forms::GroupBox gbEpec{tsEpec, "gbEpec"};
  forms::Button Button6{gbEpec, "Button6"};
  forms::Button btnConfigIniDpec{gbEpec, "btnConfigIniDpec"};
  forms::Button btnStatusDpec{gbEpec, "btnStatusDpec"};
  forms::Button btnDataSetDpec{gbEpec, "btnDataSetDpec"};
  forms::Button btnTx2Dpec{gbEpec, "btnTx2Dpec"};
  forms::Button btnAssinarDpec{gbEpec, "btnAssinarDpec"};
  forms::Button btnMontarEpec{gbEpec, "btnMontarEpec"};
  forms::Button btnAssinarNotaEpec{gbEpec, "btnAssinarNotaEpec"};
  forms::Button btnEnviarEpec{gbEpec, "btnEnviarEpec"};
  forms::GroupBox gbImpressaoEpec{tsEpec, "gbImpressaoEpec"};
  forms::Button ButtonImprimirEPEC{gbImpressaoEpec, "ButtonImprimirEPEC"};
  forms::Button VisualizarEpec{gbImpressaoEpec, "VisualizarEpec"};
  forms::Button btnEpecPDF{gbImpressaoEpec, "btnEpecPDF"};
  forms::Label lblXmlEpec{tsEpec, "lblXmlEpec"};
  forms::Memo mmXMLEpec{tsEpec, "mmXMLEpec"};

  // "Empresa": the companies; choosing one loads its settings.
  forms::Label lblEmpresa{tsEmpresa, "lblEmpresa"};
  forms::ComboBox cbEmpresa{tsEmpresa, "cbEmpresa"};
  forms::Label lblEmpresaDados{tsEmpresa, "lblEmpresaDados"};

  // "Pendentes": the numbers held by invoices whose NF-e awaits the state's
  // answer, of every company; each consulted, or invalidated once the state
  // does not hold it.
  forms::Label lblPendentes{tsPendentes, "lblPendentes"};
  forms::ListBox lbPendentes{tsPendentes, "lbPendentes"};
  forms::Button btnConsultarPendente{tsPendentes, "btnConsultarPendente"};
  forms::Button btnInutilizarPendente{tsPendentes, "btnInutilizarPendente"};

  // numeroLote: the lot of "Enviar" and the prints ("1" after a generation).
  std::string numeroLote = "1";

  // The company the window stands on, and its files.
  std::int64_t company() const { return company_; }
  std::filesystem::path settingsFile() const;
  std::filesystem::path storedFolder() const;

  // The steps of the emission, each also a button.
  void FormCreate();
  void leConfigIni();
  void btnLoadClick();
  void btnGerarClick();
  void btnGerarTx2Click();
  void btnAssinarClick();
  void btnEnviarClick();
  void btnConsultarReciboClick();
  void btnVerificarStatusClick();
  void btnEnvioSincronoClick();
  void btnValidarEsquemaClick();
  void btnConfigurarClick();
  void rdAmbienteClick();
  void cbbNomeCertificadoChange();
  void cbEmpresaChange();
  // Prints.
  void btnPreverDanfeClick();
  void btnImprimirClick();
  void btnExportarPDFClick();
  void btnVisualizarClick();
  void btnEnviarEmailClick();
  // Queries and invalidation.
  void btnConsultarNFeClick();
  void btnInutilizarClick();
  void btnGerarXmlDestinatarioClick();
  void btnGerarXMLCancelamentoDestinatarioClick();
  void btnEditarClick();
  void btnEventosClick();
  // "Pendentes": the list read again; the chosen invoice (none: every one)
  // asked of the state and settled; the chosen one's number invalidated.
  void listarPendentes();
  void btnConsultarPendenteClick();
  void btnInutilizarPendenteClick();

  // The desk's emission: load, generate, sign, send, query the receipt, then
  // preview the DANFE when a protocol came; false when a step stopped it
  // (true when it stopped on a number the state holds, which it said).
  bool emitir();
  // "Gerar NFE": the emission in one click, with a message when no
  // authorisation came.
  void finalizanfeClick();
  // "Gerar UniNFe": the request file for the outside NF-e program.
  void btngernfeClick();
  // "Visualizar UniNFe": picks up the authorised NF-e the program left.
  void Button3Click();
  // "Cancelar NFE" and "Carta de Correção" through the same folders.
  void BitBtn2Click();
  void Button1Click();
  // "GerarXML", "Ver Erros", "Copiar XML": the NF-e as text and its checks.
  void BitBtn3Click();
  void BitBtn1Click();
  void Button2Click();
  // "Consulta Cadastro": the taxpayer register's answer for the settings' CNPJ.
  void btnConsultarCadastroClick();
  // "EPEC" (homologation test bench of the EPEC contingency): the test NF-e
  // or a TX2, then the EPEC built from the signed NF-e, signed and sent to the
  // national environment; the prints take the protocol the state registered.
  void btnDataSetDpecClick();
  void btnTx2DpecClick();
  void btnMontarEpecClick();
  void btnAssinarNotaEpecClick();
  void btnEnviarEpecClick();
  void ButtonImprimirEPECClick();
  void VisualizarEpecClick();
  void btnEpecPDFClick();
  // The outside program's folders of the window's company.
  std::filesystem::path requestFolder() const;

  // The state registered the cancellation of the key (`fate` tells it):
  // the invoice that holds the key is cancelled at once; a key no invoice
  // holds (a database restored from before it) keeps its number as the
  // state's, recorded as cancelled, beside whatever else this workstation
  // keeps that the database lacks.
  void cancelledByEvent(const std::string& key, const StateFate& fate);
  std::filesystem::path resultFolder(int monthsBack) const;

  // The text of the stored "‹id›-nfe.xml"; an error naming the path when missing.
  std::string carregaXmlNFe(const std::string& id);
  // The window's key: the ID box when it holds a valid key, else empty.
  std::string chave() const;

 private:
  void design();
  void connectHandlers();
  forms::Dialogs& dialogs();
  std::string configSwitch(std::string_view column) const;
  // Chooses the company, reloading its settings into the component and boxes.
  void standOn(std::int64_t company);
  void fillCompanies();
  // Applies one reply to the hand-back (desk) or to the invoice (menu).
  void takeAnswer(std::string_view reply, bool toSend);
  // After a send whose outcome is unknown: the key goes back to the desk and
  // the state's answer for it is taken.
  void takeUnknownOutcome(const std::string& message);
  // The generated key's consultation, its answer taken (desk road).
  void consultGeneratedKey();
  // A rejection 539: the key the state holds for this number, consulted and
  // named; the number is recorded as the state's and the emission goes on
  // under the next number.
  void refuseStatesKey(const KeyAnswer& a);
  // Before anything is signed: every NF-e this workstation keeps for the
  // company that no invoice of the database holds (a database restored from
  // before them), authorised, denied or cancelled, is the state's number:
  // recorded with its key, protocol and fate, named with what to do.
  // True when the generated key's number is one of them.
  bool passStoredNumber();
  // Those NF-e of a company in an environment ("1", "2"), recorded with
  // what became of each (authorised, denied, cancelled); what to say of
  // each, lowest number first.
  std::vector<std::string> holdKeptNfe(std::int64_t empresa, std::string_view tpAmb);
  // The number of `key` recorded as the state's for `empresa` (NFENUMEROS),
  // with its protocol, what the state said of it, its fate's code and its
  // environment; a key recorded before takes the fate given.
  void holdStatesNumber(std::int64_t empresa, const std::string& key, const std::string& protocolo,
                        const std::string& motivo, const std::string& cStat, const std::string& tpAmb);
  // The environment the component is set to: "1" production, "2" homologation.
  std::string ambiente() const;
  // The numbers this emission passed over, in one message, and what became
  // of the invoice.
  void tellHeldNumbers();
  // Numbers recorded as the state's, in one message ending with `tail`.
  void tellHeld(const std::vector<std::string>& notes, const std::string& tail);
  // "Consultar" of a key the state holds (authorised, denied or cancelled)
  // that no invoice of the database has: its number recorded for the key's
  // company, and said.
  void holdKeyOfNoInvoice(const std::string& key, const std::string& reply);
  // A key no invoice of the database holds, whose fate the state told (its
  // situation, or a cancellation it registered): its number recorded as the
  // state's for the key's company with that fate, and said with what to do,
  // together with every other NF-e this workstation keeps for that company
  // and the database lacks.
  void holdFateOfNoInvoice(const std::string& key, const StateFate& fate);
  std::vector<std::string> heldNotes_;
  bool numberPassed_ = false;
  // What a reply says of the invoice that holds the key without an answer, in
  // whichever company it is (menu road), written to it.
  void settleInvoiceOf(const std::string& key, std::string reply);
  void settleInvoice(std::int64_t codigo, const StateAnswer& a);
  // "Consultar NFe/CCe" of a key: asked under the settings of the company
  // whose invoice holds it, the reply shown and written to that invoice.
  void consultarChave(const std::string& key);
  // "Inutilizar" with its boxes' defaults: true once the state homologated
  // the invalidation and its protocol is recorded. ownInvoice: the invoice
  // whose held number is being freed (its own number is not "in use").
  bool inutilizar(std::string ano, std::string inicial, std::string final_, std::int64_t ownInvoice = 0);
  std::vector<PendingNfe> pendentes_;
  std::map<std::int64_t, std::string> situacaoPendente_;  // the last answer told, by invoice
  void setAmbienteFromRadio();
  void loadSettings();
  void showAmbiente();
  // The key the replies are read for: the NF-e the window generated (desk),
  // or the ID box's (menu).
  std::string answerKey() const;
  // The DANFE settings of creation and of each print.
  void danfeSettings();
  bool printDuplicates();
  // The XML the prints use: the memo, or the stored NF-e of the window's key
  // when the memo holds a reply rather than an NF-e.
  std::string xmlForPrint();
  // The program's own correction letter of an authorised CC-e in the memo.
  void printCorrectionLetter(const std::string& xml);

  std::int64_t company_ = 0;
  bool ambienteSet_ = false;
  std::string generatedKey_;
  // The authorised NF-e last chosen for a folder event.
  std::string eventXmlFile_;
  void folderEvent(bool cancel);
  // The signed NF-e "Montar EPEC" was built from, and the EPEC the state
  // registered (136) on this window's last send.
  std::string epecNfe_;
  struct EpecRegistro {
    std::string chave, protocolo, dataHora;
  };
  EpecRegistro epecRegistro_;
  // The NF-e an EPEC print stands on and the registration's date-time of the
  // typed protocol; false (after a message) when the protocol is not the one
  // registered for the NF-e's key.
  bool epecPrint(std::string& xml, std::string& dataHora);
  // The memo's NF-e or EPEC states the environment "Ambiente" selects;
  // otherwise the refusal is told and false returned.
  bool epecOfSelectedEnvironment(const char* refusal);
};

// Installs Session::invoiceWindows.nfeWindow (the desk's emission) and
// Session::menuWindows.nfe (the menu's "NFe").
void installNfeWindow(core::Session& session, InvoicesState& state, TFormdoc& desk);

// Numbers one emission passes over as the state's before it stops: a bound
// against a state that would keep answering so.
inline constexpr int kMaxNumbersPassed = 200;
inline constexpr const char* kProducaoAlerta = "Atenção: Selecionado o ambiente de Produção!";
inline constexpr const char* kMenuNaoGera = "A NF-e de uma nota fiscal é gerada pela emissão na tela Documentos.";
inline constexpr const char* kErroEnvio = "Erro no envio da nota";
inline constexpr const char* kErroGerarNfe =
    "Erro na NFe leia o texto ao lado pra encontrar o erro ou refaça o processo passo a passo usando o botão VER "
    "ERROS. Não refaça sem antes verificar se foi enviado pra SEFAZ";
inline constexpr const char* kXmlNaoRecebido =
    "XML não recebido da SEFAZ\n1-Tente visualizar novamente\n2-Verifique o serviço UniNFe\n3-Valide o XML\n"
    "4-Confira o erro em c:\\NFe\\Retorno";
inline constexpr const char* kEpecSoHomologacao = "A NF-e de teste só pode ser gerada em homologação.";
inline constexpr const char* kEpecAmbiente = "A NF-e não é do ambiente selecionado em Ambiente: o EPEC não foi montado.";
inline constexpr const char* kEpecEnvioAmbiente =
    "O EPEC não é do ambiente selecionado em Ambiente: monte o EPEC de novo nesse ambiente.";
inline constexpr const char* kEpecProtocolo = "Protocolo do EPEC não confere com o registro desta NF-e.";
inline constexpr const char* kSemXmlAutorizado =
    "NF-e autorizada, mas o XML autorizado não está nesta estação: o DANFE não foi aberto. Imprima-o na estação "
    "que a enviou.";
// A file of the workstation as it stands, bytes unchanged; empty when unreadable.
std::string storedText(const std::filesystem::path& file);

inline constexpr const char* kEscolhaXmlEnviado =
    "O XML do destinatário não foi montado: escolha o arquivo da NF-e enviada para montá-lo.";
inline constexpr const char* kTipoClienteIndefinido =
    "Foi definido criar cópia de XML mas não foi definido tipo de cliente. Verifique a Config.18 do sistema";

}  // namespace lumenar::invoices
