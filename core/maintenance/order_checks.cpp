/*
 * Compares sale lines with receivables in two separate checks. checkOrders only asks for dates and
 * hands two queries, one after the other, to the session's report. listLinesWithoutOrder works
 * inside runUtility: it updates the lines whose order has a receivable, collects the others in a
 * memory table, and previews that table once the utility has run.
 */
#include "core/maintenance/order_checks.h"

#include <optional>
#include <string>

#include "core/order_check_print.h"
#include "core/routines/text_routines.h"
#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/data.h"
#include "platform/report/layout_json.h"
#include "platform/report/preview/preview.h"
#include "platform/report/report.h"

namespace lumenar::core::layouts {
// A const at namespace scope is private to its file by default; extern is what lets this name
// reach the layout text defined elsewhere.
extern const char* const kSemped;
}

namespace lumenar::core::maintenance {
namespace {

// The first receivable of an order, as the check has always joined it: only
// receivables whose client exists count.
constexpr const char* kReceivablesOfLine =
    "from contarec c join clientes cl on c.codcli=cl.codigo where c.pedido=i.pedido";

// Both days belong to the period: the query compares with >= and <=.
struct Period {
  Date from, to;
};

// "dd/mm/aaaa-dd/mm/aaaa", today twice offered; nothing when cancelled or
// not a period (then the user was told).
std::optional<Period> askPeriod(Session& session) {
  std::string typed = toBr(today()) + "-" + toBr(today());
  if (!dialogs(session).inputQuery("Período de verificação", "Data", typed)) return std::nullopt;
  const std::optional<Date> from = parseBr(utf8Substr(typed, 0, 10));
  // The length of 21 is two dates of 10 characters and the dash between them, at position 10; the
  // second date starts at 11. Checking the whole length refuses text typed after the period.
  const std::optional<Date> to =
      utf8Length(typed) == 21 && utf8Substr(typed, 10, 1) == "-" ? parseBr(utf8Substr(typed, 11, 10)) : std::nullopt;
  if (!from || !to) {
    dialogs(session).message("'" + typed + "' não é um período válido (dd/mm/aaaa-dd/mm/aaaa)");
    return std::nullopt;
  }
  return Period{*from, *to};
}

}  // namespace

void checkOrders(Session& session) {
  // The report is a hook that may be unset, so this is tested before any date is asked.
  if (!windowAvailable(session, static_cast<bool>(session.reports.checagemped))) return;
  const std::optional<Date> orders = askDate(session, "Início das verificações Pedidos", "Data");
  if (!orders) return;
  // The letter kept in the state is the one passed at the end of the call, "p" here and "i" below;
  // change them together.
  session.state.vtipochecagem = "p";
  session.reports.checagemped(
      {"select contarec.emissao,contarec.pedido,clientes.nome,contarec.comissao from contarec,clientes where "
       "contarec.codcli=clientes.codigo and contarec.emissao>=:vemi order by clientes.nome",
       {{"vemi", *orders}},
       "Checagem dos pedidos sem itens de venda",
       "p"});
  // Asked only after the first report call returns, so cancelling here skips the second check and
  // leaves the first as done.
  const std::optional<Date> lines = askDate(session, "Início das verificações Itens", "Data");
  if (!lines) return;
  session.state.vtipochecagem = "i";
  // The aliases give this query the same four columns as the first, emissao, pedido, nome and
  // comissao, so one report can take both.
  session.reports.checagemped(
      {"select itenspedido.datavenda emissao,itenspedido.pedido,clientes.nome,itenspedido.cofinsv comissao from "
       "itenspedido,clientes where itenspedido.codcli=clientes.codigo and itenspedido.datavenda>=:vemi order by "
       "clientes.nome",
       {{"vemi", *lines}},
       "Checagem dos itens sem pedido de venda",
       "i"});
}

void listLinesWithoutOrder(Session& session, Progress& progress) {
  const std::optional<Period> period = askPeriod(session);
  if (!period) return;
  // Lives outside the callback because it is printed after runUtility returns.
  report::MemoryTable found({"PEDIDO", "CODCLI", "VENDEDOR", "PRODUTO", "UNITARIO", "DATAVENDA"});
  const bool ran = runUtility(session, progress, [&](db::Transaction& tr) {
    // Starting from an empty table keeps lines from being listed twice should the callback run
    // again.
    found.clear();
    db::Query itensped(tr, "itensped");
    // The commission comes from the receivable with the lowest codigo: with receivables 10 and 12
    // at 3 and 5, the line takes 3. The separate count is needed because a null commission alone
    // could mean either no receivable or one without commission.
    itensped.setSql(std::string("select i.codigo, i.pedido, i.codcli, i.vendedor, i.produto, i.unitario, "
                                "i.datavenda, (select first 1 c.comissao ") +
                    kReceivablesOfLine + " order by c.codigo) comissao, (select count(*) " + kReceivablesOfLine +
                    ") titulos from itenspedido i where i.pedido>1 and i.datavenda>=:ini and i.datavenda<=:fim "
                    "order by i.pedido, i.codigo");
    itensped.paramByName("ini").setValue(period->from);
    itensped.paramByName("fim").setValue(period->to);
    itensped.open();
    progress.start(itensped.recordCount());
    for (int row = 1; !itensped.eof(); itensped.next(), ++row) {
      progress.at(row);
      auto value = [&](const char* col) { return itensped.fieldByName(col).value(); };
      if (itensped.fieldByName("TITULOS").asInt64() == 0)
        found.append({value("PEDIDO"), value("CODCLI"), value("VENDEDOR"), value("PRODUTO"), value("UNITARIO"),
                      value("DATAVENDA")});
      else
        db::execute(tr, "update itenspedido set itenspedido.comissao=:vvco where itenspedido.codigo=:vcod",
                    {{"vvco", value("COMISSAO")}, {"vcod", itensped.fieldByName("CODIGO").asInt64()}});
    }
    return true;
  });
  if (!ran) return;
  // Goes back to the first row after the appends, before the report reads the table.
  found.first();
  report::Report listing(report::parseLayout(layouts::kSemped));
  listing.setData("itensped", found);
  listing.element("periodo").text = "Período de " + toBr(period->from) + " a " + toBr(period->to);
  // With nothing found the preview still opens and shows a total of 0.
  listing.element("total").text = std::to_string(found.rowCount()) + " item(ns) sem pedido";
  report::preview::preview(session.app, listing, true, "Itens sem pedido");
}

}  // namespace lumenar::core::maintenance
