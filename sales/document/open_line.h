#pragma once
// abreitens: the data module's item dataset (itensorcamento) pointed at one
// line of an open document, so the boxes bound to it show and edit that line.
// Pending edits of the line it showed before are dropped. The sales and the
// purchase windows both open their lines this way.
#include <cstdint>

namespace lumenar::db {
class DataSet;
}

namespace lumenar::sales {

void abreitens(db::DataSet& itensorcamento, std::int64_t item);

}  // namespace lumenar::sales
