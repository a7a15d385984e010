#pragma once
// The reports window drawn offscreen: each panel opened from its menu item and
// saved as a PNG in the test's scratch folder for review.
#include <initializer_list>
#include <utility>

#include "tests/registrations/render_support.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {

class PanelsRenderTest : public registrations::test::Rendering<ReportsTest> {
 protected:
  // Opens each menu item's panel and saves its drawing under the file name.
  void drawPanels(std::initializer_list<std::pair<const char*, const char*>> panels) {
    for (const auto& [item, png] : panels) {
      ASSERT_TRUE(window->item(item)->userClick()) << item;
      drawn(*window, png);
    }
  }
};

}  // namespace lumenar::reports::test
