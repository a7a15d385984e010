#pragma once
// The 25-digit free field of the bar code and the nosso número as the slip
// shows it, for the banks this system issues slips for: 104, 237 and 341.
// Each bank's layout is a row of the table in free_field.cpp; a number or an
// account that does not fit its field is refused, never cut.
#include <string>
#include <string_view>

namespace lumenar::finance::slips {

// The portfolio's account as the register holds it: agency and account may
// carry their check digit after a "-" (dropped here); the beneficiary code is
// the text before the first "/" of CEDENTE.
struct SlipAccount {
  std::string bank;         // three digits ("237")
  std::string agency;
  std::string account;
  std::string beneficiary;  // CEDENTE before "/"
  std::string portfolio;    // CARTEIRA
};

struct FreeField {
  std::string digits;           // 25 digits; empty when refused
  std::string nossoNumeroShown; // "09/00000012345-P", "109/00012345-6", "14000000000012345-7"
  std::string nossoNumeroDigit; // the check digit as the bank computes it: "P", "6", "7"
  std::string refusal;          // why the slip cannot be issued
  bool ok() const { return refusal.empty(); }
};

bool bankSupported(std::string_view bank);

// The number is the stored nosso número without its check digit.
FreeField freeField(const SlipAccount& account, std::string_view nossoNumero);

// Bank 237's nosso-número digit over portfolio (2) and number (11): modulo 11
// with weights 2 to 7, "0" for remainder 0, "P" for 1, else 11 - remainder.
char bradescoDigit(std::string_view portfolioAndNumber);

// Bank 104's digits: modulo 11 with weights 2 to 9, 11 - remainder, 0 above 9.
int caixaDigit(std::string_view digits);

}  // namespace lumenar::finance::slips
