#include "core/session.h"

#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {

bool openWindow(Session& session, const std::function<void()>& opener) {
  if (!opener) {
    session.app.dialogs().message(kWindowNotAvailable);
    return false;
  }
  opener();
  return true;
}

}  // namespace lumenar::core
