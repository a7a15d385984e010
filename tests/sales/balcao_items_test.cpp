// The counter's lines: the grid question, the correction panel with the
// supervisor's card, and cancel.
#include "core/funcoes/password_box.h"
#include "core/security/password.h"
#include "tests/sales/balcao_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;

// Drives the counter window through keys, boxes and grid clicks, then reads the stored rows back
// to see what was really written. Dialog answers are scripted before the action that raises them,
// because the question comes up while that action is still running. The correction tests start
// from correcting() and leave the panel either by applying the change, by a refusal that keeps it
// open, or by Esc.
class BalcaoItemsTest : public BalcaoTest {
 protected:
  // A sale of 2 Cimento at 10.00 with its correction panel open.
  std::int64_t correcting() {
    // The entry "2*101" means quantity times product code, so the line starts as 2.000 at 10.0000.
    // The tests compare refused corrections against these values.
    const std::int64_t sale = newSale();
    scan("2*101");
    EXPECT_TRUE(balcao->userKeyDown('Q', forms::kCtrl));
    EXPECT_TRUE(balcao->tcoritem.visible());
    return sale;
  }
  // Prices come back as text with four places, so a typed 8 is compared as "8.0000".
  std::string unit(std::int64_t sale) { return lines(sale).at(0).unitario; }
};

TEST_F(BalcaoItemsTest, ALowerPriceNeedsAnAuthorisedCard) {
  // "N" takes from the user the right to lower a price, which is what makes the card box appear.
  // The next test shows that "S" and an empty flag do not ask.
  setUserO027("N");
  // Jorge's card is on file and his O027 is "S", just like Sueli's; only his o041 of 4 sets him
  // apart. His row therefore fails if the check looks at the card and O027 alone. The quoted text
  // would match a row if the card were pasted into the SQL instead of being compared as a value.
  struct Card {
    const char* label;
    std::optional<std::string> typed;  // nullopt: the box cancelled
    bool written;
  } const cards[] = {{"unknown", std::string("9999"), false},
                     {"empty", std::string(""), false},
                     {"cancelled", std::nullopt, false},
                     {"former employee", std::string("6666"), false},
                     {"injection", std::string("' or '1'='1"), false},
                     {"supervisor", std::string("5555"), true}};
  for (const Card& c : cards) {
    SCOPED_TRACE(c.label);
    // Each card gets a sale of its own, so an accepted price cannot leak into the next case.
    const std::int64_t sale = correcting();
    if (c.typed)
      dialogs.expectPassword(*c.typed, "Cartão");
    else
      dialogs.expectPasswordCancel("Cartão");
    if (!c.written) dialogs.expectMessage(kNotAuthorised);
    // Moving the focus out of the price box is enough to raise the card question; coritem() has
    // not been called yet.
    typeIn(balcao->edvalorpdv, "8");
    EXPECT_EQ(unit(sale), c.written ? "8.0000" : "10.0000");
    // An accepted card writes the price and closes the panel. A refused one leaves it open with 8
    // still in the box, which the retry below depends on.
    EXPECT_EQ(balcao->tcoritem.visible(), !c.written);
    // An answer left over would mean the card was never asked for.
    EXPECT_EQ(dialogs.pending(), 0u);
    if (!c.written) {
      // "SF3-Ok" with the lower price still in the box asks again and writes nothing.
      dialogs.expectPassword("9999", "Cartão").expectMessage(kNotAuthorised);
      balcao->coritem();
      EXPECT_EQ(unit(sale), "10.0000");
    }
    balcao->close();
  }
}

TEST_F(BalcaoItemsTest, RaisingOrARightToDiscountAsksForNoCard) {
  // 12 is above the line's 10.00, so even "N" may apply it. The two cases at 8 go below it and
  // pass on the flag alone.
  struct Case {
    const char* o027;
    const char* price;
  } const cases[] = {{"N", "12"}, {"S", "8"}, {"", "8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o027) + " " + c.price);
    setUserO027(c.o027);
    const std::int64_t sale = correcting();
    typeIn(balcao->edqtdepdv, "3");
    typeIn(balcao->edvalorpdv, c.price);
    balcao->coritem();
    EXPECT_FALSE(balcao->tcoritem.visible());
    EXPECT_EQ(lines(sale).at(0).qtde, "3.000");
    EXPECT_EQ(unit(sale), std::string(c.price) + ".0000");
    balcao->close();
  }
}

TEST_F(BalcaoItemsTest, EnterWalksThePanelAndAppliesTheCorrection) {
  const std::int64_t sale = correcting();
  // The box is neither focused nor selected first. The 5.000 stored below shows that the panel
  // opens ready to overwrite the old 2 rather than add a digit to it.
  ASSERT_TRUE(balcao->edqtdepdv.userType("5"));
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_RETURN));
  EXPECT_EQ(balcao->activeControl(), &balcao->edvalorpdv);
  // This Enter leaves the price at 10.00, so nothing is lowered and no card is needed; the
  // following Enter applies the correction.
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_RETURN));
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_RETURN));
  EXPECT_FALSE(balcao->tcoritem.visible());
  EXPECT_EQ(lines(sale).at(0).qtde, "5.000");
  // 5 x 10.00: the correction must reach the sale's header as well as its line.
  EXPECT_EQ(storedAmount("TOTAL", sale), dec("50.00"));
}

TEST_F(BalcaoItemsTest, TheCorrectionWantsAQuantityAboveZeroAndActsOnlyWhileItShows) {
  const std::int64_t sale = correcting();
  dialogs.expectMessage("A quantidade deve ser maior que zero");
  typeIn(balcao->edqtdepdv, "0");
  balcao->coritem();
  EXPECT_EQ(lines(sale).at(0).qtde, "2.000");
  EXPECT_TRUE(balcao->tcoritem.visible());
  typeIn(balcao->edqtdepdv, "4");
  // The box now holds a valid 4, so only the hidden panel can keep Shift+F3 from writing it. The
  // key still counts as handled.
  balcao->tcoritem.setVisible(false);
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F3, forms::kShift));
  EXPECT_EQ(lines(sale).at(0).qtde, "2.000");
}

// The line keeps three places: a corrected quantity typed with more is
// refused, not rounded away unseen (the walk met 3,00005 kept as 3,000).
TEST_F(BalcaoItemsTest, TheCorrectionRefusesMorePlacesThanTheLineKeeps) {
  const std::int64_t sale = correcting();
  // Places are counted by value, not by digits typed: 3,12500 has five but fits as 3.125, while
  // 3,0001 would lose its last digit. The accepted case comes last because applying a correction
  // closes the panel.
  const struct {
    const char* typed;
    const char* refused;  // nullptr: taken
    const char* stored;
  } cases[] = {{"3,00005", "Quantidade inválida: digite no máximo 3 casas decimais.", "2.000"},
               {"3,0001", "Quantidade inválida: digite no máximo 3 casas decimais.", "2.000"},
               {"3,12500", nullptr, "3.125"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.refused) dialogs.expectMessage(c.refused);
    typeIn(balcao->edqtdepdv, c.typed);
    balcao->coritem();
    // Checked in each pass so that a missing refusal is reported under its own case.
    dialogs.verifyAllConsumed();
    EXPECT_EQ(lines(sale).at(0).qtde, c.stored);
  }
}

TEST_F(BalcaoItemsTest, GridDoubleClickEditsDeletesOrLeavesTheLine) {
  const std::int64_t sale = newSale();
  scan("2*101");
  scan("102");
  // The newest line is listed first.
  dialogs.expectQuestion("Editar o item Areia ?", DialogResult::No);
  ASSERT_TRUE(balcao->DBGrid1.userDblClickRow(0));
  EXPECT_EQ(lines(sale).size(), 2u);
  dialogs.expectQuestion("Editar o item Areia ?", DialogResult::Yes);
  ASSERT_TRUE(balcao->DBGrid1.userDblClickRow(0));
  EXPECT_TRUE(balcao->tcoritem.visible());
  EXPECT_EQ(balcao->lnitem.caption(), "Areia");
  // Hidden without applying, so the next double-click starts from a line that was not corrected.
  balcao->tcoritem.setVisible(false);
  // Cancel is the answer that deletes the line here; No is the one that leaves it alone.
  dialogs.expectQuestion("Editar o item Areia ?", DialogResult::Cancel);
  ASSERT_TRUE(balcao->DBGrid1.userDblClickRow(0));
  ASSERT_EQ(lines(sale).size(), 1u);
  EXPECT_EQ(lines(sale)[0].produto, 101);
  EXPECT_EQ(storedAmount("TOTAL", sale), dec("20.00"));
}

TEST_F(BalcaoItemsTest, CancelDeletesTheCountersOwnSaleAndThenRefusesEveryAction) {
  const std::int64_t sale = newSale();
  scan("2*101");
  dialogs.expectQuestion("Deseja realmente cancelar esta venda ?", DialogResult::Yes);
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F7, forms::kShift));
  EXPECT_EQ(lineCount(sale), 0);
  EXPECT_EQ(text("select count(*) from orcamento where codigo=:c", {{"c", sale}}), "0");
  EXPECT_EQ(lineCount(kOrder), 3) << "another document's lines stay";
  EXPECT_FALSE(balcao->saleOpen());
  dialogs.expectMessage(kInitialise);
  // Enter is still handled with no sale open; the action answers with the message instead of
  // adding a line.
  scan("101");
  dialogs.expectMessage(kInitialise);
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F5));
  // With no sale open, cancel asks nothing.
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F7, forms::kShift));
}

TEST_F(BalcaoItemsTest, CancelOfAnotherSellersDocumentFollowsTheHubsRights) {
  setUserFlag("O061", "N");
  setOrder("vendedor=2");
  // Opened from the hub: Bruno's document, not this window's own.
  db::DataSet& doc = conexao.orcamento;
  // The shared header dataset is pointed at seller 2's order and put in edit state before the
  // counter opens on it.
  doc.close();
  doc.setSql("select * from orcamento where codigo=:vcod");
  doc.paramByName("vcod").setAsInteger(kOrder);
  doc.open();
  doc.edit();
  sales.vnovoorcamento = "n";
  app.setModalHandler("PasswordInputBox", [](forms::Form& f) {
    auto& box = dynamic_cast<core::PasswordBox&>(f);
    ASSERT_TRUE(box.entry.userType("ana"));
    ASSERT_TRUE(box.confirmar.userClick());
  });
  // Both handlers must be registered before editors.balcao() below, since the windows run modally
  // inside that call.
  app.setModalHandler("TFormbalcao", [this](forms::Form&) {
    dialogs.expectQuestion("Deseja realmente cancelar esta venda ?", DialogResult::Yes)
        .expectMessage("Não tem permissão pra deletar esse orçamento");
    balcao->btcancelaClick();
    EXPECT_TRUE(balcao->saleOpen());
    balcao->close();
  });
  // The box is answered with "ana", so seller 1 needs a matching stored hash before the counter is
  // opened.
  exec("update vendedor set senha=:s where cod=1", {{"s", security::hashPassword("ana", 1000)}});
  session.editors.balcao();
  EXPECT_EQ(lineCount(kOrder), 3);
  // Opening the order with seller 1's password must not move it to that seller.
  EXPECT_EQ(stored("VENDEDOR"), "2");
}

// Esc leaves the correction panel with the line as it was; the next Esc
// closes the counter.
TEST_F(BalcaoItemsTest, EscLeavesTheCorrectionPanelThenTheWindow) {
  const std::int64_t sale = correcting();
  // Set without leaving the box, so Esc has a pending 5 to throw away.
  balcao->edqtdepdv.setText("5");
  EXPECT_TRUE(balcao->userKeyDown(forms::VK_ESCAPE));
  EXPECT_FALSE(balcao->tcoritem.visible());
  EXPECT_TRUE(balcao->visible());
  EXPECT_EQ(lines(sale).at(0).qtde, "2.000");
  EXPECT_TRUE(balcao->userKeyDown(forms::VK_ESCAPE));
  EXPECT_FALSE(balcao->visible());
}

// A line is stored with its total as it is scanned or added to: a sale left
// with Esc before any F5 keeps lines that add up to its header.
TEST_F(BalcaoItemsTest, LeavingWithEscStoresEachLineWithItsTotal) {
  setSwitch("O025", "S");  // a second scan of a product adds to its line
  const std::int64_t sale = newSale();
  scan("2*101");
  scan("7891000001027");
  // Adds 1 to the Cimento line, making it 3, instead of creating a third line.
  scan("101");
  EXPECT_TRUE(balcao->userKeyDown(forms::VK_ESCAPE));
  EXPECT_FALSE(balcao->visible());
  // The inner select fixes the order by line code, so Cimento is listed first although it was
  // scanned last.
  EXPECT_EQ(text("select list(qtde || 'x' || unitario || '=' || total, ' ') from (select * from itensorca where "
                 "orcamento=:o order by codigo)",
                 {{"o", sale}}),
            "3.000x10.0000=30.00 1.000x5.5000=5.50");
  // 30.00 + 5.50 = 35.50. The join repeats the single header row for each line, and max() just
  // brings it back to one value.
  EXPECT_EQ(text("select sum(i.total) || '=' || max(o.total) from itensorca i join orcamento o on o.codigo=i.orcamento "
                 "where o.codigo=:o",
                 {{"o", sale}}),
            "35.50=35.50");
}

}  // namespace
}  // namespace lumenar::sales::test
