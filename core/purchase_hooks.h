#pragma once
// What windows of other subsystems use of the suppliers window and the
// purchase prints, aggregated by Session. Each hook is installed by its window
// when that lands; while one is empty, its callers say the window is not
// available yet (core::openWindow).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lumenar::core {

struct SupplierWindows {
  struct Picked {
    std::int64_t codigo = 0;
    std::string nome;
  };
  // Installed by the suppliers window TFormfornece: creates it, searches the
  // preset code when given (its code box and search), shows it modally and
  // frees it; gives the supplier picked, nothing when the user left without
  // a pick.
  std::function<std::optional<Picked>(std::optional<std::int64_t> presetCode)> pickSupplier;
};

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
