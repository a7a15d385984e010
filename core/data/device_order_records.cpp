#include "core/data/device_order_records.h"

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {

void keepOneRecordPerDeviceOrder(db::Transaction& tr) {
  if (!db::isNull(db::selectValue(
          tr, "select first 1 1 from rdb$indices where rdb$index_name='UX_VENDAEXTERNA_ORIGEM_IDENT'"))) {
    db::execute(tr, "drop index UX_VENDAEXTERNA_ORIGEM_IDENT");
    tr.commit();
  }
  db::execute(tr,
              "delete from vendaexterna v where exists (select 1 from vendaexterna w where w.origem=v.origem and "
              "w.ident=v.ident and w.vendedor is not distinct from v.vendedor and (w.orcamento<v.orcamento or "
              "(w.orcamento=v.orcamento and w.rdb$db_key<v.rdb$db_key)))");
  tr.commit();
}

}  // namespace lumenar::core
