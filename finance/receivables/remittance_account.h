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
#include <vector>

#include "finance/slips/remittance_file.h"
#include "finance/slips/return_account.h"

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
  // What the run tells of its register that the file does not carry
  // ("Config. 3", a "Config. 4" other than 1): a portfolio saved before its
  // window told it learns it here.
  std::vector<std::string> notices;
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

// The account a portfolio's register names, as a return's header is compared
// with it: the agency and account without their digits, the company code, the
// beneficiary's code (CEDENTE before "/"), each without separators.
slips::PortfolioAccount portfolioAccount(const std::string& agencia, const std::string& conta, const std::string& cvt,
                                         const std::string& cedente);

}  // namespace lumenar::finance
