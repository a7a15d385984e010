/*
 * Spreads one amount received from a client over a list of open receivable titles, in list order,
 * inside the caller's transaction. The read helpers load the titles and answer questions about the
 * open ones (clients, sum, already received at the desk), and the text helpers build the messages
 * and notes. settleGeneral locks and rereads the titles, compares them with what the user was
 * shown, then settles whole titles, splits at most one, and books the cash entry with its shares.
 * A refusal comes back as an outcome in the result, and the terminal's marks are released only
 * when the settlement goes through.
 */
#include "finance/receivables/general_settlement.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "finance/receivables/row_values.h"
#include "finance/titles/cash_entry.h"
#include "finance/titles/cash_shares.h"
#include "finance/titles/commission_rule.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/receivable_title.h"
#include "finance/titles/title_settlement.h"
#include "platform/base/codepage.h"
#include "platform/base/number_format.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr const char* kMoneyMask = "#,###,##0.00;-#,###,##0.00;0.00";
constexpr std::size_t kObsLength = 200;

Decimal cents(const Decimal& v) { return v.rescaled(2); }

// The open titles of both reads are the same ones, in the same order, at the
// same values, and received at the desk alike.
bool sameOpenTitles(const std::vector<GeneralSettlementTitle>& now, const std::vector<GeneralSettlementTitle>& shown) {
  // Compared as ordered lists, because the payment is handed out in that order: the same titles in
  // another order could settle different ones. Values are brought to two decimals first, and
  // settled titles are left out on both sides.
  std::vector<std::tuple<std::int64_t, Decimal, bool>> a, b;
  for (const GeneralSettlementTitle& t : now)
    if (t.open) a.emplace_back(t.codigo, cents(t.valor), t.receivedAtDesk);
  for (const GeneralSettlementTitle& t : shown)
    if (t.open) b.emplace_back(t.codigo, cents(t.valor), t.receivedAtDesk);
  return a == b;
}

}  // namespace

std::vector<GeneralSettlementTitle> readListedTitles(db::Transaction& tr, std::span<const std::int64_t> titles) {
  // Rows are gathered by code first, so the result follows the caller's order whatever order the
  // database returns them in. A code with no row is skipped.
  std::map<std::int64_t, GeneralSettlementTitle> read;
  const std::string sql = "select codigo, pedido, codcli, valor, vencto, baixa, quitacomissao, iif(" +
                          paidAwaitingSql(TitleSide::Receivable) +
                          ", 1, 0) recebido from contarec where codigo in (:keys)";
  db::selectForKeys(tr, sql, titles, [&](db::Query& q) {
    GeneralSettlementTitle t;
    t.codigo = rows::intOf(q, "CODIGO");
    t.pedido = rows::intOf(q, "PEDIDO");
    t.codcli = rows::intOf(q, "CODCLI");
    t.valor = rows::decOf(q, "VALOR");
    t.vencto = rows::dateOf(q, "VENCTO");
    t.open = isOpen(rows::dateOf(q, "BAIXA"));
    t.receivedAtDesk = rows::intOf(q, "RECEBIDO") == 1;
    t.blockedCommission = rows::textOf(q, "QUITACOMISSAO") == comissao::kBloqueado;
    read[t.codigo] = t;
  });
  std::vector<GeneralSettlementTitle> ordered;
  ordered.reserve(read.size());
  for (std::int64_t code : titles) {
    const auto found = read.find(code);
    if (found == read.end()) continue;
    ordered.push_back(found->second);
    read.erase(found);  // a title listed twice counts once
  }
  return ordered;
}

std::vector<std::int64_t> openTitlesClients(const std::vector<GeneralSettlementTitle>& titles) {
  // Each client appears once, in the order of its first open title. An empty result means no title
  // is open, which is how settleGeneral tests for it.
  std::vector<std::int64_t> clients;
  for (const GeneralSettlementTitle& t : titles)
    if (t.open && std::find(clients.begin(), clients.end(), t.codcli) == clients.end()) clients.push_back(t.codcli);
  return clients;
}

Decimal openTitlesSum(const std::vector<GeneralSettlementTitle>& titles) {
  // Starts at 0.00, so a list without open titles sums to zero. Titles of negative value lower the
  // sum.
  Decimal sum = Decimal::fromScaled(0, 2);
  for (const GeneralSettlementTitle& t : titles)
    if (t.open) sum += t.valor;
  return sum;
}

std::vector<std::int64_t> openTitlesReceived(const std::vector<GeneralSettlementTitle>& titles) {
  std::vector<std::int64_t> received;
  for (const GeneralSettlementTitle& t : titles)
    if (t.open && t.receivedAtDesk) received.push_back(t.codigo);
  return received;
}

std::string generalReceivedRefusal(const std::vector<std::int64_t>& titles) {
  return receivedAtDeskText(
      titles,
      " e fica em aberto até a compensação da carteira: não é recebido de novo. Nada foi baixado: pesquise os "
      "títulos sem ele.",
      " e ficam em aberto até a compensação da carteira: não são recebidos de novo. Nada foi baixado: pesquise os "
      "títulos sem eles.");
}

std::string generalNothingToReceive(const Decimal& sum) {
  return "Os títulos em aberto da lista somam " + formatWithMask(kMoneyMask, sum) +
         ": não há valor a receber. A baixa geral recebe o pagamento do cliente; pague as devoluções pelo caixa.";
}

std::string splitNewNote(const Decimal& paid, Date date) {
  return " Dif pagto de " + formatWithMask(kMoneyMask, paid) + " Dia " + toBr(date);
}

std::string splitSettledNote(const Decimal& formerValue) {
  return " Parcial Vl Original " + formatWithMask(kMoneyMask, formerValue);
}

std::int64_t settleInPart(db::Transaction& tr, std::int64_t codigo, const Decimal& formerValue, const Decimal& paid,
                          Date date) {
  // With a title of 80.00 and 50.00 paid, the difference is 30.00. Both notes are appended to the
  // same former text, read before the split, and each result is cut to kObsLength.
  const Decimal difference = cents(formerValue) - cents(paid);
  const std::string obs = db::toText(
      db::selectValue(tr, "select coalesce(obs, '') from contarec where codigo=:vcod", {{"vcod", codigo}}));
  const std::int64_t split =
      splitOnPayment(tr, codigo, cents(paid), difference, utf8Substr(obs + splitSettledNote(formerValue), 0, kObsLength),
                     utf8Substr(obs + splitNewNote(paid, date), 0, kObsLength), date);
  return split;
}

GeneralSettlementResult settleGeneral(db::Transaction& tr, std::span<const std::int64_t> titles,
                                      const GeneralSettlement& how) {
  // Locks every listed row before reading it again.
  db::executeForKeys(tr, "update contarec set selecionai=selecionai where codigo in (:keys)", titles);
  const std::vector<GeneralSettlementTitle> listed = readListedTitles(tr, titles);

  GeneralSettlementResult result;
  if (openTitlesClients(listed).empty()) {
    result.outcome = GeneralOutcome::NothingOpen;
    return result;
  }
  // A title already received at the desk stops the whole settlement, even when the user's list
  // showed it that way too.
  if (!sameOpenTitles(listed, how.shown) || !openTitlesReceived(listed).empty()) {
    result.outcome = GeneralOutcome::Changed;
    return result;
  }
  // What is still to be handed out. Receiving 100.00 for titles of 60.00, -10.00 and 80.00 leaves
  // 40.00, then 50.00, so the third title is paid 50.00 in part. A negative title counts as whole
  // and raises the rest; once the rest is zero the loop stops and later titles stay open.
  Decimal rest = how.received;
  std::vector<std::int64_t> whole;
  std::optional<GeneralSettlementTitle> partial;
  for (const GeneralSettlementTitle& t : listed) {
    if (!t.open) continue;
    if (cents(rest) <= Decimal::fromScaled(0, 2)) break;
    if (cents(rest) >= cents(t.valor)) {
      whole.push_back(t.codigo);
      result.settled.push_back({t.codigo, t.pedido, t.vencto, t.valor, false});
      rest -= t.valor;
    } else {
      // The rest is not reduced here: it stays as the amount this title takes, and the split and
      // the booking below rely on that.
      partial = t;
      result.settled.push_back({t.codigo, t.pedido, t.vencto, cents(rest), true});
      break;
    }
  }

  if (!settleTitles(tr, TitleSide::Receivable, whole, SettlingRoad::TakesMoney, SettleStamp{how.date}).refused.empty()) {
    // The settled lines were filled in before the titles were written, so they are cleared to keep
    // the result from reporting payments that were refused.
    result.outcome = GeneralOutcome::Changed;
    result.settled.clear();
    return result;
  }
  // Blocked commissions are released on the titles settled whole and on their sales' lines.
  std::vector<std::int64_t> released, sales;
  // A title paid in part keeps its commission blocked. Each sale is listed once, however many of
  // its titles were settled.
  for (const GeneralSettlementTitle& t : listed) {
    if (!t.blockedCommission || std::find(whole.begin(), whole.end(), t.codigo) == whole.end()) continue;
    released.push_back(t.codigo);
    if (isRealSale(t.pedido) && std::find(sales.begin(), sales.end(), t.pedido) == sales.end()) sales.push_back(t.pedido);
  }
  releaseCommission(tr, released);
  db::executeForKeys(tr, "update itenspedido set " + commission::keepPaid("comissaostatus", "'L'") +
                             " where pedido in (:keys)",
                     sales);

  if (partial) {
    // In the example above, 80.00 less 50.00 leaves 30.00 as the value reported with the split
    // title.
    result.splitValue = cents(partial->valor) - cents(rest);
    result.splitTitle = settleInPart(tr, partial->codigo, partial->valor, cents(rest), how.date);
  }
  result.booked = Decimal::fromScaled(0, 2);
  for (const GeneralSettlementResult::Line& l : result.settled) result.booked += cents(l.paid);
  // Money left after every open title is paid is booked as well: 100.00 received for a single
  // title of 60.00 books 60.00 plus 40.00. With a partial title the rest is already in its line,
  // so adding it again would count it twice.
  if (!partial && cents(rest) > Decimal::fromScaled(0, 2)) result.booked += cents(rest);
  if (how.cashEntry) {
    // Works on a copy whose credit is replaced by the booked total, so the amount the caller put
    // there is not used.
    CashEntry entry = *how.cashEntry;
    entry.credito = result.booked;
    result.cashEntry = insertCashEntry(tr, entry);
    // Each title's share is what it took; the surplus goes with the last one.
    std::vector<TitleShare> shares;
    for (const GeneralSettlementResult::Line& l : result.settled) shares.push_back({l.codigo, cents(l.paid)});
    recordShares(tr, TitleSide::Receivable, std::span<const std::int64_t>(&*result.cashEntry, 1), shares);
  }
  if (how.terminal) releaseTerminalMarks(tr, *how.terminal, ReleasedMarks::Titles);
  return result;
}

}  // namespace lumenar::finance
