// The mobile app's order pasted into "Vda APP": "F5-Total" fills the open
// quote from it, checked whole first, so a bad text changes nothing.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/paths.h"
#include "sales/venda/app_order.h"
#include "tests/sales/confirm_fixture.h"

namespace lumenar::sales::test {
namespace {

// Checks how a pasted order text is read and what it does to an open quote. The first two tests
// call readAppOrder alone, which gives back an order or an error text. The AppOrderTest ones put
// the text in the form's memo, import it, and compare the stored lines and header fields. Text the
// reader refuses and codes that are not found must both leave the quote as it was.
TEST(AppOrderText, ReadsEachProductOnceWithTheLastQuantityAndValue) {
  // Product 101 ends with the quantity of its last mention, 4, and the value of its first, 9.90,
  // since the later one gives no Vlo. Product 102 takes its quantity from the next line, so a
  // product stays current across line breaks.
  const AppOrderReading r = readAppOrder(
      "Cli>2<Cli Pag>21<Pag\r\nVen>1<Ven Obs>Entregar cedo<Obs\r\n"
      "Pro>101<Pro Qtd>2<Qtd Vlo>xxxx9,90<Vlo\r\nPro>102<Pro\r\nQtd>3<Qtd Vlo>@#$%1.234,56<Vlo Qtd>9<Qtd\r\n"
      "Pro>101<Pro Qtd>4<Qtd");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.order.cliente, 2);
  EXPECT_EQ(r.order.codpagto, 21);
  EXPECT_EQ(r.order.vendedor, 1);
  EXPECT_EQ(r.order.obs, "Entregar cedo");
  ASSERT_EQ(r.order.lines.size(), 2u);
  EXPECT_EQ(r.order.lines[0].produto, 101);
  EXPECT_EQ(*r.order.lines[0].qtde, *Decimal::parse("4")) << "a product repeated further down: the last quantity wins";
  EXPECT_EQ(*r.order.lines[0].unitario, *Decimal::parse("9.90"));
  EXPECT_EQ(*r.order.lines[1].qtde, *Decimal::parse("3")) << "only the first field of a tag in a line counts";
  EXPECT_EQ(*r.order.lines[1].unitario, *Decimal::parse("1234.56"));
}

TEST(AppOrderText, RefusesABadFieldNamingItsLine) {
  // Line numbers count from 1 and the brackets hold the text found. The value 9,90 fails for want
  // of the four leading characters that the good values carry, and Pag>7 reads as empty because
  // its closing <Pag is absent.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"Pro>abc<Pro", "Linha 1 do pedido do aplicativo: Pro inválido (abc). Nada foi importado."},
      {"Qtd>2<Qtd\nPro>101<Pro", "Linha 1 do pedido do aplicativo: Qtd inválido (antes de um produto). Nada foi importado."},
      {"Pro>101<Pro\nQtd>0<Qtd", "Linha 2 do pedido do aplicativo: Qtd inválido (0). Nada foi importado."},
      {"Pro>101<Pro Qtd>1<Qtd Vlo>xxxx-1<Vlo", "Linha 1 do pedido do aplicativo: Vlo inválido (xxxx-1). Nada foi importado."},
      {"Pro>101<Pro Vlo>9,90<Vlo", "Linha 1 do pedido do aplicativo: Vlo inválido (9,90). Nada foi importado."},
      {"Cli>-3<Cli", "Linha 1 do pedido do aplicativo: Cli inválido (-3). Nada foi importado."},
      {"Pro>101<Pro\nPag>7", "Linha 2 do pedido do aplicativo: Pag inválido (). Nada foi importado."},
  };
  for (const auto& c : cases) EXPECT_EQ(readAppOrder(c.text).error, c.error) << c.text;
}

class AppOrderTest : public ConfirmTest {
 protected:
  // The inner select sorts by codigo, so list joins the lines in that order; ree and vd run
  // together, as in the final RV of 101:5.000:10.0000:RV.
  std::string lines() {
    return text(
        "select list(produto || ':' || qtde || ':' || unitario || ':' || ree || vd, ' ') from "
        "(select produto, qtde, unitario, ree, vd from itensorca where orcamento=:o order by codigo)",
        {{"o", kQuote}});
  }
};

TEST_F(AppOrderTest, F5TotalFillsTheQuoteAndASecondF5EditsTheSameLines) {
  quote(kThree, {{kCimento, "1", "10"}});
  TFormvenda& w = open(kQuote);
  // Product 101 comes without a value, so its line keeps the price of 10 while the quantity goes
  // from 1 to 5.
  const std::string order = "Cli>3<Cli Ven>2<Ven\nPro>102<Pro Qtd>2<Qtd Vlo>xxxx9,90<Vlo\nPro>101<Pro Qtd>5<Qtd";
  w.memoapp.setText(order);
  EXPECT_TRUE(w.bt11.userClick());
  EXPECT_EQ(lines(), "101:5.000:10.0000:RV 102:2.000:9.9000:RV") << "the quote's own product line is edited, not added";
  EXPECT_EQ(shown("CODCLI"), "3");
  EXPECT_EQ(shown("VENDEDOR"), "2");
  // 5 x 10.00 + 2 x 9.90 = 69.80.
  EXPECT_EQ(shown("TOTAL"), "69.80");
  // Binary mode keeps the line ends as written, so the comparison covers them too.
  std::ifstream file(mapPath("c:\\txt1\\vdaAPP.txt"), std::ios::binary);
  std::stringstream kept;
  kept << file.rdbuf();
  EXPECT_EQ(kept.str(), w.memoapp.text() + "\r\n");

  EXPECT_TRUE(w.bt11.userClick());
  EXPECT_EQ(lines(), "101:5.000:10.0000:RV 102:2.000:9.9000:RV") << "the memo is kept; F5 again adds no line";
}

TEST_F(AppOrderTest, AnOrderNamingWhatDoesNotExistOrABlockedClientChangesNothing) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"Cli>4<Cli\nPro>102<Pro Qtd>2<Qtd", "Cliente inativo, refazer o cadastro para aprovação !"},
      {"Cli>5<Cli\nPro>102<Pro Qtd>2<Qtd", "Cliente Negativado, contate a gerência !"},
      {"Cli>99<Cli\nPro>102<Pro Qtd>2<Qtd", "Pedido do aplicativo: Cliente 99 não encontrado. Nada foi importado."},
      {"Pro>102<Pro Qtd>2<Qtd\nPro>999<Pro", "Pedido do aplicativo: Produto 999 não encontrado. Nada foi importado."},
      {"Ven>77<Ven\nPro>102<Pro", "Pedido do aplicativo: Vendedor 77 não encontrado. Nada foi importado."},
      {"Pro>102<Pro Qtd>2<Qtd\nPro>abc<Pro", "Linha 2 do pedido do aplicativo: Pro inválido (abc). Nada foi importado."},
  };
  quote(kThree, {{kCimento, "1", "10"}});
  TFormvenda& w = open(kQuote);
  // The rows share one window and quote, so each relies on the earlier refusals having changed
  // nothing. In the row with product 999 the good product 102 comes first, and no line for it may
  // remain.
  for (const auto& c : cases) {
    w.memoapp.setText(c.text);
    dialogs.expectMessage(c.message);
    EXPECT_FALSE(w.importAppOrder()) << c.text;
    EXPECT_EQ(lines(), "101:1.000:10.0000:RV") << c.text;
    EXPECT_EQ(headerField("CODCLI").asInt64(), 2) << c.text;
  }
}

}  // namespace
}  // namespace lumenar::sales::test
