#pragma once
// The pick-up and delivery places from layout 3.10 on: the group always
// carries an identifier element, an empty CNPJ first when neither CNPJ nor CPF
// was typed.
#include <string>
#include <string_view>

namespace lumenar::nfe {

// The place's group around its converted fields, or nothing for no fields.
inline std::string GrupoLocal(std::string_view tag, const std::string& campos) {
  if (campos.empty()) return {};
  const std::string nome(tag);
  const bool identificado = campos.find("<CNPJ>") != std::string::npos || campos.find("<CPF>") != std::string::npos;
  return "<" + nome + ">" + (identificado ? "" : "<CNPJ/>") + campos + "</" + nome + ">";
}

}  // namespace lumenar::nfe
