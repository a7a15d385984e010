// The walk's shared screen steps (shop_walk_screens.h).
#include "tests/app/shop_walk_screens.h"

#include <algorithm>
#include <set>

#include "core/state.h"
#include "finance/receivables/formctarec.h"
#include "platform/base/codepage.h"
#include "finance/recebecx/frmrecebecx.h"
#include "platform/base/datetime.h"
#include "finance/titles/terminal_marks.h"
#include "platform/db/value.h"
#include "registrations/products/formproduto.h"

namespace lumenar::app::walk {

// A field the row doesn't carry and a null one both read as 0.00, so callers can add and compare
// without asking first. A value that is there comes back with two decimals.
Decimal ListRow::money(const std::string& field) const {
  const auto found = values.find(field);
  if (found == values.end() || db::isNull(found->second)) return Decimal::fromScaled(0, 2);
  return db::toDecimal(found->second, 2);
}
std::int64_t ListRow::number(const std::string& field) const {
  const auto found = values.find(field);
  return found == values.end() || db::isNull(found->second) ? 0 : db::toInt64(found->second);
}
std::string ListRow::text(const std::string& field) const {
  const auto found = values.find(field);
  return found == values.end() ? std::string() : db::toText(found->second);
}

// Walks the live query with its own cursor, so whatever is bound to it moves along until the final
// first(). The query must have a CODIGO field, whose null reads as 0. A closed or empty query
// gives no rows and its cursor is not touched. The rows are copies: they outlive a new search on
// the same query.
std::vector<ListRow> rowsOf(db::Query& q, const std::vector<std::string>& fields) {
  std::vector<ListRow> rows;
  if (!q.active() || q.isEmpty()) return rows;
  for (q.first(); !q.eof(); q.next()) {
    ListRow r;
    r.recNo = q.recNo();
    r.codigo = q.fieldByName("CODIGO").isNull() ? 0 : q.fieldByName("CODIGO").asInt64();
    for (const std::string& f : fields) r.values[f] = q.fieldByName(f).value();
    rows.push_back(std::move(r));
  }
  q.first();
  return rows;
}

// Shuffles a copy and keeps its head, so no row comes twice and the caller's order stays. With 5
// rows and `most` 3, below(3) gives 0 to 2 and so 1 to 3 rows are kept; with 2 rows and `most` 3,
// 1 or 2. `most` must be at least 1.
std::vector<ListRow> someRows(Rng& rng, const std::vector<ListRow>& rows, int most) {
  if (rows.empty()) return {};
  std::vector<ListRow> shuffled = rows;
  rng.shuffle(shuffled);
  const int n = 1 + rng.below(std::min<int>(most, static_cast<int>(rows.size())));
  shuffled.resize(static_cast<std::size_t>(n));
  return shuffled;
}

int terminalNo(Clerk& c) { return finance::terminalNumber(c.w.session().state.vterminal).value_or(0); }

SaleRows saleRows(Clerk& c, std::int64_t pedido, std::int64_t title) {
  SaleRows s;
  db::Query q(c.w.tr(), "venda");
  // Order numbers 0 and 1 don't count as a sale: for them only the title asked is found, and the
  // second query finds no lines. One select with "or" also keeps a title that matches both ways
  // from being listed twice.
  q.setSql("select codigo from contarec where (pedido=:p and :p > 1) or codigo=:t");
  q.setParam("p", pedido);
  q.setParam("t", title);
  for (q.open(); !q.eof(); q.next()) s.titles.push_back(q.fieldByName("CODIGO").asInt64());
  q.close();
  q.setSql("select codigo from itenspedido where pedido=:p and :p > 1");
  q.setParam("p", pedido);
  for (q.open(); !q.eof(); q.next()) s.lines.push_back(q.fieldByName("CODIGO").asInt64());
  return s;
}

// Asks the database about each title and passes over those still there, so the caller may hand in
// the whole sale after a partial cancellation. A receivable that held 50.00 is booked as
// cashIn(-50.00), a payable as cashOut(-50.00).
void titlesGone(Clerk& c, char side, const std::vector<std::int64_t>& titles, const std::string& how) {
  const std::string exists =
      std::string("select count(*) from ") + (side == 'R' ? "contarec" : "contapag") + " where codigo=:c";
  for (std::int64_t t : titles) {
    if (count(c, exists, {{"c", t}}) != 0) continue;
    const test::TitleRef ref{side, t};
    // Read before release(ref) below, since this amount is what goes back.
    const Decimal back = c.heldFor(ref);
    if (side == 'R')
      c.cashIn(-back);
    else
      c.cashOut(-back);
    if (!back.isZero()) c.did(test::describe(ref) + " " + how + " devolve " + brMoney(back));
    c.release(ref);
    c.deletes(side, t);
  }
  c.entriesOf(side);
}

void saleGone(Clerk& c, const SaleRows& was, const std::string& how) {
  titlesGone(c, 'R', was.titles, how);
  // Lines are checked one by one as well: only those really missing are reported as deletions.
  for (std::int64_t line : was.lines)
    if (count(c, "select count(*) from itenspedido where codigo=:c", {{"c", line}}) == 0) c.deletes('L', line);
}

void listEveryTitle(finance::TFormctarec& r) {
  r.framereceber.userSelectPage(r.tscontroles);
  if (r.tmotivo.visible()) r.btnconf.userClick();
  for (forms::Edit* e : {&r.edpedido, &r.editpesquisa, &r.edregistro, &r.edcodcli}) e->clear();
  if (!r.oppercta.checked()) r.oppercta.userClick();
  if (!r.opper1.checked()) r.opper1.userClick();
  // The period is wide, not open: a title dated more than 800 days from today is not listed.
  r.PeriodoI.userSetDate(addDays(today(), -800));
  r.PeriodoF.userSetDate(addDays(today(), 800));
  if (!r.opsit3.checked()) r.opsit3.userClick();
  r.btnpesq.userClick();
}

// False means the text may not have gone in. For a text box the click has to succeed and the focus
// has to arrive, because a click can be taken while the box left keeps the focus; typing then
// would skip what leaving that box checks.
bool retype(forms::Control& box, const std::string& text) {
  auto* edit = dynamic_cast<forms::TextControl*>(&box);
  if (!edit) return box.userType(text);
  // A click moves the focus as the clerk's mouse does (the box left may
  // refuse what it holds, with its message).
  if (!box.focused() && (!box.userClick() || !box.focused())) return false;
  return edit->userSetText(text);
}

bool pickAny(Rng& rng, forms::DBLookupComboBox& box) {
  const int n = box.itemCount();
  if (n == 0) return false;
  return box.userSelect(rng.below(n));
}

// Types one entry per round until the dialog closes itself, reading back after each "Ok" what was
// taken. `out` is filled along the way, so after giving up, `accepted` still tells what the
// earlier entries added up to.
void classify(Clerk& c, finance::TFrmRecebeCx& d, int parts, Classified& out) {
  out.opened = true;
  // Bank and portfolio: one the screen offers, mostly the shop's own cash.
  if (c.rng.chance(60)) {
    // If the list has no such item, any bank is picked instead.
    if (!d.vbco.userSelectText("Caixa interno")) pickAny(c.rng, d.vbco);
  } else {
    pickAny(c.rng, d.vbco);
  }
  if (d.vcar.itemCount() > 0) pickAny(c.rng, d.vcar);
  out.portfolio = d.vcar.text();
  for (forms::DBLookupComboBox* box : {&d.vgpo, &d.vsub1, &d.vsub2})
    if (box->text().empty()) pickAny(c.rng, *box);
  // The box that shows also decides, further down, which column of caixa the typed amount is
  // checked against: credito for rvlcre, debito for rvldeb.
  forms::DBEdit& amount = d.rvlcre.visible() ? d.rvlcre : d.rvldeb;
  // What is left to classify: the first offer less what "Realizado" took
  // (a refused text stays in the box, so the box no longer says it).
  const Decimal firstOffer = Decimal::parse(amount.text()).value_or(Decimal::fromScaled(0, 2));
  // The dialog closes when its entries reach the total; each round types one.
  for (int round = 0; round < 12 && d.modalResult() == forms::ModalResult::None; ++round) {
    if (c.rng.chance(8)) {
      c.did("desistiu na classificação");
      d.BitBtn2.userClick();  // "Sair"
      out.gaveUp = true;
      return;
    }
    // A new entry the desk proposes without a classification (a title that
    // carries none, as a renegotiation's may): the cashier picks one.
    if (d.vbco.text().empty()) pickAny(c.rng, d.vbco);
    if (d.vcar.text().empty() && d.vcar.itemCount() > 0) pickAny(c.rng, d.vcar);
    for (forms::DBLookupComboBox* box : {&d.vgpo, &d.vsub1, &d.vsub2})
      if (box->text().empty()) pickAny(c.rng, *box);
    // Worked out anew each round from the first offer: with 100.00 offered and 40.00 realized,
    // 60.00 is left. A refused entry leaves "Realizado" as it was, so the same amount is due
    // again.
    const Decimal left = firstOffer - Decimal::parse(d.vlpago.text()).value_or(Decimal::fromScaled(0, 2));
    Decimal sound = left;
    if (parts > 1 && left > Decimal::fromScaled(1, 2)) {
      // A part: some of what is left, in whole cents.
      const std::int64_t cents = left.rescaled(2).raw();
      // A part always leaves at least one cent for a later entry: with 60.00 left, cents is 6000,
      // below(5999) gives 0 to 5998 and the part is 0.01 to 59.99. The cap holds a part to
      // 10000.00 and keeps the bound within an int.
      sound = Decimal::fromScaled(1 + c.rng.below(static_cast<int>(std::min<std::int64_t>(cents - 1, 1000000))), 2);
      // Counted when the part is chosen, not when it is taken: a refused text uses up a part too.
      // Once parts is down to 1, each round offers all that is left.
      --parts;
    }
    // Bad input now and then, never in the last rounds: the cashier gets it right.
    const Typed typed = typeAmount(c.rng, sound, round == 0 ? 30 : round < 6 ? 10 : 0);
    // Each "Ok" the dialog takes writes one entry: the one between the entries before and after it.
    const std::int64_t last = count(c, "select coalesce(max(codigo), 0) from caixa");
    // Shared with the check registered below, which needs a bound known only after "Ok". Until
    // then it equals `last`, so the range "after last, up to upto" is empty; if "Ok" writes
    // nothing it stays empty, and no older entry is mistaken for this one.
    auto upto = std::make_shared<std::int64_t>(last);
    const std::string column = &amount == &d.rvlcre ? "credito" : "debito";
    c.typedInto("caixa." + column + " da classificação", typed, [=](db::Transaction& tr) {
      return storedBy("select first 1 " + column + " from caixa where codigo > :a and codigo <= :b order by codigo",
                      {{"a", last}, {"b", *upto}})(tr);
    });
    retype(amount, typed.text);
    // Taken after the typing, so a message raised by moving the focus is not put down to "Ok".
    const std::size_t before = c.w.dialogs.shown.size();
    d.BitBtn1.userClick();  // "Ok"
    *upto = count(c, "select coalesce(max(codigo), 0) from caixa");
    const std::vector<std::string> told = c.w.dialogs.messagesSince(before);
    // What the entries took so far, as "Realizado" shows it.
    out.accepted = Decimal::parse(d.vlpago.text()).value_or(Decimal::fromScaled(0, 2));
    c.did("classificou " + std::string(typed.kind) + " \"" + typed.text + "\"" +
          (told.empty() ? "" : " (\"" + told.back().substr(0, 60) + "\")"));
  }
  // Leaves through "Sair" so that the modal window does not stay open after the last round.
  if (d.modalResult() == forms::ModalResult::None) {
    c.broken("a classificação do caixa não fechou em 12 lançamentos");
    d.BitBtn2.userClick();
    out.gaveUp = true;
  }
}

// Lists all pending titles, picks one as the target, perhaps lists again around it, and hands
// `steps` the rows last read. Nothing pending declines the step and `steps` is not run.
void pendingOnSlipPage(Clerk& c, bool narrow,
                       const std::function<void(finance::TFormctarec&, const std::vector<ListRow>&)>& steps,
                       int receivedPercent) {
  fromMenu<finance::TFormctarec>(c, &core::Tmenu1::btp3, "TFormctarec", [&](finance::TFormctarec& r) {
    r.framereceber.userSelectPage(r.tscontroles);
    if (r.tmotivo.visible()) r.btnconf.userClick();
    // What an earlier search left on the filter page (a bank, a seller, the
    // remittance file) the clerk clears first ("Filtro").
    r.pgfiltro.userSelectPage(r.tsperiodo);
    r.BitBtn7.userClick();
    const auto list = [&](const std::string& order, const std::string& client) {
      for (forms::Edit* e : {&r.editpesquisa, &r.edregistro}) e->clear();
      r.edpedido.setText(order);
      r.edcodcli.setText(client);
      if (!r.oppercta.checked()) r.oppercta.userClick();
      if (!r.opper1.checked()) r.opper1.userClick();
      r.PeriodoI.userSetDate(addDays(today(), -800));
      r.PeriodoF.userSetDate(addDays(today(), 800));
      if (!r.opsit1.checked()) r.opsit1.userClick();
      r.btnpesq.userClick();
      return rowsOf(r.qrecebe, {"PEDIDO", "VALOR", "CODCLI", "CODCAIXA", "NOSSONUMERO", "CARTBANCO"});
    };
    std::vector<ListRow> rows = list("", "");
    if (rows.empty()) return c.decline("nenhum título pendente");
    // Titles received at the desk wait for their portfolio: the clerk mostly lists others.
    std::vector<ListRow> free;
    // number() reads null as 0, so a title with no CODCAIXA counts as free too.
    for (const ListRow& t : rows)
      if (t.number("CODCAIXA") == 0) free.push_back(t);
    // A copy: listing again below replaces the rows it was picked from.
    const ListRow target = c.rng.pick(free.empty() || c.rng.chance(receivedPercent) ? rows : free);
    // With `narrow`, 0 and 1 list the target's order, 2 its client and 3 leaves the full list; a
    // target without an order falls from 0 or 1 to its client. Without `narrow` the value is 3, so
    // the full list stays.
    if (const int how = narrow ? c.rng.below(4) : 3; how < 2 && target.number("PEDIDO") != 0) {
      rows = list(std::to_string(target.number("PEDIDO")), "");
      c.did("pedido " + std::to_string(target.number("PEDIDO")));
    } else if (how < 3) {
      rows = list("", std::to_string(target.number("CODCLI")));
      c.did("cliente " + std::to_string(target.number("CODCLI")));
    }
    r.pgfiltro.userSelectPage(r.tsboletos);
    bool own = false;  // titles of the shop's own portfolio, which issues no slips
    for (const ListRow& t : rows) own = own || t.number("CARTBANCO") == 1;
    if (narrow && !rows.empty() && c.rng.chance(own ? 80 : 30)) {
      // A collecting bank's portfolio (now and then the shop's own, which issues no slips).
      const std::vector<ListRow> portfolios = [&] {
        db::Query q(c.w.tr(), "carteiras");
        q.setSql("select c.codigo, c.banco, c.nome, b.nome banconome, b.codantes from carteira c join banco b on "
                 "b.codigo=c.banco order by c.codigo");
        q.open();
        return rowsOf(q, {"BANCO", "NOME", "BANCONOME", "CODANTES"});
      }();
      std::vector<ListRow> collecting;
      // Portfolios with other codes get in one time in ten each, so the list can end up empty and
      // the assignment is then skipped.
      for (const ListRow& p : portfolios)
        if (p.text("CODANTES") == "237" || p.text("CODANTES") == "341" || c.rng.chance(10)) collecting.push_back(p);
      if (!collecting.empty()) {
        const ListRow& p = c.rng.pick(collecting);
        // When the name can't be selected in the box, the key is set directly; the portfolio below
        // does the same.
        if (!r.bcoboleto.userSelectText(p.text("BANCONOME"))) r.bcoboleto.setKeyValue(db::Value{p.number("BANCO")});
        if (!r.cartboleto.userSelectText(p.text("NOME"))) r.cartboleto.setKeyValue(db::Value{p.codigo});
        // The answer has to be in place before the click, which is what raises the question.
        c.answer("Deseja realmente definir o banco e carteira", true);
        c.did("banco e carteira " + p.text("NOME") + " para os listados");
        r.BitBtn27.userClick();
        // The rows are copies, so they are read again to show the bank and portfolio just given.
        rows = rowsOf(r.qrecebe, {"PEDIDO", "VALOR", "CODCLI", "CODCAIXA", "NOSSONUMERO", "CARTBANCO"});
      }
    }
    steps(r, rows);
  });
}

std::string placed(const std::vector<std::pair<int, std::string>>& fields) {
  std::string line;
  for (const auto& [from, utf8] : fields) {
    // Converted before measuring, because columns count bytes of the written code page: "ção"
    // takes 5 bytes in UTF-8 but 3 in WIN1252.
    const std::string v = utf8ToWin1252(utf8);
    const std::size_t at = static_cast<std::size_t>(from - 1);
    // Grows the line only as far as needed: "AB" at 1 and "C" at 5 give "AB", two blanks and "C".
    // The line ends with its furthest value, and a later field overwrites an earlier one it
    // overlaps. Columns start at 1; 0 would wrap around.
    if (line.size() < at + v.size()) line.resize(at + v.size(), ' ');
    line.replace(at, v.size(), v);
  }
  return line;
}

// 42 in width 5 gives "00042". A number longer than the width is not cut: 12345 in width 3 stays
// "12345" and would shift what follows it.
std::string digits(std::int64_t n, int width) {
  std::string t = std::to_string(n);
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(t.size()))), '0') + t;
}

// Skips 0 to n-1 rows in column order, so the same draw on the same data gives the same row. Table
// and column go into the SQL as they are and must be plain identifiers.
std::int64_t anyCode(Clerk& c, const std::string& table, const char* column) {
  const std::int64_t n = count(c, "select count(*) from " + table);
  if (n == 0) return 0;
  return count(c, "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(n))) + " " + column + " from " +
                      table + " order by " + column);
}

// Only registers the steps, so call it before the action that opens the window.
void pickProduct(Clerk& c) {
  whenOpened<registrations::TFormproduto>(c, "TFormproduto", [&](registrations::TFormproduto& f) {
    const std::string name = db::toText(
        db::selectValue(c.w.tr(), "select nome from produtos where codigo=:c", {{"c", anyCode(c, "produtos")}}));
    retype(f.editpesquisa, name.substr(0, std::min<std::size_t>(name.size(), 4)));
    f.btnpesquisar.userClick();
    const std::size_t listed = f.listedCodes().size();
    if (listed == 0 || c.rng.chance(5)) return c.did("nenhum produto escolhido");
    // Other products may share the same first letters, so the row chosen need not be the product
    // whose name was searched.
    f.dbgrid1.userDblClickRow(c.rng.below(static_cast<int>(listed)));
  });
}

bool saleLinesPage(Clerk& c, finance::TFormctarec& r, const std::string& pedido) {
  r.framereceber.userSelectPage(r.tscontroles);
  for (forms::Edit* e : {&r.edcodcli, &r.editpesquisa, &r.edregistro}) e->clear();
  // Unlike listEveryTitle, the period filter is switched off here, so the sale is found whatever
  // its dates.
  if (r.oppercta.checked()) r.oppercta.userClick();
  if (!r.opsit3.checked()) r.opsit3.userClick();
  r.edpedido.userSetText(pedido);
  r.btnpesq.userClick();
  if (!r.qrecebe.active() || r.qrecebe.isEmpty()) {
    c.decline("a venda não está listada");
    return false;
  }
  // The row is selected before the page changes, so that the items page opens on the sale's first
  // title.
  r.dbreceber.userSelectRow(0);
  r.framereceber.userSelectPage(r.tsitens);
  return true;
}

}  // namespace lumenar::app::walk
