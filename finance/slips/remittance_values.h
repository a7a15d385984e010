#pragma once
// The values the remittance tables name, from the account, the file's header
// and each slip: one place decides how a date, an amount, a percentage or a
// payer's document becomes text, whatever the bank and layout.
#include <span>
#include <string_view>

#include "finance/slips/cnab_record.h"
#include "finance/slips/remittance_file.h"

namespace lumenar::finance::slips {

// What differs between banks in a value rather than a position.
struct BankWords {
  std::string_view protestInstruction = "00";    // CNAB 400: first instruction when the slip protests
  // CNAB 400: the same in working days; empty where the bank has none (calendar days go)
  std::string_view workingDaysProtestInstruction = "";
  std::string_view noProtestInstruction = "00";  // CNAB 400: first instruction when it does not
  std::string_view noProtestCode = "3";          // FEBRABAN 240: protest code when it does not
  // FEBRABAN 240: the protest code in working days; empty where the bank has none
  std::string_view workingDaysProtestCode = "";
  std::string_view noInterestCode = "3";         // FEBRABAN 240: interest code when none is charged
  bool interestDateIsDueDate = false;            // the interest date is the due date, not the day after
  bool fineDateIsDueDate = false;                // the fine's date is the due date, not the day after
  // The portfolio's kind as the bank codes it (240 position 58), by portfolio number.
  std::span<const std::pair<std::string_view, std::string_view>> portfolioCodes = {};
  std::string_view portfolioCode = "1";          // any other portfolio
};

CnabValues fileValues(const RemittanceAccount& a, const RemittanceHeader& h);

// The slip's values; documentWidth is the width of the layout's document
// field (the document without its instalment when the whole does not fit).
CnabValues titleValues(const RemittanceAccount& a, const RemittanceTitle& t, const BankWords& words,
                       std::size_t documentWidth);

// The width of the field that carries the value name, 0 when none does.
std::size_t widthOf(std::span<const CnabField> fields, std::string_view name);

std::string cents(const Decimal& value);

}  // namespace lumenar::finance::slips
