// The counter's entry line, discount and net-value boxes, and change.
#include <functional>
#include <optional>

#include "tests/sales/balcao_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;

class BalcaoEntryTest : public BalcaoTest {};

TEST_F(BalcaoEntryTest, QuantityBeforeTheAsteriskMultipliesTheScan) {
  struct Case {
    const char* typed;
    const char* quantity;  // of the one line added; nullptr: the conversion message, no line
  } const cases[] = {{"5*101", "5.000"},   {"101", "1.000"},          {"2,5*7891000001010", "2.500"},
                     {"*101", nullptr},    {"0*101", nullptr},        {"-1*101", nullptr},
                     {"x*101", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::int64_t sale = newSale();
    if (!c.quantity) dialogs.expectMessage();
    scan(c.typed);
    const std::vector<Line> added = lines(sale);
    if (c.quantity) {
      ASSERT_EQ(added.size(), 1u);
      EXPECT_EQ(added[0].produto, 101);
      EXPECT_EQ(added[0].qtde, c.quantity);
      EXPECT_EQ(balcao->codbar.text(), "");
    } else {
      EXPECT_TRUE(added.empty());
      EXPECT_NE(dialogs.texts(forms::DialogKind::Message).back().find("não é um número válido"), std::string::npos);
    }
    EXPECT_TRUE(sales.vmultqtde.isZero());
  }
  // A plain code after a multiplied one adds one unit.
  const std::int64_t sale = newSale();
  scan("5*102");
  scan("101");
  EXPECT_EQ(lines(sale)[1].qtde, "1.000");
}

TEST_F(BalcaoEntryTest, NoSaleOpenAndAnEmptyLine) {
  balcao->show();
  dialogs.expectMessage(kInitialise);
  scan("101");
  EXPECT_FALSE(balcao->saleOpen());
  newSale();
  scan("");
  EXPECT_EQ(balcao->activeControl(), &balcao->Edit2) << "an empty line moves on to the received value";
}

TEST_F(BalcaoEntryTest, AClickOnNovoOrOnOkActsOnce) {
  balcao->show();
  const std::string before = text("select count(*) from orcamento");
  ASSERT_TRUE(balcao->btnovo.userClick());
  EXPECT_EQ(std::stoi(text("select count(*) from orcamento")), std::stoi(before) + 1);
  const std::int64_t sale = conexao.orcamento.fieldByName("CODIGO").asInt64();
  balcao->codbar.setText("101");
  ASSERT_TRUE(balcao->btok.userClick());
  ASSERT_EQ(lines(sale).size(), 1u);
  EXPECT_EQ(lines(sale)[0].qtde, "1.000");
  EXPECT_EQ(balcao->activeControl(), &balcao->codbar);
}

TEST_F(BalcaoEntryTest, TheTotalBoxShowsMoneyWithThousands) {
  newSale();
  scan("150*101");  // 1,500.00
  EXPECT_EQ(balcao->DBEdit2.text(), "1.500,00");
  scan("1*102");
  EXPECT_EQ(balcao->DBEdit2.text(), "1.505,50");
}

// What the counter's settings and keys write, one row each.
TEST_F(BalcaoEntryTest, SettingsAndKeysWriteTheSale) {
  struct Case {
    const char* name;
    std::function<void()> before;  // before the sale opens
    std::function<void()> act;     // on the open sale with one line of Cimento
    std::function<void(std::int64_t)> check;
  };
  session.clients.pickClient = [](const core::Session::ClientWindow::Pick&) {
    return std::optional<core::Session::ClientWindow::Picked>({3, "Cliente Três", "", 0});
  };
  session.products.pickProduct = [](const core::Session::ProductWindow::Pick&) {
    return std::optional<core::Session::ProductWindow::Picked>();
  };
  const Case cases[] = {
      {"O019 S: a new sale is a reserved quote", [&] { setSwitch("O019", "S"); }, [] {},
       [&](std::int64_t) { EXPECT_EQ(header("VO"), "O"); }},
      {"O019 N: a new sale is a sale", [&] { setSwitch("O019", "N"); }, [] {},
       [&](std::int64_t) { EXPECT_EQ(header("VO"), "V"); }},
      {"F3 writes the client picked", [] {}, [&] { ASSERT_TRUE(balcao->userKeyDown(forms::VK_F3)); },
       [&](std::int64_t) {
         EXPECT_EQ(header("CODCLI"), "3");
         EXPECT_EQ(balcao->nomecli.text(), "Pedro Lima") << "read again from the database";
       }},
      {"F4 clears the discount", [] {},
       [&] {
         headerField("TIPOPR").setAsString("R");
         typeIn(balcao->DBEdit3, "-2");
         ASSERT_EQ(headerAmount("TOTALLIQ"), dec("8.00"));
         ASSERT_TRUE(balcao->userKeyDown(forms::VK_F4));
       },
       [&](std::int64_t) {
         EXPECT_EQ(headerAmount("DESCONTO"), Decimal());
         EXPECT_EQ(headerAmount("TOTALLIQ"), dec("10.00"));
       }},
      {"the price table list re-prices the lines", [] {},
       [&] {
         dialogs.expectQuestion("Alterar valor de todos os itens ?", DialogResult::Yes);
         ASSERT_TRUE(balcao->listatabela.userSelectText("3"));
       },
       [&](std::int64_t sale) {
         EXPECT_EQ(header("TABELA"), "3");
         EXPECT_EQ(lines(sale)[0].unitario, "12.0000") << "Cimento's third table";
       }},
      {"F9 commits what was typed", [] {},
       [&] {
         ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
         conexao.IB_TVKTAB.rollbackRetaining();
       },
       [&](std::int64_t sale) { EXPECT_EQ(lineCount(sale), 1) << "still there after a rollback"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    const std::int64_t sale = newSale();
    scan("101");
    c.act();
    c.check(sale);
    if (balcao->visible()) { ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9)); }
  }
}

TEST_F(BalcaoEntryTest, DiscountsAsPercentAmountOrNetValue) {
  // 10 x Cimento = 100.00 first; the discount is typed, then 10 more come by scan.
  const std::int64_t sale = newSale();
  scan("10*101");
  EXPECT_EQ(headerAmount("TOTALLIQ"), dec("100.00"));

  // -10 % kept by the next scan and recomputed on the new gross total.
  headerField("TIPOPR").setAsString("P");
  typeIn(balcao->DBEdit3, "-10");
  EXPECT_EQ(headerAmount("TOTALLIQ"), dec("90.00"));
  scan("10*101");
  EXPECT_EQ(headerAmount("TOTAL"), dec("200.00"));
  EXPECT_EQ(headerAmount("TOTALLIQ"), dec("180.00"));

  // -15 as an amount.
  headerField("TIPOPR").setAsString("R");
  typeIn(balcao->DBEdit3, "-15");
  EXPECT_EQ(headerAmount("TOTALLIQ"), dec("185.00"));

  // The net value typed: the discount is its difference, as an amount.
  headerField("TIPOPR").setAsString("P");
  typeIn(balcao->DBEdit4, "170");
  EXPECT_EQ(headerAmount("DESCONTO"), dec("-30.00"));
  EXPECT_EQ(header("TIPOPR"), "R");
  EXPECT_EQ(headerAmount("TOTALLIQ"), dec("170.00"));
  EXPECT_EQ(stored("TIPOPR", sale), "R");
}

// F5 without a discount leaves the net value as an amount: the % box shows
// unchecked, as the guide tells.
TEST_F(BalcaoEntryTest, F5WithoutADiscountLeavesThePercentBoxUnchecked) {
  newSale();
  scan("10*101");
  headerField("TIPOPR").setAsString("P");
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F5));
  EXPECT_EQ(header("TIPOPR"), "R");
  EXPECT_FALSE(balcao->vtipopr.checked());
  EXPECT_EQ(headerAmount("TOTALLIQ"), dec("100.00"));
}

TEST_F(BalcaoEntryTest, DiscountsBeyondTheCompanyMaximumOrTheTotalAreRefused) {
  exec("update empresa set descmaximo=5");
  conexao.empresa.close();
  conexao.empresa.open();
  newSale();
  scan("10*101");
  dialogs.expectMessage("Desconto maior que o permitido");
  typeIn(balcao->DBEdit4, "90");
  EXPECT_EQ(headerAmount("DESCONTO"), Decimal());
  EXPECT_EQ(headerAmount("TOTALLIQ"), dec("100.00"));
  EXPECT_EQ(balcao->DBEdit4.text(), "100,00") << "money with its cents";

  // The discount box in both modes obeys the same rule; no net below 0.
  headerField("TIPOPR").setAsString("P");
  dialogs.expectMessage("Desconto maior que o permitido");
  typeIn(balcao->DBEdit3, "-6");
  EXPECT_EQ(headerAmount("TOTALLIQ"), dec("100.00"));
  exec("update empresa set descmaximo=200");
  conexao.empresa.close();
  conexao.empresa.open();
  headerField("TIPOPR").setAsString("R");
  dialogs.expectMessage("Desconto maior que o permitido");
  typeIn(balcao->DBEdit3, "-150");
  EXPECT_EQ(headerAmount("DESCONTO"), Decimal());

  // Letters in "Desconto": the box itself says what was typed and why it is refused.
  dialogs.expectError("Valor inválido: 'abc' não é um número válido.");
  ASSERT_TRUE(balcao->DBEdit3.setFocus());
  balcao->DBEdit3.selectAll();
  ASSERT_TRUE(balcao->DBEdit3.userType("abc"));
  ASSERT_TRUE(balcao->userPressKey(forms::VK_TAB));  // leaving the box
  dialogs.verifyAllConsumed();
  EXPECT_EQ(headerAmount("DESCONTO"), Decimal());
}

// A line turned into a return (or a gift) before the next scan keeps its
// weight: the net value, the discount and the change stand on what the sale
// comes to, as the totals pass and F6 count it (sales less returns), not on
// the gross of the lines that are not returns.
TEST_F(BalcaoEntryTest, DiscountsAndChangeStandOnWhatASaleWithAReturnComesTo) {
  struct Case {
    const char* tipo;  // what "Corrigir item" makes of the 5 Areia
    int sign;          // how they count in what the sale comes to
  } const cases[] = {{"Devolução", -1}, {"Brinde", 0}, {"Venda", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipo);
    const std::int64_t sale = newSale();
    scan("10*101");
    scan("5*102");
    ASSERT_TRUE(balcao->userKeyDown('Q', forms::kCtrl));
    ASSERT_TRUE(balcao->Tpvda.userSelectText(c.tipo));
    ASSERT_TRUE(balcao->BitBtn10.userClick());  // "SF3-Ok"
    scan("101");
    const auto sum = [&](const char* where) {
      return db::toDecimal(db::selectValue(conexao.IB_TVKTAB,
                                           std::string("select coalesce(sum(unitario*qtde), 0) from itensorca where "
                                                       "orcamento=:o and ") + where,
                                           {{"o", sale}}),
                           2);
    };
    const Decimal total = sum("produto=101") + Decimal::fromInt(c.sign) * sum("produto=102");
    EXPECT_EQ(headerAmount("TOTAL"), total);
    EXPECT_EQ(headerAmount("TOTALLIQ"), total);
    headerField("TIPOPR").setAsString("R");
    typeIn(balcao->DBEdit3, "-5");
    EXPECT_EQ(headerAmount("TOTALLIQ"), total - dec("5.00"));
    typeIn(balcao->DBEdit4, (total - dec("10.00")).formatBr(2, false));
    EXPECT_EQ(headerAmount("DESCONTO"), dec("-10.00"));
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F5));
    EXPECT_EQ(headerAmount("TOTALLIQ"), total - dec("10.00")) << "the totals pass keeps the net value typed";
    typeIn(balcao->Edit2, (total - dec("10.00") + dec("30.00")).formatBr(2, false));
    EXPECT_EQ(balcao->Edit6.text(), "-30,00");
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
  }
}

TEST_F(BalcaoEntryTest, ChangeOfTheReceivedValue) {
  newSale();
  scan("8*101");
  typeIn(balcao->Edit2, "100");
  EXPECT_EQ(balcao->Edit6.text(), "-20,00");
  typeIn(balcao->Edit2, "50,5");
  EXPECT_EQ(balcao->Edit6.text(), "29,50");
  dialogs.expectMessage("'abc' não é um número válido");
  balcao->Edit2.setFocus();
  balcao->Edit2.userType("abc");
  balcao->DBEdit1.setFocus();
}

}  // namespace
}  // namespace lumenar::sales::test
