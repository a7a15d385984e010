#pragma once
// Renegotiation of listed receivables at their mean due date: for each run of
// consecutive listed titles of one client (the list ordered by client name,
// then due date), the first title is kept with the run's whole value, due at
// the value-weighted mean of the run's due dates, issued on the period's end
// and moved to the new bank and wallet; the others are deleted, their sale
// lines move to the kept title's sale and every merged title leaves a
// zero-value cash entry. Clients touched carry the label mark ETIQ 'S', which
// every other client loses.
//
// The titles it takes are the ones the renegotiation rule lets go
// (finance/titles/renegotiation_rule.h), the receivables' renegotiation's
// own: a title it keeps out stays as it was, apart from its client's run,
// and is named. A run whose titles join paid and unpaid commission stays out
// whole. One unit on the shared transaction: every listed title is locked,
// then read again and checked, and the runs are made of the titles as they
// now stand; any failure undoes it all.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "finance/titles/renegotiation_rule.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Query;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::reports {

// The codes of the opened collection list's rows, in its order.
std::vector<std::int64_t> listedTitles(db::Query& list);

// A listed title as the renegotiation reads it.
struct MergedTitle {
  std::int64_t codigo = 0, codcli = 0, pedido = 0;
  Decimal valor;
  std::optional<Date> vencto;
  std::int64_t grupocta = 0, ctagrupo = 0, subctagpo = 0, bancocart = 0, cartbanco = 0, condpagto = 0, empresa = 0;
  std::string commission;  // its commission status letter
  std::int64_t vendedor = 0;
};

struct RenegotiationPlan {
  std::vector<std::vector<MergedTitle>> runs;  // one per client's run, its kept title first
  std::vector<finance::TitleBar> leftOut;      // in the list's order
};
// The runs the listed titles make as they stand and the titles left out;
// `held` are titles another workstation holds.
RenegotiationPlan planRenegotiation(db::Transaction& tr, std::span<const std::int64_t> listed,
                                    std::span<const std::int64_t> held = {});

// The message naming the titles left out, one line per reason; empty for none.
std::string leftOutMessage(std::span<const finance::TitleBar> leftOut);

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

enum class RenegotiationOutcome { Done, Busy, Failed };

struct RenegotiationResult {
  RenegotiationOutcome outcome = RenegotiationOutcome::Done;
  std::size_t clients = 0;                 // the runs merged
  std::vector<finance::TitleBar> leftOut;  // Done: the titles left as they were
  std::string error;                       // Failed: the database's message
};

// Merges the runs of the listed titles (their codes, in the list's order).
RenegotiationResult renegotiate(db::Transaction& tr, std::span<const std::int64_t> listed,
                                const RenegotiationInput& in);

}  // namespace lumenar::reports
