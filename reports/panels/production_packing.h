#pragma once
// Packing production lines into shipping labels: each label stands for one
// package of one order, holds a bounded volume and a bounded number of lines,
// and a line whose quantity does not fit goes on over the next labels.
//
// A package of volume V takes QTEMBALAVDA units of a product that has it, or
// V units of one that has not; products share a package in proportion. Only
// whole units count (2,5 packs 2; 0,5 gives a row with 0 units). A label is
// closed when its package is full, or when it holds N lines of kind V or T
// (other kinds fill it up to its volume). A new order or a new line kind
// starts a fresh package; a new order also restarts the count of lines, so
// each order's first label takes up to N lines. The label number goes on
// across orders and kinds: the layout starts a new label at each order and
// kind by itself.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::reports {

struct PackLine {
  std::int64_t order = 0;
  std::string kind;         // VD
  Decimal quantity;         // QTDE
  Decimal unitsPerPackage;  // QTEMBALAVDA; 0 or less: the product has none
};

// One row of a label: `units` of line `line` (an index into the lines) on label `label`.
struct PackedPart {
  std::size_t line = 0;
  int label = 0;
  std::int64_t units = 0;

  friend bool operator==(const PackedPart&, const PackedPart&) = default;
};

// The label rows of the lines, in their order. volume and maxLines are above 0.
std::vector<PackedPart> packLabels(std::span<const PackLine> lines, std::int64_t volume, std::int64_t maxLines);

}  // namespace lumenar::reports
