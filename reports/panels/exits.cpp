/*
 * Closes panels by page number: each handler passes its list to one helper, which hides them
 * without checking which one is showing, then hides pgrel.
 */
#include "reports/panels/exits.h"

#include <initializer_list>

#include "reports/formrelatorios.h"

namespace lumenar::reports {
namespace {

void hideExitPanels(TFormrelatorios& w, std::initializer_list<int> pages) {
  for (int page : pages) w.panel(page).setVisible(false);
  w.pgrel.setVisible(false);
}

}  // namespace

void BitBtn18Click(TFormrelatorios& w) { hideExitPanels(w, {33, 32, 8, 34, 30, 31, 35}); }

void BitBtn12Click(TFormrelatorios& w) { hideExitPanels(w, {4, 36, 37, 38}); }

}  // namespace lumenar::reports
