#pragma once
// The SAT device's own record of the CF-e it issued and cancelled, and UniSAT's answers, as the device and UniSAT gave them to the walk.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct DeviceBook {
  // A CF-e the device authorised (itself, or through UniSAT): its number,
  // the sale its XML named ("P<order>" of its infCpl; 0: none), who issued it
  // and whether it was cancelled at the device since.
  struct Coupon {
    std::int64_t numero = 0, sale = 0;
    std::string by;  // "SAT", "UniSAT"
    bool cancelled = false;
    // A purge of old movement took its sale whole.
    bool archived = false;
  };
  std::map<std::string, Coupon> coupons;  // by key
};

// Reads a device's journal into the book, each line a CF-e it issued
// ("emitido <key> <number> <session> <order>") or cancelled ("cancelado
// <key>"); `by` names the journal's device.
void readDeviceJournal(const std::filesystem::path& journal, const std::string& by, DeviceBook& book);
// After a purge of old movement: the coupons whose sale has no title or
// line left went with it.
void archivePurgedCoupons(db::Transaction& tr, DeviceBook& book);

// The invariants that compare the database with this book.
std::vector<InvariantCheck> deviceBookChecks();

}  // namespace lumenar::test
