#include "core/maintenance/sale_line_repairs.h"

#include <string>

#include "platform/base/datetime.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core::maintenance {
namespace {

// Moves a generator forward to at least value; never back, by one call.
void raiseGenerator(db::Transaction& tr, const std::string& generator, std::int64_t value) {
  const std::int64_t current =
      db::toInt64(db::selectValue(tr, "select gen_id(" + generator + ", 0) from rdb$database"));
  if (value > current)
    db::selectValue(tr, "select gen_id(" + generator + ", cast(:vpasso as bigint)) from rdb$database",
                    {{"vpasso", value - current}});
}

}  // namespace

// Each order's lines take the load number of its last receivable.
void copyLoadNumbers(Session& session) {
  runStatements(session,
                {{"update itenspedido i set i.carga=(select first 1 c.carga from contarec c where c.pedido=i.pedido "
                  "order by c.codigo desc) where exists (select 1 from contarec c where c.pedido=i.pedido)"}},
                "Acerto de cargas ok");
}

// Quantity times the product's purchase value, or its cost when there is none.
void fillPurchaseValues(Session& session) {
  runStatements(session,
                {{"update itenspedido i set i.itemvlcompra=i.qtde*(select case when p.vlcompra>0 then p.vlcompra "
                  "else p.custo end from produtos p where p.codigo=i.produto) "
                  "where exists (select 1 from produtos p where p.codigo=i.produto)"}},
                "Finalizado");
}

// The lines of orders invoiced in the last 40 days take the invoice's number,
// company and environment; a line that already has a number keeps it.
void fillInvoiceNumbers(Session& session) {
  const Date to = today();
  const auto invoice = [](const char* column) {
    return std::string("(select first 1 c.") + column +
           " from contarec c where c.pedido=i.pedido and c.nota>0 and c.emissao>=:vemi and c.emissao<=:vemi2 order "
           "by c.codigo)";
  };
  runStatements(session,
                {{"update itenspedido i set i.empresa=" + invoice("empresa") + ", i.nota=" + invoice("nota") +
                      ", i.tpambnota=" + invoice("tpambnota") +
                      " where (i.nota is null or i.nota=0) and exists " + invoice("nota"),
                  {{"vemi", addDays(to, -40)}, {"vemi2", to}}}},
                {});
}

// Lines sold since November 2009 take their product's tax situation ("000"
// when it has none); lines already on an invoice or a coupon keep theirs.
void fixSoldTaxSituations(Session& session) {
  runStatements(session,
                {{"update itenspedido i set i.tributo=coalesce(nullif(trim((select p.tributo from produtos p where "
                  "p.codigo=i.produto)), ''), '000') where i.datavenda>=:vdt1 and i.datavenda<=:vdt2 "
                  "and coalesce(i.nota, 0)=0 and coalesce(i.cupom, 0)=0",
                  {{"vdt1", makeDate(2009, 11, 1)}, {"vdt2", today()}}}},
                "Itens atualizados");
}

// Generators only move forward by one at a time: each is raised once to its
// table's highest key, so the next insert takes the key after it.
void raiseLineKeys(Session& session) {
  std::int64_t next = 0;
  const bool ran = runUtility(session, [&](db::Transaction& tr) {
    const std::int64_t lines = db::toInt64(db::selectValue(tr, "select coalesce(max(codigo), 0) from itenspedido"));
    raiseGenerator(tr, "GEN_ITENSPEDIDO_ID", lines);
    raiseGenerator(tr, "GEN_CONTASREC_ID",
                   db::toInt64(db::selectValue(tr, "select coalesce(max(codigo), 0) from contarec")));
    next = lines + 1;
    return true;
  });
  if (ran) dialogs(session).message("acertado para " + std::to_string(next));
}

}  // namespace lumenar::core::maintenance
