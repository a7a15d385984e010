#pragma once
// What a sale earns in commission and whether its seller was paid it.
//
// The earning is the percent on each sale line (ITENSPEDIDO.COMISSAO, with
// the line's purchase value ITEMVLCOMPRA for the margin bases) and on each
// title (CONTAREC.COMISSAO); the payment is the letter 'Q' in the title's
// QUITACOMISSAO and the line's COMISSAOSTATUS, written by the commission
// pay-off. Invariant: a letter 'Q' is final. A receipt, a general
// settlement, a renegotiation, a split or a reversal carries it on; only the
// user's own choice in a status box sets another letter over it. A split line
// or a renegotiated title earns what the rows it replaces earned, no more.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::finance::commission {

// The letter a road that asks for `wanted` leaves on a row holding `current`.
std::string statusOver(std::string_view current, std::string_view wanted);

// The same rule in SQL, for an update's set list: "column=iif(column='Q',
// 'Q', value)", value being a parameter (":vqui") or a quoted letter.
std::string keepPaid(std::string_view column, std::string_view value);

// The letter of titles that replace the titles of these letters (a
// renegotiation): 'Q' when every one was paid, `pending` when none was; no
// letter when paid and unpaid titles meet, since their new instalments would
// pay part of the debt's commission twice or lose the rest.
std::optional<std::string> replacingStatus(const std::vector<std::string>& letters, std::string_view pending);

// A line's purchase value split by quantity: the part of `qtde` that stays
// on the line (`kept` of it); the new line takes the rest, so the two add up.
Decimal keptPurchaseValue(const Decimal& value, const Decimal& qtde, const Decimal& kept);

}  // namespace lumenar::finance::commission
