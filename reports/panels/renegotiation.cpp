/*
 * Merges receivables in two stages: planRenegotiation only reads and decides, renegotiate writes.
 * The plan splits the listed codes into runs to merge and titles left out with a reason; each run
 * is then folded title by title into its first one, which finally gets the summed value and the
 * mean due date. The locks come before the reading and the commit after the last run, so the plan
 * still holds when it is written. leftOutMessage turns the left-out part of the result into text
 * for the user.
 */
#include "reports/panels/renegotiation.h"

#include <algorithm>
#include <map>
#include <set>

#include "finance/titles/cash_entry.h"
#include "finance/titles/commission_rule.h"
#include "platform/base/capped_list.h"
#include "platform/db/error.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"

namespace lumenar::reports {
namespace {

using finance::RenegotiationBar;
using finance::TitleBar;

// How many titles a line of the message names before it counts the rest.
constexpr std::size_t kTitlesNamed = 10;

// Reads a null code as 0, so titles without a client compare as one client, 0.
std::int64_t code(db::Query& q, const char* field) {
  const db::Field& f = q.fieldByName(field);
  return f.isNull() ? 0 : f.asInt64();
}

// Keyed by title code, so the order the rows arrive in does not matter. A code with no row gets no
// entry, which is why the plan looks at locks and bars before it calls at().
std::map<std::int64_t, MergedTitle> readTitles(db::Transaction& tr, std::span<const std::int64_t> titles) {
  std::map<std::int64_t, MergedTitle> out;
  db::selectForKeys(tr,
                    "select codigo, codcli, pedido, valor, vencto, grupocta, ctagrupo, subctagpo, bancocart, "
                    "cartbanco, condpagto, empresa, quitacomissao, vendedor from contarec where codigo in (:keys)",
                    titles, [&](db::Query& q) {
                      MergedTitle t;
                      t.codigo = code(q, "CODIGO");
                      t.codcli = code(q, "CODCLI");
                      t.pedido = code(q, "PEDIDO");
                      t.valor = q.fieldByName("VALOR").isNull() ? Decimal{} : q.fieldByName("VALOR").asDecimal();
                      // A null due date stays empty and later bars the title as NoDueDate, while a
                      // null value above simply counts as 0.
                      if (!q.fieldByName("VENCTO").isNull()) t.vencto = q.fieldByName("VENCTO").asDate();
                      t.grupocta = code(q, "GRUPOCTA");
                      t.ctagrupo = code(q, "CTAGRUPO");
                      t.subctagpo = code(q, "SUBCTAGPO");
                      t.bancocart = code(q, "BANCOCART");
                      t.cartbanco = code(q, "CARTBANCO");
                      t.condpagto = code(q, "CONDPAGTO");
                      t.empresa = code(q, "EMPRESA");
                      t.commission = q.fieldByName("QUITACOMISSAO").asString();
                      t.vendedor = code(q, "VENDEDOR");
                      out.emplace(t.codigo, std::move(t));
                    });
  return out;
}

// What the message says of titles left out for a reason.
std::string reason(const TitleBar& b) {
  // Fiscal and Commission prefer the explanation carried by the bar and fall back on the fixed
  // text when it is empty. The result also serves leftOutMessage as its grouping key, so bars with
  // different explanations get separate lines.
  switch (b.bar) {
    case RenegotiationBar::Locked: return "em uso em outro terminal";
    case RenegotiationBar::Gone: return "excluído em outro terminal";
    case RenegotiationBar::Fiscal: return b.why.empty() ? "venda com nota fiscal ou cupom S@T" : b.why;
    case RenegotiationBar::Settled: return "baixado em outro terminal";
    case RenegotiationBar::Received: return "recebido no caixa, em aberto até a compensação da carteira";
    case RenegotiationBar::Slip: return "boleto emitido ou enviado ao banco em remessa, que o banco ainda cobraria";
    case RenegotiationBar::Commission:
      return b.why.empty() ? "comissão já quitada junto com comissão pendente do mesmo cliente: renegocie-os em separado"
                           : b.why;
    case RenegotiationBar::NoDueDate: return "sem vencimento";
  }
  return {};
}

// Runs for each title of a run, the kept one included: that one also leaves a cash entry and marks
// its client. The entry copies the title's own accounts, bank and wallet as read before the run's
// update, not the new ones from the input.
void mergeTitle(db::Transaction& tr, const MergedTitle& t, const MergedTitle& kept, const RenegotiationInput& in) {
  finance::CashEntry e;
  e.descricao = "Ped. Reneg " + std::to_string(t.pedido);
  e.cadastro = e.vencimento = e.baixa = in.today;
  e.grupo = t.grupocta;
  e.conta = t.ctagrupo;
  e.subconta = t.subctagpo;
  e.banco = t.bancocart;
  e.carteira = t.cartbanco;
  e.pagto = t.condpagto;
  e.empresa = t.empresa;
  e.registro = 0;
  e.obs = in.terminal + " " + in.userName;
  finance::insertCashEntry(tr, e);
  finance::moveRenegotiatedLines(tr, t.pedido, kept.pedido);
  db::execute(tr, "update clientes set etiq='S' where clientes.codigo=:vcodcli", {{"vcodcli", t.codcli}});
  // The kept title must survive, since renegotiate updates that row once the run is merged.
  if (t.codigo != kept.codigo) db::execute(tr, "delete from contarec where codigo=:vcod", {{"vcod", t.codigo}});
}

}  // namespace

// A list that is not open yields no codes. Otherwise the walk leaves the query's cursor at its
// end.
std::vector<std::int64_t> listedTitles(db::Query& list) {
  std::vector<std::int64_t> out;
  if (!list.active()) return out;
  for (list.first(); !list.eof(); list.next()) out.push_back(code(list, "CODIGO"));
  return out;
}

// Works by places in the list rather than by codes, because both the runs and the left-out titles
// must follow the list's order. The first pass sets single titles aside and groups the rest by
// client; the second puts each run to the commission rule, which can still drop it whole.
RenegotiationPlan planRenegotiation(db::Transaction& tr, std::span<const std::int64_t> listed,
                                    std::span<const std::int64_t> held) {
  const std::set<std::int64_t> locked(held.begin(), held.end());
  // Held titles are neither checked nor read, so they have no entry in the maps below and must be
  // tested first in the loop.
  std::vector<std::int64_t> free;
  for (std::int64_t t : listed)
    if (!locked.count(t)) free.push_back(t);
  std::map<std::int64_t, TitleBar> barred;
  for (const TitleBar& b : finance::renegotiationBars(tr, free)) barred.emplace(b.codigo, b);
  const std::map<std::int64_t, MergedTitle> read = readTitles(tr, free);

  RenegotiationPlan plan;
  // Titles are left out in two passes, and the ordered map restores the list's order. If place 4
  // is barred in the first pass and the run at places 0 and 1 in the second, the result still
  // reads 0, 1, 4.
  std::map<std::size_t, TitleBar> out;  // by the title's place in the list
  const auto leaveOut = [&](TitleBar b, std::size_t at) { out.emplace(at, std::move(b)); };
  std::vector<std::vector<std::size_t>> runs;  // each run's places in the list
  std::int64_t lastClient = -1;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const std::int64_t t = listed[i];
    if (locked.count(t)) {
      leaveOut({t, RenegotiationBar::Locked, {}}, i);
    } else if (const auto b = barred.find(t); b != barred.end()) {
      leaveOut(b->second, i);
    } else if (!read.at(t).vencto) {
      leaveOut({t, RenegotiationBar::NoDueDate, {}}, i);
    } else {
      // Only accepted titles set lastClient, so a left-out title does not split its client's run:
      // with 11, 12 and 13 of one client and 12 locked, the run is 11 and 13. A client that comes
      // back after an accepted title of another starts a new run.
      if (runs.empty() || read.at(t).codcli != lastClient) runs.emplace_back();
      runs.back().push_back(i);
      lastClient = read.at(t).codcli;
    }
  }
  // The kept title takes the run's debt, so it takes its commission letter
  // and its seller: the renegotiation rule says when they cannot be one.
  for (const auto& run : runs) {
    std::vector<MergedTitle> titles;
    std::vector<finance::CommissionOf> commission;
    for (std::size_t i : run) {
      titles.push_back(read.at(listed[i]));
      commission.push_back({titles.back().commission, titles.back().vendedor});
    }
    const finance::MergedCommission merged = finance::mergedCommission(commission, titles.front().commission);
    if (merged.bar == finance::MergedCommission::Bar::None) {
      // A run of one title goes in as well; it is renegotiated alone, with new dates, bank and
      // wallet.
      plan.runs.push_back(std::move(titles));
      continue;
    }
    const std::string why = merged.bar == finance::MergedCommission::Bar::Sellers
                                ? "comissão já quitada a um vendedor junto com títulos de outro vendedor do mesmo "
                                  "cliente: renegocie-os em separado"
                                : std::string();
    // Each title is left out under its own place. An empty text here makes reason() use its fixed
    // wording.
    for (std::size_t i : run) leaveOut({listed[i], RenegotiationBar::Commission, why}, i);
  }
  for (auto& [at, b] : out) plan.leftOut.push_back(std::move(b));
  return plan;
}

std::string leftOutMessage(std::span<const TitleBar> leftOut) {
  // One line per reason, in the order the list first meets it.
  std::vector<std::pair<std::string, CappedList>> lines;
  // A vector searched from the start keeps the reasons in the order met, where a map would sort
  // them. With 11 and 13 locked and 12 without due date, there are two lines: 11 and 13, then 12.
  for (const TitleBar& b : leftOut) {
    const std::string why = reason(b);
    auto line = std::ranges::find(lines, why, &std::pair<std::string, CappedList>::first);
    if (line == lines.end()) line = lines.insert(lines.end(), {why, CappedList(kTitlesNamed)});
    line->second.add(std::to_string(b.codigo));
  }
  if (lines.empty()) return {};
  std::string text = "Títulos não renegociados, que ficaram como estavam:";
  for (const auto& [why, titles] : lines)
    text += std::string("\n- ") + (titles.count() == 1 ? "o título " : "os títulos ") + titles.joined() + ": " + why;
  return text;
}

// With closing on 10 June, 100 due on the 20th and 300 due on the 30th, s is 100*10 + 300*20 =
// 7000 and t is 400; the mean 17.5 becomes 17, so the date is 27 June.
Date meanDueDate(Date closing, std::span<const DueItem> items) {
  Decimal s, t;
  for (const DueItem& i : items) {
    s += i.valor * Decimal::fromInt(daysBetween(closing, i.vencto));
    t += i.valor;
  }
  // Covers the empty list too, and keeps the division below from meeting a zero total.
  if (t <= Decimal{}) return closing;
  // Whole days, the fraction dropped towards the earlier day.
  const Decimal mean = s.divide(t, 0, Decimal::Rounding::Truncate);
  std::int64_t days = mean.raw();
  // Truncation goes towards zero, which for a negative mean is the later day. With 100 due one day
  // before closing and 100 on it, -100/200 truncates to 0; as 0*200 > -100, the day drops to -1.
  if (Decimal::fromInt(days) * t > s) --days;
  return addDays(closing, static_cast<int>(days));
}

RenegotiationResult renegotiate(db::Transaction& tr, std::span<const std::int64_t> listed,
                                const RenegotiationInput& in) {
  db::Savepoint unit(tr);
  try {
    // Locked before they are read: the titles merged and deleted are the
    // ones checked, and no other workstation settles one meanwhile.
    const RenegotiationPlan plan = planRenegotiation(tr, listed, finance::lockTitles(tr, listed));
    // Must come before the merges, which set the same mark; afterwards it would wipe the new ones.
    db::execute(tr, "update clientes set etiq='' where etiq='S'");
    std::size_t merged = 0;
    for (const auto& run : plan.runs) {
      const MergedTitle& kept = run.front();
      std::vector<DueItem> items;
      Decimal total;
      for (const MergedTitle& t : run) {
        // The due date is present here, because the plan leaves out titles without one.
        items.push_back({t.valor, *t.vencto});
        total += t.valor;
        mergeTitle(tr, t, kept, in);
        // The count runs on across all runs and advances only when a callback is set.
        if (in.progress) in.progress(++merged);
      }
      // The total includes the kept title's own value: 100 kept and 300 merged make 400.
      db::execute(tr,
                  "update contarec set valor=:vval,vencto=:vvenc,emissao=:vemi,bancocart=:vbco,cartbanco=:vcart "
                  "where contarec.codigo=:vcod",
                  {{"vval", total},
                   {"vvenc", meanDueDate(in.closing, items)},
                   {"vemi", in.periodEnd},
                   {"vbco", in.bank},
                   {"vcart", in.wallet},
                   {"vcod", kept.codigo}});
    }
    tr.commitRetaining();
    // The commit ends the savepoint with the transaction's work, so unit has to be told that it is
    // no longer open.
    unit.endedByCommit();
    return {RenegotiationOutcome::Done, plan.runs.size(), plan.leftOut, {}};
  } catch (const db::DbError& e) {
    // Goes back to the savepoint only, which spares earlier work on the shared transaction. A lock
    // conflict is reported as Busy without text, other database errors with their message; neither
    // result names left-out titles.
    unit.rollback();
    if (e.isLockConflict()) return {RenegotiationOutcome::Busy, 0, {}, {}};
    return {RenegotiationOutcome::Failed, 0, {}, e.what()};
  }
}

}  // namespace lumenar::reports
