#include "sat/model/cfe_datasets.h"

#include "platform/base/ascii.h"

namespace lumenar::sat {

TqelCFeSatDataSets::TqelCFeSatDataSets() : conversor_(std::make_unique<TqelConversor_ve0006_CFeSat>()) {}

TqelCFeSatDataSets::~TqelCFeSatDataSets() = default;

void TqelCFeSatDataSets::SetVersaoEsquema(TVersaoEsquema versao) {
  versao_ = versao;
  if (versao == TVersaoEsquema::ve0008) {
    conversor_ = std::make_unique<TqelConversor_ve0008_CFeSat>();
  } else {
    conversor_ = std::make_unique<TqelConversor_ve0006_CFeSat>();
  }
}

std::string TqelCFeSatDataSets::CaminhoNaVersao(std::string_view caminho, TVersaoEsquema versao) {
  const std::string texto = VersaoEsquemaCFeToStr(versao);
  if (containsNoCase(caminho, texto)) return std::string(caminho);
  // The folder separator the path itself uses.
  const char barra = caminho.find('/') != std::string_view::npos && caminho.find('\\') == std::string_view::npos
                         ? '/'
                         : '\\';
  constexpr std::string_view kConversor = "Conversor";
  std::string resultado;
  std::size_t de = 0;
  for (std::size_t em = 0; em + kConversor.size() <= caminho.size();) {
    if (equalsNoCase(caminho.substr(em, kConversor.size()), kConversor)) {
      resultado.append(caminho.substr(de, em - de)).append(kConversor).append(1, barra).append(texto);
      em += kConversor.size();
      de = em;
    } else {
      ++em;
    }
  }
  return resultado.append(caminho.substr(de));
}

void TqelCFeSatDataSets::SetArquivoConversorXml(std::string_view caminho) {
  SetVersaoEsquema(versao_);
  conversor_->SetArquivoConversorXml(CaminhoNaVersao(caminho, versao_));
}

}  // namespace lumenar::sat
