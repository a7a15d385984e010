// The walk's action on the fields of a sale's title that its lines follow
// ("Receber", a title, "Editar contas a receber"): the payment condition,
// mostly switched between one that moves stock and one that moves none (a
// sale turned into consignment, or a consignment sold), the load number
// ("Carga") and the carrier ("Transporte"). The shelf follows the condition:
// under one that moves no stock the sale's goods are back on the shelf, under
// one that moves it they are out again (a return the other way round).
#include "finance/receivables/formctarec.h"
#include "platform/db/statement.h"
#include "platform/forms/db_edit.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/app/shop_walk_shelf.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormctarec;

// The control of the edit page bound to the column.
template <class Box>
Box* boundTo(TFormctarec& r, std::string_view column) {
  for (forms::Component* c : r.components())
    if (auto* box = dynamic_cast<Box*>(c); box && box->dataField() == column) return box;
  return nullptr;
}

bool movesStock(Clerk& c, std::int64_t condition) {
  const std::string moves = db::toText(
      db::selectValue(c.w.tr(), "select coalesce(movestoque, '') from condpagto where codigo=:c", {{"c", condition}}));
  return moves.empty() || moves == "S";
}

// The goods of the sale's lines as its items page lists them, each line by
// its kind alone (a sale that moved none taken as a sale): what they take
// from the shelf under a condition that moves stock.
std::map<std::int64_t, Decimal> goodsOfKinds(TFormctarec& r) {
  std::map<std::int64_t, Decimal> goods;
  for (const ListRow& l : rowsOf(r.qitens, {"PRODUTO", "QTDE", "VD"})) {
    const std::string vd = l.text("VD") == "M" ? "V" : l.text("VD");
    goods[l.number("PRODUTO")] +=
        shelfEffect(vd, "S", db::isNull(l.values.at("QTDE")) ? Decimal() : db::toDecimal(l.values.at("QTDE"), 3));
  }
  return goods;
}

// Each line's kind as the items page lists it.
std::map<std::int64_t, std::string> listedKinds(TFormctarec& r) {
  std::map<std::int64_t, std::string> kinds;
  for (const ListRow& l : rowsOf(r.qitens, {"VD"})) kinds[l.codigo] = l.text("VD");
  return kinds;
}

bool isSale(const std::string& vd) { return vd == "V" || vd == "M"; }

void saleFields(Clerk& c) {
  c.book().shelfBook.follow();
  fromMenu<TFormctarec>(c, &core::Tmenu1::btp3, "TFormctarec", [&](TFormctarec& r) {
    listEveryTitle(r);
    std::vector<ListRow> sales;
    for (const ListRow& t : rowsOf(r.qrecebe, {"PEDIDO", "CONDPAGTO"}))
      if (t.number("PEDIDO") > 1) sales.push_back(t);
    if (sales.empty()) return c.decline("nenhum título de venda");
    // Now and then a sale that holds a return: the condition must leave it one.
    std::vector<ListRow> withReturns;
    for (const ListRow& t : sales)
      if (count(c, "select count(*) from itenspedido where pedido=:p and vd='D'", {{"p", t.number("PEDIDO")}}) > 0)
        withReturns.push_back(t);
    const ListRow& t = c.rng.pick(!withReturns.empty() && c.rng.chance(50) ? withReturns : sales);
    const std::int64_t pedido = t.number("PEDIDO");
    r.qrecebe.locate("CODIGO", db::Value{t.codigo});
    r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
    if (!r.framereceber.userSelectPage(r.tsitens)) return c.decline("a página de itens não abre");
    const std::map<std::int64_t, Decimal> before = listedSaleGoods(r), full = goodsOfKinds(r);
    const std::map<std::int64_t, std::string> kinds = listedKinds(r);
    r.framereceber.userSelectPage(r.tscontroles);
    if (!r.framereceber.userSelectPage(r.tseditar)) return c.decline("a página de edição não abre");
    const int roll = c.rng.below(10);
    if (roll >= 8) {
      // The load's number or the carrier, which the sale's lines take.
      if (roll == 8) {
        auto* load = boundTo<forms::DBEdit>(r, "CARGA");
        if (!load) return c.broken("a página de edição não tem Carga");
        retype(*load, c.rng.chance(80) ? std::to_string(1 + c.rng.below(99)) : "");
        c.did("carga \"" + load->text() + "\" no pedido " + std::to_string(pedido));
      } else {
        auto* carrier = boundTo<forms::DBLookupComboBox>(r, "ENTREGA");
        if (!carrier) return c.broken("a página de edição não tem Transporte");
        pickAny(c.rng, *carrier);
        c.did("transporte " + carrier->text() + " no pedido " + std::to_string(pedido));
      }
    } else {
      auto* condition = boundTo<forms::DBLookupComboBox>(r, "CONDPAGTO");
      if (!condition) return c.broken("a página de edição não tem a condição");
      // Mostly one of the other kind: into consignment, or out of it.
      const bool movedBefore = movesStock(c, t.number("CONDPAGTO"));
      for (int tries = 0; tries < 8 && pickAny(c.rng, *condition); ++tries)
        if (db::isNull(condition->keyValue()) || movesStock(c, db::toInt64(condition->keyValue())) != movedBefore ||
            c.rng.chance(10))
          break;
      c.did("condição " + condition->text() + " no pedido " + std::to_string(pedido));
    }
    r.userKeyDown(forms::VK_TAB);
    r.framereceber.userSelectPage(r.tscontroles);
    r.btnpesq.userClick();
    if (c.w.session().conexao.contarec.state() != db::DataSetState::Browse) c.w.session().conexao.contarec.cancel();
    // The condition the title now holds decides where the sale's goods are.
    const std::int64_t now = count(c, "select coalesce(condpagto, 0) from contarec where codigo=:c", {{"c", t.codigo}});
    if (now == t.number("CONDPAGTO")) return;
    // The lines as the items page lists them now: a return, an exchange and
    // a gift keep their kind; only a sale goes into consignment or back.
    if (r.qrecebe.locate("CODIGO", db::Value{t.codigo})) {
      r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
      if (r.framereceber.userSelectPage(r.tsitens))
        for (const auto& [line, kind] : listedKinds(r))
          if (const auto was = kinds.find(line);
              was != kinds.end() && was->second != kind && !(isSale(was->second) && isSale(kind)))
            return c.fault("a linha " + std::to_string(line) + " do pedido " + std::to_string(pedido) + ", '" +
                           was->second + "', passou a '" + kind + "' na condição " + std::to_string(now));
      r.framereceber.userSelectPage(r.tscontroles);
    }
    std::map<std::int64_t, Decimal> moves;
    for (const auto& [produto, units] : before) moves[produto] -= units;
    if (movesStock(c, now))
      for (const auto& [produto, units] : full) moves[produto] += units;
    shelve(c, moves, 1, "pedido " + std::to_string(pedido) + " na condição " + std::to_string(now));
  });
}

}  // namespace

std::vector<ActionImpl> saleFieldActions() {
  return {
      {"receber: condição, carga e transporte do pedido", saleFields},
  };
}

}  // namespace lumenar::app::walk
