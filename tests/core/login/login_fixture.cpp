/*
 * Puts a login test's starting state in place and gives the tests the hands to drive the window.
 * SetUp fills the database through conexao and commits, writes the data files, and only then
 * creates the forms that read from both. exec and mark work on the same transaction, IB_TVKTAB, so
 * a test can change or read a terminal's mark between logins. loginAs fills the boxes and ends
 * with the click on OK, going through chooseUser when a user is given. TearDown checks the
 * scripted dialogs and removes the files and the setting.
 */
#include "tests/core/login/login_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/login/workstation.h"
#include "core/security/password.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "tests/support/test_jpeg.h"

namespace lumenar::core::test_login {

std::string jpegBytes() { return lumenar::test::jpegFile(8, 8, 200, false, 75); }

void writeDataFile(const char* windowsPath, const std::string& bytes) {
  std::filesystem::path p = mapPath(windowsPath);
  // An output stream creates the file but not its folders.
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps the "\r\n" of terminal.txt and the JPEG bytes as given; the temporary stream
  // closes at the end of the statement, so the file is complete on return.
  std::ofstream(p, std::ios::binary) << bytes;
}

namespace {

struct User {
  int code;
  const char* name;
  const char* kind;         // O041; nullptr for null
  const char* administers;  // O025
  const char* anyCompany;   // O050; nullptr for null
  int company;
  const char* password;
};

// Tests log in with these plain passwords, while the table gets only their hashes. A null O041
// (user 4) and a null O050 (user 3) are covered beside the filled values.
constexpr User kUsers[] = {
    {1, "Administrador", "1", "S", "S", 1, "adm123"},     {2, "Carlos Vendedor", "3", "N", "N", 1, "venda"},
    {3, "Ana Caixa", "S", "N", nullptr, 2, "caixa"},      {4, "Bruno Antigo", nullptr, "N", "N", 1, "velho"},
    {5, "Marcos Representante", "2", "N", "N", 1, "rep"}, {6, "Juliana Desligada", "4", "N", "N", 1, "ex"},
};

// Building a std::string from a null pointer is undefined, so null is mapped to an empty Value
// first.
db::Value orNull(const char* s) { return s ? db::Value(std::string(s)) : db::Value{}; }

}  // namespace

void LoginTest::SetUp() {
  // Settings is one instance for the whole process, so TearDown has to clear this again.
  Settings::instance().set(settings_keys::kWorkstationId, kThisPc);
  conexao.TVKTAB.setDatabaseName(file.path());
  conexao.TVKTAB.open();
  db::Transaction& tr = conexao.IB_TVKTAB;
  db::execute(tr,
              "insert into empresa (codigo, nome, email, senhaemail, smtp, email2, senha2, smtp2) values "
              "(1, :n, 'loja@belavista.example', 'segredo1', 'smtp.belavista.example', 'nfe@belavista.example', "
              "'segredo2', 'smtp2.belavista.example')",
              {{"n", std::string(kMainCompany)}});
  db::execute(tr, "insert into empresa (codigo, nome) values (2, :n)", {{"n", std::string(kSisterCompany)}});
  db::execute(tr, "insert into configura (o001) values ('S')");
  // Digits in front, a digit after a letter and no digit at all. NREGPC is not given, so each
  // terminal starts as "(null)" in mark.
  for (const char* terminal : {"01-Vendas", "02-Caixa", "1-Caixa", "A1-Caixa", "Caixa"})
    db::execute(tr, "insert into cancelamotivo (nome, tipo) values (:n, 'Ter')", {{"n", std::string(terminal)}});
  for (const User& u : kUsers)
    db::execute(
        tr, "insert into vendedor (cod, nome, o041, o025, o050, empresa, senha) values (:c, :n, :k, :a, :e, :m, :s)",
        {{"c", std::int64_t{u.code}},
         {"n", std::string(u.name)},
         {"k", orNull(u.kind)},
         {"a", std::string(u.administers)},
         {"e", orNull(u.anyCompany)},
         {"m", std::int64_t{u.company}},
         {"s", security::hashPassword(u.password, 1000)}});
  // Commits but keeps the transaction usable for exec and mark.
  tr.commitRetaining();

  // First the database path, then the terminal to offer when this workstation has marked none.
  writeDataFile(R"(c:\txt1\terminal.txt)", file.path() + "\r\n01-Vendas\r\n");
  writeDataFile(R"(c:\txt1\logo1.jpg)", jpegBytes());
  writeDataFile(R"(c:\txt1\logo2.jpg)", jpegBytes());

  login = &app.createForm<TFormlogin>(session);
  session.Formlogin = login;
  session.frmfuncoes = &app.createForm<Tfrmfuncoes>(session);
  session.Formmotivo = &app.createForm<TFormmotivo>(session);
  session.showMenu = [this] { ++menuShown; };
  app.setModalHandler("TFormmotivo", [this](forms::Form& f) {
    ++editorShown;
    f.setModalResult(forms::ModalResult::Ok);
  });
}

void LoginTest::TearDown() {
  dialogs.verifyAllConsumed();
  Settings::instance().set(settings_keys::kWorkstationId, "");
  std::filesystem::remove_all(mapPath(R"(c:\txt1)"));
}

void LoginTest::exec(const std::string& sql) {
  db::execute(conexao.IB_TVKTAB, sql);
  conexao.IB_TVKTAB.commitRetaining();
}

// Null and empty text stay apart: "(null)" is a terminal not yet taken, "" one that was taken and
// then freed.
std::string LoginTest::mark(const std::string& terminal) {
  db::Value v = db::selectValue(conexao.IB_TVKTAB, "select nregpc from cancelamotivo where tipo = 'Ter' and nome = :n",
                                {{"n", terminal}});
  return db::isNull(v) ? "(null)" : db::toText(v);
}

void LoginTest::chooseUser(const std::string& user) {
  // Picked from the list, or typed (a bare code) when it is not an item.
  if (!login->vnusuario.userSelectText(user)) {
    ASSERT_TRUE(login->vnusuario.userSetText(user)) << user;
  }
  ASSERT_TRUE(login->vsenhausuario.setFocus());
}

// A failing ASSERT ends only the helper it is in; the calling test runs on.
void LoginTest::loginAs(const std::string& user, const std::string& password, const std::string& terminal,
                        const std::string& company) {
  ASSERT_TRUE(login->vnterminallogin.userSetText(terminal));
  // An empty user leaves the box as the test set it beforehand.
  if (!user.empty()) chooseUser(user);
  ASSERT_TRUE(login->vsenhausuario.userSetText(password));
  if (!company.empty()) {
    ASSERT_TRUE(login->vempresa.userSelectText(company)) << company;
  }
  ASSERT_TRUE(login->btnok.userClick());
}

}  // namespace lumenar::core::test_login
