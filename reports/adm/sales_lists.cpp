// The plain administrative lists (stock adjustments, returned products,
// re-marked prices, pending purchases, deliveries of a period, pending
// quotes) and the two price lists, whose free columns the price panel
// assigns. None of them computes: the engine sums their totals.
#include <cctype>
#include <string>

#include "core/quote_report_hooks.h"
#include "core/session.h"
#include "platform/base/number_format.h"
#include "reports/adm/formadm.h"
#include "reports/adm/sales_checks.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kAjustesestoque;
extern const char* const kRelproddev;
extern const char* const kPrecosalterados;
extern const char* const kCompraent;
extern const char* const kRelentregaadm;
extern const char* const kOrcamentos;
extern const char* const kListaorca;
extern const char* const kRelproretrato;
extern const char* const kRelproa;
}  // namespace layouts

namespace {

constexpr const char* kQuantityMask = "#,###,##0.###;-#,###,##0.###;0.###";

// The lists that take only their title (an empty one keeps the designed title).
template <class Request>
std::function<void(const Request&)> titled(core::Session& s, const char* layout, const char* designedTitle) {
  return [&s, layout, designedTitle](const Request& request) {
    TFormadm form(s);
    form.layout(layout, request.title.empty() ? designedTitle : request.title);
    form.preview(request.rows);
  };
}

std::string upper(std::string field) {
  for (char& c : field) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return field;
}

// The mask of a price-list column by the field it reads: prices and cost as
// money, stock and packing as quantities, codes as they stand.
std::string columnMask(const std::string& field) {
  if (field.rfind("VALOR", 0) == 0 || field == "CUSTO") return kMoneyMask;
  if (field == "ESTOQUE" || field == "QTEMBALA") return kQuantityMask;
  return {};
}

// Slot k's heading lX0k and cells dX0k take the slot's heading and field; a
// free slot (no heading) prints nothing under an empty heading.
void priceList(core::Session& s, const PriceListRequest& request, bool landscape) {
  TFormadm form(s);
  report::Report& r = form.layout(landscape ? layouts::kRelproa : layouts::kRelproretrato, request.title);
  const int slots = landscape ? 6 : 4;
  const std::string prefix = landscape ? "p" : "r";
  for (int k = 0; k < slots; ++k) {
    const PriceListSlot& slot = request.slots[static_cast<std::size_t>(k)];
    const std::string number = "0" + std::to_string(k + 1);
    const bool used = !slot.heading.empty() && !slot.field.empty();
    r.element("l" + prefix + number).text = used ? slot.heading : std::string();
    report::Element& cell = r.element("d" + prefix + number);
    cell.visible = used;
    if (!used) continue;
    cell.field = upper(slot.field);
    cell.mask = columnMask(cell.field);
  }
  r.setGroupFields("gpolista", stock::fieldList(upper(request.groupFields)));
  r.band(landscape ? "titgpolista2" : "titgpolista").height = request.groupTitleHeight;
  r.element(landscape ? "ngpolista2" : "ngpolista").field = upper(request.groupTitleField);
  r.element(landscape ? "nsubp" : "nsublistar").visible = request.groupTitleSubgroup;
  form.preview(request.rows);
}

}  // namespace

void installSalesListLayouts(core::Session& s) {
  s.reports.ajustesEstoque =
      titled<AjustesEstoqueRequest>(s, layouts::kAjustesestoque, "Relação de Itens ajustados o estoque");
  s.reports.relproddev = titled<RelproddevRequest>(s, layouts::kRelproddev, "Lista de produtos devolvidos");
  s.reports.compraent = titled<CompraentRequest>(s, layouts::kCompraent, "Lista de compras pendentes");
  // Without item lines each product prints once, on its title line.
  s.reports.precosalterados = [&s](const PrecosalteradosRequest& request) {
    TFormadm form(s);
    report::Report& r = form.layout(layouts::kPrecosalterados, request.title.empty() ? "Preços remarcados" : request.title);
    r.band("bdpre2").height = request.itemLines ? 14 : 0;
    form.preview(request.rows);
  };
  s.reports.relentregaAdm = [&s](const RelentregaAdmRequest& request) {
    TFormadm form(s);
    report::Report& r =
        form.layout(layouts::kRelentregaadm, request.title.empty() ? "Relação de entregas por período" : request.title);
    if (!request.groupField.empty()) r.setGroupFields("gpoentrega", stock::fieldList(upper(request.groupField)));
    form.preview(request.rows);
  };
  // The pending-quotes hub's listings, over its list as searched.
  const auto quotes = [&s](const char* layout, const char* designedTitle) {
    return [&s, layout, designedTitle](const core::QuoteListingPrint& p) {
      TFormadm form(s);
      form.layout(layout, p.title.empty() ? designedTitle : p.title);
      form.preview(AdmQuery{p.sql, p.params});
    };
  };
  s.reports.Orcamentos = quotes(layouts::kOrcamentos, "Orçamentos Pendentes");
  s.reports.listaorca = quotes(layouts::kListaorca, "Orçamentos Pendentes / Perdidos");
  s.reports.relproretrato = [&s](const PriceListRequest& r) { priceList(s, r, false); };
  s.reports.relproa = [&s](const PriceListRequest& r) { priceList(s, r, true); };
}

}  // namespace lumenar::reports::adm
