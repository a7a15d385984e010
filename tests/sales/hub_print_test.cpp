// A double click on the hub's grids previews the selected sale document on
// the full-page quote layout: the request the print window gets.
#include <gtest/gtest.h>

#include "core/state.h"
#include "platform/db/database.h"
#include "sales/confirm/order_print.h"
#include "sales/state.h"
#include "tests/sales/hub_actions_fixture.h"

namespace lumenar::sales::test {
namespace {

// Document 2001 is a sale ("V") of company 1 with two lines of products
// weighing 2,5 and 0,125.
class HubPrintTest : public HubActionsTest {
 protected:
  // One print request together with the two SalesState values that travel beside it. They are
  // copied inside the hook because that state is shared and may change once the call returns.
  struct Printed {
    OrderPrint print;
    std::string values;
    Decimal weight;
  };
  std::vector<Printed> printed;
  void SetUp() override {
    HubActionsTest::SetUp();
    exec("insert into produtos (codigo, nome, peso) values (51, 'Saco', 2.5)");
    exec("insert into produtos (codigo, nome, peso) values (52, 'Prego', 0.125)");
    // Together the lines weigh 4 x 2.5 + 3 x 0.125 = 10.375, the weight expected in vpesopedido.
    exec("insert into itensorca (orcamento, produto, qtde, vd) values (2001, 51, 4, 'V')");
    exec("insert into itensorca (orcamento, produto, qtde, vd) values (2001, 52, 3, 'V')");
    exec("update orcamento set vo='V', empresa=1 where codigo=2001");
    conexao.IB_TVKTAB.commitRetaining();
    // Differs from the logo1.jpg expected for a print from "Geral", so the test can tell which
    // logo the hub chose.
    state.vlogo = "c:\\txt1\\logo9.jpg";
    session.sales.printOrder = [this](const OrderPrint& p) {
      printed.push_back({p, sales.vimpvaloresorc, sales.vpesopedido});
    };
  }
  void setO036(const char* v) {
    exec("update vendedor set o036=:v where cod=1", {{"v", std::string(v)}});
    conexao.IB_TVKTAB.commitRetaining();
    // Reloads the user so that the hub works with the new right and not with the record loaded
    // earlier.
    funcoes->LoadUserByCode(kAna);
  }
  // Selects 2001 in the list first, because "Geral" is expected to open on that selected document
  // alone. Row 0 is therefore the right one on either grid.
  void doubleClick(bool geral) {
    use(false, [&](TFrmpendentes& h) {
      listAndSelect(h, 2001);
      if (geral) {
        ASSERT_TRUE(h.pgorcamentos.userSelectPage(h.tsgeral));
      }
      forms::DBGrid& grid = geral ? h.DBGrid1 : h.orcpend;
      ASSERT_TRUE(grid.userDblClickRow(0));
      if (geral) {
        EXPECT_EQ(h.orcager.recordCount(), 1) << "Geral lists the printed document alone";
        EXPECT_EQ(h.orcager.fieldByName("CODIGO").asInt64(), 2001);
      }
    });
  }
};

// With O036 at "S" the user is asked and the answer decides the values flag. With "N" no question
// is expected and the flag is "n".
TEST_F(HubPrintTest, TheRequestFollowsTheUsersRightAnswerAndGrid) {
  struct Case {
    const char* o036;
    std::optional<forms::DialogResult> answer;  // "Deseja imprimir valores ?"
    bool geral;
    const char* values;
    const char* logo;
  } const cases[] = {{"S", forms::DialogResult::Yes, false, "s", "c:\\txt1\\logo9.jpg"},
                     {"S", forms::DialogResult::No, true, "n", "c:\\txt1\\logo1.jpg"},
                     {"N", std::nullopt, false, "n", "c:\\txt1\\logo9.jpg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o036) + (c.geral ? " Geral" : " list"));
    // Printing turns VO into "O", so each round has to start again from a sale, or the last check
    // would pass without any change being made.
    exec("update orcamento set vo='V' where codigo=2001");
    conexao.IB_TVKTAB.commitRetaining();
    setO036(c.o036);
    if (c.answer) dialogs.expectQuestion("Deseja imprimir valores ?", *c.answer);
    printed.clear();
    doubleClick(c.geral);
    ASSERT_EQ(printed.size(), 1u);
    const Printed& p = printed.front();
    EXPECT_EQ(p.print.orcamento, 2001);
    EXPECT_EQ(p.print.printType, 0);
    EXPECT_EQ(p.print.operation, 1);
    EXPECT_EQ(p.print.items.size(), 2u);
    EXPECT_EQ(p.values, c.values);
    EXPECT_EQ(p.print.logo, c.logo);
    EXPECT_EQ(p.weight, *Decimal::parse("10.375"));
    EXPECT_EQ(text("select vo from orcamento where codigo=2001"), "O") << "printed from the hub, it is a quote";
  }
}

TEST_F(HubPrintTest, APurchaseOrAHeldDocumentPrintsNothing) {
  // Another workstation holds the document: the message, no print, still a sale.
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  // Left uncommitted on purpose: the open transaction keeps the row locked until the rollback
  // below.
  db::execute(other.defaultTransaction(), "update orcamento set obs='x' where codigo=2001");
  dialogs.expectMessage("Registro em uso por outro usuário");
  doubleClick(false);
  other.defaultTransaction().rollback();
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(text("select vo from orcamento where codigo=2001"), "V");

  use(true, [&](TFrmpendentes& h) {
    listAndSelect(h, 2002);
    // recNo() counts from 1 and grid rows from 0. The purchases list may hold other documents, so
    // row 0 cannot be assumed.
    ASSERT_TRUE(h.orcpend.userDblClickRow(h.qorcamento.recNo() - 1));
  });
  EXPECT_TRUE(printed.empty());

  // With no print function the hub must refuse before it writes VO, so the document is still a
  // sale afterwards.
  session.sales.printOrder = nullptr;
  dialogs.expectMessage(core::kWindowNotAvailable);
  doubleClick(false);
  EXPECT_EQ(text("select vo from orcamento where codigo=2001"), "V") << "nothing changes before the print is there";
}

}  // namespace
}  // namespace lumenar::sales::test
