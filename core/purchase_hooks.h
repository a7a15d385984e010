#pragma once
// What windows of other subsystems use of the purchase prints, aggregated by
// Session. Each hook is installed by its window when that lands; while one is
// empty, its callers say the window is not available yet (core::openWindow).
#include <cstdint>
#include <functional>

namespace lumenar::core {

struct PurchaseWindows {
  // The purchase whose copy is printed, as the current payable names it.
  struct CopyRequest {
    std::int64_t pedido = 0;
    std::int64_t codcli = 0;    // the supplier
    std::int64_t empresa = 0;   // the company
    std::int64_t vendedor = 0;  // the buyer
  };
  // Installed by the purchase print window TFrmimpcompras: previews the copy
  // comprascopia of the purchase, reading its items, payables, company,
  // supplier and buyer itself.
  std::function<void(const CopyRequest&)> printCopy;
};

}  // namespace lumenar::core
