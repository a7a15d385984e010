#include "core/data/device_order_records.h"

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {

void keepOneRecordPerDeviceOrder(db::Transaction& tr) {
  db::execute(tr,
              "delete from vendaexterna v where exists (select 1 from vendaexterna w where w.origem=v.origem and "
              "w.ident=v.ident and (w.orcamento<v.orcamento or (w.orcamento=v.orcamento and "
              "w.rdb$db_key<v.rdb$db_key)))");
  tr.commit();
}

}  // namespace lumenar::core
