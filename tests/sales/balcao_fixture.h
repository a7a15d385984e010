#pragma once
// The counter sale over the order-lines fixture (lines_fixture.h), driving
// the hidden sales window, with the hub making its new documents. Added:
//   barcodes    Cimento (101, 10.00) 7891000001010; Areia (102, 6.00) 7891000001027
//   staff       4 Sueli, supervisor: card "5555", may log in, O027 "S";
//               5 Jorge, former employee: card "6666", O027 "S", kind 4
//   company     maximum discount 20 %
//   condition   16 "Cartão + dinheiro": 2 instalments on the sale date,
//               portfolios 1 "Dinheiro" and 2 "Cartão"
#include <memory>
#include <string>

#include "platform/forms/keys.h"
#include "sales/balcao/formbalcao.h"
#include "sales/balcao/frmpcp.h"
#include "tests/sales/lines_fixture.h"

namespace lumenar::sales::test {

inline constexpr const char* kInitialise = "Inicialize uma venda";
inline constexpr const char* kNotAuthorised = "Não autorizado !!";

class BalcaoTest : public LinesTest {
 protected:
  TFormbalcao* balcao = nullptr;

  void SetUp() override {
    LinesTest::SetUp();
    exec("update produtos set codbarra1='7891000001027' where codigo=102");
    exec("update empresa set descmaximo=20");
    exec("insert into vendedor (cod, nome, o041, o027, codbarra) values (4, 'Sueli', '1', 'S', '5555')");
    exec("insert into vendedor (cod, nome, o041, o027, codbarra) values (5, 'Jorge', '4', 'S', '6666')");
    exec("insert into carteira (codigo, nome) values (1, 'Dinheiro')");
    exec("insert into carteira (codigo, nome) values (2, 'Cartão')");
    condition(16, "Cartão + dinheiro", 2, 0, 0, "S", 0, "N");
    exec("update condpagto set carteira=1, carteira2=2 where codigo=16");
    exec("insert into banco (codigo, nome) values (1, 'Caixa da loja')");
    exec("update condpagto set banco=1, carteira=coalesce(carteira, 1)");
    conexao.IB_TVKTAB.commitRetaining();
    conexao.empresa.close();
    conexao.empresa.open();
    balcao = &app.createForm<TFormbalcao>(session, sales, *venda);
  }

  // The window shown and a new sale started with F2; its number.
  std::int64_t newSale() {
    balcao->show();
    EXPECT_TRUE(balcao->userKeyDown(forms::VK_F2));
    return conexao.orcamento.fieldByName("CODIGO").asInt64();
  }
  // Types into the entry line and presses Enter.
  void scan(const std::string& text) {
    ASSERT_TRUE(balcao->codbar.setFocus());
    balcao->codbar.setText(text);
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_RETURN));
  }
  // Types into a box and leaves it for the entry line.
  void typeIn(forms::Edit& box, const std::string& text) {
    ASSERT_TRUE(box.setFocus());
    box.selectAll();
    ASSERT_TRUE(box.userType(text));
    ASSERT_TRUE(balcao->codbar.setFocus());
  }
  std::string header(const char* column) { return conexao.orcamento.fieldByName(column).asString(); }
  Decimal headerAmount(const char* column) { return conexao.orcamento.fieldByName(column).asDecimal(); }
  void setUserO027(const char* v) { setUserFlag("O027", v); }
};

}  // namespace lumenar::sales::test
