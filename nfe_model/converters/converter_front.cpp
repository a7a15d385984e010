#include "nfe_model/converters/converter_front.h"

#include <filesystem>

#include "nfe_model/converters/tx2_converter.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"

namespace lumenar::nfe {

void TqelNFeConverter::SetDiretorioTemplates(std::string_view pasta) {
  diretorioTemplates_ = pasta;
  if (!diretorioTemplates_.empty() && diretorioTemplates_.back() != '\\' && diretorioTemplates_.back() != '/') {
    diretorioTemplates_ += '\\';
  }
}

std::string TqelNFeConverter::CaminhoDicionario(std::string_view nome) const {
  std::string caminho = ExpandirCaminho(diretorioTemplates_ + "Conversor\\" + std::string(nome));
  if (caminho.empty()) caminho = CaminhoLocal("Conversor\\" + std::string(nome)).string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(caminho, ec)) {
    throw EqelTemplateNotFoundException::CreateFmt("Arquivo de template do conversor não encontrado: %s", {},
                                                   {caminho});
  }
  return caminho;
}

std::string TqelNFeConverter::Converter(std::string_view texto, std::string_view versao, bool exportacao,
                                        TVersaoEsquema esquema, int layout) {
  switch (layout) {
    case 1: {
      TqelNFeConvTXTDataSet tx2;
      tx2.SetVersaoEsquema(esquema);
      tx2.SetXMLDicionario(CaminhoDicionario(exportacao ? "NFeDataSets_Exportacao.xml" : "NFeDataSets.xml"));
      tx2.SetTX2(texto);
      return tx2.ObterXml();
    }
    case 2:
      throw EqelNFeCheckTXT("A conversão de arquivos REC ainda não está disponível.");
    case 0:
      throw EqelNFeCheckTXT("A conversão de arquivos em blocos C|, D| e R| ainda não está disponível.");
    default:
      throw EqelNFEConvertDateException("Layout de Conversão Inválido.");
  }
}

}  // namespace lumenar::nfe
