#pragma once
// The best sellers' "Def. qt.mínima": the products the report printed get
// their stock limits from the quantity sold (minimum trunc(Q), second minimum
// trunc(Q/2), maximum trunc(2Q)), and every other product whose OBS2 names a
// printed product's factory code loses its limits. One unit, committed at the
// end; products the report left out keep theirs.
#include <string>
#include <vector>

#include "reports/stock/stock_layouts.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::reports::stock {

// Empty when written; else the text for the user ("Registro em uso por outro
// usuário" when another terminal holds a row), and nothing is written.
std::string writeStockLimits(db::Transaction& tr, const std::vector<KeptProduct>& kept);

}  // namespace lumenar::reports::stock
