#pragma once
// A supplier's fiscal document (an NF-e entered as a purchase, a carrier's
// CT-e entered as a payable) is entered once, known by its 44-digit access
// key: DOCENTRADA keeps each key with the purchase number its entry drew and,
// for an NF-e, the open purchase it came from (whose later deliveries of the
// suppressed items enter under the same key). The key is unique in the
// table, so two workstations entering one document at once give one entry.
// An entry whose purchase items and payables were all deleted since no
// longer counts: the document may be entered again, and its record follows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

inline constexpr std::string_view kNFeModel = "55";
inline constexpr std::string_view kCteModel = "57";

struct EnteredDocument {
  std::int64_t pedido = 0;                // the purchase number of its entry
  std::optional<std::int64_t> orcamento;  // the open purchase an NF-e came from
};

// The entry of the key, if it was entered and its purchase items or payables remain.
std::optional<EnteredDocument> enteredDocument(db::Transaction& tr, std::string_view key);

// Records the key's entry on the caller's transaction (not committed), over
// a record whose entry no longer counts.
void recordEnteredDocument(db::Transaction& tr, std::string_view key, std::string_view model, std::int64_t pedido,
                           std::optional<std::int64_t> orcamento, Date day);

// "Lançamento 123": how the refusals name the entry of a key.
std::string entryName(const EnteredDocument& entered);

}  // namespace lumenar::finance
