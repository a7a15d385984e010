/*
 * Builds the result in one pass over the template, so a "%" inside an inserted value is never read
 * as a directive; a "%" that ends the template is refused, and values left over are ignored.
 */
#include "sat/device/modelos.h"

#include <stdexcept>

namespace lumenar::sat {

std::string PreencherModelo(std::string_view modelo, const std::vector<std::string>& valores) {
  std::string texto;
  std::size_t proximo = 0;
  for (std::size_t i = 0; i < modelo.size(); ++i) {
    if (modelo[i] != '%') {
      texto += modelo[i];
      continue;
    }
    const char diretiva = i + 1 < modelo.size() ? modelo[i + 1] : '\0';
    if (diretiva == '%') {
      texto += '%';
    } else if (diretiva == 's' && proximo < valores.size()) {
      texto += valores[proximo++];
    } else {
      throw std::invalid_argument("Modelo inválido: diretiva ou valor faltando na posição " + std::to_string(i));
    }
    ++i;
  }
  return texto;
}

}  // namespace lumenar::sat
