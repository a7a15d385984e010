#include "reports/panels/renegotiation.h"

#include "finance/titles/cash_entry.h"
#include "finance/titles/desk_receipt.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"

namespace lumenar::reports {
namespace {

// A title changed, settled or removed by another terminal since it was listed.
struct TitlesChanged {};

std::int64_t code(db::Query& q, const char* field) {
  const db::Field& f = q.fieldByName(field);
  return f.isNull() ? 0 : f.asInt64();
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Locks the title and checks it still stands as it was listed.
void lockAsListed(db::Transaction& tr, const ListedTitle& t) {
  db::Query q(tr, "lockrec");
  q.setSql("select codcli, pedido, valor, vencto, baixa, boleto, nossonumero, iif(" +
           finance::paidAwaitingSql(finance::TitleSide::Receivable) +
           ", 1, 0) recebido from contarec where codigo=:vcod with lock");
  q.setParam("vcod", t.codigo);
  q.open();
  if (q.isEmpty() || !q.fieldByName("BAIXA").isNull() || code(q, "CODCLI") != t.codcli ||
      code(q, "PEDIDO") != t.pedido || q.fieldByName("VENCTO").isNull() || q.fieldByName("VENCTO").asDate() != t.vencto ||
      q.fieldByName("VALOR").asDecimal() != t.valor || code(q, "BOLETO") != 0 || code(q, "RECEBIDO") == 1 ||
      !blank(q.fieldByName("NOSSONUMERO").asString()))
    throw TitlesChanged{};
}

void mergeTitle(db::Transaction& tr, const ListedTitle& t, const ListedTitle& kept, const RenegotiationInput& in) {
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
  // Orders 0 and 1 hold no sale of this title (1 marks stock adjustments):
  // their lines stay where they are.
  if (t.pedido > 1 && t.pedido != kept.pedido)
    db::execute(tr, "update itenspedido set pedido=:vped where pedido=:vped2", {{"vped", kept.pedido}, {"vped2", t.pedido}});
  db::execute(tr, "update clientes set etiq='S' where clientes.codigo=:vcodcli", {{"vcodcli", t.codcli}});
  if (t.codigo != kept.codigo) db::execute(tr, "delete from contarec where codigo=:vcod", {{"vcod", t.codigo}});
}

}  // namespace

std::vector<ListedTitle> listedTitles(db::Query& list) {
  std::vector<ListedTitle> out;
  if (!list.active()) return out;
  for (list.first(); !list.eof(); list.next()) {
    ListedTitle t;
    t.codigo = code(list, "CODIGO");
    t.codcli = code(list, "CODCLI");
    t.pedido = code(list, "PEDIDO");
    t.valor = list.fieldByName("VALOR").isNull() ? Decimal{} : list.fieldByName("VALOR").asDecimal();
    t.undated = list.fieldByName("VENCTO").isNull();
    if (!t.undated) t.vencto = list.fieldByName("VENCTO").asDate();
    t.grupocta = code(list, "GRUPOCTA");
    t.ctagrupo = code(list, "CTAGRUPO");
    t.subctagpo = code(list, "SUBCTAGPO");
    t.bancocart = code(list, "BANCOCART");
    t.cartbanco = code(list, "CARTBANCO");
    t.condpagto = code(list, "CONDPAGTO");
    t.empresa = code(list, "EMPRESA");
    t.slip = code(list, "BOLETO") != 0 || !blank(list.fieldByName("NOSSONUMERO").asString());
    // The list holds open titles: a cashier's code on one is money already taken.
    t.received = code(list, "CODCAIXA") > 0;
    out.push_back(t);
  }
  return out;
}

std::vector<std::vector<std::size_t>> renegotiationRuns(std::span<const ListedTitle> titles) {
  std::vector<std::vector<std::size_t>> runs;
  const ListedTitle* last = nullptr;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (titles[i].slip || titles[i].undated || titles[i].received) continue;
    if (!last || last->codcli != titles[i].codcli) runs.emplace_back();
    runs.back().push_back(i);
    last = &titles[i];
  }
  return runs;
}

Date meanDueDate(Date closing, std::span<const DueItem> items) {
  Decimal s, t;
  for (const DueItem& i : items) {
    s += i.valor * Decimal::fromInt(daysBetween(closing, i.vencto));
    t += i.valor;
  }
  if (t <= Decimal{}) return closing;
  // Whole days, the fraction dropped towards the earlier day.
  const Decimal mean = s.divide(t, 0, Decimal::Rounding::Truncate);
  std::int64_t days = mean.raw();
  if (Decimal::fromInt(days) * t > s) --days;
  return addDays(closing, static_cast<int>(days));
}

RenegotiationResult renegotiate(db::Transaction& tr, std::span<const ListedTitle> titles,
                                const RenegotiationInput& in) {
  const auto runs = renegotiationRuns(titles);
  db::Savepoint unit(tr);
  try {
    for (const auto& run : runs)
      for (std::size_t i : run) lockAsListed(tr, titles[i]);
    db::execute(tr, "update clientes set etiq='' where etiq='S'");
    std::size_t merged = 0;
    for (const auto& run : runs) {
      const ListedTitle& kept = titles[run.front()];
      std::vector<DueItem> items;
      Decimal total;
      for (std::size_t i : run) {
        items.push_back({titles[i].valor, titles[i].vencto});
        total += titles[i].valor;
        mergeTitle(tr, titles[i], kept, in);
        if (in.progress) in.progress(++merged);
      }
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
    unit.endedByCommit();
  } catch (const TitlesChanged&) {
    unit.rollback();
    return {RenegotiationOutcome::Changed, {}};
  } catch (const db::DbError& e) {
    unit.rollback();
    if (e.isLockConflict()) return {RenegotiationOutcome::Busy, {}};
    return {RenegotiationOutcome::Failed, e.what()};
  }
  return {};
}

}  // namespace lumenar::reports
