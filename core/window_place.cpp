#include "core/window_place.h"

#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace lumenar::core {

void placeBesideMenu(forms::Form& window) {
  int left = 18;
  if (forms::Form* menu = window.application().findForm("Tmenu1"))
    if (forms::Control* panel = menu->findControl("botoesg")) left += menu->left() + panel->left();
  window.setBounds(left, 190, 800, 415);
}

}  // namespace lumenar::core
