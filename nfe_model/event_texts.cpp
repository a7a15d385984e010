#include "nfe_model/event_texts.h"

namespace lumenar::nfe {

std::string DescricaoManifestacao(int tipoEvento) {
  switch (tipoEvento) {
    case 210200:
      return "Confirmacao da Operacao";
    case 210210:
      return "Ciencia da Operacao";
    case 210220:
      return "Desconhecimento da Operacao";
    case 210240:
      return "Operacao nao Realizada";
    default:
      return {};
  }
}

std::string MontarTagCNPJCPF(bool asTag, std::string_view documento) {
  if (!asTag) return std::string(documento);
  const std::string tag = documento.size() == 11 ? "CPF" : "CNPJ";
  return "<" + tag + ">" + std::string(documento) + "</" + tag + ">";
}

}  // namespace lumenar::nfe
