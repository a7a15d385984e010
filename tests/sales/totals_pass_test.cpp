// The totals pass (F5): re-pricing, the order's figures to the cent, the
// instalment values, the header refusals that mark the order "Bloqueado",
// the line flags, and the stock it looks at without writing.
#include "core/funcoes/stock_balance_preview.h"
#include "platform/forms/application.h"
#include "tests/sales/confirm_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;
constexpr const char* kSpreadDiscount = "Calcular o Desconto no valor unitário do item ?";
constexpr const char* kTooMuch = "Desconto maior que o permitido, venda exige autorização";

// The figures are compared as text, so the number of decimals counts too: "90.0" would not match
// "90.00".
struct Figures {
  const char* total;
  const char* totalliq;
  const char* desconto;
  const char* tipopr;
  const char* firstUnit;  // the first line's price after the pass
};

// Every case saves order 700, runs the pass once and reads the stored row back. A negative
// DESCONTO lowers the net value and a positive one raises it: 100.00 with 5.00 and a freight of
// 12.00 gives 117.00.
TEST_F(ConfirmTest, TotalsPassComputesTheOrdersFiguresToTheCent) {
  // Cents are rounded line by line: two lines of 1.2355 count 1.24 each and total 2.48, where the
  // unrounded sum would give 2.47. The price is then worked back from the line, as 3 x 1.2345 =
  // 3.70 gives 3.70 / 3 = 1.2333.
  struct Case {
    const char* what;
    std::vector<Line> lines;
    std::string set;
    std::function<void(forms::ScriptedDialogs&)> dialogs;
    Figures expect;
    // The instalments must add up to the net value, so the first takes the difference: 70.00 gives
    // 23.34 and twice 23.33, while 2.48 gives 0.82 and twice 0.83. Freight shown apart falls on
    // the first as well: (117 - 12) / 3 = 35, and 35 + 12 = 47.
    std::vector<const char*> instalments;  // VL01..
  } const cases[] = {
      {"10 % off, kept on the order",
       {{kCimento, "10", "10"}},
       "desconto=-10",
       [](auto& d) { d.expectQuestion(kSpreadDiscount, DialogResult::No); },
       {"100.00", "90.00", "-10.00", "P", "10.0000"},
       {"30.00", "30.00", "30.00"}},
      {"10 % off, spread into the prices",
       {{kCimento, "10", "10"}},
       "desconto=-10",
       [](auto& d) { d.expectQuestion(kSpreadDiscount, DialogResult::Yes); },
       {"90.00", "90.00", "0.00", "P", "9.0000"},
       {"30.00", "30.00", "30.00"}},
      {"a typed net value becomes the discount",
       {{kCimento, "10", "10"}},
       "desconto=0, totalliq=90",
       nullptr,
       {"100.00", "90.00", "-10.00", "R", "10.0000"},
       {"30.00", "30.00", "30.00"}},
      {"an amount with freight shown apart",
       {{kCimento, "10", "10"}},
       "tipopr='R', desconto=5, destacafrete='S', valorfrete=12",
       nullptr,
       {"100.00", "117.00", "5.00", "R", "10.0000"},
       {"47.00", "35.00", "35.00"}},
      {"cascaded discounts of 10 and 10",
       {{kCimento, "10", "10"}},
       "desc1=10, desc2=10",
       nullptr,
       {"100.00", "81.00", "0.00", "P", "10.0000"},
       {"27.00", "27.00", "27.00"}},
      {"a return subtracts, an exchange counts nothing",
       {{kCimento, "10", "10"}, {kAreia, "10", "3", "D"}, {kAreia, "10", "3", "T"}},
       "",
       nullptr,
       {"70.00", "70.00", "0.00", "P", "10.0000"},
       {"23.34", "23.33", "23.33"}},
      {"more than the company's maximum is dropped",
       {{kCimento, "10", "10"}},
       "desconto=-12",
       [](auto& d) { d.expectMessage(kTooMuch); },
       {"100.00", "100.00", "0.00", "P", "10.0000"},
       {"33.34", "33.33", "33.33"}},
      {"a released order keeps it",
       {{kCimento, "10", "10"}},
       "desconto=-12, liberado='Lib.: Ana 01-Vendas'",
       [](auto& d) { d.expectQuestion(kSpreadDiscount, DialogResult::No); },
       {"100.00", "88.00", "-12.00", "P", "10.0000"},
       {"29.34", "29.33", "29.33"}},
      {"a price that does not divide",
       {{kCimento, "3", "1.2345"}},
       "",
       nullptr,
       {"3.70", "3.70", "0.00", "P", "1.2333"},
       {"1.24", "1.23", "1.23"}},
      {"prices of four places count the cents their lines carry",
       {{kCimento, "1", "1.2355"}, {kAreia, "1", "1.2355"}},
       "",
       nullptr,
       {"2.48", "2.48", "0.00", "P", "1.2400"},
       {"0.82", "0.83", "0.83"}},
      {"a line's own percentage is taken on the cents of its line",
       {{kCimento, "1", "1.2355", "V", "desconto=-10"}},
       "",
       nullptr,
       {"1.12", "1.12", "0.00", "P", "1.2400"},
       {"0.38", "0.37", "0.37"}},
      {"the order's percentage spread, then the line's own",
       {{kCimento, "10", "10", "V", "desconto=-10"}},
       "desconto=-10",
       [](auto& d) { d.expectQuestion(kSpreadDiscount, DialogResult::Yes); },
       {"81.00", "81.00", "0.00", "P", "9.0000"},
       {"27.00", "27.00", "27.00"}},
      {"a line of quantity 0 keeps its price",
       {{kCimento, "0", "10"}, {kAreia, "10", "3"}},
       "",
       nullptr,
       {"30.00", "30.00", "0.00", "P", "10.0000"},
       {"10.00", "10.00", "10.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quote(kThree, c.lines, c.set);
    // The dialogs are scripted before totalled(), since the pass raises them while it runs.
    if (c.dialogs) c.dialogs(dialogs);
    TFormvenda& w = totalled();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(shown("TOTAL", kQuote), c.expect.total);
    EXPECT_EQ(shown("TOTALLIQ", kQuote), c.expect.totalliq);
    EXPECT_EQ(shown("DESCONTO", kQuote), c.expect.desconto);
    EXPECT_EQ(shown("TIPOPR", kQuote), c.expect.tipopr);
    // Ordered by CODIGO, the first row is the first line of the case.
    EXPECT_EQ(text("select first 1 unitario || '' from itensorca where orcamento=700 order by codigo"),
              c.expect.firstUnit);
    for (std::size_t n = 0; n < c.instalments.size(); ++n)
      EXPECT_EQ(shown(("VL0" + std::to_string(n + 1)).c_str(), kQuote), c.instalments[n]) << "VL0" << n + 1;
    // The condition has three instalments, so the fourth value must stay at zero.
    EXPECT_EQ(shown("VL04", kQuote), "0.00");
    // A release survives the pass. The case with too large a discount expects an empty LIBERADO:
    // the discount is dropped and the order is not blocked.
    EXPECT_EQ(shown("LIBERADO", kQuote), c.set.find("Lib.:") != std::string::npos ? "Lib.: Ana 01-Vendas" : "");
    // The next case uses number 700 again, so the window is closed and the rows removed first.
    w.close();
    exec("delete from itensorca where orcamento=700");
    exec("delete from orcamento where codigo=700");
  }
}

TEST_F(ConfirmTest, TotalsPassMarginWeightCostAndStoredLineTotals) {
  quote(kThree, {{kCimento, "10", "10"}, {kAreia, "10", "3", "T"}, {kAreia, "0", "3"}},
        "tipopr='R', desconto=5, destacafrete='S', valorfrete=12");
  TFormvenda& w = totalled();
  // Cement costs 8 and sand 3: 10 x 8 + 10 x 3 = 110. The line of quantity 0 adds nothing.
  EXPECT_EQ(sales.vcustopedido, dec("110")) << "the exchange's cost counts";
  EXPECT_EQ(sales.vpesopedido, dec("510"));
  EXPECT_EQ(w.pvda.caption(), "-4,55%") << "105.00 (the net value less the freight) over a cost of 110.00";
  // The exchange stores its own 30.00 although the order's total leaves it out.
  EXPECT_EQ(text("select list(total, ' ') from (select total from itensorca where orcamento=700 order by codigo)"),
            "100.00 30.00 0.00");
  EXPECT_EQ(w.labeltotal.text(), "100,00");
  // The pass records which order its figures belong to.
  EXPECT_EQ(sales.totalsStamp.orcamento, kQuote);
}

TEST_F(ConfirmTest, TotalsPassRefusesAHeaderThatBreaksASalesRuleAndTouchesNoLine) {
  struct Case {
    const char* what;
    std::string set;
    // Runs after the quote is saved and before the pass, for cases that need a user right changed.
    std::function<void()> before;
    std::string message;
  } const cases[] = {
      {"no condition", "codpagto=0", nullptr, "Escolha a condição de pagamento"},
      {"the standard quote without the right", "rcp='P'", [this] { setUserFlag("O045", "N"); },
       "Não está autorizado a usar orçamento padrão"},
      {"a blocked condition", "codpagto=15", nullptr,
       "Condição de pagamento bloqueada. Solicite liberação para o orçamento 700"},
      {"a restricted client", "codcli=6", nullptr, "Cliente com RESTRIÇÃO, consulte a Gerencia"},
      {"no table", "tabela=0", nullptr, "Escolha a tabela"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A price of 1.2345 for 3 units is one a full pass would rewrite as 1.2333, so finding it
    // unchanged shows that the line was not re-priced.
    quote(kThree, {{kCimento, "3", "1.2345", "O"}}, c.set);
    if (c.before) c.before();
    dialogs.expectMessage(c.message);
    TFormvenda& w = totalled();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(shown("LIBERADO", kQuote), "Bloqueado");
    // The -1 stands for a null QT1, meaning that no flag was written.
    EXPECT_EQ(text("select unitario || ' ' || coalesce(qt1, -1) from itensorca where orcamento=700"), "1.2345 -1.000");
    // The line takes the order's letter before the rules are checked; the list shows it so.
    EXPECT_EQ(text("select vd from itensorca where orcamento=700"), "V");
    EXPECT_EQ(w.qitensorca.fieldByName("VD").asString(), "V");
    w.close();
    // The right is given back after every case, so that the refusal of the standard quote cannot
    // reach the next one.
    setUserFlag("O045", "S");
    exec("delete from itensorca where orcamento=700");
    exec("delete from orcamento where codigo=700");
  }
  // A released order passes the blocked condition, and a sound pass clears an earlier block.
  quote(kThree, {{kCimento, "1", "10"}}, "liberado='Bloqueado'");
  // The sound header leaves no reason for the earlier "Bloqueado", and the pass empties it.
  totalled().close();
  EXPECT_EQ(shown("LIBERADO", kQuote), "");
}

TEST_F(ConfirmTest, TotalsPassFlagsLinesBelowMarginShortOfStockOrOddlyFractioned) {
  exec("update produtos set margemmini=30, ctr5='S' where codigo=101");  // cost 8: 10.40 is the least
  exec("update produtos set decimais=2, ctr5='' where codigo=102");
  // ESTOQUE is set far from the purchase of 5 below, so the flags show which of the two figures
  // the pass goes by.
  exec("update produtos set estoque=999 where codigo in (101, 102)");
  exec("insert into itenscompra (codigo, produto, qtde, vd, datacompra, empresa) values (1, 101, 5, 'C', :d, 1)",
       {{"d", today()}});
  // The last two lines start with flag 3, to show that the pass keeps it at 1.255 and clears it at
  // 1.25, where two decimals are allowed.
  quote(kThree, {{kCimento, "1", "10.39"},
                 {kCimento, "6", "20"},
                 {kCimento, "5", "20"},
                 {kAreia, "1.255", "3", "V", "qt1=3"},
                 {kAreia, "1.25", "3", "V", "qt1=3"}});
  totalled();
  // QT1 is 1 below the margin (10.39 against 8 x 1.30 = 10.40), 2 when short of stock and 3 for
  // too many decimals. Each line is held against the stock alone: the line of 5 passes although
  // the three cement lines add up to 12.
  EXPECT_EQ(text("select list(qt1, ' ') from (select qt1 from itensorca where orcamento=700 order by codigo)"),
            "1.000 2.000 0.000 3.000 0.000")
      << "below margin; 6 of a stock of 5; 5 of 5; three places where two are allowed keep their flag";
  EXPECT_EQ(text("select estoque || '' from produtos where codigo=101"), "999.000")
      << "the pass counts the stock (5) without writing it";
  // The balance is asked for with tomorrow's date and counts today's purchase, giving 5 whatever
  // ESTOQUE says.
  EXPECT_EQ(core::stockBalance(conexao.IB_TVKTAB, 0, 0, kCimento, addDays(today(), 1)), dec("5"));
}

TEST_F(ConfirmTest, TheProductsWindowTotalsTheOrderThroughTheSessionAndF5AddsTheClientsNote) {
  setSwitch("O070", "S");
  quote(kThree, {{kCimento, "2", "10"}}, "obs='Urgente'");
  open(kQuote);
  // The hook is checked before it is called, and only once the order is open in the window.
  ASSERT_TRUE(session.sales.vtotvda);
  session.sales.vtotvda();
  EXPECT_EQ(shown("TOTAL", kQuote), "20.00");
  EXPECT_EQ(shown("OBS", kQuote), "Urgente") << "only F5 adds the client's note";
  EXPECT_TRUE(venda->bt11.userClick());
  // The note is added after the text already there, with a space between, and does not replace it.
  EXPECT_EQ(shown("OBS", kQuote), "Urgente Entregar pela manhã");
}

// A quantity changed after the totals ran must reach the receivables whole:
// the net value of the old quantity is never read back as a discount typed,
// whichever way the seller goes into the line and back to the list.
TEST_F(ConfirmTest, AQuantityChangedAfterTheTotalsReachesTheReceivablesWithoutADiscount) {
  // Each way starts from 2 x 10 + 4 x 5 = 40.00. If that old net value were taken as typed against
  // a new total of 70.00, the order would gain a discount of 30.00.
  struct Way {
    const char* what;
    std::function<void(TFormvenda&)> change;  // from the totalled list
    // With 5 cement the total is 50 + 20 = 70.00, with one more 30 + 20 = 50.00, and with the
    // cement deleted only the sand's 20.00 is left.
    const char* total;
  } const ways[] = {
      {"tab click to the line and back",
       [&](TFormvenda& w) {
         ASSERT_TRUE(w.pgitens.userSelectPage(w.tsreg));
         w.userKeyDown(forms::VK_F5);
         typeAndLeave(w.dbqtde, "5", w.dbunitario);
         ASSERT_TRUE(w.pgitens.userSelectPage(w.tsitens));
       },
       "70.00"},
      {"double click, F5 on the line",
       [&](TFormvenda& w) {
         // This way never returns to the list: the F5 after the change is pressed with the line
         // still open.
         ASSERT_TRUE(w.dbitensorca.userDblClickRow(0));
         typeAndLeave(w.dbqtde, "5", w.dbunitario);
       },
       "70.00"},
      {"\"Voltar\"",
       [&](TFormvenda& w) {
         ASSERT_TRUE(w.dbitensorca.userDblClickRow(0));
         w.userKeyDown(forms::VK_F5);
         typeAndLeave(w.dbqtde, "5", w.dbunitario);
         ASSERT_TRUE(w.btvoltar.userClick());
       },
       "70.00"},
      {"code entry adds one more",
       [&](TFormvenda& w) {
         ASSERT_TRUE(w.pesqpro.setFocus());
         w.pesqpro.setText("101");
         ASSERT_TRUE(w.userKeyDown(forms::VK_RETURN));
       },
       "50.00"},
      {"the line deleted",
       [&](TFormvenda& w) {
         // The question is scripted ahead of the click on btexcluir that raises it.
         dialogs.expectQuestion("Deseja realmente excluir esse item ?", forms::DialogResult::Yes);
         ASSERT_TRUE(w.dbitensorca.userDblClickRow(0));
         w.userKeyDown(forms::VK_F5);
         ASSERT_TRUE(w.btexcluir.userClick());
       },
       "20.00"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    quote(kThree, {{kCimento, "2", "10"}, {kAreia, "4", "5"}});
    TFormvenda& w = totalled();
    // The old net value has to be stored before the change, or the case would prove nothing.
    ASSERT_EQ(shown("TOTALLIQ"), "40.00");
    way.change(w);
    EXPECT_TRUE(w.userKeyDown(forms::VK_F5));
    EXPECT_EQ(shown("TOTAL || ' ' || TOTALLIQ || ' ' || DESCONTO"), std::string(way.total) + " " + way.total + " 0.00");
    confirm(w);
    dialogs.verifyAllConsumed();
    // The titles are found by the number of the sale just posted. A discount that slipped in would
    // show in either sum, the value or the discount.
    EXPECT_EQ(text("select sum(valor) || ' ' || sum(coalesce(desconto, 0)) from contarec where pedido=:p",
                   {{"p", sales.vultimavenda}}),
              std::string(way.total) + " 0.00");
  }
}

// F5 and F6 are keys: the focus stays in the quantity being typed. Each
// checks it as leaving the box would: refused with the box's message, the
// line keeping its quantity and the order its figures.
TEST_F(ConfirmTest, F5AndF6CheckTheQuantityBeingTyped) {
  for (const forms::KeyCode key : {forms::VK_F5, forms::VK_F6}) {
    SCOPED_TRACE(key == forms::VK_F5 ? "F5" : "F6");
    quote(kThree, {{kCimento, "2", "10"}});
    TFormvenda& w = totalled();
    ASSERT_TRUE(w.dbitensorca.userDblClickRow(0));
    ASSERT_TRUE(w.dbqtde.setFocus());
    // Typing does not move the focus, so the box's own check on leaving has not run when the key
    // arrives.
    ASSERT_TRUE(w.dbqtde.userType("-5"));
    dialogs.expectMessage("A quantidade deve ser maior que zero");
    EXPECT_TRUE(w.userKeyDown(key));
    dialogs.verifyAllConsumed();
    EXPECT_EQ(text("select qtde || ' ' || total from itensorca where orcamento=700"), "2.000 20.00");
    // The trailing space comes from an empty LIBERADO: the refusal does not block the order
    // either.
    EXPECT_EQ(shown("TOTAL || ' ' || TOTALLIQ || ' ' || coalesce(LIBERADO, '')"), "20.00 20.00 ");
    // This matters for F6, which would otherwise have posted the sale.
    EXPECT_EQ(count("select count(*) from itenspedido"), 0);
    w.close();
    exec("delete from itensorca where orcamento=700");
    exec("delete from orcamento where codigo=700");
  }
}

// The margin shown is the last pass's over the document it ran on: another
// document opened shows none until its own F5.
TEST_F(ConfirmTest, AnotherDocumentDoesNotShowTheLastOnesMargin) {
  setUserFlag("O020", "S");
  quote(kThree, {{kCimento, "2", "10"}});
  // Both quotes are saved before the first pass, so nothing but opening the second document lies
  // between the two captions.
  quote(kThree, {{kAreia, "1", "6"}}, "", kQuote + 1);
  TFormvenda& w = totalled();
  // Two cement at 10 against a cost of 8 each: (20 - 16) / 16 = 25 %.
  EXPECT_EQ(w.pvda.caption(), "25,00%");
  w.close();
  open(kQuote + 1);
  EXPECT_EQ(w.pvda.caption(), "");
  EXPECT_TRUE(w.userKeyDown(forms::VK_F5));
  // One sand at 6 against a cost of 3: (6 - 3) / 3 = 100 %.
  EXPECT_EQ(w.pvda.caption(), "100,00%");
}

}  // namespace
}  // namespace lumenar::sales::test
