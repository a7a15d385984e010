/*
 * Turns a named layout and a caller's statement into report pages, and gives the stock builders
 * their shared header and arithmetic. stockLayout parses the layout and inserts the header's
 * labels, which fillHeading later finds by name. printRows then binds the rows and runs the
 * report. During that run the band handlers read their cells through number and text, after the
 * first page header has cleared the caller's StockTotals.
 */
#include "reports/stock/stock_report.h"

#include <algorithm>
#include <map>

#include "platform/db/query.h"
#include "platform/db/value.h"
#include "platform/report/data.h"
#include "platform/report/layout_json.h"
#include "platform/report/render/render.h"
#include "reports/stock/layout_texts.h"

namespace lumenar::reports::stock {

// An unknown company yields an empty heading, so the report still prints, with blank company
// cells.
StockHeading readStockHeading(db::Transaction& tr, std::int64_t company) {
  db::Query q(tr, "empresarel");
  q.setSql("select nome, suporte from empresa where codigo=:vcod");
  q.setParam("vcod", company);
  q.open();
  if (q.isEmpty()) return {};
  return {q.fieldByName("NOME").asString(), q.fieldByName("SUPORTE").asString()};
}

report::Layout stockLayout(std::string_view name, std::string_view pagePrefix) {
  report::Layout layout = report::parseLayout(layoutText(name));
  addStockHeader(layout, pagePrefix);
  return layout;
}

void addStockHeader(report::Layout& layout, std::string_view pagePrefix) {
  report::Band* header = layout.findBand("cabecalho");
  if (!header) return;
  // The side cells take 150 units each and the centre gets the rest: a width of 700 leaves 400 for
  // the name and title. The page must therefore be wider than 300.
  const double w = layout.page.contentWidth();
  auto small = [](report::Element e, double size, bool bold = false) {
    e.font.size = size;
    e.font.bold = bold;
    return e;
  };
  report::Element empnome = small(report::makeLabel("empnome", {150, 0, w - 300, 16}, ""), 11, true);
  empnome.align = report::HAlign::Center;
  report::Element titulo = small(report::makeLabel("titulo", {150, 17, w - 300, 15}, ""), 10, true);
  titulo.align = report::HAlign::Center;
  report::Element emissao = small(report::makeSystem("emissao", {w - 150, 0, 150, 12}, "{date} {time:hh:nn}"), 8);
  emissao.align = report::HAlign::Right;
  report::Element pagina =
      small(report::makeSystem("pagina", {w - 150, 14, 150, 12}, std::string(pagePrefix) + "{page}/{pages}"), 8);
  pagina.align = report::HAlign::Right;
  auto& e = header->elements;
  e.insert(e.begin(), {small(report::makeLabel("programa", {0, 0, 150, 10}, "Lumenar"), 6),
                       small(report::makeLabel("suporte", {0, 11, 150, 10}, ""), 6), empnome, titulo, emissao,
                       pagina});
}

void fillHeading(report::Report& r, const StockHeading& heading, const std::string& title) {
  r.element("empnome").text = heading.empresa;
  r.element("suporte").text = heading.suporte;
  r.element("titulo").text = title;
}

// The parameters are bound before the statement opens, and the run ends before the query goes out
// of scope.
report::PageModel printRows(db::Transaction& tr, const StockQuery& rows, report::Report& r) {
  const std::string source = r.layout().dataSource;
  db::Query q(tr, source);
  q.setForwardOnly(true);
  q.setSql(rows.sql);
  for (const auto& [name, value] : rows.params) q.setParam(name, value);
  q.open();
  report::DbData data(q);
  r.setData(source, data);
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  return r.run(options);
}

Decimal number(const report::PrintEvent& ev, std::string_view field) {
  const db::Value& v = ev.value(field);
  // The usual column, a number already: rescaled as toDecimal() would.
  if (const Decimal* d = std::get_if<Decimal>(&v))
    return d->scale() == kScale ? *d : d->rescaled(kScale, Decimal::Rounding::HalfEven);
  // A null cell counts as 0, so sums need no check of their own.
  return db::isNull(v) ? Decimal() : db::toDecimal(v, kScale);
}

std::string text(const report::PrintEvent& ev, std::string_view field) { return db::toText(ev.value(field)); }

Decimal times(const Decimal& a, const Decimal& b) { return a.mulDiv(b, Decimal::fromInt(1), kScale); }

Decimal percent(const Decimal& a, const Decimal& b, bool minusOne) {
  if (b <= Decimal()) return Decimal();
  // Multiplying before dividing keeps the decimals: 1 of 3 gives 33.3333, not 33.3300. With
  // minusOne, 150 over 120 gives 125 and then 25.
  const Decimal ratio = a.mulDiv(Decimal::fromInt(100), b, kScale);
  return minusOne ? ratio - Decimal::fromInt(100) : ratio;
}

}  // namespace lumenar::reports::stock

namespace lumenar::reports::stock {

void clearOnFirstPage(report::Report& r, StockTotals& totals, report::Handler extra) {
  r.setHandler("cabecalhoBeforePrint", [&totals, extra](report::PrintEvent& ev) {
    // Clearing by page number means a second run of the same report also starts from zero. extra
    // comes afterwards, so values it sets survive.
    if (ev.page == 1) totals.clear();
    if (extra) extra(ev);
  });
  // Replaces whatever handler name the layout gave this band.
  r.band("cabecalho").beforePrint = "cabecalhoBeforePrint";
}

}  // namespace lumenar::reports::stock

namespace lumenar::reports::stock {

std::vector<std::string> fieldList(std::string_view fields) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= fields.size()) {
    const std::size_t end = std::min(fields.find(';', start), fields.size());
    // Empty pieces are skipped: "A;;B" gives A and B, and an empty text gives an empty list.
    if (end > start) out.emplace_back(fields.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace lumenar::reports::stock
