#pragma once
// The 25-digit free field of the bar code and the nosso número as the slip
// shows it, for the banks this system issues slips for: 001, 033, 104, 237,
// 341, 748 and 756. Each bank's layout is a row of the table in
// free_field.cpp; a number or an account that does not fit its field is
// refused, never cut.
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::finance::slips {

// The portfolio's account as the register holds it: agency and account may
// carry their check digit after a "-" (dropped here); the beneficiary code is
// the text before the first "/" of CEDENTE (the convênio of bank 001, the
// client code with its digit of bank 756, posto and code of bank 748).
struct SlipAccount {
  std::string bank;         // three digits ("237")
  std::string agency;
  std::string account;
  std::string beneficiary;  // CEDENTE before "/"
  std::string portfolio;    // CARTEIRA
};

struct FreeField {
  std::string digits;           // 25 digits; empty when refused
  std::string nossoNumero;      // the number as the bank's files carry it, without its check digit
  std::string nossoNumeroShown; // "09/00000012345-P", "109/00012345-6", "14000000000012345-7"
  std::string nossoNumeroDigit; // the check digit as the bank computes it: "P", "6", "7"; empty where there is none
  std::string refusal;          // why the slip cannot be issued
  bool ok() const { return refusal.empty(); }
};

// What the slip prints of each bank.
struct SlipBank {
  std::string_view code;            // "237"
  std::string_view codeShown;       // "237-2"
  std::string_view name;            // printed in the slip's head
  std::string_view localPagamento;  // the place of payment
};

// Nothing for a bank this system issues no slips for.
const SlipBank* slipBank(std::string_view bank);
bool bankSupported(std::string_view bank);
// The refusal of a bank outside the list, naming it and the banks offered.
std::string bankRefusal(std::string_view bank);

// The number a new slip keeps, from its counter's next value: the value as it
// stands, except at bank 748, whose numbers begin with the issue year's two
// digits and the byte "2" (numbered by the beneficiary) before the counter's
// value in five digits (a longer value is refused when the slip is drawn).
std::string nossoNumeroToKeep(std::string_view bank, std::string_view counterValue, Date day);

// The number is the stored nosso número without its check digit.
FreeField freeField(const SlipAccount& account, std::string_view nossoNumero);

// "Agência/Código do beneficiário" as the bank wants it printed.
std::string agencyCodeShown(const SlipAccount& account);

// Bank 237's nosso-número digit over portfolio (2) and number (11): modulo 11
// with weights 2 to 7, "0" for remainder 0, "P" for 1, else 11 - remainder.
char bradescoDigit(std::string_view portfolioAndNumber);

// Bank 104's digits: modulo 11 with weights 2 to 9, 11 - remainder, 0 above 9.
int caixaDigit(std::string_view digits);

}  // namespace lumenar::finance::slips
