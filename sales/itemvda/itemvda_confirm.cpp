// Confirming the item: the price against its floor, the stock warnings and
// refusals in their order, fractions, and the hand-off to the products
// window's writer. And the linked products: a click makes the dialog work on
// the linked product, a double click adds it and keeps the dialog open.
#include <utility>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "platform/base/datetime.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/short_decimal.h"
#include "sales/flags/flags.h"
#include "sales/itemvda/frmitemvda.h"
#include "sales/totals/order_money.h"

namespace lumenar::sales {
namespace {

using registrations::shortDecimal;

// The letters that take goods out of the stock.
bool outgoing(std::string_view vo) { return vo == "V" || vo == "B" || vo == "T"; }

}  // namespace

// The price typed may not be below the price it started from (the table's
// or the last one, whichever is taken) for a user whose O027 is "N"; the
// table price comes back into the box.
std::string TFrmitemvda::verprecodif() {
  const std::optional<Decimal> typed = number(Edit3);
  if (!typed) return "S";
  const Decimal last = Decimal::parse(Edit1.text()).value_or(Decimal());
  const Decimal p = roundTo(*typed, kMoneyPlaces);
  const bool under = (deftab.checked() && roundTo(entry_.tablePrice, kMoneyPlaces) > p) ||
                     (defpreco.checked() && roundTo(entry_.lastPrice, kMoneyPlaces) > roundTo(last, kMoneyPlaces));
  if (!under || purchase() || userRight(session, "O027") != Right::Refused) return "N";
  session.app.dialogs().message("Valor não pode ser menor");
  Edit3.setText(shortDecimal(entry_.tablePrice));
  Edit3.setFocus();
  return "S";
}

void TFrmitemvda::defineiten() {
  if (Edit4.text().find_first_not_of(' ') == std::string::npos) Edit4.setText("0");
  // A refused price adds nothing: the table price is back in its box, which keeps the focus.
  if (verprecodif() == "S") return;
  const std::optional<Decimal> quantity = number(Edit2);
  if (!quantity) return;
  forms::Dialogs& dialogs = session.app.dialogs();

  const registrations::ItemProduct& p = entry_.product;
  const Decimal& qt = *quantity;
  const std::string vo = orderLetter();
  bool ok = *quantity > Decimal();
  if (!ok) dialogs.message(core::kQuantityNotPositive);
  if (ok && !purchase()) {
    if (systemSwitch(session, "O009") == "S" && p.estoque < qt && outgoing(vo))
      ok = dialogs.confirm("Quantidade do estoque insuficiente... Adicionar ao pedido mesmo assim ?");
    // Counted from invoiced movements only, and only read: the product's
    // stock is not written back from what the products window showed.
    if (systemSwitch(session, "O066") == "S" && session.frmfuncoes) {
      const Decimal invoiced = session.frmfuncoes->StockBalance(1, 0, p.codigo, addDays(today(), 1));
      if (qt > invoiced && outgoing(vo))
        dialogs.message("Quantidade do estoque insuficiente. Verifique se há NF de entrada pendente !! Qtde " +
                        shortDecimal(invoiced));
    }
    if (systemSwitch(session, "O007") == "S" && p.estoque - p.reservado < qt && outgoing(vo))
      dialogs.message("Existe reserva para este produto e a quantidade do estoque será insuficiente !!");
    // Returns bring goods in: no stock rule holds them back.
    if (vo != "D") {
      if (p.ctr5 == "S" && p.estoque <= Decimal()) {
        dialogs.message("Estoque negativo !! Venda não permitida!!");
        ok = false;
      } else if (p.estoque < qt && p.ctr5 == "S") {
        dialogs.message("Quantidade do estoque insuficiente para esta venda/Orçamento!!");
        ok = false;
      } else if (p.ctr5 == "N" && vo == "V" && p.estoque < qt) {
        dialogs.message("Quantidade do estoque insuficiente para esta venda!!");
        ok = false;
      }
    }
  }
  if (ok && qt != qt.rescaled(0, Decimal::Rounding::Truncate) && p.decimais == 0) {
    dialogs.message("Produto não pode ser vendido fracionado, verifique casas decimais da qtde na aba fiscais do Item");
    ok = false;
  }
  if (ok && writer_.write) {
    registrations::ItemLine line;
    line.quantity = Edit2.text();
    line.edit1 = Edit1.text();
    line.edit3 = Edit3.text();
    line.edit4 = Edit4.visible() ? Edit4.text() : "0";
    line.edembala = edembala.text();
    line.deftab = deftab.checked();
    line.defpreco = defpreco.checked();
    line.linkedProduct = vitemvinculado == "s" ? p.codigo : 0;
    writer_.write(line);
  }
  if (vitemvinculado == "n") close();
}

// Reaching "Ok" with the keyboard confirms; so does a click, which reaches it
// too, and must not confirm a second time.
void TFrmitemvda::BitBtn7Enter() {
  confirmedOnEnter_ = true;
  defineiten();
}

void TFrmitemvda::BitBtn7Click() {
  if (std::exchange(confirmedOnEnter_, false)) return;
  defineiten();
}

// The dialog now works on the linked product: its line, its price on the
// order's table, its stock and reservation.
void TFrmitemvda::DBGrid1CellClick() {
  if (!vinculo.active() || vinculo.isEmpty() || !writer_.switchTo) return;
  const std::optional<registrations::ItemProduct> linked = writer_.switchTo(vinculo["SECUNDARIO"].asInt64());
  if (!linked) return;
  entry_.product = *linked;
  lnprod.setCaption(linked->nome + "  Estoque " + shortDecimal(linked->estoque) + "  Embalagem " +
                    shortDecimal(linked->qtembala) + " " + linked->unidade);
  const int table =
      orderTable_.size() == 1 && orderTable_[0] >= '1' && orderTable_[0] <= '6' ? orderTable_[0] - '0' : 1;
  entry_.tablePrice = linked->valor[table - 1];
  Edit3.setText(shortDecimal(entry_.tablePrice));
  deftab.setChecked(true);
}

void TFrmitemvda::DBGrid1DblClick() {
  // The click before it made the linked product the dialog's; one that could not be taken adds nothing.
  if (!vinculo.active() || vinculo.isEmpty() || entry_.product.codigo != vinculo["SECUNDARIO"].asInt64()) return;
  vitemvinculado = "s";
  defineiten();
  vitemvinculado = "n";
}

}  // namespace lumenar::sales
