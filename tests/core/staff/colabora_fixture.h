#pragma once
// The staff window over a small staff, shown (not modally) for the logged
// user each test picks. Staff (code, name, flags, password):
//   1 Ana Admin        every right this window reads ("S")   adm123
//   2 Beto Balcão      edits records (O010 "S"), no users (O025 "N"),
//                      no occurrences (O026 "N"), commission report   bet123
//   3 Caio Caixa       O010 "N", every other flag empty                cai123
//   4 Carlos Vendedor  a seller without login rights                   car123
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/funcoes/funcoes.h"
#include "core/security/password.h"
#include "core/staff/colabora.h"
#include "core/staff/print_requests.h"
#include "platform/db/dataset.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::core::test {

inline constexpr std::int64_t kAna = 1, kBeto = 2, kCaio = 3, kCarlos = 4;

class ColaboraTest : public SessionTest {
 protected:
  Tfrmfuncoes* funcoes = nullptr;
  std::unique_ptr<TFormcolabora> frm;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into empresa (codigo, nome) values (1, 'Casa Bela Vista Ltda')");
    exec("insert into cancelamotivo (codigo, nome, tipo) values (10, 'Vendedor', 'Tvd')");
    addStaff(kAna, "Ana Admin", "adm123", {"O002", "O010", "O025", "O026", "O036", "O042"}, {});
    addStaff(kBeto, "Beto Balcão", "bet123", {"O010", "O042"}, {"O002", "O025", "O026", "O036"});
    addStaff(kCaio, "Caio Caixa", "cai123", {}, {"O010"});
    addStaff(kCarlos, "Carlos Vendedor", "car123", {}, {});
    value("select gen_id(gen_vendedor_id, 100) from rdb$database");
    conexao.IB_TVKTAB.commitRetaining();
    funcoes = &app.createForm<Tfrmfuncoes>(session);
    session.frmfuncoes = funcoes;
    conexao.empresa.open();
  }

  void TearDown() override {
    if (frm && frm->visible()) frm->close();
    dialogs.verifyAllConsumed();
  }

  void addStaff(std::int64_t cod, const std::string& name, const std::string& password,
                std::initializer_list<const char*> yes, std::initializer_list<const char*> no) {
    exec("insert into vendedor (cod, nome, senha, empresa, tipo) values (:c, :n, :s, 1, 10)",
         {{"c", cod}, {"n", name}, {"s", security::hashPassword(password, 1000)}});
    for (const char* f : yes) exec(std::string("update vendedor set ") + f + " = 'S' where cod = :c", {{"c", cod}});
    for (const char* f : no) exec(std::string("update vendedor set ") + f + " = 'N' where cod = :c", {{"c", cod}});
  }

  // Logs the user in and opens the window on the collaborator's row.
  TFormcolabora& open(std::int64_t user, std::int64_t row) {
    funcoes->LoadUserByCode(user);
    frm = forms::newForm<TFormcolabora>(session);
    frm->show();
    EXPECT_TRUE(conexao.colabora.locate("COD", db::Value{row}));
    return *frm;
  }

  std::string staffText(const char* column, std::int64_t cod) {
    return text(std::string("select ") + column + " from vendedor where cod = :c", {{"c", cod}});
  }
};

}  // namespace lumenar::core::test
