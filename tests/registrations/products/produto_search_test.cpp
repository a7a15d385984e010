// The product search: the conditions and orders of pesqpro on a small shop,
// bad codes, the row kept for the same text, the parameter check, the filter
// reset, the order from the user's profile, the list's colours and columns.
#include <set>

#include "platform/base/datetime.h"
#include "platform/forms/scripted_dialogs.h"
#include "registrations/products/product_search.h"
#include "tests/registrations/products/produto_fixture.h"

namespace lumenar::registrations::test {
namespace {

// Every product a user with O028 sees, by name.
const Codes kAllByName{5, 9, 8, 2, 1, 6, 4, 3};

TEST_F(ProductsTest, SearchConditions) {
  // The expected codes are compared in order as well, so each case also checks the order by name:
  // "cimento" gives 2 before 1, as "Cimento Branco" sorts before "Cimento CP II 50kg".
  struct Case {
    const char* what;
    std::int64_t user;
    const char* text;
    const char* code;
    bool anywhere;
    Codes expected;
  };
  const Case cases[] = {
      {"\"a\" alone is no text condition", kAna, "a", "", false, kAllByName},
      {"nor is \"A\"", kAna, "A", "", false, kAllByName},
      {"the code box beats the text", kAna, "Tubo", "2", false, {2}},
      {"a name begins with the text", kAna, "cimento", "", false, {2, 1}},
      {"unless any part is asked", kAna, "PVC", "", false, {}},
      {"any part of the name", kAna, "PVC", "", true, {4, 3}},
      {"a typed \"%\" begins nothing: it is text", kAna, "%PVC", "", false, {}},
      {"an apostrophe is text", kAna, "d'", "", false, {6}},
      {"the barcode as typed", kAna, "7893", "", false, {2}},
      {"the supplier's code as typed", kAna, "F-10", "", false, {1}},
      {"the supplier's code is not upper-cased", kAna, "f-10", "", false, {}},
      {"the NCM", kAna, "3917", "", false, {4, 3}},
      {"observations anywhere", kAna, "geral", "", true, kAllByName},
      {"O028 'N' never sees CTR2 'N'", kBeto, "a", "", false, {5, 9, 8, 2, 1, 6, 4}},
      {"not even by code", kBeto, "", "3", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new window. Within one window a search without text keeps the name
    // condition of the search before, which would spoil the cases that leave the text empty.
    open(c.user);
    ASSERT_TRUE(search(c.text, c.anywhere, c.code));
    EXPECT_EQ(listed(), c.expected);
  }
}

// The expected lists are not written down but sorted here from the fixture's own products, so a
// product added there needs no change in this test.
TEST_F(ProductsTest, EveryOrderOfTheList) {
  using Less = std::function<bool(const Product&, const Product&)>;
  const auto text = [](const char* Product::*column) -> Less {
    return [column](const Product& a, const Product& b) { return std::string(a.*column) < std::string(b.*column); };
  };
  // Compares as numbers, since as text "9" would come after "10". The parsed value is used
  // unchecked, so these columns must hold a valid number in every product of the fixture.
  const auto number = [](const char* Product::*column) -> Less {
    return [column](const Product& a, const Product& b) {
      return *Decimal::parse(a.*column) < *Decimal::parse(b.*column);
    };
  };
  // The brand order goes by name and not by code: brand 1, "Votoran", comes after "Tigre".
  // Products of one brand are then ordered by their own name.
  const auto brand = [](const Product& p) { return std::string(p.brand == 1 ? "Votoran" : "Tigre"); };
  // The position in this array is the index in listaordem. A new order needs its entry at the same
  // place, and the size check below fails when the counts differ.
  const Less orders[] = {
      text(&Product::name),
      [](const Product& a, const Product& b) { return a.code < b.code; },
      [&](const Product& a, const Product& b) {
        return std::pair(brand(a), std::string(a.name)) < std::pair(brand(b), std::string(b.name));
      },
      text(&Product::cb1),
      text(&Product::cb4),
      text(&Product::cb2),
      text(&Product::cb3),
      text(&Product::fabrica),
      number(&Product::valor1),  // "Valor": the price of table 1
      number(&Product::custo),
      text(&Product::ncm),
      number(&Product::icmsnf),
      [](const Product& a, const Product& b) { return a.icmscupom < b.icmscupom; },
      [](const Product& a, const Product& b) { return a.code > b.code; },
      text(&Product::cest),
  };
  ASSERT_EQ(std::size(orders), std::size_t{kProductOrderCount});
  TFormproduto& f = open();
  for (int i = 0; i < kProductOrderCount; ++i) {
    SCOPED_TRACE(f.listaordem.items()[i]);
    std::vector<Product> shown;
    for (const Product& p : products())
      if (p.code != 7) shown.push_back(p);
    // Products with equal values keep the order they have in products(), so the outcome is the
    // same on every run.
    std::stable_sort(shown.begin(), shown.end(), orders[i]);
    Codes expected;
    for (const Product& p : shown) expected.push_back(p.code);
    f.listaordem.setItemIndex(i);
    // "a" alone sets no condition, so every order is checked on the whole list.
    ASSERT_TRUE(search("a"));
    EXPECT_EQ(listed(), expected);
  }
}

TEST_F(ProductsTest, ACodeThatIsNoNumberLeavesTheListAsItWas) {
  TFormproduto& f = open();
  ASSERT_TRUE(search("cimento"));
  dialogs.expectMessage("Código do produto inválido: digite somente números.");
  // The bad code must be refused before the query is touched: the result of "cimento" stays open
  // with both rows.
  EXPECT_FALSE(search("", false, "12a"));
  EXPECT_EQ(listed(), (Codes{2, 1}));
  EXPECT_TRUE(f.qproduto.active());
}

TEST_F(ProductsTest, TheSameTextAgainKeepsTheRowAndANewTextStartsAtTheTop) {
  TFormproduto& f = open();
  ASSERT_TRUE(search("a"));
  // By name the list starts 5, 9, 8, 2, so row 4 is product 2. The second search for the same text
  // has to come back to it.
  f.qproduto.setRecNo(4);
  ASSERT_TRUE(search("a"));
  EXPECT_EQ(f.qproduto.recNo(), 4);
  EXPECT_EQ(f.qproduto.fieldByName("CODIGO").asInt64(), 2);
  ASSERT_TRUE(search("cimento"));
  EXPECT_EQ(f.qproduto.recNo(), 1);
  // The stored condition is in upper case with "%" at the end only, which is what makes it match
  // the beginning of a name.
  EXPECT_EQ(regs.products.namePattern, "CIMENTO%");
  ASSERT_TRUE(search("", false, "5"));
  EXPECT_EQ(regs.products.namePattern, "CIMENTO%") << "a search without text keeps the name condition";
}

TEST_F(ProductsTest, ConsultarAsksForACriterionAndFiltroClearsThem) {
  TFormproduto& f = open();
  f.posestoque.setChecked(true);
  f.comboestoque.setText("Positivo");
  dialogs.expectMessage("Defina pelo menos um parametro");
  ASSERT_TRUE(f.btnpesquisar.userClick());
  EXPECT_FALSE(f.qproduto.active()) << "the stock filter alone is no criterion";

  f.edtSetor1.setText("");
  // The stock filter is still checked from the step before. With the brand as criterion the search
  // now runs, and both conditions apply together.
  ASSERT_TRUE(f.dbmarca.userSelectText("Tigre"));
  ASSERT_TRUE(f.btnpesquisar.userClick());
  EXPECT_EQ(listed(), (Codes{8, 3})) << "Tigre's products in stock";

  // Two more settings of other kinds are made first, so that BitBtn21 has a check box, a code, a
  // brand and the stock filter to clear.
  f.oppro2.setChecked(true);
  f.edpesqcod.setText("8");
  ASSERT_TRUE(f.BitBtn21.userClick());
  EXPECT_TRUE(f.dbmarca.text().empty());
  EXPECT_FALSE(f.oppro2.checked());
  EXPECT_FALSE(f.posestoque.checked());
  EXPECT_TRUE(f.edpesqcod.text().empty());
  // Getting the first message again shows that no criterion was left behind in a place the boxes
  // do not show.
  dialogs.expectMessage("Defina pelo menos um parametro");
  ASSERT_TRUE(f.btnpesquisar.userClick());
}

TEST_F(ProductsTest, TheOrderComesFromTheProfile) {
  struct Case {
    const char* o054;
    int index;
    bool warned;
  };
  // The flag is the index itself, counted from 0. An empty flag or one that is no number falls
  // back to order 0, and the user is told while the window opens.
  const Case cases[] = {{"0", 0, false}, {"3", 3, false}, {"9", 9, false}, {"", 0, true}, {"x", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.o054);
    setFlag(kAna, "O054", c.o054);
    if (c.warned) dialogs.expectMessage("Verifique a opção 54 do perfil do usuário (Tab/Cad/Colaborador)");
    EXPECT_EQ(open().listaordem.itemIndex(), c.index);
  }
}

TEST_F(ProductsTest, BlockedProductsWithoutStockAreRedAndHiddenPricesShowTheDollar) {
  setFlag(kAna, "O012", "N");
  TFormproduto& f = open();
  ASSERT_TRUE(search("a"));
  // The row is the position of the code in the list, so the code asked for must be listed.
  const auto red = [&](std::int64_t code) {
    const Codes codes = listed();
    const int row = static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin());
    return f.dbgrid1.cellStyle(row, 2).text == forms::clRed;
  };
  EXPECT_TRUE(red(4)) << "CTR5 'S' without stock";
  EXPECT_FALSE(red(9)) << "CTR5 'N' with stock";
  EXPECT_FALSE(red(1));
  // A hidden price keeps its column and its title, and only the field behind it changes to DOLAR.
  // Here column 7 is changed while the cost in column 11 stays; for the other user it is the cost
  // that is replaced.
  EXPECT_EQ(f.dbgrid1.columns()[7].fieldName, "DOLAR");
  EXPECT_EQ(f.dbgrid1.columns()[7].title, "Tabela 2");
  EXPECT_EQ(f.dbgrid1.columns()[11].fieldName, "CUSTO");
  open(kBeto);
  EXPECT_EQ(window->dbgrid1.columns()[11].fieldName, "DOLAR");
  EXPECT_EQ(window->dbgrid1.columns()[11].title, "Custo");
}

TEST_F(ProductsTest, TheListedCodesAreTheOpenWindowsOnly) {
  // Stands for whoever answered before the window opened. The window puts its own list in place
  // and must give this one back when it is destroyed.
  session.products.listedCodes = [] { return Codes{42}; };
  open();
  ASSERT_TRUE(search("cimento"));
  EXPECT_EQ(session.products.listedCodes(), (Codes{2, 1}));
  window.reset();
  EXPECT_EQ(session.products.listedCodes(), (Codes{42}));
}

}  // namespace
}  // namespace lumenar::registrations::test

namespace lumenar::registrations::test {
namespace {

TEST_F(ProductsTest, ActivationFollowsTheSwitchesAndTheOpenDocument) {
  TFormproduto& f = open();
  EXPECT_EQ(f.pgfiltro.activePage(), &f.tsfiltro);
  EXPECT_TRUE(f.editpesquisa.focused());
  EXPECT_FALSE(f.lbvda2.visible());
  // The switches add up over this test: O068 is still "S" when O088 is set, and the stock page
  // then wins over the page of the observations.
  setSwitch("O068", "S");
  TFormproduto& reopened = open();  // a new window: the old one's pages are gone
  EXPECT_EQ(reopened.pgfiltro.activePage(), &reopened.tsobs2);
  setSwitch("O088", "S");
  docs.compras = true;
  // A code already typed in the sales window moves the focus to the grid; without one it starts in
  // the search box, as in the first window above.
  docs.pesqpro = "7891";
  TFormproduto& g = open();
  EXPECT_EQ(g.pgfiltro.activePage(), &g.tsestoque);
  EXPECT_TRUE(g.lbvda2.visible()) << "the order's labels with a document on screen";
  EXPECT_TRUE(g.dbgrid1.focused()) << "the sales window's code box holds text";
}

TEST_F(ProductsTest, SaldoAndTheStockFiguresComeFromTheMovements) {
  // 20 bought and 5 sold leave 15. Both dates lie before today, so the movements count as done.
  exec("insert into itenscompra (codigo, produto, vd, qtde, datacompra, pedido) values (1, 8, 'C', 20, :d, 2)",
       {{"d", addDays(today(), -10)}});
  exec("insert into itenspedido (codigo, produto, vd, qtde, datavenda, pedido) values (1, 8, 'V', 5, :d, 2)",
       {{"d", addDays(today(), -1)}});
  TFormproduto& f = open();
  standOn(8);
  ASSERT_TRUE(f.BitBtn9.userClick());
  EXPECT_EQ(f.qproduto.fieldByName("ESTOQUE").asDecimal(), Decimal::fromInt(15));
  EXPECT_EQ(f.qproduto.fieldByName("CODIGO").asInt64(), 8) << "on the same row";
  setSwitch("O088", "S");
  // The stored stock is spoiled on purpose. With O088 on, clicking the row must work it out again
  // from the movements and write it back to the product.
  exec("update produtos set estoque=0 where codigo=8");
  // recNo counts from 1 and the grid's rows from 0.
  ASSERT_TRUE(f.dbgrid1.userClickCell(f.qproduto.recNo() - 1, 1));
  EXPECT_EQ(f.edeger.text(), "15");
  EXPECT_EQ(f.edcoditem.text(), "8");
  EXPECT_EQ(productText("estoque", 8), "15");
}

// Names are compared without regard to case, so two that differ only in capitals count as the
// same. Components without a name are let through.
TEST_F(ProductsTest, EveryComponentHasItsOwnName) {
  TFormproduto& f = open();
  std::set<std::string> names;
  for (const forms::Component* c : f.components()) {
    std::string name = c->name();
    // The character goes in as unsigned because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_TRUE(name.empty() || names.insert(name).second) << c->name();
  }
}

}  // namespace
}  // namespace lumenar::registrations::test
