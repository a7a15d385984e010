// What the bank paid on a slip is booked once, and all of it: a payment in
// part leaves the rest open under the slip's own number, and the bank's
// later payment of the balance settles that rest, in the same file or a
// later one; the same payment read again settles nothing more, and after
// the title's "Estorno" (which takes back what the payment added) once. One
// table of rows over every layout the program reads (data/retorno, each
// from its bank's manual).
#include "tests/finance/receivables/return_layouts_fixture.h"

namespace lumenar::finance::test {
namespace {

// Where a layout's bank tells a payment in part and the balance after it:
// 001-bb-cnab400-retorno-convenio7.txt, "Comando" (l. 732-733): 07
// "Liquidação por Conta/Parcial", 08 "Liquidação por Saldo"; 341-itau-
// cnab400.txt, nota 17 (l. 1410): 07 "Liquidação parcial - cobrança
// inteligente", the rest paid with 06; every other layout pays any amount
// with its 06 (FEBRABAN 240 C044 "06 Liquidação").
struct PartCodes {
  const char* part;
  const char* balance;
};
PartCodes partCodes(const std::string& layout) {
  if (layout == "CNAB400-001") return {"07", "08"};
  if (layout == "CNAB400-341") return {"07", "06"};
  return {"06", "06"};
}

TEST_F(ReturnLayoutsTest, APaymentInPartThenTheBalanceSettleTheSlipOnce) {
  open();
  frm->pgfiltro.setActivePage(&frm->tsboletos);
  for (const Layout& l : kLayouts) {
    const PartCodes codes = partCodes(l.layout);
    for (const bool oneFile : {false, true}) {
      SCOPED_TRACE(std::string(l.layout) + (oneFile ? ", one file" : ", two files"));
      exec("delete from contarec where codigo>1000");
      exec("update contarec set valor=100 where codigo=57");
      useLayout(l);
      sent(57, 20);
      const ReturnEvent part{l.number, "0", codes.part, 6000}, balance{l.number, "0", codes.balance, 4000};
      const std::string first = returnFileByManual(l.layout, {part}).bytes;
      if (oneFile) {
        run(returnFileByManual(l.layout, {part, balance}).bytes);
      } else {
        run(first);
        // Read again while its rest is open: the same payment, nothing settles.
        run(first);
        EXPECT_EQ(count("select count(*) from contarec where pedido=1203 and codigo>1000 and baixa is null and valor=40"),
                  1)
            << report();
        run(returnFileByManual(l.layout, {balance}).bytes);
      }
      const std::string slip = "select count(*) from contarec where pedido=1203 and codcli=10 and (codigo=57 or codigo>1000)";
      EXPECT_EQ(text("select valor from contarec where codigo=57"), "60") << report();
      EXPECT_EQ(count(slip + " and baixa is null"), 0) << report();
      EXPECT_EQ(count(slip + " and baixa='2026-03-10' and valor=40 and nossonumero=:n", {{"n", std::string(l.stored)}}),
                1)
          << report();
      // The first payment read again is the same payment: nothing more.
      run(first);
      EXPECT_EQ(text("select sum(valor) from contarec where pedido=1203 and codcli=10 and (codigo=57 or codigo>1000) "
                     "and baixa is not null"),
                "100")
          << report();
    }
  }
}

// "Estorno" of a title the bank's payment settled takes back what that
// payment added to its slip: the settled title of what the bank paid over
// the value (deleted) or the open rest of a payment in part (folded back
// into the title). The same file read again then books the payment once:
// one difference, one rest, the bank's money and no more.
TEST_F(ReturnLayoutsTest, AnEstornoTakesBackWhatThePaymentAddedAndTheFileReadAgainBooksItOnce) {
  open();
  frm->pgfiltro.setActivePage(&frm->tsboletos);
  struct Case {
    const char* what;
    bool inPart;
    std::int64_t cents;
    const char* taken;  // the words "Baixa cancelada" adds
    const char* left;   // the open value the slip keeps after the file read again
    bool saleEdited;    // the title's sale changed on the edit page after the payment
  } const cases[] = {
      {"pago a mais", false, 10200, "(2,00), da diferença que o banco pagou a mais, foi excluído.", "0", false},
      {"pago a mais, pedido alterado", false, 10200, "(2,00), da diferença que o banco pagou a mais, foi excluído.",
       "0", true},
      {"pago em parte", true, 6000, "(40,00), do saldo em aberto do mesmo boleto, voltou para este título.", "40",
       false},
  };
  for (const Layout& l : kLayouts)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(l.layout) + ", " + c.what);
      exec("delete from contarec where codigo>1000");
      exec("update contarec set valor=100, nota=987654, pedido=1203 where codigo=57");
      useLayout(l);
      sent(57, 20);
      const std::string file =
          returnFileByManual(l.layout, {{l.number, "0", c.inPart ? partCodes(l.layout).part : "06", c.cents}}).bytes;
      run(file);
      const std::string slip = "from contarec where codcli=10 and (codigo=57 or codigo>1000)";
      ASSERT_EQ(count("select count(*) " + slip), 2) << report();
      if (c.saleEdited) exec("update contarec set pedido=null where codigo=57");
      listAll();
      go(57);
      dialogs.expectMessage();
      frm->btnestrec.userClick();
      const std::string said = dialogs.shown().back().text;
      EXPECT_EQ(said.rfind("Baixa cancelada. O título ", 0), 0u) << said;
      EXPECT_NE(said.find(c.taken), std::string::npos) << said;
      EXPECT_EQ(count("select count(*) " + slip), 1);
      // The sale's invoice stays on its one title: the rest carried the title's own numbers.
      EXPECT_EQ(count("select count(*) from contarec where nota=987654"), 1);
      EXPECT_EQ(text("select valor from contarec where codigo=57"), "100");
      EXPECT_EQ(baixa(57), "");
      // The same payment read again: booked once.
      run(file);
      EXPECT_EQ(count("select count(*) " + slip), 2) << report();
      EXPECT_EQ(text("select sum(valor) " + slip + " and baixa is not null"), c.inPart ? "60" : "102") << report();
      EXPECT_EQ(text("select coalesce(sum(valor), 0) " + slip + " and baixa is null"), c.left) << report();
    }
}

}  // namespace
}  // namespace lumenar::finance::test
