#pragma once
// The heavy reports of the reports window at shop scale: the shop they print
// from (shop_scale.h plus the payment condition, wallet, accounts and
// purchases their statements join), and the reports heavy_report_run prints
// through the program's own path, one per process.
namespace lumenar::db {
class Transaction;
}

namespace lumenar::bench {

// The reports, by the names heavy_report_run takes.
inline constexpr const char* kHeavyReports[] = {"totalizacao", "media", "maisvendidos", "cobranca", "previsao"};

// Fills a shop of that many products for the heavy reports and commits:
// sales, returns, purchases and titles over the year 2024, every client
// collected through the bank and active.
void fillReportsShop(db::Transaction& tr, int products);

// The year the shop sold in; the reports are asked for it.
inline constexpr int kShopYear = 2024;

}  // namespace lumenar::bench
