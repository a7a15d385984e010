#pragma once
// Reading a bank's return file: every detail line with the occurrence the
// bank reports, its meaning in the bank's words, whether it pays the slip,
// the listed title it names and, for a payment, the date and the amount paid.
//
// The layout and the bank come from the file's header, which must open the
// file and name the chosen bank: CNAB 400 (banks 237, 341 and 001) or CNAB
// 240 with segments T and U (banks 001, 033, 104, 237, 341, 748 and 756);
// lines as real files bring them are taken as return_records.h says. A title is found by the
// nosso-número positions of the bank's own manual, compared with the number
// as the bank's files carry it, the program's or the one the bank gave it. A
// title the bank numbered (it has none of the program's) is found by the
// company's identification the remittance filled with its code, where the
// bank gives it back, only while the bank's number is not known yet and only
// when it went in a remittance of a portfolio of this bank where the bank
// numbers the slips: any other installation or company on the same account
// fills that field with codes of its own. Nothing else in the line can name a
// title. A title a portfolio of another account sent is named by nothing in
// the file (return_account.h): its lines say so. Each bank's positions are
// rows of bank_return.cpp, its occurrence codes rows of return_occurrences.cpp.
//
// The bank's number is kept only from a line where the bank confirms the
// entry or settles the title; a line where it refuses the entry gives no
// number and says why, with the bank's reason codes.
//
// The file is read once and matched through an index of the listed numbers,
// never rescanned per title.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/slips/return_account.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance::slips {

// The bank of a register row (its number, or a name holding "BANCO DO
// BRASIL" when the number is blank); nothing for a bank whose returns this
// version does not read.
std::optional<std::string> returnBankOf(std::string_view bankNumber, std::string_view bankName);
std::string returnBankRefusal(std::string_view bankName);

struct ReturnTitle {
  ReturnTitle(std::int64_t code, std::string number, std::string bank = {}, std::string why = {},
              std::string account = {})
      : codigo(code),
        nossoNumero(std::move(number)),
        bankNumber(std::move(bank)),
        notByCode(std::move(why)),
        otherAccount(std::move(account)) {}
  std::int64_t codigo = 0;
  std::string nossoNumero;  // as the bank's files carry it, without its check digit; empty: the bank numbered it
  // The bank's own, kept from an earlier return of the account that
  // registered the title; empty: not known yet, or given by another bank.
  std::string bankNumber;
  // Why the company's identification may not name the title ("não foi em
  // nenhuma remessa"); empty when it went in a remittance of a portfolio of
  // the return's bank where the bank numbers the slips.
  std::string notByCode;
  // Why the file is not of the account that registered the title ("ele foi na
  // remessa ... da carteira ..."): nothing in it names the title. Empty when
  // it may be.
  std::string otherAccount;
};

struct ReturnLine {
  enum class Kind { Paid, NotPaid, Unusable };
  int line = 0;  // from 1
  Kind kind = Kind::Unusable;
  std::string nossoNumero;  // the line's nosso-número field, trimmed
  std::optional<std::int64_t> title;
  std::string occurrence;   // the bank's code, "06"
  std::string meaning;      // the bank's words for it
  Date date{};              // Paid: the day the payer paid
  std::optional<Decimal> paid;
  std::string reason;       // Unusable: why
  // The bank's number for the title, to keep: the line named it by its code,
  // confirms its entry or settles it, and carries a number the title has none of.
  std::string bankNumber;
  // What the bank refused of what the remittance asked, "a entrada" or "o
  // comando" (empty: nothing), and the reason codes as the line gives them,
  // "motivos 08 14 (posições 319-328)".
  std::string refused;
  std::string refusedBecause;
};

struct ReturnReading {
  std::string refusal;  // the file as a whole cannot be read for this bank
  std::string layout;   // "CNAB 400", "CNAB 240"
  std::vector<ReturnLine> details;
};

// The account the file's header names, read before its titles are: nothing
// named when the file is no return of the bank (readReturnFile says why).
FileAccount returnFileAccount(std::string_view bytes, std::string_view bank);

// file names the file in the refusals ("O arquivo " + file + ...).
ReturnReading readReturnFile(std::string_view bytes, std::string_view bank, const std::vector<ReturnTitle>& listed,
                             std::string_view file = "escolhido");

}  // namespace lumenar::finance::slips
