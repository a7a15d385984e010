// Code entry, the discount and net-value boxes, the received value with its
// change, the totals, and the client, products, condition and table choices.
//
// Discounts are signed (negative a discount, positive a surcharge) and
// TOTALLIQ is always the gross total plus the discount, as an amount or as a
// percentage of the gross total. A scan keeps the discount the cashier gave,
// recomputed on the new gross total; the products window and item changes
// clear it, as the totals pass expects.
#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/balcao/entry_line.h"
#include "sales/balcao/formbalcao.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"
#include "sales/venda/item_order.h"

namespace lumenar::sales {
namespace {

const Decimal kHundred = Decimal::fromInt(100);

Decimal cents(const Decimal& d) { return d.rescaled(2); }

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Puts back what a field held before a step that may have changed it; a
// field that still holds it is left alone (its controls need no refresh).
void restore(db::Field& f, const Decimal& d) {
  if (f.isNull() || f.asDecimal() != d) f.setAsDecimal(d);
}
void restore(db::Field& f, const std::string& s) {
  if (f.isNull() || f.asString() != s) f.setAsString(s);
}

}  // namespace

void TFormbalcao::reopenStotal() {
  stotal.close();
  stotal.paramByName("vorca").setAsInteger(headerCode());
  stotal.open();
}

Decimal TFormbalcao::gross() {
  if (!stotal.active()) reopenStotal();
  return cents(stotal.fieldByName("VLTOTAL").asDecimal());
}

Decimal TFormbalcao::saleTotal() {
  if (!stotal.active()) reopenStotal();
  return cents(stotal.fieldByName("VLPEDIDO").asDecimal());
}

Decimal TFormbalcao::netOf(const Decimal& total) {
  db::DataSet& h = header();
  const Decimal d = h.fieldByName("DESCONTO").asDecimal();
  if (h.fieldByName("TIPOPR").asString() == "P") return cents(total + (total * d).divide(kHundred, 6));
  return cents(total + d);
}

bool TFormbalcao::discountRefused(const Decimal& grossTotal) {
  db::DataSet& h = header();
  const Decimal net = netOf(grossTotal);
  const Decimal discount = net - grossTotal;
  db::DataSet& company = session.conexao.empresa;
  const Decimal maximum = company.active() && !company.isEmpty()
                              ? Decimal::fromInt(company.fieldByName("DESCMAXIMO").asInt64())
                              : Decimal();
  if (!(discount < Decimal() - (maximum * grossTotal).divide(kHundred, 6)) && !(net < Decimal())) return false;
  session.app.dialogs().message("Desconto maior que o permitido");
  h.fieldByName("DESCONTO").setAsInteger(0);
  h.fieldByName("TOTALLIQ").setAsDecimal(saleTotal());
  return true;
}

std::optional<Decimal> TFormbalcao::numberIn(forms::Edit& box) {
  const std::optional<Decimal> n = Decimal::parse(box.text());
  if (!n) {
    session.app.dialogs().message(notANumber(box.text()));
    box.setFocus();
  }
  return n;
}

void TFormbalcao::btokEnter() {
  if (!needSale()) return;
  const std::string text = codbar.text();
  if (blank(text)) {
    Edit2.setFocus();
    return;
  }
  const std::optional<EntryLine> line = readEntryLine(text);
  if (!line) {
    session.app.dialogs().message(notANumber(text.substr(0, text.find('*'))));
    codbar.setFocus();
    codbar.selectAll();
    return;
  }
  db::DataSet& h = header();
  const Decimal discount = h.fieldByName("DESCONTO").asDecimal();
  const std::string tipopr = h.fieldByName("TIPOPR").asString();
  sales.vmultqtde = line->quantity - Decimal::fromInt(1);
  sales.balcao.codbar = line->code;
  venda.vdaporcod();
  const bool kept = !sales.balcao.codbar.empty();  // the code stays to be typed again

  reopenStotal();
  editHeader();
  restore(h.fieldByName("DESCONTO"), discount);
  restore(h.fieldByName("TIPOPR"), tipopr);
  // The header holds what the totals pass would: a return, a gift or an
  // exchange already on the sale keeps its weight in the net value, which
  // the totals pass takes as typed.
  const Decimal total = saleTotal();
  h.fieldByName("TOTAL").setAsDecimal(total);
  if (!discountRefused(gross())) h.fieldByName("TOTALLIQ").setAsDecimal(netOf(total));
  sales.balcao.codbar.clear();
  if (!kept) codbar.clear();
  codbar.setFocus();
  if (kept) codbar.selectAll();
}

void TFormbalcao::DBEdit3Exit() {
  if (!saleOpen() || headerCode() == 0) return;
  db::DataSet& h = header();
  editHeader();
  h.post();
  h.edit();
  if (!discountRefused(gross())) h.fieldByName("TOTALLIQ").setAsDecimal(netOf(saleTotal()));
}

void TFormbalcao::DBEdit4Exit() {
  if (!saleOpen() || headerCode() == 0) return;
  db::DataSet& h = header();
  editHeader();
  const Decimal net = cents(h.fieldByName("TOTALLIQ").asDecimal());
  h.fieldByName("DESCONTO").setAsDecimal(net - saleTotal());
  h.fieldByName("TIPOPR").setAsString("R");
  if (!discountRefused(gross())) h.fieldByName("TOTALLIQ").setAsDecimal(net);
}

void TFormbalcao::Edit2Exit() {
  if (blank(Edit2.text())) return;
  const std::optional<Decimal> received = numberIn(Edit2);
  if (!received) return;
  const Decimal net = headerCode() != 0 ? header().fieldByName("TOTALLIQ").asDecimal() : Decimal();
  Edit6.setText(formatMoney(net - *received));
}

void TFormbalcao::pdvtotal() {
  if (!needSale()) return;
  reopenStotal();
  atualiza();
}

void TFormbalcao::atualiza() {
  if (session.sales.vtotvda) venda.vtotvda();
  reopenStotal();
}

void TFormbalcao::btclienteClick() {
  if (!needSale()) return;
  if (!session.clients.pickClient) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  const std::optional<core::Session::ClientWindow::Picked> picked = session.clients.pickClient({});
  if (!picked) return;
  db::Query& client = session.conexao.vdacliente;
  client.close();
  client.setSql("select * from clientes where codigo=:vcod");
  client.paramByName("vcod").setAsInteger(picked->codigo);
  client.open();
  nomecli.setText(client.isEmpty() ? picked->nome : client.fieldByName("NOME").asString());
  sales.balcao.nomecli = nomecli.text();
  editHeader();
  header().fieldByName("CODCLI").setAsInteger(picked->codigo);
}

void TFormbalcao::pesqprodger() {
  if (!needSale()) return;
  if (!session.products.pickProduct) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  session.products.pickProduct({});
  editHeader();
  header().fieldByName("DESCONTO").setAsInteger(0);
  header().fieldByName("TOTALLIQ").setAsInteger(0);
  venda.openItems(kNewestFirst);
  pdvtotal();
  codbar.setFocus();
}

void TFormbalcao::dbcondpagtoClick() {
  if (headerCode() == 0) return;
  venda.calcpagto();
}

void TFormbalcao::lcondpagtoClick() {
  dbcondpagto.setFocus();
  venda.achacta.close();
  venda.achacta.open();
}

void TFormbalcao::listatabelaClick() {
  if (!needSale()) return;
  venda.listatabela.setText(listatabela.text());
  venda.alttab();
  venda.openItems(kNewestFirst);
  reopenStotal();
}

}  // namespace lumenar::sales
