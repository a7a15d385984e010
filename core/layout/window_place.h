#pragma once
// Where the windows opened from the main menu and the tables hub stand: 800 by
// 415 pixels, the top at 190 and the left edge 18 pixels right of the menu's
// button panel botoesg (18 from the screen's edge when there is no menu).
namespace lumenar::forms {
class Form;
}

namespace lumenar::core {

void placeBesideMenu(forms::Form& form);

}  // namespace lumenar::core
