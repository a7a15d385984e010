// "Lista Orç.", "Listagem" and "Totalizar": the listings and totals of the
// pending documents, previewed by the report windows from the request the
// hub builds of its fields.
#include <chrono>

#include "core/data/conexao.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/quote_listings.h"

namespace lumenar::sales {

// A field that does not convert, such as a malformed date, shows the error and gives nullopt;
// callers then return without building a query or opening a report.
std::optional<QuoteSearch> TFrmpendentes::listingFields() {
  try {
    return searchFields();
  } catch (const db::ConversionError& e) {
    session.app.dialogs().showException(e);
    return std::nullopt;
  }
}

// Builds the same kind of query as btnlistaorcaClick but passes true to quoteListing, and sends an
// empty third member where the other listing sends its title.
void TFrmpendentes::btnlistorcClick() {
  // The launcher is called further down without another test, so an empty one has to stop the
  // method here.
  if (!core::windowAvailable(session, static_cast<bool>(session.reports.listaorca))) return;
  const std::optional<QuoteSearch> s = listingFields();
  if (!s) return;
  BuiltQuery q = quoteListing(*s, true);
  session.reports.listaorca({std::move(q.sql), std::move(q.params), {}});
}

void TFrmpendentes::btnlistaorcaClick() {
  if (!core::windowAvailable(session, static_cast<bool>(session.reports.Orcamentos))) return;
  const std::optional<QuoteSearch> s = listingFields();
  if (!s) return;
  BuiltQuery q = quoteListing(*s, false);
  // The title shows the two date fields as typed: 01/03/2024 and 31/03/2024 end it with
  // "01/03/2024 / 31/03/2024".
  session.reports.Orcamentos(
      {std::move(q.sql), std::move(q.params), "Orçamentos Pendentes " + ldti.text() + " / " + ldtf.text()});
}

// The first answer picks the report: yes gives the item totals, no gives the documents by month.
// The item totals depend only on the mode, the detail answer and ownSeller(), so the search fields
// do not narrow them.
void TFrmpendentes::BitBtn8Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const bool compras = purchases();
  if (dialogs.confirm("Deseja relatório dos itens ?")) {
    if (!core::windowAvailable(session, static_cast<bool>(session.reports.relitenspend))) return;
    core::QuoteItemsTotalsPrint p;
    p.detailed = dialogs.confirm("Deseja um relatório detalhado ?");
    BuiltQuery q = itemTotals(compras, p.detailed, ownSeller());
    p.sql = std::move(q.sql);
    p.params = std::move(q.params);
    p.title = compras ? "Totalização de itens de Compras orçados" : "Totalização de itens de Vendas orçados";
    p.groupField = p.detailed ? "DTENTREGA" : "NOME;PRODUTO";
    // The bands trade places: a detailed report gets 15, 19 and 0, a summary gets 0, 0 and 15.
    p.rlband24 = p.detailed ? 15 : 0;
    p.rlband25 = p.detailed ? 19 : 0;
    p.rlband26 = p.detailed ? 0 : 15;
    session.reports.relitenspend(p);
    return;
  }
  if (!core::windowAvailable(session, static_cast<bool>(session.reports.previcompra))) return;
  // The fields are read before buscaorca runs, so the report's query rests on what they held when
  // the button was pressed.
  const std::optional<QuoteSearch> s = listingFields();
  if (!s) return;
  buscaorca();
  core::PendingByMonthPrint p;
  BuiltQuery q = quoteSearch(*s);
  p.sql = std::move(q.sql);
  p.params = std::move(q.params);
  // A chrono month converts to unsigned but not directly to int, hence the two casts; in March
  // monthLabels receives 3.
  p.months = monthLabels(static_cast<int>(static_cast<unsigned>(today().month())));
  p.partnerCaption = compras ? "Fornecededor" : "Cliente";
  p.title = compras ? "Pedido de compra pendentes" : "Pedido de venda pendentes";
  session.reports.previcompra(p);
}

}  // namespace lumenar::sales
