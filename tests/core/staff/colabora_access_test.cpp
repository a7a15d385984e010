// Who may do what on the staff window: buttons and pages gated by the current
// user's flags, the password field, the flag controls writing their columns,
// and the mailbox reset.
#include "core/staff/permission_flags.h"
#include "platform/forms/db_combo_box.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/db_edit.h"
#include "tests/core/staff/colabora_fixture.h"

namespace lumenar::core::test {
namespace {

// Checks what the staff window allows for each pair of logged user and opened row. Everything goes
// through open(user, row), which loads the user, shows a fresh window and then moves the shared
// conexao.colabora dataset to the row: the user decides what is allowed, the row decides which
// record is changed. Expected messages are queued before the click that raises them. Flag and
// mailbox changes are read back from the vendedor table with staffText, not from the controls.
TEST_F(ColaboraTest, ButtonsFollowTheCurrentUsersFlags) {
  struct Case {
    std::int64_t user;
    bool novo, excluir, comissao, atcomis;
  };
  // Every button tests "S": Caio's empty flags refuse.
  const Case cases[] = {
      {kAna, true, true, true, true}, {kBeto, false, false, true, false}, {kCaio, false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    TFormcolabora& f = open(c.user, kCarlos);
    EXPECT_EQ(f.btnovo.enabled(), c.novo);
    EXPECT_EQ(f.btexcluir.enabled(), c.excluir);
    EXPECT_EQ(f.btcomissao.enabled(), c.comissao);
    EXPECT_EQ(f.btatcomis.enabled(), c.atcomis);
    f.close();
  }
}

TEST_F(ColaboraTest, PagesRefusedByAFlagSetToN) {
  struct Case {
    std::int64_t user;
    int page;
    bool allowed;
  };
  // Pages test "not N": Caio's empty O025 and O026 allow.
  const Case cases[] = {{kAna, 1, true},   {kAna, 2, true},  {kAna, 3, true},   {kBeto, 1, true}, {kBeto, 2, false},
                        {kBeto, 3, false}, {kBeto, 4, true}, {kCaio, 1, false}, {kCaio, 2, true}, {kCaio, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.user) + " page " + std::to_string(c.page));
    TFormcolabora& f = open(c.user, kCarlos);
    // Queued only for a refusal; with verifyAllConsumed below, a page that ought to refuse but
    // says nothing fails the test.
    if (!c.allowed) dialogs.expectMessage("Opção não permitida");
    // userSelectPage returns true even for a refused page, so the refusal shows only in the active
    // index: for Beto page 2 ends at 0, page 4 at 4.
    EXPECT_TRUE(f.framecolabora.userSelectPage(c.page));
    EXPECT_EQ(f.framecolabora.activePageIndex(), c.allowed ? c.page : 0);
    dialogs.verifyAllConsumed();
    f.close();
  }
  TFormcolabora& f = open(kCaio, kCarlos);
  dialogs.expectMessage("Opção não permitida");
  f.bteditar.userClick();
  EXPECT_EQ(f.framecolabora.activePageIndex(), 0) << "\"Editar\" refuses as the page does";
}

TEST_F(ColaboraTest, PasswordFieldOnlyOnOwnRecordWithoutUserAdministration) {
  struct Case {
    std::int64_t user;
    std::int64_t row;
    bool shown;
  };
  // Beto's O025 is "N", so he sees the field on his own row but not on Ana's; Ana's O025 is "S",
  // so she sees it on Beto's.
  const Case cases[] = {{kBeto, kBeto, true}, {kBeto, kAna, false}, {kAna, kBeto, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.user) + " on " + std::to_string(c.row));
    TFormcolabora& f = open(c.user, c.row);
    f.framecolabora.userSelectPage(1);
    EXPECT_EQ(f.edsenhacad.visibleInTree(), c.shown);
    f.close();
  }
}

TEST_F(ColaboraTest, FlagControlsWriteTheirColumns) {
  struct Case {
    const char* column;
    std::function<void(forms::Control&)> act;
    const char* stored;
  };
  // Carlos starts with these columns empty. The lists store the first character of the chosen text
  // ("A-C.Térmica2" gives "A"), and O047 keeps only the "5" of "54".
  const Case cases[] = {
      {"O002", [](forms::Control& c) { c.userClick(); }, "S"},
      {"O070", [](forms::Control& c) { c.userClick(); }, "S"},
      {"O031", [](forms::Control& c) { dynamic_cast<forms::DBComboBox&>(c).userSelectText("A-C.Térmica2"); }, "A"},
      {"O054", [](forms::Control& c) { dynamic_cast<forms::DBComboBox&>(c).userSelectText("7 - Código Original"); },
       "7"},
      {"O069", [](forms::Control& c) { dynamic_cast<forms::DBComboBox&>(c).userSelectText("2 - Modelo NF-e"); }, "2"},
      {"O041", [](forms::Control& c) { c.userType("3"); }, "3"},
      {"O047", [](forms::Control& c) { c.userType("54"); }, "5"},
      {"O040", [](forms::Control& c) { c.userClick(); }, ""},  // read-only here
  };
  TFormcolabora& f = open(kAna, kCarlos);
  ASSERT_TRUE(f.framecolabora.userSelectPage(3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    forms::Control* control = f.flagControl(c.column);
    ASSERT_NE(control, nullptr);
    // The flag's own sub-page must be showing before its control is used. The lookup result is not
    // tested for null, so a column added to the table above must be a known permission flag.
    f.oppermissao.userSelectPage(findPermissionFlag(c.column)->page);
    c.act(*control);
    // Leaving the sub-page stores the pending edit before staffText reads it. It goes to 1 from 0
    // and to 0 from elsewhere, so the page really changes.
    f.oppermissao.userSelectPage(f.oppermissao.activePageIndex() == 0 ? 1 : 0);
    EXPECT_EQ(staffText(c.column, kCarlos), c.stored);
  }
  EXPECT_EQ(f.flagControl("O090"), nullptr);
  f.oppermissao.userSelectPage(0);
  // The loop left O002 at "S", so this click unticks it; the column then holds "N", not the empty
  // value it began with.
  f.flagControl("O002")->userClick();
  f.oppermissao.userSelectPage(1);
  EXPECT_EQ(staffText("O002", kCarlos), "N") << "unticking stores N";
}

TEST_F(ColaboraTest, OwnFlagChangeReachesTheCurrentUserOnTheNextSubPage) {
  TFormcolabora& f = open(kAna, kAna);
  f.framecolabora.userSelectPage(3);
  f.oppermissao.userSelectPage(3);
  f.flagControl("O070")->userClick();
  // The click alone does not touch the copy of the user held in fusuario; the change of sub-page
  // brings it up to date.
  EXPECT_EQ(funcoes->fusuario.fieldByName("O070").asString(), "");
  f.oppermissao.userSelectPage(0);
  EXPECT_EQ(funcoes->fusuario.fieldByName("O070").asString(), "S");
}

TEST_F(ColaboraTest, InternalMailboxIsEmptiedOnlyWithTheEditingRight) {
  struct Case {
    std::int64_t user;
    const char* message;
    const char* left;
  };
  const Case cases[] = {{kCaio, "Opção não permitida", "Recado para Carlos"},
                        {kAna, "Mensagens da comunicação interna excluída", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    exec("update vendedor set obs = 'Recado para Carlos' where cod = :c", {{"c", kCarlos}});
    TFormcolabora& f = open(c.user, kCarlos);
    dialogs.expectMessage(c.message);
    f.btcinterna.userClick();
    EXPECT_EQ(staffText("OBS", kCarlos), c.left);
    f.close();
  }
}

}  // namespace
}  // namespace lumenar::core::test
