// The cost routine by code (atucusto) as the bulk update runs it in the
// products window (mode "n") and as the purchase items browser runs it with
// the price-adjustment dialog (mode "s"), and the dialog on its own.
#include "registrations/costs/atucusto.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/forms/observer.h"
#include "registrations/costs/formindice.h"
#include "tests/registrations/products/produto_fixture.h"

namespace lumenar::registrations::test {
namespace {

// The parse result is used unchecked, so only text that is a valid number may be passed. Both
// "94.5" and the Brazilian form "1.234,56" are used in these tests.
Decimal n(const char* text) { return *Decimal::parse(text); }

class AtucustoTest : public ProductsTest {
 protected:
  // Product 2 at table price 100 with discounts of -10 % and 5 %: a cost of
  // 94.5; margins 50, 20, 10, 0, -5 and 33.33; table 1 at three places.
  void SetUp() override {
    ProductsTest::SetUp();
    // The discounts apply one after the other: 100 x 0.90 = 90, then 90 x 1.05 = 94.5. The stored
    // cost of 80, the label count of 2 and the empty date all differ from what the routine writes,
    // so an untouched row can be told from an updated one.
    exec(
        "update produtos set precotabela=100, desc1=-10, desc2=5, enccomissao=10, margem1=50, margem2=20, "
        "margem3=10, margem4=0, margem5=-5, margem6=33.33, decimaisv1=3, custo=80, etiqueta=2, atualiza1=null "
        "where codigo=2");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // The name goes into the query as an SQL expression, so callers can join several columns with
  // ||. The text then shows each column's own number of places, as in "94.50".
  std::string column(const char* name, std::int64_t code = 2) { return productText(name, code); }
  std::string prices(std::int64_t code = 2) {
    return column("valor1||' '||valor2||' '||valor3||' '||valor4||' '||valor5||' '||valor6", code);
  }
  std::string margins(std::int64_t code = 2) {
    return column("margem1||' '||margem2||' '||margem3||' '||margem4||' '||margem5||' '||margem6", code);
  }
};

TEST_F(AtucustoTest, ByMarginsFromTheTablePrice) {
  TFormproduto& f = open();
  EXPECT_EQ(f.atucusto(2), n("94.5")) << "no commission charges by code";
  EXPECT_EQ(column("custo||''"), "94.50");
  // Each price is 94.5 raised by its margin, whatever the stored cost of 80 was. Table 5 gives
  // 94.5 x 0.95 = 89.775, stored as 89.78, and table 6 gives 94.5 x 1.3333 = 125.99685, stored as
  // 126.00.
  EXPECT_EQ(prices(), "141.7500 113.40 103.95 94.50 89.78 126.00");
  EXPECT_EQ(margins(), "50.00 20.00 10.00 0.00 -5.00 33.33");
  EXPECT_EQ(column("etiqueta"), "9999") << "waits for its labels";
  EXPECT_EQ(column("atualiza1"), toBr(today()));
  EXPECT_EQ(f.regbloq.caption(), "");

  // Window closed, the routine's own query.
  exec("update produtos set precotabela=200 where codigo=2");
  EXPECT_EQ(atucusto(session, 2, "n"), n("189"));
  EXPECT_EQ(column("valor1||' '||valor2"), "283.5000 226.80");
}

TEST_F(AtucustoTest, ValuesAreRoundedToTheirColumnsTiesToEven) {
  struct Case {
    const char* precotabela;
    const char* margem;
    int decimaisv1;
    const char* valor1;
    const char* valor2;
  };
  // With no discounts the cost is the table price, so 2.50 x 1.05 = 2.625, a tie that goes to the
  // even 2.62. A decimaisv1 of 0 still leaves two places in valor1, and 6 is cut to the column's
  // four. In the other rows valor2 is 12.35 because it is rounded from 12.345333; rounding the
  // already rounded 12.345 would have given 12.34.
  const Case cases[] = {{"2.50", "5", 0, "2.6200", "2.62"},         // 2.625
                        {"10.01", "23.33", 3, "12.3450", "12.35"},  // 12.345333
                        {"10.01", "23.33", 6, "12.3453", "12.35"},
                        {"10.01", "23.33", 1, "12.3000", "12.35"}};
  TFormproduto& f = open();
  for (const Case& c : cases) {
    exec("update produtos set desc1=0, desc2=0, precotabela=:p, margem1=:m, margem2=:m, decimaisv1=:d where codigo=2",
         {{"p", n(c.precotabela)}, {"m", n(c.margem)}, {"d", std::int64_t{c.decimaisv1}}});
    f.atucusto(2);
    EXPECT_EQ(column("valor1||' '||valor2"), std::string(c.valor1) + " " + c.valor2)
        << c.precotabela << " " << c.margem;
  }
}

TEST_F(AtucustoTest, PriceOfSaleKeepsEachPricesRatioToTheCost) {
  // Each price is 1.5 times the stored cost of 10, although the margins of the product say
  // otherwise. With this option the ratio wins: 94.5 x 1.5 = 141.75 in all six tables, and the
  // margins are rewritten as 50.
  exec("update produtos set custo=10, valor1=15, valor2=15, valor3=15, valor4=15, valor5=15, valor6=15 where codigo=2");
  // A stored cost of zero leaves no ratio to keep, so the price falls back on the margin: 50 x
  // 1.10 = 55.
  exec("update produtos set custo=0, margem1=10, precotabela=50 where codigo=5");
  TFormproduto& f = open();
  f.op11.setChecked(true);
  f.atucusto(2);
  EXPECT_EQ(prices(), "141.7500 141.75 141.75 141.75 141.75 141.75");
  EXPECT_EQ(margins(), "50.00 50.00 50.00 50.00 50.00 50.00");
  f.atucusto(5);
  EXPECT_EQ(column("valor1||' '||margem1", 5), "55.0000 10.00") << "no stored cost: the margin";
}

// Zero and negative codes return a zero cost. The count runs over the whole table, so it also
// shows that no other product was updated by mistake.
TEST_F(AtucustoTest, CodeZeroWritesNothing) {
  TFormproduto& f = open();
  EXPECT_EQ(f.atucusto(0), Decimal());
  EXPECT_EQ(f.atucusto(-3), Decimal());
  EXPECT_EQ(db::toInt64(value("select count(*) from produtos where etiqueta=9999")), 0);
}

// Drops the other workstation's lock as soon as the label tells the user.
struct LockReleasedOnBloq : forms::Observer {
  // Both are held by reference, so the label and the database must outlive the observer.
  forms::Label& label;
  db::Database& other;
  // The rollback gives up the other connection's uncommitted update and with it the lock on the
  // row, so the next attempt can write. Changes other than the "Bloq. " text are ignored.
  void changed(forms::Component&, forms::Change what) override {
    if (what == forms::Change::Text && label.caption().starts_with("Bloq. ") && other.connected())
      other.defaultTransaction().rollback();
  }
  LockReleasedOnBloq(forms::Label& l, db::Database& o) : label(l), other(o) {}
};

TEST_F(AtucustoTest, ARowAnotherWorkstationHoldsAsksToTryAgain) {
  constexpr const char* kAsk = "Item n.2 com problema pra atualizar, tentar novamente ?";
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  // The update is left uncommitted, which is what holds the row against the products window's
  // write.
  db::execute(other.defaultTransaction(), "update produtos set nome='Em uso' where codigo=2");
  TFormproduto& f = open();

  // Yes leads to another attempt that meets the same lock, hence the second question. No ends the
  // loop, and the label goes on naming the blocked product.
  dialogs.expectQuestion(kAsk, forms::DialogResult::Yes).expectQuestion(kAsk, forms::DialogResult::No);
  f.atucusto(2);
  EXPECT_EQ(f.regbloq.caption(), "Bloq. 2");
  EXPECT_EQ(column("custo||' '||etiqueta"), "80.00 2") << "No leaves it as it was";

  // The label is emptied so that the second run's announcement is a change of text again, which is
  // what the observer waits for.
  f.regbloq.setCaption("");
  LockReleasedOnBloq release(f.regbloq, other);
  f.regbloq.addObserver(&release);
  // Only one question is expected this time: the lock is gone when the answer leads to the next
  // attempt.
  dialogs.expectQuestion(kAsk, forms::DialogResult::Yes);
  f.atucusto(2);
  // The observer is a local that is destroyed before the window, so it has to be detached first.
  f.regbloq.removeObserver(&release);
  EXPECT_EQ(f.regbloq.caption(), "") << "emptied after the write";
  EXPECT_EQ(column("custo||' '||etiqueta"), "94.50 9999");
}

// Runs the routine with the price-adjustment dialog. One dialog serves a whole test, so its boxes
// can still be read after the routine returns, and each new run fills it again.
class IndiceTest : public AtucustoTest {
 protected:
  void SetUp() override {
    AtucustoTest::SetUp();
    logIn(kAna);
    dialog = forms::newForm<TFormindice>(session, regs);
  }
  void TearDown() override {
    dialog.reset();
    AtucustoTest::TearDown();
  }
  // Mode "s" for product 2 received at a unit price, the dialog driven by script.
  Decimal receive(const char* unitario, std::function<void(TFormindice&)> script) {
    // The handler takes the user's place when the routine shows the dialog modally. The script has
    // to close the dialog itself, by a button or the close box, and the way it does so decides
    // what is written.
    app.setModalHandler("TFormindice", [script](forms::Form& f) { script(dynamic_cast<TFormindice&>(f)); });
    dialog->lnprod.setCaption("2 Cimento Branco Votoran");
    const PurchasePrice purchase{n(unitario), *dialog};
    return atucusto(session, 2, "s", {}, &purchase);
  }
  std::unique_ptr<TFormindice> dialog;
};

TEST_F(IndiceTest, AlterarAndManterWriteWhatTheDialogSettled) {
  // A purchase at 200: the chain gives 189.
  regs.vsairindice = "n";
  // The unit price of the purchase takes the place of the table price: 200 x 0.945 = 189. The old
  // table price of 100 and cost of 80 are shown beside the new ones, and the sixth price is 189 x
  // 1.3333 = 251,99.
  Decimal written = receive("200", [](TFormindice& d) {
    EXPECT_EQ(d.edpretab.text(), "100,00");
    EXPECT_EQ(d.ednovopretab.text(), "200,00");
    EXPECT_EQ(d.edprecus.text(), "80,00");
    EXPECT_EQ(d.edprescusat.text(), "189,00");
    EXPECT_EQ(d.edmar[5]->text(), "33,33");
    EXPECT_EQ(d.ednovo[0]->text(), "283,50");
    EXPECT_EQ(d.ednovo[1]->text(), "226,80");
    EXPECT_EQ(d.ednovo[5]->text(), "251,99");
    ASSERT_TRUE(d.ednovo[1]->userType("250"));
    ASSERT_TRUE(d.btalterar.userClick());
  });
  EXPECT_EQ(written, n("189"));
  EXPECT_EQ(column("custo||' '||precotabela"), "189.00 200.00");
  EXPECT_EQ(prices(), "283.5000 250.00 207.90 189.00 179.55 251.99");
  // Only the typed price moves its margin: 250 / 189 gives 32.28 % in place of 20. The sixth
  // margin stays at 33.33.
  EXPECT_EQ(margins(), "50.00 32.28 10.00 0.00 -5.00 33.33");
  EXPECT_EQ(column("etiqueta"), "9999");
  EXPECT_EQ(regs.vsairindice, "n");

  // "Manter": today's prices stay, their margins against the new cost.
  exec("update produtos set valor1=300, valor2=200, valor3=100, valor4=50, valor5=40, valor6=30 where codigo=2");
  receive("160", [](TFormindice& d) {
    EXPECT_EQ(d.edprescusat.text(), "151,20");
    ASSERT_TRUE(d.btmanter.userClick());
  });
  EXPECT_EQ(column("custo||' '||precotabela"), "151.20 160.00");
  EXPECT_EQ(prices(), "300.0000 200.00 100.00 50.00 40.00 30.00");
  // The new cost is 160 x 0.945 = 151.20, so a price kept at 300 now has a margin of 98.41 %.
  // Prices below the cost give negative margins, such as 100 / 151.20 with -33.86.
  EXPECT_EQ(margins(), "98.41 32.28 -33.86 -66.93 -73.54 -80.16");
}

// "Sair" and the close box write what the dialog holds, as the other two
// buttons do, without restating the margins; only "Sair" stops the caller's loop.
TEST_F(IndiceTest, SairAndTheCloseBoxWriteWhatTheDialogHolds) {
  struct Case {
    const char* how;
    bool sair;
    const char* stop;
  } const cases[] = {{"Sair", true, "s"}, {"close box", false, "n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Both cases must start from the same row, so the columns that the previous pass changed are
    // set back. The margins need no reset because neither way of closing alters them.
    exec("update produtos set custo=80, precotabela=100, etiqueta=2, valor1=120, valor2=96 where codigo=2");
    regs.vsairindice = "n";
    const Decimal written = receive("200", [&](TFormindice& d) {
      ASSERT_TRUE(d.ednovo[0]->userType("999"));
      if (c.sair)
        ASSERT_TRUE(d.btsair.userClick());
      else
        ASSERT_TRUE(d.userClose());
    });
    EXPECT_EQ(regs.vsairindice, c.stop);
    EXPECT_EQ(dialog->ednovo[0]->text(), "999") << "nothing recomputed";
    EXPECT_EQ(written, n("189"));
    EXPECT_EQ(column("custo||' '||precotabela||' '||etiqueta"), "189.00 200.00 9999");
    // The typed 999 is stored as it stands while its margin remains 50, so after this way of
    // closing a price and its margin need not agree.
    EXPECT_EQ(prices(), "999.0000 226.80 207.90 189.00 179.55 251.99");
    EXPECT_EQ(margins(), "50.00 20.00 10.00 0.00 -5.00 33.33") << "the margins as the dialog was filled";
  }
  // A box left without a number writes nothing and says so.
  const std::string before = column("custo||' '||precotabela||' '||etiqueta") + " " + prices();
  dialogs.expectMessage("O ajuste de preços tem um valor que não é número: o produto 2 não foi alterado.");
  receive("200", [](TFormindice& d) {
    ASSERT_TRUE(d.ednovo[2]->userType("abc"));
    ASSERT_TRUE(d.userClose());
  });
  EXPECT_EQ(column("custo||' '||precotabela||' '||etiqueta") + " " + prices(), before);
}

// The dialog on its own: what "Alterar" and "Manter" make of the boxes.
TEST_F(IndiceTest, MarginsOfTheNewPrices) {
  struct Case {
    const char* cost;
    const char* price;  // typed into "Novo valor 1"
    bool manter;
    const char* current;  // "Valor atual 1"
    const char* newValue;
    const char* margin;
  };
  // The margin is the price over the cost, less one: 15 / 10 gives 50 and 7,5 / 10 gives -25. It
  // is not cut to two places, as 1.234,56 / 1.000,00 shows with 23,456. With "Manter" the current
  // price of 10,00 replaces the typed 1,00, and 10 / 8 gives 25.
  const Case cases[] = {{"10,00", "15,00", false, "1,00", "15,00", "50"},
                        {"8", "1,00", true, "10,00", "10,00", "25"},
                        {"10", "7,5", false, "1,00", "7,5", "-25"},
                        {"1.000,00", "1.234,56", false, "1,00", "1.234,56", "23,456"},
                        {"0", "12,00", false, "1,00", "12,00", "40"}};  // no cost: the stored margin
  for (const Case& c : cases) {
    TFormindice::Filling fill;
    fill.margins = {n("40"), n("10"), n("10"), n("10"), n("10"), n("10")};
    fill.prices = {n(c.current), n("1"), n("1"), n("1"), n("1"), n("1")};
    fill.decimaisv1 = 2;
    dialog->fill(fill);
    dialog->show();
    // The cost is typed before the price because leaving its box recomputes the new prices, which
    // would replace a price typed earlier.
    ASSERT_TRUE(dialog->edprescusat.userType(c.cost));
    ASSERT_TRUE(dialog->ednovo[0]->userType(c.price));
    ASSERT_TRUE((c.manter ? dialog->btmanter : dialog->btalterar).userClick());
    EXPECT_FALSE(dialog->visible());
    EXPECT_EQ(dialog->ednovo[0]->text(), c.newValue) << c.cost;
    EXPECT_EQ(dialog->edmar[0]->text(), c.margin) << c.cost << " " << c.price;
    // The values can still be read once the dialog is closed. They are parsed from the boxes,
    // thousands separators included.
    const std::optional<TFormindice::Values> v = dialog->values();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->prices[0], n(c.newValue));
  }
}

TEST_F(IndiceTest, ANewTablePriceOrCostRecomputesAndBadNumbersKeepTheDialogOpen) {
  TFormindice::Filling fill;
  fill.margins = {n("50"), n("20"), n("10"), n("0"), n("-5"), n("33.33")};
  fill.decimaisv1 = 3;
  // Stands in for the product's chain of discounts: a table price of 100 gives 94.50 and one of
  // 2000 gives 1890.
  fill.costOf = [](const Decimal& table) { return table.mulDiv(n("94.5"), n("100"), kChainScale); };
  fill.newTablePrice = n("100");
  dialog->fill(fill);
  dialog->show();
  EXPECT_EQ(dialog->edprescusat.text(), "94,50");
  EXPECT_EQ(dialog->ednovo[0]->text(), "141,75") << "table 1 with the product's mask";
  ASSERT_TRUE(dialog->ednovopretab.userType("2000"));
  // Typing alone recomputes nothing here; moving the focus out of the box does. The cost becomes
  // 1890 and the first two prices 1890 x 1.5 = 2835 and 1890 x 1.2 = 2268. Only table 1, with its
  // own mask, shows a thousands separator.
  ASSERT_TRUE(dialog->edprescusat.setFocus());
  EXPECT_EQ(dialog->edprescusat.text(), "1890,00");
  EXPECT_EQ(dialog->ednovo[0]->text(), "2.835,00");
  EXPECT_EQ(dialog->ednovo[1]->text(), "2268,00");
  // A cost typed by hand bypasses the table price: 10 x 1.5 = 15.
  ASSERT_TRUE(dialog->edprescusat.userType("10"));
  ASSERT_TRUE(dialog->ednovo[2]->setFocus());
  EXPECT_EQ(dialog->ednovo[0]->text(), "15,00");

  ASSERT_TRUE(dialog->ednovo[2]->userType("abc"));
  dialogs.expectMessage("Valor inválido em Novo valor 3: digite um número.");
  ASSERT_TRUE(dialog->btalterar.userClick());
  EXPECT_TRUE(dialog->visible()) << "stays open";
  // A refused "Alterar" must not be recorded as the way the dialog was closed, since the dialog is
  // still in use.
  EXPECT_EQ(dialog->closedBy(), TFormindice::Closed::None);
  EXPECT_EQ(dialog->edmar[0]->text(), "50,00") << "nothing restated yet";
  // Enter moves to "Alterar", whose entry accepts.
  ASSERT_TRUE(dialog->ednovo[2]->userType("11"));
  ASSERT_TRUE(dialog->userPressKey(forms::VK_RETURN));
  EXPECT_FALSE(dialog->visible());
  EXPECT_EQ(dialog->closedBy(), TFormindice::Closed::Alterar);
  // The corrected price of 11 over the cost of 10 gives a margin of 10, so the margins are
  // restated only when the entry is accepted.
  EXPECT_EQ(dialog->edmar[2]->text(), "10");
}

}  // namespace
}  // namespace lumenar::registrations::test
