// The items page: what every change of its tabs does, opening a line from the
// list on "Reg.", the boxes that re-price the line as they are left, going
// back to the list, deleting the line and one note for every line.
//
// The line being edited is the data module's itensorcamento, opened on one
// line by abreitens. Its boxes are read-only while no line is open, so typing
// into them can never start a line without a product. The price the line had
// when its editing began (vunitanterior) is the floor for users whose O027 is "N".
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/flags/flags.h"
#include "sales/state.h"
#include "sales/totals/order_money.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

constexpr const char* kBelowFloor = "Valor não pode ser menor";

}  // namespace

std::int64_t TFormvenda::currentLine() {
  return qitensorca.active() && !qitensorca.isEmpty() ? qitensorca.fieldByName("CODIGO").asInt64() : 0;
}

// The packaging box for shops that type packages, the line's percentage for
// users who may give discounts.
void TFormvenda::applyLineRights() {
  const bool packages = systemSwitch("O050") == "S";
  lembalagem.setVisible(packages);
  dbembalagem.setVisible(packages);
  const bool discounts = userRight(session, "O027") == Right::Granted;
  ldescitem.setVisible(discounts);
  dbdescitem.setVisible(discounts);
}

void TFormvenda::openLine(std::int64_t code) {
  abreitens(code);
  db::DataSet& line = session.conexao.itensorcamento;
  const bool open = !line.isEmpty();
  sales.vunitanterior = open ? line.fieldByName("UNITARIO").asDecimal() : Decimal();
  for (forms::DBEdit* box :
       {&dbqtde, &dbunitario, &dbdescitem, &dbtotalitem, &dbembalagem, &dbmargem, &dbobsitem, &dbserie, &dblote})
    box->setReadOnly(!open);
  dbempresaitem.setEnabled(open);
  lprodutoitem.setCaption(open && currentLine() == code ? qitensorca.fieldByName("NOME1").asString() : std::string());
}

Decimal TFormvenda::lineProduct(std::string_view column) {
  return db::toDecimal(
      db::selectValue(session.conexao.IB_TVKTAB, "select " + std::string(column) + " from produtos where codigo=:vcod",
                      {{"vcod", session.conexao.itensorcamento.fieldByName("PRODUTO").asInt64()}}),
      4);
}

bool TFormvenda::editLine() {
  db::DataSet& line = session.conexao.itensorcamento;
  if (!line.active() || line.isEmpty() || line.state() == db::DataSetState::Insert) return false;
  if (line.state() == db::DataSetState::Edit) line.post();
  line.edit();
  return true;
}

bool TFormvenda::priceRefused(const Decimal& unit) {
  if (roundTo(sales.vunitanterior, kMoneyPlaces) <= roundTo(unit, kMoneyPlaces)) return false;
  if (userRight(session, "O027") != Right::Refused) return false;
  session.app.dialogs().message(kBelowFloor);
  return true;
}

// A net value or discount typed over the lines as they were would be read by
// the next totals pass as typed over the lines as they are now: a changed
// quantity would become a discount nobody gave. So every way into a line and
// back to the list drops both, and the next pass computes them afresh.
void TFormvenda::voidNetValue() {
  if (headerCode() == 0) return;
  db::DataSet& h = header();
  if (h.fieldByName("TOTALLIQ").asDecimal().isZero() && h.fieldByName("DESCONTO").asDecimal().isZero()) return;
  editHeader();
  h.fieldByName("TOTALLIQ").setAsInteger(0);
  h.fieldByName("DESCONTO").setAsInteger(0);
}

void TFormvenda::pgitensChange() {
  core::Tconexao& dm = session.conexao;
  applyLineRights();
  voidNetValue();
  const std::int64_t code = currentLine();
  sales.vregitem = qitensorca.active() ? qitensorca.recNo() : 0;
  forms::TabSheet* page = pgitens.activePage();
  if (page == &tsitens) {
    openItems(sales.vordemitens);
    qitensorca.setRecNo(sales.vregitem);
  } else if (page == &tsreg) {
    openLine(code);
    dbunitario.setFocus();
  } else if (page == &tstrocar) {
    dm.marca.close();
    dm.marca.setSql("select * from marca where marca.codigo>=1 order by marca.nome");
    dm.marca.open();
  } else if (page == &tsresumo) {
    if (userFlag("O020") != "S") {
      session.app.dialogs().message("Opção não permitida");
      pgitens.setActivePage(&tsitens);
    } else {
      clearSummary();
    }
  } else if (page == &tspontos) {
    showPointsClient();
  } else if (page == &tsobs || page == &tscomis) {
    openLine(code);
    if (page == &tscomis) showCommissionTab();
  } else if (page == &tsordem) {
    const std::string order = userFlag("O047");
    const char c = order.empty() ? ' ' : order.front();
    ordermimp.setItemIndex(c >= '1' && c <= '4' ? c - '1' : 4);
  } else if (page == &tsentregar) {
    core::postPending(dm.itensorcamento);
    pgentrega.setActivePage(&tsentrega);
    reopenShownItems();
  } else if (page == &tsdep || page == &tsleg) {
    core::postPending(dm.itensorcamento);
    openItems(sales.vordemitens);
    qitensorca.setRecNo(sales.vregitem);
  }
}

void TFormvenda::dbitensorcaDblClick() {
  const std::int64_t code = currentLine();
  if (code == 0) return;
  sales.vregitem = qitensorca.recNo();
  applyLineRights();
  voidNetValue();
  openLine(code);
  pgitens.setActivePage(&tsreg);
  dbunitario.setFocus();
}

bool TFormvenda::typedBoxAccepted() {
  forms::Control* at = activeControl();
  for (forms::Control* box : std::initializer_list<forms::Control*>{&dbqtde, &dbserie, &dblote, &dbunitario, &dbdescitem,
                                                                     &dbtotalitem, &dbembalagem, &dbmargem})
    if (at == box) at->exit();
  return !boxRefused_;
}

void TFormvenda::dbqtdeExit() {
  boxRefused_ = core::quantityRefused(session.app, session.conexao.itensorcamento);
  if (boxRefused_) {
    session.app.post([this] { dbqtde.setFocus(); });
    return;
  }
  if (!editLine()) return;
  db::DataSet& line = session.conexao.itensorcamento;
  line.fieldByName("TOTAL").setAsDecimal(
      roundTo(line.fieldByName("UNITARIO").asDecimal() * line.fieldByName("QTDE").asDecimal(), kMoneyPlaces));
  line.post();
}

void TFormvenda::dbunitarioExit() {
  boxRefused_ = false;
  if (!editLine()) return;
  db::DataSet& line = session.conexao.itensorcamento;
  db::Field& unit = line.fieldByName("UNITARIO");
  boxRefused_ = priceRefused(unit.asDecimal());
  if (boxRefused_) {
    unit.setAsDecimal(sales.vunitanterior);
    line.post();
    // The focus is leaving the box as this runs: it comes back once that is done.
    session.app.post([this] { dbunitario.setFocus(); });
  } else {
    line.fieldByName("TOTAL").setAsDecimal(
        roundTo(unit.asDecimal() * line.fieldByName("QTDE").asDecimal(), kMoneyPlaces));
    line.post();
  }
  line.edit();
  line.fieldByName("UNITARIO2").setAsDecimal(unit.asDecimal());
}

// The total typed sets the unit price; the line's own percentage is left to the totals pass.
void TFormvenda::dbtotalitemExit() {
  boxRefused_ = false;
  if (!editLine()) return;
  db::DataSet& line = session.conexao.itensorcamento;
  const Decimal quantity = line.fieldByName("QTDE").asDecimal();
  const Decimal total = line.fieldByName("TOTAL").asDecimal();
  db::Field& unit = line.fieldByName("UNITARIO");
  unit.setAsDecimal(quantity > Decimal() ? total.divide(quantity, kWorkingPlaces) : total);
  line.post();
  line.edit();
  boxRefused_ = priceRefused(unit.asDecimal());
  if (boxRefused_) {
    unit.setAsDecimal(sales.vunitanterior);
    line.fieldByName("TOTAL").setAsDecimal(roundTo(quantity * sales.vunitanterior, kMoneyPlaces));
  }
  line.post();
}

void TFormvenda::dbembalagemExit() {
  boxRefused_ = false;
  if (!editLine()) return;
  db::DataSet& line = session.conexao.itensorcamento;
  const Decimal perPackage = lineProduct("qtembala");
  if (perPackage > Decimal()) {
    const Decimal quantity = (line.fieldByName("QTS").asDecimal() * perPackage).rescaled(3);
    line.fieldByName("QTDE").setAsDecimal(quantity);
    line.fieldByName("TOTAL").setAsDecimal(roundTo(line.fieldByName("UNITARIO").asDecimal() * quantity, kMoneyPlaces));
  }
  line.post();
}

// The margin typed over the product's cost sets the price.
void TFormvenda::dbmargemExit() {
  boxRefused_ = false;
  if (!editLine()) return;
  db::DataSet& line = session.conexao.itensorcamento;
  const Decimal cost = lineProduct("custo");
  const Decimal quantity = line.fieldByName("QTDE").asDecimal();
  const Decimal price = roundTo(withPercent(cost, line.fieldByName("QT2").asDecimal()), kWorkingPlaces);
  line.fieldByName("UNITARIO").setAsDecimal(price);
  line.fieldByName("TOTAL").setAsDecimal(roundTo(price * quantity, kMoneyPlaces));
  line.post();
  boxRefused_ = priceRefused(price);
  if (boxRefused_) {
    line.edit();
    line.fieldByName("UNITARIO").setAsDecimal(sales.vunitanterior);
    line.fieldByName("TOTAL").setAsDecimal(roundTo(quantity * sales.vunitanterior, kMoneyPlaces));
    line.post();
  }
}

void TFormvenda::backToList() {
  core::postPending(session.conexao.itensorcamento);
  voidNetValue();
  openItems(sales.vordemitens);
  qitensorca.setRecNo(sales.vregitem);
  pgitens.setActivePage(&tsitens);
}

void TFormvenda::btvoltarClick() { backToList(); }

void TFormvenda::deletaiten() {
  const std::int64_t code = currentLine();
  if (code == 0) return;
  setEnabled(false);
  if (!session.app.dialogs().confirm("Deseja realmente excluir esse item ?")) {
    setEnabled(true);
    return;
  }
  abreitens(code);
  session.conexao.sele.run("delete from itensorca where codigo=:vcod", {{"vcod", code}});
  voidNetValue();
  reopenItems();
  openLine(code);
  setEnabled(true);
  pgitens.setActivePage(&tsitens);
}

void TFormvenda::btpadraoobsClick() {
  if (!editLine()) return;
  db::DataSet& line = session.conexao.itensorcamento;
  line.post();
  session.conexao.sele.run(
      "update itensorca set itensorca.obs=:vobs  where itensorca.orcamento=:vorca",
      {{"vobs", line.fieldByName("OBS").value()}, {"vorca", line.fieldByName("ORCAMENTO").asInt64()}});
  session.app.dialogs().message("Obs definida em todos os itens");
}

}  // namespace lumenar::sales
