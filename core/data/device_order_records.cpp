#include "core/data/device_order_records.h"

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {
namespace {

// Reaches each record's twins while the duplicates go, so the step's time
// grows with the records, not with their square; dropped afterwards.
constexpr const char* kTwinsIndex = "IX_VENDAEXTERNA_GEMEOS";

bool indexPresent(db::Transaction& tr, const char* name) {
  return !db::isNull(
      db::selectValue(tr, "select first 1 1 from rdb$indices where rdb$index_name = :n", {{"n", std::string(name)}}));
}

}  // namespace

void keepOneRecordPerDeviceOrder(db::Transaction& tr) {
  // The key without the seller held one record per order: none to drop, and
  // the key goes (two sellers' orders may share a number).
  if (indexPresent(tr, "UX_VENDAEXTERNA_ORIGEM_IDENT")) {
    db::execute(tr, "drop index UX_VENDAEXTERNA_ORIGEM_IDENT");
    tr.commit();
    return;
  }
  if (!indexPresent(tr, kTwinsIndex)) {
    db::execute(tr, std::string("create index ") + kTwinsIndex + " on vendaexterna (origem, ident)");
    tr.commit();
  }
  db::execute(tr,
              "delete from vendaexterna v where exists (select 1 from vendaexterna w where w.origem=v.origem and "
              "w.ident=v.ident and w.vendedor is not distinct from v.vendedor and (w.orcamento<v.orcamento or "
              "(w.orcamento=v.orcamento and w.rdb$db_key<v.rdb$db_key)))");
  tr.commit();
  try {
    db::execute(tr, std::string("drop index ") + kTwinsIndex);
    tr.commit();
  } catch (const db::DbError&) {
    // Another workstation's start drops it; the unique key serves from here on.
    tr.rollback();
  }
}

}  // namespace lumenar::core
