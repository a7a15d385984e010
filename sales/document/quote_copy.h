#pragma once
// New documents made of existing ones: a whole document under a new number,
// or one document's lines added to another. Both write inside the caller's
// unit and commit nothing; copied lines carry no packaging quantity and no
// commission, which belong to the sale that will confirm them.
#include <cstdint>
#include <optional>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sales {

// Copies the lines of document `from` under document `to`, in the order of
// the product names; returns how many. The source keeps its lines, so a
// document copied into itself has its lines twice.
std::int64_t copyQuoteLines(db::Transaction& tr, std::int64_t from, std::int64_t to);

// A copy of document `from` under the generator's next number: its header
// without instalments, discounts of the supplier file, freight, delivery
// and the other tax columns, and its lines. Nothing when `from` is gone.
std::optional<std::int64_t> copyQuote(db::Transaction& tr, std::int64_t from);

}  // namespace lumenar::sales
