#pragma once
// The program on a demo database, as the app tests start it: the data root
// ready (demo rows with passwords hashed at a low work factor, the company
// logos, terminal.txt on 01-Vendas) and a login typed as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "core/data/demo_data.h"
#include "core/login/formlogin.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "sat/window/frmprincipal.h"
#include "tests/support/test_db.h"

namespace lumenar::app::test_app {

inline constexpr const char* kDemoCompany = "Casa Bela Vista Materiais de Construção Ltda";

inline void prepareDemoRun(const test::TestDatabase& file) {
  {
    db::Database db;
    db.setDatabaseName(file.path());
    db.open();
    core::loadDemoData(db.defaultTransaction(), 1000);
    db.defaultTransaction().commit();
  }
  writeDemoLogos();
  std::filesystem::path terminal = mapPath(R"(c:\txt1\terminal.txt)");
  std::filesystem::create_directories(terminal.parent_path());
  std::ofstream(terminal) << file.path() << "\r\n01-Vendas\r\n";
}

inline void logIn(core::TFormlogin& login, const std::string& terminal, const std::string& user,
                  const std::string& password, const std::string& company) {
  ASSERT_TRUE(login.vnterminallogin.userSetText(terminal));
  ASSERT_TRUE(login.vnusuario.userSelectText(user));
  ASSERT_TRUE(login.vsenhausuario.setFocus());
  ASSERT_TRUE(login.vsenhausuario.userSetText(password));
  ASSERT_TRUE(login.vempresa.userSelectText(company));
  ASSERT_TRUE(login.btnok.userClick());
}

// The main shop's SAT settings typed on the SAT window and saved ("Salvar
// Configurações"), its device the simulated one beside the program.
inline void typeSatSettings(sat::Tfrmprincipal& w, const std::filesystem::path& device) {
  ASSERT_TRUE(w.edtNomeDllSat.userSetText(device.string()));
  ASSERT_TRUE(w.edtNovoCodigoAtivacao.userSetText("12345678"));
  ASSERT_TRUE(w.edtCnpjContribuinte.userSetText("24816359000108"));
  ASSERT_TRUE(w.edtCnpjSoftwareHouse.userSetText("16716114000172"));
  ASSERT_TRUE(w.btnSalvarConfiguracoes.userClick());
}

}  // namespace lumenar::app::test_app
