#pragma once
// The dialogs service on the desktop: message and question boxes with the
// system's Portuguese buttons, input boxes, file boxes, the desktop's
// handler for links, "mailto:" addresses and documents, and programs run to
// their end. Each box is modal over the window in front (setBoxOwner); the
// application's timers keep running meanwhile.
#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/dialogs.h"

class QWidget;

namespace lumenar::qt {

// The window a box opens over and hands the keyboard back to when it
// closes: the one the program has in front (its active form, or its modal
// form when the active one is behind it). The desktop activates a window a moment after it is shown,
// so its own active window may still be the one behind (the login under the
// menu just opened, the documents desk under the NF-e window), which the
// box's closing would bring forward. The renderer names it; without one, or
// when it names none, the desktop's active window.
void setBoxOwner(std::function<QWidget*()> owner);

class QtDialogs : public forms::Dialogs {
 public:
  forms::DialogReply show(const forms::DialogRequest& request) override;
  // The work runs on a thread of its own while the windows keep painting; a
  // box naming the stage under way appears after half a second.
  void runLongWork(std::string_view caption, const std::function<void(const Stage&)>& work) override;
};

// A file box filter as the windows write it ("Arquivos XML|*.xml|Todos|*.*")
// in the toolkit's form ("Arquivos XML (*.xml);;Todos (*.*)").
std::string fileFilter(std::string_view designed);

}  // namespace lumenar::qt
