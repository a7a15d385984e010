// The walk's actions on the received cheques ("Cheques recebidos", from the
// cash desk's "Cheques"): a cheque for the title in view, the deposit of the
// marked ones, the titles of their sales settled on "Pedidos" (no money moves:
// the cheque is the client's payment) or reopened there, and the cheque's
// own "Estorno", bounce ("Devolução"), payment ("Pagto") and deletion.
#include <algorithm>

#include "core/data/conexao.h"
#include "finance/cash/formcaixa.h"
#include "finance/cheques/formcherec.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormcherec;

db::DataSet& register_(Clerk& c) { return c.w.session().conexao.chequerec; }

// The cheque of this sale the terminal marks in the register as it shows; 0 when none.
std::int64_t markedChequeOf(Clerk& c, std::int64_t pedido) {
  for (const ListRow& r : rowsOf(register_(c), {"PEDIDO", "SELECIONA"}))
    if (r.number("PEDIDO") == pedido && r.text("SELECIONA") == c.w.session().state.vterminal) return r.codigo;
  return 0;
}

// The cash desk, a title of a sale in view, "Cheques", the steps.
void cheques(Clerk& c, const std::function<void(TFormcherec&)>& steps) {
  whenOpened<TFormcherec>(c, "TFormcherec", [&](TFormcherec& q) {
    q.framecherec.userSelectPage(q.tscontroles);
    steps(q);
  });
  fromMenu<finance::TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& cx) {
    cx.PageCaixa.userSelectPage(0);
    cx.BitBtn8.userClick();  // "Atualizar"
    const std::vector<ListRow> rows = rowsOf(cx.qreceber, {"PEDIDO"});
    if (!rows.empty()) {
      const ListRow& r = c.rng.pick(rows);
      cx.qreceber.locate("CODIGO", db::Value{r.codigo});
      cx.gridreceber.userSelectRow(cx.qreceber.recNo() - 1);
    }
    if (!cx.BitBtn23.userClick()) c.decline("Cheques não disponível");
  });
}

// The register on every cheque ("Geral"), one of them in view; 0 when none.
// With `meant`, the clerk mostly takes a cheque it accepts, when there is one.
std::int64_t pickCheque(Clerk& c, TFormcherec& q, bool pendingOnly,
                        const std::function<bool(const ListRow&)>& meant = {}) {
  if (!q.op3.checked()) q.op3.userClick();
  q.btnpesquisar.userClick();  // "F6-Pesq."
  std::vector<ListRow> rows;
  for (const ListRow& r : rowsOf(register_(c), {"BAIXA", "DEVOLUCAO", "VALOR", "PEDIDO", "SELECIONA"}))
    if (!pendingOnly || db::isNull(r.values.at("BAIXA")) || c.rng.chance(10)) rows.push_back(r);
  if (meant && c.rng.chance(90)) {
    std::vector<ListRow> fit;
    for (const ListRow& r : rows)
      if (meant(r)) fit.push_back(r);
    if (!fit.empty()) rows = fit;
  }
  if (rows.empty()) return 0;
  const ListRow& r = c.rng.pick(rows);
  register_(c).locate("CODIGO", db::Value{r.codigo});
  q.DBGrid1.userSelectRow(register_(c).recNo() - 1);
  return r.codigo;
}

// Sales with a title a cash desk's money settled: a cheque of such a sale
// is one whose titles the cheques register may try to reopen.
constexpr const char* kSalesPaidAtTheDesk =
    "select distinct t.pedido from contarec t where t.pedido>1 and t.baixa > '1900-01-01' and (exists (select 1 from "
    "caixatitulo s where s.lado='R' and s.titulo=t.codigo) or exists (select 1 from caixa x where x.registro=t.codigo))";

void newCheque(Clerk& c) {
  cheques(c, [&](TFormcherec& q) {
    q.Novo.userClick();  // "F2-Novo": it takes the title in view
    if (q.framecherec.activePageIndex() != TFormcherec::kCheques) return;
    // Often the clerk types the sale the cheque pays: mostly one the desk
    // took money for before, else any sale with titles.
    if (c.rng.chance(50)) {
      std::vector<std::int64_t> sales;
      for (const char* sql : {kSalesPaidAtTheDesk, "select distinct pedido from contarec where pedido>1"}) {
        db::Query q(c.w.tr(), "vendas");
        q.setSql(sql);
        for (q.open(); !q.eof(); q.next()) sales.push_back(q.fieldByName("PEDIDO").asInt64());
        if (!sales.empty() && c.rng.chance(70)) break;
      }
      if (!sales.empty()) retype(q.dbpedido, std::to_string(c.rng.pick(sales)));
    }
    const std::string number = std::to_string(100 + c.rng.below(900));
    retype(q.dbcheque, c.rng.chance(8) ? "" : number);
    retype(q.dbbanco, c.rng.chance(8) ? "" : "001");
    retype(q.dbvencimento, toBr(addDays(today(), c.rng.below(60))));
    const Decimal offered = Decimal::parse(q.dbvalor.text()).value_or(Decimal::fromScaled(10000, 2));
    const Typed value = typeAmount(c.rng, offered, 20);
    c.typedInto("chequerec.VALOR", value,
                storedBy("select first 1 valor from chequerec where codigo > :m order by codigo desc",
                         {{"m", count(c, "select coalesce(max(codigo), 0) from chequerec")}}));
    retype(q.dbvalor, value.text);
    c.did("cheque " + number + " de " + value.kind + " \"" + value.text + "\" (pedido " + q.dbpedido.text() + ")");
    q.BitBtn13.userClick();  // "F3-Salvar"
    // A cheque the register would not save is given up.
    if (register_(c).state() != db::DataSetState::Browse) register_(c).cancel();
  });
}

void depositCheques(Clerk& c) {
  cheques(c, [&](TFormcherec& q) {
    std::string which;
    for (int n = 1 + c.rng.below(2); n > 0; --n) {
      const std::int64_t cheque = pickCheque(c, q, true);
      if (cheque == 0) return c.decline("nenhum cheque");
      q.BitBtn15.userClick();  // "F7-Selec."
      which += " " + std::to_string(cheque);
    }
    c.type("Destino", c.rng.chance(80) ? "Banco do Brasil" : "");
    c.did("depositar os cheques" + which);
    q.BitBtn5.userClick();  // "F5-Baixar"
  });
}

// Page "Pedidos": the titles of the marked cheques' sales, one settled
// ("F8-Baixar", the cheque is its money) or reopened ("Estorno").
void chequeTitles(Clerk& c, bool reopen) {
  cheques(c, [&](TFormcherec& q) {
    // The clerk looks for a cheque, not returned, whose sale has a title to
    // settle (or, to reopen one, a settled title).
    // To reopen, mostly a cheque of a sale a desk's money settled a title of.
    const bool deskPaid = reopen && c.rng.chance(70);
    const auto withTitles = [&](const ListRow& r) {
      if (!r.text("DEVOLUCAO").empty() || r.number("PEDIDO") == 0) return false;
      if (deskPaid)
        return count(c, std::string("select count(*) from (") + kSalesPaidAtTheDesk + ") where pedido=:p",
                     {{"p", r.number("PEDIDO")}}) > 0;
      return count(c, std::string("select count(*) from contarec where pedido=:p and baixa is ") +
                          (reopen ? "not null" : "null"),
                   {{"p", r.number("PEDIDO")}}) > 0;
    };
    if (pickCheque(c, q, false, withTitles) == 0) return c.decline("nenhum cheque");
    const std::string mark = register_(c).fieldByName("SELECIONA").asString();
    if (mark != c.w.session().state.vterminal) q.BitBtn15.userClick();  // "F7-Selec."
    q.framecherec.userSelectPage(q.tspedidos);
    std::vector<ListRow> rows;
    for (const ListRow& r : rowsOf(q.pedidos, {"BAIXA", "VALOR", "CODCAIXA", "PEDIDO"}))
      // A title whose money a cash desk holds waits for its issue on this road.
      if (!reopen || !awaited("cheques: estorno de um título recebido no caixa") ||
          (c.heldFor({'R', r.codigo}).isZero() && r.number("CODCAIXA") == 0))
        rows.push_back(r);
    if (rows.empty()) return c.decline("nenhum título dos cheques marcados");
    // The clerk reverses a settled title mostly (one whose money a desk took,
    // when there is one), an open one now and then.
    if (reopen && c.rng.chance(80)) {
      std::vector<ListRow> settled, withMoney;
      for (const ListRow& r : rows)
        if (!db::isNull(r.values.at("BAIXA")) && db::toDate(r.values.at("BAIXA")) > makeDate(1900, 1, 1)) {
          settled.push_back(r);
          if (!c.heldFor({'R', r.codigo}).isZero()) withMoney.push_back(r);
        }
      if (!settled.empty()) rows = deskPaid && !withMoney.empty() ? withMoney : settled;
    }
    const ListRow& r = c.rng.pick(rows);
    q.pedidos.locate("CODIGO", db::Value{r.codigo});
    q.DBGrid2.userSelectRow(q.pedidos.recNo() - 1);
    c.did(std::string(reopen ? "estorno" : "baixa") + " do título " + std::to_string(r.codigo) + " pelo cheque");
    if (reopen) {
      q.BitBtn11.userClick();  // "Estorno"
      return;
    }
    c.settlesWithoutMoney("cheques: F8-Baixar do título");
    q.BitBtn10.userClick();  // "F8-Baixar"
    if (!c.toldPart("Baixa efetuada com sucesso")) return;
    // The cheque of the title's sale the terminal marked is what settled it.
    const std::int64_t source = markedChequeOf(c, r.number("PEDIDO"));
    if (source != 0)
      c.book().settlementBook.sources[r.codigo] = {test::SettlementSource::Kind::Cheque, source, r.money("VALOR")};
  });
}

// The cheque's own "Estorno", "Devolução", "Pagto" or "Excluir". The clerk
// mostly deletes a cheque that settled a title and bounces one the terminal
// marks; the walk's book keeps what the register said of each bounce and
// payment.
void chequeOccurrence(Clerk& c) {
  const int what = c.rng.below(4);
  const test::SettlementBook& settlements = c.book().settlementBook;
  const std::string& terminal = c.w.session().state.vterminal;
  const auto meant = [&](const ListRow& r) {
    if (what == 3)
      return std::ranges::any_of(settlements.sources, [&](const auto& s) {
        return s.second.kind == test::SettlementSource::Kind::Cheque && s.second.code == r.codigo;
      });
    if (what == 1) return r.text("SELECIONA") == terminal && r.text("DEVOLUCAO").empty();
    return true;
  };
  cheques(c, [&](TFormcherec& q) {
    const std::int64_t cheque = pickCheque(c, q, false, meant);
    if (cheque == 0) return c.decline("nenhum cheque");
    const db::Value baixa = register_(c).fieldByName("BAIXA").value();
    const bool validDate = c.rng.chance(85);
    c.type("Data", validDate ? toBr(today()) : "32/13/2026");
    c.answer("Deseja realmente excluir esse item ?", true);
    switch (what) {
      case 0:
        c.did("estorno do cheque " + std::to_string(cheque));
        q.BitBtn7.userClick();
        break;
      case 1:
        c.did("devolução do cheque " + std::to_string(cheque));
        q.BitBtn8.userClick();
        if (validDate && (c.toldPart("Lançado em ocorrencias") || c.toldPart("Não encontrado o pedido deste cheque"))) {
          test::ChequeSeen& seen = c.book().settlementBook.cheques[cheque];
          seen.bounced = today();
          seen.settledBefore = db::isNull(baixa) ? std::nullopt : std::optional<Date>(db::toDate(baixa));
        }
        break;
      case 2:
        c.did("pagamento do cheque " + std::to_string(cheque));
        q.BitBtn9.userClick();
        if (validDate && (c.toldPart("Lançado em ocorrencias") || c.toldPart("Não encontrado o pedido deste cheque")))
          c.book().settlementBook.cheques[cheque].paid = today();
        break;
      default:
        c.did("excluir o cheque " + std::to_string(cheque));
        q.excCheque.userClick();
        break;
    }
  });
}

}  // namespace

std::vector<ActionImpl> chequeActions() {
  return {
      {"cheques: novo cheque", newCheque},
      {"cheques: depositar", depositCheques},
      {"cheques: baixar título do cheque", [](Clerk& c) { chequeTitles(c, false); }},
      {"cheques: estorno de título", [](Clerk& c) { chequeTitles(c, true); }},
      {"cheques: estorno, devolução, pagto ou exclusão", chequeOccurrence},
  };
}

}  // namespace lumenar::app::walk
