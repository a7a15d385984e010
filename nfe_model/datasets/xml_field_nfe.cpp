#include "nfe_model/datasets/xml_field_nfe.h"

#include <algorithm>

#include "nfe_model/exceptions.h"
#include "nfe_model/velq_utils.h"
#include "platform/base/codepage.h"

namespace lumenar::nfe {

std::string TXmlFieldNFe::GetEnumTexto() const {
  std::string texto;
  for (const std::string& valor : enum_) {
    if (!texto.empty()) texto += ',';
    texto += valor;
  }
  return texto;
}

void TXmlFieldNFe::CarregarEnum(std::string_view texto) { enum_ = utils::SplitText(texto, ","); }

std::string TXmlFieldNFe::TextoDica() const { return dica_.empty() ? std::string() : " Dica: " + dica_; }

std::string TXmlFieldNFe::Tag() const { return FieldName().substr(0, FieldName().find('_')); }

void TXmlFieldNFe::ValidarConteudo() const {
  const std::string& texto = AsString();
  if (enum_.empty() || texto.empty()) return;
  const std::string maiusculo = utf8ToUpper(texto);
  const bool permitido = std::any_of(enum_.begin(), enum_.end(),
                                     [&](const std::string& valor) { return utf8ToUpper(valor) == maiusculo; });
  if (!permitido) {
    throw EqelDataSetException::CreateFmt("Conteúdo %s é inválido para o campo %s [%s].%s", "",
                                          {texto, FieldName(), DisplayLabel(), TextoDica()});
  }
}

}  // namespace lumenar::nfe
