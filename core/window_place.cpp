/*
 * Works out a window's left edge from the live menu: with the menu at 100 and its panel at 8, 18 +
 * 100 + 8 gives 126.
 */
#include "core/window_place.h"

#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace lumenar::core {

int besideMenuLeft(const forms::Form& window) {
  int left = 18;
  if (forms::Form* menu = window.application().findForm("Tmenu1"))
    if (forms::Control* panel = menu->findControl("botoesg")) left += menu->left() + panel->left();
  return left;
}

void placeBesideMenu(forms::Form& window, int width, int height) {
  window.setBounds(besideMenuLeft(window), 190, width, height);
}

}  // namespace lumenar::core
