#pragma once
// The stock layouts as reports: each builder sets the layout's captions, band
// heights and groups from the request and attaches the band handlers. The
// handlers compute cells and keep totals in the given StockTotals (cleared
// when the first page starts); they never write to the database. Bind the
// rows with setData(<layout's source>, ...) before running the report.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/decimal.h"
#include "platform/report/report.h"
#include "reports/stock/requests.h"
#include "reports/stock/stock_report.h"
#include "reports/stock/totals.h"

namespace lumenar::core {
struct QuoteItemsTotalsPrint;
}

namespace lumenar::reports::stock {

report::Report relitensReport(const StockHeading& heading);
// The lists that print their rows as they come, titled: comprasup,
// cotacaoprecos, analisepreco, vendacompra, relprodu.
report::Report titledList(const std::string& layout, const StockHeading& heading, const std::string& title);
report::Report relitenspendReport(const StockHeading& heading, const core::QuoteItemsTotalsPrint& request,
                                  StockTotals& totals);
report::Report relitensvendeReport(const StockHeading& heading, const RelitensvendeRequest& request);
report::Report consumoReport(const StockHeading& heading, const ConsumoItensRequest& request, StockTotals& totals);

// A best-seller row the margin filter kept: what the limits write needs.
struct KeptProduct {
  std::int64_t codigo = 0;
  std::string codfabrica;
  Decimal quantity;
};
// The margin typed in the panel; nothing when it is not a number.
std::optional<Decimal> parseMargin(const std::string& text);
// kept receives the kept rows in data order (may be null).
report::Report rmaisvdaReport(const StockHeading& heading, const RmaisvdaRequest& request, const Decimal& margin,
                              StockTotals& totals, std::shared_ptr<std::vector<KeptProduct>> kept);
// total: the whole of the regions (somaregiao.TOTAL).
report::Report regiaoReport(const StockHeading& heading, const RegiaoRequest& request, const Decimal& total,
                            StockTotals& totals);

// Twelve period columns captioned by the panel, their average and totals.
report::Report mediaReport(const StockHeading& heading, const MediaRequest& request);
// A page per client: three order slots per product, or every sale as a line.
report::Report historicoReport(const StockHeading& heading, const HistoricoRequest& request, StockTotals& totals);
report::Report historicolistaReport(const StockHeading& heading, const HistoricoRequest& request);

// The PIS and COFINS situations by code (code tables "Stp" and "Stc").
struct TaxSituations {
  std::map<std::int64_t, std::string> pis, cofins;
};
report::Report relestoqueReport(const StockHeading& heading, const RelestoqueRequest& request,
                                const TaxSituations& situations);
report::Report relestoquetotReport(const StockHeading& heading, const RelestoquetotRequest& request,
                                   StockTotals& totals);
report::Report totalizacaoReport(const StockHeading& heading, const TotalizacaoRequest& request, StockTotals& totals);
report::Report inventaReport(const StockHeading& heading, const InventaRequest& request, StockTotals& totals);
report::Report relentregaReport(const StockHeading& heading, const RelentregaRequest& request, StockTotals& totals);
report::Report relentregaufReport(const StockHeading& heading, const RelentregaufRequest& request,
                                  StockTotals& totals);
report::Report relentregapedReport(const StockHeading& heading, const RelentregapedRequest& request,
                                   StockTotals& totals);

}  // namespace lumenar::reports::stock
