// The walk's actions on money at the cash desk: receiving and paying titles
// (one, several, in parts) and their "Estorno", as the cashier does them on
// "Controle de caixa" from the menu.
#include <map>
#include <set>

#include "core/state.h"
#include "finance/cash/cash_interest.h"
#include "finance/cash/formcaixa.h"
#include "finance/recebecx/frmrecebecx.h"
#include "finance/titles/terminal_marks.h"
#include "platform/base/datetime.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormcaixa;
using test::TitleRef;

constexpr const char* kPrintReceipt = "Deseja imprimir recibo";

Decimal loginRate(Clerk& c) {
  return db::toDecimal(db::selectValue(c.w.tr(), "select coalesce(juros, 0) from empresa where codigo=:c",
                                       {{"c", c.w.session().state.loginCompanyCode}}),
                       2);
}

// Marks exactly the chosen rows of the desk's receivables list ("F2-Selec."
// on each, after unmarking what this terminal held from before).
void markReceivables(Clerk& c, TFormcaixa& cx, const std::vector<ListRow>& rows, const std::set<std::int64_t>& chosen) {
  const std::int64_t mine = terminalNo(c);
  for (const ListRow& r : rows) {
    const bool marked = r.number("SELECIONAI") == mine;
    if (marked == chosen.contains(r.codigo)) continue;
    if (!cx.qreceber.locate("CODIGO", db::Value{r.codigo})) continue;
    cx.gridreceber.userSelectRow(cx.qreceber.recNo() - 1);
    cx.BitBtn18.userClick();  // "F2-Selec."
  }
}

void markPayables(Clerk& c, TFormcaixa& cx, const std::vector<ListRow>& rows, const std::set<std::int64_t>& chosen) {
  const std::string& mine = c.w.session().state.vterminal;
  for (const ListRow& r : rows) {
    const bool marked = r.text("SELECIONA") == mine;
    if (marked == chosen.contains(r.codigo)) continue;
    if (!cx.qpagar.locate("CODIGO", db::Value{r.codigo})) continue;
    cx.gridpagar.userDblClickRow(cx.qpagar.recNo() - 1);
  }
}

// The titles this terminal marks now, as the table holds them: what "Baixar"
// and "Estorno" take, which is not always what was clicked (a mark the desk
// refused, such as a sale whose NF-e awaits the state).
std::set<std::int64_t> markedNow(Clerk& c, bool receivables) {
  std::set<std::int64_t> marked;
  db::Query marks(c.w.tr(), "marcados");
  if (receivables) {
    marks.setSql("select codigo from contarec where selecionai=:t");
    marks.setParam("t", std::int64_t{terminalNo(c)});
  } else {
    marks.setSql("select codigo from contapag where seleciona=:t");
    marks.setParam("t", c.w.session().state.vterminal);
  }
  for (marks.open(); !marks.eof(); marks.next()) marked.insert(marks.fieldByName("CODIGO").asInt64());
  return marked;
}

// Keeps the picked rows the terminal marks, and says which were left unmarked.
void keepMarked(Clerk& c, std::vector<ListRow>& picked, bool receivables) {
  const std::set<std::int64_t> marked = markedNow(c, receivables);
  std::string unmarked;
  for (const ListRow& r : picked)
    if (!marked.contains(r.codigo)) unmarked += " " + std::to_string(r.codigo);
  std::erase_if(picked, [&](const ListRow& r) { return !marked.contains(r.codigo); });
  if (!unmarked.empty()) c.did("ficaram sem marca:" + unmarked);
}

bool open(const ListRow& r) {
  return db::isNull(r.values.at("BAIXA")) || db::toDate(r.values.at("BAIXA")) <= makeDate(1900, 1, 1);
}

}  // namespace

// "Caixa", "A Receber", "Atualizar" (every open receivable), up to `most`
// titles marked, "Baixar", the classification in `parts` entries.
void receive(Clerk& c, int most, int parts) {
  fromMenu<TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](TFormcaixa& cx) {
    cx.PageCaixa.userSelectPage(0);
    cx.BitBtn8.userClick();  // "Atualizar"
    const std::vector<ListRow> rows =
        rowsOf(cx.qreceber, {"PEDIDO", "VALOR", "VENCTO", "SELECIONAI", "CODCAIXA", "BAIXA"});
    if (rows.empty()) return c.decline("nenhum título em aberto");
    std::vector<ListRow> picked = someRows(c.rng, rows, most);
    std::set<std::int64_t> chosen;
    std::string which;
    for (const ListRow& r : picked) {
      chosen.insert(r.codigo);
      which += (which.empty() ? "" : ", ") + std::to_string(r.codigo) + " (" + brMoney(r.money("VALOR")) + ")";
    }
    markReceivables(c, cx, rows, chosen);
    c.did("marcou os títulos " + which);
    keepMarked(c, picked, true);
    Classified classified;
    whenOpened<finance::TFrmRecebeCx>(c, "TFrmRecebeCx",
                                      [&](finance::TFrmRecebeCx& d) { classify(c, d, parts, classified); });
    const std::size_t before = c.w.dialogs.shown.size();
    cx.btnbaixa.userClick();  // "Baixar"
    bool receipt = false;
    for (std::size_t i = before; i < c.w.dialogs.shown.size(); ++i)
      receipt = receipt || c.w.dialogs.shown[i].text.find(kPrintReceipt) != std::string::npos;
    if (!receipt) return;
    c.cashIn(classified.accepted);
    c.entriesOf('R');
    // Each title took its value and its interest, in the order the desk
    // lists them (client, due date); the last one takes what the rounding
    // left, so they add up to what was received.
    const Decimal rate = loginRate(c);
    std::map<std::int64_t, Decimal> shares;
    for (const ListRow& r : picked) {
      Decimal share = r.money("VALOR");
      if (share > Decimal() && !db::isNull(r.values.at("VENCTO")))
        share = (share + finance::overdueInterest(share, rate, db::toDate(r.values.at("VENCTO")), today())).rescaled(2);
      shares[r.codigo] = share;
    }
    std::string keys;
    for (const auto& [code, share] : shares) keys += (keys.empty() ? "" : ",") + std::to_string(code);
    db::Query order(c.w.tr(), "ordem");
    order.setSql("select t.codigo from contarec t join clientes l on l.codigo=t.codcli where t.codigo in (" + keys +
                 ") order by l.nome, t.vencto, t.codigo");
    std::vector<std::int64_t> listed;
    for (order.open(); !order.eof(); order.next()) listed.push_back(order.fieldByName("CODIGO").asInt64());
    Decimal laid;
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const Decimal share = i + 1 == listed.size() ? classified.accepted - laid : shares[listed[i]];
      c.hold({'R', listed[i]}, share);
      laid += share;
    }
    c.did("recebeu " + brMoney(classified.accepted) + " em " + classified.portfolio);
  });
}

namespace {

// "Caixa", "A Pagar", "Atualizar" (every payable), up to `most` open
// payables marked with a double click, "Baixar", the classification.
void pay(Clerk& c, int most, int parts) {
  fromMenu<TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](TFormcaixa& cx) {
    cx.PageCaixa.userSelectPage(1);
    cx.BitBtn3.userClick();  // "Atualizar"
    std::vector<ListRow> rows = rowsOf(cx.qpagar, {"VALOR", "SELECIONA", "BAIXA", "CODCAIXA"});
    std::vector<ListRow> open;
    for (const ListRow& r : rows)
      if (walk::open(r) || c.rng.chance(5)) open.push_back(r);  // now and then a settled one, as a clerk might
    if (open.empty()) return c.decline("nenhuma conta a pagar em aberto");
    const std::vector<ListRow> picked = someRows(c.rng, open, most);
    std::set<std::int64_t> chosen;
    std::string which;
    for (const ListRow& r : picked) {
      chosen.insert(r.codigo);
      which += (which.empty() ? "" : ", ") + std::to_string(r.codigo) + " (" + brMoney(r.money("VALOR")) + ")";
    }
    markPayables(c, cx, rows, chosen);
    c.did("marcou as contas a pagar " + which);
    Classified classified;
    whenOpened<finance::TFrmRecebeCx>(c, "TFrmRecebeCx",
                                      [&](finance::TFrmRecebeCx& d) { classify(c, d, parts, classified); });
    cx.btnbaixap.userClick();  // "Baixar"
    if (!c.toldPart("Baixa efetuada !!")) return;
    c.cashOut(classified.accepted);
    c.entriesOf('P');
    // Each payable's share is what was left to pay of it: its value less what
    // the cash and the bank movements paying it (its "Cheques") already paid.
    for (const ListRow& r : picked) {
      const Decimal byBank = db::toDecimal(
          db::selectValue(c.w.tr(), "select coalesce(sum(coalesce(valordeb, 0)), 0) from bancario where pedido=:p",
                          {{"p", r.codigo}}),
          2);
      c.hold({'P', r.codigo}, r.money("VALOR") - byBank - c.heldFor({'P', r.codigo}));
    }
    c.did("pagou " + brMoney(classified.accepted) + " em " + classified.portfolio);
  });
}

// "Estorno" on "A Receber" or "A Pagar": titles marked (settled ones, now
// and then an open one), the reason chosen (or none), "Ok".
void reverse(Clerk& c, bool receivables) {
  fromMenu<TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](TFormcaixa& cx) {
    cx.PageCaixa.userSelectPage(receivables ? 0 : 1);
    // Every title of the list, settled ones included ("Geral").
    if (receivables) {
      if (!cx.op2.checked()) cx.op2.userClick();  // "Geral"
      if (cx.validaper.checked()) cx.validaper.userClick();
      cx.btnpesquisar.userClick();  // "Localizar"
    } else {
      cx.BitBtn3.userClick();  // "Atualizar"
    }
    db::Query& list = receivables ? cx.qreceber : cx.qpagar;
    const std::vector<ListRow> rows =
        rowsOf(list, {"VALOR", "BAIXA", "CODCAIXA", receivables ? "SELECIONAI" : "SELECIONA"});
    std::vector<ListRow> candidates;
    const char side = receivables ? 'R' : 'P';
    for (const ListRow& r : rows)
      if (!walk::open(r) || !c.heldFor({side, r.codigo}).isZero() || c.rng.chance(5)) candidates.push_back(r);
    if (candidates.empty()) return c.decline("nenhum título baixado");
    std::vector<ListRow> picked = someRows(c.rng, candidates, 3);
    std::set<std::int64_t> chosen;
    std::string which;
    for (const ListRow& r : picked) {
      chosen.insert(r.codigo);
      which += (which.empty() ? "" : ", ") + std::to_string(r.codigo);
    }
    if (receivables)
      markReceivables(c, cx, rows, chosen);
    else
      markPayables(c, cx, rows, chosen);
    c.did(std::string("marcou ") + (receivables ? "os títulos " : "as contas ") + which);
    keepMarked(c, picked, receivables);
    if (!(receivables ? cx.btnestorno : cx.btnestornop).userClick()) return c.decline("Estorno não disponível");
    forms::DBLookupComboBox& reasons = receivables ? cx.dbmotivo : cx.dbmotivo2;
    if (!reasons.visibleInTree()) return;  // refused before the reasons (told why)
    if (!c.rng.chance(10)) pickAny(c.rng, reasons);
    (receivables ? cx.BitBtn40 : cx.BitBtn43).userClick();  // "Ok"
    if (!c.toldPart("Documento cancelado a baixa")) return;
    // What each reopened title took is handed back (a payment's comes back).
    for (const ListRow& r : picked) {
      const TitleRef t{side, r.codigo};
      const Decimal back = c.heldFor(t);
      if (!walk::open(r) || !back.isZero()) {
        if (receivables)
          c.cashIn(-back);
        else
          c.cashOut(-back);
        c.release(t);
        c.did("estornou " + test::describe(t) + ", devolvendo " + brMoney(back));
      }
    }
    c.entriesOf(side);
  });
}

}  // namespace

std::vector<ActionImpl> moneyActions() {
  return {
      {"caixa: receber um título", [](Clerk& c) { receive(c, 1, 1); }},
      {"caixa: receber vários títulos", [](Clerk& c) { receive(c, 4, 1); }},
      {"caixa: receber em partes", [](Clerk& c) { receive(c, 2, 2 + c.rng.below(2)); }},
      {"caixa: estorno de recebimento", [](Clerk& c) { reverse(c, true); }},
      {"caixa: pagar uma conta", [](Clerk& c) { pay(c, 1, 1); }},
      {"caixa: pagar várias contas", [](Clerk& c) { pay(c, 3, 1); }},
      {"caixa: pagar em partes", [](Clerk& c) { pay(c, 1, 2 + c.rng.below(2)); }},
      {"caixa: estorno de pagamento", [](Clerk& c) { reverse(c, false); }},
  };
}

}  // namespace lumenar::app::walk
