#pragma once
// A session with a small staff, logged in as Ana, and the internal messages
// window created as the start sequence creates it. Staff (code, name, role,
// kind O041, password):
//   1 Ana    Vendas  "1"  ana123   the logged user
//   2 Bruno  Vendas  "3"  bru123
//   3 Carla  Vendas  "4"  (deactivated)
//   4 Davi   Caixa   "2"  dav123
#include <gtest/gtest.h>

#include <string>

#include "core/funcoes/funcoes.h"
#include "core/messages/frmci.h"
#include "core/security/password.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::core::test {

inline constexpr std::int64_t kAna = 1, kBruno = 2, kCarla = 3, kDavi = 4;
inline constexpr std::int64_t kRoleVendas = 10, kRoleCaixa = 11;

// The clock of every message the tests send.
inline Timestamp fixedNow() { return Timestamp{makeDate(2026, 12, 12), Time{10, 20, 30}}; }
inline constexpr const char* kHeaderAna = "De:Ana: 12/12/2026 10:20:30\r\n";

class StaffTest : public SessionTest {
 protected:
  Tfrmfuncoes* funcoes = nullptr;
  TFrmCI* ci = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into cancelamotivo (codigo, nome, tipo) values (10, 'Vendas', 'Tvd')");
    exec("insert into cancelamotivo (codigo, nome, tipo) values (11, 'Caixa', 'Tvd')");
    addStaff(kAna, "Ana", kRoleVendas, "1", "ana123");
    addStaff(kBruno, "Bruno", kRoleVendas, "3", "bru123");
    addStaff(kCarla, "Carla", kRoleVendas, "4", "car123");
    addStaff(kDavi, "Davi", kRoleCaixa, "2", "dav123");
    conexao.IB_TVKTAB.commitRetaining();

    funcoes = &app.createForm<Tfrmfuncoes>(session);
    session.frmfuncoes = funcoes;
    ci = &app.createForm<TFrmCI>(session);
    session.FrmCI = ci;
    ci->agora = fixedNow;
    conexao.colabora.open();
    funcoes->LoadUserByCode(kAna);
    state.authenticatedUserCode = kAna;
    state.authenticatedUserText = "1 - Ana";
  }

  void addStaff(std::int64_t cod, const std::string& name, std::int64_t role, const char* kind,
                const std::string& password) {
    exec("insert into vendedor (cod, nome, tipo, o041, senha) values (:c, :n, :t, :k, :s)",
         {{"c", cod},
          {"n", name},
          {"t", role},
          {"k", std::string(kind)},
          {"s", security::hashPassword(password, 1000)}});
  }

  void setMailbox(std::int64_t cod, const db::Value& obs) {
    exec("update vendedor set obs = :o where cod = :c", {{"o", obs}, {"c", cod}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  std::string mailbox(std::int64_t cod) { return text("select obs from vendedor where cod = :c", {{"c", cod}}); }
};

}  // namespace lumenar::core::test
