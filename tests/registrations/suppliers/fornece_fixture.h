#pragma once
// The suppliers window over six suppliers, shown (not modally) for the logged
// user, with fakes of the payables layouts.
//
// Suppliers (code, name, city, buyer, what the tests tell apart):
//   1  Fornecedor Padrão   Campinas  -   the usual replacement
//   11 Alfa Tintas         Campinas  1   trade name "Cores Alfa", CNPJ 11.222.333/0001-81, e-mail
//   12 D'Ávila Ferragens   Valinhos  2   e-mail "a@b" (too short for the list)
//   13 Beta Materiais      Valinhos  -   CNPJ stored bare 11444777000161, e-mail
//   14 Gama Elétrica       Campinas  1   two purchase items (purchase 500), an open payable
//   15 Alfabeto Papéis     Sumaré    -
// Users: 1 Ana Admin (every flag of the hub plus O048, O052 "S"), 2 Caio Caixa (all "N").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "registrations/suppliers/fornece.h"
#include "tests/core/tables/tables_fixture.h"

namespace lumenar::registrations::test {

using Codes = std::vector<std::int64_t>;

class SuppliersTest : public core::test::TablesTest {
 protected:
  TFormfornece* frm = nullptr;

  void SetUp() override {
    TablesTest::SetUp();
    for (const char* f : {"O048", "O052"}) exec(std::string("update vendedor set ") + f + "='S' where cod=1");
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (201, 'Cid', 'Campinas', '3509502')");
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (202, 'Cid', 'Valinhos', '')");
    supplier(1, "Fornecedor Padrão", "Campinas", "null", "null", "null");
    supplier(11, "Alfa Tintas", "Campinas", "1", "'11.222.333/0001-81'", "'compras@alfa.com.br'");
    supplier(12, "D'Ávila Ferragens", "Valinhos", "2", "null", "'a@b'");
    supplier(13, "Beta Materiais", "Valinhos", "null", "'11444777000161'", "'beta@beta.com'");
    supplier(14, "Gama Elétrica", "Campinas", "1", "null", "null");
    supplier(15, "Alfabeto Papéis", "Sumaré", "null", "null", "null");
    exec("update fornecedor set fantasia='Cores Alfa' where codigo=11");
    value("select gen_id(gen_fornecedor_id, 100) from rdb$database");
    exec("insert into produtos (codigo, nome, fornecedor) values (1, 'Tinta', 11)");
    exec("insert into produtos (codigo, nome, fornecedor) values (2, 'Fio', 14)");
    for (int i = 1; i <= 2; ++i)
      exec("insert into itenscompra (codigo, pedido, produto, fornecedor, qtde) values (:c, 500, 2, 14, 1)",
           {{"c", std::int64_t{i}}});
    conexao.IB_TVKTAB.commitRetaining();
    loginAs(core::test::kAdmin, 1);
    frm = &app.createForm<TFormfornece>(session);
  }

  void supplier(std::int64_t code, const std::string& name, const std::string& city, const std::string& buyer,
                const std::string& cnpj, const std::string& email) {
    exec("insert into fornecedor (codigo, nome, cidade, comprador, cnpj, email) values (:c, :n, :d, " + buyer + ", " +
             cnpj + ", " + email + ")",
         {{"c", code}, {"n", name}, {"d", city}});
  }

  TFormfornece& open(std::int64_t user = core::test::kAdmin) {
    loginAs(user, 1);
    frm->show();
    return *frm;
  }
  // Everyone listed by name, standing on one.
  void standOn(std::int64_t code) {
    frm->editpesquisa.clear();
    frm->vedcod.clear();
    ASSERT_TRUE(frm->pesqfor());
    ASSERT_TRUE(frm->achafor.locate("CODIGO", db::Value{code}));
  }
  std::string supplierText(const char* column, std::int64_t code) {
    return text(std::string("select ") + column + " from fornecedor where codigo=:c", {{"c", code}});
  }
};

}  // namespace lumenar::registrations::test
