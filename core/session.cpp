/*
 * Opens windows through hooks that may be empty, turning an absent hook or a failed opener into a
 * message and false.
 */
#include "core/session.h"

#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/errors.h"

namespace lumenar::core {

bool windowAvailable(Session& session, bool installed) {
  if (!installed) session.app.dialogs().message(kWindowNotAvailable);
  return installed;
}

bool openWindow(Session& session, const std::function<void()>& opener) { return callWindow(session, opener); }

bool openWindowOr(Session& session, const std::function<void()>& opener, std::string_view failureMessage) {
  try {
    // An empty opener returns false from here with its own message already shown; failureMessage
    // is for an opener that threw.
    return openWindow(session, opener);
  } catch (const forms::FormsError&) {
    throw;
  } catch (const std::exception&) {
    session.app.dialogs().message(failureMessage);
    return false;
  }
}

}  // namespace lumenar::core
