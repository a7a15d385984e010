#pragma once
// The login window on a real database: two companies, the settings row, five
// terminals, users of every kind (passwords hashed at a low work factor), a
// terminal.txt and a logo per company, this workstation called "PC-A", and
// the windows the login reaches (shared routines, terminal editor; the menu
// is a counter).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/motivo/motivo.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"

namespace lumenar::core::test_login {

inline constexpr const char* kAdmin = "1 - Administrador";          // O025 S, O050 S, company 1
inline constexpr const char* kSeller = "2 - Carlos Vendedor";       // O025 N, O050 N, company 1
inline constexpr const char* kCashier = "3 - Ana Caixa";            // O041 S, O050 empty, company 2
inline constexpr const char* kOldUser = "4 - Bruno Antigo";         // O041 empty, company 1
inline constexpr const char* kMainCompany = "Casa Bela Vista";      // code 1
inline constexpr const char* kSisterCompany = "Bela Vista Tintas";  // code 2
inline constexpr const char* kThisPc = "PC-A";
// The login's two questions before it takes a terminal that is marked.
inline constexpr const char* kInUse =
    "Usuário ativo, se continuar pode haver conflito na rede. Obs. Se o sistema foi fechado pelo gerenciador de "
    "tarefas do windows clique em SIM ou entre com outro usuário ?";
inline constexpr const char* kOtherPc = "O registro são de PCS diferentes. Continua mesmo assim?";
inline constexpr const char* kTerminalNumberMessage =
    "O cadastro do terminal deve conter o número desse terminal.\n\rExemplo: 01-Vendas\n\r"
    "Clique OK e edit ou inclua o nome do terminal\n\rMáximo 15 digitos";

class LoginTest : public ::testing::Test {
 protected:
  lumenar::test::TestDatabase file;
  CoreState state;
  Tconexao conexao{state};
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  Session session{.app = app, .conexao = conexao, .state = state};
  TFormlogin* login = nullptr;
  int menuShown = 0;
  int editorShown = 0;

  void SetUp() override;
  void TearDown() override;

  // Runs SQL on the shared transaction and commits it.
  void exec(const std::string& sql);
  // NREGPC of a terminal row; "(null)" when the column is null.
  std::string mark(const std::string& terminal);
  // Picks, types and clicks OK as a user would.
  void loginAs(const std::string& user, const std::string& password, const std::string& terminal = "01-Vendas",
               const std::string& company = kMainCompany);
  // The candidate leaves the user box (moving to the password box).
  void chooseUser(const std::string& user);
  std::int64_t sessionUser() { return session.frmfuncoes->fusuario.fieldByName("COD").asInt64(); }
};

// A small JPEG picture.
std::string jpegBytes();
void writeDataFile(const char* windowsPath, const std::string& bytes);

}  // namespace lumenar::core::test_login
