#pragma once
// Posting a confirmed sale: the sale number, one sale line per quote line
// (ITENSPEDIDO), the stock and last-sale columns of the products, one
// receivable title per instalment (CONTAREC), a settled cash entry per
// instalment at the counter (CAIXA) and, when asked, the removal of the quote
// the sale consumed. The whole is one unit made durable by one commit: any
// failure undoes all of it, so a sale is either entirely there or not at all.
//
// Life of the unit:
//   1. the quote's header is locked and its lines read again, so two
//      terminals confirming one quote give one sale: the second finds the
//      header or its lines gone, or the lines changed since its totals, and
//      posts nothing; when the client's credit limit holds, the client is
//      locked and his debt read again, so two sales confirmed at once for one
//      client pass the limit together only if both fit;
//   2. the number, the lines, stock (moved by relative updates, never written
//      back from a value read earlier), titles and cash entries are written;
//   3. the header and lines are read for the print, the quote is removed;
//   4. commit-retaining. A lock held by another terminal's posting undoes the
//      unit and runs it again after a pause (lock_retry.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/lock_retry.h"
#include "sales/confirm/order_print.h"
#include "sales/totals/lines_stamp.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sales {

// The confirmation's retries on a lock conflict (platform/db/lock_retry.h).
using db::RetryPolicy;
using db::runWithLockRetry;

struct PostingRequest {
  std::int64_t orcamento = 0;
  Date saleDate{};  // the sale date chosen in the sales window
  Date today{};
  Time time{};  // of the confirmation
  std::string terminal;
  std::int64_t userCode = 0;
  std::string userName;
  std::int64_t tabela = 0;    // the price table the window shows
  bool counter = false;       // the counter sale confirms: cash entries too
  std::string counterClient;  // the counter's client name, the cash entries' description
  bool removeQuote = false;
  LinesStamp expected;                         // the lines as the totals pass left them
  std::string itemOrder = "itensorca.codigo";  // ORDER BY of the lines and the print
  bool readPrint = false;                      // read the header and lines for the print
  // The client's credit limit when it holds for this order (creditLimitHolds).
  std::optional<Decimal> creditLimit;
};

struct PostedSale {
  enum class Outcome {
    Posted,
    QuoteGone,     // the header or its lines are gone: another terminal confirmed or deleted it
    LinesChanged,  // the lines differ from those the totals pass left
    NoNumber,      // the sale number could not be drawn
    InUse,         // another terminal's posting held the rows through every retry
    CreditExceeded,  // the client's debt with this sale passes his limit, read under his lock
  };
  Outcome outcome = Outcome::Posted;
  std::int64_t pedido = 0;
  bool headerRemoved = false;
  // A number drawn by a run that another terminal's sale then made void
  // (the quote gone, its lines changed): it stays taken in SEQVENDA with no
  // lines, so the numbers keep no silent gap.
  std::int64_t numberLeft = 0;
  // The sale's number, its condition's name and, when asked, its header and
  // lines as they stood before the quote was removed.
  OrderPrint print;
};

// Any other database failure undoes the unit and is thrown.
PostedSale postSale(db::Transaction& tr, const PostingRequest& request, const RetryPolicy& policy = {});

// The stamp of the quote's lines as they stand, with the TOTAL given.
LinesStamp readLinesStamp(db::Transaction& tr, std::int64_t orcamento, const Decimal& total);

}  // namespace lumenar::sales
