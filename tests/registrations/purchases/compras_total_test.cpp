// "Total" of the purchase window: the money rules to the cent, and the button
// on a purchase: which lines count, the extra charges kept through
// instalments, a typed net total, and one unit against a locked line.
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/scripted_dialogs.h"
#include "registrations/purchases/purchase_totals.h"
#include "tests/registrations/purchases/compras_fixture.h"

namespace lumenar::registrations::test {
namespace {

constexpr const char* kInUse = "Registro em uso por outro usuário. Tente novamente.";
constexpr const char* kBadInstalments = "Parcelas e Intervalo devem ser números para calcular os vencimentos.";

Decimal dec(const char* text) { return *Decimal::parse(text); }

TEST(PurchaseMoneyTest, LineTotalsKeepTheAdjustmentInHundredths) {
  EXPECT_EQ(purchaseLineTotal(dec("10.00"), dec("50"), dec("3")), dec("31.50"));
  EXPECT_EQ(purchaseLineTotal(dec("10.00"), dec("5.5"), dec("3")), dec("30.16"));  // 30.165, half-even
  EXPECT_EQ(purchaseLineTotal(dec("10.00"), dec("-50"), dec("2")), dec("19.00"));
}

TEST(PurchaseMoneyTest, DiscountChainChargesAndTypedNet) {
  struct Case {
    const char* name;
    PurchaseTotalsInput in;
    const char* desconto;
    const char* net;
    const char* adjustment;
  };
  auto input = [](const char* gross, const char* desconto, bool percent) {
    PurchaseTotalsInput in;
    in.gross = dec(gross);
    in.desconto = dec(desconto);
    in.percent = percent;
    return in;
  };
  Case cases[] = {
      {"percent", input("200.00", "-5", true), "-10.00", "190.00", "0"},
      {"amount", input("200.00", "-5", false), "-5.00", "195.00", "0"},
      {"chain", input("100.00", "0", false), "0", "94.50", "-5.50"},
      {"typed net", input("100.00", "0", false), "-10.00", "90.00", "0"},
      {"typed net with freight", input("100.00", "0", false), "-10.00", "95.00", "0"},
      {"freight", input("100.00", "0", false), "0", "105.00", "0"},
      {"typed net equal to gross", input("100.00", "0", false), "0", "100.00", "0"},
  };
  cases[2].in.adjustments[0] = dec("-10");
  cases[2].in.adjustments[1] = dec("5");
  cases[3].in.typedNet = dec("90.00");
  cases[4].in.typedNet = dec("90.00");
  cases[4].in.frete = dec("5.00");
  cases[5].in.frete = dec("5.00");
  cases[6].in.typedNet = dec("100.00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PurchaseTotals t = purchaseTotals(c.in);
    EXPECT_EQ(t.total, c.in.gross);
    EXPECT_EQ(t.desconto, dec(c.desconto));
    EXPECT_EQ(t.net, dec(c.net));
    EXPECT_EQ(t.adjustment, dec(c.adjustment));
  }
}

TEST(PurchaseMoneyTest, InstalmentsAddUpAndFallDueByInterval) {
  const Date d = makeDate(2025, 3, 10);
  std::vector<Instalment> three = purchaseInstalments(dec("100.00"), 3, 30, false, d);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].value, dec("33.34"));
  EXPECT_EQ(three[1].value, dec("33.33"));
  EXPECT_EQ(three[2].value, dec("33.33"));
  const std::vector<Instalment> entry = purchaseInstalments(dec("50.00"), 2, 30, true, d);
  EXPECT_EQ(entry[0].due, d);
  EXPECT_EQ(entry[1].due, makeDate(2025, 4, 9));
  const std::vector<Instalment> later = purchaseInstalments(dec("50.00"), 2, 30, false, d);
  EXPECT_EQ(later[0].due, makeDate(2025, 4, 9));
  EXPECT_EQ(later[1].due, makeDate(2025, 5, 9));
}

class ComprasTotalTest : public ComprasTest {
 protected:
  void total() { compras->BitBtn5Click(); }
  void instalments(const char* n, const char* interval, bool entry) {
    compras->vecalcula.setChecked(true);
    compras->veparcela.setText(n);
    compras->veintervalo.setText(interval);
    compras->veentrada.setChecked(entry);
  }
  void saveAndReread() { compras->btsalvarClick(); }
};

TEST_F(ComprasTotalTest, CountsBoughtAndMarkedLinesAndLeavesSuppressedOnesOut) {
  addLine(7001, 202, "3", "10.00", "50");
  addLine(7002, 203, "3", "10.00", "5.5");
  addLine(7003, 204, "1", "99.00", "0", "S");
  setPurchase("vl20=7, vl23=8, rcp='C'");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  total();
  saveAndReread();
  EXPECT_EQ(lineValue("TOTAL", 7001), dec("31.50"));
  EXPECT_EQ(lineValue("TOTAL", 7002), dec("30.16"));
  EXPECT_EQ(lineValue("TOTAL", 7003), dec("99.00"));
  // Marked for this terminal by another document: counted at the total it
  // carries, and left as it is.
  EXPECT_EQ(lineValue("TOTAL", kMarkedLine), dec("0"));
  EXPECT_EQ(text("select vd from itensorca where codigo=7003"), "S");
  EXPECT_EQ(text("select rcp from itensorca where codigo=7001"), "C");
  EXPECT_EQ(text("select coalesce(rcp,'') from itensorca where codigo=9001"), "");  // another document's
  EXPECT_EQ(stored("TOTAL"), dec("61.66"));
  EXPECT_EQ(stored("TOTALLIQ"), dec("61.66"));
  EXPECT_EQ(stored("VL20"), dec("0"));
  EXPECT_EQ(stored("VL23"), dec("0"));
  EXPECT_EQ(compras->labeltotal.text(), "61,66");
  EXPECT_EQ(regs.purchases.totalledPurchase, kPurchase);

  // The marked line's own total counts as it stands.
  exec("update itensorca set total=8 where codigo=9001");
  conexao.IB_TVKTAB.commitRetaining();
  total();
  EXPECT_EQ(stored("TOTAL"), dec("69.66"));
  EXPECT_EQ(lineValue("TOTAL", kMarkedLine), dec("8.00"));
}

TEST_F(ComprasTotalTest, FreightStaysThroughInstalmentsAndATypedNetBecomesADiscount) {
  exec("delete from itensorca where codigo=9001");
  addLine(7001, 202, "10", "10.00");
  setPurchase("vl22=5");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  instalments("3", "30", false);
  total();
  EXPECT_EQ(headerField("TOTALLIQ").asDecimal(), dec("105.00"));
  EXPECT_EQ(headerField("VL22").asDecimal(), dec("5.00"));
  EXPECT_EQ(headerField("VL01").asDecimal(), dec("35.00"));
  EXPECT_EQ(headerField("VC03").asDate(), addDays(today(), 90));
  EXPECT_TRUE(headerField("VC04").isNull());

  // Again: the charge is still counted, not turned into a discount.
  compras->vecalcula.setChecked(false);
  total();
  EXPECT_EQ(headerField("TOTALLIQ").asDecimal(), dec("105.00"));
  EXPECT_EQ(headerField("DESCONTO").asDecimal(), dec("0"));
  conexao.orcamento.edit();
  headerField("VL22").setAsDecimal(dec("8.00"));
  total();
  EXPECT_EQ(headerField("TOTALLIQ").asDecimal(), dec("108.00"));

  // The buyer types the net total of the lines; the charges come on top.
  ASSERT_TRUE(compras->labelliq.setFocus());
  ASSERT_TRUE(compras->labelliq.userType("90"));
  compras->dbdesc.setFocus();
  total();
  EXPECT_EQ(headerField("DESCONTO").asDecimal(), dec("-10.00"));
  EXPECT_EQ(headerField("TOTALLIQ").asDecimal(), dec("98.00"));
  total();
  EXPECT_EQ(headerField("TOTALLIQ").asDecimal(), dec("98.00"));

  // A percentage is stored as the amount it came to.
  conexao.orcamento.edit();
  headerField("DESCONTO").setAsDecimal(dec("-5"));
  compras->descp.setChecked(true);
  total();
  EXPECT_EQ(headerField("DESCONTO").asDecimal(), dec("-5.00"));
  EXPECT_EQ(headerField("TOTALLIQ").asDecimal(), dec("103.00"));
  EXPECT_FALSE(compras->descp.checked());
}

TEST_F(ComprasTotalTest, InstalmentsNeedNumbersBeforeAnythingIsWritten) {
  addLine(7001, 202, "3", "10.00");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  instalments("02", "", true);
  dialogs.expectMessage(kBadInstalments);
  total();
  EXPECT_EQ(lineValue("TOTAL", 7001), dec("0"));
  EXPECT_EQ(headerField("TOTAL").asDecimal(), dec("0"));

  instalments("02", "30", true);
  total();
  EXPECT_EQ(headerField("VC01").asDate(), today());
  EXPECT_EQ(headerField("VC02").asDate(), addDays(today(), 30));
  EXPECT_EQ(headerField("VL01").asDecimal() + headerField("VL02").asDecimal(), headerField("TOTALLIQ").asDecimal());
}

TEST_F(ComprasTotalTest, ALineLockedElsewhereChangesNothing) {
  addLine(7001, 202, "3", "10.00");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  db::Database other("other");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update itensorca set obs='x' where codigo=7001");
  dialogs.expectMessage(kInUse);
  total();
  EXPECT_EQ(headerField("TOTAL").asDecimal(), dec("0"));
  EXPECT_EQ(lineValue("TOTAL", 7001), dec("0"));
  other.defaultTransaction().rollback();
  EXPECT_EQ(regs.purchases.totalledPurchase, 0);
}

}  // namespace
}  // namespace lumenar::registrations::test
