#pragma once
// Reading a bank's return file: which listed title each detail line pays,
// on which date and (bank 237) with what amount. Two layouts are read, chosen
// by the bank the user names: bank 237's CNAB 400 (nosso número in columns
// 71-81 read as a number, 82 its check digit; date 111-116; paid amount
// 254-266 in cents) and Banco do Brasil's (date in columns 64-67 and 70-71;
// the title found by its number as stored, occurring once in the line outside
// the date columns, with no other listed title's number beside it).
//
// The file is read once and matched through an index of the listed numbers,
// never rescanned per title. Every detail line comes back with its outcome:
// a payment of one title, no payment, or the reason it cannot be used.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance::slips {

enum class ReturnLayout { Bradesco, BancoDoBrasil };

// The layout of a bank register row (its number and name); nothing for a bank
// whose return files this version does not read.
std::optional<ReturnLayout> returnLayoutOf(std::string_view bankNumber, std::string_view bankName);

std::string returnBankRefusal(std::string_view bankName);

struct ReturnTitle {
  std::int64_t codigo = 0;
  std::string nossoNumero;  // as stored
};

struct ReturnLine {
  enum class Kind { Paid, NotPaid, Unusable };
  int line = 0;  // from 1
  Kind kind = Kind::Unusable;
  std::string nossoNumero;  // as the line gives it, or the matched title's
  std::optional<std::int64_t> title;
  Date date{};
  std::optional<Decimal> paid;  // bank 237
  std::string reason;           // Unusable: why; NotPaid: the occurrence code
};

struct ReturnReading {
  std::string refusal;  // the file as a whole cannot be read with this layout
  std::vector<ReturnLine> details;
};

ReturnReading readReturnFile(std::string_view bytes, ReturnLayout layout, const std::vector<ReturnTitle>& listed);

}  // namespace lumenar::finance::slips
