/*
 * Repairs sale lines and receivables from receivable data, each repair in one unit. Dates and the
 * company are asked before the unit opens, so a cancelled or unreadable answer leaves without
 * running a statement. Two repairs read their rows into a vector, let the query go out of scope
 * and then update title by title with the bar following; the company repair leaves the choice of
 * rows to a single statement. The queries join condpagto and vendedor, so a receivable whose
 * condition or seller is not registered takes no part.
 */
#include "core/maintenance/receivable_walks.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core::maintenance {
namespace {

constexpr int kPauseEvery = 500;

// Offers typed as the default answer. Cancelling returns nothing silently; a text that is not a
// whole number also returns nothing, but the user is told here, so callers simply return.
std::optional<std::int64_t> askCode(Session& session, std::string_view caption, std::string_view prompt,
                                    std::string typed) {
  if (!dialogs(session).inputQuery(caption, prompt, typed)) return std::nullopt;
  const std::optional<Decimal> code = Decimal::parse(typed);
  // Decimal places are refused because raw() is the number itself only at scale 0, where 7 gives
  // 7.
  if (!code || code->scale() != 0) {
    dialogs(session).message("'" + typed + "' não é um código válido");
    return std::nullopt;
  }
  return code->raw();
}

}  // namespace

// The receivables of the last 90 days give their order's lines its payment
// condition; before every 500th the user confirms going on.
void fixLinePaymentConditions(Session& session, Progress& progress) {
  const bool ran = runUtility(session, progress, [&](db::Transaction& tr) {
    std::vector<std::pair<std::int64_t, std::int64_t>> titles;  // order, condition
    {
      db::Query q(tr, "qpedidos");
      q.setSql(
          "select contarec.pedido, contarec.condpagto from contarec, condpagto, vendedor where "
          "contarec.condpagto=condpagto.codigo and contarec.vendedor=vendedor.cod and contarec.emissao>=:vdta "
          "order by contarec.codigo");
      q.paramByName("vdta").setValue(addDays(today(), -90));
      for (q.open(); !q.eof(); q.next())
        titles.emplace_back(q.fieldByName("PEDIDO").asInt64(), q.fieldByName("CONDPAGTO").asInt64());
    }
    const int count = static_cast<int>(titles.size());
    progress.start(count);
    int row = 0;
    for (const auto& [order, condition] : titles) {
      ++row;
      // With 1200 receivables this stops at 500/1200 and 1000/1200. The message gives the code no
      // answer to act on, so closing it continues the walk; the updates made so far are still
      // uncommitted while it is open.
      if (row % kPauseEvery == 0)
        dialogs(session).message("Digite ok pra continuar a atualização (" + std::to_string(row) + "/" +
                                 std::to_string(count) + ")");
      progress.at(row);
      // An order with several receivables is updated once for each, in codigo order, so the last
      // one decides: conditions 3 and then 5 leave 5 on all its lines.
      db::execute(tr, "update itenspedido set itenspedido.codpagto=:vcond where itenspedido.pedido=:vped",
                  {{"vcond", condition}, {"vped", order}});
    }
    return true;
  });
  if (ran) dialogs(session).message("Acerto realizado com sucesso");
}

// A period's lines of one company take the company of their order's first
// receivable where the two differ; lines of orders without one stay.
void fixLineCompanies(Session& session, Progress& progress) {
  const std::optional<Date> from = askDate(session, "Data Fnicio", "Dta");
  if (!from) return;
  const std::optional<Date> to = askDate(session, "Data Final ", "Dta");
  if (!to) return;
  const std::optional<std::int64_t> company = askCode(session, "Empresa ", "Emp", "7");
  if (!company) return;
  const bool ran = runUtility(session, progress, [&](db::Transaction& tr) {
    // The day count only sizes the bar, which stays at 0 while the single statement runs. Equal
    // dates give 0, which start() raises to 1.
    progress.start(static_cast<int>(daysBetween(*from, *to)));
    progress.at(0);
    // Both dates are included, and the first receivable is the one with the lowest codigo. The
    // exists test keeps lines of orders with no matching receivable from having their company set
    // to null. Dates typed in reverse order match no line.
    db::execute(tr,
                "update itenspedido i set i.empresa=(select first 1 c.empresa from contarec c, condpagto, vendedor "
                "where c.condpagto=condpagto.codigo and c.vendedor=vendedor.cod and c.pedido=i.pedido order by "
                "c.codigo) where i.datavenda>=:vini and i.datavenda<=:vfim and i.empresa=:vemp and exists (select 1 "
                "from contarec c, condpagto, vendedor where c.condpagto=condpagto.codigo and c.vendedor=vendedor.cod "
                "and c.pedido=i.pedido and c.empresa is not null)",
                {{"vini", *from}, {"vfim", *to}, {"vemp", *company}});
    return true;
  });
  if (ran) dialogs(session).message("Solucionado entre " + toBr(*from) + " a " + toBr(*to));
}

// Each receivable of the period carries its share of the order's cost (the
// lines' cost over the condition's instalments); a commission of 0 takes the
// seller's. An order without lines keeps its cost.
void recomputeOrderCosts(Session& session, Progress& progress) {
  const std::optional<Date> from = askDate(session, "Recalcular custo dos pedidos", "Data inicial");
  if (!from) return;
  const std::optional<Date> to = askDate(session, "Recalcular custo dos pedidos", "Data final");
  if (!to) return;
  const bool ran = runUtility(session, progress, [&](db::Transaction& tr) {
    struct Title {
      std::int64_t codigo;
      Decimal cost;
      int parcelas;
      bool zeroCommission;
      Decimal sellerCommission;
    };
    std::vector<Title> titles;
    {
      db::Query q(tr, "qpedidos");
      // The subquery multiplies each line's quantity by the cost the product has now, not one kept
      // from the sale. Only receivables with nota above 0 are read.
      q.setSql(
          "select contarec.codigo, contarec.comissao, condpagto.parcelas, vendedor.comissao comissao1, "
          "(select sum(produtos.custo*itenspedido.qtde) from itenspedido, produtos where "
          "itenspedido.produto=produtos.codigo and itenspedido.pedido=contarec.pedido) custopro "
          "from contarec, condpagto, vendedor where contarec.condpagto=condpagto.codigo and "
          "contarec.vendedor=vendedor.cod and contarec.nota>0 and contarec.emissao>=:vemi and "
          "contarec.emissao<=:vemi2 order by contarec.pedido, contarec.codigo");
      q.paramByName("vemi").setValue(*from);
      q.paramByName("vemi2").setValue(*to);
      for (q.open(); !q.eof(); q.next()) {
        // A sum over no rows is null rather than 0, which is how an order without lines is
        // recognised here.
        if (q.fieldByName("CUSTOPRO").isNull()) continue;
        // A null commission counts as 0 and so takes the seller's; a seller without one supplies
        // 0.
        titles.push_back({q.fieldByName("CODIGO").asInt64(), q.fieldByName("CUSTOPRO").asDecimal(),
                          static_cast<int>(q.fieldByName("PARCELAS").asInt64()),
                          q.fieldByName("COMISSAO").isNull() || q.fieldByName("COMISSAO").asDecimal().raw() == 0,
                          q.fieldByName("COMISSAO1").isNull() ? Decimal() : q.fieldByName("COMISSAO1").asDecimal()});
      }
    }
    progress.start(static_cast<int>(titles.size()));
    int row = 0;
    for (const Title& t : titles) {
      progress.at(++row);
      // An order cost of 90.00 on a condition of 3 instalments gives each receivable 30.00. The
      // divisor is the condition's count, not the number of receivables found; a count below 1
      // would not divide, so the whole cost is kept, at two decimals.
      const Decimal share = t.parcelas >= 1 ? t.cost.divide(Decimal::fromInt(t.parcelas), 2) : t.cost.rescaled(2);
      // Two statements, so that a commission already set is not written at all.
      if (t.zeroCommission)
        db::execute(tr, "update contarec set custo=:vcusto, comissao=:vcomi where contarec.codigo=:vcod",
                    {{"vcusto", share}, {"vcomi", t.sellerCommission}, {"vcod", t.codigo}});
      else
        db::execute(tr, "update contarec set custo=:vcusto where contarec.codigo=:vcod",
                    {{"vcusto", share}, {"vcod", t.codigo}});
    }
    return true;
  });
  if (ran) dialogs(session).message("Custo atualizado");
}

}  // namespace lumenar::core::maintenance
