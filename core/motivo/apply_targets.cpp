#include "core/motivo/apply_targets.h"

#include <array>

namespace lumenar::core {

namespace {

constexpr ApplyTarget product(std::string_view type, std::string_view column, std::string_view blank) {
  return {type, ApplyTable::Products, column, ApplyValue::Code, blank, "", 0, ""};
}

constexpr std::array kTargets = {
    product("Cso", "codgenero", "produtos.codgenero is null or produtos.codgenero=0"),
    product("Sto", "codsto", "produtos.codsto is null or produtos.codsto=0"),
    product("Stt", "codstt", "produtos.codstt is null or produtos.codstt=0"),
    product("Bci", "codicms", "produtos.codicms is null or produtos.codicms=0"),
    product("Bst", "codicmsst", "produtos.codicmsst is null or produtos.codicmsst=0"),
    product("Tip", "codtipo", "produtos.codtipo is null or produtos.codtipo=0"),
    product("Cla", "codclasse", "produtos.codclasse is null or produtos.codclasse=0"),
    product("Stp", "codstpis", "produtos.codstpis is null or produtos.codstpis=0"),
    product("Stc", "codstcofins", "produtos.codstcofins is null or produtos.codstcofins=0"),
    // The products keep the IPI situation itself ("50"), read by the NF-e;
    // a text column, compared as text, so an empty or odd value is not a
    // conversion error.
    ApplyTarget{"Qip", ApplyTable::Products, "codipi", ApplyValue::IpiSituation,
                "produtos.codipi is null or trim(produtos.codipi) in ('', '0')", "", 3, "Enquadramento de IPI"},
    ApplyTarget{"Ric", ApplyTable::Clients, "reduz", ApplyValue::Name,
                "clientes.reduz is null and clientes.reducao='S'", "", 0, ""},
    // A client class is only ever given to clients without one, whatever the scope.
    ApplyTarget{"Tcl", ApplyTable::Clients, "tipo", ApplyValue::Code, "clientes.tipo is null or clientes.tipo=0",
                "clientes.tipo=0 or clientes.tipo is null", 0, ""},
};

}  // namespace

const ApplyTarget* findApplyTarget(std::string_view type) {
  for (const ApplyTarget& t : kTargets)
    if (t.type == type) return &t;
  return nullptr;
}

std::string applyValueMisfit(const ApplyTarget& target, std::string_view value) {
  if (target.width == 0 || value.size() <= target.width) return {};
  return "O código " + std::string(value) + " não cabe no campo \"" + std::string(target.field) + "\" dos produtos (até " +
         std::to_string(target.width) + " dígitos). Nenhum produto foi alterado.";
}

std::optional<ApplyScope> applyScope(std::string_view answer) {
  if (answer == "T" || answer == "t") return ApplyScope::All;
  if (answer == "B" || answer == "b") return ApplyScope::Blank;
  if (answer == "P" || answer == "p") return ApplyScope::Listed;
  return std::nullopt;
}

std::string applyStatement(const ApplyTarget& target, ApplyScope scope) {
  const std::string table = target.table == ApplyTable::Products ? "produtos" : "clientes";
  std::string where;
  auto add = [&](std::string_view condition) {
    if (condition.empty()) return;
    where += (where.empty() ? " where (" : " and (") + std::string(condition) + ")";
  };
  add(target.always);
  if (scope == ApplyScope::Blank) add(target.blank);
  if (scope == ApplyScope::Listed) add(table + ".codigo=:vcod");
  // The statement names its table in full: a code applied here never
  // reaches a title's or the cash book's columns.
  const std::string set =
      target.table == ApplyTable::Products ? "update produtos set produtos." : "update clientes set clientes.";
  return set + std::string(target.column) + "=:vvalor" + where;
}

}  // namespace lumenar::core
