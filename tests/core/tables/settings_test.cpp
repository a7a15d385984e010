// The settings window: the row created once on an empty table, every switch
// on its page inside its group, each control storing its code, and a change
// closed with the close box committed and read by the login window at once.
#include <memory>

#include "core/settings/configura.h"
#include "core/settings/switches.h"
#include "platform/db/database.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_controls.h"
#include "tests/core/tables/tables_fixture.h"

namespace lumenar::core {
namespace {

class SettingsTest : public test::TablesTest {
 protected:
  // Each call creates a new window and destroys it on return, so a second opening starts from what
  // the table holds, not from what the first window remembered.
  void open(const std::function<void(TFormconfigura&)>& steps) {
    auto settings = forms::newForm<TFormconfigura>(session);
    use<TFormconfigura>(*settings, steps);
  }
};

TEST_F(SettingsTest, EmptyTableGetsExactlyOneRowOverTwoOpenings) {
  ASSERT_EQ(count("select count(*) from configura"), 0);
  // The first opening ends with OK and the second with the close box. The row must come from the
  // first and be found by the second, whichever way the window is closed.
  open([](TFormconfigura& f) { ASSERT_TRUE(f.btnok1.userClick()); });
  open([](TFormconfigura& f) { ASSERT_TRUE(f.userClose()); });
  EXPECT_EQ(count("select count(*) from configura"), 1);
  // In SQL, joining text with a null gives null, so the empty O036 is turned into "-" to keep the
  // two check boxes readable.
  EXPECT_EQ(text("select o001 || o091 || coalesce(o036, '-') from configura"), "NN-")
      << "check boxes start unticked and stored so; edits stay empty";
}

TEST_F(SettingsTest, EverySwitchStandsOnItsPageInsideItsGroup) {
  auto settings = forms::newForm<TFormconfigura>(session);
  // Indexed by the switch's page number, so the order here must follow the pages.
  const forms::GroupBox* groups[] = {&settings->gbconfig1, &settings->gbconfig2, &settings->gbconfig3};
  for (const SystemSwitch& s : systemSwitches()) {
    SCOPED_TRACE(std::string(s.column));
    // A switch that is only a caption has no control to store a value; its label is looked up by
    // name instead, as "lbO048" for O048.
    forms::Control* c = s.control == SwitchControl::Label ? settings->findControl("lb" + std::string(s.column))
                                                          : settings->switchControl(s.column);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent(), groups[s.page]);
    // Positions count from the parent's corner, so left plus width, compared with the group's
    // width, tells whether the control is cut off.
    EXPECT_LE(c->left() + c->width(), groups[s.page]->width());
    EXPECT_LE(c->top() + c->height(), groups[s.page]->height());
  }
  EXPECT_EQ(settings->switchControl("O048"), nullptr) << "048 has its caption only";
  EXPECT_EQ(settings->findControl("lbO048")->caption(), "048-");
  for (const char* pos : {"POS01", "POS02", "POS03"}) EXPECT_NE(settings->switchControl(pos), nullptr) << pos;
}

TEST_F(SettingsTest, EachControlStoresItsCode) {
  // The check boxes start at "N", so one click on each must store "S".
  exec("insert into configura (o001, o071, o036) values ('N', 'N', '0')");
  struct Case {
    const char* column;
    const char* choice;  // combo item or typed text; empty ticks the check box
    const char* stored;
  } const cases[] = {{"O011", "3-30 dias", "3"},
                     {"O064", "9-S/Cobrança", "9"},
                     {"O027", "2-Prevalecer o que esta definido no cliente", "2"},
                     {"O071", "", "S"},
                     {"O001", "", "S"},
                     {"O036", "5", "5"},
                     {"POS01", "12", "12"}};
  open([&](TFormconfigura& f) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.column);
      forms::Control* control = f.switchControl(c.column);
      ASSERT_NE(control, nullptr);
      // The control's parent is its group and the group's parent is the tab sheet. That page is
      // brought up first, as a user would have to do before reaching the control.
      f.pgconfig.setActivePage(dynamic_cast<forms::TabSheet*>(control->parent()->parent()));
      // The kind of control decides the action: a combo selects the item, an empty choice ticks a
      // check box, and anything else is typed. "3-30 dias" must end up stored as just "3".
      if (auto* combo = dynamic_cast<forms::ComboBox*>(control))
        ASSERT_TRUE(combo->userSelectText(c.choice));
      else if (*c.choice == '\0')
        ASSERT_TRUE(control->userClick());
      else
        ASSERT_TRUE(control->userType(c.choice));
    }
    f.pgconfig.setActivePage(&f.tsconfig1);
    ASSERT_TRUE(f.btnok1.userClick());
  });
  for (const Case& c : cases)
    EXPECT_EQ(text("select trim(" + std::string(c.column) + ") from configura"), c.stored) << c.column;
}

TEST_F(SettingsTest, ClosingWithTheCloseBoxCommitsAndTheLoginWindowReadsIt) {
  exec("insert into configura (o001, o072) values ('N', 'N')");
  conexao.IB_TVKTAB.commitRetaining();
  // The login window's data is opened while O072 is still "N" and the test never reopens it. The
  // "S" read afterwards shows that closing the settings refreshed it.
  login->config.open();
  open([](TFormconfigura& f) {
    f.pgconfig.setActivePage(&f.tsconfig2);
    ASSERT_TRUE(f.switchControl("O072")->userClick());
    ASSERT_TRUE(f.userClose());
  });
  EXPECT_EQ(login->config.fieldByName("O072").asString(), "S");
  // The session would see its own pending change, so only a separate connection can tell that it
  // was committed.
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  EXPECT_EQ(db::toText(db::selectValue(other.defaultTransaction(), "select o072 from configura")), "S")
      << "committed: another workstation sees it and the row is not left locked";
}

}  // namespace
}  // namespace lumenar::core
