#pragma once
// The shop the accountant's EFD is measured on: a shop of a given size
// (shop_scale.h) whose every sale of the year 2024 was invoiced (invoice n
// holds the ten lines of sale n, dated on its first title's day), with the
// company's, clients' and products' fiscal data the file needs. January 2024
// then holds about a twelfth of the invoices. With busyMonth, March 2025
// also holds as many invoices as the whole year 2024 (a copy of each, with
// its lines): two months of one shop, a small and a busy one.
namespace lumenar::db {
class Transaction;
}

namespace lumenar::bench {

void fillEfdShop(db::Transaction& tr, int products, bool busyMonth = false);

}  // namespace lumenar::bench
