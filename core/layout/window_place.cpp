/*
 * Places a form beside the menu's button panel: with the panel at 100 the form's left edge is 118,
 * and without menu or panel it stays 18.
 */
#include "core/layout/window_place.h"

#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace lumenar::core {

void placeBesideMenu(forms::Form& form) {
  int left = 18;
  if (forms::Form* menu = form.application().findForm("Tmenu1"))
    if (forms::Control* panel = menu->findControl("botoesg")) left = panel->left() + 18;
  form.setBounds(left, 190, 800, 415);
}

}  // namespace lumenar::core
