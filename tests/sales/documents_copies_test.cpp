// The copies of a sold order on the real cash desk and the real print window:
// the user's layout with and without values, the delivery groups, the seller,
// the separation line, the invoice number, the trade name, nothing kept from
// an earlier copy, and "2ª. Via" and "Cópia Ped" end to end.
#include "finance/cash/order_copy.h"
#include "finance/receivables/formctarec.h"
#include "finance/state.h"
#include "tests/sales/documents_fixture.h"

namespace lumenar::sales::test {
namespace {

using report::PageModel;

// Prints copies of the fixture's sold orders and checks the page models caught from the preview
// window. Most tests set the user's layout flag and the shop's switches, call copy(), then read
// the bands and elements of the model it returns; the last two press the real buttons of the cash
// desk and of the receivables window instead. The caught models pile up in the fixture's previews
// vector, and copy() hands out a reference into it, so a model must be read before the next copy
// is made, which may move the vector's contents.
class CopiesTest : public DocumentsTest {
 protected:
  // The cash desk's copy of an order, with or without values; the preview caught.
  const PageModel& copy(std::int64_t order, bool prices) {
    // Counting first tells a new preview from an old one: a copy that shows nothing yields the
    // empty model, not the pages of the copy before it.
    const std::size_t before = previews.size();
    withDesk([&](finance::TFormcaixa&) {
      EXPECT_TRUE(session.finance.imprimeCopiaPedido(
          finance::OrderCopyRequest{"R", "T", order, "F", "E", {.prices = prices, .dueDates = true}}));
    });
    EXPECT_EQ(previews.size(), before + 1) << "no preview";
    static const PageModel none;
    return previews.size() > before ? previews.back() : none;
  }
  // Every row the copy could write to, as text.
  std::string rows() {
    // The coalesce calls matter: one null column would turn the whole row's text into null, and
    // list() would leave that row out of the comparison.
    return text(
        "select list(codigo || ':' || coalesce(selecionai, 0) || ':' || coalesce(baixa, '') || ':' || valor, ' ') "
        "from contarec") +
           text("select list(codigo || ':' || coalesce(selecionai, 0) || ':' || coalesce(nota, 0), ' ') from "
                "itenspedido");
  }
  static bool drew(const PageModel& m, const std::string& element) {
    for (const report::Page& page : m.pages)
      for (const report::PageItem& item : page.items)
        if (item.element == element) return true;
    return false;
  }
};

TEST_F(CopiesTest, TheUsersLayoutShowsPricesAndTotalsOrContinues) {
  // Each value of O031 picks a layout with its own bands and elements. Areia is 4 x 50,00, so the
  // unit price elements show 50,00 and the total elements 200,00.
  struct Case {
    const char* o031;
    const char* header;  // the layout's header band
    const char* detail;
    const char* price;  // the first line's (Areia's) unit price, or its total on the compact copies
    const char* priced;
  } const cases[] = {
      {"0", "RLBand4", "RLBand10", "unitcop", "50,00"},
      {"1", "RLBand19", "RLBand21", "unitcop4", "50,00"},
      {"6", "RLBand41", "RLBand43", "vcopetot", "200,00"},
      {"A", "RLBand49", "RLBand50", "vcopp5ctot", "200,00"},
  };
  for (const Case& c : cases) {
    for (const bool prices : {true, false}) {
      SCOPED_TRACE(std::string("O031 '") + c.o031 + (prices ? "' with values" : "' without values"));
      setUserFlag("O031", c.o031);
      const PageModel& m = copy(700, prices);
      ASSERT_EQ(m.printsOf(c.header).size(), 1u);
      const std::vector<std::string> shown = m.texts(c.detail, c.price);
      // Order 700 has three lines, and each must print its price element even without values, when
      // the text is empty.
      ASSERT_EQ(shown.size(), 3u);
      EXPECT_EQ(shown.front(), prices ? c.priced : "");
      const std::string all = allText(m);
      EXPECT_EQ(has(all, "Continua..."), !prices) << all;
      // The titles are 300,00 + 350,00 + 350,00 = 1.000,00, and title 7103 carries the discount of
      // 50,00.
      EXPECT_EQ(has(all, "950,00"), prices) << "1.000,00 of titles less 50,00 of discount";
      EXPECT_EQ(has(all, "1.000,00"), prices);
    }
  }
}

TEST_F(CopiesTest, CopiapedGroupsDeliveriesAndNamesTheSellerBySwitch) {
  setUserFlag("O031", "0");
  struct Case {
    const char* o001;
    const char* o017;
  } const cases[] = {{"S", "S"}, {"N", "N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O001 ") + c.o001 + " O017 " + c.o017);
    setSwitch("O001", c.o001);
    setSwitch("O017", c.o017);
    const PageModel& m = copy(700, true);
    // The lines print in the order E, R, T, the reverse of their codes: Areia (7003), DIVERSOS
    // (7002), Cimento (7001). With the switch off the band may be missing or print empty titles;
    // both pass.
    const std::vector<std::string> groups = m.texts("RLBand11", "vngrupo2");
    if (*c.o001 == 'S')
      EXPECT_EQ(groups, (std::vector<std::string>{"Encomendas", "Retirados ", "Entregas "}))
          << "an empty delivery date leaves the words alone";
    else
      EXPECT_TRUE(groups.empty() || groups == std::vector<std::string>(groups.size(), "")) << "no group titles";
    EXPECT_EQ(m.texts("RLBand9", "copvende").front(), *c.o017 == 'S' ? "Ana" : "");
    EXPECT_EQ(m.texts("RLBand9", "lcopvende").front(), *c.o017 == 'S' ? "Vendedor:" : "");
    EXPECT_EQ(m.texts("RLBand10", "nprodcopia"),
              (std::vector<std::string>{"Areia", "Corte sob medida", "Cimento"}))
        << "the catch-all product prints its note alone";
    EXPECT_EQ(m.texts("RLBand4", "lrpedido").front(), "Cópia pedido n. 700");
  }
}

// Order 700 has no invoice, so its caption ends at the number. Order 702 has one line with invoice
// 55 and 2 x 1 of Areia, hence " NF 55" and a weight of 2.
TEST_F(CopiesTest, Copiaped4ShowsItsLineInvoiceAndWeight) {
  setUserFlag("O031", "1");
  struct Case {
    std::int64_t order;
    const char* o052;
    const char* caption;
    const char* weight;
  } const cases[] = {
      {700, "S", "Cópia Pedido n. 700", "104"},  // 2 x 50 + 4 x 1; DIVERSOS weighs nothing
      {702, "N", "Cópia Pedido n. 702 NF 55", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    setSwitch("O052", c.o052);
    const PageModel& m = copy(c.order, true);
    EXPECT_EQ(m.texts("RLBand19", "rlpedido4").front(), c.caption);
    // The separation line is looked up by element name among the items drawn, as it has no wording
    // to compare.
    EXPECT_EQ(drew(m, "linhadividec"), *c.o052 == 'S');
    EXPECT_EQ(m.texts("RLBand22", "lpesocopia").front(), c.weight);
  }
}

TEST_F(CopiesTest, Pedido5cPrintsTheTradeNameAndTheReprintDate) {
  setUserFlag("O031", "A");
  struct Case {
    const char* fantasia;
    const char* shown;
  } const cases[] = {{"Casa Forte", "Casa Forte"}, {"  ", "Casa Teste"}};
  // A trade name of blanks alone counts as none, and the copy falls back to the company's name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    exec("update empresa set empfantasia=:f where codigo=1", {{"f", std::string(c.fantasia)}});
    // The company dataset is already open, so it must be reopened to see the update.
    conexao.empresa.reopen();
    const PageModel& m = copy(700, true);
    EXPECT_EQ(m.texts("RLBand49", "vcopp5cemp").front(), c.shown);
    EXPECT_EQ(m.texts("RLBand49", "dtreimp5c").front(), "Dta.Reimpressão: " + toBr(today()));
    EXPECT_EQ(m.texts("RLBand49", "vcopp5c5").front(), "Vd.Ana");
  }
}

// The first copy fills everything that could linger: invoice, logo and group title. The second has
// none of them, so whatever shows up there was left over.
TEST_F(CopiesTest, NothingOfOneCopyPrintsOnTheNext) {
  setUserFlag("O031", "1");
  setSwitch("O001", "S");
  state.vlogo = R"(c:\txt1\logo1.jpg)";
  const PageModel& first = copy(702, true);
  EXPECT_TRUE(has(allText(first), " NF 55"));
  EXPECT_EQ(pictures(first, "logoped4"), 1);
  EXPECT_EQ(first.texts("RLBand20", "vngrupo4"), (std::vector<std::string>{"Retirados"}));

  // Order 700 also has a line of type R, so its copy lacks "Retirados" only because the group
  // titles are switched off here.
  setSwitch("O001", "N");
  state.vlogo.clear();
  const PageModel& second = copy(700, false);
  const std::string all = allText(second);
  EXPECT_FALSE(has(all, " NF ")) << all;
  EXPECT_FALSE(has(all, "Retirados")) << all;
  EXPECT_EQ(pictures(second, "logoped4"), 0);
  EXPECT_EQ(second.texts("RLBand19", "rlpedido4").front(), "Cópia Pedido n. 700");
}

TEST_F(CopiesTest, SecondCopyAtTheCashDeskPrintsTheOrderAndWritesNothing) {
  setUserFlag("O031", "0");
  const std::string before = rows();
  withDesk([&](finance::TFormcaixa& w) {
    w.vpedido.setText("700");
    ASSERT_TRUE(w.btnpesquisar.userClick());
    ASSERT_TRUE(w.btnvia2.userClick());
  });
  // This must stop the test on failure, since back() on an empty vector is undefined.
  ASSERT_EQ(previews.size(), 1u) << "the copy, never the stub";
  const std::string all = allText(previews.back());
  for (const char* shown : {"Cópia pedido n. 700", "Cimento", "Corte sob medida", "Areia", "Maria D'Avila", "950,00"})
    EXPECT_TRUE(has(all, shown)) << shown << "\n" << all;
  EXPECT_EQ(previews.back().printsOf("RLBand10").size(), 3u);
  EXPECT_EQ(rows(), before);
}

TEST_F(CopiesTest, CopiaPedOfTheReceivablesWindowPrintsTheSameCopy) {
  setUserFlag("O031", "0");
  setUserFlag("O021", "S");  // the right to the receivables window's order tools
  // The fixture had moved these titles to company 2.
  exec("update contarec set empresa=1 where pedido=700");  // the window lists the login company's titles
  finance::FinanceState financeState;
  session.financeState = &financeState;
  auto& receivables = app.createForm<finance::TFormctarec>(session, financeState);
  receivables.show();
  receivables.oppercta.setChecked(true);
  // The period spans all of 2025, so it holds title 7102 by its issue date, 05/03/2025, as well as
  // by its due date, 10/03/2025.
  receivables.PeriodoI.setDate(makeDate(2025, 1, 1));
  receivables.PeriodoF.setDate(makeDate(2025, 12, 31));
  receivables.btnpesqClick();
  // Locating the title makes it the current row, and the button then prints the copy of that
  // title's order, 700.
  ASSERT_TRUE(receivables.qrecebe.locate("CODIGO", db::Value{std::int64_t{7102}})) << listed(receivables.qrecebe);
  ASSERT_TRUE(receivables.BitBtn39.userClick());
  ASSERT_EQ(previews.size(), 1u);
  const std::string all = allText(previews.back());
  for (const char* shown : {"Cópia pedido n. 700", "Cimento", "Corte sob medida", "Areia", "Maria D'Avila", "950,00"})
    EXPECT_TRUE(has(all, shown)) << shown << "\n" << all;
  receivables.hide();
  // The session holds a plain pointer to the local financeState, so it is cleared before that
  // object goes out of scope.
  session.financeState = nullptr;
}

}  // namespace
}  // namespace lumenar::sales::test
