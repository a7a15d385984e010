/*
 * Joins the four table groups into one catalog and finds tables and columns in it by name. The
 * joined list is built on the first call to tables() and kept for the rest of the run, so spans
 * and pointers into it stay valid. Group order matters, because the creation statements follow it.
 */
#include <algorithm>
#include <cctype>

#include "core/schema/schema.h"
#include "core/schema/table_groups.h"

namespace lumenar::core::schema {
namespace {

// Creation order; the names are those the program and existing databases use.
constexpr std::string_view kGenerators[] = {
    "GEN_VENDEDOR_ID", "GEN_EMPRESA_ID", "CANCELAMOTIVO", "CODIGOS", "GEN_CONDPAGTO_ID",
    "GEN_OCORRENCIA_ID", "GEN_CLIENTES_ID", "GEN_FORNECEDOR_ID", "GEN_PRODUTOS_ID",
    "GEN_GRUPOPRO_ID", "GEN_GRUPOPROSUB_ID", "GEN_MARCA_ID", "GEN_CONTROLE_ID", "GEN_VINCULO_ID",
    "TRANSPORTADORA", "GEN_GRUPOCTA_ID", "GEN_CTAGRUPO_ID", "GEN_SUBCTAGPO_ID", "SERVICOS",
    "GEN_ORCAMENTO_ID", "GEN_ITENSORCA_ID", "GEN_ITENSPEDIDO_ID", "SEQVENDA", "SEQCOMPRA",
    "GEN_ITENSCOMPRA_ID", "GEN_NOTA_ID", "OS", "CANCELAOS", "GRAFICO", "CAIXA", "GEN_CONTASREC_ID",
    "GEN_CONTAPAG_ID", "GEN_CHEQUEREC_ID", "CONT_BANCARIO", "GEN_BANCO_ID", "GEN_CARTEIRA_ID",
    "DUPL", "GEN_BOLETO_ID", "RETORNOBANCO",
};

// Taking unsigned char keeps toupper defined for bytes above 127.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::toupper(x) == std::toupper(y);
  });
}

}  // namespace

std::span<const Table> tables() {
  static const std::vector<Table> all = [] {
    std::vector<Table> joined;
    for (auto group : {peopleTables(), registrationTables(), documentTables(), financeTables()}) {
      joined.insert(joined.end(), group.begin(), group.end());
    }
    return joined;
  }();
  return all;
}

// A generator named by a table must also stand in this list, since createStatements() creates
// sequences from here while the key triggers use the table's own entry.
std::span<const std::string_view> generators() { return kGenerators; }

const Table* findTable(std::string_view name) {
  auto all = tables();
  auto it =
      std::ranges::find_if(all, [&](const Table& t) { return equalsIgnoreCase(t.name, name); });
  return it == all.end() ? nullptr : &*it;
}

// The pointer leads into the column array the table's span refers to, not into the Table object.
const Column* findColumn(const Table& table, std::string_view name) {
  auto it = std::ranges::find_if(table.columns,
                                 [&](const Column& c) { return equalsIgnoreCase(c.name, name); });
  return it == table.columns.end() ? nullptr : &*it;
}

}  // namespace lumenar::core::schema
