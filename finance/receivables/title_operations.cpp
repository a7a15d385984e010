/*
 * Marks, settles, reverses, reassigns and deletes receivable titles, the rows of contarec,
 * together with the sale lines in itenspedido that share their pedido. A mark is the terminal's
 * number in selecionai: the toggles write it, and the sums and the settlement find their titles by
 * it. Most branches turn on isRealSale, which decides whether an operation reaches one title or
 * the whole sale. A deletion needs planDeletion asked first, because the two functions that delete
 * do not check for invoices themselves. The work runs inside the caller's transaction, and a
 * reversal or deletion handles the cash along with the title.
 */
#include "finance/receivables/title_operations.h"

#include <stdexcept>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "core/funcoes/line_stock.h"
#include "core/funcoes/sale_transfer.h"
#include "finance/receivables/batch_edits.h"
#include "finance/titles/cash_entry.h"
#include "finance/titles/cash_giveback.h"
#include "platform/base/codepage.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "finance/receivables/row_values.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/slip_parts.h"
#include "finance/titles/title_settlement.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

using rows::intOf;
using rows::dateOf;

db::Value dateOrNull(const std::optional<Date>& d) { return d ? db::Value{*d} : db::Value{}; }
// Pads each part to two digits, so 9:05:03 gives 09:05:03.
std::string timeText(const Time& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

}  // namespace

// The given title alone decides the new state, even when the whole sale is written: if it carries
// this terminal's mark the sale's titles are all cleared, otherwise all take the mark. A title
// marked by terminal 3 and toggled from terminal 7 counts as unmarked here, so it ends up with 7
// and the result is true.
bool toggleMark(db::Transaction& tr, std::int64_t title, int terminal, bool wholeSale) {
  const db::Value mark = db::selectValue(tr, "select selecionai from contarec where codigo=:vcod", {{"vcod", title}});
  const std::int64_t pedido =
      db::toInt64(db::selectValue(tr, "select coalesce(pedido, 0) from contarec where codigo=:vcod", {{"vcod", title}}));
  const bool marked = !db::isNull(mark) && db::toInt64(mark) == terminal;
  const bool sale = wholeSale && isRealSale(pedido);
  // Both conditions use the parameter name vped, so the updates below stay the same whether the
  // key bound is the sale's or the title's.
  const std::string where = sale ? " where contarec.pedido=:vped" : " where contarec.codigo=:vped";
  const db::Value key = sale ? db::Value{pedido} : db::Value{title};
  if (marked)
    db::execute(tr, "update contarec set selecionai=null" + where, {{"vped", key}});
  else
    db::execute(tr, "update contarec set selecionai=:vtermi" + where, {{"vtermi", std::int64_t{terminal}}, {"vped", key}});
  return !marked;
}

// Marks just this title in contarec, but the lines of its whole sale follow the state it ended in.
// The other titles of the sale keep the marks they had.
bool toggleTitleAndLines(db::Transaction& tr, std::int64_t title, int terminal) {
  const bool marked = toggleMark(tr, title, terminal, false);
  const std::int64_t pedido =
      db::toInt64(db::selectValue(tr, "select coalesce(pedido, 0) from contarec where codigo=:vcod", {{"vcod", title}}));
  if (isRealSale(pedido))
    db::execute(tr, "update itenspedido set itenspedido.selecionai=:vtermi where itenspedido.pedido=:vped",
                {{"vtermi", marked ? db::Value{std::int64_t{terminal}} : db::Value{}}, {"vped", pedido}});
  return marked;
}

// Toggles many titles by lists of keys instead of one statement per title. The plan is made before
// the first update, from the marks as they stood, and the lambda defines what counts as marked:
// this terminal's number, so null or another terminal's number leads to marking.
void toggleTitlesAndLines(db::Transaction& tr, std::span<const std::int64_t> titles, int terminal) {
  const TogglePlan plan = planToggle(tr, titles, "selecionai", [terminal](const db::Field& f) {
    return !f.isNull() && f.asInt64() == terminal;
  });
  const db::NamedValues number{{"vtermi", std::int64_t{terminal}}};
  db::executeForKeys(tr, "update contarec set selecionai=:vtermi where codigo in (:keys)", plan.mark, number);
  db::executeForKeys(tr, "update contarec set selecionai=null where codigo in (:keys)", plan.unmark);
  db::executeForKeys(tr, "update itenspedido set itenspedido.selecionai=:vtermi where itenspedido.pedido in (:keys)",
                     plan.markSales, number);
  db::executeForKeys(tr, "update itenspedido set itenspedido.selecionai=null where itenspedido.pedido in (:keys)",
                     plan.unmarkSales);
}

void clearTerminalMarks(db::Transaction& tr, int terminal) { releaseTerminalMarks(tr, terminal); }

std::string settlementNote(const Actor& who) {
  return "Bx User " + std::to_string(who.userCode) + " " + toBr(who.now.date) + " " + timeText(who.now.time);
}

// Reads the titles this terminal has marked, optionally just the open ones or those of one
// company. The join leaves out a title whose client has no row in clientes. The order text is
// placed in the statement as it stands, not bound, so it must be a valid list of columns for these
// two tables.
std::vector<SettledTitle> markedTitles(db::Transaction& tr, int terminal, const std::string& order, bool openOnly,
                                       std::optional<std::int64_t> onlyCompany) {
  db::Query q(tr, "marcados");
  q.setSql(
      "select contarec.* from contarec join clientes on contarec.codcli=clientes.codigo where "
      "contarec.selecionai=:vtermi" +
      (openOnly ? " and " + emptyDateSql("contarec.baixa") : std::string()) +
      std::string(onlyCompany ? " and contarec.empresa=:vempresa" : "") + " order by " + order);
  q.paramByName("vtermi").setAsInteger(terminal);
  if (onlyCompany) q.paramByName("vempresa").setAsInteger(*onlyCompany);
  q.open();
  std::vector<SettledTitle> titles;
  for (; !q.eof(); q.next()) {
    SettledTitle t;
    t.codigo = intOf(q, "CODIGO");
    t.pedido = intOf(q, "PEDIDO");
    t.codcli = intOf(q, "CODCLI");
    t.empresa = intOf(q, "EMPRESA");
    t.nota = intOf(q, "NOTA");
    t.valor = q.fieldByName("VALOR").asDecimal();
    t.desconto = q.fieldByName("DESCONTO").asDecimal();
    t.nossonumero = q.fieldByName("NOSSONUMERO").asString();
    t.obs = q.fieldByName("OBS").asString();
    t.emissao = dateOf(q, "EMISSAO");
    t.vencto = dateOf(q, "VENCTO");
    titles.push_back(std::move(t));
  }
  return titles;
}

// Locks the marked open titles, reads them, settles them by code and then stamps the note on them.
// The list returned holds the titles as they were before settling.
std::vector<SettledTitle> settleMarked(db::Transaction& tr, int terminal, Date date, const Actor& who,
                                       const std::string& order, std::optional<std::int64_t> onlyCompany) {
  const std::string scope = " where contarec.selecionai=:vtermi and " + emptyDateSql("contarec.baixa") +
                            std::string(onlyCompany ? " and contarec.empresa=:vempresa" : "");
  db::NamedValues params{{"vtermi", std::int64_t{terminal}}};
  if (onlyCompany) params.emplace_back("vempresa", *onlyCompany);
  // Locks every row first: a title another workstation is changing throws
  // the lock conflict before anything is settled.
  db::execute(tr, "update contarec set selecionai=selecionai" + scope, params);
  // Must be read before settleTitles runs: the query asks for an empty baixa, so titles already
  // settled would no longer be found.
  std::vector<SettledTitle> open = markedTitles(tr, terminal, order, true, onlyCompany);
  std::vector<std::int64_t> codes;
  db::Query q(tr, "abaixar");
  // The exists test matches the join in markedTitles, so a title without a client row is neither
  // listed nor settled. Both queries share the same scope, which keeps the two sets equal.
  q.setSql("select contarec.codigo from contarec" + scope +
           " and exists (select 1 from clientes where clientes.codigo=contarec.codcli)");
  for (const auto& [name, value] : params) q.setParam(name, value);
  for (q.open(); !q.eof(); q.next()) codes.push_back(q.fieldByName("CODIGO").asInt64());
  q.close();
  // No money moves here: a title received at the desk is settled as its
  // portfolio compensates it, still naming who took its money.
  const SettledTitles done =
      settleTitles(tr, TitleSide::Receivable, codes, SettlingRoad::Compensation, SettleStamp{date, who.userCode});
  // Only the titles settleTitles reports as settled get the note, cut to 100 characters.
  db::executeForKeys(tr, "update contarec set contarec.obsimp=:vobs where codigo in (:keys)", done.settled,
                     {{"vobs", utf8Substr(settlementNote(who), 0, 100)}});
  return open;
}

// Adds up what the terminal has marked, settled titles included, since baixa is not tested here.
// When nothing is marked, SQL's sum gives one row with nulls, and the tests below then leave the
// fields at their defaults.
MarkedSums markedSums(db::Transaction& tr, int terminal) {
  db::Query q(tr, "qsomar");
  q.setSql(
      "select sum(contarec.valor)  valortotal,sum(contarec.desconto) totdesc from contarec where "
      "selecionai=:vtermi");
  q.paramByName("vtermi").setAsInteger(terminal);
  q.open();
  MarkedSums sums;
  if (!q.fieldByName("VALORTOTAL").isNull()) sums.valortotal = q.fieldByName("VALORTOTAL").asDecimal();
  if (!q.fieldByName("TOTDESC").isNull()) sums.totdesc = q.fieldByName("TOTDESC").asDecimal();
  return sums;
}

std::string reversalDescription(std::int64_t pedido, std::int64_t codigo, const std::string& userName) {
  const std::size_t blank = userName.find(' ');
  // Keeps the first name with the blank after it, or the whole name when it has no blank. For sale
  // 12, title 345 and user "Ana Lima" the text ends in "12/345 Ana " with the trailing blank.
  const std::string name = blank == std::string::npos ? userName : userName.substr(0, blank + 1);
  return std::string(kReceivableReversal) + std::to_string(pedido) + "/" + std::to_string(codigo) + " " + name;
}

// Copies the fields later steps need, so the snapshot can still be used once the row is gone;
// deleteWholeSale writes its records from it after deleting the title. The result is empty when no
// title has this code.
std::optional<TitleSnapshot> readTitle(db::Transaction& tr, std::int64_t title) {
  db::Query q(tr, "titulo");
  q.setSql("select * from contarec where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(title);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  TitleSnapshot t;
  t.codigo = title;
  t.pedido = intOf(q, "PEDIDO");
  t.codcli = intOf(q, "CODCLI");
  t.vendedor = intOf(q, "VENDEDOR");
  t.empresa = intOf(q, "EMPRESA");
  t.grupocta = intOf(q, "GRUPOCTA");
  t.ctagrupo = intOf(q, "CTAGRUPO");
  t.subctagpo = intOf(q, "SUBCTAGPO");
  t.bancocart = intOf(q, "BANCOCART");
  t.cartbanco = intOf(q, "CARTBANCO");
  t.condpagto = intOf(q, "CONDPAGTO");
  t.valor = q.fieldByName("VALOR").asDecimal();
  t.emissao = dateOf(q, "EMISSAO");
  return t;
}

// Gives a cash entry the title's accounts, portfolio and company, with today as all three dates.
// No amount, description or reason is set; the caller adds what it needs before inserting.
CashEntry titleLogEntry(const TitleSnapshot& t, const Actor& who, std::int64_t registro) {
  CashEntry e;
  e.cadastro = e.vencimento = e.baixa = who.now.date;
  e.grupo = t.grupocta;
  e.conta = t.ctagrupo;
  e.subconta = t.subctagpo;
  e.banco = t.bancocart;
  e.carteira = t.cartbanco;
  e.pagto = t.condpagto;
  e.empresa = t.empresa;
  e.registro = registro;
  e.pedinterno = who.terminal;
  return e;
}

// Leaves with Missing or Open before anything is written. The text in taken is filled only on the
// way to Done, so a caller must not read it after the other two results.
Reversal reverseSettlement(db::Transaction& tr, std::int64_t title, const Actor& who, std::string* taken) {
  const std::optional<TitleSnapshot> t = readTitle(tr, title);
  if (!t) return Reversal::Missing;
  const db::Value baixa = db::selectValue(tr, "select baixa from contarec where codigo=:vcod", {{"vcod", title}});
  const bool settled = !isEmptyDate(baixa);
  // A title received at the counter or the cash desk may stay open while
  // its money is in the cash: reversing it gives that money back too.
  if (!settled && heldEntries(tr, TitleSide::Receivable, title).empty()) return Reversal::Open;
  GiveBackBy by;
  by.descricao = reversalDescription(t->pedido, title, who.userName);
  by.obs = "Usuario " + std::to_string(who.userCode) + " Cancelado Baixa " + toBr(who.now.date) + " " +
           timeText(who.now.time) + " ";
  by.day = who.now.date;
  by.terminal = who.terminal;
  // What the bank's payment added to the slip goes with its settlement: read
  // again, the payment adds it again.
  const SlipPartsTaken parts = takeBackSlipParts(tr, title);
  if (taken) *taken = parts.text();
  reopenTitle(tr, TitleSide::Receivable, title, by);
  return Reversal::Done;
}

// Decides how far a deletion reaches, without writing. An invoice or coupon on the title itself
// stops it first; for a real sale, one on any of its lines stops it too. A title with no nota
// whose sale has a single line with nota 88 is therefore Invoiced.
DeletionPlan planDeletion(db::Transaction& tr, std::int64_t title) {
  const std::optional<TitleSnapshot> t = readTitle(tr, title);
  if (!t) return DeletionPlan::Missing;
  // True when the count is above zero. A null nota or cupom fails the SQL comparison, so it counts
  // as not issued.
  const auto issued = [&](const char* sql, std::int64_t key) {
    return db::toInt64(db::selectValue(tr, sql, {{"vkey", key}})) > 0;
  };
  if (issued("select count(*) from contarec where codigo=:vkey and (nota>0 or cupom>0)", title))
    return DeletionPlan::Invoiced;
  if (!isRealSale(t->pedido)) return DeletionPlan::Alone;
  if (issued("select count(*) from itenspedido where pedido=:vkey and (nota>0 or cupom>0)", t->pedido))
    return DeletionPlan::Invoiced;
  // A sale number without lines leaves nothing else to remove, so the title goes by itself.
  if (!issued("select count(*) from itenspedido where pedido=:vkey", t->pedido)) return DeletionPlan::Alone;
  return DeletionPlan::WholeSale;
}

// Drops the title's cash first and the row last. The snapshot is taken beforehand because the
// description of the money given back carries the sale's number; it shows 0 when the title was not
// found.
void deleteTitle(db::Transaction& tr, std::int64_t title, const Actor& who) {
  const std::optional<TitleSnapshot> t = readTitle(tr, title);
  const std::int64_t one[] = {title};
  dropTitlesCash(tr, TitleSide::Receivable, one, [&](std::int64_t) {
    GiveBackBy by;
    by.descricao = std::string(kReceivableReversal) + std::to_string(t ? t->pedido : 0) + "/" + std::to_string(title);
    by.obs = who.terminal + " " + who.userName;
    by.day = who.now.date;
    by.terminal = who.terminal;
    return by;
  });
  db::execute(tr, "delete from contarec where codigo=:vcod", {{"vcod", title}});
}

bool hasSaleMotives(db::Transaction& tr) {
  return db::toInt64(db::selectValue(tr, "select count(*) from cancelamotivo where cancelamotivo.tipo='Ped'")) > 0;
}

// Removes every title and line of the sale, then records the cancellation in cancelaos and in a
// cash entry. Whatever the later steps need is collected first: the products from the lines and
// the codes from the titles, as neither could be queried after the deletes. The products come back
// distinct and in ascending order.
std::vector<std::int64_t> deleteWholeSale(db::Transaction& tr, const TitleSnapshot& t, std::int64_t motivo,
                                          const Actor& who, const std::function<void(std::int64_t)>& recalc) {
  std::set<std::int64_t> products;
  {
    db::Query lines(tr, "linhas");
    lines.setSql("select distinct produto from itenspedido where pedido=:vped");
    lines.paramByName("vped").setAsInteger(t.pedido);
    lines.open();
    for (; !lines.eof(); lines.next()) products.insert(intOf(lines, "PRODUTO"));
  }
  // The sale's cash history goes with it: the entries of its titles, and
  // not those of a payable that happens to carry the same number; money it
  // shared with another sale's title is given back, that title's stays.
  std::vector<std::int64_t> codes;
  {
    db::Query titles(tr, "titulosvenda");
    titles.setSql("select codigo from contarec where pedido=:vped");
    titles.paramByName("vped").setAsInteger(t.pedido);
    for (titles.open(); !titles.eof(); titles.next()) codes.push_back(intOf(titles, "CODIGO"));
  }
  dropTitlesCash(tr, TitleSide::Receivable, codes, [&](std::int64_t title) {
    GiveBackBy by;
    by.descricao = std::string(kReceivableReversal) + std::to_string(t.pedido) + "/" + std::to_string(title);
    by.obs = who.terminal + " " + who.userName;
    by.motivo = motivo;
    by.day = who.now.date;
    by.terminal = who.terminal;
    return by;
  });
  db::execute(tr, "delete from contarec where pedido=:vped", {{"vped", t.pedido}});
  // Its transfer to another company goes with it, the stock it moved too.
  core::dropSaleTransfer(tr, t.pedido);
  db::execute(tr, "delete from itenspedido where pedido=:vped", {{"vped", t.pedido}});
  // Runs after the lines and the transfer are gone, so a recalculation that reads them no longer
  // counts this sale. Each product is passed once, however many lines had it.
  for (std::int64_t p : products)
    if (recalc) recalc(p);

  db::execute(tr,
              "insert into cancelaos (motivo, valor, dataos, datacancela, vendedor, cliente, usuario, numorc, "
              "terminal, tipo) values (:vmot, :vval, :vdataos, :vdatac, :vvend, :vcli, :vuser, :vnum, :vterm, "
              "'Ped.Venda')",
              {{"vmot", motivo},
               {"vval", t.valor.rescaled(2)},
               {"vdataos", dateOrNull(t.emissao)},
               {"vdatac", who.now.date},
               {"vvend", t.vendedor},
               {"vcli", t.codcli},
               {"vuser", who.userCode},
               {"vnum", t.pedido},
               {"vterm", utf8Substr(who.terminal, 0, 15)}});
  // The entry is created with registro 0; the deleted title is named in the description instead,
  // as in "Ped Exc Ped 12/345/User 7 Ana".
  CashEntry e = titleLogEntry(t, who, 0);
  e.descricao = "Ped Exc Ped " + std::to_string(t.pedido) + "/" + std::to_string(t.codigo) + "/User " +
                std::to_string(who.userCode) + " " + utf8Substr(who.userName, 0, 10);
  e.obs = who.terminal + " " + who.userName;
  e.motivo = motivo;
  insertCashEntry(tr, e);
  return {products.begin(), products.end()};
}

// Copies a value changed on a title to all lines of its sale; without a real sale there are no
// lines to reach and nothing happens.
void propagateToLines(db::Transaction& tr, std::int64_t pedido, LineField field, const db::Value& value) {
  if (!isRealSale(pedido)) return;
  // Company and condition can be refused for a documented sale. The check throws before any update
  // of this call, so the lines are not left half changed; carrier and load skip it.
  if (field == LineField::Company || field == LineField::Condition)
    if (const std::string held = documentedSaleRefusal(tr, pedido); !held.empty()) throw std::runtime_error(held);
  const db::NamedValues params = {{"vval", value}, {"vped", pedido}};
  switch (field) {
    case LineField::Carrier:
      db::execute(tr, "update itenspedido set entregador=:vval where itenspedido.pedido=:vped", params);
      return;
    case LineField::Load:
      // An empty load is not copied: the lines keep the one they have.
      if (db::toText(value).empty()) return;
      db::execute(tr, "update itenspedido set carga=:vval where itenspedido.pedido=:vped", params);
      return;
    case LineField::Company:
      db::execute(tr, "update itenspedido set itenspedido.empresa=:vval where itenspedido.pedido=:vped", params);
      return;
    case LineField::Condition: {
      // Whether stock moves is read from the new condition, not the one the lines still carry, and
      // the sale's stock letter is set from it before the lines take the new code.
      const std::string moves = db::toText(
          db::selectValue(tr, "select movestoque from condpagto where codigo=:vval", {{"vval", value}}));
      core::setSaleStockLetter(tr, pedido, core::conditionMovesStock(moves));
      db::execute(tr, "update itenspedido set itenspedido.codpagto=:vval where itenspedido.pedido=:vped", params);
      return;
    }
  }
}

// On a real sale the client changes for all its titles and lines, not just for the title given, so
// that one sale does not end up with two clients. If titles 1, 2 and 3 belong to sale 50, changing
// title 2 changes all three. A title outside a sale changes alone, and an unknown one changes
// nothing.
void changeClient(db::Transaction& tr, std::int64_t title, std::int64_t client) {
  const std::optional<TitleSnapshot> t = readTitle(tr, title);
  if (!t) return;
  if (!isRealSale(t->pedido)) {
    db::execute(tr, "update contarec set contarec.codcli=:vccli where contarec.codigo=:vcod",
                {{"vccli", client}, {"vcod", title}});
    return;
  }
  db::execute(tr, "update itenspedido set itenspedido.codcli=:vccli where itenspedido.pedido=:vped",
              {{"vccli", client}, {"vped", t->pedido}});
  db::execute(tr, "update contarec set contarec.codcli=:vccli where contarec.pedido=:vped",
              {{"vccli", client}, {"vped", t->pedido}});
}

}  // namespace lumenar::finance
