/*
 * Converts integers and Booleans to settings text and back, with both readers throwing through one
 * shared helper so that bad text never turns into a default value.
 */
#include "nfe_model/published_properties.h"

#include "nfe_model/exceptions.h"
#include "platform/base/ascii.h"
#include "platform/base/integer_text.h"

namespace lumenar::nfe::propriedades {
namespace {

[[noreturn]] void invalido(std::string_view nome, std::string_view texto) {
  throw EqelNFeConfigException("Valor inválido para " + std::string(nome) + ": " + std::string(texto));
}

}  // namespace

std::string DeInteiro(int valor) { return std::to_string(valor); }

// The magnitude is capped at 2147483647 before the sign is put back, so the cast cannot overflow:
// "-12" is read as 12 and becomes -12, while "-2147483648" is refused.
int ParaInteiro(std::string_view nome, std::string_view texto) {
  const bool negativo = texto.starts_with('-');
  const std::optional<std::int64_t> valor = readDigits(negativo ? texto.substr(1) : texto);
  if (!valor || *valor > 2147483647LL) invalido(nome, texto);
  return static_cast<int>(negativo ? -*valor : *valor);
}

std::string DeLogico(bool valor) { return valor ? "True" : "False"; }

// Nothing is trimmed here: "s" gives true, but an empty text throws.
bool ParaLogico(std::string_view nome, std::string_view texto) {
  for (const char* sim : {"True", "1", "S"}) {
    if (equalsNoCase(texto, sim)) return true;
  }
  for (const char* nao : {"False", "0", "N"}) {
    if (equalsNoCase(texto, nao)) return false;
  }
  invalido(nome, texto);
}

}  // namespace lumenar::nfe::propriedades
