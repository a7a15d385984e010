/*
 * Pure rules, with no database access, for the commission letter a row keeps when it is rewritten
 * or replaced and for dividing a purchase value.
 */
#include "finance/titles/commission_rule.h"

#include <algorithm>

#include "finance/titles/receivable_title.h"

namespace lumenar::finance::commission {

std::string statusOver(std::string_view current, std::string_view wanted) {
  return std::string(current == comissao::kQuitado ? comissao::kQuitado : wanted);
}

std::string keepPaid(std::string_view column, std::string_view value) {
  const std::string c(column), paid = "'" + std::string(comissao::kQuitado) + "'";
  return c + "=iif(" + c + "=" + paid + ", " + paid + ", " + std::string(value) + ")";
}

std::optional<std::string> replacingStatus(const std::vector<std::string>& letters, std::string_view pending) {
  const auto paid = [](const std::string& l) { return l == comissao::kQuitado; };
  // all_of holds for an empty list, so without the empty test no letters at all would give the
  // paid one instead of pending.
  if (!letters.empty() && std::all_of(letters.begin(), letters.end(), paid)) return std::string(comissao::kQuitado);
  if (std::none_of(letters.begin(), letters.end(), paid)) return std::string(pending);
  return std::nullopt;
}

Decimal keptPurchaseValue(const Decimal& value, const Decimal& qtde, const Decimal& kept) {
  // A zero quantity keeps the whole value here; otherwise 90,00 with 2 of 3 kept gives 60,00.
  if (qtde.isZero()) return value.rescaled(2);
  return (value * kept).divide(qtde, 2);
}

}  // namespace lumenar::finance::commission
