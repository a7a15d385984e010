// The lines of the open purchase: delete, the list's order and the "Sup"
// column for all, suppression for a later delivery, the line pages, the boxes
// that work each other out, the company and delivery date of every line, and
// the unit prices from the products' costs. Every line action needs a current
// line; the window itself opens only for the right of purchases.
#include <map>
#include <vector>

#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/purchases/frmcompras.h"
#include "registrations/purchases/purchase_lines.h"
#include "sales/document/open_line.h"
#include "sales/document/quote_document.h"

namespace lumenar::registrations {
namespace {

// The list's columns and the clause each orders by.
const std::map<std::string, std::string, std::less<>> kOrderOf{
    {"NOME1", "produtos.nome"},        {"QTDE", "itensorca.qtde"},     {"UNIDADE", "produtos.unidade"},
    {"UNITARIO", "itensorca.unitario"}, {"TOTAL", "itensorca.total"},   {"NMARCA", "marca.nome"},
    {"IPI", "produtos.ipi"},           {"CODPRO", "produtos.codigo"}, {"RCP", "itensorca.rcp"}};

// A line's cost is what the supplier charges: a unit price or a total typed
// negative is a slip, undone as its box is left, as a quantity of nothing is.
constexpr const char* kNegativeCost = "O unitário e o total do item não podem ser negativos.";

bool costRefused(forms::Application& app, db::DataSet& l) {
  if (!l.active() || l.isEmpty()) return false;
  for (const char* column : {"UNITARIO", "TOTAL"})
    if (const db::Field& f = l.fieldByName(column); !f.isNull() && f.asDecimal() < Decimal()) {
      if (l.state() == db::DataSetState::Edit) l.cancel();
      app.dialogs().message(kNegativeCost);
      return true;
    }
  return false;
}

std::string toggled(std::string_view vd) {
  return std::string(vd == sales::vo::kSuprimido ? sales::vo::kCompra : sales::vo::kSuprimido);
}

}  // namespace

void TFrmcompras::dbitensDblClick() {
  const std::int64_t code = currentLine();
  if (code == 0) return;
  if (!session.app.dialogs().confirm("Deseja realmente excluir esse item ?")) return;
  core::postPending(line());
  db::execute(session.conexao.IB_TVKTAB, "delete from itensorca where itensorca.codigo=:vcod", {{"vcod", code}});
  reopenItems();
}

void TFrmcompras::dbitensTitleClick(const forms::GridColumn& column) {
  if (column.fieldName == "VD") {
    if (currentLine() == 0 || headerCode() == 0) return;
    db::execute(session.conexao.IB_TVKTAB, "update itensorca set vd=:vvd where itensorca.orcamento=:vorca",
                {{"vvd", toggled(qitensorca.fieldByName("VD").asString())}, {"vorca", headerCode()}});
    reopenItems();
    return;
  }
  const auto order = kOrderOf.find(column.fieldName);
  if (order == kOrderOf.end()) return;
  orderBy_ = order->second + ",itensorca.codigo";
  openItems(orderBy_);
}

void TFrmcompras::btsuprimirClick() {
  const std::int64_t code = currentLine();
  if (code == 0) return;
  sales::abreitens(line(), code);
  if (line().isEmpty()) return;
  line().edit();
  line().fieldByName("VD").setAsString(toggled(line().fieldByName("VD").asString()));
  line().post();
  reopenItems();
}

void TFrmcompras::pgitensChange() {
  zeroNet();
  costRefused(session.app, line());
  core::postPending(line());
  if (pgitens.activePage() == &tsitens) {
    reopenItems();
    return;
  }
  const std::int64_t code = currentLine();
  sales::abreitens(line(), code);
  lnomeitem.setCaption(code != 0 ? qitensorca.fieldByName("NOME1").asString() : std::string());
}

bool TFrmcompras::editLine() {
  db::DataSet& l = line();
  if (!l.active() || l.isEmpty()) return false;
  core::postPending(l);
  l.edit();
  return true;
}

void TFrmcompras::tqtdeExit() {
  if (core::quantityRefused(session.app, line())) {
    session.app.post([this] { tqtde.setFocus(); });
    return;
  }
  if (!editLine()) return;
  db::DataSet& l = line();
  l.fieldByName("TOTAL").setAsDecimal(lineTotal(l.fieldByName("UNITARIO").asDecimal(), l.fieldByName("QTDE").asDecimal()));
  l.post();
}

void TFrmcompras::tunitarioExit() {
  if (costRefused(session.app, line())) {
    session.app.post([this] { tunitario.setFocus(); });
    return;
  }
  tqtdeExit();
}

void TFrmcompras::ttotalExit() {
  if (costRefused(session.app, line())) {
    session.app.post([this] { ttotal.setFocus(); });
    return;
  }
  if (!editLine()) return;
  db::DataSet& l = line();
  l.fieldByName("UNITARIO")
      .setAsDecimal(unitFromTotal(l.fieldByName("TOTAL").asDecimal(), l.fieldByName("QTDE").asDecimal()));
  l.post();
}

void TFrmcompras::edembalaExit() {
  if (!editLine()) return;
  db::DataSet& l = line();
  const db::Value size = db::selectValue(session.conexao.IB_TVKTAB, "select qtembala from produtos where codigo=:vcod",
                                         {{"vcod", l.fieldByName("PRODUTO").asInt64()}});
  const Decimal qtembala = db::isNull(size) ? Decimal() : db::toDecimal(size, 3);
  const Decimal qtde = quantityFromPackages(l.fieldByName("QTS").asDecimal(), qtembala, systemSwitch("O047") == "S",
                                            l.fieldByName("QTDE").asDecimal());
  l.fieldByName("QTDE").setAsDecimal(qtde);
  l.fieldByName("TOTAL").setAsDecimal(lineTotal(l.fieldByName("UNITARIO").asDecimal(), qtde));
  l.post();
}

// Every line of this purchase takes the company; lines other documents
// marked for this terminal keep theirs.
void TFrmcompras::companyForAll(std::int64_t company) {
  core::postPending(line());
  db::execute(session.conexao.IB_TVKTAB, "update itensorca set itensorca.empresa=:vemp where itensorca.orcamento=:vorca",
              {{"vemp", company}, {"vorca", headerCode()}});
  shownCompany_ = company;
  reopenItems();
}

void TFrmcompras::btpadraoClick() {
  if (headerCode() == 0) return;
  companyForAll(header().fieldByName("EMPRESA").asInt64());
  session.app.dialogs().message("Empresa definida");
}

void TFrmcompras::lempresaExit() {
  if (headerCode() == 0) return;
  const std::int64_t company = header().fieldByName("EMPRESA").asInt64();
  if (company != shownCompany_) companyForAll(company);
}

void TFrmcompras::lentregaClick() {
  if (headerCode() == 0) return;
  const db::Field& entrega = header().fieldByName("ENTREGA");
  const std::string date = entrega.isNull() ? std::string() : toBr(entrega.asDate());
  if (!session.app.dialogs().confirm("Define a data de entrega " + date + " em todos os itens ?")) return;
  core::postPending(line());
  db::execute(session.conexao.IB_TVKTAB,
              "update itensorca set itensorca.dtentrega=:vda where itensorca.orcamento=:vorca",
              {{"vda", entrega.value()}, {"vorca", headerCode()}});
  reopenItems();
  session.app.dialogs().message("Entrega Atualizada");
}

// Unit prices from the products' costs as code entry prices a line, all
// lines or none; the totals wait for "Total".
void TFrmcompras::btcustoClick() {
  if (headerCode() == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!dialogs.confirm("Realmente deseja atualizar os preços ?")) return;
  core::Tconexao& dm = session.conexao;
  core::postPending(line());
  const bool byPackage = systemSwitch("O047") == "S";
  db::Query q(dm.IB_TVKTAB, "custos");
  q.setSql(
      "select itensorca.codigo, produtos.custo, produtos.qtembala from itensorca join produtos on "
      "produtos.codigo=itensorca.produto where itensorca.orcamento=:vorca");
  q.paramByName("vorca").setAsInteger(headerCode());
  q.open();
  db::DataSet& h = header();
  std::vector<std::pair<const char*, db::Value>> before;
  try {
    db::Savepoint unit(dm.IB_TVKTAB);
    for (; !q.eof(); q.next())
      db::execute(dm.IB_TVKTAB, "update itensorca set itensorca.unitario=:vunit where itensorca.codigo=:vcod",
                  {{"vunit", packagePrice(q["CUSTO"].asDecimal(), q["QTEMBALA"].asDecimal(), byPackage)},
                   {"vcod", q["CODIGO"].asInt64()}});
    editHeader();
    for (const char* f : {"TOTAL", "TOTALLIQ", "DESCONTO"}) {
      before.emplace_back(f, h.fieldByName(f).value());
      h.fieldByName(f).setAsInteger(0);
    }
    h.post();
    unit.release();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    if (h.state() == db::DataSetState::Edit)
      for (const auto& [f, v] : before) h.fieldByName(f).setValue(v);
    dialogs.message("Registro em uso por outro usuário. Tente novamente.");
  }
  reopenItems();
}

}  // namespace lumenar::registrations
