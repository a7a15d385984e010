#pragma once
// The values the remittance tables name, from the account, the file's header
// and each slip: one place decides how a date, an amount, a percentage or a
// payer's document becomes text, whatever the bank and layout.
#include <span>
#include <string_view>

#include "finance/slips/cnab_record.h"
#include "finance/slips/remittance_file.h"

namespace lumenar::finance::slips {

// What differs between banks in a value rather than a position (the
// protest and write-off codes are collection_terms.h's).
struct BankWords {
  std::string_view noInterestCode = "3";         // FEBRABAN 240: interest code when none is charged
  bool interestDateIsDueDate = false;            // the interest date is the due date, not the day after
  bool fineDateIsDueDate = false;                // the fine's date is the due date, not the day after
  // The portfolio's kind as the bank codes it (240 position 58), by portfolio number.
  std::span<const std::pair<std::string_view, std::string_view>> portfolioCodes = {};
  std::string_view portfolioCode = "1";          // any other portfolio
};

CnabValues fileValues(const RemittanceAccount& a, const RemittanceHeader& h);

// The slip's values in the layout; documentWidth is the width of the
// layout's document field (the document without its instalment when the
// whole does not fit).
CnabValues titleValues(std::string_view layout, const RemittanceAccount& a, const RemittanceTitle& t,
                       const BankWords& words, std::size_t documentWidth);

// The width of the field that carries the value name, 0 when none does.
std::size_t widthOf(std::span<const CnabField> fields, std::string_view name);

std::string cents(const Decimal& value);

}  // namespace lumenar::finance::slips
