#pragma once
// Where the windows opened from the main menu stand: 800 by 415 pixels, the
// top at 190, the left edge 18 pixels right of the left edge of the menu's
// upper button panel (botoesg) where the menu stands, so they line up under
// its buttons.
namespace lumenar::forms {
class Form;
}

namespace lumenar::core {

// Sets the window's bounds; without a menu, the left edge is 18. A window
// designed larger than the others keeps its size.
void placeBesideMenu(forms::Form& window, int width = 800, int height = 415);
// The left edge of such a window, for those of other sizes placed the same way.
int besideMenuLeft(const forms::Form& window);

}  // namespace lumenar::core
