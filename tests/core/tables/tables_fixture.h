#pragma once
// A session over three companies and two users, for the settings, company,
// conditions and hub windows, with the long-lived windows they reach (shared
// routines, code-table editor, login window) created as the start sequence
// creates them. Companies (code, name, DESTACAICMS): 1 Casa Bela Vista "N",
// 2 Bela Vista Tintas "S", 3 Vila Nova Ferragens "N". Users:
//   1 Ana Admin   O002 O003 O004 O036 O050 O072 "S"
//   2 Caio Caixa  the same flags "N"
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/motivo/motivo.h"
#include "core/security/password.h"
#include "platform/forms/application.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::core::test {

inline constexpr std::int64_t kAdmin = 1, kClerk = 2;
inline constexpr const char* kHubFlags[] = {"O002", "O003", "O004", "O036", "O050", "O072"};

class TablesTest : public SessionTest {
 protected:
  TFormlogin* login = nullptr;
  Tfrmfuncoes* funcoes = nullptr;
  TFormmotivo* motivo = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    const std::pair<const char*, const char*> companies[] = {
        {"Casa Bela Vista", "N"}, {"Bela Vista Tintas", "S"}, {"Vila Nova Ferragens", "N"}};
    std::int64_t code = 0;
    for (const auto& [name, destaca] : companies)
      exec("insert into empresa (codigo, nome, destacaicms) values (:c, :n, :d)",
           {{"c", ++code}, {"n", std::string(name)}, {"d", std::string(destaca)}});
    value("select gen_id(gen_empresa_id, 10) from rdb$database");
    addUser(kAdmin, "Ana Admin", "S");
    addUser(kClerk, "Caio Caixa", "N");
    conexao.IB_TVKTAB.commitRetaining();

    login = &app.createForm<TFormlogin>(session);
    session.Formlogin = login;
    funcoes = &app.createForm<Tfrmfuncoes>(session);
    session.frmfuncoes = funcoes;
    motivo = &app.createForm<TFormmotivo>(session);
    session.Formmotivo = motivo;
    conexao.empresa.open();
    conexao.colabora.open();
    loginAs(kAdmin, 1);
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  void addUser(std::int64_t cod, const std::string& name, const char* flags) {
    exec("insert into vendedor (cod, nome, senha, empresa) values (:c, :n, :s, 1)",
         {{"c", cod}, {"n", name}, {"s", security::hashPassword("x", 1000)}});
    for (const char* f : kHubFlags)
      exec(std::string("update vendedor set ") + f + " = :v where cod = :c", {{"v", std::string(flags)}, {"c", cod}});
  }

  // What a successful login leaves behind.
  void loginAs(std::int64_t user, std::int64_t company) {
    ASSERT_TRUE(conexao.empresa.locate("CODIGO", db::Value{company}));
    state.vregempresa = conexao.empresa.recNo();
    state.loginCompanyCode = company;
    funcoes->LoadUserByCode(user);
    state.authenticatedUserCode = user;
    state.authenticatedUserText = std::to_string(user);
  }

  // Shows a window modally and runs the user's steps, which must close it.
  template <class W>
  void use(W& window, const std::function<void(W&)>& steps) {
    app.setModalHandler(window.name(), [&](forms::Form&) { steps(window); });
    window.showModal();
  }

  std::int64_t count(const std::string& sql, const db::NamedValues& params = {}) {
    return db::toInt64(value(sql, params));
  }
};

}  // namespace lumenar::core::test
