#pragma once
// What settled each title without cash (a cheque, a return line, a renegotiation, a delivery's compensation), as the road that settled it said.
//
// A road that settles a receivable without money moving at a cash desk names
// its source when the screen shows one: the cheque the clerk marked for the
// title's sale ("F8-Baixar" of "Cheques recebidos"), the delivery load whose
// "Quitar" compensated it. The book keeps each one with the title's value as
// the screen listed it then, and what the clerk saw happen to each cheque
// (its bounce, its payment through "Pagto"). Nothing here is read back from
// the program's tables: the checks compare the tables with it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "tests/support/books/book_check.h"

namespace lumenar::test {

// What settled a receivable.
struct SettlementSource {
  enum class Kind { Cheque, Load };
  Kind kind = Kind::Cheque;
  std::int64_t code = 0;  // the cheque's code; the sale the load carried
  Decimal value;          // the title's value as the screen listed it when the source settled it
};

// A cheque as the clerk saw it in the register.
struct ChequeSeen {
  std::optional<Date> bounced;        // "Devolução", the date typed
  std::optional<Date> settledBefore;  // the settlement ("Baixa") the register showed when it bounced
  std::optional<Date> paid;           // "Pagto" after the bounce, the date typed
};

struct SettlementBook {
  // By receivable code: what settled it, while it stays settled.
  std::map<std::int64_t, SettlementSource> sources;
  std::map<std::int64_t, ChequeSeen> cheques;
};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> settlementBookChecks();

// The receivables the tables hold settled, with their value (the book's
// keeper forgets the sources of titles reopened since).
std::map<std::int64_t, Decimal> settledReceivables(db::Transaction& tr);

}  // namespace lumenar::test
