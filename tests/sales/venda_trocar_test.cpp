// Tab "Trocar": the quote copied into another brand through the product
// links, and the line's product replaced through the products window.
#include "tests/sales/confirm_fixture.h"

namespace lumenar::sales::test {
namespace {

// Sets up brand 5 with three products, linked so that 101 stands on both sides of a link and 102
// on the secondary side only, and records which documents the hub is asked to show.
class TrocarTest : public ConfirmTest {
 protected:
  std::vector<std::int64_t> listed;
  void SetUp() override {
    ConfirmTest::SetUp();
    exec("insert into marca (codigo, nome) values (5, 'Itaú')");
    for (std::int64_t code : {303, 304, 305}) {
      // The linked products are given figures of 1, unlike the 10 and 4 quoted later, so a copied
      // line shows whether its price came from the quote or from the product.
      product(code, "Linked " + std::to_string(code), {"1", "1", "1", "1", "1", "1"});
      exec("update produtos set marca=5 where codigo=:c", {{"c", code}});
    }
    exec("insert into vinculo (codigo, principal, secundario) values (1, 305, 101)");  // 101 is 305's secondary
    exec("insert into vinculo (codigo, principal, secundario) values (2, 101, 303)");  // and 303's principal
    exec("insert into vinculo (codigo, principal, secundario) values (3, 304, 102)");
    conexao.IB_TVKTAB.commitRetaining();
    session.pendentes.showDocument = [this](std::int64_t code) { listed.push_back(code); };
  }
  // Flattens a document into one string for a single comparison. The inner select sorts by line
  // code before list() joins the rows; "303:2.000:10.0000:RV:1" reads product, quantity, unit
  // price, REE and VD run together, and company.
  std::string copied(std::int64_t code) {
    return text(
        "select list(produto || ':' || qtde || ':' || unitario || ':' || ree || vd || ':' || empresa, ' ') from "
        "(select * from itensorca where orcamento=:o order by codigo)",
        {{"o", code}});
  }
};

TEST_F(TrocarTest, CriarOrcamentoCopiesTheQuoteWithTheBrandsLinkedProducts) {
  product(999, "Sem vínculo", {"1", "1", "1", "1", "1", "1"});
  quote(kThree, {{kCimento, "2", "10"}, {kAreia, "3", "4"}, {999, "1", "7"}});
  TFormvenda& w = open(kQuote);
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tstrocar));
  w.cbmarca.setKeyValue(std::int64_t{5});
  dialogs.expectMessage(std::nullopt);
  EXPECT_TRUE(w.btcriaorca.userClick());
  // gen_id with a step of 0 reads the generator without advancing it, which gives the last code
  // handed out: that of the document just created.
  const std::int64_t created = db::toInt64(value("select gen_id(gen_orcamento_id, 0) from rdb$database"));
  ASSERT_GT(created, 0);
  EXPECT_EQ(copied(created), "303:2.000:10.0000:RV:1 304:3.000:4.0000:RV:1 999:1.000:7.0000:RV:1")
      << "both links: the secondary; only a principal: it; no link: the same product";
  EXPECT_EQ(shown("VO", created) + shown("VENDEDOR", created) + shown("CODCLI", created) + shown("CODPAGTO", created),
            "O1221");
  EXPECT_EQ(listed, std::vector<std::int64_t>{kQuote}) << "the hub lists the source document alone";
  EXPECT_FALSE(w.visible());
}

// The cases build on one another on the same quote: the first lacks only the brand, the second
// clears the seller, and the third puts the seller back before clearing the condition. Each thus
// meets one missing choice, and an unchanged highest code shows that no document was added.
TEST_F(TrocarTest, CriarOrcamentoWithoutBrandSellerOrConditionCreatesNothing) {
  const struct {
    const char* set;
    bool brand;
    const char* message;
  } cases[] = {
      {"", false, "Escolha a marca"},
      {"vendedor=0", true, "Escolha o vendedor"},
      {"vendedor=1, codpagto=null", true, "Escolha a cond pagto"},
  };
  quote(kThree, {{kCimento, "2", "10"}});
  const std::int64_t before = db::toInt64(value("select max(codigo) from orcamento"));
  for (const auto& c : cases) {
    if (*c.set) setOrder(c.set, kQuote);
    TFormvenda& w = open(kQuote);
    ASSERT_TRUE(w.pgitens.userSelectPage(w.tstrocar));
    w.cbmarca.setKeyValue(c.brand ? db::Value{std::int64_t{5}} : db::Value{});
    dialogs.expectMessage(c.message);
    EXPECT_TRUE(w.btcriaorca.userClick()) << c.message;
    EXPECT_EQ(db::toInt64(value("select max(codigo) from orcamento")), before) << c.message;
    EXPECT_TRUE(listed.empty()) << c.message;
    w.close();
  }
}

// The flag vescolheitem tells the products window that its pick replaces a line. It must be "s"
// only while that window is open; left at "s", it would mark a later opening as a replacement too.
TEST_F(TrocarTest, EscolherItemAsksTheProductsWindowToReplaceTheLineAndEndsReplacing) {
  quote(kThree, {{kCimento, "2", "10"}});
  TFormvenda& w = open(kQuote);
  std::string during;
  // Reads the flag from inside the call, the one moment it is "s", and returns an empty optional,
  // as when the user picks nothing.
  session.products.pickProduct = [&](const core::Session::ProductWindow::Pick&) {
    during = session.sales.vescolheitem();
    return std::optional<core::Session::ProductWindow::Picked>{};
  };
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tstrocar));
  EXPECT_TRUE(w.btescolheitem.userClick());
  EXPECT_EQ(during, "s");
  EXPECT_EQ(session.sales.vescolheitem(), "n");
  EXPECT_EQ(w.pgitens.activePage(), &w.tsitens);
  session.products.pickProduct = [&](const core::Session::ProductWindow::Pick&)
      -> std::optional<core::Session::ProductWindow::Picked> { throw std::runtime_error("window failed"); };
  // The first click ended on the items page, so the tab has to be chosen again before the button
  // can be clicked.
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tstrocar));
  dialogs.expectError(std::nullopt);
  w.btescolheitem.userClick();
  EXPECT_EQ(session.sales.vescolheitem(), "n") << "also when the products window fails";
}

}  // namespace
}  // namespace lumenar::sales::test
