#pragma once
// The NF-e of the company's own issue that the state holds in production and
// that no invoice of the database knows: a number the restore scan, a
// duplicate's answer or the events window recorded by its key (NFENUMEROS).
// The Guia takes every document of the period whatever table knows it: an
// authorised one (00) whole, a cancelled one (02) and, until 2022, a denied
// one (04) in their short form, by the key. Its period is the month of issue
// its key names.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Query;
}

namespace lumenar::reports::fiscal {

struct StateHeldNfe {
  std::string serie, key, situation;  // situation: COD_SIT, "00", "02" or "04"
  std::int64_t number = 0;
};

// The statement of the candidates (parameter :vemp, the company).
std::string stateHeldNfeSql();
// The row's NF-e when it belongs in the file of [from, to]; `denied`: the
// period's layout takes denied NF-e.
std::optional<StateHeldNfe> stateHeldNfe(db::Query& row, Date from, Date to, bool denied);

}  // namespace lumenar::reports::fiscal
