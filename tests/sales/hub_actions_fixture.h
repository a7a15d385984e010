#pragma once
// The hub's release, selection and deletion on the hub fixture, plus:
//   staff     1 Ana (password "ana1", O007/O017/O061 "S"), 2 Bruno (seller,
//             "bru1", O007 "N", O017 "S"), 3 Administrador ("adm", O007 and
//             O017 "S", O037 "N"), 4 Gerente Marcos ("ger123", O007, O017 and
//             O037 "S"), 5 Caio ("caio", O007 "S", O017 "N")
//   client 7  Construtora Sete, credit limit 1.000,00; open titles of 300,00
//             due today and 200,00 due tomorrow, one of 999,00 settled
//   supplier 7 Fornecedora Sete
//   2001      a sales quote of client 7 by Bruno, "Lib.: Ana 01-Vendas"
//   2002/2003 purchase documents of supplier 7 by Ana, 2003 marked by
//             "01-Vendas"; two lines each
//   reasons   "Ped" 1 Desistência, 2 Preço alto
#include <optional>
#include <string>

#include "core/funcoes/password_box.h"
#include "core/security/password.h"
#include "tests/sales/hub_fixture.h"

namespace lumenar::sales::test {

inline constexpr std::int64_t kAdministrador = 3, kGerente = 4, kCaio = 5;

class HubActionsTest : public HubTest {
 protected:
  std::vector<std::string> passwordCaptions;

  void SetUp() override {
    HubTest::SetUp();
    const auto staff = [&](std::int64_t cod, const char* nome, const char* senha, const char* o007, const char* o017,
                           const char* o037) {
      exec(
          "update or insert into vendedor (cod, nome, senha, o007, o017, o037) values (:c, :n, :s, :o7, :o17, :o37) "
          "matching (cod)",
          {{"c", cod},
           {"n", std::string(nome)},
           {"s", security::hashPassword(senha, 1000)},
           {"o7", std::string(o007)},
           {"o17", std::string(o017)},
           {"o37", std::string(o037)}});
    };
    staff(kAna, "Ana", "ana1", "S", "S", "N");
    staff(kBruno, "Bruno", "bru1", "N", "S", "N");
    staff(kAdministrador, "Administrador", "adm", "S", "S", "N");
    staff(kGerente, "Gerente Marcos", "ger123", "S", "S", "S");
    staff(kCaio, "Caio", "caio", "S", "N", "N");
    exec("insert into clientes (codigo, nome, credito) values (7, 'Construtora Sete', 1000)");
    exec("insert into fornecedor (codigo, nome) values (7, 'Fornecedora Sete')");
    const Date hoje = today();
    const auto title = [&](std::int64_t codigo, Date vencto, const char* valor, std::optional<Date> baixa) {
      exec("insert into contarec (codigo, codcli, vencto, valor, baixa) values (:c, 7, :v, :vl, :b)",
           {{"c", codigo}, {"v", vencto}, {"vl", std::string(valor)}, {"b", baixa ? db::Value{*baixa} : db::Value{}}});
    };
    title(1, hoje, "300", std::nullopt);
    title(2, addDays(hoje, 1), "200", std::nullopt);
    title(3, addDays(hoje, -10), "999", hoje);
    const auto doc = [&](std::int64_t codigo, const char* tipo, const char* vo, std::int64_t vendedor,
                         const char* liberado) {
      exec(
          "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, dtorca, liberado, totalliq) values "
          "(:c, :t, :v, 'R', :s, 7, :dt, :l, 250.75)",
          {{"c", codigo},
           {"t", std::string(tipo)},
           {"v", std::string(vo)},
           {"s", vendedor},
           {"dt", makeDate(2026, 3, 10)},
           {"l", std::string(liberado)}});
    };
    doc(2001, "P", "O", kBruno, "Lib.: Ana 01-Vendas");
    doc(2002, "C", "C", kAna, "");
    doc(2003, "C", "C", kAna, "01-Vendas");
    for (std::int64_t d : {2002, 2003})
      for (const char* obs : {"", "conferir"})
        exec("insert into itensorca (orcamento, produto, qtde, vd, obs) values (:o, 10, 1, 'C', :obs)",
             {{"o", d}, {"obs", std::string(obs)}});
    exec("insert into cancelamotivo (codigo, nome, tipo) values (1, 'Desistência', 'Ped')");
    exec("insert into cancelamotivo (codigo, nome, tipo) values (2, 'Preço alto', 'Ped')");
    exec("insert into cancelamotivo (codigo, nome, tipo) values (3, '01-Vendas', 'Ter')");
    conexao.IB_TVKTAB.commitRetaining();
    loginAs(kAna);
  }

  // The user the login verified, on this terminal.
  void loginAs(std::int64_t code, const char* terminal = "01-Vendas") {
    state.authenticatedUserCode = code;
    state.vterminal = terminal;
    funcoes->LoadUserByCode(code);
  }

  // How the next password boxes are answered: the text typed and confirmed,
  // or a cancel (nullopt). Their captions are kept.
  void answerPassword(std::optional<std::string> typed) {
    app.setModalHandler("PasswordInputBox", [this, typed](forms::Form& f) {
      auto& box = dynamic_cast<core::PasswordBox&>(f);
      passwordCaptions.push_back(box.caption() + "/" + box.prompt.caption());
      if (typed) { ASSERT_TRUE(box.entry.userType(*typed)); }
      ASSERT_TRUE((typed ? box.confirmar : box.cancelar).userClick());
    });
  }

  // Lists every document of the mode and puts the list on one of them.
  void listAndSelect(TFrmpendentes& h, std::int64_t codigo) {
    ASSERT_TRUE(h.btnpesquisa.userClick());
    ASSERT_TRUE(h.qorcamento.locate("CODIGO", db::Value{codigo}));
  }

  std::string liberado(std::int64_t codigo) {
    return text("select liberado from orcamento where codigo=:c", {{"c", codigo}});
  }
  std::int64_t count(const std::string& sql) { return db::toInt64(value(sql)); }
};

}  // namespace lumenar::sales::test
