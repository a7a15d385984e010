// "Cópia Ped" of the receivables window: the cash desk's order copy of the
// current title's order, with values, then this terminal's marks cleared and
// the copy's lines let go; nothing is cleared when no copy was printed.
#include <optional>

#include "finance/cash/order_copy.h"
#include "platform/db/query.h"
#include "tests/finance/receivables/ctarec_fixture.h"

namespace lumenar::finance::test {
namespace {

TEST_F(CtarecTest, CopiaPedPrintsTheCurrentOrderThroughTheCashDesk) {
  struct Case {
    const char* name;
    bool installed;
    bool printed;
    const char* message;
  } const cases[] = {
      {"no cash desk", false, false, core::kWindowNotAvailable},
      {"refused or not printed", true, false, nullptr},
      {"printed", true, true, nullptr},
  };
  db::Query lines(conexao.IB_TVKTAB, "qvia2");
  lines.setSql("select 1203 pedido from rdb$database");
  session.finance.qvia2 = &lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("update contarec set selecionai=1 where pedido=1203");
    exec("update itenspedido set selecionai=1 where pedido=1203");
    lines.reopen();
    std::optional<OrderCopyRequest> asked;
    session.finance.imprimeCopiaPedido = nullptr;
    if (c.installed)
      session.finance.imprimeCopiaPedido = [&](const OrderCopyRequest& r) {
        asked = r;
        return c.printed;
      };
    TFormctarec& f = open();
    listAll();
    go(58);
    if (c.message) dialogs.expectMessage(c.message);
    ASSERT_TRUE(f.BitBtn39.userClick());
    EXPECT_EQ(asked.has_value(), c.installed);
    if (asked) {
      EXPECT_EQ(asked->ree1 + asked->ree2 + asked->ree3 + asked->ree4, "RTFE");
      EXPECT_EQ(asked->pedido, 1203);
      EXPECT_TRUE(asked->values.prices);
      EXPECT_TRUE(asked->values.dueDates);
    }
    EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), c.printed ? 0 : 3);
    EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1"), c.printed ? 0 : 2);
    EXPECT_EQ(lines.active(), !c.printed);
    EXPECT_EQ(f.qrecebe.fieldByName("CODIGO").asInt64(), 58) << "back on the same row";
    f.hide();
  }
  session.finance.qvia2 = nullptr;
}

}  // namespace
}  // namespace lumenar::finance::test
