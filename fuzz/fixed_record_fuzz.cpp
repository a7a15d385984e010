// The handhelds' fixed-width exchange files: the lines split as the imports
// split them and every field reader run over the positions the first bytes give.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sales/locacao/fixed_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenar::sales::exchange;
  if (size < 2) return 0;
  const int from = data[0] % 64, to = from + data[1] % 32;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  for (const ImportLine& line : splitLines("PALM.TXT", bytes)) {
    line.slice(from, to);
    line.trimmed(from, to);
    line.at(from);
    try {
      wholeNumber(line, "Código", from, to);
    } catch (const BadLine&) {
    }
    try {
      optionalWholeNumber(line, "Código", from, to);
    } catch (const BadLine&) {
    }
    try {
      dateAt(line, "Data", from, to);
    } catch (const BadLine&) {
    }
    try {
      optionalDateAt(line, "Data", from, to);
    } catch (const BadLine&) {
    }
    for (int scale : {0, 2, 4}) {
      try {
        decimalAt(line, "Quantidade", from, to, scale);
      } catch (const BadLine&) {
      }
    }
    try {
      textFor(line, "CLIENTES", "NOME", from, to);
    } catch (const BadLine&) {
    }
  }
  return 0;
}
