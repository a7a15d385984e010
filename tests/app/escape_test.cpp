// Esc on the windows a clerk works in, reached as the clerk reaches them on
// the demo: each closes as its close box does (the generic rule is held by
// the window model's own tests), and the main menu stays. The tables hub is
// also pressed from the keyboard, after one of its menus was used.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <map>
#include <string>

#include "core/menu/menu.h"
#include "core/tables/tabela.h"
#include "finance/cash/formcaixa.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/sales/demo_program.h"

namespace lumenar::app {
namespace {

using Step = std::function<void(forms::Form&)>;

bool click(forms::Form& f, const char* control) {
  forms::Control* c = f.findControl(control);
  return c && c->userClick();
}

TEST(Escape, ClosesEveryWindowAClerkWorksIn) {
  struct Case {
    const char* target;
    forms::BitBtn core::Tmenu1::*menuButton;
    std::map<std::string, Step> path;  // what each window on the way does
  };
  const Step newOrder = [](forms::Form& f) {
    auto& hub = dynamic_cast<sales::TFrmpendentes&>(f);
    ASSERT_TRUE(hub.vpedido.userClick());
    ASSERT_TRUE(hub.userKeyDown(forms::VK_F2));
  };
  const Step newCounterSale = [](forms::Form& f) {
    auto& hub = dynamic_cast<sales::TFrmpendentes&>(f);
    ASSERT_TRUE(hub.vbalcao.userClick());
    ASSERT_TRUE(hub.userKeyDown(forms::VK_F2));
  };
  const Case cases[] = {
      {"TFrmpendentes", &core::Tmenu1::bt1, {}},
      {"TFrmpendentes", &core::Tmenu1::bt2, {}},
      {"TFormvenda", &core::Tmenu1::bt1, {{"TFrmpendentes", newOrder}}},
      {"TFormbalcao", &core::Tmenu1::bt1, {{"TFrmpendentes", newCounterSale}}},
      {"TFormcaixa", &core::Tmenu1::bt5, {}},
      {"TFrmRecebeCx", &core::Tmenu1::bt5,
       {{"TFormcaixa",
         [](forms::Form& f) {
           for (const char* b : {"BitBtn8", "BitBtn18", "btnbaixa"}) click(f, b);
         }}}},
      {"TFormcherec", &core::Tmenu1::bt3,
       {{"TFormtabela", [](forms::Form& f) {
           ASSERT_TRUE(dynamic_cast<core::TFormtabela&>(f).entry("Chequesrecebidos1")->userClick());
         }}}},
  };
  lumenar::test::TestDatabase file;
  sales::test::demoDatabase(file, 20);
  sales::test::DemoProgram p;
  p.dialogs.setAcceptUnscriptedMessages(true);
  p.logIn();
  core::Session& s = p.session();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    bool reached = false, closed = false;
    const auto escape = [&](forms::Form& f) {
      reached = true;
      f.userPressKey(forms::VK_ESCAPE);
      closed = f.modal() ? f.modalResult() != forms::ModalResult::None : !f.visible();
      if (f.visible() && !closed) f.close();
    };
    p.application.setModalHandler([&](forms::Form& f) {
      if (f.name() == c.target && !reached) {
        escape(f);
        return;
      }
      if (const auto it = c.path.find(f.name()); it != c.path.end() && !reached) {
        it->second(f);
        forms::Form* target = p.application.findForm(c.target);
        if (target && target->visible() && !target->modal() && !reached) escape(*target);
      }
      if (f.modal() && f.modalResult() == forms::ModalResult::None) f.close();
      if (f.modal() && f.modalResult() == forms::ModalResult::None) f.setModalResult(forms::ModalResult::Cancel);
    });
    ASSERT_TRUE(((*s.menu1).*c.menuButton).userClick());
    EXPECT_TRUE(reached) << "the window was not reached";
    EXPECT_TRUE(closed) << "Esc did not close it";
  }
  s.menu1->userPressKey(forms::VK_ESCAPE);
  EXPECT_TRUE(s.menu1->visible()) << "Esc leaves the main menu up";
}

// Esc as the window system delivers it (to the window, and from there to the
// widget holding the keyboard), on the tables hub after one of its menus was
// opened with the mouse: the first Esc closes the menu, the next the hub.
TEST(Escape, TheKeyboardsEscClosesTheTablesHubAfterItsMenu) {
  lumenar::test::TestDatabase file;
  sales::test::demoDatabase(file, 20);
  sales::test::DemoProgram p;
  p.logIn();
  core::Session& s = p.session();
  int presses = 0;
  bool menuOpened = false;
  p.application.setModalHandler([&](forms::Form& f) {
    if (f.name() == "TFormtabela") {
      QWidget& window = *p.windows.window(f).window();
      auto* bar = window.findChild<QMenuBar*>();
      ASSERT_TRUE(bar);
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().front()).center());
      QApplication::processEvents();
      menuOpened = QApplication::activePopupWidget() != nullptr;
      while (presses < 4 && f.modalResult() == forms::ModalResult::None) {
        ++presses;
        if (QWidget* menu = QApplication::activePopupWidget())
          QTest::keyClick(menu, Qt::Key_Escape);
        else
          QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
      }
    }
    if (f.modal() && f.modalResult() == forms::ModalResult::None) f.close();
  });
  ASSERT_TRUE(s.menu1->bt3.userClick());
  EXPECT_TRUE(menuOpened);
  EXPECT_EQ(presses, 2) << "one Esc for the menu, one for the hub";
}

}  // namespace
}  // namespace lumenar::app
