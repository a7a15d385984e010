#pragma once
// Set-based work on "the listed rows": one UPDATE or DELETE over a list of
// keys instead of one statement per row. The keys go in as bound parameters
// of an IN list, in batches the server accepts (it refuses an IN list of
// more than 1,500 values), so a list of up to kKeysPerStatement keys is one
// statement.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/db/statement.h"

namespace lumenar::db {

class Query;

inline constexpr std::size_t kKeysPerStatement = 1000;

// "(:vkey0,:vkey1,...)" for count keys, the parameters named vkey0.. in order.
std::string keyListParams(std::size_t count);

// Runs sql once per batch of keys, its "(:keys)" replaced by the batch's
// parameter list and every other parameter taken from params. Nothing runs
// for an empty list. Gives the rows touched in all.
std::int64_t executeForKeys(Transaction& tr, std::string_view sql, std::span<const std::int64_t> keys,
                            const NamedValues& params = {});
// As executeForKeys for a select of one count ("select count(*) ... in (:keys)"):
// gives the sum of the batches' counts.
std::int64_t countForKeys(Transaction& tr, std::string_view sql, std::span<const std::int64_t> keys,
                          const NamedValues& params = {});

// Opens the select once per batch of keys (its "(:keys)" as above) and hands
// every row to onRow; rows come batch by batch, not in the keys' order.
void selectForKeys(Transaction& tr, std::string_view sql, std::span<const std::int64_t> keys,
                   const std::function<void(Query&)>& onRow, const NamedValues& params = {});

}  // namespace lumenar::db
