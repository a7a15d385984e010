#pragma once
// The banks, portfolios and bank movements over a small shop, on terminal
// "01-Caixa" for the user each test logs in.
//
// Banks: 3 "Banco Bradesco S.A." (237), 5 "Banco Itaú" (341), 7 "Banco D'Avila",
// 8 "Crédito 50% Cooperativa". Portfolios: 2 "Cobrança Bradesco" (bank 3),
// 4 "Cobrança Itaú" (bank 5); return codes 02 and 06 of portfolio 2, 09 of 4.
// Bank 3 and portfolio 2 are named by a row of every table that holds a bank
// or a portfolio (the condition 1 by its fifth pair), and by the user's saved
// filter (CODIGOS 1).
// Payables: 301 of supplier 10 "Fornecedor D'Avila", 250,00, bank 5,
// portfolio 4, open; 302 of 10, 80,00, settled 05/05/2024.
// Movements (CODIGO, description, cheque, credit, debit, entry, settled, bank, portfolio, payable):
//   401 "Cheque Fornecedor D'Avila" 1234, debit 250,00, 01/03/2024, open, 5/4, payable 301
//   402 "Depósito vendas" credit 900,00, 02/03/2024, settled 15/03/2024, 3/2
//   403 "Tarifa bancária" debit 12,50, 10/02/2024, settled 28/02/2024, 3/2
//   404 "Cheque aluguel" 1235, debit 1.500,00, 05/03/2024, settled 02/04/2024, 5/4, payable 302
//   405 "Depósito balcão" credit 300,00, 20/03/2024, settled 21/03/2024, 5/4
// Staff: 1 "Administrador" (O002, O032), 2 "Beto" (none).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::finance::test {

class BanksTest : public core::test::SessionTest {
 protected:
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into empresa (codigo, nome) values (1, 'Casa Bela Vista')");
    exec("insert into empresa (codigo, nome) values (2, 'Bela Vista Tintas')");
    exec("insert into configura (o001) values ('N')");
    staff(1, "Administrador", {"O002", "O032"});
    staff(2, "Beto", {});
    bank(3, "Banco Bradesco S.A.", "237");
    bank(5, "Banco Itaú", "341");
    bank(7, "Banco D'Avila", "");
    bank(8, "Crédito 50% Cooperativa", "");
    exec("insert into carteira (codigo, nome, banco, agencia, conta, nossonumchr) values "
         "(2, 'Cobrança Bradesco', 3, '1234', '5678-9', '000123')");
    exec("insert into carteira (codigo, nome, banco, agencia, conta) values (4, 'Cobrança Itaú', 5, '4321', '8765-1')");
    exec("insert into retornobco (codigo, codbco, motivo, carteira) values (1, 2, 'Entrada confirmada', 2)");
    exec("insert into retornobco (codigo, codbco, motivo, carteira) values (2, 6, 'Liquidação', 2)");
    exec("insert into retornobco (codigo, codbco, motivo, carteira) values (3, 9, 'Baixa', 4)");
    exec("insert into fornecedor (codigo, nome) values (10, 'Fornecedor D''Avila')");
    // One row of every table that names a bank or a portfolio.
    exec("insert into contarec (codigo, valor, bancocart, cartbanco) values (501, 10, 3, 2)");
    payable(502, "Compra", "10", 3, 2, "null");
    exec("insert into caixa (codigo, credito, banco, carteira) values (503, 10, 3, 2)");
    exec("insert into condpagto (codigo, nome, banco, carteira, banco5, carteira5) values (1, 'Cinco', 5, 4, 3, 2)");
    exec("insert into orcamento (codigo, banco, carteira) values (504, 3, 2)");
    exec("insert into boleto (codigo, banco, carteira) values (505, 3, 2)");
    exec("insert into dupl (codigo, banco, carteira) values (506, 3, 2)");
    exec("insert into codigos (codigoseq, vendedor, banco, carteira) values (1, 1, 3, 2)");
    payable(301, "Fornecedor D'Avila", "250", 5, 4, "null");
    payable(302, "Aluguel", "80", 5, 4, "'2024-05-05'");
    movement(401, "Cheque Fornecedor D''Avila", "cheque=1234, valordeb=250, cadastro='2024-03-01', banco=5, carteira=4, "
             "pedido=301");
    movement(402, "Depósito vendas", "valorcre=900, cadastro='2024-03-02', baixa='2024-03-15', banco=3, carteira=2");
    movement(403, "Tarifa bancária", "valordeb=12.5, cadastro='2024-02-10', baixa='2024-02-28', banco=3, carteira=2");
    movement(404, "Cheque aluguel", "cheque=1235, valordeb=1500, cadastro='2024-03-05', baixa='2024-04-02', banco=5, "
             "carteira=4, pedido=302");
    movement(405, "Depósito balcão", "valorcre=300, cadastro='2024-03-20', baixa='2024-03-21', banco=5, carteira=4");
    for (const char* generator : {"gen_banco_id", "gen_carteira_id", "retornobanco", "cont_bancario"})
      value(std::string("select gen_id(") + generator + ", 1000) from rdb$database");
    conexao.IB_TVKTAB.commitRetaining();

    state.vterminal = "01-Caixa";
    state.loginCompanyCode = 1;
    core::test::openLoginForms(app, session, login, funcoes);
    conexao.codigos.open();
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  void logIn(std::int64_t user) {
    state.authenticatedUserCode = user;
    funcoes->LoadUserByCode(user);
  }
  void staff(std::int64_t cod, const std::string& name, std::initializer_list<const char*> yes) {
    exec("insert into vendedor (cod, nome) values (:c, :n)", {{"c", cod}, {"n", name}});
    for (const char* f : yes) exec(std::string("update vendedor set ") + f + " = 'S' where cod = :c", {{"c", cod}});
  }
  void bank(std::int64_t code, const std::string& name, const std::string& number) {
    exec("insert into banco (codigo, nome, codantes) values (:c, :n, :num)",
         {{"c", code}, {"n", name}, {"num", number}});
  }
  void payable(std::int64_t code, const std::string& name, const char* valor, int bank, int portfolio,
               const char* baixa) {
    exec("insert into contapag (codigo, nome, valor, bancocart, cartbanco, codcli, emissao, baixa, grupocta, ctagrupo, "
         "subctagpo, condpagto) values (:c, :n, " + std::string(valor) + ", :b, :p, 10, '2024-02-20', " + baixa +
             ", 1, 1, 1, 1)",
         {{"c", code}, {"n", name}, {"b", std::int64_t{bank}}, {"p", std::int64_t{portfolio}}});
  }
  void movement(std::int64_t code, const std::string& name, const std::string& set) {
    exec("insert into bancario (codigo, nome) values (:c, '" + name + "')", {{"c", code}});
    exec("update bancario set " + set + " where codigo=:c", {{"c", code}});
  }
  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
  static std::vector<std::int64_t> codes(db::Query& q) {
    std::vector<std::int64_t> out;
    for (q.first(); !q.eof(); q.next()) out.push_back(q.fieldByName("CODIGO").asInt64());
    return out;
  }
};

}  // namespace lumenar::finance::test
