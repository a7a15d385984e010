#pragma once
// The one place that writes a title's settlement: BAIXA (the day it was
// settled) and CODCAIXA (who received or paid its money) of CONTAREC and
// CONTAPAG. Every road that settles or reopens a title comes here, so one
// rule decides what each title may have written:
//
// - A settlement that brings no money (the receivables' and payables'
//   "Baixar", a bank return, a cheque deposited, a slip register, a
//   delivery) settles open titles, and titles whose money already moved
//   (desk_receipt.h) as their portfolio compensates them; a settled title
//   keeps its date, and the user who took a title's money stays named.
// - A settlement that brings the money itself (the general settlement)
//   refuses, writing nothing, when one of its titles already has its money.
// - The cash desk stamps the titles its entries paid, with each one's share
//   (cash_shares.h), and refuses titles that are settled or already paid.
// - Undoing a settlement that brought no money (a cheque given back, a slip
//   register's reversal) reopens only what such a road could have settled:
//   it clears BAIXA, and CODCAIXA too unless the title still holds the money
//   a desk took into a portfolio that settles later (the compensation is
//   what is undone; the title waits for its portfolio again). A title whose
//   settlement came with its money (the general settlement, a desk's receipt
//   into a portfolio that settles at once) is reopened only by that title's
//   "Estorno", which gives the money back (cash_giveback.h: reopenTitle):
//   such an undoing refuses, naming the title and the entries holding it.
//   A receivable reopened on any of these roads is no longer settled by the
//   cheques that stood behind it (CHEQUETITULO).
//
// A settlement date not later than 01/01/1900 counts as open. None of these
// commits.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "finance/titles/cash_shares.h"
#include "finance/titles/title_side.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/value.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// Where a title's settlement stands. PaidAwaiting: open, and its money
// already moved (paidAwaiting in desk_receipt.h).
enum class TitleState { Missing, Open, PaidAwaiting, Settled };
TitleState titleState(db::Transaction& tr, TitleSide side, std::int64_t title);

enum class SettlingRoad {
  Compensation,  // moves no money: open and already paid titles settle
  TakesMoney,    // the money comes with it: an already paid title refuses all
};

struct SettleStamp {
  Date day;
  // Who settled (CODCAIXA) when the road names a user: written on titles
  // that name nobody yet. 0 leaves CODCAIXA as it is.
  std::int64_t user = 0;
};

struct SettledTitles {
  std::vector<std::int64_t> settled;  // in the order given
  std::vector<std::int64_t> refused;  // TakesMoney only: the already paid ones; then nothing was written
};

// Settles the open titles among those given, as the road allows; only the
// rows it writes are locked.
SettledTitles settleTitles(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> titles, SettlingRoad road,
                           const SettleStamp& stamp);

// A settlement that brought the client's money releases ('L') the blocked
// commission of the receivables it settled whole; a paid one ('Q') stays.
void releaseCommission(db::Transaction& tr, std::span<const std::int64_t> titles);

// A receivable paid in part by a road that brought the money (a general
// settlement, a bank return short of the value): the title becomes what was
// paid, with settledObs, and is settled on the day; a new open title, a copy
// of it with newObs, carries the rest. Gives the new title.
std::int64_t splitOnPayment(db::Transaction& tr, std::int64_t title, const Decimal& paid, const Decimal& rest,
                            const std::string& settledObs, const std::string& newObs, Date day);
// A bank return that paid more than the title's value: a title born settled
// on the day holds the difference. Gives it.
std::int64_t addSettledDifference(db::Transaction& tr, std::int64_t title, const Decimal& difference, Date day);

// Undoes a settlement that moved no money: reopens the titles given (only
// those settled on `onlyOn`, when given). When one of them was settled with
// its money, nothing is written and the refusal names it.
struct SettlementUndone {
  std::vector<std::int64_t> reopened;
  std::string refusal;
};
SettlementUndone undoSettlement(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> titles,
                                std::optional<Date> onlyOn = std::nullopt);

// Reopens a title whose money its "Estorno" gives back (cash_giveback.h:
// reopenTitle): BAIXA and CODCAIXA null, nobody holds it settled or received.
void clearSettlement(db::Transaction& tr, TitleSide side, std::int64_t title);

// The cash desk's receipt or payment of the titles the entries (written in
// this unit, oldest first) paid, each for its share. Receivables take the
// portfolio the money went to; a portfolio that settles at once settles them
// on `settlesOn`, otherwise they stay open naming who took the money. A
// payment settled at once names nobody, as the desk always wrote it.
struct DeskStamp {
  std::int64_t user = 0;
  std::optional<Date> settlesOn;
  std::int64_t banco = 0, carteira = 0;  // receivables only
};
// The refusal naming titles already settled or paid, in which case nothing
// was written; empty when the titles were stamped.
std::string settleAtDesk(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> entries,
                         std::span<const TitleShare> shares, const DeskStamp& stamp);

// The desk's marks on the titles (SELECIONAI of receivables, holding the
// terminal's number, SELECIONA of payables, its name): locks every row
// marked, or clears the mark from the settled ones (gives how many).
void lockDeskMarks(db::Transaction& tr, TitleSide side, const db::Value& mark);
std::int64_t releaseSettledDeskMarks(db::Transaction& tr, TitleSide side, const db::Value& mark);

}  // namespace lumenar::finance
