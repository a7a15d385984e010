// The walk's actions on the receivables and payables windows: "Baixar"
// (which moves no money), "Baixa Geral" (with the cash desk on screen, or
// without it), "Estorno" and "Excluir", as a clerk takes them from the menu.
#include <set>

#include "finance/cash/formcaixa.h"
#include "finance/payables/formctapag.h"
#include "finance/receivables/formctarec.h"
#include "platform/base/datetime.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormctapag;
using finance::TFormctarec;
using test::TitleRef;

// A date as a clerk types it: today, now and then one that is no date.
std::string typeDate(Rng& rng) {
  if (!rng.chance(15)) return toBr(today());
  static const char* const kBad[] = {"31/02/2026", "abc", "", "99/99/9999", "1/1"};
  return kBad[rng.below(5)];
}

bool isOpen(const ListRow& r) {
  return db::isNull(r.values.at("BAIXA")) || db::toDate(r.values.at("BAIXA")) <= makeDate(1900, 1, 1);
}

// "Receber" from the menu (or, with `fromDesk`, "Cta Receb" on the cash
// desk), its page "Controles", the list of the situation asked, every period.
void receivables(Clerk& c, bool fromDesk, const std::function<void(TFormctarec&)>& steps) {
  const auto onList = [&](TFormctarec& r) {
    r.framereceber.userSelectPage(r.tscontroles);  // the list, whatever page the window was left on
    if (r.tmotivo.visible()) r.btnconf.userClick();  // a motive box left open: closed with no motive
    steps(r);
  };
  if (!fromDesk) {
    fromMenu<TFormctarec>(c, &core::Tmenu1::btp3, "TFormctarec", onList);
    return;
  }
  whenOpened<TFormctarec>(c, "TFormctarec", onList);
  fromMenu<finance::TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& cx) {
    cx.PageCaixa.userSelectPage(0);
    if (!cx.BitBtn17.userClick()) c.decline("Cta Receb não disponível");
  });
}

std::vector<ListRow> listReceivables(TFormctarec& r, forms::RadioButton& situation, const std::string& client = {}) {
  for (forms::Edit* e : {&r.edpedido, &r.editpesquisa, &r.edregistro}) e->clear();
  r.edcodcli.setText(client);
  // The search asks for a parameter: a period of issue wide enough for every title.
  if (!r.oppercta.checked()) r.oppercta.userClick();
  if (!r.opper1.checked()) r.opper1.userClick();
  r.PeriodoI.userSetDate(addDays(today(), -800));
  r.PeriodoF.userSetDate(addDays(today(), 800));
  if (!situation.checked()) situation.userClick();
  r.btnpesq.userClick();
  return rowsOf(r.qrecebe, {"PEDIDO", "VALOR", "BAIXA", "CODCAIXA", "CODCLI", "SELECIONAI"});
}

void selectRow(TFormctarec& r, std::int64_t title) {
  if (r.qrecebe.locate("CODIGO", db::Value{title})) r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
}

// "Baixar": the titles marked (a double click marks a sale's instalments),
// the date typed. It moves no money: the title's portfolio compensates it.
void settleReceivables(Clerk& c) {
  receivables(c, false, [&](TFormctarec& r) {
    const std::vector<ListRow> rows = listReceivables(r, r.opsit1);
    if (rows.empty()) return c.decline("nenhum título em aberto");
    std::string which;
    for (const ListRow& t : someRows(c.rng, rows, 2)) {
      selectRow(r, t.codigo);
      r.dbreceber.userDblClickRow(r.qrecebe.recNo() - 1);
      which += " " + std::to_string(t.codigo);
    }
    const std::string date = typeDate(c.rng);
    c.type("Baixa", date);
    c.did("marcou" + which + ", Baixar em \"" + date + "\"");
    c.settlesWithoutMoney("contas a receber: Baixar");
    r.bxind.userClick();
  });
}

// "Baixa Geral": one client's open titles listed, the date and the amount
// received typed (all of it, part of it, or bad input).
void generalSettlement(Clerk& c, bool fromDesk) {
  receivables(c, fromDesk, [&](TFormctarec& r) {
    std::vector<ListRow> rows = listReceivables(r, r.opsit1);
    if (rows.empty()) return c.decline("nenhum título em aberto");
    std::string client = std::to_string(c.rng.pick(rows).number("CODCLI"));
    // Now and then, when one is there, the client of a title whose settlement
    // date is the empty one an older database wrote, listed whole ("Geral"):
    // the clerk takes as open what the date leaves open.
    const std::int64_t older =
        count(c, "select first 1 codcli from contarec where baixa <= '1900-01-01' order by codigo");
    const bool whole = older != 0 && c.rng.chance(50);
    if (whole) client = std::to_string(older);
    rows = listReceivables(r, whole ? r.opsit3 : r.opsit1, client);
    std::erase_if(rows, [](const ListRow& t) { return !isOpen(t); });
    if (rows.empty()) return c.decline("nenhum título em aberto do cliente " + client);
    Decimal open;
    for (const ListRow& t : rows) open += t.money("VALOR");
    Decimal sound = open;
    if (c.rng.chance(40) && open > Decimal::fromScaled(100, 2))
      sound = Decimal::fromScaled(100 + c.rng.below(static_cast<int>(open.rescaled(2).raw() - 100)), 2);
    const Typed typed = typeAmount(c.rng, sound, 25);
    c.typedInto("Valor da baixa geral (caixa.credito)", typed,
                storedBy("select first 1 credito from caixa where codigo > :m order by codigo desc",
                         {{"m", count(c, "select coalesce(max(codigo), 0) from caixa")}}));
    const std::string date = typeDate(c.rng);
    c.answer("Deseja realmente baixar todos os lançamentos listados ?", true);
    c.type("Data", date);
    c.type("Valor", typed.text);
    c.did(std::string(whole ? "Geral, " : "") + "cliente " + client + " (" + std::to_string(rows.size()) + " títulos em aberto, " + brMoney(open) +
          "), data \"" + date + "\", valor " + typed.kind + " \"" + typed.text + "\"" +
          (fromDesk ? " com o caixa na tela" : ""));
    r.bxgeral.userClick();
    // What the clerk typed was at most the open titles the list showed: the
    // window's "total em aberto" reading less leaves one of them out.
    const std::optional<Decimal> typedValue = Decimal::parse(typed.text);
    for (const std::string& m : c.told())
      if (m.find("é maior que o total em aberto") != std::string::npos && typed.value &&
          typed.value->rescaled(2) <= open.rescaled(2))
        return c.fault("a baixa geral recusou \"" + typed.text + "\" como maior que o total em aberto, onde os " +
                       std::to_string(rows.size()) + " títulos em aberto listados somam " + brMoney(open) + ": " + m);
    if (!fromDesk) {
      c.settlesWithoutMoney("contas a receber: Baixa Geral sem o caixa na tela");
      return;
    }
    // The entry the message names holds what was received: what was typed,
    // in cents (a typed 99,996 is taken as 100,00, as the window decides).
    std::int64_t entry = 0;
    const std::string named = "Lançamento no caixa número ";
    for (const std::string& m : c.told())
      if (const std::size_t at = m.find(named); at != std::string::npos) entry = std::stoll(m.substr(at + named.size()));
    if (entry == 0) return;
    const Decimal received = db::toDecimal(
        db::selectValue(c.w.tr(), "select coalesce(credito, 0) from caixa where codigo=:e", {{"e", entry}}), 2);
    if (!typedValue || typedValue->rescaled(2) != received)
      c.fault("a baixa geral lançou " + brMoney(received) + " no caixa onde o valor digitado foi \"" + typed.text + "\"");
    // The money, laid over the listed open titles in their order until it
    // runs out: a return's negative title is taken whole and leaves that much
    // more for the next ones; a surplus stays with the last one.
    c.cashIn(received);
    c.entriesOf('R');
    Decimal left = received;
    const ListRow* last = nullptr;
    for (const ListRow& t : rows) {
      if (left <= Decimal()) break;
      const Decimal share = std::min(left, t.money("VALOR"));
      c.hold({'R', t.codigo}, share);
      left -= share;
      last = &t;
    }
    if (last && left > Decimal()) c.hold({'R', last->codigo}, left);
  });
}

// "Estorno" of the title in view: a settled one (now and then an open one).
void reverseReceivable(Clerk& c) {
  receivables(c, false, [&](TFormctarec& r) {
    const std::vector<ListRow> rows = listReceivables(r, r.opsit3);
    std::vector<ListRow> settled;
    for (const ListRow& t : rows)
      if (!isOpen(t) || !c.heldFor({'R', t.codigo}).isZero() || c.rng.chance(3)) settled.push_back(t);
    if (settled.empty()) return c.decline("nenhum título baixado");
    const ListRow& t = c.rng.pick(settled);
    selectRow(r, t.codigo);
    c.did("estorno do título " + std::to_string(t.codigo));
    r.btnestrec.userClick();
    if (!c.toldPart("Baixa cancelada")) return;
    const TitleRef title{'R', t.codigo};
    c.cashIn(-c.heldFor(title));
    c.entriesOf('R');
    c.did("devolveu " + brMoney(c.heldFor(title)));
    c.release(title);
  });
}

// "Excluir" on the title in view: alone, or its whole sale with a motive.
void deleteReceivable(Clerk& c) {
  receivables(c, false, [&](TFormctarec& r) {
    const std::vector<ListRow> rows = listReceivables(r, c.rng.chance(50) ? r.opsit1 : r.opsit3);
    if (rows.empty()) return c.decline("nenhum título");
    const ListRow& t = c.rng.pick(rows);
    selectRow(r, t.codigo);
    const SaleRows before = saleRows(c, t.number("PEDIDO"), t.codigo);
    c.answer("Deseja realmente excluir esse item ?", true);
    c.answer("Este lançamento faz parte de um pedido de Venda", !c.rng.chance(10));
    c.did("excluir o título " + std::to_string(t.codigo) + " (pedido " + std::to_string(t.number("PEDIDO")) + ")");
    r.btnexcrec.userClick();
    if (r.tmotivo.visible()) {
      if (!c.rng.chance(10)) pickAny(c.rng, r.dbmotivocancela);
      r.btnconf.userClick();
      if (r.tmotivo.visible()) {  // no motive chosen: told, and the box given up
        pickAny(c.rng, r.dbmotivocancela);
        r.btnconf.userClick();
      }
    }
    saleGone(c, before, "excluído");
  });
}

// "Cobrança" on a client's pending titles (mostly a client whose titles a
// cash desk received, waiting for their portfolio, or whose sale has a
// fiscal document): "Atualizar" (the portfolio's interest and fine on the
// titles due), "Vencto" (a new due date for all), "Restrição" or "Bloquear".
void collection(Clerk& c) {
  receivables(c, false, [&](TFormctarec& r) {
    const std::vector<ListRow> all = listReceivables(r, r.opsit1);
    if (all.empty()) return c.decline("nenhum título em aberto");
    std::vector<ListRow> risky;
    for (const ListRow& t : all)
      if (!c.heldFor({'R', t.codigo}).isZero() || t.number("CODCAIXA") != 0 ||
          count(c, "select count(*) from contarec where pedido=:p and pedido>1 and (coalesce(nota, 0)>0 or "
                   "coalesce(cupom, 0)>0 or char_length(trim(chavenfe))=44)",
                {{"p", t.number("PEDIDO")}}) > 0)
        risky.push_back(t);
    const ListRow& chosen = c.rng.pick(!risky.empty() && c.rng.chance(75) ? risky : all);
    const std::string client = std::to_string(chosen.number("CODCLI"));
    listReceivables(r, r.opsit1, client);
    r.pgfiltro.userSelectPage(r.tscobranca);
    const int roll = c.rng.below(100);
    if (roll < 60) {
      c.did("cobrança do cliente " + client + ": Atualizar");
      r.BitBtn46.userClick();  // "Atualizar"
    } else if (roll < 85) {
      const std::string date = c.rng.chance(85) ? toBr(addDays(today(), 1 + c.rng.below(30))) : "31/02/2027";
      c.type("Novo Vencimento", date);
      c.answer("Deseja realmente alterar o vencto para ", true);
      c.did("cobrança do cliente " + client + ": Vencto \"" + date + "\"");
      r.BitBtn42.userClick();  // "Vencto"
    } else {
      const bool block = c.rng.chance(50);
      c.answer(block ? "Confirma bloqueio" : "Confirma restrição", true);
      c.did("cobrança do cliente " + client + (block ? ": Bloquear" : ": Restrição"));
      (block ? r.BitBtn45 : r.BitBtn44).userClick();
    }
    r.pgfiltro.userSelectPage(r.tsperiodo);
  });
}

// "Pagar" from the menu, every payable ("Geral", no period).
void payables(Clerk& c, const std::function<void(TFormctapag&, const std::vector<ListRow>&)>& steps) {
  fromMenu<TFormctapag>(c, &core::Tmenu1::btp4, "TFormctapag", [&](TFormctapag& p) {
    if (p.tmotivo.visible()) p.btnconf.userClick();
    if (!p.opsit3.checked()) p.opsit3.userClick();
    if (p.dtaper.checked()) p.dtaper.userClick();
    p.editpesquisa.clear();
    p.btnpesq.userClick();
    steps(p, rowsOf(p.qpagar, {"VALOR", "BAIXA", "CODCAIXA", "PEDIDO", "SELECIONA"}));
  });
}

void selectPayable(TFormctapag& p, std::int64_t codigo) {
  if (p.qpagar.locate("CODIGO", db::Value{codigo})) p.dbpagar.userSelectRow(p.qpagar.recNo() - 1);
}

void settlePayables(Clerk& c) {
  payables(c, [&](TFormctapag& p, const std::vector<ListRow>& rows) {
    std::vector<ListRow> open;
    for (const ListRow& t : rows)
      if (isOpen(t) || c.rng.chance(5)) open.push_back(t);
    if (open.empty()) return c.decline("nenhuma conta em aberto");
    const std::vector<ListRow> picked = someRows(c.rng, open, 2);
    std::string which;
    if (picked.size() > 1) {
      for (const ListRow& t : picked) {
        selectPayable(p, t.codigo);
        p.dbpagar.userDblClickRow(p.qpagar.recNo() - 1);
        which += " " + std::to_string(t.codigo);
      }
    } else {
      selectPayable(p, picked.front().codigo);
      which = " " + std::to_string(picked.front().codigo) + " (em vista)";
    }
    const std::string date = typeDate(c.rng);
    c.type("Baixa", date);
    c.did("Baixar" + which + " em \"" + date + "\"");
    c.settlesWithoutMoney("contas a pagar: Baixar");
    p.btnbaixar.userClick();
  });
}

void reversePayable(Clerk& c) {
  payables(c, [&](TFormctapag& p, const std::vector<ListRow>& rows) {
    std::vector<ListRow> settled;
    for (const ListRow& t : rows)
      if (!isOpen(t) || !c.heldFor({'P', t.codigo}).isZero() || c.rng.chance(3)) settled.push_back(t);
    if (settled.empty()) return c.decline("nenhuma conta baixada");
    const ListRow& t = c.rng.pick(settled);
    selectPayable(p, t.codigo);
    c.did("estorno da conta " + std::to_string(t.codigo));
    p.btnestorno.userClick();
    if (!c.toldPart("Baixa cancelada.")) return;
    // The screen says what came back to the cash.
    Decimal back;
    for (const std::string& m : c.told()) {
      const std::size_t at = m.find("Baixa cancelada. ");
      if (at == std::string::npos || m.find("voltaram") == std::string::npos) continue;
      const std::string amount = m.substr(at + 17, m.find(' ', at + 17) - at - 17);
      back = Decimal::parse(amount).value_or(Decimal());
    }
    c.cashOut(-back);
    c.entriesOf('P');
    c.did("voltaram " + brMoney(back) + " ao caixa (o caixa pagara " + brMoney(c.heldFor({'P', t.codigo})) + ")");
    c.release({'P', t.codigo});
  });
}

// Whether money of the payable's purchase left at the cash desk (the walk's book).
bool purchasePaidAtTheDesk(Clerk& c, std::int64_t pedido, std::int64_t payable) {
  db::Query q(c.w.tr(), "pagas");
  q.setSql("select codigo from contapag where pedido=:p or codigo=:c");
  q.setParam("p", pedido);
  q.setParam("c", payable);
  for (q.open(); !q.eof(); q.next())
    if (!c.heldFor({'P', q.fieldByName("CODIGO").asInt64()}).isZero()) return true;
  return false;
}

void deletePayable(Clerk& c) {
  payables(c, [&](TFormctapag& p, const std::vector<ListRow>& all) {
    std::vector<ListRow> rows;
    for (const ListRow& t : all)
      if (!awaited("pagar: excluir uma conta (ou a compra) paga no caixa") ||
          !purchasePaidAtTheDesk(c, t.number("PEDIDO"), t.codigo))
        rows.push_back(t);
    if (rows.empty()) return c.decline("nenhuma conta");
    // Mostly a bill the window may delete (purchase number 1 never is);
    // now and then any, for the refusal.
    std::vector<ListRow> deletable;
    for (const ListRow& t : rows)
      if (t.number("PEDIDO") != 1) deletable.push_back(t);
    const ListRow& t = c.rng.pick(!deletable.empty() && c.rng.chance(80) ? deletable : rows);
    selectPayable(p, t.codigo);
    std::vector<std::int64_t> purchase;
    {
      db::Query q(c.w.tr(), "compra");
      q.setSql("select codigo from contapag where pedido=:p or codigo=:c");
      q.setParam("p", t.number("PEDIDO"));
      q.setParam("c", t.codigo);
      for (q.open(); !q.eof(); q.next()) purchase.push_back(q.fieldByName("CODIGO").asInt64());
    }
    c.answer("Deseja realmente excluir esse item ?", true);
    c.answer("Este lançamento faz parte de um pedido de Compra", c.rng.chance(50));
    c.answer("Deseja excluir somente a parcela?", true);
    c.did("excluir a conta " + std::to_string(t.codigo) + " (pedido " + std::to_string(t.number("PEDIDO")) + ")");
    p.btnexcluir.userClick();
    if (p.tmotivo.visible()) {
      pickAny(c.rng, p.dbmotivocancela);
      p.btnconf.userClick();
    }
    titlesGone(c, 'P', purchase, "excluído");
  });
}

}  // namespace

std::vector<ActionImpl> titleActions() {
  return {
      {"receber: baixar", settleReceivables},
      {"receber: baixa geral no caixa", [](Clerk& c) { generalSettlement(c, true); }},
      {"receber: baixa geral", [](Clerk& c) { generalSettlement(c, false); }},
      {"receber: estorno", reverseReceivable},
      {"receber: excluir", deleteReceivable},
      {"receber: cobrança — atualizar, vencto, restrição", collection},
      {"pagar: baixar", settlePayables},
      {"pagar: estorno", reversePayable},
      {"pagar: excluir", deletePayable},
  };
}

}  // namespace lumenar::app::walk
