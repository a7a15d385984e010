#pragma once
// The NF-e a workstation keeps for a company that the database lacks: after
// a database is restored from a copy, each NF-e sent since is missing from
// it, and its number is the state's whatever the database says, be the NF-e
// authorised, denied or cancelled.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "invoices/stored_nfe.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

// The NF-e of the company's folder (an authorised or denied NF-e, or a
// cancellation the state registered) of the environment tpAmb ("1"
// production, "2" homologation), issued under the company's CNPJ, model 55
// and series, whose key no invoice of the database holds (in any state) and
// whose number is not recorded as the state's in that series and
// environment yet; lowest number first. Only the files whose names pass
// those tests are read.
std::vector<StoredNfe> keptNfeOfNoInvoice(db::Transaction& tr, std::int64_t company,
                                          const std::filesystem::path& folder, std::string_view tpAmb);

}  // namespace lumenar::invoices
