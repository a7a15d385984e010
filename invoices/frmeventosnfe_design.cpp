// The designed look of the events window: five pages, the boxes of each
// event above the memo of its reply.
#include "core/layout/design_parts.h"
#include "invoices/frmeventosnfe.h"

namespace lumenar::invoices {
using namespace core::design;

namespace {

// Places the controls of the events window's five pages at fixed coordinates and fills the combo
// boxes with their choices. The work goes page by page, and each page starts again at 8, 8 with
// its input boxes on top and the memo of the reply at the bottom. The memos share one bottom edge,
// as top plus height comes to 502 on every page. The three UTC offset boxes take their choices
// from this one list through fuso().
const std::vector<std::string> kFusos = {"-02:00", "-03:00", "-04:00"};

// The list goes in before the index, because index 1 means "-03:00" only once kFusos is loaded. An
// offset added in front of it would shift this default.
void fuso(forms::ComboBox& box) {
  box.items().assign(kFusos);
  box.setItemIndex(1);
}

}  // namespace

void TfrmEventosNFe::design() {
  setCaption("Eventos");
  setBounds(0, 0, 760, 560);
  setPosition(forms::FormPosition::ScreenCenter);
  pgcEventos.setBounds(4, 4, 750, 550);
  tsManifestacao.setCaption("Manifestação");
  tsConsultaDest.setCaption("Consulta Destinadas");
  tsDownload.setCaption("Download");
  tsCancelar.setCaption("Cancelar");
  tsCCe.setCaption("Carta de Correção (CC-e)");

  labelled(lblChaveManifestacao, edtChaveManifestacao, 8, 8, 340, "Chave");
  labelled(lblCnpjDest, edtCnpjDest, 356, 8, 150, "CNPJ Destinatário");
  labelled(lblFuso, cbbFuso, 514, 8, 90, "Fuso");
  fuso(cbbFuso);
  labelled(lblTipoEvento, cbbTipoEvento, 8, 48, 340, "Tipo do Evento");
  // The blank first entry keeps each index equal to the digit in its text, so index 2 is "2 -
  // Ciência da Operação". No index is chosen here.
  cbbTipoEvento.items().assign({"", "1 - Confirmação da Operação", "2 - Ciência da Operação",
                                "3 - Desconhecimento da Operação", "4 - Operação não Realizada"});
  cbbTipoEvento.setStyle(forms::ComboStyle::DropDownList);
  labelled(lblDataHora, edtDataHora, 356, 48, 180, "Data/Hora");
  // A button beside a box stands 14 below the y given for that box, here 48 + 14 = 62.
  button(btnDataHora, "Hora", 542, 62, 60);
  labelled(lblJustificativa, edtJustificativa, 8, 88, 596, "Justificativa");
  button(btnEnviarManifesto, "Enviar Evento", 8, 130, 140);
  mmXmlManifesto.setBounds(8, 162, 720, 340);

  labelled(lblIndicadorNFe, cbbIndicadorNFe, 8, 8, 400, "Indicador NF-e");
  // These choices count from 0, so index and leading digit agree without a blank entry.
  cbbIndicadorNFe.items().assign({"0 - Todas NFe", "1 - NFe´s sem Manifestação Destinatário",
                                  "2 - Idem Anterior, incluindo NFe sem ciência da operação"});
  cbbIndicadorNFe.setItemIndex(0);
  labelled(lblIndicadorEmissor, cbbIndicadorEmissor, 8, 48, 400, "Indicador Emissor");
  cbbIndicadorEmissor.items().assign(
      {"0 - Todos os Emitentes / Remetentes", "1 - NFe´s sem a mesma raiz CNPJ do destinatário"});
  cbbIndicadorEmissor.setItemIndex(0);
  labelled(lblNSU, edtNSU, 416, 8, 150, "Último NSU");
  button(btnConsultaDest, "Consulta Destinadas", 8, 90, 160);
  mmNFeDest.setBounds(8, 122, 720, 380);

  labelled(lblChaveDownload, edtChaveDownload, 8, 8, 340, "Chave");
  button(btnDownload, "Download", 356, 22, 100);
  mmDownloadNFe.setBounds(8, 54, 720, 448);

  labelled(lblChaveCancelamento, edtChaveCancelamento, 8, 8, 340, "Chave");
  labelled(lblProtocoloAutorizacao, edtProtocoloAutorizacao, 356, 8, 150, "Protocolo de Autorização");
  labelled(lblFusoCancela, cbbFusoCancela, 514, 8, 90, "Fuso");
  fuso(cbbFusoCancela);
  labelled(lblJustificativaCancelamento, edtJustificativaCancelamento, 8, 48, 596, "Justificativa");
  labelled(lblDataHoraCancela, edtDataHoraCancela, 8, 88, 180, "Data/Hora");
  button(btnDataHoraCancela, "Hora", 194, 102, 60);
  button(btnCancelarNFe, "Cancelar NF-e", 8, 130, 140);
  // Shares the button's row: the button ends at 8 + 140 = 148 and the label starts at 156.
  lblSituacaoCancela.setBounds(156, 136, 570, kCaption);
  mmXmlCancela.setBounds(8, 162, 720, 340);

  labelled(lblChaveCCe, edtChaveCCe, 8, 8, 340, "Chave");
  labelled(lblFusoCCe, cbbFusoCCe, 356, 8, 90, "Fuso");
  fuso(cbbFusoCCe);
  labelled(lblDataHoraCCe, edtDataHoraCCe, 454, 8, 180, "Data/Hora");
  button(btnDataHoraCCe, "Hora", 640, 22, 60);
  labelled(lblCorrecaoCCe, edtCorrecaoCCe, 8, 48, 596, "Correção");
  labelled(lblCOrgao, edtCOrgao, 8, 88, 80, "Cód. UF");
  labelled(lblIdCCe, edtIdCCe, 96, 88, 100, "ID Lote");
  labelled(lblSequenciaCCe, edtSequenciaCCe, 204, 88, 80, "Seq. Evento");
  // A button in spite of its edt prefix. The five in this row are 110 wide and 116 apart, which
  // leaves gaps of 6.
  button(edtEnviarCCe, "Enviar CC-e", 8, 130, 110);
  button(btnEditarCCe, "Editar CC-e", 124, 130, 110);
  button(btnVisualizar, "Visualizar CC-e", 240, 130, 110);
  button(btnExportarCCe, "Exportar PDF", 356, 130, 110);
  button(btnImprimir, "Imprimir CC-e", 472, 130, 110);
  // The buttons above reach 472 + 110 = 582, so the label takes a row of its own and the memo
  // starts at 178 instead of 162.
  lblSituacaoCCe.setBounds(8, 160, 720, kCaption);
  mmXmlCCe.setBounds(8, 178, 720, 324);
}

}  // namespace lumenar::invoices
