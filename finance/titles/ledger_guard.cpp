#include "finance/titles/ledger_guard.h"

#include <functional>
#include <map>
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
  bool gone = false;       // the title its REGISTRO names was deleted since
  bool sideKnown = true;   // an entry of 0,00 naming a title that is gone tells no side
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

// An entry with no shares (older rows, the counter's sale, a log) is read by
// its REGISTRO, its columns of money, its reason and its description: the
// existing titles it is the settlement or the reversal of, on each side.
struct Reading {
  std::vector<std::pair<TitleSide, EntryRole>> roles;
  bool operator==(const Reading&) const = default;
};
Reading readingOf(db::Transaction& tr, const LedgerEntry& e, std::int64_t registro) {
  Reading r;
  if (registro <= 0) return r;
  for (TitleSide side : {TitleSide::Receivable, TitleSide::Payable}) {
    const EntryRole role = roleOf(side, e);
    if (role != EntryRole::Other && titleExists(tr, side, registro)) r.roles.emplace_back(side, role);
  }
  return r;
}

bool hasShares(db::Transaction& tr, std::int64_t entry) {
  return db::toInt64(db::selectValue(tr, "select count(*) from caixatitulo where caixa=:c", {{"c", entry}})) > 0;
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
    return owners;
  }
  // An entry of 0,00 tells no side by its money; only the title roads write
  // REGISTRO, so it is the existing title's it names: an amount typed over it
  // would give that title money nobody handed over.
  if (e.credito.isZero() && e.debito.isZero() && roleOf(TitleSide::Receivable, e) == EntryRole::Other &&
      roleOf(TitleSide::Payable, e) == EntryRole::Other)
    for (TitleSide side : {TitleSide::Receivable, TitleSide::Payable}) {
      if (!titleExists(tr, side, title)) continue;
      owners.side = side;
      owners.titles.push_back(title);
      return owners;
    }
  // A title's receipt, payment or reversal outlives the title: deleted with
  // its give-back beside it, or purged with the sales' history, the entry is
  // still money that really passed through the cash, and deleting or changing
  // it would falsify the cash book.
  for (TitleSide side : {TitleSide::Receivable, TitleSide::Payable}) {
    if (roleOf(side, e) == EntryRole::Other) continue;
    owners.side = side;
    owners.titles.push_back(title);
    owners.gone = true;
    return owners;
  }
  // So does an entry of 0,00 a title road wrote for a title deleted since
  // (a cancelled order's exchange): money typed over it would read as that
  // title's receipt or reversal, which nobody handed over.
  if (e.credito.isZero() && e.debito.isZero()) {
    owners.titles.push_back(title);
    owners.gone = true;
    owners.sideKnown = false;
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
  const std::string kind = !owners.sideKnown                       ? std::string("título ")
                           : owners.side == TitleSide::Receivable ? (one ? "título a receber " : "títulos a receber ")
                                                                  : (one ? "título a pagar " : "títulos a pagar ");
  if (owners.gone)
    return "O lançamento " + std::to_string(entry) + " é do " + kind + named.joined() +
           ", que foi excluído: o lançamento registra o dinheiro que passou pelo caixa e não é alterado nem excluído.";
  return "O lançamento " + std::to_string(entry) + (one ? " é do " : " é dos ") + kind + named.joined() +
         ": o valor não é alterado nem o lançamento excluído aqui. Para desfazê-lo use o \"Estorno\" " +
         (one ? "do título." : "de cada título.");
}

std::string titleEntryPostRefusal(db::Transaction& tr, db::DataSet& ledger) {
  if (ledger.state() != db::DataSetState::Edit) return {};
  db::Field* code = ledger.findField("CODIGO");
  if (!code || code->isNull()) return {};
  const std::int64_t entry = code->asInt64();
  // The columns that say what the entry is to a title: its money, and for
  // an entry with no shares its REGISTRO, reason and description.
  constexpr const char* kColumns[] = {"CREDITO", "DEBITO", "REGISTRO", "MOTIVO", "DESCRICAO"};
  db::Query q(tr, "valordolancamento");
  q.setSql("select credito, debito, registro, motivo, descricao from caixa where codigo=:c");
  q.setParam("c", entry);
  q.open();
  if (q.isEmpty()) return {};
  std::map<std::string, db::Value> stored;
  for (const char* column : kColumns) stored[column] = q.fieldByName(column).value();
  q.close();
  const auto valueOf = [&](const char* column) {
    db::Field* f = ledger.findField(column);
    return f ? f->value() : stored[column];
  };
  const auto amount = [](const db::Value& v) { return db::isNull(v) ? Decimal() : db::toDecimal(v, 2); };
  const auto entryOf = [&](const std::function<db::Value(const char*)>& column) {
    LedgerEntry e;
    e.codigo = entry;
    e.credito = amount(column("CREDITO"));
    e.debito = amount(column("DEBITO"));
    if (!db::isNull(column("MOTIVO"))) e.motivo = db::toInt64(column("MOTIVO"));
    e.descricao = db::toText(column("DESCRICAO"));
    return e;
  };
  const auto registroOf = [&](const std::function<db::Value(const char*)>& column) {
    return db::isNull(column("REGISTRO")) ? std::int64_t{0} : db::toInt64(column("REGISTRO"));
  };
  const std::function<db::Value(const char*)> before = [&](const char* c) { return stored[c]; };
  const std::function<db::Value(const char*)> after = valueOf;
  const LedgerEntry was = entryOf(before), now = entryOf(after);
  const bool moneyChanged = was.credito != now.credito || was.debito != now.debito;
  std::string refused;
  const auto restore = [&](std::initializer_list<const char*> columns) {
    for (const char* column : columns)
      if (db::Field* f = ledger.findField(column)) f->setValue(stored[column]);
  };
  if (moneyChanged && !(refused = titleEntryRefusal(tr, entry)).empty()) restore({"CREDITO", "DEBITO"});
  if (refused.empty() && !hasShares(tr, entry)) {
    const Reading then = readingOf(tr, was, registroOf(before)), edited = readingOf(tr, now, registroOf(after));
    if (!(then == edited)) {
      refused = then.roles.empty()
                    ? "O lançamento " + std::to_string(entry) +
                          " passaria a ser lido como dinheiro de um título pela descrição, o motivo ou o registro: "
                          "o que ele é para um título não muda aqui."
                    : titleEntryRefusal(tr, entry) +
                          " A descrição, o motivo e o registro que o ligam ao título também não mudam aqui.";
      restore({"CREDITO", "DEBITO", "REGISTRO", "MOTIVO", "DESCRICAO"});
    }
  }
  return refused;
}

std::string entryAmountRefusal(db::DataSet& ledger) {
  for (const char* column : {"CREDITO", "DEBITO"}) {
    const db::Field* f = ledger.findField(column);
    if (f && !f->isNull() && f->asDecimal() < Decimal())
      return "O crédito e o débito de um lançamento não podem ser negativos: lance a saída como débito.";
  }
  return {};
}

void guardTitleCash(db::DataSet& ledger) {
  ledger.beforePost = [](db::DataSet& d) {
    if (const std::string refused = entryAmountRefusal(d); !refused.empty()) throw EntryRefused(refused);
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
