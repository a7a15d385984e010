// The walk's actions on one sale line in the sold items window ("Tabelas >
// Lançamentos > Itens da venda"): its record ("Registro") with the quantity
// typed over or the deliverer taken off ("X"), left by "Sair"; "Trocar" its
// product for another; "Ajuste custo"; "Indicação (Pontos)". The shelf
// follows the goods each said moved, and a quantity typed as bad that the
// record stores fails the step.
#include <algorithm>

#include "platform/db/statement.h"
#include "platform/forms/db_edit.h"
#include "sales/itensvda/formitensvda.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/app/shop_walk_shelf.h"

namespace lumenar::app::walk {
namespace {

using sales::TFormitensvda;

Decimal quantityOf(const db::Value& v) { return db::isNull(v) ? Decimal() : db::toDecimal(v, 3); }

// A listed line put in view: its row of the list selected.
bool onLine(Clerk& c, TFormitensvda& w, ListRow& line) {
  const std::vector<ListRow> lines = rowsOf(w.itens, {"PRODUTO", "QTDE", "VD", "MOVESTOQUE"});
  if (lines.empty()) {
    c.decline("a venda não tem itens listados");
    return false;
  }
  line = c.rng.pick(lines);
  w.itens.locate("CODIGO", db::Value{line.codigo});
  w.dbitens.userSelectRow(w.itens.recNo() - 1);
  return true;
}

Decimal effectOf(const ListRow& l) {
  return shelfEffect(l.text("VD"), l.text("MOVESTOQUE"), quantityOf(l.values.at("QTDE")));
}

// "Registro": the quantity typed over (bad now and then), or the deliverer's
// "X"; "Sair" stores the record and closes the window.
void record(Clerk& c) {
  c.book().shelfBook.follow();
  soldItems(c, [&](TFormitensvda& w, std::int64_t pedido) {
    ListRow l;
    if (!onLine(c, w, l)) return;
    if (!w.frameitensvda.userSelectPage(w.tsregistro)) return c.decline("a página Registro não abre");
    db::DataSet& line = c.w.session().conexao.itenspedido;
    if (!line.active() || line.isEmpty()) return c.broken("o Registro não mostra o item " + std::to_string(l.codigo));
    const std::string item = "item " + std::to_string(l.codigo) + " da venda " + std::to_string(pedido) + " (" +
                             l.text("VD") + ")";
    const Decimal was = quantityOf(l.values.at("QTDE"));
    std::optional<Typed> typed;
    if (c.rng.chance(25)) {
      c.did("Registro do " + item + ": X do entregador");
      w.BitBtn7.userClick();
    } else {
      forms::DBEdit* box = nullptr;
      for (forms::Component* k : w.components())
        if (auto* e = dynamic_cast<forms::DBEdit*>(k); e && e->parent() == &w.tsregistro && e->dataField() == "QTDE")
          box = e;
      if (!box) return c.broken("o Registro não tem a quantidade");
      const int decimals = static_cast<int>(count(
          c, "select coalesce(decimais, 0) from produtos where codigo=:p", {{"p", l.number("PRODUTO")}}));
      const Decimal sound = was.isZero() ? Decimal::fromInt(1) : was.abs();
      const int places = std::clamp(decimals, 0, 3);
      typed = typeQuantity(c.rng, sound + Decimal::fromInt(c.rng.below(3)), places, 40);
      // Every record box rounds a number to its column's places (three for a
      // quantity) as it takes it: five places typed for a product sold in
      // three reach the window already rounded, so the walk types them only
      // where the rounded value still has too many.
      while (places == 3 && std::string_view(typed->kind) == "cinco casas")
        typed = typeQuantity(c.rng, sound, places, 40);
      retype(*box, typed->text);
      c.did("Registro do " + item + ": qtde " + typed->kind + " \"" + typed->text + "\"");
    }
    w.BitBtn12.userClick();  // "Sair"
    // A record the window did not store is not left in hand for another road.
    if (line.active() && line.state() != db::DataSetState::Browse) line.cancel();
    if (!typed) return;
    const Decimal now = quantityOf(
        db::selectValue(c.w.tr(), "select qtde from itenspedido where codigo=:c", {{"c", l.codigo}}));
    if (now == was) return;
    if (!typed->value || now != typed->value->rescaled(3))
      return c.fault("o Registro gravou a quantidade " + std::string(typed->kind) + " \"" + typed->text + "\" do " +
                     item + " como " + now.formatBr(3, false));
    ListRow after = l;
    after.values["QTDE"] = now;
    c.book().shelfBook.move(l.number("PRODUTO"), effectOf(after) - effectOf(l), "Registro do " + item);
  });
}

// "Trocar": another product for the line (or every listed line).
void exchangeProduct(Clerk& c) {
  c.book().shelfBook.follow();
  soldItems(c, [&](TFormitensvda& w, std::int64_t pedido) {
    ListRow l;
    if (!onLine(c, w, l)) return;
    const std::int64_t to = anyCode(c, "produtos");
    const bool all = c.rng.chance(30);
    std::vector<ListRow> chosen = all ? rowsOf(w.itens, {"PRODUTO", "QTDE", "VD", "MOVESTOQUE"}) : std::vector{l};
    c.type("Código", std::to_string(to));
    c.answer("Realmente deseja trocar o item", true);
    c.answer("Alterar todos os itens", all);
    c.did("Trocar " + std::string(all ? "todos os itens" : "o item " + std::to_string(l.codigo)) + " da venda " +
          std::to_string(pedido) + " pelo produto " + std::to_string(to));
    w.btntrocaitem.userClick();
    if (!c.toldPart("Itens alterados")) return;
    for (const ListRow& line : chosen) {
      const Decimal e = effectOf(line);
      c.book().shelfBook.move(line.number("PRODUTO"), -e, "troca do item " + std::to_string(line.codigo));
      c.book().shelfBook.move(to, e, "troca do item " + std::to_string(line.codigo));
    }
  });
}

// "Ajuste custo" over the listed lines, or "Indicação (Pontos)" for the sale.
void costOrReferrer(Clerk& c) {
  soldItems(c, [&](TFormitensvda& w, std::int64_t pedido) {
    ListRow l;
    if (!onLine(c, w, l)) return;
    if (c.rng.chance(50)) {
      c.answer("Realmente deseja refazer os custos", true);
      c.did("Ajuste custo dos itens da venda " + std::to_string(pedido));
      w.btcusto.userClick();
      return;
    }
    pickClient(c);
    c.answer("Trocar a indicação de todo o Pedido", true);
    c.did("Indicação (Pontos) da venda " + std::to_string(pedido));
    w.Label44.userClick();
  });
}

}  // namespace

std::vector<ActionImpl> soldLineActions() {
  return {
      {"itens da venda: registro do item", record},
      {"itens da venda: trocar o produto", exchangeProduct},
      {"itens da venda: custos e indicação", costOrReferrer},
  };
}

}  // namespace lumenar::app::walk
