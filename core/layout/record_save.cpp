/*
 * Posts or drops a record's pending edit, commits on closing, and turns back lines without a
 * positive quantity. saveOnClose goes through postOrDrop, which goes through postPending.
 */
#include "core/layout/record_save.h"

#include "platform/base/decimal.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {

void postPending(db::DataSet& record) {
  if (record.state() == db::DataSetState::Edit || record.state() == db::DataSetState::Insert) record.post();
}

bool postOrDrop(forms::Application& app, db::DataSet& record) {
  try {
    postPending(record);
    return true;
  } catch (const db::DbError& e) {
    // Only database errors are handled here; others pass to the caller with the edit still
    // pending.
    app.dialogs().showException(e);
    record.cancel();
    return false;
  }
}

void saveOnClose(forms::Application& app, db::DataSet& record) {
  postOrDrop(app, record);
  // Runs even when the post was dropped, so earlier posts on the shared transaction are still
  // committed.
  record.transaction().commitRetaining();
}

bool quantityRefused(forms::Application& app, db::DataSet& line) {
  if (!line.active() || line.isEmpty()) return false;
  const db::Field& quantity = line.fieldByName("QTDE");
  // An empty quantity is refused like zero: null fails the first test.
  if (!quantity.isNull() && quantity.asDecimal() > Decimal()) return false;
  if (line.state() == db::DataSetState::Edit) line.cancel();
  app.dialogs().message(kQuantityNotPositive);
  return true;
}

}  // namespace lumenar::core
