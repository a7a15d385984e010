#include "finance/titles/renegotiation_rule.h"

#include <map>
#include <set>

#include "core/funcoes/sale_transfer.h"
#include "finance/titles/commission_rule.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/receivable_title.h"
#include "finance/titles/sale_number.h"
#include "platform/db/error.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr const char* kLock = "select codigo from contarec where codigo in (:keys) with lock";

// Whether the titles could all be locked; a conflict undoes the attempt.
bool locked(db::Transaction& tr, std::span<const std::int64_t> titles) {
  db::Savepoint attempt(tr);
  try {
    db::selectForKeys(tr, kLock, titles, [](db::Query&) {});
    attempt.release();
    return true;
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    attempt.rollback();
    return false;
  }
}

bool realSale(std::int64_t pedido) { return pedido > kStockAdjustmentOrder; }

// A title as the rule reads it.
struct Read {
  std::int64_t pedido = 0;
  bool document = false, settled = false, received = false, slip = false;
};

std::map<std::int64_t, Read> readTitles(db::Transaction& tr, std::span<const std::int64_t> titles) {
  std::map<std::int64_t, Read> out;
  // A key without a number is an NF-e whose write-back finds the sale by it:
  // the sale is the document's until the state has answered.
  db::selectForKeys(
      tr,
      "select codigo, coalesce(pedido, 0) pedido, iif(coalesce(nota, 0) > 0 or coalesce(cupom, 0) > 0 or "
      "coalesce(trim(chavenfe), '') <> '', 1, 0) documento, iif(" +
          std::string(kOpenTitle) + ", 0, 1) baixado, iif(" + paidAwaitingSql(TitleSide::Receivable) +
          ", 1, 0) recebido, iif(coalesce(boleto, 0) <> 0 or coalesce(trim(nossonumero), '') <> '' or "
          "coalesce(trim(nossonumbanco), '') <> '' or coalesce(trim(arqrem), '') <> '', 1, 0) boleto "
          "from contarec where codigo in (:keys)",
      titles, [&](db::Query& q) {
        Read& r = out[q.fieldByName("CODIGO").asInt64()];
        r.pedido = q.fieldByName("PEDIDO").asInt64();
        r.document = q.fieldByName("DOCUMENTO").asInt64() == 1;
        r.settled = q.fieldByName("BAIXADO").asInt64() == 1;
        r.received = q.fieldByName("RECEBIDO").asInt64() == 1;
        r.slip = q.fieldByName("BOLETO").asInt64() == 1;
      });
  return out;
}

// The real sales among these with a fiscal document on a title or a line.
std::set<std::int64_t> documentedSales(db::Transaction& tr, const std::map<std::int64_t, Read>& titles) {
  std::set<std::int64_t> sales;
  for (const auto& [codigo, r] : titles)
    if (realSale(r.pedido)) sales.insert(r.pedido);
  const std::vector<std::int64_t> keys(sales.begin(), sales.end());
  std::set<std::int64_t> out;
  const auto take = [&](db::Query& q) { out.insert(q.fields()[0]->asInt64()); };
  db::selectForKeys(tr,
                    "select distinct pedido from contarec where pedido in (:keys) and (coalesce(nota, 0) > 0 or "
                    "coalesce(cupom, 0) > 0 or coalesce(trim(chavenfe), '') <> '')",
                    keys, take);
  db::selectForKeys(tr,
                    "select distinct pedido from itenspedido where pedido in (:keys) and (coalesce(nota, 0) > 0 or "
                    "coalesce(cupom, 0) > 0)",
                    keys, take);
  return out;
}

}  // namespace

MergedCommission mergedCommission(std::span<const CommissionOf> titles, std::string_view pending) {
  std::vector<std::string> letters;
  std::set<std::int64_t> paidSellers;
  for (const CommissionOf& t : titles) {
    letters.push_back(t.letter);
    if (t.letter == comissao::kQuitado) paidSellers.insert(t.seller);
  }
  // Paid to two sellers, the debt's one seller would take what the other was paid.
  if (paidSellers.size() > 1) return {MergedCommission::Bar::Sellers, {}};
  const std::optional<std::string> letter = commission::replacingStatus(letters, pending);
  if (!letter) return {MergedCommission::Bar::Mixed, {}};
  return {MergedCommission::Bar::None, *letter};
}

std::vector<std::int64_t> lockTitles(db::Transaction& tr, std::span<const std::int64_t> titles) {
  // Most runs meet no other workstation: one statement locks them all.
  if (titles.empty() || locked(tr, titles)) return {};
  std::vector<std::int64_t> held;
  for (const std::int64_t& t : titles)
    if (!locked(tr, {&t, 1})) held.push_back(t);
  return held;
}

std::vector<TitleBar> renegotiationBars(db::Transaction& tr, std::span<const std::int64_t> titles) {
  const std::map<std::int64_t, Read> read = readTitles(tr, titles);
  const std::set<std::int64_t> documented = documentedSales(tr, read);
  std::vector<TitleBar> bars;
  for (std::int64_t t : titles) {
    const auto found = read.find(t);
    if (found == read.end()) {
      bars.push_back({t, RenegotiationBar::Gone, {}});
      continue;
    }
    const Read& r = found->second;
    if (r.document || documented.count(r.pedido)) {
      const OrderTitle title{t, r.pedido};
      bars.push_back({t, RenegotiationBar::Fiscal, fiscalDeletionRefusal(tr, {&title, 1})});
    } else if (r.settled) {
      bars.push_back({t, RenegotiationBar::Settled, {}});
    } else if (r.received) {
      bars.push_back({t, RenegotiationBar::Received, {}});
    } else if (r.slip) {
      bars.push_back({t, RenegotiationBar::Slip, {}});
    }
  }
  return bars;
}

void moveRenegotiatedLines(db::Transaction& tr, std::int64_t from, std::int64_t into) {
  if (from == into || !realSale(from) || !realSale(into)) return;
  // A line an invoice or a coupon covers stays with the sale the document
  // names, whatever became of that sale's titles.
  db::execute(tr,
              "update itenspedido set pedido=:vinto where pedido=:vfrom and coalesce(nota, 0) = 0 and "
              "coalesce(cupom, 0) = 0",
              {{"vinto", into}, {"vfrom", from}});
  // A sale that moved whole takes its transfer to another company along.
  if (db::isNull(db::selectValue(tr, "select first 1 1 from itenspedido where pedido=:vfrom", {{"vfrom", from}})))
    core::moveSaleTransfer(tr, from, into);
}

}  // namespace lumenar::finance
