#include "app/start_checks.h"

#include <iostream>

#include "app/startup.h"
#include "platform/base/stop_signals.h"
#include "platform/db/engine_signals.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/error_text.h"

namespace lumenar::app {

void sayStartRefused(const std::exception& e, forms::Dialogs* box) {
  // Said as the error box says it: a library's own words (English) only
  // below the user's.
  const forms::ErrorText said = forms::describeError(e);
  std::cerr << "lumenar: " << said.text << (said.details.empty() ? "" : "\n" + said.details) << "\n";
  if (box) box->showException(e);
}

bool passStartChecks(const StartBoxes& boxes) {
  try {
    loadSettings();
    db::keepConnectionsOnSignal(stop::request);
    return true;
  } catch (const std::exception& e) {
    sayStartRefused(e, boxes());
    return false;
  }
}

}  // namespace lumenar::app
