/*
 * Fills the session's report hooks so that other parts of the program can print stock layouts
 * without knowing how they are built. A hook takes a request, builds the report from the heading
 * and that request, lays it out over the rows of the request's statement and opens the preview.
 * Failures of that statement are told to the user and end the print. The hooks keep references to
 * the session and to the shared reports state, so both must live as long as a hook can be called.
 */
#include "reports/stock/install_stock.h"

#include <functional>
#include <memory>
#include <optional>

#include "core/data/conexao.h"
#include "core/quote_report_hooks.h"
#include "core/session.h"
#include "core/sold_items_hooks.h"
#include "core/state.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/listing.h"
#include "platform/report/data.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"
#include "reports/state.h"
#include "reports/stock/labels.h"
#include "reports/stock/limits_write.h"
#include "reports/stock/stock_layouts.h"

namespace lumenar::reports {
namespace {

using stock::StockHeading;

// The queries here and the layout runs all use this one transaction, so a listing and the limits
// written after it belong to the same unit of work.
db::Transaction& transaction(core::Session& s) { return s.conexao.IB_TVKTAB; }

// Read again for each print, so the heading follows the company logged in at that moment, not the
// one at installation.
StockHeading heading(core::Session& s) { return stock::readStockHeading(transaction(s), s.state.loginCompanyCode); }

// Lays r out over the rows of the caller's statement; nothing (after telling
// the user why) when the statement fails.
std::optional<report::PageModel> layOut(core::Session& s, const StockQuery& rows, report::Report& r) {
  // Both kinds of failure end as an empty result, which callers must check before they use
  // anything the report's handlers gathered on the way.
  try {
    return stock::printRows(transaction(s), rows, r);
  } catch (const db::DbError& e) {
    s.app.dialogs().message(e.what());
    return std::nullopt;
  } catch (const report::ReportError& e) {  // a statement without a column the layout prints
    s.app.dialogs().message(e.what());
    return std::nullopt;
  }
}

// The preview takes the pages over: a long listing is never held twice.
void show(core::Session& s, std::optional<report::PageModel>&& model, const std::string& title) {
  // An empty model is passed over in silence, because layOut has already shown the reason. Only
  // the pages are moved out; the optional itself still counts as filled afterwards.
  if (model) report::preview::preview(s.app, std::move(*model), true, title);
}

// The hook of a layout whose builder needs only the heading and the request.
template <class Request, class Build>
std::function<void(const Request&)> simple(core::Session& s, Build build) {
  // The builder is copied into the hook, as it is called long after this function returns, while
  // the session is only referred to. The report is made anew on each call, so no handler state
  // carries over from one print to the next except what lives in the shared totals.
  return [&s, build](const Request& request) {
    report::Report r = build(heading(s), request);
    show(s, layOut(s, request.rows, r), request.title);
  };
}

void installRmaisvda(core::Session& s, ReportsState& state) {
  s.reports.rmaisvda = [&s, &state](const RmaisvdaRequest& request) {
    // The margin text is parsed even when the filter is off, but it can stop the print only when
    // the filter is on. Otherwise unreadable text counts as a margin of zero.
    const std::optional<Decimal> margin = stock::parseMargin(request.marginValue);
    if (request.marginFilter && !margin) {
      s.app.dialogs().message("Margem inválida: " + request.marginValue);
      return;
    }
    // Only "Def. qt.mínima" needs the rows the report kept: a listing of a
    // million products would otherwise hold them all while it is shown.
    auto kept = request.redefine ? std::make_shared<std::vector<stock::KeptProduct>>() : nullptr;
    report::Report r = stock::rmaisvdaReport(heading(s), request, margin.value_or(Decimal()), state.stockTotals, kept);
    // Laying out is what runs the report over its rows, so the kept products are complete only
    // after this line.
    std::optional<report::PageModel> model = layOut(s, request.rows, r);
    if (!model) return;
    if (request.redefine) {
      // Written only once the whole listing was laid out, so a failed statement changes no limits.
      // An empty text means success; after a failure the user gets the message and still sees the
      // listing.
      const std::string failure = stock::writeStockLimits(transaction(s), *kept);
      if (!failure.empty()) s.app.dialogs().message(failure);
    }
    show(s, std::move(model), request.title);
  };
}

void installRegiao(core::Session& s, ReportsState& state) {
  s.reports.regiao = [&s, &state](const RegiaoRequest& request) {
    // Stays zero when the total's statement gives no row. The total has its own query, run before
    // the listing, because the report is built with it.
    Decimal total;
    try {
      db::Query q(transaction(s), "somaregiao");
      q.setSql(request.total.sql);
      for (const auto& [name, value] : request.total.params) q.setParam(name, value);
      q.open();
      // Brought to the stock layouts' fixed scale, so it can be used with their running totals.
      if (!q.isEmpty()) total = db::toDecimal(q.fieldByName("TOTAL").value(), stock::kScale);
    } catch (const db::DbError& e) {
      s.app.dialogs().message(e.what());
      return;
    }
    report::Report r = stock::regiaoReport(heading(s), request, total, state.stockTotals);
    show(s, layOut(s, request.rows, r), request.title);
  };
}

// Splits the situations into two maps from code to name. The statement lets in just 'Stp' and
// 'Stc', so whatever is not 'Stp' goes to cofins. If a code comes twice within a type, the later
// row's name stays.
stock::TaxSituations readTaxSituations(core::Session& s) {
  stock::TaxSituations out;
  db::Query q(transaction(s), "situacoes");
  q.setSql("select tipo, codigo, nome from cancelamotivo where tipo in ('Stp', 'Stc')");
  q.open();
  for (; !q.eof(); q.next())
    (q.fieldByName("TIPO").asString() == "Stp" ? out.pis : out.cofins)[q.fieldByName("CODIGO").asInt64()] =
        q.fieldByName("NOME").asString();
  return out;
}

// The lists that need only their title.
template <class Request>
std::function<void(const Request&)> titled(core::Session& s, const char* layout) {
  // The lambda keeps the pointer, not the text, so the layout name must be a string literal or
  // live as long as the hook.
  return simple<Request>(s, [layout](const StockHeading& h, const Request& q) { return stock::titledList(layout, h, q.title); });
}

void installLists(core::Session& s, ReportsState& state) {
  stock::StockTotals& totals = state.stockTotals;
  s.reports.comprasup = titled<ComprasupRequest>(s, "comprasup");
  s.reports.cotacaoprecos = titled<CotacaoprecosRequest>(s, "cotacaoprecos");
  s.reports.analisepreco = titled<AnaliseprecoRequest>(s, "analisepreco");
  s.reports.vendacompra = titled<VendacompraRequest>(s, "vendacompra");
  s.reports.relprodu = [&s](const RelproduRequest& request) {
    report::Report r = stock::titledList("relprodu", heading(s), request.title);
    std::optional<report::PageModel> model = layOut(s, request.rows, r);
    show(s, std::move(model), request.title);
    // Still answers correctly after the move: show moves the pages out of the optional but does
    // not reset it. True therefore means the pages were laid out and handed to the preview; false
    // means the statement failed.
    return model.has_value();
  };
  s.reports.media = simple<MediaRequest>(s, stock::mediaReport);
  s.reports.relentregaped = simple<RelentregapedRequest>(
      s, [&totals](const StockHeading& h, const RelentregapedRequest& q) { return stock::relentregapedReport(h, q, totals); });
  s.reports.relestoquetot = simple<RelestoquetotRequest>(
      s, [&totals](const StockHeading& h, const RelestoquetotRequest& q) { return stock::relestoquetotReport(h, q, totals); });
  s.reports.relestoque = [&s](const RelestoqueRequest& request) {
    // Read in full before the report is built, so its rows need no further lookup of the names.
    const stock::TaxSituations situations = readTaxSituations(s);
    report::Report r = stock::relestoqueReport(heading(s), request, situations);
    show(s, layOut(s, request.rows, r), request.title);
  };
  s.reports.historico = [&s, &totals](const HistoricoRequest& request) {
    report::Report r = stock::historicoReport(heading(s), request, totals);
    show(s, layOut(s, request.rows, r), "Histórico de vendas");
  };
  s.reports.historicolista = [&s](const HistoricoRequest& request) {
    report::Report r = stock::historicolistaReport(heading(s), request);
    show(s, layOut(s, request.rows, r), "Histórico de vendas");
  };
}

stock::CompanyBlock readCompany(core::Session& s) {
  db::Query q(transaction(s), "empresaetq");
  q.setSql("select nome, endereco, cidade, estado, fone, website, cnpj from empresa where codigo=:vcod");
  q.setParam("vcod", s.state.loginCompanyCode);
  q.open();
  // Without a company row the labels are still printed, with every field of the block empty.
  if (q.isEmpty()) return {};
  auto f = [&q](const char* name) { return q.fieldByName(name).asString(); };
  return {f("NOME"), f("ENDERECO"), f("CIDADE"), f("ESTADO"), f("FONE"), f("WEBSITE"), f("CNPJ")};
}

void installLabels(core::Session& s) {
  s.reports.etiquetas = [&s](const ProductLabelsRequest& request) {
    // An unknown model is refused before any statement runs.
    if (stock::shelfLabelLayout(request.model).empty()) {
      s.app.dialogs().message("Modelo não defindo");
      return;
    }
    // Shared with the report, which adds the codes it cannot draw as bars while the rows are laid
    // out. The list can thus be read only after layOut, and it is shown before the preview opens.
    auto unreadable = std::make_shared<std::vector<std::string>>();
    // The heading is read only when the request names no company of its own.
    const std::string company = request.companyName.empty() ? heading(s).empresa : request.companyName;
    report::Report r = stock::shelfLabelsReport(request, company, unreadable);
    std::optional<report::PageModel> model = layOut(s, request.rows, r);
    if (!model) return;
    if (!unreadable->empty())
      forms::showList(
          s.app.dialogs(),
          forms::listedText("Código sem barras (caracteres que o código de barras não aceita):", *unreadable));
    show(s, std::move(model), "Etiquetas");
  };
  s.reports.etiquetasProducao = [&s](const ProductionLabelsRequest& request) {
    report::Report r = stock::productionLabelsReport(request, readCompany(s));
    std::optional<report::PageModel> model = layOut(s, request.rows, r);
    // An empty model opens no preview, and the caller learns of it through the returned false.
    show(s, std::move(model), "Etiquetas de produção");
    return model.has_value();
  };
}

}  // namespace

void installStockLayouts(core::Session& s, ReportsState& state) {
  // The lambdas capture this reference, which means the totals inside state and not the local
  // name, so they stay valid after the function returns. All layouts share this one set of totals.
  stock::StockTotals& totals = state.stockTotals;
  s.reports.relitens = [&s](const core::SoldItemsListing& listing) {
    report::Report r = stock::relitensReport(heading(s));
    // The listing comes from the core with its statement and parameters apart; the braces join
    // them into the query that layOut expects.
    show(s, layOut(s, {listing.sql, listing.params}, r), "Relatório de itens de venda");
  };
  s.reports.relitenspend = [&s, &totals](const core::QuoteItemsTotalsPrint& request) {
    report::Report r = stock::relitenspendReport(heading(s), request, totals);
    show(s, layOut(s, {request.sql, request.params}, r), request.title);
  };
  s.reports.relitensvende = simple<RelitensvendeRequest>(s, stock::relitensvendeReport);
  s.reports.consumoItens = simple<ConsumoItensRequest>(
      s, [&totals](const StockHeading& h, const ConsumoItensRequest& q) { return stock::consumoReport(h, q, totals); });
  // simple calls its builder with the heading and the request alone, so a builder that also needs
  // the totals is wrapped in a lambda that adds them.
  s.reports.totalizacao = simple<TotalizacaoRequest>(
      s, [&totals](const StockHeading& h, const TotalizacaoRequest& q) { return stock::totalizacaoReport(h, q, totals); });
  s.reports.inventa = simple<InventaRequest>(
      s, [&totals](const StockHeading& h, const InventaRequest& q) { return stock::inventaReport(h, q, totals); });
  s.reports.relentrega = simple<RelentregaRequest>(
      s, [&totals](const StockHeading& h, const RelentregaRequest& q) { return stock::relentregaReport(h, q, totals); });
  s.reports.relentregauf = simple<RelentregaufRequest>(s, [&totals](const StockHeading& h, const RelentregaufRequest& q) {
    return stock::relentregaufReport(h, q, totals);
  });
  // The hooks that do more than build, lay out and show, such as writing limits or reading a total
  // first, have installers of their own. Installing again replaces the hooks already set.
  installRmaisvda(s, state);
  installRegiao(s, state);
  installLists(s, state);
  installLabels(s);
}

}  // namespace lumenar::reports
