#pragma once
// The PIS/Cofins totals as data: the invoiced sale lines of one company in a
// period with their PIS and Cofins bases and values, restricted to products
// whose PIS tax situation begins with one of the typed two-digit codes. Each
// code becomes one bound prefix pattern; the company and dates are bound.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

struct PisCofinsInput {
  std::int64_t company = 0;
  Date from{}, to{};
  bool analytic = false;  // pisanali: by date and line, else by product
  std::string codes;      // vcodigos, "06-07-08-09"
};

// The codes read at the fixed places 1, 4, 7 .. 22 (two characters each, one
// separator between them, whichever it is); blank places are skipped.
std::vector<std::string> pisCodes(const std::string& typed);
LayoutQuery buildPisCofinsQuery(const PisCofinsInput& in);

}  // namespace lumenar::reports
