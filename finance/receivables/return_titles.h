#pragma once
// The listed titles as a bank's return file finds them: each by the number
// its files carry (the program's, or the one the bank gave it in an earlier
// return), and a title the bank numbers by the code its remittance carried,
// but only when it went in a remittance of a portfolio of the return's bank
// where the bank numbers the slips. The number the bank gives such a title
// the first time its return names it is kept, and names it afterwards.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "finance/slips/bank_return.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct ReturnListed {
  Decimal valor;
  std::optional<Date> baixa;
};

// bank: the return's bank ("237"); titles gets each listed title's value and settlement.
std::vector<slips::ReturnTitle> returnTitles(db::Transaction& tr, const std::vector<std::int64_t>& listed,
                                             const std::string& bank, std::map<std::int64_t, ReturnListed>& titles);

// Keeps the bank's number the line gives a title it named by its code, when
// the title has none yet; the report's words for it (" (guardado no título
// 57)"), empty when nothing was kept.
std::string keepBankNumber(db::Transaction& tr, const slips::ReturnLine& line);

// The number the bank gave each of the titles that have one, as its return
// kept it: what an instruction on such a title names it by.
std::map<std::int64_t, std::string> banksNumbers(db::Transaction& tr, const std::vector<std::int64_t>& titles);

}  // namespace lumenar::finance
