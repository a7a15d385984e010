// The draft's lines and instalments on the desk: dropping and adding lines,
// the line editor, the order's values back, and the instalment editor with
// the invoice's instalment text.
#include <string>

#include "invoices/instalments.h"
#include "invoices/invoice_lines.h"
#include "tests/invoices/emission_fixture.h"

namespace lumenar::invoices::test {
namespace {

using forms::DialogResult;

class LinesTest : public EmissionTest {
 protected:
  void gotoLine(std::int64_t product) {
    ASSERT_TRUE(desk->qitensnf.locate("PRODUTO", db::Value{product})) << product;
  }
  std::string copies(std::int64_t product) {
    return text("select qtde2||'|'||unitario2||'|'||total2 from itenspedido where pedido=500 and produto=:p",
                {{"p", product}});
  }
  void editLine(std::int64_t product, const std::string& qtde, const std::string& price) {
    gotoLine(product);
    desk->BitBtn24Click();
    desk->GroupBox1.qtde.setText(qtde);
    desk->GroupBox1.unitario.setText(price);
    desk->BitBtn25Click();
  }
};

TEST_F(LinesTest, AQuantityAboveTheOrderIsCapped) {
  dialogs.expectMessage(kQuantityCapped);
  editLine(900, "5", "10,5");
  EXPECT_EQ(copies(900), "3.000|10.5000|31.50");
  EXPECT_FALSE(desk->GroupBox1.group.visible());
  EXPECT_FALSE(invoices.computed) << "a line change clears the computed state";
}

TEST_F(LinesTest, TotalIsHalfToEvenOfFourPlaces) {
  editLine(901, "3", "0,8375");  // 2.5125 -> 2.51
  EXPECT_EQ(copies(901), "3.000|0.8375|2.51");
  EXPECT_EQ(text("select qtde||'|'||total from itenspedido where pedido=500 and produto=901"), "5.000|50.00")
      << "the order's own values stay";
}

TEST_F(LinesTest, AMalformedBoxStoresNothingAndKeepsTheEditor) {
  gotoLine(900);
  desk->BitBtn24Click();
  desk->GroupBox1.qtde.setText("2x");
  dialogs.expectMessage("Quantidade inválida: digite um número.");
  desk->BitBtn25Click();
  desk->GroupBox1.qtde.setText("2");
  desk->GroupBox1.unitario.setText("1,2,3");
  dialogs.expectMessage("Preço unitário inválido: digite um número.");
  desk->BitBtn25Click();
  EXPECT_TRUE(desk->GroupBox1.group.visible());
  EXPECT_EQ(copies(900), "3.000|10.0000|30.00");
}

TEST_F(LinesTest, AnAddedLineTakesItsValuesAtItsFirstOk) {
  exec("insert into produtos (codigo, nome, marca, unidade) values (905, 'Produto 905', 1, 'UN')");
  conexao.IB_TVKTAB.commitRetaining();
  session.products.pickProduct = [](const core::Session::ProductWindow::Pick&) {
    return std::optional<core::Session::ProductWindow::Picked>({905, "Produto 905"});
  };
  dialogs.expectQuestion("Cancelar a emissão da nota desse item ?", DialogResult::No)
      .expectQuestion("Deseja incluir um item ?", DialogResult::Yes);
  desk->DBGrid3DblClick();
  EXPECT_EQ(text("select vd||ree||imprime||selecionai||'|'||codcli||'|'||empresa||'|'||codpagto from itenspedido "
                 "where produto=905"),
            "NRS1|10|1|1");
  editLine(905, "2", "7,5");
  EXPECT_EQ(text("select qtde||'|'||unitario||'|'||total||'|'||total2 from itenspedido where produto=905"),
            "2.000|7.5000|15.00|15.00");
}

TEST_F(LinesTest, NothingPickedAddsNothing) {
  session.products.pickProduct = [](const core::Session::ProductWindow::Pick&) {
    return std::optional<core::Session::ProductWindow::Picked>();
  };
  const std::int64_t before = count("select count(*) from itenspedido");
  dialogs.expectQuestion("Cancelar a emissão da nota desse item ?", DialogResult::No)
      .expectQuestion("Deseja incluir um item ?", DialogResult::Yes);
  desk->DBGrid3DblClick();
  EXPECT_EQ(count("select count(*) from itenspedido"), before);
}

TEST_F(LinesTest, DroppingAllKeepsANegativeLine) {
  exec("update itenspedido set qtde=-1 where pedido=500 and produto=903");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectQuestion("Cancelar a emissão da nota desse item ?", DialogResult::Yes)
      .expectQuestion("Cancelar a emissão de todos os itens ?", DialogResult::Yes);
  desk->DBGrid3DblClick();
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1"), 1);
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1 and produto=903"), 1);
  EXPECT_EQ(desk->qitensnf.recordCount(), 1);
}

TEST_F(LinesTest, DroppingOneLine) {
  gotoLine(901);
  dialogs.expectQuestion("Cancelar a emissão da nota desse item ?", DialogResult::Yes)
      .expectQuestion("Cancelar a emissão de todos os itens ?", DialogResult::No);
  desk->DBGrid3DblClick();
  EXPECT_EQ(text("select coalesce(selecionai,0)||'|'||qtde2 from itenspedido where pedido=500 and produto=901"),
            "0|0.000");
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1"), 3);
}

TEST_F(LinesTest, RestoringPricesBringsTheOrdersValuesBack) {
  editLine(901, "1", "2");
  dialogs.expectQuestion("Deseja realmente refazer os preços?", DialogResult::Yes);
  desk->BitBtn26Click();
  EXPECT_EQ(copies(901), "5.000|10.0000|50.00");
}

// Instalments ---------------------------------------------------------------

class InstalmentsTest : public LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    exec("update notas set valornota=1000 where codigo=:k", {{"k", key}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  void type(int slot, const std::string& date, const std::string& value) {
    desk->GroupBox2.d[slot]->setText(date);
    desk->GroupBox2.v[slot]->setText(value);
  }
  void clearAll() {
    for (int i = 0; i < kInstalments; ++i) type(i, "", "");
  }
};

TEST_F(InstalmentsTest, TheFirstTakesTheDifferenceAfterTheQuestion) {
  desk->BitBtn27Click();
  ASSERT_TRUE(desk->GroupBox2.group.visible());
  EXPECT_EQ(desk->GroupBox2.d[0]->text(), toBr(addDays(today(), 30))) << "prefilled from the receivables";
  EXPECT_EQ(desk->GroupBox2.v[2]->text(), "100,00");
  clearAll();
  type(0, "10/01/2027", "300");
  type(1, "10/02/2027", "300");
  type(2, "10/03/2027", "300");
  dialogs.expectQuestion("Há uma diferença nas parcelas de R$ 100,0000 deseja ajustar?", DialogResult::Yes);
  desk->BitBtn28Click();
  EXPECT_EQ(invoice("venctos"), "10/01/2027 R$400,00 10/02/2027 R$300,00 10/03/2027 R$300,00");
  EXPECT_FALSE(desk->GroupBox2.group.visible());
}

TEST_F(InstalmentsTest, CalcivaAdjustsWithoutAsking) {
  exec("update clientes set calciva='S' where codigo=10");
  conexao.IB_TVKTAB.commitRetaining();
  desk->dclientes.reopen();
  desk->BitBtn27Click();
  clearAll();
  type(0, "10/01/2027", "300");
  type(1, "10/02/2027", "300");
  type(2, "10/03/2027", "300");
  desk->BitBtn28Click();
  EXPECT_EQ(invoice("venctos"), "10/01/2027 R$400,00 10/02/2027 R$300,00 10/03/2027 R$300,00");
}

TEST_F(InstalmentsTest, TwelveInstalmentsAllInTheText) {
  desk->BitBtn27Click();
  std::string expected;
  for (int i = 0; i < kInstalments; ++i) {
    const std::string date = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1) + "/05/2027";
    const char* value = i == 0 ? "10,00" : "90,00";  // 10 + 11 x 90 = 1000: nothing to adjust
    type(i, date, value);
    expected += (i ? " " : "") + date + " R$" + value;
  }
  desk->BitBtn28Click();
  EXPECT_EQ(invoice("venctos"), expected);
  EXPECT_TRUE(invoices.instalments.confirmed);
}

TEST_F(InstalmentsTest, AMalformedAmountStoresNothing) {
  exec("update notas set venctos='antes' where codigo=:k", {{"k", key}});
  conexao.IB_TVKTAB.commitRetaining();
  desk->BitBtn27Click();
  type(2, "10/03/2027", "12,3x");
  dialogs.expectMessage("Valor inválido na parcela 3: digite um número.");
  desk->BitBtn28Click();
  type(2, "31/02/2027", "12,30");
  dialogs.expectMessage("Data inválida na parcela 3: digite no formato dd/mm/aaaa.");
  desk->BitBtn28Click();
  EXPECT_EQ(invoice("venctos"), "antes");
  EXPECT_TRUE(desk->GroupBox2.group.visible());
  EXPECT_FALSE(invoices.instalments.confirmed);
}

TEST(InstalmentText, ZeroFirstStillLeadsWithABlank) {
  InstalmentPlan plan;
  plan.entries[1] = {makeDate(2027, 2, 10), *Decimal::parse("1234.5")};
  plan.entries[11] = {makeDate(2027, 12, 10), *Decimal::parse("5")};
  EXPECT_EQ(venctosText(plan), " 10/02/2027 R$1.234,50 10/12/2027 R$5,00");
  EXPECT_EQ(adjustedFirst(plan, *Decimal::parse("1239.5")), Decimal());
}

}  // namespace
}  // namespace lumenar::invoices::test
