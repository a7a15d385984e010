#pragma once
// What a bank holds of a receivable. A title an entry remittance carried
// (ARQREM) is registered at that remittance's bank, in the account of the
// portfolio the remittance was of, under its nosso número; the bank's
// returns and the shop's later instructions find it there and by that
// number alone. So while the mark stands (until "Cancelar Remessa" of an
// entry the bank never confirmed, or the bank's write-off) no road moves the
// title to another portfolio or bank or gives it another nosso número: a
// payment the bank made could no longer be matched, an instruction would go
// to another bank.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumenar::db {
class DataSet;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::finance {

struct HeldTitle {
  std::int64_t title = 0;
  std::string file;           // the remittance that registered it
  std::int64_t portfolio = 0; // the remittance's portfolio (the title's own when no record names one)
  std::string portfolioName;
};

// The titles among those given that a remittance carries and that the bank
// and portfolio given would move: a remittance of another portfolio, or a
// bank other than the one the title has now. In the order given.
std::vector<HeldTitle> heldElsewhere(db::Transaction& tr, std::span<const std::int64_t> titles,
                                     std::int64_t portfolio, std::int64_t bank);

// "O título 57 foi na remessa R1-1812-01.REM da carteira Cobrança BB: ..."
// naming each held title and what to do; empty when none is held.
std::string portfolioMoveRefusal(const std::vector<HeldTitle>& held);

// Why the receivable in the data set's open record may not be posted with
// the bank, portfolio or nosso número typed on it: a remittance carries it.
// Empty when it may; when refused, those columns get their stored values back.
std::string heldTitleEditRefusal(db::Transaction& tr, db::DataSet& title);

}  // namespace lumenar::finance
