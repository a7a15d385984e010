#pragma once
// The environment an NF-e went to the state in: "1" production, "2"
// homologation (its tpAmb). The state keeps the two apart, and so does every
// statement that numbers, holds, invalidates, lists or files invoices: a
// homologation NF-e is no fiscal document, holds no production number and
// never reaches the fiscal files. NOTAS.TPAMB is empty on a paper invoice
// and on rows older than the column with no key to tell (the migration
// fills the others); NFENUMEROS.TPAMB on rows older than its column. Such a
// row is production's in the fiscal files, and its number counts in both
// environments: nothing says it is free in either.
#include <string>
#include <string_view>

namespace lumenar::core {

inline constexpr const char* kProduction = "1";
inline constexpr const char* kHomologation = "2";

// The SQL value of the environment of the row of the alias (NOTAS or
// NFENUMEROS), as the fiscal files take it.
inline std::string environmentOf(std::string_view alias) {
  return "coalesce(" + std::string(alias) + ".tpamb,'" + kProduction + "')";
}

// The SQL condition that the number of the row of the alias (NOTAS or
// NFENUMEROS) is used in the environment of the parameter (":name"): its
// own, or none named.
inline std::string numberedIn(std::string_view alias, std::string_view parameter) {
  return "coalesce(" + std::string(alias) + ".tpamb,'') in ('', " + std::string(parameter) + ")";
}

}  // namespace lumenar::core
