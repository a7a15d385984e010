// The open quote gone from under the window: F5 and F6 look before they
// write, so a quote another terminal sold is told as such, not as a check it
// fails or a record error, and the window still closes.
#include "sales/venda/quote_gone.h"

#include "core/data/conexao.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {

bool TFormvenda::quoteGoneElsewhere() {
  const std::int64_t code = headerCode();
  if (code == 0 || header().state() == db::DataSetState::Insert) return false;
  if (db::toInt64(db::selectValue(session.conexao.IB_TVKTAB, "select count(*) from orcamento where codigo=:vcod",
                                  {{"vcod", code}})) > 0)
    return false;
  dropGoneQuote();
  return true;
}

void TFormvenda::dropGoneQuote() {
  for (db::DataSet* d : {&session.conexao.itensorcamento, &header()})
    if (d->state() == db::DataSetState::Edit || d->state() == db::DataSetState::Insert) d->cancel();
  removed_ = true;
  session.app.dialogs().message(kQuoteGone);
}

}  // namespace lumenar::sales
