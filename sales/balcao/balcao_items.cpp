// The lines at the counter: a double click edits or deletes one; the
// correction panel (Ctrl+Q) changes its quantity, price and kind. A price
// below the one the line had when the panel opened needs, from a user who
// may give no discount (O027 "N"), a supervisor's card: a staff member who
// may log in and give discounts, asked once per correction.
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "core/security/password.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/balcao/formbalcao.h"
#include "sales/flags/flags.h"
#include "sales/state.h"
#include "sales/totals/order_money.h"
#include "sales/venda/formvenda.h"
#include "sales/venda/item_order.h"

namespace lumenar::sales {
namespace {

constexpr const char* kNotAuthorised = "Não autorizado !!";
constexpr const char* kLineKinds = "VDBTO";  // the first letters of "Tipo"

Decimal cents(const Decimal& d) { return d.rescaled(2); }

}  // namespace

void TFormbalcao::DBGrid1DblClick() {
  if (!needSale()) return;
  db::Query& items = venda.qitensorca;
  if (!items.active() || items.isEmpty()) return;
  const std::int64_t line = items.fieldByName("CODIGO").asInt64();
  std::string name = items.fieldByName("NOME").asString();
  if (name.empty()) name = items.fieldByName("NOME1").asString();
  switch (session.app.dialogs().askYesNoCancel("Editar o item " + name + " ?")) {
    case forms::DialogResult::Yes:
      CtrlQExecute();
      break;
    case forms::DialogResult::Cancel:
      hideCorrection();
      db::execute(session.conexao.IB_TVKTAB, "delete from itensorca where itensorca.codigo=:vcod", {{"vcod", line}});
      editHeader();
      header().fieldByName("TOTALLIQ").setAsInteger(0);
      header().fieldByName("DESCONTO").setAsInteger(0);
      pdvtotal();
      codbar.setFocus();
      break;
    default:
      break;
  }
}

void TFormbalcao::CtrlQExecute() {
  if (!needSale()) return;
  db::Query& items = venda.qitensorca;
  if (!items.active() || items.isEmpty()) return;
  correcting_ = items.fieldByName("CODIGO").asInt64();
  approvedUnit_.reset();
  sales.vregitem = items.recNo();
  sales.vunitanterior = items.fieldByName("UNITARIO").asDecimal();
  std::string name = items.fieldByName("NOME").asString();
  lnitem.setCaption(name.empty() ? items.fieldByName("NOME1").asString() : name);
  edqtdepdv.setText(items.fieldByName("QTDE").asDecimal().formatBr(3, false));
  edvalorpdv.setText(sales.vunitanterior.formatBr(4, false));
  const std::string vd = items.fieldByName("VD").asString();
  const std::size_t kind = vd.empty() ? 0 : std::string_view(kLineKinds).find(vd[0]);
  Tpvda.setItemIndex(kind == std::string_view::npos ? 0 : static_cast<int>(kind));
  tcoritem.setVisible(true);
  edqtdepdv.setFocus();
}

void TFormbalcao::hideCorrection() {
  tcoritem.setVisible(false);
  correcting_ = 0;
  approvedUnit_.reset();
}

std::optional<Decimal> TFormbalcao::correctedQuantity() {
  const std::optional<Decimal> quantity = numberIn(edqtdepdv);
  if (!quantity || (*quantity > Decimal() && !core::moreThanThreePlaces(*quantity))) return quantity;
  session.app.dialogs().message(*quantity > Decimal() ? core::kQuantityTooManyPlaces : core::kQuantityNotPositive);
  edqtdepdv.setFocus();
  return std::nullopt;
}

bool TFormbalcao::cardAuthorises() {
  std::string card;
  if (!session.app.dialogs().passwordQuery("Valor não pode ser menor", "Cartão", card) ||
      card.find_first_not_of(' ') == std::string::npos)
    return false;
  db::Query pesvend(session.conexao.IB_TVKTAB, "pesvend");
  pesvend.setSql("select cod, o027, o041 from vendedor where vendedor.codbarra=:vbar");
  pesvend.paramByName("vbar").setAsString(card);
  pesvend.open();
  if (pesvend.isEmpty()) return false;
  const bool grants = security::isLoginUser(pesvend.fieldByName("O041").asString()) &&
                      pesvend.fieldByName("O027").asString() == "S";
  pesvend.next();
  return grants && pesvend.eof();  // a card shared by two people authorises nobody
}

bool TFormbalcao::priceAllowed(const Decimal& unit) {
  if (!(cents(unit) < cents(sales.vunitanterior)) || userFlag(session, "O027") != "N") return true;
  if (approvedUnit_ && *approvedUnit_ == cents(unit)) return true;
  if (!cardAuthorises()) {
    session.app.dialogs().message(kNotAuthorised);
    return false;
  }
  approvedUnit_ = cents(unit);
  return true;
}

void TFormbalcao::edvalorpdvExit() {
  if (!tcoritem.visible() || correcting_ == 0) return;
  const std::optional<Decimal> quantity = correctedQuantity();
  if (!quantity) return;
  const std::optional<Decimal> unit = numberIn(edvalorpdv);
  if (!unit) return;
  const bool lower = cents(*unit) < cents(sales.vunitanterior) && userFlag(session, "O027") == "N";
  const bool alreadyApproved = approvedUnit_ && *approvedUnit_ == cents(*unit);
  if (priceAllowed(*unit)) {
    db::execute(session.conexao.IB_TVKTAB,
                "update itensorca set unitario=:vunit,total=:vtot where itensorca.codigo=:vcod",
                {{"vunit", unit->rescaled(4)}, {"vtot", lineTotal(unit->rescaled(4), *quantity)}, {"vcod", correcting_}});
    if (lower && !alreadyApproved) tcoritem.setVisible(false);
  } else {
    edvalorpdv.setFocus();
  }
  editHeader();
  header().fieldByName("TOTALLIQ").setAsInteger(0);
  venda.openItems(kNewestFirst);
  if (sales.vregitem > 0) venda.qitensorca.setRecNo(sales.vregitem);
}

void TFormbalcao::coritem() {
  if (!tcoritem.visible() || correcting_ == 0) return;
  const std::optional<Decimal> quantity = correctedQuantity();
  if (!quantity) return;
  const std::optional<Decimal> unit = numberIn(edvalorpdv);
  if (!unit) return;
  if (!priceAllowed(*unit)) {
    edvalorpdv.setFocus();
    return;
  }
  const std::int64_t line = correcting_;
  const int kind = Tpvda.itemIndex() < 0 ? 0 : Tpvda.itemIndex();
  hideCorrection();
  db::execute(session.conexao.IB_TVKTAB,
              "update itensorca set qtde=:vqtde,unitario=:vunit,total=:vtot,vd=:vvd where itensorca.codigo=:vcod",
              {{"vqtde", quantity->rescaled(3)},
               {"vunit", unit->rescaled(4)},
               {"vtot", lineTotal(unit->rescaled(4), quantity->rescaled(3))},
               {"vvd", std::string(1, kLineKinds[kind])},
               {"vcod", line}});
  stotal.close();
  editHeader();
  header().fieldByName("DESCONTO").setAsInteger(0);
  header().fieldByName("TOTALLIQ").setAsInteger(0);
  pdvtotal();
  pdvtotal();
  codbar.setFocus();
}

}  // namespace lumenar::sales
