// The item dialog: its layouts, the price floor, the stock warnings and
// refusals in their order, fractions, the Enter key, packages, the measures
// calculator, the statistics with the purchase suggestion, and the linked
// products reached through F4 and a pick.
#include <filesystem>
#include <fstream>

#include "platform/forms/application.h"
#include "platform/forms/picture.h"
#include "tests/sales/lines_fixture.h"
#include "tests/support/test_db.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;
using registrations::ItemEntry;
using registrations::ItemLine;

class ItemDialogTest : public LinesTest {
 protected:
  std::vector<ItemLine> written;
  registrations::ItemWriter writer{[this](const ItemLine& l) {
                                     written.push_back(l);
                                     return true;
                                   },
                                   {}};

  // A product as the products window hands it over: table price 10.
  static ItemEntry entry(std::int64_t code, const char* stock, const char* ctr5 = "N", int decimais = 3) {
    ItemEntry e;
    e.product.codigo = code;
    e.product.nome = "Produto " + std::to_string(code);
    e.product.unidade = "UN";
    e.product.estoque = dec(stock);
    e.product.ctr5 = ctr5;
    e.product.decimais = decimais;
    e.product.qtembala = Decimal::fromInt(1);
    e.product.valor[0] = Decimal::fromInt(10);
    e.lnprod = e.product.nome;
    e.edit1 = "8";
    e.edit3 = "10";
    e.lbtabela = "Tab 1";
    e.tablePrice = Decimal::fromInt(10);
    e.lastPrice = Decimal::fromInt(8);
    return e;
  }
  // Shows the dialog for the entry over the open order and runs the script in it.
  void show(const ItemEntry& e, const std::function<void(TFrmitemvda&)>& script) {
    if (!venda->visible()) open();
    onDialog(script);
    ASSERT_TRUE(session.sales.itemDialog);
    session.sales.itemDialog(e, writer);
  }
  static bool closed(const TFrmitemvda& d) { return d.modalResult() != forms::ModalResult::None; }
};

TEST_F(ItemDialogTest, OpeningLayouts) {
  namespace fs = std::filesystem;
  const fs::path picture = lumenar::test::scratchDir() / "itemvda-foto.jpg";
  forms::Picture pixel;
  pixel.width = pixel.height = 2;
  pixel.rgb.assign(12, 0x80);
  std::ofstream(picture, std::ios::binary) << forms::encodeJpeg(pixel);
  struct Case {
    const char* what;
    const char* o040;
    std::int64_t product;
    bool purchase;
    std::string pastaimagem;
    const char* ctr6;
    int height;
    bool statistics, okEnabled;
  } const cases[] = {
      {"entry boxes only", "N", 101, false, "", "N", 140, false, true},
      {"a purchase opens on the statistics", "N", 101, true, "", "N", 342, true, true},
      {"linked products", "S", 205, false, "", "N", 342, false, true},
      {"a linked product shows its siblings", "S", 206, false, "", "N", 342, false, true},
      {"no links", "S", 101, false, "", "N", 140, false, true},
      {"a picture", "N", 101, false, picture.string(), "N", 342, false, true},
      {"a missing picture", "N", 101, false, "/sem/foto.jpg", "N", 140, false, true},
      {"measures first", "N", 203, false, "", "S", 342, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setSwitch("O040", c.o040);
    ItemEntry e = entry(c.product, "100");
    e.purchase = c.purchase;
    e.product.pastaimagem = c.pastaimagem;
    e.product.ctr6 = c.ctr6;
    show(e, [&](TFrmitemvda& d) {
      EXPECT_EQ(d.bounds(), (forms::Bounds{18, 160, 633, c.height}));
      EXPECT_EQ(d.tabvin.activePage() == &d.tsestatistica, c.statistics);
      EXPECT_EQ(d.BitBtn7.enabled(), c.okEnabled);
      EXPECT_EQ(d.pgm3.visible(), !c.okEnabled);
      EXPECT_EQ(d.tabvin.visible(), c.height == 342 && c.okEnabled) << "the compact dialog has no tabs";
      EXPECT_EQ(d.figprod.picture().decoded(), !c.pastaimagem.empty() && c.height == 342);
      EXPECT_FALSE(d.Edit4.visible()) << "O073 is not S";
      EXPECT_FALSE(d.edembala.visible()) << "O050 is not S";
      if (c.okEnabled) { EXPECT_TRUE(d.Edit2.focused()); }
      if (std::string(c.o040) == "S" && c.height == 342) {
        std::vector<std::string> linked;
        for (d.vinculo.first(); !d.vinculo.eof(); d.vinculo.next())
          linked.push_back(d.vinculo["NSECUNDARIO"].asString());
        EXPECT_EQ(linked, (std::vector<std::string>{"Torneira Eco", "Torneira Luxo"}));
      }
    });
  }
}

TEST_F(ItemDialogTest, StockAndFractionsDecideWhatIsAdded) {
  struct Case {
    const char* what;
    const char *ctr5, *stock;
    int decimais;
    const char *vo, *quantity;
    const char* message;  // "" for none
    bool purchase = false;
  } const cases[] = {
      {"CTR5 S without stock", "S", "0", 3, "V", "1", "Estoque negativo !! Venda não permitida!!"},
      {"CTR5 S short on a sale", "S", "2", 3, "V", "3",
       "Quantidade do estoque insuficiente para esta venda/Orçamento!!"},
      {"CTR5 S short on a quote", "S", "2", 3, "O", "3",
       "Quantidade do estoque insuficiente para esta venda/Orçamento!!"},
      {"CTR5 N short on a quote", "N", "2", 3, "O", "3", ""},
      {"CTR5 N short on a sale", "N", "2", 3, "V", "3", "Quantidade do estoque insuficiente para esta venda!!"},
      {"a return is never held back", "S", "0", 3, "D", "3", ""},
      {"1,5 of a product sold whole", "N", "100", 0, "V", "1,5",
       "Produto não pode ser vendido fracionado, verifique casas decimais da qtde na aba fiscais do Item"},
      {"1,5 of a product sold in fractions", "N", "100", 2, "V", "1,5", ""},
      {"a purchase skips the stock", "S", "0", 3, "V", "5", "", true},
      {"a negative quantity", "N", "100", 3, "V", "-5", "A quantidade deve ser maior que zero"},
      {"a negative quantity on a return", "N", "100", 3, "D", "-5", "A quantidade deve ser maior que zero"},
      {"no quantity", "N", "100", 3, "V", "0", "A quantidade deve ser maior que zero"},
      {"a negative quantity bought", "N", "100", 3, "V", "-5", "A quantidade deve ser maior que zero", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    written.clear();
    setOrder(std::string("vo='") + c.vo + "'");
    venda->close();
    ItemEntry e = entry(101, c.stock, c.ctr5, c.decimais);
    e.purchase = c.purchase;
    if (*c.message) dialogs.expectMessage(c.message);
    show(e, [&](TFrmitemvda& d) {
      ASSERT_TRUE(d.Edit2.userType(c.quantity));
      ASSERT_TRUE(d.BitBtn7.userClick());
      EXPECT_TRUE(closed(d)) << "refused or added, the dialog closes";
    });
    dialogs.verifyAllConsumed();
    ASSERT_EQ(written.size(), *c.message ? 0u : 1u);
    if (!written.empty()) {
      EXPECT_EQ(written[0].quantity, c.quantity);
      EXPECT_EQ(written[0].edit3, "10");
      EXPECT_EQ(written[0].linkedProduct, 0);
    }
  }
}

TEST_F(ItemDialogTest, APriceBelowItsFloorStopsTheAddition) {
  struct Case {
    const char* o027;
    bool lastPrice;  // the last price is the one taken
    bool refused;
  } const cases[] = {{"N", false, true}, {"N", true, true}, {"", false, false}, {"S", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O027 '") + c.o027 + (c.lastPrice ? "', last price" : "', table price"));
    written.clear();
    setUserFlag("O027", c.o027);
    if (c.refused) dialogs.expectMessage("Valor não pode ser menor");
    show(entry(101, "100"), [&](TFrmitemvda& d) {
      if (c.lastPrice) {
        ASSERT_TRUE(d.Edit1.userType("7"));  // typing in it takes the last price
        EXPECT_TRUE(d.defpreco.checked());
      } else {
        ASSERT_TRUE(d.Edit3.userType("9"));
      }
      ASSERT_TRUE(d.BitBtn7.userClick());
      EXPECT_EQ(closed(d), !c.refused);
      if (c.refused) {
        EXPECT_EQ(d.Edit3.text(), "10");
        EXPECT_TRUE(d.Edit3.focused());
        ASSERT_TRUE(d.BitBtn13.userClick());
      }
    });
    dialogs.verifyAllConsumed();
    EXPECT_EQ(written.size(), c.refused ? 0u : 1u);
  }
}

TEST_F(ItemDialogTest, WarningsOfLowStockReservationsAndPendingInvoices) {
  setSwitch("O009", "S");
  const char* lowStock = "Quantidade do estoque insuficiente... Adicionar ao pedido mesmo assim ?";
  for (DialogResult answer : {DialogResult::No, DialogResult::Yes}) {
    dialogs.expectQuestion(lowStock, answer);
    show(entry(101, "2", ""), [](TFrmitemvda& d) {  // no stock rule of its own
      ASSERT_TRUE(d.Edit2.userType("3"));
      ASSERT_TRUE(d.BitBtn7.userClick());
    });
  }
  EXPECT_EQ(written.size(), 1u) << "only when the user says so";
  setSwitch("O009", "N");

  setSwitch("O007", "S");
  ItemEntry reserved = entry(101, "5");
  reserved.product.reservado = Decimal::fromInt(3);
  dialogs.expectMessage("Existe reserva para este produto e a quantidade do estoque será insuficiente !!");
  show(reserved, [](TFrmitemvda& d) {
    ASSERT_TRUE(d.Edit2.userType("3"));
    ASSERT_TRUE(d.BitBtn7.userClick());
  });
  EXPECT_EQ(written.size(), 2u) << "a warning only";
  setSwitch("O007", "N");

  // Invoiced movements give 2; the stock stored stays what it was.
  setSwitch("O066", "S");
  exec("insert into itenscompra (produto, vd, qtde, datacompra, nota) values (101, 'C', 2, current_date, 55)");
  exec("insert into itenscompra (produto, vd, qtde, datacompra) values (101, 'C', 40, current_date)");
  dialogs.expectMessage("Quantidade do estoque insuficiente. Verifique se há NF de entrada pendente !! Qtde 2");
  show(entry(101, "100"), [](TFrmitemvda& d) {
    ASSERT_TRUE(d.Edit2.userType("3"));
    ASSERT_TRUE(d.BitBtn7.userClick());
  });
  EXPECT_EQ(written.size(), 3u);
  EXPECT_EQ(db::toDecimal(value("select estoque from produtos where codigo=101"), 3), dec("100"));
}

TEST_F(ItemDialogTest, EnterWalksTheBoxesOrConfirms) {
  struct Case {
    const char* what;
    const char *o053, *o050, *o073, *o027;
    int enters;  // to confirm
  } const cases[] = {
      {"O053 N: Enter confirms", "N", "N", "N", "S", 1},
      {"quantity, price, Ok", "S", "N", "N", "S", 2},
      {"quantity, discount, price, Ok", "S", "N", "S", "S", 3},
      {"no discount box without the right", "S", "N", "S", "", 2},
      {"packages first", "S", "S", "N", "S", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    written.clear();
    setSwitch("O053", c.o053);
    setSwitch("O050", c.o050);
    setSwitch("O073", c.o073);
    setUserFlag("O027", c.o027);
    show(entry(101, "100"), [&](TFrmitemvda& d) {
      for (int i = 1; i < c.enters; ++i) {
        ASSERT_TRUE(d.userKeyDown(forms::VK_RETURN));
        EXPECT_FALSE(closed(d)) << "Enter " << i;
      }
      EXPECT_EQ(d.Edit4.visible(), std::string(c.o073) == "S" && std::string(c.o027) == "S");
      ASSERT_TRUE(d.userKeyDown(forms::VK_RETURN));
      EXPECT_TRUE(closed(d));
    });
    EXPECT_EQ(written.size(), 1u);
  }
}

TEST_F(ItemDialogTest, PackagesAndCuts) {
  setSwitch("O050", "S");
  ItemEntry e = entry(101, "100");
  e.product.qtembala = Decimal::fromInt(6);
  show(e, [](TFrmitemvda& d) {
    EXPECT_EQ(d.edembala.text(), "6");
    EXPECT_TRUE(d.edembala.focused());
    ASSERT_TRUE(d.edembala.userType("2"));
    ASSERT_TRUE(d.Edit2.setFocus());
    EXPECT_EQ(d.Edit2.text(), "12");
    EXPECT_EQ(d.Edit3.text(), "10");
  });
  e.product.ctr9 = "S";
  e.product.qtembala = Decimal();
  show(e, [](TFrmitemvda& d) {
    EXPECT_EQ(d.edembala.text(), "1");
    ASSERT_TRUE(d.edembala.userType("25"));
    ASSERT_TRUE(d.Edit2.setFocus());
    EXPECT_EQ(d.Edit2.text(), "1") << "no quantity becomes 1";
    EXPECT_EQ(d.Edit3.text(), "2,5") << "a cut of 25 % of the price";
    ASSERT_TRUE(d.BitBtn7.userClick());
  });
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].edembala, "25");
}

TEST_F(ItemDialogTest, TheMeasuresGiveThePrice) {
  setUserFlag("O027", "N");
  ItemEntry e = entry(203, "100");
  e.product.ctr6 = "S";
  e.edit3 = "50";
  e.tablePrice = Decimal::fromInt(50);
  show(e, [](TFrmitemvda& d) {
    EXPECT_TRUE(d.measure(301).focused());
    ASSERT_TRUE(d.userKeyDown(forms::VK_RETURN));
    EXPECT_FALSE(closed(d)) << "Enter does not confirm over the measures";
    ASSERT_TRUE(d.measure(301).userType("0,5"));
    ASSERT_TRUE(d.measure(302).userType("1,5"));
    ASSERT_TRUE(d.measure(306).userType("1"));
    ASSERT_TRUE(d.BitBtn2.userClick());
    EXPECT_EQ(d.measure(305).text(), "0,75");
    EXPECT_EQ(d.measure(310).text(), "1");
    EXPECT_EQ(d.measure(321).text(), "87,5");
    ASSERT_TRUE(d.BitBtn1.userClick());
    EXPECT_FALSE(d.pgm3.visible());
    EXPECT_TRUE(d.BitBtn7.enabled());
    EXPECT_EQ(d.Edit3.text(), "87,5");
    ASSERT_TRUE(d.BitBtn7.userClick());  // the price of that area is its floor
  });
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].edit3, "87,5");
}

TEST_F(ItemDialogTest, StatisticsAndThePurchaseSuggestion) {
  exec("update condpagto set receita='S' where codigo=11");
  exec("update produtos set estoque=3, qtminima=10, qtembala=6 where codigo=205");
  exec("insert into orcamento (codigo, vo, rcp) values (800, 'O', 'R')");
  exec("insert into itensorca (orcamento, produto, qtde, vd) values (800, 205, 2, 'O')");
  exec(
      "insert into itenspedido (produto, vd, qtde, datavenda, codpagto, unitario) values "
      "(205, 'V', 4, current_date - 10, 11, 31)");
  exec(
      "insert into itenspedido (produto, vd, qtde, datavenda, codpagto, unitario) values "
      "(205, 'V', 1.5, current_date - 100, 11, 29)");
  ItemEntry e = entry(205, "3");
  e.product.qtminima = Decimal::fromInt(10);
  e.product.qtembala = Decimal::fromInt(6);
  show(e, [](TFrmitemvda& d) {
    for (forms::Edit* box : d.vendidos) EXPECT_EQ(box->text(), "");
    ASSERT_TRUE(d.userKeyDown(forms::VK_F4));
    std::vector<std::string> sold, bought;
    for (int i = 0; i < TFrmitemvda::kPeriods; ++i) {
      sold.push_back(d.vendidos[i]->text());
      bought.push_back(d.comprados[i]->text());
    }
    EXPECT_EQ(sold, (std::vector<std::string>{"4", "4", "5,5", "5,5", "5,5"}));
    EXPECT_EQ(bought, (std::vector<std::string>(5, ""))) << "never bought: empty";
    EXPECT_EQ(d.ultimavenda[0]->text(), toBr(addDays(today(), -10)));
    EXPECT_EQ(d.ultimavenda[1]->text(), "10 Dias");
    EXPECT_EQ(d.ultimavenda[2]->text(), "R$ 31,00");
    EXPECT_EQ(d.cadastro[0]->text(), "");
    EXPECT_EQ(d.edestoque->text(), "3");
    EXPECT_EQ(d.edminimo->text(), "10");
    EXPECT_EQ(d.edsugestao->text(), "12") << "3 - 2 reserved: two packages of 6 reach 10";
    EXPECT_TRUE(d.Edit2.focused());
  });
}

TEST_F(ItemDialogTest, LinkedProductsThroughF4) {
  setSwitch("O040", "S");
  setOrder("tabela=4");
  TFormvenda& w = open();
  onProducts([](registrations::TFormproduto& products) { pickInto(products, 205); });
  onDialog([](TFrmitemvda& d) {
    // The list is by name: Eco (20 .. 23 on table 4), then Luxo (70 on table 4).
    ASSERT_TRUE(d.DBGrid1.userClickCell(1, 1));
    EXPECT_EQ(d.lnprod.caption().substr(0, 13), "Torneira Luxo");
    EXPECT_EQ(d.Edit3.text(), "70");
    EXPECT_TRUE(d.deftab.checked());
    ASSERT_TRUE(d.DBGrid1.userDblClickRow(0));
    EXPECT_FALSE(closed(d)) << "open for the next linked product";
    ASSERT_TRUE(d.DBGrid1.userDblClickRow(1));
    EXPECT_FALSE(closed(d));
    ASSERT_TRUE(d.BitBtn13.userClick());
  });
  ASSERT_TRUE(w.userKeyDown(forms::VK_F4));
  const std::vector<Line> added = lines();
  ASSERT_EQ(added.size(), 5u);
  EXPECT_EQ(added[3].produto, 207);
  EXPECT_EQ(added[3].unitario, "23.0000");
  EXPECT_EQ(added[4].produto, 206);
  EXPECT_EQ(added[4].unitario, "70.0000");
}

}  // namespace
}  // namespace lumenar::sales::test
