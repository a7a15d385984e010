// What the renderer translates without a display: edit masks, file box
// filters, keys, and where docked and stretching controls go.
#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include "platform/qt/align_layout.h"
#include "platform/qt/edit_mask.h"
#include "platform/qt/key_map.h"
#include "platform/qt/qt_dialogs.h"

namespace lumenar::qt {
namespace {

using forms::Align;
using forms::Bounds;

TEST(EditMaskTest, TranslatesMasksAndTextsBothWays) {
  struct Case {
    const char* designed;
    const char* inputMask;
    const char* model;    // the model's text
    const char* display;  // the widget's, every position
  };
  // The middle field decides whether the model's text keeps the literals: with 1 the slashes stay
  // in it, with 0 "01310100" gains its dash only on display. Unfilled positions are blanks in the
  // model and the mask's last character in the widget, so "0131    " shows as "0131_-___" and must
  // come back with its four blanks.
  const Case cases[] = {
      {"99/99/9999;1;_", "00/00/0000;_", "12/03/2026", "12/03/2026"},
      {"99/99/9999;1;_", "00/00/0000;_", "  /  /    ", "__/__/____"},
      {"00000-000;0;_", "99999-999;_", "01310100", "01310-100"},
      {"00000-000;0;_", "99999-999;_", "0131    ", "0131_-___"},
      {"!(99)9999-9999;1; ", "(00)0000-0000; ", "(11)3333-4444", "(11)3333-4444"},
      {">LLL-0000;1;_", ">AAA-9999;_", "ABC-1234", "ABC-1234"},
      {"\\A00;0;*", "\\A99;*", "12", "A12"},
      {"", "", "livre", "livre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.designed);
    EditMask mask(c.designed);
    EXPECT_EQ(mask.inputMask(), c.inputMask);
    // With no mask only the empty input mask is checked; the texts of that row are never
    // converted.
    if (mask.empty()) continue;
    EXPECT_EQ(mask.display(c.model), c.display);
    EXPECT_EQ(mask.modelText(c.display), c.model);
  }
  EXPECT_EQ(EditMask("99/99/9999;1;_").display("12032026"), "12/03/2026") << "literals may be left out by code";
}

TEST(FileFilterTest, TranslatesDesignedFilters) {
  // Descriptions and patterns alternate between the bars; each pair becomes one entry, and ";;"
  // separates entries.
  EXPECT_EQ(fileFilter("Arquivos XML|*.xml|Todos|*.*"), "Arquivos XML (*.xml);;Todos (*.*)");
  EXPECT_EQ(fileFilter("Imagens|*.jpg;*.bmp"), "Imagens (*.jpg *.bmp)");
  // A description that already ends in its pattern must not get it a second time.
  EXPECT_EQ(fileFilter("Texto (*.txt)|*.txt"), "Texto (*.txt)");
  EXPECT_EQ(fileFilter(""), "");
}

TEST(KeyMapTest, MapsToolkitKeysToKeyCodes) {
  struct Case {
    int key;
    int modifiers;
    forms::KeyCode code;
    forms::ShiftState shift;
  };
  // Two toolkit keys may share one code, as Return and Enter do. Backtab has to come out as Tab
  // with Shift kept, and letters and digits use their character as the code.
  const Case cases[] = {
      {Qt::Key_F1, 0, forms::VK_F1, forms::kNoShift},
      {Qt::Key_F12, Qt::ShiftModifier, forms::VK_F12, forms::kShift},
      {Qt::Key_Return, 0, forms::VK_RETURN, forms::kNoShift},
      {Qt::Key_Enter, 0, forms::VK_RETURN, forms::kNoShift},
      {Qt::Key_Escape, 0, forms::VK_ESCAPE, forms::kNoShift},
      {Qt::Key_Backtab, Qt::ShiftModifier, forms::VK_TAB, forms::kShift},
      {Qt::Key_Down, 0, forms::VK_DOWN, forms::kNoShift},
      {Qt::Key_PageUp, 0, forms::VK_PRIOR, forms::kNoShift},
      {Qt::Key_S, Qt::ControlModifier, 'S', forms::kCtrl},
      {Qt::Key_7, Qt::AltModifier, '7', forms::kAlt},
      {Qt::Key_Period, 0, 0, forms::kNoShift},  // no code of its own, only its character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    KeyStroke k = keyStroke(c.key, c.modifiers);
    EXPECT_EQ(k.key, c.code);
    EXPECT_EQ(k.shift, c.shift);
  }
}

LayoutItem item(Bounds designed, Align align = Align::None, bool stretches = false) {
  LayoutItem i;
  i.designed = designed;
  i.align = align;
  i.stretches = stretches;
  return i;
}

TEST(AlignLayoutTest, DocksInDesignedOrderAndGrowsStretchingControls) {
  // The top items are listed in reverse on purpose: the designed y, not the index, must decide
  // which docks first.
  std::vector<LayoutItem> items(6);
  items[0] = item({0, 50, 10, 30}, Align::Top);  // second from the top
  items[1] = item({0, 0, 10, 20}, Align::Top);   // topmost
  items[2] = item({0, 0, 10, 40}, Align::Bottom);
  items[3] = item({0, 0, 60, 10}, Align::Left);
  items[4] = item({0, 0, 0, 0}, Align::Client);
  items[5] = item({100, 100, 50, 50}, Align::None, true);
  // The last two arguments are the growth in width and height, so the 50 by 50 item becomes 80 by
  // 70. Top items take 20 + 30 and the bottom one 40, leaving 300 - 90 = 210 for Left and Client;
  // Left's 60 leaves Client 340 wide.
  alignLayout(items, {0, 0, 400, 300}, 30, 20);
  EXPECT_EQ(items[1].placed, (Bounds{0, 0, 400, 20}));
  EXPECT_EQ(items[0].placed, (Bounds{0, 20, 400, 30}));
  EXPECT_EQ(items[2].placed, (Bounds{0, 260, 400, 40}));
  EXPECT_EQ(items[3].placed, (Bounds{0, 50, 60, 210}));
  EXPECT_EQ(items[4].placed, (Bounds{60, 50, 340, 210}));
  EXPECT_EQ(items[5].placed, (Bounds{100, 100, 80, 70}));
}

TEST(AlignLayoutTest, StretchingStopsWhereASiblingLiesBeyond) {
  std::vector<LayoutItem> items(3);
  // Its bottom is at 108 and the button starts at 120 within the same columns, so the height stays
  // 100. The third item lies to the right but shares no rows with it, so the width still grows to
  // 250.
  items[0] = item({8, 8, 200, 100}, Align::None, true);  // a grid
  items[1] = item({8, 120, 75, 25});                     // a button below it
  items[2] = item({300, 200, 75, 25});                   // away from both edges
  alignLayout(items, {0, 0, 400, 300}, 50, 50);
  EXPECT_EQ(items[0].placed, (Bounds{8, 8, 250, 100})) << "wider, but not over the button";
  EXPECT_EQ(items[1].placed, items[1].designed);
}

}  // namespace
}  // namespace lumenar::qt
