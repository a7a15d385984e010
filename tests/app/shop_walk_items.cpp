// The walk's actions on a sale's lines after it was posted: the cash desk's
// "Itens" (a comanda order included, an item changed or deleted), the sold
// items window ("Excluir", "InformaNF") and the receivables' "Exibir Itens
// do pedido" ("Excluir").
#include "core/tables/tabela.h"
#include "finance/cash/formcaixa.h"
#include "finance/receivables/formctarec.h"
#include "finance/titles/terminal_marks.h"
#include "platform/db/statement.h"
#include "sales/itensvda/formitensvda.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormcaixa;
using test::TitleRef;

// "Caixa", "A Receber", every title listed ("Geral", no period), one title
// of a sale marked alone ("F2-Selec."), page "Itens" with its lines.
// Declines when no title of a sale is listed.
bool markedOnItems(Clerk& c, TFormcaixa& cx, ListRow& title, bool openOnly = false) {
  cx.PageCaixa.userSelectPage(0);
  if (!cx.op2.checked()) cx.op2.userClick();
  if (cx.validaper.checked()) cx.validaper.userClick();
  cx.btnpesquisar.userClick();
  std::vector<ListRow> rows;
  // A sale none of whose titles was settled or received, when asked.
  const auto untouched = [&](std::int64_t pedido) {
    // One bad title spoils the whole sale: a settlement date, a cash entry or money held for it on
    // any instalment returns false. A commission marked "Q" counts only while its own road is
    // awaited, so once that road is open such sales are offered again.
    db::Query q(c.w.tr(), "titulosdopedido");
    q.setSql("select codigo, baixa, coalesce(codcaixa, 0) codcaixa, coalesce(quitacomissao, '') quita from contarec "
             "where pedido=:p");
    q.setParam("p", pedido);
    for (q.open(); !q.eof(); q.next())
      if (!q.fieldByName("BAIXA").isNull() || q.fieldByName("CODCAIXA").asInt64() != 0 ||
          !c.heldFor({'R', q.fieldByName("CODIGO").asInt64()}).isZero() ||
          (q.fieldByName("QUITA").asString() == "Q" && awaited("caixa: itens — editar um item de uma venda de comissão paga")))
        return false;
    return true;
  };
  const auto hasLiveDocument = [&](std::int64_t pedido) {
    // Either mark is enough: a non-zero coupon number or an NF-e key on any title of the sale, not
    // just on the one listed.
    return db::toInt64(db::selectValue(c.w.tr(),
                                       "select count(*) from contarec where pedido=:p and (coalesce(cupom, 0) <> 0 or "
                                       "chavenfe is not null)",
                                       {{"p", pedido}})) != 0;
  };
  // A sale with a live fiscal document waits for its issue on this road.
  const bool awaitingDocumented = awaited("caixa: itens — um item de uma venda com documento fiscal");
  // The flag is tested first, so once the road is no longer awaited this is false for each sale
  // and no query is run.
  const auto documented = [&](std::int64_t pedido) { return awaitingDocumented && hasLiveDocument(pedido); };
  // Else now and then, when there is one, the clerk takes an open sale with
  // a live fiscal document: the desk must refuse to change its items.
  const bool seekDocumented = !awaitingDocumented && c.rng.chance(30);
  // A subset of `rows`: documented sales that are also untouched, even when the caller did not ask
  // for open ones. That way a refusal to change their items can't come from money already
  // received.
  std::vector<ListRow> live;
  // Titles whose order number is 0 or 1 are passed over; the other queries of these actions draw
  // the same line with "pedido > 1".
  for (const ListRow& r : rowsOf(cx.qreceber, {"PEDIDO", "VALOR", "SELECIONAI", "BAIXA", "PARCELA", "CODCAIXA"}))
    if (r.number("PEDIDO") > 1 && (!openOnly || untouched(r.number("PEDIDO"))) && !documented(r.number("PEDIDO"))) {
      rows.push_back(r);
      if (seekDocumented && hasLiveDocument(r.number("PEDIDO")) && untouched(r.number("PEDIDO"))) live.push_back(r);
    }
  if (rows.empty()) {
    c.decline("nenhum título de venda");
    return false;
  }
  // `live` is empty both when no such sale is listed and when the clerk was not seeking one;
  // either way the pick falls back to all the eligible titles.
  title = c.rng.pick(live.empty() ? rows : live);
  const std::int64_t mine = terminalNo(c);
  // This terminal's other marks are cleared first: "Itens" lists every line it marked.
  for (const ListRow& r : rowsOf(cx.qreceber, {"SELECIONAI"}))
    if ((r.number("SELECIONAI") == mine) != (r.codigo == title.codigo) && cx.qreceber.locate("CODIGO", db::Value{r.codigo})) {
      // The button flips a mark, so only rows in the wrong state are clicked. On terminal 3, a row
      // marked 3 that is not the chosen title is cleared, the chosen one marked 0 gets marked, and
      // the chosen one already marked 3 is left alone. Grid rows count from 0 and recNo from 1,
      // hence the minus one.
      cx.gridreceber.userSelectRow(cx.qreceber.recNo() - 1);
      cx.BitBtn18.userClick();
    }
  // The loop leaves the cursor on the last row it touched, so the chosen title is made current
  // again before the page of its lines opens.
  if (cx.qreceber.locate("CODIGO", db::Value{title.codigo})) cx.gridreceber.userSelectRow(cx.qreceber.recNo() - 1);
  cx.PageCaixa.userSelectPage(cx.tsitens);
  return true;
}

// Any listed title of a sale will do here, settled or not: the new order takes only the customer
// from it, so `openOnly` keeps its default.
void includeComanda(Clerk& c) {
  fromMenu<TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](TFormcaixa& cx) {
    ListRow title;
    if (!markedOnItems(c, cx, title)) return;
    if (!cx.BitBtn44.userClick()) return c.decline("Inc.Pedido não disponível");  // "Inc.Pedido"
    // One of the first eight products by code: the skip runs from 0 to 7.
    const std::string product = db::toText(db::selectValue(
        c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(8)) + " codigo from produtos order by codigo"));
    retype(cx.edcodigo, c.rng.chance(8) ? "99999" : product);
    const Typed qtde = typeQuantity(c.rng, Decimal::fromInt(1 + c.rng.below(3)), 3);
    retype(cx.qtdeprod, qtde.text);
    // The scaled integer has two decimals, so the base price runs from 5,00 (500) to 204,99
    // (20499) before typeAmount decides how it is typed.
    const Typed unit = typeAmount(c.rng, Decimal::fromScaled(500 + c.rng.below(20000), 2), 15);
    retype(cx.edvalor, unit.text);
    // Read before "OK": the line to be added has no number yet, so the checks below find it as the
    // first one above this maximum. Read any later, it would already include the new line and they
    // would miss it.
    const db::NamedValues added = {{"m", count(c, "select coalesce(max(codigo), 0) from itenspedido")}};
    c.typedInto("Qtde (itenspedido.QTDE)", qtde,
                storedBy("select first 1 qtde from itenspedido where codigo > :m order by codigo", added));
    c.typedInto("Valor (itenspedido.UNITARIO)", unit,
                storedBy("select first 1 unitario from itenspedido where codigo > :m order by codigo", added),
                "zero,quatro casas");
    c.did("comanda para o cliente do título " + std::to_string(title.codigo) + ": produto " + product + ", qtde " +
          qtde.kind + " \"" + qtde.text + "\", valor " + unit.kind + " \"" + unit.text + "\"");
    if (c.rng.chance(50)) cx.btnokcx.userClick(); else cx.userKeyDown(forms::VK_F6);  // "OK" or its key
    if (cx.panelitem.visible()) cx.BitBtn47.userClick();  // "Sair" of the item panel
  });
}

// A copy of the chosen line, taken before any button is pressed, so the step can still name the
// line, its order and its old total after the desk has changed or deleted it.
struct Item {
  std::int64_t line = 0, pedido = 0;
  Decimal total;
  std::string vd;
};
// Expects the "Itens" page already open by markedOnItems. It leaves the line current in both the
// dataset and the grid for the button pressed next; on false the step is already declined and the
// caller just returns.
bool pickItem(Clerk& c, TFormcaixa& cx, Item& item) {
  const std::vector<ListRow> lines = rowsOf(cx.itens, {"POSITENS", "PEDIDO", "TOTAL", "VD"});
  if (lines.empty()) {
    c.decline("o título não tem itens");
    return false;
  }
  const ListRow& l = c.rng.pick(lines);
  // POSITENS is the line's own number in itenspedido: the checks on the stored quantity and price
  // look it up as `codigo`.
  item = {l.number("POSITENS"), l.number("PEDIDO"), l.money("TOTAL"), l.text("VD")};
  cx.itens.locate("POSITENS", db::Value{item.line});
  cx.griditens.userSelectRow(cx.itens.recNo() - 1);
  return true;
}

void changeItem(Clerk& c) {
  fromMenu<TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](TFormcaixa& cx) {
    ListRow title;
    Item item;
    // While editing a received order is awaited this is false, and `!received` then limits the
    // pick to untouched sales; afterwards any sale's title may come up.
    const bool received = !awaited("caixa: itens — editar um item de um pedido recebido");
    // The order matters: pickItem reads the lines that markedOnItems has just brought to the page,
    // and is not reached when no title was found.
    if (!markedOnItems(c, cx, title, !received) || !pickItem(c, cx, item)) return;
    cx.BitBtn48.userClick();  // "Editar"
    // With the panel still closed there is nothing to type into, so the step ends here with no
    // typed value announced.
    if (!cx.panelitem.visible()) return;
    Typed qtde = typeQuantity(c.rng, Decimal::fromInt(1 + c.rng.below(4)), 3);
    while (awaited("caixa: itens — quantidade negativa ou com casas demais") &&
           (std::string_view(qtde.kind) == "negativo" || std::string_view(qtde.kind) == "cinco casas"))
      qtde = typeQuantity(c.rng, Decimal::fromInt(1 + c.rng.below(4)), 3);
    retype(cx.qtdeprod, qtde.text);
    const db::NamedValues line = {{"l", item.line}};
    c.typedInto("Qtde (itenspedido.QTDE)", qtde, storedBy("select qtde from itenspedido where codigo=:l", line));
    // In about 70 of 100 edits the price box is left as the desk filled it, so only the quantity
    // changes.
    if (c.rng.chance(30)) {
      const Typed unit = typeAmount(c.rng, Decimal::fromScaled(500 + c.rng.below(20000), 2));
      c.typedInto("Valor (itenspedido.UNITARIO)", unit, storedBy("select unitario from itenspedido where codigo=:l", line),
                  "zero,quatro casas");
      retype(cx.edvalor, unit.text);
    }
    c.did("item " + std::to_string(item.line) + " do pedido " + std::to_string(item.pedido) + " (" + item.vd + ", " +
          brMoney(item.total) + "): qtde " + qtde.kind + " \"" + qtde.text + "\"");
    if (c.rng.chance(50)) cx.btnokcx.userClick(); else cx.userKeyDown(forms::VK_F6);
    if (cx.panelitem.visible()) cx.BitBtn47.userClick();
  });
}

// The pick is gated as in changeItem, by a road of its own: until that one is open, only sales
// with no title settled or received are offered.
void deleteItem(Clerk& c) {
  fromMenu<TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](TFormcaixa& cx) {
    ListRow title;
    Item item;
    const bool received = !awaited("caixa: itens — excluir um item de um pedido recebido ou baixado");
    if (!markedOnItems(c, cx, title, !received) || !pickItem(c, cx, item)) return;
    // The answer is laid down before the click, because the question comes up while "Excluir" is
    // still running.
    c.answer("Realmente deseja excluir o item", true);
    c.did("excluir o item " + std::to_string(item.line) + " do pedido " + std::to_string(item.pedido) + " (" +
          item.vd + ", " + brMoney(item.total) + ")");
    cx.BitBtn31.userClick();  // "Excluir"
    c.entriesOf('R');
    c.deletes('L', item.line);
    // No money changes hands here: the desk deletes an item only of a title
    // that holds none (one received is refused until its "Estorno"), so the
    // walk books nothing; a title left holding more than its value fails the
    // money invariant instead.
  });
}

}  // namespace

// Shared by the steps on the sold items window. It draws a sale, arranges what happens once the
// window opens, then opens it from the menu; `steps` runs inside that handler, with the window
// open and the sale already searched.
void soldItems(Clerk& c, const std::function<void(sales::TFormitensvda&, std::int64_t)>& steps) {
  const std::int64_t sales = db::toInt64(db::selectValue(c.w.tr(), "select count(distinct pedido) from itenspedido where pedido > 1"));
  if (sales == 0) return c.decline("nenhuma venda");
  // The skip stays below the count just taken: with 12 sales it runs from 0 to 11. Both queries
  // must keep the same filter, or the skip could pass the last sale and find none.
  const std::int64_t pedido = db::toInt64(db::selectValue(
      c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(sales))) +
                    " distinct pedido from itenspedido where pedido > 1 order by pedido"));
  // Registered before the menu entry is clicked, since that click is what opens the window.
  whenOpened<sales::TFormitensvda>(c, "TFormitensvda", [&](sales::TFormitensvda& w) {
    if (w.chper.checked()) w.chper.userClick();
    retype(w.Edit1, std::to_string(pedido));
    w.btnpesquisar.userClick();  // "Consultar"
    steps(w, pedido);
  });
  fromMenu<core::TFormtabela>(c, &core::Tmenu1::bt3, "TFormtabela", [&](core::TFormtabela& h) {
    // Without this entry in the menu nothing opens, and `steps` is never called.
    if (forms::MenuItem* entry = h.entry("menuitensvda")) entry->userClick();
  });
}

namespace {

void deleteSoldItem(Clerk& c) {
  soldItems(c, [&](sales::TFormitensvda& w, std::int64_t pedido) {
    const std::vector<ListRow> lines = rowsOf(w.itens, {"TOTAL", "VD"});
    if (lines.empty()) return c.decline("a venda não tem itens listados");
    const ListRow& l = c.rng.pick(lines);
    w.itens.locate("CODIGO", db::Value{l.codigo});
    w.dbitens.userSelectRow(w.itens.recNo() - 1);
    c.answer("", true);
    c.did("excluir o item " + std::to_string(l.codigo) + " da venda " + std::to_string(pedido) + " (" + l.text("VD") +
          ", " + brMoney(l.money("TOTAL")) + ")");
    w.btndel.userClick();
    c.deletes('L', l.codigo);
  });
}

void informInvoice(Clerk& c) {
  soldItems(c, [&](sales::TFormitensvda& w, std::int64_t pedido) {
    // Mostly a number from 100 to 999; about 15 times in 100, letters, to see how the window takes
    // a number that is none.
    const std::string number = c.rng.chance(15) ? "abc" : std::to_string(100 + c.rng.below(900));
    // Queued ahead of the button, which asks for the number while its click is being handled.
    c.type("N.Nfe", number);
    c.did("InformaNF " + number + " na venda " + std::to_string(pedido));
    w.BitBtn13.userClick();  // "InformaNF"
  });
}

// "Receber", a sale's title in view, "Exibir Itens do pedido", a line, "Excluir".
void deleteSaleLine(Clerk& c) {
  fromMenu<finance::TFormctarec>(c, &core::Tmenu1::btp3, "TFormctarec", [&](finance::TFormctarec& r) {
    // Counted over titles, not over lines as in soldItems: a sale with lines but no receivable
    // title can't be drawn here.
    const std::int64_t sales = db::toInt64(db::selectValue(c.w.tr(), "select count(distinct pedido) from contarec where pedido > 1"));
    if (sales == 0) return c.decline("nenhuma venda");
    const std::string pedido = db::toText(db::selectValue(
        c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(sales))) +
                      " distinct pedido from contarec where pedido > 1 order by pedido"));
    if (!saleLinesPage(c, r, pedido)) return;
    const std::vector<ListRow> lines = rowsOf(r.qitens, {"TOTAL"});
    if (lines.empty()) return c.decline("a venda não tem itens");
    const ListRow& l = c.rng.pick(lines);
    r.qitens.locate("CODIGO", db::Value{l.codigo});
    r.dbitens.userSelectRow(r.qitens.recNo() - 1);
    c.answer("", true);
    c.did("excluir a linha " + std::to_string(l.codigo) + " da venda " + pedido + " (" + brMoney(l.money("TOTAL")) + ")");
    r.btnexc.userClick();
    c.deletes('L', l.codigo);
  });
}

}  // namespace

// The steps above have internal linkage and are reached only through this list, so a new one does
// nothing until it is added here.
std::vector<ActionImpl> itemActions() {
  return {
      {"caixa: itens — incluir pedido", includeComanda},
      {"caixa: itens — editar item", changeItem},
      {"caixa: itens — excluir item", deleteItem},
      {"itens da venda: excluir", deleteSoldItem},
      {"itens da venda: informa NF", informInvoice},
      {"receber: exibir itens — excluir linha", deleteSaleLine},
  };
}

}  // namespace lumenar::app::walk
