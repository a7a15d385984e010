#pragma once
// The clients window as the report panels' picker: a filter may name any
// client, inactive or blocked ones too. When the window is not there the
// user is told it is not available yet; nothing is picked then, nor when the
// window closes without a choice.
#include <optional>

#include "core/session.h"

namespace lumenar::reports {

inline std::optional<core::Session::ClientWindow::Picked> pickAnyClient(core::Session& session) {
  if (!core::windowAvailable(session, static_cast<bool>(session.clients.pickClient))) return std::nullopt;
  core::Session::ClientWindow::Pick pick;
  pick.anyClient = true;
  return session.clients.pickClient(pick);
}

}  // namespace lumenar::reports
