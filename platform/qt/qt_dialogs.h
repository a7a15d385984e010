#pragma once
// The dialogs service on the desktop: message and question boxes with the
// system's Portuguese buttons, input boxes, file boxes, the desktop's
// handler for links, "mailto:" addresses and documents, and programs run to
// their end. Each box is modal over the active window; the application's
// timers keep running meanwhile.
#include <string>
#include <string_view>

#include "platform/forms/dialogs.h"

namespace lumenar::qt {

class QtDialogs : public forms::Dialogs {
 public:
  forms::DialogReply show(const forms::DialogRequest& request) override;
};

// A file box filter as the windows write it ("Arquivos XML|*.xml|Todos|*.*")
// in the toolkit's form ("Arquivos XML (*.xml);;Todos (*.*)").
std::string fileFilter(std::string_view designed);

}  // namespace lumenar::qt
