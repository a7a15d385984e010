#pragma once
// NF-e numbers the state holds beyond the shop's own invoices (NFENUMEROS):
// a range it invalidated at the shop's request, or a number it authorised
// under a key this database does not know (a restored backup, another
// workstation's database). The numbering passes over them: the state
// refuses a second NF-e under a number it already holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

struct HeldNumbers {
  std::int64_t empresa = 0;
  std::string serie;
  std::int64_t first = 0, last = 0;
  std::string chave;      // the state's key of a single number it authorised
  std::string protocolo;  // the invalidation's protocol
  std::string motivo;
  Date data;
};

// Records the numbers; a number held already is recorded once.
void holdNumbers(db::Transaction& tr, const HeldNumbers& held);
// The highest number the state holds for the company outside its invoices (0: none).
std::int64_t highestHeld(db::Transaction& tr, std::int64_t company);
// Whether the state holds the number for the company outside its invoices.
bool numberHeld(db::Transaction& tr, std::int64_t company, std::int64_t number);

// The first number of the range the state has authorised, or holds while it
// may still answer, or invalidated already: an invoice of the company with a
// protocol or awaiting the state (but `except`, an invoice whose key the
// state no longer can receive), or a recorded number. Nothing when every
// number of the range may be invalidated.
std::optional<std::int64_t> firstNumberNotFree(db::Transaction& tr, std::int64_t company, std::int64_t first,
                                               std::int64_t last, std::int64_t except = 0);

}  // namespace lumenar::invoices
