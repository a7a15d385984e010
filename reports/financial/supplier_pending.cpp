// A supplier's open payables (pendenciaf) and the items of their purchases
// (itenspedpendf), as the supplier window prints them.
//
// Before the payables print, the items of every listed purchase are marked
// with this terminal (ITENSCOMPRA.SELECIONA) in one unit, once, after this
// terminal's older marks are cleared (other terminals' stay), so the item
// list that follows selects them; another pass over the pages writes nothing
// more. A purchase held by another terminal stops it all: nothing is marked
// and nothing prints.
#include <array>
#include <set>

#include "core/data/conexao.h"
#include "core/session.h"
#include "core/supplier_hooks.h"
#include "platform/db/query.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/financial/financial.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kPendenciaf;
extern const char* const kItenspedpendf;
}  // namespace layouts

namespace {

// "Dias": today − due date, negative before it.
void pendenciafHandlers(report::Report& r, FinancialRun& fr) {
  const Date today = fr.today;
  r.setHandler("bdpendfBeforePrint", [today](report::PrintEvent& ev) {
    const db::Value& due = ev.value("VENCTO");
    ev["dias"].text = db::isNull(due) ? std::string() : std::to_string(daysBetween(db::toDate(due), today));
  });
}

// Marks the items of the listed purchases; false (message shown) when one is
// in use elsewhere or the write fails, with nothing marked.
bool markPurchases(core::Session& session, const LayoutQuery& listed, const std::string& mark) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::Query rows(tr, "pendenciafmarca");
  rows.setSql(listed.sql);
  for (const auto& [name, v] : listed.params) rows.setParam(name, v);
  rows.open();
  std::set<std::int64_t> orders;
  for (rows.first(); !rows.eof(); rows.next()) {
    const db::Value& v = rows.fieldByName("PEDIDO").value();
    if (!db::isNull(v)) orders.insert(db::toInt64(v));
  }
  PrintWrites writes(tr);
  writes.run("update itenscompra set seleciona=null where seleciona=:vtermi", {{"vtermi", mark}});
  for (const std::int64_t order : orders)
    writes.run("update itenscompra set seleciona=:vtermi where itenscompra.pedido=:vped",
               {{"vtermi", mark}, {"vped", order}});
  if (writes.finish()) return true;
  session.app.dialogs().message(writes.lockConflict() ? "Registro em uso por outro usuário. Tente novamente."
                                                      : writes.error());
  return false;
}

}  // namespace

std::span<const FinancialLayout> supplierPendingLayouts() {
  static const std::array<FinancialLayout, 2> table{{
      {"pendenciaf",
       layouts::kPendenciaf,
       "Pendências Financeiras a pagar de fornecedores",
       {"titpendf"},
       {"qpendencia"},
       pendenciafHandlers},
      {"itenspedpendf",
       layouts::kItenspedpendf,
       "Itens dos pedidos de compra pendentes",
       {"titpenditensf"},
       {"qitenspend"},
       {}},
  }};
  return table;
}

void installSupplierPending(core::Session& session, ReportsState& state) {
  session.reports.pendenciaf = [&session, &state](const core::SupplierPendingPrint& p) {
    if (!p.pendencia) return;
    LayoutRun run;
    run.layout = "pendenciaf";
    run.queries.push_back(layoutQuery("qpendencia", *p.pendencia));
    run.captions["titpendf"] = p.title;
    if (!markPurchases(session, run.queries.back(), p.terminalMark)) return;
    previewFinancial(session, state, supplierPendingLayouts()[0], run);
  };
  session.reports.itenspedpendf = [&session, &state](const core::SupplierItemsPrint& p) {
    if (!p.itenspend) return;
    LayoutRun run;
    run.layout = "itenspedpendf";
    run.queries.push_back(layoutQuery("qitenspend", *p.itenspend));
    run.captions["titpenditensf"] = p.title;
    previewFinancial(session, state, supplierPendingLayouts()[1], run);
  };
}

}  // namespace lumenar::reports::financial
