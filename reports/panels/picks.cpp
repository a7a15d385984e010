/*
 * Wraps three subsystem windows in one shape: each function checks that the window's callback is
 * set, calls it, and either passes an empty answer on as nullopt or copies out just the code and
 * name, so panels need not know the subsystems' own result types.
 */
#include "reports/panels/picks.h"

#include "core/session.h"

namespace lumenar::reports {

std::optional<PanelPick> pickAnyClient(core::Session& s) {
  if (!core::windowAvailable(s, static_cast<bool>(s.clients.pickClient))) return std::nullopt;
  core::Session::ClientWindow::Pick pick;
  pick.anyClient = true;
  const auto chosen = s.clients.pickClient(pick);
  if (!chosen) return std::nullopt;
  return PanelPick{chosen->codigo, chosen->nome};
}

std::optional<PanelPick> pickSupplier(core::Session& s) {
  if (!core::windowAvailable(s, static_cast<bool>(s.suppliers.pickSupplier))) return std::nullopt;
  const auto chosen = s.suppliers.pickSupplier(0);
  if (!chosen) return std::nullopt;
  return PanelPick{chosen->codigo, chosen->nome};
}

std::optional<PanelPick> pickProduct(core::Session& s) {
  if (!core::windowAvailable(s, static_cast<bool>(s.products.pickProduct))) return std::nullopt;
  const auto chosen = s.products.pickProduct({});
  if (!chosen) return std::nullopt;
  return PanelPick{chosen->codigo, chosen->nome};
}

}  // namespace lumenar::reports
