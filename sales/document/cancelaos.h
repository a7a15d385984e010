#pragma once
// Removing a document from the pending-quotes hub: its lines, one row in the
// log CANCELAOS that keeps it traceable, then its header, as one unit.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Query;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::sales {

// CANCELAOS.TIPO of a deleted document: "Orc.Compra" for a purchase (TIPO "C"),
// "Orc.Venda" for any other.
std::string deletionKind(std::string_view documentTipo);

// Who deletes, and why (a CANCELAMOTIVO code of type "Ped"; none on the "Geral" tab).
struct Deletion {
  std::optional<std::int64_t> motivo;
  std::int64_t usuario = 0;
  std::string terminal;  // the terminal name, cut to the 15 characters of CANCELAOS.TERMINAL
  Date today = lumenar::today();
  bool logged = true;  // false: no CANCELAOS row (the "Geral" tab deletes unlogged)
};

// Deletes the current document's lines, logs it (unless `who.logged` is false)
// and deletes its header, all or
// nothing (an error undoes the part done and is thrown on). Not committed.
void deleteDocument(db::Transaction& tr, db::Query& document, const Deletion& who);

// The same for many documents at once, a few statements per thousand instead
// of four per document: each header is locked and, when `onlyMarkedBy` names a
// seller, kept only if it is still his and still marked by this terminal (the
// rule read again, since another terminal may have changed it). Gives the
// documents deleted. All or nothing; not committed.
std::int64_t deleteDocuments(db::Transaction& tr, std::span<const std::int64_t> codes, const Deletion& who,
                             std::optional<std::int64_t> onlyMarkedBy);

}  // namespace lumenar::sales
