/*
 * Keeps a field's allowed values as a list, converts that list from and to comma-separated text,
 * derives the XML tag from the field's name and checks the content. CarregarEnum fills the list
 * that ValidarConteudo reads, and while it is empty every content passes.
 */
#include "nfe_model/datasets/xml_field_nfe.h"

#include <algorithm>

#include "nfe_model/exceptions.h"
#include "nfe_model/velq_utils.h"
#include "platform/base/ascii.h"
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

// "vBC_N15" gives "vBC". Without a "_" find returns npos, and substr then takes the whole name.
std::string_view TXmlFieldNFe::Tag() const {
  return std::string_view(FieldName()).substr(0, FieldName().find('_'));
}

void TXmlFieldNFe::ValidarConteudo() const {
  const std::string& texto = AsString();
  if (enum_.empty() || texto.empty()) return;
  // Most values are ASCII codes: compared without building upper-case copies.
  const auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  const bool textoAscii = ascii(texto);
  const bool permitido = std::any_of(enum_.begin(), enum_.end(), [&](const std::string& valor) {
    // The shortcut needs both texts to be ASCII; one accented letter in either sends the pair to
    // the slower UTF-8 comparison.
    if (textoAscii && ascii(valor)) return equalsNoCase(valor, texto);
    return utf8ToUpper(valor) == utf8ToUpper(texto);
  });
  if (!permitido) {
    throw EqelDataSetException::CreateFmt("Conteúdo %s é inválido para o campo %s [%s].%s", "",
                                          {texto, FieldName(), DisplayLabel(), TextoDica()});
  }
}

}  // namespace lumenar::nfe
