#pragma once
// NF-e numbers the state holds beyond the shop's own invoices (NFENUMEROS):
// a range it invalidated at the shop's request, or a number it authorised
// under a key this database does not know (a restored backup, another
// workstation's database). The numbering passes over them: the state
// refuses a second NF-e under a number it already holds. The state holds a
// number in one environment; a row older than the environment's column is
// taken as holding it in both.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  std::string protocolo;  // the invalidation's protocol, or the key's authorisation (or denial)
  std::string motivo;
  Date data;
  std::string tpAmb;  // "1" production, "2" homologation
  std::string cStat;  // what became of it: 100 authorised, 110/301/302 denied, 101/135/155 cancelled, 102 invalidated
};

// Records the numbers; a number held already is recorded once: a key once,
// a range without key once per series and environment (the state holds a
// range invalidated in homologation and in production apart, each under
// its own protocol). A key recorded before takes what is known of it now:
// its fate and the words said of it when a fate is given, the protocol and
// environment it lacked.
void holdNumbers(db::Transaction& tr, const HeldNumbers& held);
// The highest number the state holds for the company outside its invoices
// in the environment (0: none).
std::int64_t highestHeld(db::Transaction& tr, std::int64_t company, std::string_view tpAmb);
// Whether the state holds the number for the company outside its invoices
// in the environment.
bool numberHeld(db::Transaction& tr, std::int64_t company, std::string_view tpAmb, std::int64_t number);

// The recorded ranges of the company overlapping [first, last] in the
// series and environment given (an empty one: any); a row that names no
// series or environment counts in every one.
struct HeldRange {
  std::int64_t first = 0, last = 0;
  std::string chave;
};
std::vector<HeldRange> heldRanges(db::Transaction& tr, std::int64_t company, std::string_view serie,
                                  std::string_view tpAmb, std::int64_t first = 1, std::int64_t last = 999999999);

// The authorisation protocol recorded with a key the state holds outside
// the invoices; empty when none is (a denied key has none).
std::string heldKeyProtocol(db::Transaction& tr, std::string_view chave);

// The first number of the range the state has authorised, or holds while it
// may still answer, or invalidated already: an invoice of the company in the
// environment of the request with a protocol or awaiting the state (but
// `except`, an invoice whose key the state no longer can receive), or a
// number recorded in the series and environment of the request. Nothing when
// every number of the range may be invalidated.
std::optional<std::int64_t> firstNumberNotFree(db::Transaction& tr, std::int64_t company, std::int64_t first,
                                               std::int64_t last, std::int64_t except = 0, std::string_view serie = {},
                                               std::string_view tpAmb = {});

}  // namespace lumenar::invoices
