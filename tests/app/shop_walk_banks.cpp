// The walk's actions on the bank register ("Controle Bancário"): a new
// movement, a cheque for the payable in view, the bank's clearing ("Baixa"),
// the edit page's money and link fields, a deletion, and the payable's
// "Baixa" and "Estorno" on its page.
#include "core/data/conexao.h"
#include "finance/banks/formbancario.h"
#include "finance/cash/formcaixa.h"
#include "finance/payables/formctapag.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormbancario;

db::DataSet& movements(Clerk& c) { return c.w.session().conexao.bancario; }

// The bank register from the cash desk ("A Pagar", "Bancário"), the steps on it.
void bankRegister(Clerk& c, const std::function<void(TFormbancario&)>& steps) {
  whenOpened<TFormbancario>(c, "TFormbancario", [&](TFormbancario& b) {
    if (b.paginas.activePageIndex() != TFormbancario::kControles) b.paginas.userSelectPage(b.tscontroles);
    steps(b);
  });
  fromMenu<finance::TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& cx) {
    cx.PageCaixa.userSelectPage(1);
    if (!cx.BitBtn7.userClick()) c.decline("Bancário não disponível");
  });
}

struct Movement {
  std::int64_t codigo = 0, pedido = 0;
  Decimal credit, debit;
  bool cleared = false;
};
std::vector<Movement> listed(Clerk& c) {
  std::vector<Movement> out;
  db::DataSet& d = movements(c);
  d.refresh();
  for (const ListRow& r : rowsOf(d, {"PEDIDO", "VALORCRE", "VALORDEB", "BAIXA"}))
    out.push_back({r.codigo, r.number("PEDIDO"), r.money("VALORCRE"), r.money("VALORDEB"),
                   !db::isNull(r.values.at("BAIXA"))});
  return out;
}

bool onMovement(Clerk& c, TFormbancario& b, std::int64_t codigo) {
  if (!movements(c).locate("CODIGO", db::Value{codigo})) return false;
  b.gridbancario.userSelectRow(movements(c).recNo() - 1);
  return true;
}

forms::Control* field(TFormbancario& b, const char* column) { return b.findControl(std::string("db") + column); }

// A movement the register would not save (the window keeps it until it is
// right): the clerk gives it up, emptying a new one's amounts (a new
// movement without a value is dropped) or typing an edited field back.
void giveUp(TFormbancario& b, const char* column = nullptr, const std::string& was = {}) {
  if (b.paginas.activePageIndex() != TFormbancario::kEditar) return;
  const auto set = [&](const char* name, const std::string& text) {
    auto* box = dynamic_cast<forms::TextControl*>(b.findControl(std::string("db") + name));
    if (!box) return;
    retype(*box, text);
    b.userKeyDown(forms::VK_TAB);  // the field takes what the box shows as the focus leaves it
  };
  if (column) {
    set(column, was);
  } else {
    set("VALORDEB", "");
    set("VALORCRE", "");
  }
  b.userKeyDown(forms::VK_ESCAPE);
}

// What the clerk typed in the money of a movement the step adds.
void newMovementTyped(Clerk& c, const std::string& column, const Typed& typed) {
  c.typedInto("bancario." + column, typed,
              storedBy("select first 1 " + column + " from bancario where codigo > :m order by codigo desc",
                       {{"m", count(c, "select coalesce(max(codigo), 0) from bancario")}}));
}

// The edit page's money: a debit (a cheque) or a credit, as typed.
std::string typeMovement(Clerk& c, TFormbancario& b, const Decimal& offered) {
  std::string what;
  const bool debit = c.rng.chance(75);
  const Typed typed = typeAmount(c.rng, offered.isZero() ? Decimal::fromScaled(1000 + c.rng.below(90000), 2) : offered);
  newMovementTyped(c, debit ? "VALORDEB" : "VALORCRE", typed);
  if (forms::Control* box = field(b, debit ? "VALORDEB" : "VALORCRE")) retype(*box, typed.text);
  what += std::string(debit ? "débito " : "crédito ") + typed.kind + " \"" + typed.text + "\"";
  if (forms::Control* box = field(b, "CHEQUE"); box && debit) {
    const std::string cheque = std::to_string(900 + c.rng.below(9000));
    retype(*box, cheque);
    what += ", cheque " + cheque;
  }
  if (forms::Control* box = field(b, "NOME")) retype(*box, "Movimento " + std::to_string(c.rng.below(1000)));
  return what;
}

void newMovement(Clerk& c) {
  bankRegister(c, [&](TFormbancario& b) {
    b.btnovo.userClick();
    if (b.paginas.activePageIndex() != TFormbancario::kEditar) return;
    std::string what = typeMovement(c, b, Decimal());
    if (c.rng.chance(30)) {
      // "Registro do contas pagar": a payable's code, as the clerk types it.
      const std::string payable = db::toText(db::selectValue(
          c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(6)) + " codigo from contapag order by codigo"));
      if (forms::Control* box = field(b, "PEDIDO")) retype(*box, payable);
      what += ", conta a pagar " + payable;
    }
    c.did("novo lançamento bancário: " + what);
    b.btok.userClick();
    giveUp(b);
  });
}

// "Pagar", a payable in view, "Cheques", "Novo" (it takes the payable and
// offers what is left of it), the amount and the cheque's number, "OK".
void chequeForPayable(Clerk& c) {
  bool opened = false;
  whenOpened<TFormbancario>(c, "TFormbancario", [&](TFormbancario& b) {
    opened = true;
    b.btnovo.userClick();
    if (b.paginas.activePageIndex() != TFormbancario::kEditar) return;
    forms::Control* amount = field(b, "VALORDEB");
    const Decimal offered =
        amount ? Decimal::parse(dynamic_cast<forms::TextControl*>(amount)->text()).value_or(Decimal()) : Decimal();
    const Typed typed = typeAmount(c.rng, offered, 25);
    newMovementTyped(c, "VALORDEB", typed);
    if (amount) retype(*amount, typed.text);
    if (forms::Control* box = field(b, "CHEQUE")) retype(*box, std::to_string(900 + c.rng.below(9000)));
    c.did("cheque de " + std::string(typed.kind) + " \"" + typed.text + "\" (oferecido " + brMoney(offered) + ")");
    b.btok.userClick();
    giveUp(b);
  });
  fromMenu<finance::TFormctapag>(c, &core::Tmenu1::btp4, "TFormctapag", [&](finance::TFormctapag& p) {
    if (p.tmotivo.visible()) p.btnconf.userClick();
    if (!p.opsit1.checked()) p.opsit1.userClick();  // "Pendentes"
    if (p.dtaper.checked()) p.dtaper.userClick();
    p.editpesquisa.clear();
    p.btnpesq.userClick();
    const std::vector<ListRow> rows = rowsOf(p.qpagar, {"VALOR"});
    if (rows.empty()) return c.decline("nenhuma conta a pagar pendente");
    const ListRow& r = c.rng.pick(rows);
    p.qpagar.locate("CODIGO", db::Value{r.codigo});
    p.dbpagar.userSelectRow(p.qpagar.recNo() - 1);
    c.did("conta a pagar " + std::to_string(r.codigo) + " (" + brMoney(r.money("VALOR")) + ")");
    p.btncheques.userClick();
  });
}

// "Baixa" of a pending movement: the bank cleared it; now and then the
// payable it pays settled on its page ("Baixa"), which moves no money.
void clearMovement(Clerk& c) {
  bankRegister(c, [&](TFormbancario& b) {
    std::vector<Movement> pending;
    for (const Movement& m : listed(c))
      if (!m.cleared || c.rng.chance(3)) pending.push_back(m);
    if (pending.empty()) return c.decline("nenhum lançamento pendente");
    const Movement m = c.rng.pick(pending);
    if (!onMovement(c, b, m.codigo)) return c.broken("o lançamento " + std::to_string(m.codigo) + " sumiu da lista");
    c.did("baixa do lançamento " + std::to_string(m.codigo) + " (" + brMoney(m.credit - m.debit) + ")");
    b.btbaixa.userClick();
    if (!c.toldPart("Lançamento já baixado") && !m.cleared) c.bankCleared(m.credit - m.debit);
    if (b.paginas.activePageIndex() == TFormbancario::kContaPagar && c.rng.chance(60)) {
      c.settlesWithoutMoney("bancário: Baixa da conta a pagar");
      c.did("e a baixa da conta a pagar " + std::to_string(m.pedido));
      b.btbaixapag.userClick();
    }
  });
}

// "Editar" a movement, one of its fields changed (money, link, cheque), "OK".
void editMovement(Clerk& c) {
  bankRegister(c, [&](TFormbancario& b) {
    const std::vector<Movement> all = listed(c);
    if (all.empty()) return c.decline("nenhum lançamento");
    // Mostly, when there is one, a movement that pays a payable, cleared or
    // paying one already settled: its value or its payable typed anew.
    std::vector<Movement> paying;
    for (const Movement& m : all)
      if (m.pedido != 0 && (m.cleared || count(c, "select count(*) from contapag where codigo=:p and baixa > "
                                                  "'1900-01-01'",
                                               {{"p", m.pedido}}) > 0))
        paying.push_back(m);
    const bool risky = !paying.empty() && c.rng.chance(50);
    const Movement m = c.rng.pick(risky ? paying : all);
    if (!onMovement(c, b, m.codigo)) return;
    b.bteditar.userClick();
    if (b.paginas.activePageIndex() != TFormbancario::kEditar) return;
    static const char* const kFields[] = {"VALORDEB", "VALORCRE", "PEDIDO", "CHEQUE", "NOME"};
    const bool money = m.cleared && awaited("bancário: editar o valor ou a conta de um lançamento baixado");
    const char* column = kFields[money ? 3 + c.rng.below(2) : risky ? 2 * c.rng.below(2) : c.rng.below(5)];
    std::string typed;
    if (std::string(column) == "PEDIDO")
      typed = c.rng.chance(40) ? "" : std::to_string(1 + c.rng.below(12));
    else if (std::string(column) == "CHEQUE")
      typed = std::to_string(900 + c.rng.below(9000));
    else if (std::string(column) == "NOME")
      typed = "Editado " + std::to_string(c.rng.below(100));
    else {
      const Typed amount = typeAmount(c.rng, Decimal::fromScaled(1 + c.rng.below(50000), 2), 30);
      // A zero on the side a movement does not use is no money typed.
      const bool otherSide = !(std::string(column) == "VALORDEB" ? m.credit : m.debit).isZero();
      c.typedInto(std::string("bancario.") + column, amount,
                  storedBy(std::string("select ") + column + " from bancario where codigo=:c", {{"c", m.codigo}}),
                  otherSide ? "zero" : "");
      typed = amount.text;
    }
    forms::Control* box = field(b, column);
    const std::string was = box ? dynamic_cast<forms::TextControl*>(box)->text() : std::string();
    if (box) retype(*box, typed);
    c.did("editar o lançamento " + std::to_string(m.codigo) + (m.cleared ? " (baixado)" : "") + ": " + column +
          " = \"" + typed + "\"");
    b.btok.userClick();
    giveUp(b, column, was);
    // A cleared movement that pays no payable is the clerk's to correct: the
    // book takes what the bank register now says of it.
    if (!m.cleared || m.pedido != 0) return;
    const db::Value now = db::selectValue(
        c.w.tr(), "select coalesce(valorcre, 0) - coalesce(valordeb, 0) from bancario where codigo=:c and baixa is not null and coalesce(pedido, 0)=0",
        {{"c", m.codigo}});
    if (!db::isNull(now)) c.bankCleared(db::toDecimal(now, 2) - (m.credit - m.debit));
  });
}

void deleteMovement(Clerk& c) {
  bankRegister(c, [&](TFormbancario& b) {
    const std::vector<Movement> all = listed(c);
    if (all.empty()) return c.decline("nenhum lançamento");
    const Movement m = c.rng.pick(all);
    if (!onMovement(c, b, m.codigo)) return;
    c.answer("Deseja realmente excluir esse item ?", true);
    c.did("excluir o lançamento " + std::to_string(m.codigo) + (m.cleared ? " (baixado)" : "") +
          (m.pedido ? ", que paga a conta " + std::to_string(m.pedido) : ""));
    b.btexcluir.userClick();
    const bool gone =
        db::toInt64(db::selectValue(c.w.tr(), "select count(*) from bancario where codigo=:c", {{"c", m.codigo}})) == 0;
    // A cleared movement paying no payable was the clerk's mistake to take out.
    if (gone && m.cleared && m.pedido == 0) c.bankCleared(m.debit - m.credit);
  });
}

// The page "Registro Cta pagar" of a movement that pays a payable: its
// "Estorno" (the payable reopened, what the desk paid of it handed back).
void reversePayableFromBank(Clerk& c) {
  bankRegister(c, [&](TFormbancario& b) {
    std::vector<Movement> paying;
    for (const Movement& m : listed(c))
      if (m.pedido != 0) paying.push_back(m);
    if (paying.empty()) return c.decline("nenhum lançamento paga conta");
    const Movement m = c.rng.pick(paying);
    if (!onMovement(c, b, m.codigo)) return;
    b.paginas.userSelectPage(b.tscontapag);
    c.did("estorno da conta " + std::to_string(m.pedido) + " pelo lançamento " + std::to_string(m.codigo));
    b.btestornopag.userClick();
    if (!c.toldPart("Estorno efetuado com sucesso")) return;
    const test::TitleRef t{'P', m.pedido};
    c.cashOut(-c.heldFor(t));
    c.entriesOf('P');
    c.release(t);
  });
}

}  // namespace

std::vector<ActionImpl> bankActions() {
  return {
      {"bancário: novo lançamento", newMovement},
      {"bancário: cheque para a conta a pagar", chequeForPayable},
      {"bancário: baixa", clearMovement},
      {"bancário: editar", editMovement},
      {"bancário: excluir", deleteMovement},
      {"bancário: estorno da conta a pagar", reversePayableFromBank},
  };
}

}  // namespace lumenar::app::walk
