// The layouts that check sales and stock row by row: the order check
// Checagemped, the price conference acerto, the delivery invoicing conference
// acerto2 and the below-minimum suggestion qtdemini. Their bands look rows up
// with bound statements and never write; the engine runs each band's handler
// once per print, so a total never counts a row twice.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/delivery_hooks.h"
#include "core/order_check_print.h"
#include "core/session.h"
#include "core/sold_items_hooks.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/sql_text.h"
#include "platform/db/value.h"
#include "platform/report/data.h"
#include "reports/adm/formadm.h"
#include "reports/adm/sales_checks.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kChecagemped;
extern const char* const kAcerto;
extern const char* const kAcerto2;
extern const char* const kQtdemini;
}  // namespace layouts

namespace {

using stock::number;
using stock::text;

constexpr const char* kValueMask = "#,###,###,##0.00;-#,###,###,##0.00;0.00";
constexpr const char* kStockMask = "#,###,###,##0.###;-#,###,###,##0.###;0.###";
constexpr double kCheckLine = 16;
constexpr double kSuggestionLine = 17;
// The factory code a similar product's OBS2 contains (CODFABRICA's length).
constexpr std::size_t kFactoryCodeChars = 13;

// A statement the bands run once per printed row, the row's values bound.
class RowQuery {
 public:
  RowQuery(db::Transaction& tr, const char* name, const std::string& sql) : query_(tr, name) { query_.setSql(sql); }
  db::Query& run(std::initializer_list<std::pair<const char*, db::Value>> params) {
    query_.close();
    for (const auto& [name, value] : params) query_.setParam(name, value);
    query_.open();
    return query_;
  }

 private:
  db::Query query_;
};

std::string money(const Decimal& value) { return formatWithMask(kValueMask, value); }

// The orders whose check finds nothing: without sale lines in mode "p",
// without receivables in any other mode.
void checagemped(core::Session& s, const core::OrderCheckPrint& p) {
  TFormadm form(s);
  report::Report& r = form.layout(layouts::kChecagemped, p.title.empty() ? "Checagem dos pedidos de venda" : p.title);
  auto check = std::make_shared<RowQuery>(
      form.transaction(), "cheped",
      p.vtipochecagem == "p" ? "select first 1 itenspedido.pedido from itenspedido where itenspedido.pedido=:vped"
                             : "select first 1 contarec.pedido from contarec where contarec.pedido=:vped");
  r.setHandler("RLBand28BeforePrint", [check](report::PrintEvent& ev) {
    ev.band.height = check->run({{"vped", ev.value("PEDIDO")}}).isEmpty() ? kCheckLine : 0;
  });
  form.preview(AdmQuery{p.sql, p.params});
}

// Each sold item against the price table the browser chose: the table's price
// of the product and (UNITARIO - price) x QTDE, at cents, into the total and
// into the caller's running difference. A table outside 1..6, or a product
// no longer registered, leaves both cells empty and adds nothing.
void acerto(core::Session& s, const core::PriceConferencePrint& p) {
  TFormadm form(s);
  report::Report& r = form.layout(layouts::kAcerto, p.title.empty() ? "Conferência de preço de venda" : p.title);
  if (!p.tableLabel.empty()) r.element("ltabacerto").text = p.tableLabel;
  // A product without a brand is still compared.
  auto product = std::make_shared<RowQuery>(form.transaction(), "achapro",
                                            "select produtos.*, marca.nome nmar from produtos left join marca on "
                                            "marca.codigo=produtos.marca where produtos.codigo=:vcod");
  const std::string priceField = p.table >= 1 && p.table <= 6 ? "VALOR" + std::to_string(p.table) : std::string();
  auto total = std::make_shared<Decimal>();
  Decimal* running = p.difference;
  r.setHandler("bdacertoBeforePrint", [product, priceField, total, running](report::PrintEvent& ev) {
    db::Query& q = product->run({{"vcod", ev.value("PRODUTO")}});
    const bool found = !q.isEmpty();
    auto column = [&](const char* field) { return found ? q.fieldByName(field).asString() : std::string(); };
    ev["codigo"].text = text(ev, "PRODUTO");
    ev["nome"].text = column("NOME");
    ev["nmar"].text = column("NMAR");
    ev["unidade"].text = column("UNIDADE");
    ev["tabela"].text = ev["diferenca"].text = "";
    if (!found || priceField.empty()) return;
    const Decimal price = db::toDecimal(q.fieldByName(priceField).value(), stock::kScale);
    const Decimal difference = stock::times(number(ev, "UNITARIO") - price, number(ev, "QTDE")).rescaled(2);
    ev["tabela"].text = formatWithMask(kMoneyMask, price);
    ev["diferenca"].text = formatWithMask(kMoneyMask, difference);
    *total += difference;
    if (running) *running += difference;
  });
  r.setHandler("bdtotalBeforePrint",
               [total](report::PrintEvent& ev) { ev["totdiferenca"].text = formatWithMask(kMoneyMask, *total); });
  form.preview(AdmQuery{p.list.sql, p.list.params});
}

// One closing line per loaded product: what was ordered (the group's lines),
// what its invoicing holds (every invoiced line of the product) and the
// differences, each added to the report's totals.
void acerto2(core::Session& s, const core::DeliveryConferencePrint& p) {
  TFormadm form(s);
  report::Report& r = form.layout(
      layouts::kAcerto2, p.title.empty() ? "Conferência de preço e qtde do faturamento de entregas" : p.title);
  report::MemoryTable loaded({"PEDIDO", "PRODUTO", "NOME", "UNIDADE", "NOME1", "QTDE", "UNITARIO", "TOTAL"});
  for (const core::DeliveryLine& l : p.loaded)
    loaded.append({l.pedido, l.produto, l.nome, l.unidade, l.marca, l.qtde, l.unitario, l.total});
  struct Conference {
    std::int64_t produto = 0;
    std::vector<std::string> title;  // code, order, name, brand, unit of the product's first line
    Decimal qtde, valor;             // ordered
    Decimal pedidos, faturado, qtdif, vldif, diffat;  // the report's totals
  };
  auto c = std::make_shared<Conference>();
  const std::vector<core::DeliveryLine>* invoiced = &p.invoiced;
  r.setHandler("bdac21BeforePrint", [c](report::PrintEvent& ev) {
    c->produto = db::toInt64(ev.value("PRODUTO"));
    c->title = {text(ev, "PRODUTO"), text(ev, "PEDIDO"), text(ev, "NOME"), text(ev, "NOME1"), text(ev, "UNIDADE")};
    c->qtde = c->valor = Decimal();
  });
  r.setHandler("bdac22BeforePrint", [c](report::PrintEvent& ev) {
    c->qtde += number(ev, "QTDE");
    c->valor += number(ev, "TOTAL");
  });
  r.setHandler("bdac23BeforePrint", [c, invoiced](report::PrintEvent& ev) {
    Decimal d, e;
    for (const core::DeliveryLine& l : *invoiced)
      if (l.produto == c->produto) {
        d += l.qtde;
        e += l.total;
      }
    const Decimal vldif =
        (c->qtde > Decimal() ? e - c->valor.mulDiv(d, c->qtde, stock::kScale) : e - stock::times(c->valor, d))
            .rescaled(2);
    const Decimal diffat = c->valor - e, qtdif = c->qtde - d;
    const char* cells[] = {"codigo", "pedido", "nome", "nmar", "unidade"};
    for (std::size_t i = 0; i < std::size(cells); ++i) ev[cells[i]].text = c->title[i];
    ev["qtped"].text = plainNumber(c->qtde);
    ev["vlped"].text = money(c->valor);
    ev["qtfat"].text = plainNumber(d);
    ev["vlfat"].text = money(e);
    ev["qtdif"].text = plainNumber(qtdif);
    ev["vldif"].text = money(vldif);
    ev["diffat"].text = money(diffat);
    c->pedidos += c->valor;
    c->faturado += e;
    c->qtdif += qtdif;
    c->vldif += vldif;
    c->diffat += diffat;
  });
  r.setHandler("bdtotalBeforePrint", [c](report::PrintEvent& ev) {
    ev["totvlped"].text = money(c->pedidos);
    ev["totvlfat"].text = money(c->faturado);
    ev["totqtdif"].text = plainNumber(c->qtdif);
    ev["totvldif"].text = money(c->vldif);
    ev["totdiffat"].text = money(c->diffat);
  });
  form.preview(loaded);
}

// The suggestion per product: the minimum (the urgency one when asked) less
// what the stock will be, counting purchases, reserved sales and the stock of
// similar products (those whose OBS2 holds the factory code). A product
// without a factory code has no similar products. Only suggestions above 0
// print.
void qtdemini(core::Session& s, const QtdeminiRequest& request) {
  TFormadm form(s);
  report::Report& r = form.layout(layouts::kQtdemini, request.title);
  const char* minimum = request.urgency ? "QTMIN2" : "QTMIN1";
  r.element("dbminimo").field = minimum;
  auto similar = std::make_shared<RowQuery>(
      form.transaction(), "qsimilar",
      "select sum(produtos.estoque) quantidade from produtos where produtos.codigo<>:vcod and produtos.obs2" +
          db::likeClause("vfab", kFactoryCodeChars));
  r.setHandler("bdminimoBeforePrint", [similar, minimum](report::PrintEvent& ev) {
    const std::string factory = trimmedText(ev, "CODFABRICA");
    Decimal others;
    if (!factory.empty())
      others = db::toDecimal(similar
                                 ->run({{"vcod", ev.value("CODIGO")},
                                        {"vfab", db::likeParameter(factory, true, kFactoryCodeChars, false)}})
                                 .fieldByName("QUANTIDADE")
                                 .value(),
                             stock::kScale);
    const Decimal forecast = number(ev, "QTCOMPRAS") + number(ev, "ESTOQUE") - number(ev, "QTVENDAS") + others;
    const Decimal suggestion = number(ev, minimum) - forecast;
    ev["codigo"].text = factory.empty() ? text(ev, "CODIGO") : text(ev, "CODFABRICA");
    ev["similar"].text = formatWithMask(kStockMask, others);
    ev["previsao"].text = formatWithMask(kStockMask, forecast);
    ev["sugestao"].text = formatWithMask(kStockMask, suggestion);
    ev.band.height = suggestion > Decimal() ? kSuggestionLine : 0;
  });
  form.preview(request.rows);
}

}  // namespace

void installSalesCheckLayouts(core::Session& s) {
  s.reports.checagemped = [&s](const core::OrderCheckPrint& p) { checagemped(s, p); };
  s.reports.acerto = [&s](const core::PriceConferencePrint& p) { acerto(s, p); };
  s.reports.acerto2 = [&s](const core::DeliveryConferencePrint& p) { acerto2(s, p); };
  s.reports.qtdemini = [&s](const QtdeminiRequest& r) { qtdemini(s, r); };
}

}  // namespace lumenar::reports::adm
