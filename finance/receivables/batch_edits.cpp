/*
 * Applies batch changes to a list of receivable titles through key-list SQL, inside the
 * transaction it is given. The toggles and the interest charge first read rows and sort the keys
 * into groups, then update the groups; the plainer operations put their condition straight into
 * the update. Titles that fail a condition are skipped without an error, and some operations
 * report them by count or by list. The last function copies product tax codes between two
 * databases and also updates by groups of keys.
 */
#include "finance/receivables/batch_edits.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "finance/receivables/title_operations.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/receivable_title.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

const std::string kOpen(kOpenTitle);

// The titles given whose value a fiscal document states: those of a sale
// with a document (fiscal_hold.h), and those of no sale carrying one of their own.
std::vector<std::int64_t> documentedTitles(db::Transaction& tr, std::span<const std::int64_t> titles) {
  // Remembers the answer per sale, so documentedSaleRefusal is asked once for a sale with several
  // listed titles.
  std::map<std::int64_t, bool> saleHeld;
  std::set<std::int64_t> found;
  db::selectForKeys(tr,
                    "select codigo, coalesce(pedido, 0) pedido, iif(coalesce(nota, 0) > 0 or coalesce(cupom, 0) > 0 or "
                    "char_length(trim(coalesce(chavenfe, ''))) = 44, 1, 0) documento from contarec where codigo in "
                    "(:keys)",
                    titles, [&](db::Query& q) {
                      const std::int64_t pedido = q.fieldByName("PEDIDO").asInt64();
                      bool held = q.fieldByName("DOCUMENTO").asInt64() == 1;
                      // For a real sale the sale's answer replaces the title's own: a number on
                      // the title does not count by itself.
                      if (isRealSale(pedido)) {
                        const auto known = saleHeld.find(pedido);
                        held = known != saleHeld.end()
                                   ? known->second
                                   : saleHeld.emplace(pedido, !documentedSaleRefusal(tr, pedido).empty()).first->second;
                      }
                      if (held) found.insert(q.fieldByName("CODIGO").asInt64());
                    });
  // Walks the list given, which keeps the caller's order; erase makes a title listed twice come
  // out once.
  std::vector<std::int64_t> out;
  for (std::int64_t t : titles)
    if (found.erase(t)) out.push_back(t);
  return out;
}

// The sales (real ones) of the titles given, as a sub-select over the key list.
constexpr const char* kSalesOfTitles =
    "(select contarec.pedido from contarec where contarec.pedido>1 and contarec.codigo in (:keys))";

}  // namespace

// Reads the marks first and decides in list order, whatever order the rows come back in. If titles
// 1 (marked) and 2 (unmarked) share real sale 50, the list 1, 2 puts sale 50 in markSales and the
// list 2, 1 puts it in unmarkSales. markColumn goes into the SQL text as it is, so it must be a
// column name from code, not user input.
TogglePlan planToggle(db::Transaction& tr, std::span<const std::int64_t> titles, const char* markColumn,
                      const std::function<bool(const db::Field&)>& mine) {
  struct Read {
    bool marked;
    std::int64_t pedido;
  };
  std::map<std::int64_t, Read> read;
  const std::string sql = std::string("select codigo, ") + markColumn +
                          " marca, coalesce(pedido, 0) pedido from contarec where codigo in (:keys)";
  db::selectForKeys(tr, sql, titles, [&](db::Query& q) {
    read[q.fieldByName("CODIGO").asInt64()] = {mine(q.fieldByName("MARCA")), q.fieldByName("PEDIDO").asInt64()};
  });
  TogglePlan plan;
  std::map<std::int64_t, bool> saleMarked;  // by sale: the outcome of its last listed title
  for (std::int64_t title : titles) {
    const auto found = read.find(title);
    if (found == read.end()) continue;  // deleted meanwhile: nothing to toggle
    const bool marks = !found->second.marked;
    (marks ? plan.mark : plan.unmark).push_back(title);
    if (isRealSale(found->second.pedido)) saleMarked[found->second.pedido] = marks;
  }
  for (const auto& [pedido, marks] : saleMarked) (marks ? plan.markSales : plan.unmarkSales).push_back(pedido);
  return plan;
}

// Only open titles without a remittance file are updated. The result ignores keys no longer in the
// table: 10 given, 9 existing and 6 updated gives 3.
std::int64_t cancelSlips(db::Transaction& tr, std::span<const std::int64_t> titles) {
  const std::int64_t cleared = db::executeForKeys(
      tr,
      "update contarec set contarec.nossonumero=null,contarec.nossonumbanco=null,contarec.boleto=null,"
      "contarec.dtboleto=null where contarec.codigo in (:keys) and " + kOpen +
          " and (contarec.arqrem is null or contarec.arqrem='')",
      titles);
  const std::int64_t existing =
      db::countForKeys(tr, "select count(*) from contarec where contarec.codigo in (:keys)", titles);
  return existing - cleared;
}

void moveDueDates(db::Transaction& tr, std::span<const std::int64_t> titles, Date due) {
  db::executeForKeys(tr, "update contarec set contarec.vencto=:vvencto where contarec.codigo in (:keys) and " + kOpen,
                     titles, {{"vvencto", due}});
}

// The code is set on the client, not the title: one owed title in the list is enough, and a client
// with no owed title in the list is left alone.
void setClientsBlock(db::Transaction& tr, std::span<const std::int64_t> titles, std::string_view code) {
  db::executeForKeys(tr,
                     "update clientes set clientes.bloqueio=:vbloq where clientes.codigo in (select contarec.codcli "
                     "from contarec where contarec.codigo in (:keys) and " + kOpen + " and not " +
                         paidAwaitingSql(TitleSide::Receivable) + ")",
                     titles, {{"vbloq", std::string(code)}});
}

// Unlike the due date change there is no open-title condition here, so settled titles take the new
// bank and portfolio too.
void setBankAndPortfolio(db::Transaction& tr, std::span<const std::int64_t> titles, std::int64_t bank,
                         std::int64_t portfolio) {
  db::executeForKeys(tr, "update contarec set bancocart=:vbco,cartbanco=:vcart where contarec.codigo in (:keys)", titles,
                     {{"vbco", bank}, {"vcart", portfolio}});
}

void setCommissionStatus(db::Transaction& tr, std::span<const std::int64_t> titles, std::string_view letter) {
  const db::NamedValues status{{"vstat", std::string(letter)}};
  // The lines first: the sub-select reads the titles' sales.
  db::executeForKeys(tr,
                     std::string("update itenspedido set itenspedido.comissaostatus=:vstat where itenspedido.pedido "
                                 "in ") + kSalesOfTitles,
                     titles, status);
  db::executeForKeys(tr, "update contarec set contarec.quitacomissao=:vstat where contarec.codigo in (:keys)", titles,
                     status);
}

TextMarkOutcome toggleTextMarks(db::Transaction& tr, std::span<const std::int64_t> titles,
                                const std::string& terminalName) {
  const TogglePlan plan = planToggle(tr, titles, "seleciona", [&](const db::Field& f) {
    // A title marked by another terminal counts as unmarked, so this toggle takes it over instead
    // of clearing it.
    return !f.isNull() && f.asString() == terminalName;
  });
  const db::NamedValues name{{"vsel", terminalName}};
  db::executeForKeys(tr, "update contarec set contarec.seleciona=:vsel where contarec.codigo in (:keys)", plan.mark,
                     name);
  db::executeForKeys(tr, "update contarec set contarec.seleciona=null where contarec.codigo in (:keys)", plan.unmark);
  db::executeForKeys(tr, "update itenspedido set itenspedido.seleciona=:vsel where itenspedido.pedido in (:keys)",
                     plan.markSales, name);
  db::executeForKeys(tr, "update itenspedido set itenspedido.seleciona=null where itenspedido.pedido in (:keys)",
                     plan.unmarkSales);
  return {static_cast<std::int64_t>(plan.mark.size()), static_cast<std::int64_t>(plan.unmark.size())};
}

void toggleTitlesAndPrintLines(db::Transaction& tr, std::span<const std::int64_t> titles, int terminal) {
  const TogglePlan plan = planToggle(tr, titles, "selecionai", [terminal](const db::Field& f) {
    return !f.isNull() && f.asInt64() == terminal;
  });
  const db::NamedValues number{{"vtermi", std::int64_t{terminal}}};
  db::executeForKeys(tr, "update contarec set selecionai=:vtermi where codigo in (:keys)", plan.mark, number);
  db::executeForKeys(tr, "update contarec set selecionai=null where codigo in (:keys)", plan.unmark);
  // Purchase lines and lines already on an invoice are never touched.
  const std::string lines =
      " where itenspedido.pedido in (:keys) and itenspedido.vd<>'C' and (itenspedido.nota=0 or itenspedido.nota is "
      "null)";
  db::executeForKeys(tr,
                     "update itenspedido set selecionai=:vtermi,imprime='S',unitario2=unitario,total2=total,"
                     "qtde2=qtde" + lines,
                     plan.markSales, number);
  db::executeForKeys(tr,
                     "update itenspedido set selecionai=null,imprime=null,unitario2=unitario,total2=total,"
                     "qtde2=qtde" + lines,
                     plan.unmarkSales);
}

// First sets aside the titles that must keep their value, then counts those without room, and last
// charges the rest in one update. Running it twice on the same day charges once, because charged
// titles then fall due tomorrow and no longer meet the date condition.
InterestCharge chargeInterestAndFine(db::Transaction& tr, std::span<const std::int64_t> listed, Date today) {
  InterestCharge out;
  out.received = receivedAtDesk(tr, listed);
  out.documented = documentedTitles(tr, listed);
  std::set<std::int64_t> leftOut(out.received.begin(), out.received.end());
  leftOut.insert(out.documented.begin(), out.documented.end());
  db::selectForKeys(tr,
                    "select codigo from contarec where codigo in (:keys) and contarec.quitacomissao='Q' and " + kOpen +
                        " and contarec.vencto<=:vhoje",
                    listed, [&](db::Query& q) { out.paidCommission.push_back(q.fieldByName("CODIGO").asInt64()); },
                    {{"vhoje", today}});
  std::erase_if(out.paidCommission, [&](std::int64_t t) { return leftOut.contains(t); });
  leftOut.insert(out.paidCommission.begin(), out.paidCommission.end());
  std::vector<std::int64_t> titles;
  for (std::int64_t t : listed)
    if (!leftOut.contains(t)) titles.push_back(t);
  const std::string mark(kUpdatedMark);
  // Searches without the leading space of the mark, so a mark at the very start of a trimmed OBS
  // is still found.
  const std::string charged = "coalesce(contarec.obs,'') containing '" + mark.substr(1) + "'";
  // The former value as the mark writes it: "1234,56".
  const std::string formerValue = "replace(cast(contarec.valor as varchar(24)),'.',',')";
  const std::string markText = "'" + mark + "' || " + formerValue;
  // The mark has 20 characters and "1234,56" has 7, so with that value an OBS of up to 173
  // characters still takes it.
  const std::string room = "char_length(coalesce(contarec.obs,'') || " + markText + ") <= 200";
  const std::string due = " where contarec.codigo in (:keys) and " + kOpen + " and contarec.vencto<=:vhoje";
  const db::NamedValues when{{"vhoje", today}, {"vamanha", addDays(today, 1)}};
  const std::int64_t noRoom = db::countForKeys(
      tr, "select count(*) from contarec" + due + " and not " + charged + " and not " + room, titles, when);
  // A title without a matching portfolio, or with a null rate, gets 0 through the coalesce in
  // of(), so its value does not grow but its due date still moves.
  const std::string portfolio = "(select carteira.%s from carteira where carteira.codigo=contarec.cartbanco)";
  const auto of = [&](const char* column) {
    std::string s = portfolio;
    s.replace(s.find("%s"), 2, column);
    return "coalesce(" + s + ",0)";
  };
  // A value of 200,00 due on the 10th and charged on the 12th counts 3 days: at 1 % a day that is
  // 6,00, and a fine of 5,00 makes 211,00, with "200,00" noted in OBS. Charged again on the 13th,
  // its new due day, it gains one day's interest, 2,11, and no fine. The expressions need the old
  // VALOR and VENCTO, as standard SQL gives them.
  db::executeForKeys(
      tr,
      "update contarec set contarec.valor=round(contarec.valor + contarec.valor*" + of("jurosdia") +
          "/100*(cast(:vhoje as date)-contarec.vencto+1) + (case when " + charged + " then 0 else " + of("multa") +
          " end), 2), contarec.vencto=:vamanha, contarec.obs=(case when " + charged +
          " then contarec.obs else coalesce(contarec.obs,'') || " + markText + " end)" + due + " and (" + charged +
          " or " + room + ")",
      titles, when);
  out.noRoom = noRoom;
  return out;
}

CodesCopy copyPisCofinsCodes(db::Transaction& main, db::Transaction& backup) {
  // One update per pair of codes over the products that share it.
  std::map<std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>, std::vector<std::int64_t>> byCodes;
  db::Query q(backup, "bkprodutos");
  q.setSql("select codigo, codstpis, codstcofins from produtos");
  const auto code = [&q](const char* column) {
    const db::Field& f = q.fieldByName(column);
    // Null stays apart from 0 as a key and is written back as null, so a product without a code in
    // the backup loses its code in the main database.
    return f.isNull() ? std::nullopt : std::optional<std::int64_t>(f.asInt64());
  };
  for (q.open(); !q.eof(); q.next())
    byCodes[{code("CODSTPIS"), code("CODSTCOFINS")}].push_back(q.fieldByName("CODIGO").asInt64());
  CodesCopy done;
  for (const auto& [codes, products] : byCodes) {
    const auto value = [](const std::optional<std::int64_t>& v) { return v ? db::Value{*v} : db::Value{}; };
    done.copied += db::executeForKeys(main, "update produtos set codstpis=:vpis, codstcofins=:vcofins where codigo in (:keys)",
                                      products, {{"vpis", value(codes.first)}, {"vcofins", value(codes.second)}});
  }
  // Rows of the main database minus rows updated: 100 products with 97 updated gives 3. A product
  // found only in the backup updates nothing and does not count.
  done.missing = db::toInt64(db::selectValue(main, "select count(*) from produtos")) - done.copied;
  return done;
}

}  // namespace lumenar::finance
