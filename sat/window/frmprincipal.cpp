// The life of the SAT window: its creation (the component, the saved
// settings, the certificates), the rights, the session numbers and the opener
// the other windows call.
#include "sat/window/frmprincipal.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "platform/db/field.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/window/sat_state.h"

namespace lumenar::sat {
namespace {

constexpr const char* kSemAcesso36 = "Opção não permitida para o usuário. Acesso 36";
constexpr const char* kSemConfiguracao = "Configure o SAT: nenhuma configuração foi gravada nesta estação.";

std::string flagDoUsuario(core::Session& session, std::string_view coluna) {
  return session.frmfuncoes ? session.frmfuncoes->UserFlag(coluna) : std::string();
}

}  // namespace

Tfrmprincipal::Tfrmprincipal(core::Session& s, SatState& state)
    : Form(s.app, "Tfrmprincipal"),
      session(s),
      satState(state),
      satComponente(std::make_unique<TqelCFeSat>()),
      empresa(s.conexao.IB_TVKTAB, "empresa") {
  design();
  connectHandlers();
  OnCreate = [this] { FormCreate(); };
}

// FormDestroy: the component goes with the window.
Tfrmprincipal::~Tfrmprincipal() = default;

forms::Dialogs& Tfrmprincipal::dialogs() { return session.app.dialogs(); }

void Tfrmprincipal::connectHandlers() {
  const auto on = [this](void (Tfrmprincipal::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  btnConverteTx2ParaXml.OnClick = on(&Tfrmprincipal::btnConverteTx2ParaXmlClick);
  btnGerarViaDataSet.OnClick = on(&Tfrmprincipal::btnGerarViaDataSetClick);
  btnEnviarDadosVenda.OnClick = on(&Tfrmprincipal::btnEnviarDadosVendaClick);
  btnCopiarClipboard.OnClick = on(&Tfrmprincipal::btnCopiarClipboardClick);
  Button1.OnClick = on(&Tfrmprincipal::Button1Click);
  Button2.OnClick = on(&Tfrmprincipal::Button2Click);
  btnCancelarVenda.OnClick = on(&Tfrmprincipal::btnCancelarVendaClick);
  btnAbrirIni.OnClick = on(&Tfrmprincipal::btnAbrirIniClick);
  btnConfigurarDemo.OnClick = on(&Tfrmprincipal::btnConfigurarDemoClick);
  btnSalvarConfiguracoes.OnClick = on(&Tfrmprincipal::btnSalvarConfiguracoesClick);
  CheckBox1.OnClick = on(&Tfrmprincipal::CheckBox1Click);
  btnAtivarSat.OnClick = on(&Tfrmprincipal::btnAtivarSatClick);
  btnConfigurarInterfaceDeRede.OnClick = on(&Tfrmprincipal::btnConfigurarInterfaceDeRedeClick);
  btnAssociarAssinatura.OnClick = on(&Tfrmprincipal::btnAssociarAssinaturaClick);
  btnComunicarCertificadoICP.OnClick = on(&Tfrmprincipal::btnComunicarCertificadoICPClick);
  btnTesteFimAFim.OnClick = on(&Tfrmprincipal::btnTesteFimAFimClick);
  btnConsultarSAT.OnClick = on(&Tfrmprincipal::btnConsultarSATClick);
  btnConsultarStatusOperacional.OnClick = on(&Tfrmprincipal::btnConsultarStatusOperacionalClick);
  btnExtrairLogs.OnClick = on(&Tfrmprincipal::btnExtrairLogsClick);
  btnBloquearSAT.OnClick = on(&Tfrmprincipal::btnBloquearSATClick);
  btnDesbloquearSat.OnClick = on(&Tfrmprincipal::btnDesbloquearSatClick);
  btnTrocarCodigoDeAtivacao.OnClick = on(&Tfrmprincipal::btnTrocarCodigoDeAtivacaoClick);
  btnAtualizarSoftwareSAT.OnClick = on(&Tfrmprincipal::btnAtualizarSoftwareSATClick);
  btnConsultaNumeroSessao.OnClick = on(&Tfrmprincipal::btnConsultaNumeroSessaoClick);
  btnImprimirCFe.OnClick = on(&Tfrmprincipal::btnImprimirCFeClick);
  btnExportar.OnClick = on(&Tfrmprincipal::btnExportarClick);
  btnVisualizar.OnClick = on(&Tfrmprincipal::btnVisualizarClick);
  btnEditar.OnClick = on(&Tfrmprincipal::btnEditarClick);
  btnImprimirCancelada.OnClick = on(&Tfrmprincipal::btnImprimirCanceladaClick);
  btnVizualizarCancelada.OnClick = on(&Tfrmprincipal::btnVizualizarCanceladaClick);
  btnExportarCancelada.OnClick = on(&Tfrmprincipal::btnExportarCanceladaClick);
  editarCancelada.OnClick = on(&Tfrmprincipal::editarCanceladaClick);
  btnValidaXML.OnClick = on(&Tfrmprincipal::btnValidaXMLClick);
}

void Tfrmprincipal::FormCreate() {
  satComponente->OnProgressLog = [this](const std::string& texto) { registraLog(texto); };
  satComponente->SetAplicacao(&application());
  mmoRetornoSat.clear();
  mmoLogs.clear();

  // The caption names the company the user logged into.
  empresa.setSql("select * from empresa where empresa.codigo=:vcod");
  empresa.setParam("vcod", session.state.loginCompanyCode);
  empresa.open();
  setCaption("Módulo S@T - " + (empresa.isEmpty() ? std::string() : empresa.fieldByName("NOME").asString()));

  // The saved settings, as "1.1" loads them, so the boxes show them; without
  // a file the boxes stay empty. A file that cannot be read is told and the
  // window still opens, for the administrator to mend it.
  application().guarded([this] {
    if (std::filesystem::exists(TqelCFeSat::ResolverArquivoConfig(""))) {
      btnConfigurarDemoClick();
    } else {
      mostrarEstadoCodigo();
      mmoRetornoSat.setText(kSemConfiguracao);
    }
  });
  // The certificate list follows the settings (the certificate file is one);
  // a list that cannot be read leaves the box empty and says why in the log.
  try {
    std::vector<std::string> nomes;
    satComponente->ListarCertificados(&nomes);
    const std::string texto = cbcertificados.text();
    cbcertificados.items().assign(std::move(nomes));
    cbcertificados.setText(texto);
  } catch (const std::exception&) {
    // The component has written the reason into the log memo.
  }
}

void Tfrmprincipal::registraLog(const std::string& texto) {
  std::string atual = mmoLogs.text();
  mmoLogs.setText(atual.empty() ? texto : texto + "\n" + atual);
}

int Tfrmprincipal::novaSessao() {
  const int sessao = satState.sessoes.proxima();
  edtSessao.setText(std::to_string(sessao));
  return sessao;
}

std::string Tfrmprincipal::campoRetorno(std::string_view resposta, int n) {
  int campo = 0;
  std::size_t inicio = 0;
  for (;;) {
    const std::size_t fim = resposta.find('|', inicio);
    if (campo == n) return std::string(resposta.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio));
    if (fim == std::string_view::npos) return {};
    inicio = fim + 1;
    ++campo;
  }
}

bool Tfrmprincipal::administrador() {
  if (flagDoUsuario(session, "O036") == "S") return true;
  dialogs().message(kSemAcesso36);
  return false;
}

void installSatWindow(core::Session& session, SatState& state) {
  session.satState = &state;
  session.menuWindows.sat = [&session, &state] { forms::newForm<Tfrmprincipal>(session, state)->showModal(); };
}

}  // namespace lumenar::sat
