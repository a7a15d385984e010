// The copy of a sold order (Session::finance.printOrderCopy): the cash
// window positioned the copied lines, the order's titles, their sums and the
// client; the copy keeps them as rows (the cash window's datasets stay on
// their first row), applies every caption, memo, picture and visibility the
// request carries, and previews the layout the user's O031 chose. It prints
// the copied order's own lines and total and writes nothing.
#include <map>

#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/order_copy.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "sales/pedido/due_texts.h"
#include "sales/pedido/formpedido.h"
#include "sales/pedido/print_rows.h"
#include "sales/state.h"

namespace lumenar::sales {
namespace {

// Weight of the copied lines: each line's quantity times its product's
// weight, the weights read for the copied order's products.
Decimal copiedWeight(db::Transaction& tr, report::MemoryTable& lines) {
  lines.first();
  if (lines.eof()) return {};
  const std::int64_t order = pedido::integer(pedido::firstRow(lines), "PEDIDO");
  report::MemoryTable weights = pedido::selectTable(
      tr,
      "select produtos.codigo, produtos.peso from produtos where produtos.codigo in (select itenspedido.produto "
      "from itenspedido where itenspedido.pedido=:vped)",
      {{"vped", order}});
  std::map<std::int64_t, Decimal> peso;
  for (weights.first(); !weights.eof(); weights.next()) {
    const db::Value* code = weights.find("CODIGO");
    const db::Value* w = weights.find("PESO");
    if (code && w && !db::isNull(*w)) peso[db::toInt64(*code)] = db::toDecimal(*w, 4);
  }
  Decimal total;
  for (lines.first(); !lines.eof(); lines.next()) {
    const db::Value* product = lines.find("PRODUTO");
    const db::Value* qtde = lines.find("QTDE");
    if (!product || !qtde || db::isNull(*product) || db::isNull(*qtde)) continue;
    const auto it = peso.find(db::toInt64(*product));
    if (it != peso.end()) total = total + db::toDecimal(*qtde, 3) * it->second;
  }
  lines.first();
  return total;
}

}  // namespace

void TFormpedido::printCopy(const finance::OrderCopyPrint& copy) {
  pedido::PrintContext& c = context_;
  pedido::PrintContext::Copy& d = c.copyData;
  d.qvia2 = pedido::tableOfQuery(*copy.qvia2);
  d.dreceber = pedido::tableOfQuery(*copy.qreceber);
  d.dsomar = pedido::tableOfQuery(*copy.qsomar);
  d.cliente = pedido::tableOfQuery(*copy.cliente);
  d.line = pedido::firstRow(d.qvia2);
  d.client = pedido::firstRow(d.cliente);
  const PrintRow sums = pedido::firstRow(d.dsomar);
  d.total = pedido::number(sums, "VALORTOTAL") - pedido::number(sums, "TOTDESC");
  d.weight = copiedWeight(session.conexao.IB_TVKTAB, d.qvia2);
  d.prices = copy.values.prices;
  d.destacaIcms = copy.destacaIcms;
  sales_.vimpvalores = d.prices ? "s" : "n";
  sales_.vdestacaicms = d.destacaIcms ? "s" : "n";
  c.today = today();
  readCompany(session.state.loginCompanyCode);
  readUser();

  report::Report& r = layout(copy.layout);
  report::Layout& l = r.layout();
  for (const auto& [name, lines] : copy.memos)
    if (report::Element* e = l.findElement(name)) e->text = pedido::memoText(lines);
  for (const auto& [name, text] : copy.captions)
    if (report::Element* e = l.findElement(name)) e->text = text;
  for (const auto& [name, path] : copy.pictures)
    if (report::Element* e = l.findElement(name)) e->visible = pedido::loadPicture(*e, path);
  for (const auto& [name, shown] : copy.visible)
    if (report::Element* e = l.findElement(name)) e->visible = shown;
  // The request names one element of each brand column; its other follows.
  for (const auto& [named, follower] : {std::pair{"dbmarcacopia", "lmarcacopia"}, {"lmarca4", "dbmarca4"}})
    if (report::Element* other = l.findElement(follower))
      if (const report::Element* e = l.findElement(named)) other->visible = e->visible;
  show(r);
}

}  // namespace lumenar::sales
