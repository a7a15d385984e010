/*
 * Lays out the slip window: captions, positions, hints and the starting choices of its lists. The
 * two helpers place the repeated patterns, a label over its box and a row of equal buttons, and
 * design() places the rest by hand, group by group from top to bottom. Positions inside a group
 * count from that group's corner, so moving a group moves its controls with it. The printer list
 * is filled last, from the print layer held in printing, which must therefore be set before
 * design() runs. Click handlers are not attached here.
 */
#include "finance/slipservice/frmboleto.h"

#include <initializer_list>
#include <utility>

namespace lumenar::finance::slipservice {
namespace {

// Puts a caption 15 units high at y and its box 21 high at y + 16, so a pair takes 37 units. With
// y = 18 the box runs from 34 to 55, which fits the settings group's height of 64.
void labelled(forms::Label& l, forms::Control& box, const char* caption, int x, int y, int w) {
  l.setCaption(caption);
  l.setBounds(x, y, w, 15);
  box.setBounds(x, y + 16, w, 21);
}

// Buttons side by side from the group's left edge, 6 units apart.
void buttonRow(std::initializer_list<std::pair<forms::Button*, const char*>> buttons, int top, int width) {
  // Each button starts width + 6 after the one before it. Nothing checks the right edge, so the
  // caller must choose a width that fits the group.
  int x = 8;
  for (const auto& [button, caption] : buttons) {
    button->setCaption(caption);
    button->setBounds(x, top, width, 25);
    x += width + 6;
  }
}

}  // namespace

// The window fits a screen 1024 pixels wide: its groups and boxes stay within
// 1008 pixels.
void TfrmBoleto::design() {
  setCaption("Emissão de Boletos Bancários");
  setBounds(0, 0, 1008, 710);

  rgAmbiente.setCaption(" Ambiente do Envio ");
  rgAmbiente.setBounds(8, 8, 220, 64);
  rgAmbiente.items().add("Produção");
  rgAmbiente.items().add("Homologação (Testes)");
  // The first item, "Produção", is the one selected when the layout is done.
  rgAmbiente.setItemIndex(0);

  gbConfiguracoes.setCaption(" Configurações ");
  gbConfiguracoes.setBounds(236, 8, 764, 64);
  labelled(lCNPJSoftwareHouse, edtCNPJSoftwareHouse, "CNPJ Software House", 8, 18, 150);
  edtCNPJSoftwareHouse.setReadOnly(true);
  lTokenSoftwareHouse.setCaption("Token Software House");
  lTokenSoftwareHouse.setBounds(166, 18, 150, 15);
  // Only the place is set here: the text depends on whether the company has a token stored, and
  // the token itself is never shown.
  lblTokenSoftwareHouse.setBounds(166, 38, 150, 17);
  labelled(lCNPJCedente, edtCNPJCedente, "CNPJ do Cedente", 324, 18, 150);
  yfx.setCaption("Carregar Configurações");
  yfx.setBounds(598, 30, 158, 25);

  gbIncluir.setCaption(" Incluir e Consultar Boletos ");
  gbIncluir.setBounds(8, 78, 992, 60);
  // Four buttons of 130 start at 8, 144, 280 and 416, so the last ends at 546, ten units before
  // the identifier box at 556. A wider button or a fifth one would run into that box.
  buttonRow({{&btnGerarBoleto, "1 - Gerar Boleto"},
             {&btnIncluirBoleto, "2 - Incluir Boleto"},
             {&btnConsultarBoleto, "3 - Consultar Boleto"},
             {&btnEnviarEmail, "4 - Enviar E-mail"}},
            26, 130);
  labelled(lIdIntegracao, edtIdIntegracao, "IdIntegração", 556, 16, 428);
  edtIdIntegracao.setHint("Lista dos IdIntegracao que serão usados na consulta");

  gbImpressao.setCaption(" Impressão Individual  e Impressão em Lote");
  gbImpressao.setBounds(8, 144, 992, 96);
  labelled(lIdImpressao, edtIdImpressao, "ID Integracao (Impressão):", 8, 16, 200);
  edtIdImpressao.setHint("IdIntegracao que será Impresso/Exportado para PDF");
  labelled(lImpressora, cbbImpressora, "Impressora:", 216, 16, 240);
  // A drop-down list takes no typed text, so the printer name is one of the listed ones or empty.
  cbbImpressora.setStyle(forms::ComboStyle::DropDownList);
  labelled(lTipoImpressao, cbbTipoImpressao, "Tipo de Impressão: ", 464, 16, 140);
  cbbTipoImpressao.setStyle(forms::ComboStyle::DropDownList);
  // btnSolicitarLoteClick hands the chosen item's text, not its index, to printTypeCode. Rename an
  // item only together with that function.
  for (const char* t : {"Normal", "Carnet", "Personalizada"}) cbbTipoImpressao.items().add(t);
  labelled(lProtocoloLote, edtProtocoloRetornoImpressaoLote, "Procoloco de Impressão: ", 612, 16, 372);
  // Five buttons of 190 start at 8, 204, 400, 596 and 792, and the last ends at 982 inside the
  // group's 992.
  buttonRow({{&btnImprimirBoleto, "1- Imprimir 1 Boleto"},
             {&btnSalvarPdf, "2 - Salvar PDF 1 Boleto"},
             {&btnSolicitarLote, "3 - Solicitar impressão em Lote"},
             {&btnImprimirLote, "4 - Imprimir Lote de Boletos"},
             {&btnSalvarPdfLote, "5 - Salvar PDF Lote"}},
            62, 190);

  gbRemessa.setCaption(" Remessa e Retorno ");
  // The remittance's steps 4, 5 and 5.1 on the first row; the movement query
  // with its dates and the upload's protocol (read by 5.1) on the second.
  gbRemessa.setBounds(8, 246, 524, 120);
  btnGerarRemessa.setCaption("4 - Gerar Remessa");
  btnGerarRemessa.setBounds(8, 32, 140, 25);
  btnUploadRetorno.setCaption("5 - Upload Retorno");
  btnUploadRetorno.setBounds(152, 32, 140, 25);
  btnConsultarRetorno.setCaption("5.1 - Consultar Retorno Processamento");
  btnConsultarRetorno.setBounds(296, 32, 220, 25);
  btnConsultarMovimentacao.setCaption("6 - Consultar Movimentação");
  btnConsultarMovimentacao.setBounds(8, 76, 170, 25);
  labelled(lDataInicial, medtDataInicial, "Data Inicial", 184, 62, 80);
  labelled(lDataFinal, medtDataFinal, "Data Final", 270, 62, 80);
  // The mask only guides the typing. btnConsultarMovimentacaoClick still parses both dates and
  // refuses the query when one of them fails.
  for (forms::MaskEdit* m : {&medtDataInicial, &medtDataFinal}) m->setEditMask("!99/99/0000;1;_");
  labelled(lProtocoloRetorno, edtProtocoloRetornoProcessamento, "Protocolo de upload Retorno:", 356, 62, 160);

  gbAlteracao.setCaption(" Alteração de Remessa  e Baixa");
  gbAlteracao.setBounds(540, 246, 460, 120);
  btnGerarAlteracao.setCaption("Gerar Remessa de alteração");
  btnGerarAlteracao.setBounds(8, 32, 150, 25);
  btnConsultarAlteracao.setCaption("Consultar Remessa Alteração");
  btnConsultarAlteracao.setBounds(162, 32, 160, 25);
  labelled(lProtocoloAlteracao, edtProtocoloRetornoRemessaAlteracao, "Protocolo de alteração:", 326, 16, 126);
  btnGerarBaixa.setCaption("Gerar Baixa");
  btnGerarBaixa.setBounds(8, 76, 150, 25);
  btnConsultarBaixa.setCaption("Consultar Remessa Baixada");
  btnConsultarBaixa.setBounds(162, 76, 160, 25);
  labelled(lProtocoloBaixa, edtProcotoloRemessaBaixada, "Protocolo de Baixa: ", 326, 62, 126);

  lTX2.setCaption("Entrada:");
  lTX2.setBounds(8, 372, 324, 15);
  mmoTX2.setBounds(8, 388, 324, 290);
  lResposta.setCaption("Resposta:");
  lResposta.setBounds(338, 372, 324, 15);
  mmoResposta.setBounds(338, 388, 324, 290);
  mmoResposta.setReadOnly(true);
  lMensagens.setCaption("Mensagens:");
  lMensagens.setBounds(668, 372, 332, 15);
  mmoMensagens.setBounds(668, 388, 332, 290);
  mmoMensagens.setReadOnly(true);
  // Without word wrap each line of slip text or answer stays on one row of its memo.
  for (forms::Memo* m : {&mmoTX2, &mmoResposta, &mmoMensagens}) m->setWordWrap(false);
  lblTempoDeResposta.setCaption("Tempo de Resposta:");
  lblTempoDeResposta.setBounds(8, 684, 300, 15);

  // The print layer's printers, the first chosen; the print type "Normal".
  if (printing.printers)
    for (const std::string& p : printing.printers()) cbbImpressora.items().add(p);
  // With no printer the list stays empty and nothing is selected; btnImprimirBoletoClick
  // recognizes that case by the empty text.
  if (cbbImpressora.items().count() > 0) cbbImpressora.setItemIndex(0);
  cbbTipoImpressao.setItemIndex(0);
}

}  // namespace lumenar::finance::slipservice
