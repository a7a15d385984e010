#include "finance/titles/title_settlement.h"

#include <algorithm>
#include <set>

#include "finance/titles/cash_giveback.h"
#include "finance/titles/commission_rule.h"
#include "finance/titles/desk_receipt.h"
#include "platform/base/capped_list.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

// How many titles a refusal names before it counts the rest.
constexpr std::size_t kSettledTitlesNamed = 10;

// The columns a title paid in part gives the title that carries its rest. The
// rest is of the same fiscal document as the title: its coupon, its keys, the
// note's day and environment go with it, or the sale would read as covered by
// a second document.
constexpr const char* kSplitColumns =
    "grupocta, ctagrupo, subctagpo, bancocart, cartbanco, vendedor, emissao, vencto, comissao, desconto, entrega, "
    "condpagto, empresa, nota, boleto, codcli, dupl, pedido, orcamento, quitacomissao, tabela, cupom, tipodesc, "
    "pedinterno, confirmaentrega, parcela, chavenfe, chavesat, dtnota, tpambnota";
// The columns a difference title copies from the title settled.
constexpr const char* kDifferenceColumns =
    "grupocta, ctagrupo, subctagpo, bancocart, cartbanco, vendedor, emissao, vencto, condpagto, empresa, codcli, "
    "pedido, orcamento, dtboleto";

std::string titleTable(TitleSide side) { return side == TitleSide::Receivable ? "contarec" : "contapag"; }
std::string deskMarkOf(TitleSide side) { return side == TitleSide::Receivable ? "selecionai" : "seleciona"; }

std::string settledSql(const std::string& table) { return standingDateSql(table + ".baixa"); }

// The titles among those given that are settled, in their order, once each.
std::vector<std::int64_t> settledAmong(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> titles,
                                       std::optional<Date> onlyOn = std::nullopt) {
  const std::string table = titleTable(side);
  std::set<std::int64_t> found;
  db::NamedValues params;
  std::string sql = "select codigo from " + table + " where codigo in (:keys) and " + settledSql(table);
  if (onlyOn) {
    sql += " and " + table + ".baixa=:von";
    params.emplace_back("von", *onlyOn);
  }
  db::selectForKeys(
      tr, sql, titles, [&](db::Query& q) { found.insert(q.fieldByName("CODIGO").asInt64()); }, params);
  std::vector<std::int64_t> out;
  for (std::int64_t t : titles)
    if (found.erase(t)) out.push_back(t);
  return out;
}

std::string settledRefusal(TitleSide side, const std::vector<std::int64_t>& titles) {
  CappedList named(kSettledTitlesNamed);
  for (std::int64_t t : titles) named.add(std::to_string(t));
  const bool one = titles.size() == 1;
  if (side == TitleSide::Receivable)
    return one ? "O título " + named.joined() + " já está baixado: não é recebido de novo."
               : "Os títulos " + named.joined() + " já estão baixados: não são recebidos de novo.";
  return one ? "A conta a pagar " + named.joined() + " já está baixada: não é paga de novo."
             : "As contas a pagar " + named.joined() + " já estão baixadas: não são pagas de novo.";
}

enum class SettledWith { NoMoney, AwaitedMoney, ItsMoney };
// What a settled title's money tells of the road that settled it. Nothing in
// the cash book: a road without money. Money a desk took (CODCAIXA names
// who) into portfolios that settle later: a compensation settled it. Any
// other money in the cash book came with the settlement itself. The entries
// holding it are added to `entries`.
SettledWith settledWith(db::Transaction& tr, TitleSide side, std::int64_t title, std::vector<std::int64_t>& entries) {
  const std::vector<HeldEntry> held = heldEntries(tr, side, title);
  if (held.empty()) return SettledWith::NoMoney;
  const std::string table = titleTable(side);
  const bool named = db::toInt64(db::selectValue(
                         tr, "select coalesce(codcaixa, 0) from " + table + " where codigo=:c", {{"c", title}})) > 0;
  bool atOnce = false;
  for (const HeldEntry& h : held) {
    entries.push_back(h.codigo);
    atOnce = atOnce || db::toText(db::selectValue(tr, "select baixar from carteira where codigo=:c",
                                                  {{"c", h.carteira}})) == "S";
  }
  return named && !atOnce ? SettledWith::AwaitedMoney : SettledWith::ItsMoney;
}

std::string settledWithMoneyRefusal(TitleSide side, const std::vector<std::int64_t>& titles,
                                    std::vector<std::int64_t> entries) {
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  CappedList named(kSettledTitlesNamed), held(kSettledTitlesNamed);
  for (std::int64_t t : titles) named.add(std::to_string(t));
  for (std::int64_t e : entries) held.add(std::to_string(e));
  const bool one = titles.size() == 1;
  const std::string where = (entries.size() == 1 ? " (lançamento " : " (lançamentos ") + held.joined() + ")";
  if (side == TitleSide::Receivable)
    return (one ? "O título " + named.joined() + " foi baixado" : "Os títulos " + named.joined() + " foram baixados") +
           " com o dinheiro recebido no caixa" + where + ": este estorno não " + (one ? "o" : "os") +
           " reabre. Faça o \"Estorno\" " + (one ? "do título" : "de cada título") +
           " no Contas a Receber ou no Caixa, que devolve esse dinheiro. Nada foi estornado.";
  return (one ? "A conta a pagar " + named.joined() + " foi baixada"
              : "As contas a pagar " + named.joined() + " foram baixadas") +
         " com o dinheiro pago pelo caixa" + where + ": este estorno não " + (one ? "a" : "as") +
         " reabre. Faça o \"Estorno\" " + (one ? "da conta" : "de cada conta") +
         " no Contas a Pagar ou no Caixa, que devolve esse dinheiro. Nada foi estornado.";
}

// A receivable reopened is no longer settled by the cheques that stood
// behind it: they may go.
void forgetSettlingCheques(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> titles) {
  if (side == TitleSide::Receivable) db::executeForKeys(tr, "delete from chequetitulo where titulo in (:keys)", titles);
}

}  // namespace

TitleState titleState(db::Transaction& tr, TitleSide side, std::int64_t title) {
  const std::string table = titleTable(side);
  const db::Value settled = db::selectValue(
      tr, "select iif(" + settledSql(table) + ", 1, 0) from " + table + " where codigo=:c", {{"c", title}});
  if (db::isNull(settled)) return TitleState::Missing;
  if (db::toInt64(settled) == 1) return TitleState::Settled;
  const std::int64_t one[] = {title};
  return paidAwaiting(tr, side, one).empty() ? TitleState::Open : TitleState::PaidAwaiting;
}

SettledTitles settleTitles(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> titles, SettlingRoad road,
                           const SettleStamp& stamp) {
  SettledTitles out;
  if (titles.empty()) return out;
  if (road == SettlingRoad::TakesMoney) {
    out.refused = paidAwaiting(tr, side, titles);
    if (!out.refused.empty()) return out;
  }
  // Only the open rows are written (and so locked): a settled title keeps its
  // day, and a road that finds nothing to settle holds no row.
  const std::string table = titleTable(side), open = emptyDateSql(table + ".baixa");
  std::set<std::int64_t> found;
  db::selectForKeys(tr, "select codigo from " + table + " where codigo in (:keys) and " + open, titles,
                    [&](db::Query& q) { found.insert(q.fieldByName("CODIGO").asInt64()); });
  for (std::int64_t t : titles)
    if (found.erase(t)) out.settled.push_back(t);
  db::NamedValues params{{"vbx", stamp.day}};
  std::string sql = "update " + table + " set baixa=:vbx";
  if (stamp.user > 0) {
    // Whoever took the title's money at the desk stays named.
    sql += ", codcaixa=coalesce(nullif(codcaixa, 0), cast(:vuser as integer))";
    params.emplace_back("vuser", stamp.user);
  }
  db::executeForKeys(tr, sql + " where codigo in (:keys) and " + open, out.settled, params);
  return out;
}

void releaseCommission(db::Transaction& tr, std::span<const std::int64_t> titles) {
  db::executeForKeys(
      tr, "update contarec set " + commission::keepPaid("quitacomissao", "'L'") + " where codigo in (:keys)", titles);
}

std::int64_t splitOnPayment(db::Transaction& tr, std::int64_t title, const Decimal& paid, const Decimal& rest,
                            const std::string& settledObs, const std::string& newObs, Date day) {
  // The rest is open, so it names nobody who took its money.
  const std::int64_t split = db::toInt64(
      db::executeReturning(tr,
                           std::string("insert into contarec (") + kSplitColumns + ", valor, obs) select " +
                               kSplitColumns + ", :vvl, :vobs from contarec where codigo=:vcod returning codigo",
                           {{"vvl", rest}, {"vobs", newObs}, {"vcod", title}}));
  db::execute(tr, "update contarec set valor=:vvl, obs=:vobs where codigo=:vcod",
              {{"vvl", paid}, {"vobs", settledObs}, {"vcod", title}});
  const std::int64_t settled[] = {title};
  settleTitles(tr, TitleSide::Receivable, settled, SettlingRoad::Compensation, SettleStamp{day});
  return split;
}

std::int64_t addSettledDifference(db::Transaction& tr, std::int64_t title, const Decimal& difference, Date day) {
  return db::toInt64(db::executeReturning(
      tr,
      std::string("insert into contarec (") + kDifferenceColumns + ", baixa, valor, obs, parcela) select " +
          kDifferenceColumns +
          ", :b, :v, 'diferença de recebimento boleto', '01/01' from contarec where codigo=:c returning codigo",
      {{"b", day}, {"v", difference}, {"c", title}}));
}

SettlementUndone undoSettlement(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> titles,
                                std::optional<Date> onlyOn) {
  SettlementUndone out;
  if (titles.empty()) return out;
  const std::vector<std::int64_t> settled = settledAmong(tr, side, titles, onlyOn);
  std::vector<std::int64_t> holding, free, withMoney, entries;
  for (std::int64_t t : settled) {
    switch (settledWith(tr, side, t, entries)) {
      case SettledWith::NoMoney:
        free.push_back(t);
        break;
      case SettledWith::AwaitedMoney:
        holding.push_back(t);
        break;
      case SettledWith::ItsMoney:
        withMoney.push_back(t);
        break;
    }
  }
  if (!withMoney.empty()) {
    out.refusal = settledWithMoneyRefusal(side, withMoney, entries);
    return out;
  }
  const std::string table = titleTable(side);
  // A title still holding the desk's money goes back to waiting for its
  // portfolio: nobody may take that money again until its "Estorno".
  db::executeForKeys(tr, "update " + table + " set baixa=null where codigo in (:keys)", holding);
  db::executeForKeys(tr, "update " + table + " set baixa=null, codcaixa=null where codigo in (:keys)", free);
  forgetSettlingCheques(tr, side, settled);
  out.reopened = settled;
  return out;
}

void clearSettlement(db::Transaction& tr, TitleSide side, std::int64_t title) {
  db::execute(tr, "update " + titleTable(side) + " set baixa=null, codcaixa=null where codigo=:c", {{"c", title}});
  const std::int64_t one[] = {title};
  forgetSettlingCheques(tr, side, one);
}

std::string settleAtDesk(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> entries,
                         std::span<const TitleShare> shares, const DeskStamp& stamp) {
  std::vector<std::int64_t> titles;
  for (const TitleShare& s : shares) titles.push_back(s.title);
  if (const std::vector<std::int64_t> settled = settledAmong(tr, side, titles); !settled.empty())
    return settledRefusal(side, settled);
  if (const std::vector<std::int64_t> paid = paidAwaiting(tr, side, titles); !paid.empty())
    return paidAwaitingRefusal(side, paid);
  recordShares(tr, side, entries, shares);
  db::NamedValues params;
  std::string sql;
  if (side == TitleSide::Receivable) {
    sql = "update contarec set bancocart=:vbco, cartbanco=:vcart, codcaixa=:vuser";
    params = {{"vbco", stamp.banco}, {"vcart", stamp.carteira}, {"vuser", stamp.user}};
    if (stamp.settlesOn) {
      sql += ", baixa=:vbx";
      params.emplace_back("vbx", *stamp.settlesOn);
    }
  } else if (stamp.settlesOn) {
    sql = "update contapag set baixa=:vbx";
    params = {{"vbx", *stamp.settlesOn}};
  } else {
    // Paid through a portfolio that settles later, the payable stays open
    // naming who paid it, as a receipt does.
    sql = "update contapag set codcaixa=:vuser";
    params = {{"vuser", stamp.user}};
  }
  db::executeForKeys(tr, sql + " where codigo in (:keys)", titles, params);
  return {};
}

void lockDeskMarks(db::Transaction& tr, TitleSide side, const db::Value& mark) {
  const std::string column = deskMarkOf(side);
  db::execute(tr, "update " + titleTable(side) + " set " + column + "=" + column + " where " + column + "=:m",
              {{"m", mark}});
}

std::int64_t releaseSettledDeskMarks(db::Transaction& tr, TitleSide side, const db::Value& mark) {
  const std::string table = titleTable(side), column = deskMarkOf(side);
  return db::execute(tr,
                     "update " + table + " set " + column + "=null where " + column + "=:m and " + settledSql(table),
                     {{"m", mark}});
}

}  // namespace lumenar::finance
