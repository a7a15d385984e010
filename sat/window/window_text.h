#pragma once
// Texts typed into the SAT window's boxes, taken without the blanks and line
// breaks around them.
#include <string>
#include <string_view>

namespace lumenar::sat {

inline std::string aparado(std::string_view texto) {
  const std::size_t inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == std::string_view::npos) return {};
  return std::string(texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1));
}

// An activation code the device takes: 8 to 32 characters.
inline bool codigoAtivacaoAceito(std::string_view codigo) { return codigo.size() >= 8 && codigo.size() <= 32; }

}  // namespace lumenar::sat
