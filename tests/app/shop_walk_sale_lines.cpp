// The walk's steps on the sale-lines page of the receivables window
// ("Receber", "Exibir Itens do pedido") besides "Excluir": a line split in
// two quantities ("Dividir", "Ok") or its product swapped ("Troca", "Novo
// Item", "Ok"), a line set to pick-up or delivery ("Retira", "Entrega"), the
// sale's costs refreshed ("Custo") and a seller changed (double click,
// "Alterar"). The sale is now and then one whose fiscal document stands,
// where each of these must leave the document's sale as it said it.
#include "core/state.h"
#include "finance/receivables/formctarec.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

// A sale for the page: half the time one whose fiscal document is live.
std::string saleForLines(Clerk& c) {
  const auto& live = c.book().liveSales;
  std::vector<std::int64_t> documented;
  for (const auto& [pedido, _] : live)
    if (pedido > 1) documented.push_back(pedido);
  if (!documented.empty() && c.rng.chance(50)) return std::to_string(c.rng.pick(documented));
  const std::int64_t sales = count(c, "select count(distinct pedido) from contarec where pedido > 1");
  if (sales == 0) return {};
  return db::toText(db::selectValue(c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(sales))) +
                                                  " distinct pedido from contarec where pedido > 1 order by pedido"));
}

// "Receber", the sale's lines, one of them chosen, then the steps.
void onSaleLine(Clerk& c, const std::function<void(finance::TFormctarec&, const ListRow&, const std::string&)>& steps) {
  const std::string pedido = saleForLines(c);
  if (pedido.empty()) return c.decline("nenhuma venda");
  fromMenu<finance::TFormctarec>(c, &core::Tmenu1::btp3, "TFormctarec", [&](finance::TFormctarec& r) {
    if (!saleLinesPage(c, r, pedido)) return;
    const std::vector<ListRow> lines = rowsOf(r.qitens, {"QTDE", "PRODUTO"});
    if (lines.empty()) return c.decline("a venda não tem itens");
    const ListRow& l = c.rng.pick(lines);
    r.qitens.locate("CODIGO", db::Value{l.codigo});
    r.dbitens.userSelectRow(r.qitens.recNo() - 1);
    steps(r, l, pedido);
  });
}

// "Dividir" in two quantities that add up to the line's (now and then
// not), or "Troca" for a picked product; "Ok", confirmed.
void splitOrSwap(Clerk& c) {
  onSaleLine(c, [&](finance::TFormctarec& r, const ListRow& l, const std::string& pedido) {
    const std::string line = "a linha " + std::to_string(l.codigo) + " da venda " + pedido;
    if (c.rng.chance(50)) {
      const Decimal qtde = db::toDecimal(l.values.at("QTDE"), 3);
      const Decimal one = Decimal::fromScaled(1000, 3);
      const Decimal first = qtde > one ? one : Decimal::fromScaled(qtde.raw() / 2, 3);
      const Decimal second = c.rng.chance(85) ? qtde - first : qtde;
      r.bt1.userClick();  // "Dividir"
      retype(r.Edit1, first.formatBr(3, false));
      retype(r.Edit2, second.formatBr(3, false));
      c.answer("Confirma a divisão do item escolhido ?", true);
      c.did("dividir " + line + " em " + first.formatBr(3, false) + " e " + second.formatBr(3, false));
    } else {
      r.bt5.userClick();  // "Troca"
      pickProduct(c);
      r.lnovoitem.userClick();  // "Novo Item"
      c.answer("Confirma a troca do item escolhido ?", true);
      c.did("trocar o produto " + std::to_string(l.number("PRODUTO")) + " de " + line + " por " + r.Edit3.text());
    }
    r.BitBtn19.userClick();  // "Ok"
  });
}

// "Retira", "Entrega" (the expected day typed), "Custo" (confirmed), or the
// seller of the line or of the whole sale ("Alterar").
void lineMarks(Clerk& c) {
  onSaleLine(c, [&](finance::TFormctarec& r, const ListRow& l, const std::string& pedido) {
    const std::string line = "a linha " + std::to_string(l.codigo) + " da venda " + pedido;
    switch (c.rng.below(4)) {
      case 0:
        c.did("retira " + line);
        r.bt2.userClick();
        break;
      case 1:
        c.type("Data", toBr(addDays(today(), c.rng.below(10))));
        c.did("entrega " + line);
        r.bt3.userClick();
        break;
      case 2:
        c.answer("Deseja atualizar o custo deste pedido ?", true);
        c.did("custo da venda " + pedido);
        r.bt7.userClick();
        break;
      default:
        r.dbitens.userDblClickRow(r.qitens.recNo() - 1);
        pickAny(c.rng, r.vnvendn);
        c.answer("Deseja alterar todo o pedido ?", c.rng.chance(50));
        c.did("vendedor de " + line + " (" + r.vnvendn.text() + ")");
        r.BitBtn16.userClick();  // "Alterar"
        break;
    }
  });
}

}  // namespace

std::vector<ActionImpl> saleLineActions() {
  return {
      {"receber: exibir itens — dividir ou trocar", splitOrSwap},
      {"receber: exibir itens — retira, entrega, custo, vendedor", lineMarks},
  };
}

}  // namespace lumenar::app::walk
