#pragma once
// The rows a query's statement gives, counted by the engine without fetching
// them: the range of a progress bar over a query read forward only, whose own
// recordCount() would fetch and hold every row first.
#include "platform/db/query.h"

namespace lumenar::db {

// Runs "select count(*)" over the query's current text with its parameters'
// values; the query itself is neither opened nor moved.
int countRows(Query& q);

}  // namespace lumenar::db
