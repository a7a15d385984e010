#pragma once
// The instalments of the draft invoice: up to twelve due dates and amounts
// that the user types on the desk ("Vencimentos") or that the selected
// receivables give, and the invoice's instalment text VENCTOS built from
// them. The first amount takes whatever the others leave of the invoice
// value, so the instalments add up to it.
#include <array>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

inline constexpr int kInstalments = 12;

struct Instalment {
  std::optional<Date> due;
  Decimal value;
};

struct InstalmentPlan {
  std::array<Instalment, kInstalments> entries{};
  // The editor's confirm ran on this draft: VENCTOS holds its text.
  bool confirmed = false;
};

// The plan of the receivables this terminal marked, in the desk's order.
InstalmentPlan receivablesPlan(db::Transaction& tr, int terminal);

// The texts of the editor's boxes d01..d12 and v01..v12, read into a plan;
// a box that is not a date or an amount gives the message naming it.
struct TypedInstalments {
  std::array<std::string, kInstalments> dates, values;
};
struct ParsedPlan {
  std::optional<InstalmentPlan> plan;
  std::string refusal;
};
ParsedPlan parseInstalments(const TypedInstalments& typed);
// The boxes' texts of a plan: dates only when set, amounts as "0.00".
TypedInstalments typedFrom(const InstalmentPlan& plan);

// The first amount that makes the instalments add up to the invoice value.
Decimal adjustedFirst(const InstalmentPlan& plan, const Decimal& invoiceValue);
// "Há uma diferença nas parcelas de R$ ... deseja ajustar?"
std::string adjustQuestion(const Decimal& difference);
// VENCTOS: "dd/mm/aaaa R$1.234,56" for every instalment above zero, joined by
// blanks (an instalment after a zero first one still starts with a blank).
std::string venctosText(const InstalmentPlan& plan);

}  // namespace lumenar::invoices
