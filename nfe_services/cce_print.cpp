// The CC-e prints: an authorised CC-e and its parameter lines handed to the
// DANFE print component.
#include <filesystem>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/eventos.h"
#include "nfe_services/issuing_texts.h"
#include "platform/base/ascii.h"

namespace lumenar::nfe {

namespace {

std::string juntarLinhas(const std::vector<std::string>& linhas) {
  std::string texto;
  for (const std::string& l : linhas) texto += l + "\r\n";
  return texto;
}

}  // namespace

void TqelNFeEventos::CarregarParamsCCe() {
  const TqelImpressaoCCeSettings& s = ImpressaoCCeSettings;
  Params.clear();
  Params.push_back("QtdeCopias=" + std::to_string(s.QtdeCopias));
  Params.push_back("ArquivoRtm=" + (Trim(s.ModeloRTM).empty()
                                        ? IncluirBarraFinal(RemoverVersaoManualDiretorio(DiretorioTemplates)) +
                                              "cce\\Impressao\\ModeloCCe.rtm"
                                        : s.ModeloRTM));
  Params.push_back("LogotipoEmitente=" + s.LogotipoEmitente);
  Params.push_back("LineDelimiter=" + s.LineDelimiter);
}

void TqelNFeEventos::ExigirCCeAutorizada(std::string_view xml) {
  if (!EventoAutorizado(xml)) throw EqelEventoCheckParams("A CCe não está Autorizada.", DiretorioLogErro);
}

void TqelNFeEventos::EntregarCCe(const TqelNFeDanfe::Operacao TqelNFeDanfe::*operacao, std::string_view xml) {
  if (Danfe == nullptr || !(Danfe->*operacao)) throw EqelCCeReportException(kImpressaoIndisponivel, DiretorioLogErro);
  // The corrected NF-e, when its file is stored beside the letter: the print
  // takes its recipient from it when the state's answer names none.
  const std::string chave = GetValorTag("chNFe", xml);
  if (chave.size() == 44 && !DiretorioXmlDestinatario.empty()) {
    std::error_code ec;
    const std::filesystem::path nfe = CaminhoLocal(IncluirBarraFinal(DiretorioXmlDestinatario) + chave + "-nfe.xml");
    if (std::filesystem::is_regular_file(nfe, ec)) Params.push_back("ArquivoNFe=" + nfe.string());
  }
  (Danfe->*operacao)(std::string(xml), juntarLinhas(Params));
}

void TqelNFeEventos::ImprimirCCeNaImpressora(std::string_view xml, std::string_view impressora) {
  ExigirCCeAutorizada(xml);
  CarregarParamsCCe();
  Params.push_back("Impressora=" + std::string(impressora));
  EntregarCCe(&TqelNFeDanfe::Imprimir, xml);
}

void TqelNFeEventos::VisualizarCCe(std::string_view xml) {
  ExigirCCeAutorizada(xml);
  CarregarParamsCCe();
  EntregarCCe(&TqelNFeDanfe::Visualizar, xml);
}

void TqelNFeEventos::EditarModeloCCe(std::string_view xml) {
  ExigirCCeAutorizada(xml);
  CarregarParamsCCe();
  EntregarCCe(&TqelNFeDanfe::EditarModelo, xml);
}

void TqelNFeEventos::ExportarCCePdf(std::string_view xml, std::string_view arquivo) {
  ExigirCCeAutorizada(xml);
  CarregarParamsCCe();
  std::string destino(arquivo);
  if (destino.empty() && !(Danfe != nullptr && Danfe->SalvarComo && Danfe->SalvarComo(destino))) return;
  if (destino.empty()) return;
  ImpressaoCCeSettings.SalvarComo = destino;
  // An HTML export is told by its extension in any letter case.
  const std::string minusculo = toLowerAscii(destino);
  if (minusculo.ends_with(".htm") || minusculo.ends_with(".html")) Params.push_back("FormatoExportacao=2");
  Params.push_back("SalvarComo=" + destino);
  EntregarCCe(&TqelNFeDanfe::Exportar, xml);
}

}  // namespace lumenar::nfe
