// The counter's finish: the payment split, the confirmation, the coupon
// preparation and the next sale; and the road from the hub.
#include "tests/sales/balcao_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;

// Drives the counter window with scans, keys and clicks, then compares the screen with the rows
// left in orcamento, itenspedido and contarec. A test usually opens a sale with newSale, scans its
// lines, scripts the dialogs it expects and presses F6 to finish or F9 to leave. The finish runs
// entirely inside that key press, so modal handlers and expected messages must be in place before
// it. Tests share the open orcamento dataset with the window, so after a successful finish that
// dataset already stands on the next sale.
constexpr const char* kPrintNotAvailable = "A impressão do pedido ainda não está disponível nesta versão.";

class BalcaoFinishTest : public BalcaoTest {
 protected:
  // Runs after the base SetUp so that this setting is in force when the test body starts. From
  // then on a message the test did not script is not accepted; tests that do not care about the
  // wording turn acceptance back on themselves.
  void SetUp() override {
    BalcaoTest::SetUp();
    dialogs.setAcceptUnscriptedMessages(false);
  }
  std::int64_t saleLines(std::int64_t pedido) {
    return db::toInt64(value("select count(*) from itenspedido where pedido=:p", {{"p", pedido}}));
  }
  // The split window types its amounts and closes with F2.
  void onSplit(std::vector<std::pair<const char*, const char*>> amounts, std::vector<std::string>* shown = nullptr) {
    // The amounts are copied into the handler because it runs later, at F6, when onSplit has
    // already returned. The shown vector is held by pointer only, so the caller must keep it alive
    // until then. A failed ASSERT inside leaves just the handler, not the test.
    app.setModalHandler("TFrmPCP", [this, amounts, shown](forms::Form& f) {
      auto& split = dynamic_cast<TFrmPCP&>(f);
      if (shown)
        for (int k = 0; k < TFrmPCP::kParts; ++k)
          if (split.dbrecvl[k]->visible()) shown->push_back(split.ltp[k]->caption());
      for (auto [box, amount] : amounts) {
        auto* edit = split.find<forms::DBEdit>(box);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->setFocus());
        edit->selectAll();
        ASSERT_TRUE(edit->userType(amount));
      }
      ASSERT_TRUE(split.userKeyDown(forms::VK_F2));
      // Amounts that do not add up keep the window open after F2. Closing it here ends the modal
      // call, so the test goes on to its checks.
      if (split.visible()) split.close();
    });
  }
};

// "Caixa" of the counter opens the cash desk for a user with the cash desk's
// right (O032), whatever the main menu's button flag (O074) says; without
// O032 it refuses as the main menu does.
TEST_F(BalcaoFinishTest, CaixaTakesTheCashDesksRightNotTheMenuButtons) {
  // In each row the outcome equals O032. The two mixed rows are the ones that matter: N with S
  // must open and S with N must not, which a check on O074 would get the wrong way round.
  struct Case {
    const char *o074, *o032;
    bool opens;
  } const cases[] = {{"S", "S", true}, {"N", "S", true}, {"S", "N", false}, {"N", "N", false}};
  int opened = 0;
  session.menuWindows.caixa = [&] { ++opened; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O074 ") + c.o074 + ", O032 " + c.o032);
    setUserFlag("O074", c.o074);
    setUserFlag("O032", c.o032);
    opened = 0;
    newSale();
    // The button stays enabled even for a user without O032: the refusal comes as a message on the
    // click, so the click itself must succeed in each case.
    EXPECT_TRUE(balcao->btcaixa.enabled());
    if (!c.opens) dialogs.expectMessage("Opção não permitida para o usuário. Acesso 32");
    ASSERT_TRUE(balcao->btcaixa.userClick());
    EXPECT_EQ(opened, c.opens ? 1 : 0);
    dialogs.verifyAllConsumed();
    balcao->hide();
  }
}

// Payment condition 16 gives two visible parts, "Dinheiro" and "Cartão". The first try is 60 + 30
// = 90 against 100.00, which brings the -10,00 message and no modal result; the second is 60 + 40
// = 100 and closes. The handler is written out here because onSplit types only one set of amounts.
TEST_F(BalcaoFinishTest, TwoInstalmentsOpenTheSplitWhichClosesOnlyWhenTheAmountsAddUp) {
  const std::int64_t sale = newSale();
  headerField("CODPAGTO").setAsInteger(16);
  scan("10*101");  // 100.00
  std::vector<std::string> shown;
  app.setModalHandler("TFrmPCP", [&](forms::Form& f) {
    auto& split = dynamic_cast<TFrmPCP&>(f);
    EXPECT_EQ(split.caption(), "Recebimento do Caixa");
    for (int k = 0; k < TFrmPCP::kParts; ++k)
      if (split.dbrecvl[k]->visible()) shown.push_back(split.ltp[k]->caption());
    split.dbrecvl[0]->setFocus();
    split.dbrecvl[0]->userType("60");
    split.dbrecvl[1]->setFocus();
    split.dbrecvl[1]->userType("30");

    ASSERT_TRUE(split.userKeyDown(forms::VK_F2));
    EXPECT_EQ(split.modalResult(), forms::ModalResult::None) << "stays open";
    split.dbrecvl[1]->setFocus();
    // The box still holds the 30 of the first try; selecting it lets the 40 replace it.
    split.dbrecvl[1]->selectAll();
    split.dbrecvl[1]->userType("40");
    ASSERT_TRUE(split.btok.userClick());
    EXPECT_NE(split.modalResult(), forms::ModalResult::None);
  });
  dialogs.expectMessage("Diferença nas parcelas com o total R$-10,00").expectMessage(kPrintNotAvailable);
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
  EXPECT_EQ(shown, (std::vector<std::string>{"Dinheiro", "Cartão"}));
  const std::int64_t pedido =
      db::toInt64(value("select max(pedido) from contarec where codcli=1", {}));
  EXPECT_GT(pedido, 0);
  // The inner query sorts by amount so that the list reads 60.00 before 40.00, whatever order the
  // titles were written in.
  EXPECT_EQ(text("select list(valor, ' ') from (select valor from contarec where pedido=:p order by valor desc)",
                 {{"p", pedido}}),
            "60.00 40.00");
  EXPECT_EQ(lineCount(sale), 0) << "the consumed document goes";
  EXPECT_TRUE(balcao->saleOpen()) << "the next sale opens";
  EXPECT_NE(conexao.orcamento.fieldByName("CODIGO").asInt64(), sale);
}

// A sale is worth what its lines carry in cents: a price of four places
// gives each line its total rounded to the cent, halves to the even cent (and
// a price that total gives back), so the screen before F5, F5 pressed twice,
// and F6 all find one value, which the titles and the cash book then take.
TEST_F(BalcaoFinishTest, ASaleIsWorthWhatItsLinesCarryInCentsHoweverOftenItIsTotalled) {
  struct Scan {
    const char* typed;
    bool returned = false;  // made a return with Ctrl+Q ("Corrigir item")
  };
  // Rounding line by line and rounding the sum give different cents. At 1.2345, three units are
  // 3.7035, so 3.70, and one more is 1.23: 4.93 in all, where four units at once would be 4.9380,
  // so 4.94. At 1.2250 each line is 1.22; rounding halves up would make it 1.23 and the sale 2.46.
  struct Case {
    const char* price;  // VALOR1 of Cimento, Areia and Brita
    std::vector<Scan> scans;
    const char* worth;
    const char* brought = nullptr;  // a line of Brita as the app and palm imports write it, without a total
  } const cases[] = {
      // Ctrl+Q totals the sale: the lines scanned after it are still at the
      // price of four places when F5 comes.
      {"1.2345", {{"2*101", true}, {"102"}, {"103"}}, "-0.01"},  // -2.47 + 1.23 + 1.23, not 0.0000
      {"1.2355", {{"102"}, {"101"}}, "2.48"},                     // 1.24 + 1.24, not 2.4710
      {"1.2345", {{"3*102"}, {"101"}}, "4.93"},                   // 3.70 + 1.23, not 4.9380
      {"10.0000", {{"3*102"}, {"2*101", true}}, "10.00"},
      {"1.2250", {{"102"}, {"101"}}, "2.44"},  // 1.22 + 1.22: halves go to the even cent
      {"1.2345", {{"102"}}, "2.46", "103"},    // 1.23 + 1.23, the imported line counted before F5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " " + c.worth);
    exec("update produtos set valor1=" + std::string(c.price) + " where codigo in (101, 102, 103)");
    conexao.IB_TVKTAB.commitRetaining();
    const std::int64_t sale = newSale();
    // This line goes straight into the table with a total of 0, past the window. The sale reaches
    // 2.46 only if its worth is worked out from quantity and price instead of the stored total.
    if (c.brought)
      exec("insert into itensorca (orcamento, produto, qtde, unitario, desconto, total, ree, vd, empresa) values (" +
           std::to_string(sale) + ", " + c.brought + ", 1, " + c.price + ", 0, 0, 'R', 'V', 1)");
    for (const Scan& line : c.scans) {
      scan(line.typed);
      if (!line.returned) continue;
      // The return is made right after its own scan, before the next line is added, so that the
      // correction falls on the line just scanned.
      ASSERT_TRUE(balcao->userKeyDown('Q', forms::kCtrl));
      ASSERT_TRUE(balcao->Tpvda.userSelectText("Devolução"));
      ASSERT_TRUE(balcao->BitBtn10.userClick());  // "SF3-Ok"
    }
    const Decimal worth = dec(c.worth);
    EXPECT_EQ(headerAmount("TOTALLIQ"), worth) << "before F5";
    // The second press must change nothing: a total that rounded its own earlier result again, or
    // altered a price on the way, would drift here.
    for (int press = 1; press <= 2; ++press) {
      SCOPED_TRACE(press);
      ASSERT_TRUE(balcao->bttotal.userClick());  // "F5-Total"
      EXPECT_EQ(headerAmount("TOTAL"), worth);
      EXPECT_EQ(headerAmount("TOTALLIQ"), worth);
      EXPECT_EQ(balcao->DBEdit4.text(), worth.formatBr(2, false));
    }
    // Earlier cases leave their titles in contarec. Remembering the highest code limits the sums
    // below to what this finish writes; coalesce gives 0 while the table is empty.
    const std::int64_t before = db::toInt64(value("select coalesce(max(codigo), 0) from contarec", {}));
    dialogs.expectMessage(kPrintNotAvailable);
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
    dialogs.verifyAllConsumed();
    EXPECT_EQ(db::toDecimal(value("select sum(valor) from contarec where codigo > :b", {{"b", before}}), 2), worth);
    // A return is posted with a positive total and vd = 'D', so the sign has to be applied here
    // before the lines can match the sale.
    EXPECT_EQ(db::toDecimal(value("select sum(total * iif(vd = 'D', -1, 1)) from itenspedido where pedido = "
                                  "(select max(pedido) from contarec where codigo > :b)",
                                  {{"b", before}}),
                            2),
              worth)
        << "the lines posted add up to the sale";
  }
}

// Two lines are planted beside the sale: 90001 carries this terminal's old marks and must lose
// them, while 90002 belongs to order 0 and must stay at 'N', which shows that the preparation
// keeps to the order just posted.
TEST_F(BalcaoFinishTest, ACouponPrinterGetsTheSalesLinesReady) {
  setSwitch("O056", "S");
  // An earlier sale's line and an order-0 line, marked by this terminal.
  exec("insert into itenspedido (codigo, pedido, produto, qtde, unitario, total, seleciona, imprime) "
       "values (90001, 77, 101, 1, 10, 10, '01-Vendas', 'S')");
  exec("insert into itenspedido (codigo, pedido, produto, qtde, unitario, total, imprime) "
       "values (90002, 0, 101, 1, 10, 10, 'N')");
  newSale();
  scan("3*101");
  dialogs.expectMessage(kPrintNotAvailable).expectQuestion("Impressora de cupom preparada ?", DialogResult::Yes);
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
  // The planted lines have codes above 90000, so this condition finds the order of the sale just
  // finished and not the planted 77.
  const std::int64_t pedido = db::toInt64(value("select max(pedido) from itenspedido where codigo < 90000", {}));
  ASSERT_GT(pedido, 0);
  // Coalesce is needed because joining a null to text in SQL makes the whole result null. The
  // expected text is the print mark, the unit price 10.0000, the total 3 x 10 = 30.00 and an empty
  // seleciona.
  EXPECT_EQ(text("select imprime || '|' || unitario2 || '|' || total2 || '|' || coalesce(seleciona, '') from "
                 "itenspedido where pedido=:p",
                 {{"p", pedido}}),
            "S|10.0000|30.00|");
  EXPECT_EQ(text("select coalesce(seleciona, '') || imprime from itenspedido where codigo=90001"), "")
      << "the terminal's earlier marks are cleared";
  EXPECT_EQ(text("select imprime from itenspedido where codigo=90002"), "N");
  EXPECT_EQ(text("select count(*) from contarec where pedido=:p and coalesce(seleciona, '') <> ''", {{"p", pedido}}),
            "0");
  EXPECT_EQ(sales.vultimavenda, 0);
  EXPECT_TRUE(balcao->saleOpen());

  // No: the coupon is left to the documents desk.
  newSale();
  scan("101");
  dialogs.expectMessage(kPrintNotAvailable)
      .expectQuestion("Impressora de cupom preparada ?", DialogResult::No)
      .expectMessage("Emita o cupom na opção documentos");
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
}

TEST_F(BalcaoFinishTest, ARefusedFinishTouchesNoOtherSaleAndKeepsTheDocumentOpen) {
  setSwitch("O056", "S");
  exec("insert into itenspedido (codigo, pedido, produto, qtde, unitario, total, imprime) "
       "values (90002, 0, 101, 1, 10, 10, 'N')");
  sales.vultimavenda = 77;
  exec("insert into itenspedido (codigo, pedido, produto, qtde, unitario, total, imprime) "
       "values (90003, 77, 101, 1, 10, 10, 'N')");
  const std::int64_t sale = newSale();
  scan("101");
  headerField("CODPAGTO").setAsInteger(15);  // a blocked condition: refused
  // Only the effects of the refusal are checked here, so its messages may come unscripted.
  dialogs.setAcceptUnscriptedMessages(true);
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
  EXPECT_EQ(text("select imprime from itenspedido where codigo=90002"), "N");
  EXPECT_EQ(text("select imprime from itenspedido where codigo=90003"), "N");
  EXPECT_EQ(sales.vultimavenda, 77);
  EXPECT_TRUE(balcao->saleOpen());
  EXPECT_EQ(conexao.orcamento.fieldByName("CODIGO").asInt64(), sale);
  EXPECT_EQ(lineCount(sale), 1);
}

TEST_F(BalcaoFinishTest, AQuoteAsksNothingOfTheCouponAndReturningFromTheSplitKeepsIt) {
  setSwitch("O056", "S");
  const std::int64_t sale = newSale();
  headerField("CODPAGTO").setAsInteger(16);
  scan("10*101");
  ASSERT_TRUE(balcao->tpoper.userSelect(1));
  EXPECT_EQ(header("VO"), "O");
  onSplit({{"dbrecvl1", "50"}, {"dbrecvl2", "50"}});
  // O056 is on, as in the coupon test, yet no coupon question is scripted: the quote should bring
  // the print message alone.
  dialogs.expectMessage(kPrintNotAvailable);
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
  EXPECT_EQ(db::toInt64(value("select count(*) from itenspedido", {})), 0) << "nothing posted";
  EXPECT_EQ(lineCount(sale), 1) << "a quote stays";
  EXPECT_EQ(stored("VO", sale), "O");
}

TEST_F(BalcaoFinishTest, ThePrintButtonChecksSellerAndClientWhichF6Skips) {
  exec("update empresa set concluido=0");
  // The open dataset keeps the row it has read, so the update counts only once the table is closed
  // and opened again.
  conexao.empresa.close();
  conexao.empresa.open();
  newSale();
  scan("101");
  // The seller is checked before the client, so the first press stops at the seller, and the
  // second gets as far as the client once a seller is set. F6 on the same sale then asks for the
  // client to be confirmed instead.
  headerField("VENDEDOR").clear();
  dialogs.expectMessage("Escolha um vendedor");
  ASSERT_TRUE(balcao->btimprimir.userClick());
  headerField("VENDEDOR").setAsInteger(kAna);
  dialogs.expectMessage("Escolha um cliente");
  ASSERT_TRUE(balcao->btimprimir.userClick());
  dialogs.expectMessage("Confirme a escolha do cliente");
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
  EXPECT_TRUE(balcao->saleOpen());
}

// The finish opens the next sale at once; leaving before a line was scanned
// removes that empty document, never one with lines or one the hub handed.
TEST_F(BalcaoFinishTest, LeavingRemovesOnlyTheEmptyDocumentThisWindowCreated) {
  dialogs.setAcceptUnscriptedMessages(true);
  const auto documents = [&](std::int64_t code) {
    return db::toInt64(value("select count(*) from orcamento where codigo=:c", {{"c", code}}));
  };
  newSale();
  scan("101");
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
  const std::int64_t next = conexao.orcamento.fieldByName("CODIGO").asInt64();
  ASSERT_EQ(documents(next), 1);
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
  EXPECT_EQ(documents(next), 0) << "the empty sale the finish opened";

  const std::int64_t scanned = newSale();
  scan("101");
  ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
  EXPECT_EQ(documents(scanned), 1) << "a sale with lines waits in the hub";
  EXPECT_EQ(lineCount(scanned), 1);

  // Document 880 has no lines either, like the one removed above, so only its origin can save it:
  // it was already open in conexao.orcamento when the counter was called, not created by the
  // counter.
  exec("insert into orcamento (codigo, vo, tipo, codcli, vendedor, empresa) values (880, 'V', 'B', 1, 1, 1)");
  conexao.orcamento.close();
  conexao.orcamento.setSql("select * from orcamento where codigo=:vcod");
  conexao.orcamento.paramByName("vcod").setAsInteger(880);
  conexao.orcamento.open();
  sales.vnovoorcamento = "n";
  app.setModalHandler("TFormbalcao", [&](forms::Form&) { ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9)); });
  session.editors.balcao();
  EXPECT_EQ(documents(880), 1) << "the hub's own document stays";
}

TEST_F(BalcaoFinishTest, TheHubsCounterRadioOpensTheWindowAndF2StartsASale) {
  dialogs.setAcceptUnscriptedMessages(true);
  state.vtipoorca = "V";
  hub->vbalcao.setChecked(true);
  // The checks inside the handler would be skipped without a failure if the window never opened;
  // this flag, tested after the call, rules that out.
  bool shown = false;
  app.setModalHandler("TFormbalcao", [&](forms::Form& f) {
    shown = true;
    EXPECT_EQ(f.caption(), "Venda direta");
    EXPECT_TRUE(balcao->saleOpen());
    EXPECT_TRUE(sales.balcao.showing);
    EXPECT_EQ(balcao->nomecli.text(), "Consumidor Final");
    scan("7891000001027");
    EXPECT_EQ(venda->qitensorca.recordCount(), 1);
    // F2 leaves the scanned line in its own sale and moves to a new one, so the record count falls
    // from 1 to 0 while the window stays open. F9 then ends the modal call and lets npedvda
    // return.
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F2));
    EXPECT_EQ(venda->qitensorca.recordCount(), 0) << "F2 starts the next sale";
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
  });
  hub->npedvda();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(sales.balcao.showing);
}

}  // namespace
}  // namespace lumenar::sales::test
