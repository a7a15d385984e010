#pragma once
// A button whose action runs as the focus enters it (the windows move the
// focus there on Enter) and on a click. A click on a button without the
// focus first moves the focus there, which has run the action already: the
// click then does not run it a second time.
#include <functional>
#include <memory>

#include "platform/forms/application.h"
#include "platform/forms/button.h"

namespace lumenar::core {

inline void runOnEntryOrClick(forms::Application& app, forms::Button& button, std::function<void()> action) {
  auto ranOnEntry = std::make_shared<bool>(false);
  auto run = std::make_shared<std::function<void()>>(std::move(action));
  button.OnEnter = [&app, ranOnEntry, run] {
    *ranOnEntry = true;
    // Cleared once the events of this entry are done, so a later click runs it.
    app.post([ranOnEntry] { *ranOnEntry = false; });
    (*run)();
  };
  button.OnClick = [ranOnEntry, run] {
    if (!*ranOnEntry) (*run)();
    *ranOnEntry = false;
  };
}

}  // namespace lumenar::core
