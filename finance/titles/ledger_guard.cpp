#include "finance/titles/ledger_guard.h"

#include <stdexcept>
#include <vector>

#include "finance/titles/cash_giveback.h"
#include "platform/base/capped_list.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

// How many titles a refusal names before it counts the rest.
constexpr std::size_t kOwnersNamed = 10;

struct Owners {
  TitleSide side = TitleSide::Receivable;
  std::vector<std::int64_t> titles;
};

Decimal entryAmount(db::Query& q, const char* column) {
  return q.fieldByName(column).isNull() ? Decimal::fromScaled(0, 2) : q.fieldByName(column).asDecimal();
}

bool titleExists(db::Transaction& tr, TitleSide side, std::int64_t title) {
  return db::toInt64(db::selectValue(tr,
                                     side == TitleSide::Receivable
                                         ? "select count(*) from contarec where codigo=:c"
                                         : "select count(*) from contapag where codigo=:c",
                                     {{"c", title}})) > 0;
}

// The titles the entry moved money for: those its shares name (cash_shares.h),
// else the existing title its REGISTRO names, on the side its money is on.
Owners ownersOf(db::Transaction& tr, std::int64_t entry) {
  Owners owners;
  db::Query shares(tr, "partesdolancamento");
  shares.setSql("select lado, titulo from caixatitulo where caixa=:c order by titulo");
  shares.setParam("c", entry);
  for (shares.open(); !shares.eof(); shares.next()) {
    owners.side = shares.fieldByName("LADO").asString() == sideCode(TitleSide::Payable) ? TitleSide::Payable
                                                                                         : TitleSide::Receivable;
    const std::int64_t title = shares.fieldByName("TITULO").asInt64();
    if (owners.titles.empty() || owners.titles.back() != title) owners.titles.push_back(title);
  }
  if (!owners.titles.empty()) return owners;
  db::Query q(tr, "donodolancamento");
  q.setSql("select credito, debito, motivo, descricao, coalesce(registro, 0) registro from caixa where codigo=:c");
  q.setParam("c", entry);
  q.open();
  if (q.isEmpty() || q.fieldByName("REGISTRO").asInt64() <= 0) return owners;
  LedgerEntry e;
  e.codigo = entry;
  e.credito = entryAmount(q, "CREDITO");
  e.debito = entryAmount(q, "DEBITO");
  if (!q.fieldByName("MOTIVO").isNull()) e.motivo = q.fieldByName("MOTIVO").asInt64();
  e.descricao = q.fieldByName("DESCRICAO").asString();
  const std::int64_t title = q.fieldByName("REGISTRO").asInt64();
  q.close();
  for (TitleSide side : {TitleSide::Receivable, TitleSide::Payable}) {
    if (roleOf(side, e) == EntryRole::Other || !titleExists(tr, side, title)) continue;
    owners.side = side;
    owners.titles.push_back(title);
    break;
  }
  return owners;
}

}  // namespace

std::string titleEntryRefusal(db::Transaction& tr, std::int64_t entry) {
  const Owners owners = ownersOf(tr, entry);
  if (owners.titles.empty()) return {};
  CappedList named(kOwnersNamed);
  for (std::int64_t t : owners.titles) named.add(std::to_string(t));
  const bool one = owners.titles.size() == 1;
  const std::string kind = owners.side == TitleSide::Receivable ? (one ? "título a receber " : "títulos a receber ")
                                                                : (one ? "título a pagar " : "títulos a pagar ");
  return "O lançamento " + std::to_string(entry) + (one ? " é do " : " é dos ") + kind + named.joined() +
         ": o valor não é alterado nem o lançamento excluído aqui. Para desfazê-lo use o \"Estorno\" " +
         (one ? "do título." : "de cada título.");
}

std::string titleEntryPostRefusal(db::Transaction& tr, db::DataSet& ledger) {
  if (ledger.state() != db::DataSetState::Edit) return {};
  db::Field* code = ledger.findField("CODIGO");
  if (!code || code->isNull()) return {};
  db::Query q(tr, "valordolancamento");
  q.setSql("select credito, debito from caixa where codigo=:c");
  q.setParam("c", code->asInt64());
  q.open();
  if (q.isEmpty()) return {};
  const db::Value credito = q.fieldByName("CREDITO").value(), debito = q.fieldByName("DEBITO").value();
  const auto changed = [&](const char* column, const db::Value& stored) {
    db::Field* f = ledger.findField(column);
    if (!f) return false;
    const Decimal now = f->isNull() ? Decimal() : f->asDecimal();
    return now != (db::isNull(stored) ? Decimal() : db::toDecimal(stored, 2));
  };
  if (!changed("CREDITO", credito) && !changed("DEBITO", debito)) return {};
  q.close();
  std::string refused = titleEntryRefusal(tr, code->asInt64());
  if (refused.empty()) return {};
  ledger.fieldByName("CREDITO").setValue(credito);
  ledger.fieldByName("DEBITO").setValue(debito);
  return refused;
}

void guardTitleCash(db::DataSet& ledger) {
  ledger.beforePost = [](db::DataSet& d) {
    if (const std::string refused = titleEntryPostRefusal(d.transaction(), d); !refused.empty())
      throw std::runtime_error(refused);
  };
  ledger.beforeDelete = [](db::DataSet& d) {
    db::Field* code = d.findField("CODIGO");
    if (!code || code->isNull()) return;
    if (const std::string refused = titleEntryRefusal(d.transaction(), code->asInt64()); !refused.empty())
      throw std::runtime_error(refused);
  };
}

}  // namespace lumenar::finance
