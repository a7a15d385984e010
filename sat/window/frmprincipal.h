#pragma once
// "Módulo S@T": the SAT window. Created for each opening (by the main menu,
// the cash desk and the documents desk, through Session::menuWindows.sat),
// shown modally and freed. It holds the SAT settings panel, one button for
// each administration operation of the device (pages "Ativação" and
// "Configuração", shown by "Modo Avançado") and the printing of coupon
// extracts (page "Impressão"). Every call goes to the window's own
// satComponente; each device call carries a fresh session number, shown in
// edtSessao, and its answer replaces mmoRetornoSat under one line that reads it.
//
// Rights: the window opens for every user who reaches it (the main menu's
// button follows O086, the cash desk's and the documents desk's do not);
// "Modo Avançado" (and so every device operation, which can block the device
// or change its activation code), "Salvar Configurações" and "1.0 - Abrir
// Arquivo INI" need O036 "S"; coupons, cancellations and prints need no right.
//
// The activation code is never shown: its box says whether one is stored, a
// masked box takes a new one, and it reaches no memo, message or log.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::sat {

class TqelCFeSat;
struct SatState;
struct SelecaoCupom;
struct CupomMontado;
struct CupomUniSat;
struct CancelamentoUniSat;

class Tfrmprincipal : public forms::Form {
 public:
  Tfrmprincipal(core::Session& session, SatState& state);
  ~Tfrmprincipal() override;

  core::Session& session;
  SatState& satState;
  std::unique_ptr<TqelCFeSat> satComponente;
  db::Query empresa;

  // Settings panel.
  forms::GroupBox gbConfiguracoes{*this, "gbConfiguracoes"};
  forms::Label lblCertificado{gbConfiguracoes, "lblCertificado"};
  forms::ComboBox cbcertificados{gbConfiguracoes, "cbcertificados"};
  forms::Label lblNomeDllSat{gbConfiguracoes, "lblNomeDllSat"};
  forms::Edit edtNomeDllSat{gbConfiguracoes, "edtNomeDllSat"};
  forms::Label lblCodigoAtivacao{gbConfiguracoes, "lblCodigoAtivacao"};
  // "Definido" or "Não definido"; never the code.
  forms::Edit edtCodigoAtivacao{gbConfiguracoes, "edtCodigoAtivacao"};
  // A new code, typed masked; empty keeps the stored one.
  forms::Label lblNovoCodigoAtivacao{gbConfiguracoes, "lblNovoCodigoAtivacao"};
  forms::Edit edtNovoCodigoAtivacao{gbConfiguracoes, "edtNovoCodigoAtivacao"};
  forms::Label lblCnpjContribuinte{gbConfiguracoes, "lblCnpjContribuinte"};
  forms::Edit edtCnpjContribuinte{gbConfiguracoes, "edtCnpjContribuinte"};
  forms::Label lblCnpjSoftwareHouse{gbConfiguracoes, "lblCnpjSoftwareHouse"};
  forms::Edit edtCnpjSoftwareHouse{gbConfiguracoes, "edtCnpjSoftwareHouse"};
  forms::BitBtn btnAbrirIni{gbConfiguracoes, "btnAbrirIni"};
  forms::BitBtn btnConfigurarDemo{gbConfiguracoes, "btnConfigurarDemo"};
  forms::BitBtn btnSalvarConfiguracoes{gbConfiguracoes, "btnSalvarConfiguracoes"};
  forms::CheckBox CheckBox1{gbConfiguracoes, "CheckBox1"};

  // The sale's coupon: built, sent and recorded on its order.
  forms::GroupBox gbCupom{*this, "gbCupom"};
  forms::BitBtn btnConverteTx2ParaXml{gbCupom, "btnConverteTx2ParaXml"};
  forms::BitBtn btnGerarViaDataSet{gbCupom, "btnGerarViaDataSet"};
  forms::BitBtn btnEnviarDadosVenda{gbCupom, "btnEnviarDadosVenda"};
  forms::BitBtn btnCopiarClipboard{gbCupom, "btnCopiarClipboard"};
  // The same sale through UniSAT's folders.
  forms::BitBtn Button1{gbCupom, "Button1"};
  forms::BitBtn Button2{gbCupom, "Button2"};
  forms::BitBtn btnCancelarVenda{gbCupom, "btnCancelarVenda"};

  forms::Label lblUltimoID{*this, "lblUltimoID"};
  forms::Edit edtUltimoID{*this, "edtUltimoID"};
  forms::Label lblSessao{*this, "lblSessao"};
  forms::Edit edtSessao{*this, "edtSessao"};

  enum Page { kAtivacao, kConfiguracao, kImpressao };
  forms::PageControl pgcPaginasSAT{*this, "pgcPaginasSAT"};
  forms::TabSheet tsAtivacao{pgcPaginasSAT, "tsAtivacao"};
  forms::TabSheet tsConfiguracao{pgcPaginasSAT, "tsConfiguracao"};
  forms::TabSheet tsImpressao{pgcPaginasSAT, "tsImpressao"};

  // Page "Ativação".
  forms::BitBtn btnAtivarSat{tsAtivacao, "btnAtivarSat"};
  forms::BitBtn btnConfigurarInterfaceDeRede{tsAtivacao, "btnConfigurarInterfaceDeRede"};
  forms::BitBtn btnAssociarAssinatura{tsAtivacao, "btnAssociarAssinatura"};
  forms::BitBtn btnComunicarCertificadoICP{tsAtivacao, "btnComunicarCertificadoICP"};
  forms::BitBtn btnTesteFimAFim{tsAtivacao, "btnTesteFimAFim"};
  forms::BitBtn btnConsultarSAT{tsAtivacao, "btnConsultarSAT"};
  forms::BitBtn btnConsultarStatusOperacional{tsAtivacao, "btnConsultarStatusOperacional"};
  // Page "Configuração".
  forms::BitBtn btnExtrairLogs{tsConfiguracao, "btnExtrairLogs"};
  forms::BitBtn btnBloquearSAT{tsConfiguracao, "btnBloquearSAT"};
  forms::BitBtn btnDesbloquearSat{tsConfiguracao, "btnDesbloquearSat"};
  forms::BitBtn btnTrocarCodigoDeAtivacao{tsConfiguracao, "btnTrocarCodigoDeAtivacao"};
  forms::BitBtn btnAtualizarSoftwareSAT{tsConfiguracao, "btnAtualizarSoftwareSAT"};
  forms::BitBtn btnConsultaNumeroSessao{tsConfiguracao, "btnConsultaNumeroSessao"};
  // Page "Impressão".
  forms::BitBtn btnImprimirCFe{tsImpressao, "btnImprimirCFe"};
  forms::BitBtn btnExportar{tsImpressao, "btnExportar"};
  forms::BitBtn btnVisualizar{tsImpressao, "btnVisualizar"};
  forms::BitBtn btnEditar{tsImpressao, "btnEditar"};
  forms::BitBtn btnImprimirCancelada{tsImpressao, "btnImprimirCancelada"};
  forms::BitBtn btnVizualizarCancelada{tsImpressao, "btnVizualizarCancelada"};
  forms::BitBtn btnExportarCancelada{tsImpressao, "btnExportarCancelada"};
  forms::BitBtn editarCancelada{tsImpressao, "editarCancelada"};
  forms::BitBtn btnValidaXML{tsImpressao, "btnValidaXML"};

  forms::Label lblRetornoSat{*this, "lblRetornoSat"};
  forms::Memo mmoRetornoSat{*this, "mmoRetornoSat"};
  forms::Label lblLogs{*this, "lblLogs"};
  forms::Memo mmoLogs{*this, "mmoLogs"};

  // The component's progress texts, newest first.
  void registraLog(const std::string& texto);
  // A fresh session number for the device, shown in edtSessao.
  int novaSessao();
  // Field n of an answer split at "|", counted from 0; empty past the last.
  static std::string campoRetorno(std::string_view resposta, int n);

  // The sale's coupon.
  void btnConverteTx2ParaXmlClick();
  void btnGerarViaDataSetClick();
  void btnEnviarDadosVendaClick();
  void btnCopiarClipboardClick();
  // UniSAT: "3 - Enviar UniSAT", "1-1 - Imprimir UniSAT", "6 - Cancelar usando XML-SAT".
  void Button1Click();
  void Button2Click();
  void btnCancelarVendaClick();
  // Settings.
  void btnAbrirIniClick();
  void btnConfigurarDemoClick();
  void btnSalvarConfiguracoesClick();
  void CheckBox1Click();
  // Device operations.
  void btnAtivarSatClick();
  void btnConfigurarInterfaceDeRedeClick();
  void btnAssociarAssinaturaClick();
  void btnComunicarCertificadoICPClick();
  void btnTesteFimAFimClick();
  void btnConsultarSATClick();
  void btnConsultarStatusOperacionalClick();
  void btnExtrairLogsClick();
  void btnBloquearSATClick();
  void btnDesbloquearSatClick();
  void btnTrocarCodigoDeAtivacaoClick();
  void btnAtualizarSoftwareSATClick();
  void btnConsultaNumeroSessaoClick();
  // Printing.
  void btnImprimirCFeClick();
  void btnExportarClick();
  void btnVisualizarClick();
  void btnEditarClick();
  void btnImprimirCanceladaClick();
  void btnVizualizarCanceladaClick();
  void btnExportarCanceladaClick();
  void editarCanceladaClick();
  void btnValidaXMLClick();
  // The stored copy of the coupon an ID names ("CFe" + key).
  std::string carregaXmlCFe(std::string_view id);

 private:
  void design();
  void connectHandlers();
  void FormCreate();
  forms::Dialogs& dialogs();
  // O036 "S", else the refusal is told.
  bool administrador();
  // The boxes from the component's settings.
  void mostrarConfiguracoes();
  void mostrarEstadoCodigo();
  // One device call: a new session, the call, its answer into the memo.
  template <class Chamada>
  void operacao(Chamada&& chamada, std::optional<int> sessaoConsultada = std::nullopt);
  // A file chosen in an open box of the folder (empty: the program folder),
  // read whole; nothing when none was chosen.
  std::optional<std::string> arquivoEscolhido(std::string_view filtro, const std::string& pasta = {});
  // The sale XML of the printing buttons: the stored copy of edtUltimoID, or
  // a chosen file; nothing when none was chosen.
  std::optional<std::string> xmlParaImpressao(bool& doUltimoID);
  // Both files of a cancelled sale, both boxes shown; nothing unless both.
  std::optional<std::pair<std::string, std::string>> xmlsCancelados();
  // The export format box; nothing when cancelled.
  std::optional<int> formatoExportacao();
  // The coupon road (coupon_buttons.cpp).
  // The marks, else an order: a build always asks for it; UniSAT's print
  // takes the last built or printed one, asks only when there is none, and
  // refuses order 1.
  std::optional<SelecaoCupom> selecaoDoCupom(bool paraUniSat = false);
  std::string dicionarioCupom();
  // The sale of the memo's XML to the device; a build's sale is held for
  // its coupon (coupon_sends.h) from before the call until its answer is
  // written.
  void enviarVenda(const std::string& xml, const CupomMontado* montagem);
  // This terminal's send of the build the device left unanswered: the
  // device is asked for that session and what it answers is written; a
  // session it does not know was never issued, and the sale goes now.
  void retomarEnvio(const CupomMontado& montagem, int sessaoPendente);
  // The answer of the sale of session `sessao` (or, asked by a session
  // query, of the send `consultada`) written on the build's rows.
  void concluirVenda(const std::string& resposta, int sessao, const CupomMontado* montagem,
                     std::optional<int> consultada);
  // The send's record dropped: the device issued nothing.
  void liberarEnvio(int sessao);
  // The UniSAT road (unisat_buttons.cpp).
  void gravarCupomUniSat(const CupomUniSat& cupom, const std::string& xml);
  void gravarCancelamentoUniSat(const CancelamentoUniSat& cancelamento);
};

// Installs the opener the menu, the cash desk and the documents desk call.
void installSatWindow(core::Session& session, SatState& state);

}  // namespace lumenar::sat
