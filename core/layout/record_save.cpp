#include "core/layout/record_save.h"

#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {

void postPending(db::DataSet& record) {
  if (record.state() == db::DataSetState::Edit || record.state() == db::DataSetState::Insert) record.post();
}

void saveOnClose(forms::Application& app, db::DataSet& record) {
  try {
    postPending(record);
  } catch (const db::DbError& e) {
    app.dialogs().showException(e);
    record.cancel();
  }
  record.transaction().commitRetaining();
}

}  // namespace lumenar::core
