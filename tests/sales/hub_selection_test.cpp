// Selection marks: one document at a time by its seller, and a supplier's
// purchase documents with their lines, each terminal with its own mark.
#include <gtest/gtest.h>

#include "core/data/conexao.h"
#include "core/state.h"
#include "tests/sales/hub_actions_fixture.h"

namespace lumenar::sales::test {
namespace {

class SelectionTest : public HubActionsTest {
 protected:
  // The OBS of a purchase document's lines, in line order.
  std::string lines(std::int64_t codigo) {
    return text(
        "select list(obs, '|') from (select coalesce(obs, '') obs from itensorca where orcamento=:c order by "
        "codigo)",
        {{"c", codigo}});
  }
};

TEST_F(SelectionTest, SellersToggleTheirOwnDocuments) {
  exec("update orcamento set liberado='Lib.: Ana 01-Vendas' where codigo=1012");
  dialogs.expectMessage("Não pode selecionar um orçamento que não é do usuário");
  use(false, [&](TFrmpendentes& h) {
    listAndSelect(h, 1001);
    ASSERT_TRUE(h.btnseleciona.userClick());
    EXPECT_EQ(liberado(1001), "01-Vendas");
    EXPECT_EQ(h.qorcamento.fieldByName("LIBERADO").asString(), "01-Vendas") << "read again, on the same row";
    ASSERT_TRUE(h.btnseleciona.userClick());
    EXPECT_EQ(liberado(1001), "");
    ASSERT_TRUE(h.qorcamento.locate("CODIGO", db::Value{1012}));
    ASSERT_TRUE(h.btnseleciona.userClick());
    EXPECT_EQ(liberado(1012), "01-Vendas") << "the mark replaces the release";
    ASSERT_TRUE(h.qorcamento.locate("CODIGO", db::Value{2001}));
    ASSERT_TRUE(h.btnseleciona.userClick());
  });
  EXPECT_EQ(liberado(2001), "Lib.: Ana 01-Vendas") << "Bruno's quote";
}

TEST_F(SelectionTest, SupplierSelectionMarksThisTerminalsPurchasesThenTheirLines) {
  loginAs(kAna, "02-Caixa");
  exec("update orcamento set codcli=7 where codigo=1010");  // a purchase quote (TIPO P) of supplier 7
  dialogs.expectMessage("Clique agora no botão Seleciona para Desmarcar/Marcar os itens")
      .expectMessage("Todos os itens do orçamento desejado estão marcados")
      .expectMessage("Todos os itens do orçamento desejado estão marcados")
      .expectMessage("Clique agora no botão Seleciona para Desmarcar/Marcar os itens")
      .expectMessage("Todos os itens do orçamento desejado estão desmarcados");
  use(true, [&](TFrmpendentes& h) {
    EXPECT_EQ(h.cliigual2.caption(), "Seleciona");
    listAndSelect(h, 2002);
    ASSERT_TRUE(h.cliigual.userClick());
    ASSERT_TRUE(h.cliigual2.userClick());
    EXPECT_EQ(liberado(2002), "02-Caixa");
    EXPECT_EQ(liberado(2003), "01-Vendas") << "another terminal's mark stays";
    EXPECT_EQ(liberado(2001), "Lib.: Ana 01-Vendas") << "a client with the same code keeps the release";
    EXPECT_EQ(liberado(1010), "") << "purchase documents only";
    EXPECT_EQ(lines(2002), "|conferir") << "the lines wait for the next click";
    EXPECT_EQ(h.qorcamento.fieldByName("CODIGO").asInt64(), 2002) << "back on the same row";

    ASSERT_TRUE(h.cliigual2.userClick());
    EXPECT_EQ(lines(2002), "02-Caixa|02-Caixa");
    EXPECT_EQ(lines(2003), "|conferir");

    exec("update itensorca set obs='01-Vendas' where codigo=(select max(codigo) from itensorca where orcamento=2002)");
    ASSERT_TRUE(h.cliigual.userClick());  // cleared
    ASSERT_TRUE(h.cliigual2.userClick());
    EXPECT_EQ(liberado(2002), "");
    EXPECT_EQ(lines(2002), "|01-Vendas") << "only this terminal's marks are cleared";
    EXPECT_EQ(liberado(2003), "01-Vendas");
    EXPECT_EQ(lines(2003), "|conferir");
  });
}

TEST_F(SelectionTest, InSalesTheSameButtonDoesNothing) {
  use(false, [&](TFrmpendentes& h) {
    listAndSelect(h, 2001);
    EXPECT_EQ(h.cliigual2.caption(), "Vda.Ext.");
    ASSERT_TRUE(h.cliigual2.userClick());
  });
  EXPECT_EQ(liberado(2001), "Lib.: Ana 01-Vendas");
  EXPECT_EQ(liberado(2003), "01-Vendas");
}

// A document the sales window shows without waiting is not changed behind it.
TEST_F(SelectionTest, TheSalesWindowsDocumentBringsItToTheFront) {
  use(false, [&](TFrmpendentes& h) {
    h.userPressKey(forms::VK_F2);
    ASSERT_TRUE(venda->visible());
    const std::int64_t novo = h.qorcamentoCODIGO();
    ASSERT_EQ(novo, 1013);
    for (forms::Button* b : {&h.btnseleciona, &h.btnlibera, &h.btnexcluir}) {
      ASSERT_TRUE(app.activateForm(h));
      ASSERT_TRUE(b->userClick());
      EXPECT_EQ(app.activeForm(), venda) << b->caption();
      EXPECT_FALSE(h.ppend.visible());
      EXPECT_FALSE(h.classi.visible());
    }
    EXPECT_EQ(liberado(novo), "");
  });
}

}  // namespace
}  // namespace lumenar::sales::test
