// The designed look of the SAT window: the settings panel on top, the pages
// of the device and of the printing below it, the answer and the log memos
// on the right.
#include "core/layout/design_parts.h"
#include "sat/window/frmprincipal.h"

namespace lumenar::sat {
using namespace core::design;

namespace {

struct Botao {
  forms::Button* botao;
  const char* legenda;
};

// Buttons in a column of a page, one under the other.
void coluna(std::initializer_list<Botao> botoes, int esquerda, int largura) {
  int topo = 8;
  for (const Botao& b : botoes) {
    button(*b.botao, b.legenda, esquerda, topo, largura);
    topo += kButton + 6;
  }
}

}  // namespace

void Tfrmprincipal::design() {
  setCaption("Módulo S@T");
  // Centred on a 768-line screen, it leaves room for a window manager's title bar.
  setBounds(0, 0, 800, 700);
  setPosition(forms::FormPosition::ScreenCenter);

  gbConfiguracoes.setCaption("Configurações do SAT");
  gbConfiguracoes.setBounds(8, 4, 430, 250);
  labelled(lblCertificado, cbcertificados, 10, 18, 410, "Certificado:");
  labelled(lblNomeDllSat, edtNomeDllSat, 10, 56, 410, "Nome DLL SAT:");
  labelled(lblCodigoAtivacao, edtCodigoAtivacao, 10, 94, 120, "Código Ativação:");
  edtCodigoAtivacao.setReadOnly(true);
  labelled(lblNovoCodigoAtivacao, edtNovoCodigoAtivacao, 136, 94, 284, "Novo código (o gravado não é exibido):");
  edtNovoCodigoAtivacao.setPasswordChar(U'*');
  edtNovoCodigoAtivacao.setMaxLength(32);
  edtNovoCodigoAtivacao.setHint("Digite para trocar; o valor gravado não é exibido");
  labelled(lblCnpjContribuinte, edtCnpjContribuinte, 10, 132, 200, "CNPJ Contribuinte:");
  labelled(lblCnpjSoftwareHouse, edtCnpjSoftwareHouse, 220, 132, 200, "CNPJ Software House:");
  button(btnAbrirIni, "1.0 - Abrir Arquivo INI", 10, 176, 200);
  button(btnConfigurarDemo, "1.1 - Carregar Configurações", 220, 176, 200);
  button(btnSalvarConfiguracoes, "Salvar Configurações", 10, 210, 200);
  CheckBox1.setCaption("Modo Avançado");
  CheckBox1.setBounds(220, 214, 200, 17);

  labelled(lblUltimoID, edtUltimoID, 8, 258, 320, "Último ID Autorizado");
  labelled(lblSessao, edtSessao, 336, 258, 102, "Última Sessão");
  edtSessao.setReadOnly(true);

  gbCupom.setCaption("Cupom da venda");
  gbCupom.setBounds(8, 300, 430, 132);
  button(btnConverteTx2ParaXml, "1 - Gerar via arquivo TXT", 10, 16, 200);
  button(btnGerarViaDataSet, "2 - Gerar Cupom S@T", 220, 16, 200);
  button(btnEnviarDadosVenda, "4 - Enviar Dados Venda", 10, 44, 200);
  button(btnCopiarClipboard, "Copiar conteúdo", 220, 44, 200);
  button(Button1, "3 - Enviar UniSAT", 10, 72, 200);
  button(Button2, "1-1 - Imprimir UniSAT", 220, 72, 200);
  button(btnCancelarVenda, "6 - Cancelar usando XML-SAT", 10, 100, 200);

  pgcPaginasSAT.setBounds(8, 434, 430, 260);
  tsAtivacao.setCaption("Ativação");
  tsConfiguracao.setCaption("Configuração");
  tsImpressao.setCaption("Impressão");
  coluna({{&btnAtivarSat, "1 - Ativar SAT"},
          {&btnConfigurarInterfaceDeRede, "2 - Configurar Interface De Rede"},
          {&btnAssociarAssinatura, "3 - Associar Assinatura"},
          {&btnComunicarCertificadoICP, "4 - Comunicar Certificado ICP Brasil"},
          {&btnTesteFimAFim, "5 - Teste Fim A Fim"},
          {&btnConsultarSAT, "6 - Consultar SAT"},
          {&btnConsultarStatusOperacional, "7 - Consultar Status Operacional"}},
         8, 300);
  coluna({{&btnExtrairLogs, "1 - Extrair Logs"},
          {&btnBloquearSAT, "2 - Bloquear SAT"},
          {&btnDesbloquearSat, "3 - Desbloquear SAT"},
          {&btnTrocarCodigoDeAtivacao, "4 - Trocar código de ativação"},
          {&btnAtualizarSoftwareSAT, "5 - AtualizarSoftwareSAT"},
          {&btnConsultaNumeroSessao, "5 - Consultar Número Sessão"}},
         8, 300);
  coluna({{&btnImprimirCFe, "1 - Imprimir"},
          {&btnExportar, "2 - Exportar"},
          {&btnVisualizar, "3 - Visualizar"},
          {&btnEditar, "4 - Editar"},
          {&btnValidaXML, "9 - Verificar erros no XML SAT"}},
         8, 200);
  coluna({{&btnImprimirCancelada, "5 - Imprimir Nota Cancelada"},
          {&btnVizualizarCancelada, "6 - Vizualizar Nota Cancelada"},
          {&btnExportarCancelada, "7 - Exportar Nota Cancelada"},
          {&editarCancelada, "8 - Editar Nota Cancelada"}},
         214, 200);
  // The device's pages wait for "Modo Avançado".
  tsAtivacao.setTabVisible(false);
  tsConfiguracao.setTabVisible(false);
  pgcPaginasSAT.setActivePage(&tsImpressao);

  lblRetornoSat.setCaption("Retorno do SAT:");
  lblRetornoSat.setBounds(444, 4, 346, kCaption);
  mmoRetornoSat.setBounds(444, 4 + kCaption, 346, 400);
  lblLogs.setCaption("Logs:");
  lblLogs.setBounds(444, 420, 346, kCaption);
  mmoLogs.setBounds(444, 420 + kCaption, 346, 260);
  mmoLogs.setReadOnly(true);
}

}  // namespace lumenar::sat
