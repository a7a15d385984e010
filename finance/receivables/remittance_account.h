#pragma once
// The account a remittance is written for: the first listed title's
// portfolio, bank and company, checked before anything is numbered. Each
// refusal names the portfolio (or company) and what to correct in its
// register: a layout the bank is not offered in, an agency or account that is
// not digits with an optional "-digit", a missing company code where the
// bank's layout carries one, a fine the file cannot carry, a kind of protest,
// protest days or a bank that numbers and issues the slips the bank's manual
// does not take in that layout (collection_terms.h).
#include <cstdint>
#include <optional>
#include <string>

#include "finance/slips/remittance_file.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct RemittancePortfolio {
  std::int64_t codigo = 0;
  std::int64_t empresa = 0;
  std::string nome;
  std::string layout;   // TIPOREMESSA
  std::string arquivo;  // the sequence, digits or empty
  slips::RemittanceAccount account;
};

struct PortfolioCheck {
  std::optional<RemittancePortfolio> portfolio;
  std::string refusal;
};

PortfolioCheck checkRemittancePortfolio(db::Transaction& tr, std::int64_t firstTitle);

// The refusal of a remittance sequence (ARQUIVO) that is not digits; empty when it serves.
std::string sequenceRefusal(const std::string& arquivo);

// A register's "1234-5": the number and its check digit ("X" allowed), or
// nothing when the text is not digits with an optional "-digit".
struct NumberAndDigit {
  std::string number, digit;
};
std::optional<NumberAndDigit> splitNumberAndDigit(const std::string& text);

}  // namespace lumenar::finance
