/*
 * Turns a label into a link to a shared window. The click handler keeps references to the session
 * and the list, so both must outlive the label.
 */
#include "core/layout/window_caption.h"

#include "platform/db/query.h"
#include "platform/forms/application.h"
#include "platform/forms/label.h"

namespace lumenar::core {

void windowCaption(Session& session, forms::Label* caption, std::function<void()> Session::SharedWindows::*window,
                   db::Query& list) {
  if (!caption) return;
  caption->setFontColor(forms::clBlue);
  caption->OnClick = [&session, window, &list] {
    session.app.guarded([&] {
      // The member is looked up at click time, so a window registered after this call still opens.
      if (openWindow(session, session.windows.*window)) list.reopen();
    });
  };
}

}  // namespace lumenar::core
