// The window model without a database: modal shows driven by a handler, key
// routing (shortcuts, key preview, focused control, default and cancel
// buttons), clicks that a user could not make, timers under a modal form, and
// page changes made by the user or by code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/action.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/forms/timer.h"

namespace lumenar::forms {
namespace {

// A main form that logs its keys, activations and timer ticks is shown before each FormTest test,
// and smaller forms are opened over or beside it. Calls named for the user, such as userClick and
// userPressKey, obey the input rules, while click() and the setters act as code would. A modal
// show runs the handler installed on the application, which plays the user until the form has a
// result. Time moves when a test advances it, so tick counts are exact.
class TFormmenu : public Form {
 public:
  explicit TFormmenu(Application& app) : Form(app, "Tmenu1") {
    OnActivate = [this] { ++activations; };
    Timer2.setInterval(1000);
    Timer2.OnTimer = [this] { ++ticks; };
    F2.setShortCut("F2");
    F2.OnExecute = [this] { log.push_back("F2Execute"); };
    setKeyPreview(true);
    // With key preview on, this runs before the focused control's handler. Setting the key to 0
    // ends its journey, so F5 is logged here and never reaches the edit, while other keys go on.
    OnKeyDown = [this](KeyCode& key, ShiftState) {
      log.push_back("form " + std::to_string(key));
      if (key == VK_F5) key = 0;
    };
    vpesquisa.OnKeyDown = [this](KeyCode& key, ShiftState) { log.push_back("edit " + std::to_string(key)); };
  }
  Timer Timer2{*this, "Timer2"};
  ActionList TCFunc1{*this, "TCFunc1"};
  Action F2{TCFunc1, "F2"};
  Edit vpesquisa{*this, "vpesquisa"};
  int activations = 0;
  int ticks = 0;
  std::vector<std::string> log;
};

// A small dialog: OK needs a name, Esc and the close box cancel.
class TFormnome : public Form {
 public:
  explicit TFormnome(Application& app) : Form(app, "TFormnome") {
    btnok.setCaption("OK");
    // The default button is what Enter clicks and the cancel button what Esc clicks, so typing
    // "Ana\r" into the edit closes the form with Ok.
    btnok.setDefault(true);
    btnok.setModalResult(ModalResult::Ok);
    btncancela.setCancel(true);
    btncancela.setModalResult(ModalResult::Cancel);
    // The modal result is already set when the close query runs, which lets the handler refuse an
    // OK with an empty name and still let a cancel through.
    OnCloseQuery = [this](bool& canClose) { canClose = modalResult() != ModalResult::Ok || !vnome.text().empty(); };
  }
  Edit vnome{*this, "vnome"};
  Button btnok{*this, "btnok"};
  Button btncancela{*this, "btncancela"};
};

class FormTest : public ::testing::Test {
 protected:
  ScriptedDialogs dialogs;
  Application app{dialogs};
  TFormmenu& menu = app.createForm<TFormmenu>(app);

  void SetUp() override { menu.show(); }
};

TEST_F(FormTest, ModalFormReturnsTheResultOfWhatTheUserDid) {
  struct Case {
    const char* what;
    std::function<void(TFormnome&)> act;
    ModalResult expected;
  };
  const Case cases[] = {
      {"types a name and clicks OK",
       [](TFormnome& f) {
         f.vnome.userType("Ana");
         f.btnok.userClick();
       },
       ModalResult::Ok},
      {"types a name and presses Enter", [](TFormnome& f) { f.vnome.userType("Ana\r"); }, ModalResult::Ok},
      {"presses Esc", [](TFormnome& f) { f.userPressKey(VK_ESCAPE); }, ModalResult::Cancel},
      {"closes the window", [](TFormnome& f) { f.userClose(); }, ModalResult::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new form, so a name typed in one cannot satisfy the close query in another.
    auto frm = newForm<TFormnome>(app);
    // Earlier cases have already raised the counter, so the check below compares against its value
    // just before this show.
    int activationsBefore = menu.activations;
    // The handler runs inside showModal, once the form is up and active. The cast below holds
    // because TFormnome is the only form this test shows modally.
    app.setModalHandler([&](Form& f) {
      EXPECT_TRUE(f.active());
      EXPECT_FALSE(menu.vpesquisa.acceptsInput()) << "the menu is behind the modal form";
      c.act(static_cast<TFormnome&>(f));
    });
    EXPECT_EQ(frm->showModal(), c.expected);
    EXPECT_FALSE(frm->visible());
    EXPECT_TRUE(menu.active());
    EXPECT_EQ(menu.activations, activationsBefore + 1) << "returning to the menu activates it again";
  }
}

TEST_F(FormTest, RefusedCloseKeepsTheModalFormUpUntilTheUserFixesIt) {
  auto frm = newForm<TFormnome>(app);
  int rounds = 0;
  // The handler is called again while the form has no accepted result. Round 1 clicks OK with an
  // empty name and is refused; round 2 types the name first, so its click closes the form.
  app.setModalHandler("TFormnome", [&](Form&) {
    ++rounds;
    if (rounds == 2) frm->vnome.userType("Ana");
    frm->btnok.userClick();
  });
  EXPECT_EQ(frm->showModal(), ModalResult::Ok);
  EXPECT_EQ(rounds, 2);
}

TEST_F(FormTest, ModalShowWithoutHandlerOrResultFailsAndLeavesNoModalState) {
  auto frm = newForm<TFormnome>(app);
  EXPECT_THROW(frm->showModal(), FormsError);
  // A handler that does nothing leaves the form without a result, and since no one else could
  // supply one, the show must fail instead of waiting forever.
  app.setModalHandler([](Form&) {});
  EXPECT_THROW(frm->showModal(), FormsError);
  // The exception has to undo the modal state as well: a form left registered as modal would keep
  // the menu from taking input.
  EXPECT_FALSE(frm->visible());
  EXPECT_EQ(app.modalForm(), nullptr);
  EXPECT_TRUE(menu.vpesquisa.acceptsInput());
}

TEST_F(FormTest, KeysReachShortcutsThenKeyPreviewThenTheFocusedControl) {
  struct Case {
    bool preview;
    KeyCode key;
    std::vector<std::string> expected;
  };
  const std::string f5 = std::to_string(VK_F5), f6 = std::to_string(VK_F6);
  const Case cases[] = {
      {true, VK_F2, {"F2Execute"}},
      {true, VK_F5, {"form " + f5}},
      {true, VK_F6, {"form " + f6, "edit " + f6}},
      {false, VK_F5, {"edit " + f5}},
  };
  // The edit is the last receiver on the route, so it needs the focus for its log entries to
  // appear.
  menu.vpesquisa.setFocus();
  // F2 stops at the action. With preview on, F5 stops at the form, which zeroes it, and F6 passes
  // the form and reaches the edit. With preview off, F5 skips the form and is logged by the edit
  // alone.
  for (const Case& c : cases) {
    menu.setKeyPreview(c.preview);
    menu.log.clear();
    EXPECT_TRUE(menu.userPressKey(c.key));
    EXPECT_EQ(menu.log, c.expected) << "key " << c.key << " preview " << c.preview;
  }
  menu.setKeyPreview(true);
  menu.F2.setEnabled(false);
  menu.log.clear();
  menu.userPressKey(VK_F2);
  EXPECT_EQ(menu.log, (std::vector<std::string>{"form " + std::to_string(VK_F2), "edit " + std::to_string(VK_F2)}))
      << "a disabled action leaves its key to the form";
}

// Buttons and actions that come or go while the window is up answer their
// keys from then on, and one that went answers no more.
TEST_F(FormTest, ShortcutsOfControlsAddedOrRemovedAtRunTimeFollowThem) {
  menu.vpesquisa.setFocus();
  menu.setKeyPreview(false);
  const std::string f7 = "edit " + std::to_string(VK_F7), f8 = "edit " + std::to_string(VK_F8);
  // The log is returned as a copy, because the next press clears it.
  const auto press = [&](KeyCode key) {
    menu.log.clear();
    menu.userPressKey(key);
    return menu.log;
  };
  // This is the baseline: while nothing claims F7, it falls through to the focused edit.
  EXPECT_EQ(press(VK_F7), std::vector<std::string>{f7});
  auto novo = std::make_unique<Button>(menu, "btnovo");
  novo->setShortCut("F7");
  novo->OnClick = [&] { menu.log.push_back("btnovo"); };
  // The action joins a list that already belongs to the menu, so its key must be found without the
  // form being shown again.
  auto grava = std::make_unique<Action>(menu.TCFunc1, "F8");
  grava->setShortCut("F8");
  grava->OnExecute = [&] { menu.log.push_back("F8Execute"); };
  EXPECT_EQ(press(VK_F7), std::vector<std::string>{"btnovo"});
  EXPECT_EQ(press(VK_F8), std::vector<std::string>{"F8Execute"});
  EXPECT_EQ(press(VK_F2), std::vector<std::string>{"F2Execute"});
  // Destroying the button must withdraw its shortcut, or F7 would lead to a dead object. F7 goes
  // back to the edit, and F8, added later, must keep working.
  novo.reset();
  EXPECT_EQ(press(VK_F7), std::vector<std::string>{f7});
  EXPECT_EQ(press(VK_F8), std::vector<std::string>{"F8Execute"});
  grava.reset();
  EXPECT_EQ(press(VK_F8), std::vector<std::string>{f8});
  EXPECT_EQ(press(VK_F2), std::vector<std::string>{"F2Execute"});
}

// A window without a cancel button: Esc closes it as its close box does.
class TFormbusca : public Form {
 public:
  explicit TFormbusca(Application& app) : Form(app, "TFormbusca") {}
  Edit vpesquisa{*this, "vpesquisa"};
};

TEST_F(FormTest, EscClosesAWindowWithoutCancelButtonAsItsCloseBoxDoes) {
  struct Case {
    const char* what;
    std::function<void(TFormbusca&)> setup;
    bool modal;
    bool closes;
  };
  const Case cases[] = {
      {"a modal window", [](TFormbusca&) {}, true, true},
      {"a window shown without waiting", [](TFormbusca&) {}, false, true},
      {"a window whose close handler keeps it (work would be lost)",
       [](TFormbusca& f) { f.OnCloseQuery = [](bool& canClose) { canClose = false; }; }, false, false},
      {"a window that turns Esc off", [](TFormbusca& f) { f.setEscapeCloses(false); }, false, false},
      {"a window whose key handler takes Esc",
       [](TFormbusca& f) {
         f.setKeyPreview(true);
         f.OnKeyDown = [](KeyCode& key, ShiftState) { key = 0; };
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto frm = newForm<TFormbusca>(app);
    c.setup(*frm);
    if (c.modal) {
      app.setModalHandler([&](Form& f) {
        f.userPressKey(VK_ESCAPE);
        // The result is read inside the handler, right after the key, to tell whether Esc itself
        // closed the form.
        EXPECT_EQ(f.modalResult() == ModalResult::Cancel, c.closes);
        // When Esc was taken by the key handler there is no result yet. Setting one here lets
        // showModal return instead of failing for lack of it.
        if (!c.closes) f.setModalResult(ModalResult::Cancel);
      });
      frm->showModal();
    } else {
      frm->show();
      frm->vpesquisa.setFocus();
      // The return value tells that the key was delivered, not that the window closed, so it is
      // true even in the cases where the window stays.
      EXPECT_TRUE(frm->userPressKey(VK_ESCAPE));
      EXPECT_EQ(frm->visible(), !c.closes);
    }
  }
  menu.vpesquisa.setFocus();
  EXPECT_TRUE(menu.userPressKey(VK_ESCAPE));
  EXPECT_TRUE(menu.visible()) << "the main window stays: leaving the program takes its own button";
}

TEST_F(FormTest, ClickReachesOnlyButtonsAUserCouldReach) {
  // The controls are locals, destroyed in reverse order: the button goes before its panel, and
  // both go before the menu, which the fixture owns.
  Panel botoes{menu, "botoes"};
  Button bt1{botoes, "bt1"};
  int clicks = 0;
  bt1.OnClick = [&] { ++clicks; };

  bt1.setEnabled(false);
  // A refused click returns false without running OnClick, and inputBlocker() then names the
  // control that stands in the way.
  EXPECT_FALSE(bt1.userClick());
  EXPECT_EQ(bt1.inputBlocker(), "bt1 is disabled");
  bt1.setEnabled(true);
  // The button itself is enabled again here, so the refusal must come from its parent.
  botoes.setEnabled(false);
  EXPECT_FALSE(bt1.userClick());
  EXPECT_EQ(bt1.inputBlocker(), "bt1 is inside the disabled botoes");
  botoes.setEnabled(true);
  menu.hide();
  EXPECT_FALSE(bt1.userClick());
  EXPECT_EQ(clicks, 0);

  menu.show();
  EXPECT_TRUE(bt1.userClick());
  EXPECT_EQ(clicks, 1);
  // A user's click also moves the focus to the button, as a real one would.
  EXPECT_TRUE(bt1.focused());
  bt1.setEnabled(false);
  bt1.click();
  EXPECT_EQ(clicks, 2) << "code may still call the click of a disabled button";
}

TEST_F(FormTest, TimerKeepsTickingWhileAModalFormIsUp) {
  auto frm = newForm<TFormnome>(app);
  app.setModalHandler([&](Form&) {
    // The interval is 1000, so advancing 3500 gives ticks at 1000, 2000 and 3000 and leaves 500
    // over. The 500 added after the form closes completes the fourth tick, so the remainder must
    // survive the close.
    app.advanceTime(3500);
    frm->btncancela.userClick();
  });
  frm->showModal();
  EXPECT_EQ(menu.ticks, 3);
  app.advanceTime(500);
  EXPECT_EQ(menu.ticks, 4);
  menu.Timer2.setEnabled(false);
  app.advanceTime(5000);
  EXPECT_EQ(menu.ticks, 4);
}

TEST_F(FormTest, PageChangeByTheUserRunsTheHandlersAndByCodeDoesNot) {
  PageControl framecliente{menu, "framecliente"};
  TabSheet controle{framecliente, "controle"};
  TabSheet registro{framecliente, "registro"};
  TabSheet pedidos{framecliente, "pedidos"};
  Edit vcodigo{registro, "vcodigo"};
  std::vector<int> reloads;
  bool allow = true;
  // This handler can veto a user's page change; the test flips allow to switch between consent and
  // refusal.
  framecliente.OnChanging = [&](bool& allowChange) { allowChange = allow; };
  framecliente.OnChange = [&] { reloads.push_back(framecliente.activePageIndex()); };

  EXPECT_FALSE(vcodigo.acceptsInput()) << "controls of a hidden page take no input";
  // Changing the page from code skips both handlers, so reloads stays empty although the visible
  // page is now another.
  framecliente.setActivePage(&registro);
  EXPECT_TRUE(vcodigo.acceptsInput());
  EXPECT_TRUE(reloads.empty());

  // Pages are numbered from 0 in the order they were created, so pedidos reports index 2.
  EXPECT_TRUE(framecliente.userSelectPage(pedidos));
  EXPECT_EQ(reloads, std::vector<int>{2});
  allow = false;
  EXPECT_FALSE(framecliente.userSelectPage(controle));
  EXPECT_EQ(framecliente.activePage(), &pedidos);
  // The veto is lifted first, so the next refusal can only come from the hidden tab.
  allow = true;
  controle.setTabVisible(false);
  EXPECT_FALSE(framecliente.userSelectPage(controle));
  EXPECT_EQ(reloads, std::vector<int>{2});
}

TEST_F(FormTest, TypingFollowsTheEditRulesAndKeyPressHandlers) {
  Edit vuf{menu, "vuf"};
  vuf.setCharCase(CharCase::Upper);
  vuf.setMaxLength(5);
  vuf.setText("old");
  // The handler sees the key before upper-casing, which is why it tests for a small x. It may
  // replace the key, or drop it by setting 0.
  vuf.OnKeyPress = [](char32_t& key) {
    if (key == U',') key = U'.';
    if (key == U'x') key = 0;
  };
  int changes = 0;
  // The counter is attached after setText, so it covers typing alone.
  vuf.OnChange = [&] { ++changes; };
  std::vector<std::string> focus;
  menu.vpesquisa.OnExit = [&] { focus.push_back("exit vpesquisa"); };
  vuf.OnEnter = [&] { focus.push_back("enter vuf"); };
  menu.vpesquisa.setFocus();

  // The letters a and ç become A and Ç, the comma becomes a point, x is dropped, and b and c fill
  // the limit of 5, so d, e and f are refused. That makes five changes, one for each accepted key.
  // The limit counts characters, not bytes: Ç takes two bytes in UTF-8.
  EXPECT_TRUE(vuf.userType("aç,xbcdef"));
  EXPECT_EQ(vuf.text(), "AÇ.BC") << "entering selects the old text, so typing replaces it";
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(focus, (std::vector<std::string>{"exit vpesquisa", "enter vuf"}));
  // The key is sent to the form and reaches the edit through the focus, where it removes the last
  // character.
  menu.userPressKey(VK_BACK);
  EXPECT_EQ(vuf.text(), "AÇ.B");
  vuf.setReadOnly(true);
  vuf.userType("Z");
  EXPECT_EQ(vuf.text(), "AÇ.B");
}

// A text pasted whole (the renderer hands the box its new text): a one-line
// box holds it on one line, each line break and tab a blank, as a name or
// an address must reach the database; a memo keeps its lines.
TEST_F(FormTest, APasteIntoAOneLineBoxHoldsItOnOneLine) {
  Edit nome{menu, "nome"};
  MaskEdit cep{menu, "cep"};
  Memo obs{menu, "obs"};
  struct Case {
    const char* pasted;
    const char* oneLine;
  } const cases[] = {
      {"Construtora Horizonte\r\nObra Cambuí", "Construtora Horizonte Obra Cambuí"},
      {"Rua das Flores\t(fundos)", "Rua das Flores (fundos)"},
      {"Fornecedor\nNorte\rLtda", "Fornecedor Norte Ltda"},
      {"Tinta “neve” – 18 L €", "Tinta “neve” – 18 L €"},
  };
  // A "\r\n" pair counts as one break and gives one blank, not two; a lone "\n" or "\r" gives one
  // as well. Curly quotes, the dash and the euro sign pass unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    // The cast gives both pointers the same type, which the braced list needs to be deduced. No
    // mask is set on cep, so it must behave like the plain edit.
    for (Edit* box : {&nome, static_cast<Edit*>(&cep)}) {
      ASSERT_TRUE(box->setFocus());
      ASSERT_TRUE(box->userSetText(c.pasted));
      EXPECT_EQ(box->text(), c.oneLine);
    }
    ASSERT_TRUE(obs.setFocus());
    ASSERT_TRUE(obs.userSetText("linha um\r\nlinha dois"));
    // The memo is filled again in each round, and a count that stays at 2 shows that the new text
    // replaces the old one.
    EXPECT_EQ(obs.lines().count(), 2) << "a memo keeps its lines";
  }
}

TEST(ShortCutTest, ParsesAndWritesKeyNames) {
  const std::pair<const char*, ShortCut> cases[] = {
      {"F2", {VK_F2, kNoShift}},
      {"Ctrl+S", {'S', kCtrl}},
      {"Shift+F10", {VK_F10, kShift}},
      {"Enter", {VK_RETURN, kNoShift}},
      {"F13", {}},
      {"Hyper+X", {}},
  };
  // An unknown key or modifier parses to an empty shortcut instead of throwing. The others must
  // write back exactly the text they were read from, so a new entry needs the same spelling that
  // text() produces.
  for (const auto& [text, sc] : cases) {
    EXPECT_EQ(ShortCut::parse(text), sc) << text;
    if (!sc.empty()) {
      EXPECT_EQ(sc.text(), text);
    }
  }
}

}  // namespace
}  // namespace lumenar::forms
