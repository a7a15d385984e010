// Code entry: the product a code names (internal code, barcodes, factory
// code, scale labels), merging with the line of the same product and letter,
// the quantity boxes, the values of a new line, the counter sale's barcode
// box; and F4 with the products window and the item dialog behind it.
#include "core/state.h"
#include "platform/forms/application.h"
#include "tests/sales/lines_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;
constexpr const char* kNotFound = "Código não localizado. Tentar novamente !!";
constexpr const char* kNoLabelValue = "Etiqueta de balança sem valor ou produto sem preço na tabela 1";
constexpr const char* kAlreadyChosen = "Produto já escolhido, adicionar a quantidade ?";

class CodeEntryTest : public LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    exec("delete from itensorca where orcamento=500");
    conexao.IB_TVKTAB.commitRetaining();
  }
};

TEST_F(CodeEntryTest, ScaleLabelsGiveTheQuantityAndTheTablesPrice) {
  struct Case {
    const char* what;
    const char* code;
    int table;
    const char* qtde;      // "" when refused
    const char* unitario;  // "" when refused
  } const cases[] = {
      {"value label, table 1", "2001234123455", 1, "12.345", "10.0000"},
      {"value label, table 2 takes VALOR2", "2001234123455", 2, "12.345", "11.0000"},
      {"value label, table 3", "2001234123455", 3, "12.345", "12.0000"},
      {"value label to the cent", "2001234001005", 1, "0.100", "10.0000"},
      {"weight label, table 1", "2002345123455", 1, "12.345", "10.0000"},
      {"weight label, table 2 takes VALOR2", "2002345123455", 2, "12.345", "11.0000"},
      {"a value label worth nothing", "2001234000005", 1, "", ""},
      {"a weight label of nothing", "2002345000005", 1, "", ""},
      {"a scale product by its short code", "201", 1, "1.000", "10.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("delete from itensorca where orcamento=500");
    setOrder("tabela=" + std::to_string(c.table));
    TFormvenda& w = open();
    const bool refused = std::string(c.qtde).empty();
    if (refused) dialogs.expectMessage(kNoLabelValue);
    enterCode(c.code);
    dialogs.verifyAllConsumed();
    if (refused) {
      EXPECT_EQ(lineCount(), 0);
    } else {
      ASSERT_EQ(lineCount(), 1);
      EXPECT_EQ(lines()[0].qtde, c.qtde);
      EXPECT_EQ(lines()[0].unitario, c.unitario);
    }
    EXPECT_TRUE(sales.vmultqtde.isZero()) << "the label's quantity is its line's only";
    EXPECT_EQ(w.pesqpro.text(), "");
    w.close();
  }

  // A product without a table-1 price cannot be sold by label.
  exec("update produtos set valor1=0 where codigo=202");
  exec("delete from itensorca where orcamento=500");
  open();
  dialogs.expectMessage(kNoLabelValue);
  enterCode("2002345123455");
  EXPECT_EQ(lineCount(), 0);

  // An ordinary code after a label adds one.
  enterCode("2001234123455");
  enterCode("101");
  ASSERT_EQ(lineCount(), 2);
  EXPECT_EQ(lines()[1].qtde, "1.000");
}

TEST_F(CodeEntryTest, TheSameProductAndLetterMergeBySwitch) {
  struct Case {
    const char* what;
    const char* o025;
    std::vector<const char*> letters;  // VO at each entry
    std::optional<DialogResult> answer;
    std::vector<std::string> quantities;
  } const cases[] = {
      {"O025 S: one line of 2", "S", {"V", "V"}, std::nullopt, {"2.000"}},
      {"quote and sale: two lines", "S", {"O", "V"}, std::nullopt, {"1.000", "1.000"}},
      {"O025 N, Yes: added", "N", {"V", "V"}, DialogResult::Yes, {"2.000"}},
      {"O025 N, No: a second line", "N", {"V", "V"}, DialogResult::No, {"1.000", "1.000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("delete from itensorca where orcamento=500");
    setSwitch("O025", c.o025);
    TFormvenda& w = open();
    for (std::size_t i = 0; i < c.letters.size(); ++i) {
      headerField("VO").setAsString(c.letters[i]);
      if (i > 0 && c.answer) dialogs.expectQuestion(kAlreadyChosen, *c.answer);
      enterCode("7891000001010");
    }
    dialogs.verifyAllConsumed();
    std::vector<std::string> quantities;
    for (const Line& l : lines()) quantities.push_back(l.qtde);
    EXPECT_EQ(quantities, c.quantities);
    w.close();
  }

  // A rescan adds to the quantity only: the line keeps what the seller set.
  setSwitch("O025", "S");
  exec("delete from itensorca where orcamento=500");
  open();
  enterCode("101");
  exec("update itensorca set unitario=9.5, desconto=-5, ree='T', total=9.03 where orcamento=500");
  enterCode("101");
  EXPECT_EQ(text("select qtde || ' ' || unitario || ' ' || desconto || ' ' || ree || vd from itensorca where "
                 "orcamento=500"),
            "2.000 9.5000 -5.00 TV");
}

TEST_F(CodeEntryTest, ANewLineTakesTheOrdersTermsAndTheGroupsCommission) {
  setOrder("empresa=0, grupo=3, conta=4, subgrupo=5, vo='O', tabela=4, totalliq=90, desconto=-10");
  state.loginCompanyCode = 1;
  setSwitch("O061", "S");
  TFormvenda& w = open();
  enterCode("101");
  EXPECT_TRUE(headerField("TOTALLIQ").asDecimal().isZero()) << "a new line voids the computed net value";
  EXPECT_TRUE(headerField("DESCONTO").asDecimal().isZero());
  const std::int64_t l = newestLine();
  EXPECT_EQ(lineText("unitario || ' ' || total || ' ' || desconto", l), "13.0000 13.00 0.00") << "stored with its total";
  EXPECT_EQ(lineText("vd || ree || ' ' || empresa || ' ' || comissao", l), "OT 1 2.50");
  EXPECT_EQ(lineText("cc || '/' || nat || '/' || apl", l), "3/4/5");
  EXPECT_EQ(lineText("qt1 || ' ' || qts || ' ' || qt2", l), "0.000 0.000 1.000");
  EXPECT_EQ(lineText("vencto", l), toBr(today()));
  EXPECT_EQ(lineText("dtentrega", l), toBr(today()));
  EXPECT_EQ(w.qitensorca.fieldByName("CODIGO").asInt64(), l) << "the newest line first";

  // A list text that names no table leaves the price out.
  w.listatabela.setText("9");
  enterCode("102");
  EXPECT_EQ(lines().back().unitario, "");
}

TEST_F(CodeEntryTest, TheQuantityBoxAndTheMeasures) {
  setSwitch("O038", "S");
  TFormvenda& w = open();
  dialogs.expectInput("3", "Qtde");
  enterCode("101");
  EXPECT_EQ(dialogs.shown().back().caption, "Cimento");
  EXPECT_EQ(lines().back().qtde, "3.000");

  // Cancel writes nothing; neither does a quantity that is not one.
  dialogs.expectInputCancel("Qtde");
  enterCode("102");
  dialogs.expectInput("abc", "Qtde").expectMessage("Valor inválido: digite um número maior que zero.");
  enterCode("102");
  dialogs.expectInput("0", "Qtde").expectMessage("Valor inválido: digite um número maior que zero.");
  enterCode("102");
  EXPECT_EQ(lineCount(), 1);
  EXPECT_EQ(w.pesqpro.text(), "");

  // Area products: two measures and the quantity they give.
  dialogs.expectInput("2", "Medida 1").expectInput("1,5", "Medida 2").expectInput("3", "Quantidade");
  enterCode("203");
  EXPECT_EQ(dialogs.shown().back().caption, "Quantidade por M2");
  EXPECT_EQ(dialogs.shown().back().text, "Quantidade");
  EXPECT_EQ(lineText("qtde || ' ' || qt2 || ' ' || qt1", newestLine()), "3.000 1.500 0.000");
  dialogs.expectInput("2", "Medida 1").expectInputCancel("Medida 2");
  enterCode("203");
  EXPECT_EQ(lineCount(), 2);
}

TEST_F(CodeEntryTest, CodesThatNameNoProduct) {
  TFormvenda& w = open();
  // Not a whole number: refused before any look-up, the text kept.
  dialogs.expectMessage("Código do produto inválido: digite somente números.");
  enterCode("7A");
  EXPECT_EQ(w.pesqpro.text(), "7A");
  EXPECT_EQ(lineCount(), 0);

  // Not found: Yes keeps the code to be typed again, No gives it up.
  dialogs.expectQuestion(kNotFound, DialogResult::Yes);
  enterCode("999");
  EXPECT_EQ(w.pesqpro.text(), "999");
  EXPECT_TRUE(w.pesqpro.focused());
  dialogs.expectQuestion(kNotFound, DialogResult::Yes);
  ASSERT_TRUE(w.userKeyDown(forms::VK_RETURN));
  dialogs.expectQuestion(kNotFound, DialogResult::No);
  ASSERT_TRUE(w.userKeyDown(forms::VK_RETURN));
  EXPECT_EQ(w.pesqpro.text(), "");
  EXPECT_EQ(lineCount(), 0);

  // A code longer than every code column.
  dialogs.expectQuestion(kNotFound, DialogResult::No);
  enterCode("1234567890123456789");
  EXPECT_EQ(lineCount(), 0);
}

TEST_F(CodeEntryTest, AnInternalCodeWinsAndOnlyItCountsWithO037) {
  // Product 77's internal code is another product's supplier code.
  product(77, "Cal", {"8", "8", "8", "8", "8", "8"});
  exec("update produtos set codbarra2='77', fornecedor=1, ctr2='S' where codigo=102");
  TFormvenda& w = open();
  enterCode("77");
  EXPECT_EQ(lines().back().produto, 77);
  dialogs.expectMessage("Código do produto inválido: digite somente números.");
  enterCode("CP");  // a factory code that is not a number
  enterCode("7891000001010");
  EXPECT_EQ(lines().back().produto, 101);
  w.pesqpro.clear();

  // O037 "S": the six-digit internal code finds its product, which a code
  // that long does not name; the products window lists those whose
  // supplier code begins with it.
  setSwitch("O037", "S");
  std::vector<std::int64_t> listed;
  int picks = 0;
  onProducts([&](registrations::TFormproduto& products) {
    ++picks;
    listed = products.listedCodes();
  });
  enterCode("123456");
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(listed, std::vector<std::int64_t>{123456});
  EXPECT_EQ(w.pesqpro.text(), "");
  // Barcodes are not looked at.
  dialogs.expectQuestion(kNotFound, DialogResult::No);
  enterCode("7891000001010");
  EXPECT_EQ(lineCount(), 2);
}

TEST_F(CodeEntryTest, TheCounterSalesBarcodeBoxWhileTheWindowIsHidden) {
  db::DataSet& doc = conexao.orcamento;
  doc.close();
  doc.setSql("select * from orcamento where codigo=:vcod");
  doc.paramByName("vcod").setAsInteger(kOrder);
  doc.open();
  sales.balcao.showing = true;
  sales.balcao.codbar = "7891000001010";
  sales.vmultqtde = Decimal::fromInt(2);  // "3*" typed before the code
  venda->pesqpro.setText("102");
  venda->vdaporcod();
  ASSERT_EQ(lineCount(), 1);
  EXPECT_EQ(lines()[0].produto, 101);
  EXPECT_EQ(lines()[0].qtde, "3.000");
  EXPECT_EQ(sales.balcao.codbar, "");
  EXPECT_TRUE(sales.vmultqtde.isZero());
  EXPECT_EQ(venda->pesqpro.text(), "102") << "the hidden window's own box is not read";
}

TEST_F(CodeEntryTest, F4WantsAnOperationAndOpensTheProductsWindowWithTheItemDialog) {
  setOrder("vo='S', totalliq=50");
  TFormvenda& w = open();
  dialogs.expectMessage("Defina Venda ou Orçamento !!");
  ASSERT_TRUE(w.userKeyDown(forms::VK_F4));

  headerField("VO").setAsString("V");
  sales.vescolheitem = "s";
  std::string shownFor;
  onProducts([&](registrations::TFormproduto& products) { pickInto(products, 102); });
  onDialog([&](TFrmitemvda& d) {
    shownFor = d.lnprod.caption();
    EXPECT_EQ(d.caption(), "Itens do orçamento");
    EXPECT_EQ(d.Edit3.text(), "5,5");
    ASSERT_TRUE(d.Edit2.userType("4"));
    ASSERT_TRUE(d.BitBtn7.userClick());
    EXPECT_EQ(d.modalResult(), forms::ModalResult::Cancel) << "closed";
  });
  ASSERT_TRUE(w.btprodutos.userClick());
  EXPECT_EQ(sales.vescolheitem, "n");
  EXPECT_EQ(shownFor.substr(0, 5), "Areia");
  ASSERT_EQ(lineCount(), 1) << "one line, though the click also entered the button";
  EXPECT_EQ(lines()[0].qtde, "4.000");
  EXPECT_TRUE(storedAmount("TOTALLIQ").isZero());
  EXPECT_EQ(w.qitensorca.fieldByName("PRODUTO").asInt64(), 102);
}

}  // namespace
}  // namespace lumenar::sales::test
