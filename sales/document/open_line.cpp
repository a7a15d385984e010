#include "sales/document/open_line.h"

#include "platform/db/dataset.h"

namespace lumenar::sales {

void abreitens(db::DataSet& line, std::int64_t item) {
  if (line.state() == db::DataSetState::Edit || line.state() == db::DataSetState::Insert) line.cancel();
  line.close();
  line.setSql("select * from itensorca where codigo=:vcod");
  line.paramByName("vcod").setAsInteger(item);
  line.open();
}

}  // namespace lumenar::sales
