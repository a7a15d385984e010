/*
 * Turns an address kind into a map from label cell to client column, then points each cell the
 * layout has at its column. A kind that matches no entry leaves the map empty, so nothing is
 * rebound and the result is false.
 */
#include "registrations/clients/tipoend.h"

#include <array>
#include <string>

#include "platform/report/layout.h"

namespace lumenar::registrations {
namespace {

constexpr std::array<const char*, 7> kCells = {"endmd", "nummd", "logmd", "baimd", "cidmd", "ufmd", "cepmd"};

struct AddressKind {
  std::string_view kind;
  std::array<const char*, 7> columns;  // in the order of kCells
};

constexpr AddressKind kKinds[] = {
    {"Endereço", {"Endereco", "Numero", "logra", "Bairro", "Cidade", "Estado", "CEP"}},
    {"Cobrança", {"Enderecocob", "Numerocob", "logracob", "Bairrocob", "Cidadecob", "Estadocob", "CEPcob"}},
    {"Entrega", {"Enderecoent", "Numeroent", "lograent", "Bairroent", "Cidadeent", "Estadoent", "CEPent"}},
};

}  // namespace

std::map<std::string, std::string> tipoendFields(std::string_view kind) {
  std::map<std::string, std::string> fields;
  for (const AddressKind& k : kKinds) {
    if (k.kind != kind) continue;
    // For "Cobrança" and i = 1, nummd and nummdc both get Numerocob; the two arrays are paired by
    // position alone.
    for (std::size_t i = 0; i < kCells.size(); ++i)
      for (const std::string& cell : {std::string(kCells[i]), std::string(kCells[i]) + "c"}) fields[cell] = k.columns[i];
  }
  return fields;
}

bool tipoend(std::string_view kind, report::Layout& layout) {
  const std::map<std::string, std::string> fields = tipoendFields(kind);
  // A cell the layout lacks is skipped and does not affect the result.
  for (const auto& [cell, column] : fields)
    if (report::Element* e = layout.findElement(cell)) e->field = column;
  return !fields.empty();
}

}  // namespace lumenar::registrations
