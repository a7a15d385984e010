#pragma once
// The listed titles as a bank's return file finds them: each by the number
// its files carry (the program's, or the one the bank gave it in an earlier
// return), and a title the bank numbers by the code its remittance carried,
// but only when it went in a remittance of a portfolio of the return's bank
// where the bank numbers the slips. The number the bank gives such a title
// when its return confirms the entry or settles it is kept, and names it
// afterwards in that bank's returns only.
//
// The file is of the account its header names (slips/return_account.h): a
// file no portfolio of the bank is the account of is refused whole, naming
// both; a title a portfolio of the bank of another account sent is named by
// nothing in it.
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

struct ReturnIndex {
  std::string refusal;  // the file is of no portfolio of the bank: nothing is read
  std::vector<slips::ReturnTitle> titles;
};

// bank: the return's bank ("237"); account: what the file's header names;
// titles gets each listed title's value and settlement.
ReturnIndex returnTitles(db::Transaction& tr, const std::vector<std::int64_t>& listed, const std::string& bank,
                         const slips::FileAccount& account, std::map<std::int64_t, ReturnListed>& titles);

// Keeps the bank's number the line gives a title it named by its code, when
// the title has none yet; the report's words for it (" (guardado no título
// 57)"), empty when nothing was kept.
std::string keepBankNumber(db::Transaction& tr, const slips::ReturnLine& line);

// The number the bank gave each of the titles that have one, as its return
// kept it: what an instruction on such a title names it by.
std::map<std::int64_t, std::string> banksNumbers(db::Transaction& tr, const std::vector<std::int64_t>& titles);

}  // namespace lumenar::finance
