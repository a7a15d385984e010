// Loading the current user: the user's CODIGOS row made when missing and left
// in edit mode, the staff and company lists put back where they were; the
// user box text; and the password prompt.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/funcoes/funcoes.h"
#include "core/funcoes/password_box.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::core {
namespace {

// Drives Tfrmfuncoes against a database seeded with users 3, 7 and 12, companies 1 to 3 and a
// CODIGOS row for user 12. The tests load a user by code, load one from the text of the user box,
// and answer the password prompt through a modal handler. The base SetUp runs first, since the
// form and the inserts need its session.
class CurrentUserTest : public test::SessionTest {
 protected:
  Tfrmfuncoes* funcoes = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    funcoes = &app.createForm<Tfrmfuncoes>(session);
    for (int cod : {3, 7, 12})
      exec("insert into vendedor (cod, nome) values (:c, :n)",
           {{"c", std::int64_t{cod}}, {"n", "Usuário " + std::to_string(cod)}});
    for (int emp : {1, 2, 3})
      exec("insert into empresa (codigo, nome) values (:c, :n)",
           {{"c", std::int64_t{emp}}, {"n", "Empresa " + std::to_string(emp)}});
    exec("insert into codigos (codigoseq, usuario, empresa) values (500, 12, 3)");
  }
  std::int64_t codigosRows(std::int64_t user) {
    return db::toInt64(value("select count(*) from codigos where usuario=:u", {{"u", user}}));
  }
};

TEST_F(CurrentUserTest, LoadUserByCodeOpensOrCreatesTheUsersRow) {
  struct Case {
    std::int64_t code;
    const char* found;
    std::int64_t rowUser;  // whose CODIGOS row ends up open
  } const cases[] = {
      {7, "S", 7},    // no row yet: created
      {12, "S", 12},  // has its row
      {99, "N", 0},   // no such user: user 0's row
  };
  conexao.colabora.open();
  conexao.empresa.open();
  state.vregempresa = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Starting positions for the call. Afterwards the staff list must be on record 3 again, while
    // the company list must stand on company 2, the value of vregempresa, whatever record is set
    // here.
    conexao.colabora.setRecNo(3);
    conexao.empresa.setRecNo(1);
    EXPECT_EQ(funcoes->LoadUserByCode(c.code), c.found);
    EXPECT_EQ(codigosRows(c.rowUser), 1);
    EXPECT_EQ(conexao.codigos.fieldByName("USUARIO").asInt64(), c.rowUser);
    // Edit is required for a new row as well as an old one; a row still in Insert fails here.
    EXPECT_EQ(conexao.codigos.state(), db::DataSetState::Edit);
    EXPECT_EQ(conexao.colabora.recNo(), 3);
    EXPECT_EQ(conexao.empresa.fieldByName("CODIGO").asInt64(), 2);
  }
  EXPECT_EQ(conexao.codigos.fieldByName("CODIGOSEQ").asInt64() > 0, true);
  // User 12's row keeps company 3 although vregempresa is 2, so loading did not overwrite it.
  EXPECT_EQ(db::toInt64(value("select empresa from codigos where usuario=12")), 3);
}

TEST_F(CurrentUserTest, LoadCurrentUserReadsTheCodeBeforeTheDash) {
  funcoes->LoadCurrentUser(" 12 - Usuário 12");
  EXPECT_EQ(funcoes->fusuario.fieldByName("NOME").asString(), "Usuário 12");
  // No code stands before a dash, so the call throws, and the user loaded above must not stay
  // open.
  EXPECT_THROW(funcoes->LoadCurrentUser("Usuário sem código"), std::invalid_argument);
  EXPECT_FALSE(funcoes->fusuario.active());
}

TEST_F(CurrentUserTest, PasswordInputBoxGivesTheTextOnlyWhenConfirmed) {
  struct Case {
    const char* typed;
    bool confirm;
    bool result;
    const char* value;
  } const cases[] = {{"s3nh@", true, true, "s3nh@"}, {"s3nh@", false, false, "antiga"}};
  for (const Case& c : cases) {
    // The handler plays the user while the box is open; it is set again for each case because it
    // captures c by reference.
    app.setModalHandler("PasswordInputBox", [&](forms::Form& f) {
      auto& box = dynamic_cast<PasswordBox&>(f);
      EXPECT_EQ(box.caption(), "Supervisor");
      EXPECT_EQ(box.prompt.caption(), "Senha do supervisor");
      EXPECT_NE(box.entry.passwordChar(), 0u);
      ASSERT_TRUE(box.entry.userType(c.typed));
      ASSERT_TRUE((c.confirm ? box.confirmar : box.cancelar).userClick());
    });
    // The old text shows that cancelling leaves the caller's value as it was.
    std::string value = "antiga";
    EXPECT_EQ(funcoes->PasswordInputBox("Supervisor", "Senha do supervisor", value), c.result);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
}  // namespace lumenar::core
