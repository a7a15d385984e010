/*
 * Sets texts, fields, visibility and sizes on report elements for the band handlers, using the
 * current item and the print context. The item readers share one lookup that tolerates an event
 * without data, then turn nulls into empty, zero or absent values. The element helpers take their
 * choices from configuration codes and rule functions. Several of them write both outcomes of a
 * choice, so an element set for one band does not keep that state for the next.
 */
#include "sales/pedido/handler_support.h"

#include "platform/db/value.h"
#include "sales/state.h"

namespace lumenar::sales::pedido {
namespace {

// A null result means no data or no such column. A column that holds a database null still gives a
// pointer, so a caller that converts the value must test for both.
const db::Value* itemValue(const report::PrintEvent& ev, std::string_view column) {
  return ev.data ? ev.data->find(column) : nullptr;
}

}  // namespace

std::string itemText(const report::PrintEvent& ev, std::string_view column) {
  const db::Value* v = itemValue(ev, column);
  return v ? db::toText(*v) : std::string();
}

Decimal itemNumber(const report::PrintEvent& ev, std::string_view column) {
  const db::Value* v = itemValue(ev, column);
  return v && !db::isNull(*v) ? db::toDecimal(*v, 4) : Decimal();
}

std::optional<Date> itemDate(const report::PrintEvent& ev, std::string_view column) {
  const db::Value* v = itemValue(ev, column);
  if (!v || db::isNull(*v)) return std::nullopt;
  const Date d = db::toDate(*v);
  // Dates up to and including 1 January 1900 count as absent: 01/01/1900 gives nullopt, 02/01/1900
  // is returned.
  if (d <= makeDate(1900, 1, 1)) return std::nullopt;
  return d;
}

std::string street(const PrintRow& row, std::string_view suffix) {
  const std::string s(suffix);
  return joined({text(row, "LOGRA" + s), text(row, "ENDERECO" + s), text(row, "NUMERO" + s)});
}

std::string cityState(const PrintRow& row, std::string_view sep, std::string_view suffix) {
  const std::string s(suffix);
  const std::string city = trimmed(text(row, "CIDADE" + s)), state = trimmed(text(row, "ESTADO" + s));
  // The separator goes only when both parts are blank. A city "X" without a state still gives "X/"
  // when sep is "/".
  return city.empty() && state.empty() ? std::string() : city + std::string(sep) + state;
}

void companyLogo(report::Element& image, std::int64_t company, const report::PrintEvent& ev, const PrintContext& c) {
  const bool loaded = loadPicture(image, logoPath(company));
  image.visible = loaded;
  if (!loaded && ev.page == 1) c.message(missingLogoMessage(company));
}

void icmsColumn(report::Report& r, const PrintContext& c, const char* column, const char* title, const char* brand,
                const char* packagingTitle) {
  report::Element& value = r.element(column);
  report::Element& heading = r.element(title);
  report::Element& marca = r.element(brand);
  const bool icms = c.sales.vdestacaicms == "s";
  // ICMS has precedence: O050 matters only when vdestacaicms is not "s", so with both on the
  // column prints ICMSNF.
  const bool packaging = !icms && c.config("O050") == "S";
  value.field = packaging ? "QTS" : "ICMSNF";
  heading.text = packaging ? packagingTitle : "Icms";
  value.visible = heading.visible = icms || packaging;
  // The brand column gives up 26 units of width (72 to 46) while the value column shows, and takes
  // them back when it is hidden.
  marca.rect.w = value.visible ? 46 : 72;
}

void validityLine(report::Element& label, ValidityStyle style, const report::PrintEvent& ev, const PrintContext& c) {
  const Validity v = validity(style, c.config("O011"), c.vo(), c.today);
  label.text = v.caption;
  label.visible = v.visible;
  if (v.undefinedSetting && ev.page == 1) c.message(kValidityUndefined);
}

void deliveryGroup(report::PrintEvent& ev, const PrintContext& c, const char* caption, bool shown,
                   bool dateAfterRetirados) {
  report::Element& title = ev[caption];
  if (!shown) {
    ev.band.height = 0;
    title.visible = false;
    return;
  }
  // Undoes the zero height of the branch above, which would otherwise keep the band collapsed.
  ev.band.height = 17;
  const GroupTitle g = deliveryTitle(itemText(ev, "REE"), itemDate(ev, "DTENTREGA"), dateAfterRetirados);
  title.visible = true;
  title.text = g.caption;
  title.font.size = g.fontSize;
}

ChargesInput chargesOf(const PrintContext& c) {
  const PrintRow& h = c.header();
  ChargesInput in;
  in.icms = number(h, "ICMS");
  in.desconto = number(h, "DESCONTO");
  in.valorfrete = number(h, "VALORFRETE");
  // The index runs one behind the column number: desc[0] takes DESC1 and desc[5] takes DESC6.
  for (int n = 0; n < 6; ++n) in.desc[n] = number(h, "DESC" + std::to_string(n + 1));
  in.tipopr = text(h, "TIPOPR");
  in.oppag02 = text(c.condition, "OPPAG02");
  in.destacajuros = text(c.condition, "DESTACAJUROS");
  in.juros = number(c.condition, "JUROS");
  return in;
}

std::string saleNumber(const PrintContext& c) { return c.order.pedido > 0 ? std::to_string(c.order.pedido) : ""; }

}  // namespace lumenar::sales::pedido
