#pragma once
// Renegotiation of listed receivables at their mean due date: for each run of
// consecutive listed titles of one client (the list ordered by client name,
// then due date), the first title is kept with the run's whole value, due at
// the value-weighted mean of the run's due dates, issued on the period's end
// and moved to the new bank and wallet; the others are deleted, their sale
// lines move to the kept title's order and every merged title leaves a
// zero-value cash entry. Clients touched carry the label mark ETIQ 'S', which
// every other client loses.
//
// One unit on the shared transaction: every title to merge is locked and read
// again first, and a title settled, changed or removed meanwhile refuses the
// whole run; a lock held by another terminal or any failure undoes it all.
// Titles carrying a bank slip stay out (the bank would still collect a
// deleted one), and so do titles a cash desk already received (their money
// is in the cash book: merged, the client would be charged it again).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Query;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::reports {

struct ListedTitle {
  std::int64_t codigo = 0, codcli = 0, pedido = 0;
  Decimal valor;
  Date vencto{};
  std::int64_t grupocta = 0, ctagrupo = 0, subctagpo = 0, bancocart = 0, cartbanco = 0, condpagto = 0, empresa = 0;
  bool slip = false;      // BOLETO or NOSSONUMERO set
  bool undated = false;   // no due date: no mean can include it
  bool received = false;  // a cash desk received it: open until its portfolio settles it
};

// The rows of the opened collection list, in its order.
std::vector<ListedTitle> listedTitles(db::Query& list);

// The runs of one client's consecutive titles that would merge (titles with
// a slip, received at a cash desk or without a due date left out), each as indexes into titles.
std::vector<std::vector<std::size_t>> renegotiationRuns(std::span<const ListedTitle> titles);

struct DueItem {
  Decimal valor;
  Date vencto{};
};
// The closing date moved by the value-weighted mean of the whole days from it
// to each due date, cut down to the day; the closing date itself when the
// values add to 0 or less.
Date meanDueDate(Date closing, std::span<const DueItem> items);

struct RenegotiationInput {
  Date closing{};    // "Dt Fechamento"
  Date periodEnd{};  // the new emission date
  std::int64_t bank = 0, wallet = 0;
  std::string terminal, userName;
  Date today{};
  std::function<void(std::size_t)> progress{};  // the titles merged so far
};

enum class RenegotiationOutcome { Done, Changed, Busy, Failed };

struct RenegotiationResult {
  RenegotiationOutcome outcome = RenegotiationOutcome::Done;
  std::string error;  // Failed: the database's message
};

RenegotiationResult renegotiate(db::Transaction& tr, std::span<const ListedTitle> titles,
                                const RenegotiationInput& in);

}  // namespace lumenar::reports
