/*
 * Writes to the cash ledger, inside the caller's transaction: one function inserts an entry, one
 * settles a pending entry, and one fills empty amounts with zero. Inserting and settling share the
 * notes limit, so a stamp added later obeys the same length as the original notes.
 */
#include "finance/titles/cash_entry.h"

#include "platform/base/codepage.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr std::size_t kDescricao = 50;  // CAIXA.DESCRICAO
constexpr std::size_t kObs = 200;       // CAIXA.OBS

// An unset optional is stored as null, not as 0 or a default date.
db::Value dateOrNull(const std::optional<Date>& d) { return d ? db::Value{*d} : db::Value{}; }
db::Value codeOrNull(const std::optional<std::int64_t>& c) { return c ? db::Value{*c} : db::Value{}; }

}  // namespace

// Plain codes such as grupo or banco are written as 0 when unset, while the optional ones become
// null. Rounding half to even stores 0,125 as 0,12 and 0,135 as 0,14.
std::int64_t insertCashEntry(db::Transaction& tr, const CashEntry& e) {
  return db::toInt64(db::executeReturning(
      tr,
      "insert into caixa (credito, debito, descricao, cadastro, vencimento, baixa, grupo, conta, subconta, banco, "
      "carteira, pagto, empresa, registro, pedinterno, motivo, npedido, obs) values (:credito, :debito, :descricao, "
      ":cadastro, :vencimento, :baixa, :grupo, :conta, :subconta, :banco, :carteira, :pagto, :empresa, :registro, "
      ":pedinterno, :motivo, :npedido, :obs) returning codigo",
      {{"credito", e.credito.rescaled(2, Decimal::Rounding::HalfEven)},
       {"debito", e.debito.rescaled(2, Decimal::Rounding::HalfEven)},
       {"descricao", utf8Substr(e.descricao, 0, kDescricao)},
       {"cadastro", dateOrNull(e.cadastro)},
       {"vencimento", dateOrNull(e.vencimento)},
       {"baixa", dateOrNull(e.baixa)},
       {"grupo", e.grupo},
       {"conta", e.conta},
       {"subconta", e.subconta},
       {"banco", e.banco},
       {"carteira", e.carteira},
       {"pagto", e.pagto},
       {"empresa", e.empresa},
       {"registro", codeOrNull(e.registro)},
       {"pedinterno", e.pedinterno},
       {"motivo", codeOrNull(e.motivo)},
       {"npedido", codeOrNull(e.npedido)},
       {"obs", e.obs.empty() ? db::Value{} : db::Value{utf8Substr(e.obs, 0, kObs)}}}));
}

void settleCashEntry(db::Transaction& tr, std::int64_t entry, Date day, const std::string& stamp) {
  // The old notes are read first because the stamp is added behind them and the cut falls at the
  // end: 190 characters plus a stamp of 30 lose the stamp's last 20.
  const std::string obs = db::toText(db::selectValue(tr, "select obs from caixa where codigo=:c", {{"c", entry}}));
  db::execute(tr, "update caixa set baixa=:vbai, obs=:vobs where codigo=:c",
              {{"vbai", day}, {"vobs", utf8Substr(obs + stamp, 0, kObs)}, {"c", entry}});
}

// Runs over the whole table, not one entry. Each column has its own statement, so an entry with
// one amount filled keeps it, and a repeated run changes nothing.
void zeroEmptyCashAmounts(db::Transaction& tr) {
  db::execute(tr, "update caixa set credito=0 where credito is null");
  db::execute(tr, "update caixa set debito=0 where debito is null");
}

}  // namespace lumenar::finance
