/*
 * Holds what the SAT device and UniSAT journals record up against the shop's tables.
 * readDeviceJournal fills the book, archivePurgedCoupons marks in it what a purge took, and the
 * checks from deviceBookChecks pass over coupons marked cancelled or archived. The first check
 * asks the database for the sale of each remaining coupon; the second works from the book alone. A
 * journal has to be read before the marking or the checks, since both walk the coupons already in
 * the book.
 */
#include "tests/support/books/device_book.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/db/statement.h"
#include "tests/support/books/book_rows.h"
#include "tests/support/shop_invariants.h"

namespace lumenar::test {
namespace {

std::string named(const std::string& key, const DeviceBook::Coupon& c) {
  return "CF-e " + std::to_string(c.numero) + " (" + key + ") the " + c.by + " issued for sale " +
         std::to_string(c.sale);
}

// Every CF-e issued and not cancelled is on the titles of exactly one sale,
// or still held for the answer's write-back on the sale it was issued for
// (a send recorded on it) while that sale carries no coupon.
void issuedOnOneSale(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  for (const auto& [key, c] : book.deviceBook.coupons) {
    if (c.cancelled || c.archived) continue;
    // A title with a null pedido counts as sale 0. Titles on sale 10, sale 10 and no sale thus
    // give {0, 10}, which is reported as two sales.
    std::set<std::int64_t> sales;
    eachBookRow(
        tr, "select distinct coalesce(pedido, 0) pedido from contarec where chavesat=:k and coalesce(cupom, 0)<>0",
        [&](db::Query& q) { sales.insert(bookNumber(q, "PEDIDO")); }, {{"k", key}});
    if (sales.size() == 1) continue;
    // The hold is looked up by the sale the XML named, so a coupon with sale 0 gets no such excuse
    // and is reported.
    if (sales.empty() && c.sale != 0) {
      std::int64_t holds = 0, couponed = 0;
      // rdb$database is Firebird's one-row table, so both counts arrive together in a single row.
      eachBookRow(
          tr,
          "select (select count(*) from satenvios where pedido=:p) holds, (select count(*) from contarec where "
          "pedido=:p and coalesce(cupom, 0)<>0) couponed from rdb$database",
          [&](db::Query& q) {
            holds = bookNumber(q, "HOLDS");
            couponed = bookNumber(q, "COUPONED");
          },
          {{"p", c.sale}});
      // A recorded send excuses the coupon only while no title of that sale has a coupon number;
      // once one has, a coupon still on no title is reported.
      if (holds > 0 && couponed == 0) continue;
    }
    std::string list;
    for (std::int64_t s : sales) list += (list.empty() ? "" : ", ") + std::to_string(s);
    out.push_back(named(key, c) + " is not cancelled at the device and " +
                  (sales.empty() ? std::string("is on no sale") : "is on sales " + list));
  }
}

// No sale has two CF-e the device issued and did not cancel.
void oneCouponPerSale(db::Transaction&, const ShopBook& book, std::vector<std::string>& out) {
  std::map<std::int64_t, std::vector<std::string>> bySale;
  // Coupons without a sale are left out, or unrelated ones would gather under 0 and look like
  // duplicates.
  for (const auto& [key, c] : book.deviceBook.coupons)
    if (!c.cancelled && !c.archived && c.sale != 0) bySale[c.sale].push_back(named(key, c));
  for (const auto& [sale, coupons] : bySale) {
    if (coupons.size() < 2) continue;
    std::string list;
    for (const std::string& c : coupons) list += (list.empty() ? "" : "; ") + c;
    out.push_back("sale " + std::to_string(sale) + " has " + std::to_string(coupons.size()) +
                  " CF-e the device did not cancel: " + list);
  }
}

}  // namespace

// Lines are applied in file order, on top of what the book already holds. A journal that can't be
// opened yields no lines and leaves the book as it was.
void readDeviceJournal(const std::filesystem::path& journal, const std::string& by, DeviceBook& book) {
  std::ifstream in(journal);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string kind, key;
    fields >> kind >> key;
    if (kind == "emitido") {
      DeviceBook::Coupon c;
      // Read just to step over the third field and reach the order; a line that ends before the
      // order leaves the sale at 0.
      std::int64_t session = 0;
      fields >> c.numero >> session >> c.sale;
      c.by = by;
      const auto was = book.coupons.find(key);
      // The entry is replaced whole below, so its marks are carried over first. Without this,
      // reading the same journal again after a purge would bring archived coupons back into the
      // checks.
      if (was != book.coupons.end()) {
        c.cancelled = was->second.cancelled;
        c.archived = was->second.archived;
      }
      book.coupons[key] = c;
    } else if (kind == "cancelado") {
      // A cancellation whose key is not in the book yet is dropped, so the issue line has to come
      // first.
      if (const auto found = book.coupons.find(key); found != book.coupons.end()) found->second.cancelled = true;
    }
  }
}

void archivePurgedCoupons(db::Transaction& tr, DeviceBook& book) {
  for (auto& [key, c] : book.coupons) {
    if (c.cancelled) continue;
    // Both counts must be zero: a coupon that lost its titles while its sale still has lines stays
    // under the checks. Nothing here takes the mark off again, so a call at any time other than
    // after a purge could hide a lost coupon for good.
    if (db::toInt64(db::selectValue(tr, "select count(*) from contarec where chavesat=:k", {{"k", key}})) == 0 &&
        db::toInt64(db::selectValue(tr, "select count(*) from itenspedido where pedido=:p", {{"p", c.sale}})) == 0)
      c.archived = true;
  }
}

std::vector<InvariantCheck> deviceBookChecks() {
  return {
      {{"the device's CF-e on one sale",
        "every CF-e the SAT device issued (itself or through UniSAT) and did not cancel is on the titles of exactly "
        "one sale, or held for its write-back on the sale it was issued for while that sale carries no coupon",
        "CONTAREC.CHAVESAT, CUPOM, PEDIDO; SATENVIOS.PEDIDO; the device's book"},
       issuedOnOneSale},
      {{"one CF-e per sale at the device",
        "no sale has two CF-e the device issued and did not cancel",
        "the device's book (each CF-e and the sale its XML named)"},
       oneCouponPerSale},
  };
}

}  // namespace lumenar::test
