#pragma once
// The order application's file of one seller: his clients (CLI-), every
// product (PRO-), his sale lines of the last 60 days (ITE-), the blocked
// documents (BLO-) and the staff list (REP-), one "-"-separated record a line.
#include <cstdint>
#include <string>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}
namespace lumenar::forms {
class ProgressBar;
}

namespace lumenar::sales::exchange {

// "c:\Vend" + the seller's code in five digits + ".txt".
std::string sellerFileName(std::int64_t seller);

// The file's content (UTF-8, CR LF lines).
std::string buildSellerFile(db::Transaction& tr, std::int64_t seller, Date today, forms::ProgressBar* progress);

}  // namespace lumenar::sales::exchange
