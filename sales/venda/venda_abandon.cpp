// Abandoning the order (Ctrl+F3): a header without client or seller may be
// deleted with its own lines; the hub then lists this document alone. A new
// document closed without a line goes as well.
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "platform/db/dataset.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/quote_search.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {

void TFormvenda::fecha() {
  const std::int64_t code = headerCode();
  if (code == 0) {
    close();
    return;
  }
  core::Tconexao& dm = session.conexao;
  db::DataSet& h = header();
  if (h.fieldByName("CODCLI").asInt64() == 0 || h.fieldByName("VENDEDOR").asInt64() == 0) {
    if (!session.app.dialogs().confirm(
            "Se fechar este orçamento sem definir um Cliente/Vendedor ele será excluido, Continua ?"))
      return;
    // Nothing may post the header being removed.
    if (dm.itensorcamento.state() == db::DataSetState::Edit || dm.itensorcamento.state() == db::DataSetState::Insert)
      dm.itensorcamento.cancel();
    if (h.state() == db::DataSetState::Edit || h.state() == db::DataSetState::Insert) h.cancel();
    db::Savepoint together(dm.IB_TVKTAB);
    db::execute(dm.IB_TVKTAB, "delete from orcamento where codigo=:vcod", {{"vcod", code}});
    db::execute(dm.IB_TVKTAB, "delete from itensorca where itensorca.orcamento=:vcod", {{"vcod", code}});
    together.release();
    removed_ = true;
    reopenItems();
  } else {
    core::postPending(dm.itensorcamento);
    core::postPending(h);
  }
  refreshHubOnThisQuote();
  close();
}

bool TFormvenda::dropEmptyNewDocument() {
  const std::int64_t code = headerCode();
  if (code == 0 || code != newDocument_) return false;
  core::Tconexao& dm = session.conexao;
  core::postPending(dm.itensorcamento);
  if (db::toInt64(db::selectValue(dm.IB_TVKTAB, "select count(*) from itensorca where orcamento=:vcod",
                                  {{"vcod", code}})) > 0)
    return false;
  db::DataSet& h = header();
  if (h.state() == db::DataSetState::Edit || h.state() == db::DataSetState::Insert) h.cancel();
  db::execute(dm.IB_TVKTAB, "delete from orcamento where codigo=:vcod", {{"vcod", code}});
  dm.IB_TVKTAB.commitRetaining();
  removed_ = true;
  newDocument_ = 0;
  return true;
}

// The hub's list shows what this window saved as it closes, on the same row:
// a new document is edited without the hub waiting for it.
void TFormvenda::refreshHubRow() {
  auto* hub = session.app.findForm<TFrmpendentes>("TFrmpendentes");
  if (hub && hub->qorcamento.active()) hub->qorcamento.refresh();
}

// The hub lists this document alone, as its seller filter allows.
void TFormvenda::refreshHubOnThisQuote() {
  auto* hub = session.app.findForm<TFrmpendentes>("TFrmpendentes");
  if (!hub || headerCode() == 0) return;
  std::optional<std::int64_t> ownSeller;
  if (userFlag("O017") == "N") ownSeller = userCode();
  openQuery(hub->qorcamento, singleDocument(headerCode(), ownSeller));
  hub->qorcamento.setRecNo(sales.vregorcamento);
}

}  // namespace lumenar::sales
