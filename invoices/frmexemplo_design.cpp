// The designed look of the NF-e window: the settings and the steps on
// "Emissão" with the working memo on the right, the EPEC boxes, and the
// company list on "Empresa".
#include "core/layout/design_parts.h"
#include "invoices/frmexemplo.h"

namespace lumenar::invoices {
using namespace core::design;
namespace {

struct Step {
  forms::Button* b;
  const char* caption;
};

// Buttons two to a row inside their group box.
void stepGrid(std::initializer_list<Step> steps) {
  int i = 0;
  for (const Step& s : steps) {
    button(*s.b, s.caption, 8 + (i % 2) * 144, 18 + (i / 2) * (kButton + 6), 138);
    ++i;
  }
}

}  // namespace

void TfrmExemplo::design() {
  setCaption("Nota Fiscal Eletrônica");
  setBounds(0, 0, 900, 700);
  setPosition(forms::FormPosition::ScreenCenter);
  pgcNFe.setBounds(4, 4, 890, 690);
  tsEmissao.setCaption("Emissão");
  tsEpec.setCaption("EPEC");
  tsEmpresa.setCaption("Empresa");
  tsPendentes.setCaption("Pendentes");

  labelled(lblCertificado, cbbNomeCertificado, 8, 4, 300, "Certificado");
  cbbNomeCertificado.setText("Escolha o certificado digital");
  labelled(lblUF, edtUF, 316, 4, 40, "UF");
  labelled(lblCNPJ, edtCNPJ, 364, 4, 140, "CNPJ");
  rdAmbiente.setCaption("Ambiente");
  rdAmbiente.items().assign({"Produção", "Homologação"});
  rdAmbiente.setItemIndex(0);
  rdAmbiente.setColumns(2);
  rdAmbiente.setBounds(512, 0, 200, 42);
  labelled(lblIdNota, edtIdNota, 8, 46, 360, "ID da Nota");
  labelled(lblNumeroRecibo, edtNumeroRecibo, 376, 46, 130, "Número do Recibo");
  labelled(lblNumeroProtocolo, edtNumeroProtocolo, 514, 46, 130, "Número do Protocolo");
  lblnnfe.setCaption("N.NFe");
  lblnnfe.setBounds(652, 46, 60, kCaption);
  labelnnfe.setBounds(652, 64, 80, kEdit);
  lblSituacao.setBounds(8, 90, 860, kCaption);

  gbEmissao.setCaption("Emissão");
  gbEmissao.setBounds(8, 110, 300, 290);
  stepGrid({{&btnLoad, "Carregar Configs."},
            {&btnGerar, "Gerar via DataSets"},
            {&btnGerarTx2, "Gerar via Tx2"},
            {&btnAssinar, "Assinar XML"},
            {&btnEnviar, "Enviar"},
            {&btnConsultarRecibo, "Consultar Recibo"},
            {&btnVerificarStatus, "Verificar Status"},
            {&btnEnvioSincrono, "Síncrono"},
            {&btnValidarEsquema, "Validar Esquema"},
            {&btnConfigurar, "Configurar INI"},
            {&btnConsultarNFe, "Consultar NFe/CCe"},
            {&btnInutilizar, "Inutilizar"},
            {&btnGerarXmlDestinatario, "Gerar XMLDestinatario"},
            {&btnEventos, "Eventos NFe"},
            {&btnGerarXMLCancelamentoDestinatario, "Gerar XML Canc. Dest"},
            {&btnConsultarCadastro, "Consulta Cadastro"}});

  gbImpressao.setCaption("Impressão");
  gbImpressao.setBounds(8, 406, 300, 126);
  stepGrid({{&btnPreverDanfe, "Prever DANFE"},
            {&btnImprimir, "Imprimir"},
            {&btnExportarPDF, "Exportar PDF"},
            {&btnVisualizar, "Visualizar"},
            {&btnEnviarEmail, "Enviar Email"},
            {&btnEditar, "Editar DANFE"}});

  gbUniNFe.setCaption("UniNFe");
  gbUniNFe.setBounds(8, 536, 300, 122);
  button(finalizanfe, "Gerar NFE", 8, 18, 90);
  button(btngernfe, "Gerar UniNFe", 102, 18, 90);
  button(Button3, "Visualizar UniNFe", 196, 18, 98);
  button(BitBtn2, "Cancelar NFE", 8, 52, 138);
  button(Button1, "Carta de Correção", 152, 52, 142);
  button(BitBtn3, "GerarXML", 8, 86, 90);
  button(BitBtn1, "Ver Erros", 102, 86, 90);
  button(Button2, "Copiar XML", 196, 86, 98);

  lblXml.setCaption("XML");
  lblXml.setBounds(316, 110, 100, kCaption);
  mmXML.setBounds(316, 126, 560, 300);
  mmlog1.setBounds(316, 432, 276, 160);
  mmlog2.setBounds(600, 432, 276, 160);

  labelled(lblUfEpec, edtUfEpec, 8, 8, 60, "UF");
  labelled(lblCertificadoEpec, edtCertificadoEpec, 76, 8, 300, "Certificado");
  labelled(lblCnpjEpec, edtCnpjEpec, 384, 8, 160, "CNPJ");
  labelled(lblIdNotaEpec, edtIdNotaEpec, 8, 52, 360, "ID da Nota");
  labelled(lblProtEPEC, LabeledEditProtEPEC, 376, 52, 168, "Número do Protocolo");
  gbEpec.setCaption("EPEC");
  gbEpec.setBounds(8, 100, 300, 176);
  stepGrid({{&Button6, "Carregar Configs."},
            {&btnConfigIniDpec, "Configurar INI"},
            {&btnStatusDpec, "Verificar Status"},
            {&btnDataSetDpec, "Gerar va DataSets"},
            {&btnTx2Dpec, "Gerar via Tx2"},
            {&btnAssinarDpec, "Assinar XML"},
            {&btnMontarEpec, "Montar EPEC"},
            {&btnAssinarNotaEpec, "Assinar EPEC"},
            {&btnEnviarEpec, "Enviar EPEC"}});
  gbImpressaoEpec.setCaption("Impressão");
  gbImpressaoEpec.setBounds(8, 282, 300, 90);
  stepGrid({{&ButtonImprimirEPEC, "Imprimir EPEC"}, {&VisualizarEpec, "Visualizar EPEC"}, {&btnEpecPDF, "PDF EPEC"}});
  lblXmlEpec.setCaption("XML");
  lblXmlEpec.setBounds(316, 100, 100, kCaption);
  mmXMLEpec.setBounds(316, 116, 560, 540);

  labelled(lblEmpresa, cbEmpresa, 8, 8, 400, "Empresa");
  cbEmpresa.setStyle(forms::ComboStyle::DropDownList);
  lblEmpresaDados.setBounds(8, 56, 860, kCaption);

  lblPendentes.setCaption("Notas emitidas que aguardam a resposta da SEFAZ (números retidos)");
  lblPendentes.setBounds(8, 8, 860, kCaption);
  lbPendentes.setBounds(8, 26, 866, 560);
  button(btnConsultarPendente, "Consultar", 8, 594, 138, "Consulta na SEFAZ a nota escolhida, ou todas");
  button(btnInutilizarPendente, "Inutilizar", 152, 594, 138,
         "Inutiliza o número da nota escolhida quando a SEFAZ não tem a sua NF-e");
}

}  // namespace lumenar::invoices
