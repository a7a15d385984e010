#pragma once
// What "Aplicar" writes for each list type: the products' or clients' column
// that holds the chosen row, which value of the row goes there, and which
// rows count as not filled in. Kept as data; the statement is built only from
// these texts, with the value and the row's code bound as parameters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::core {

enum class ApplyTable { Products, Clients };
// The chosen row's CODIGO or NOME, or the IPI situation its NOME starts with.
enum class ApplyValue { Code, Name, IpiSituation };
enum class ApplyScope { All, Blank, Listed };  // "T", "B", "P"

struct ApplyTarget {
  std::string_view type;
  ApplyTable table;
  std::string_view column;
  ApplyValue value;
  std::string_view blank;   // rows without a value, for scope B
  std::string_view always;  // a condition every scope keeps ("" for none)
  std::size_t width = 0;    // a text column's length: a longer value does not fit (0: no limit)
  std::string_view field;   // how the products window names the column, for the message of a value that does not fit
};

// The text the user sees when value does not fit the target's column;
// empty when it fits.
std::string applyValueMisfit(const ApplyTarget& target, std::string_view value);
// Null for a type that has nothing to apply.
const ApplyTarget* findApplyTarget(std::string_view type);
// The scope an answer names, in upper or lower case; nullopt for anything else.
std::optional<ApplyScope> applyScope(std::string_view answer);
// "update produtos set produtos.codsto=:vvalor where ..."; scope Listed adds
// the condition on the row's code, bound as :vcod.
std::string applyStatement(const ApplyTarget& target, ApplyScope scope);

}  // namespace lumenar::core
