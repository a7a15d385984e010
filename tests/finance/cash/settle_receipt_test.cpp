// The receipt at the cash desk ("Baixar" on "A Receber") with the
// classification dialog: interest, the dialog's check-and-loop, settlement
// into a portfolio that settles at once or not, the service charge, the client
// block, giving up, refusals and a failure half-way.
#include "platform/forms/keys.h"
#include "sat/window/frmprincipal.h"
#include "sat/window/sat_state.h"
#include "tests/finance/cash/settle_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

TEST_F(SettleTest, InterestOfOverdueTitlesJoinsTheTotal) {
  struct Case {
    std::initializer_list<std::int64_t> titles;
    const char* ejur;
    const char* erec;
    const char* credito;
  } const cases[] = {
      {{1001, 1002}, "5,00", "200,00", "205,00"},
      // Not due yet, or a negative amount: no interest.
      {{1001, 1002, 1003, 1004}, "5,00", "250,00", "255,00"},
  };
  for (const Case& c : cases) {
    mark(c.titles);
    std::string ejur, erec, credito, erecjur;
    receive([&](TFrmRecebeCx& d) {
      EXPECT_EQ(d.caption(), "Classificação do caixa");
      EXPECT_TRUE(d.rvlcre.visible());
      EXPECT_FALSE(d.rvldeb.visible());
      EXPECT_TRUE(d.statuscomi.visible());
      ejur = d.ejur.text();
      erec = d.erec.text();
      credito = amount(d, "CREDITO");
      EXPECT_EQ(d.rvlcre.text(), credito);
      dialogs.expectMessage(kGiveUp);
      ASSERT_TRUE(d.BitBtn2.userClick());
    });
    EXPECT_EQ(ejur, c.ejur);
    EXPECT_EQ(erec, c.erec);
    EXPECT_EQ(credito, c.credito);
    EXPECT_EQ(count("select count(*) from contarec where selecionai=7"), static_cast<std::int64_t>(c.titles.size()))
        << "given up: the marks stay";
    exec("update contarec set selecionai=null");
  }
}

TEST_F(SettleTest, DialogTable) {
  struct Case {
    const char* name;
    std::function<void(TFrmRecebeCx&)> script;
    bool settled;  // the title ends settled
    std::int64_t newEntries;
    const char* valor = "100";  // the title's value: a return's is negative
  };
  const auto sign = [](const char* which, const char* left) {
    return std::string("O valor da operação deve ser ") + which + ", como o que falta classificar (" + left + ").";
  };
  const auto type = [](forms::Control& box, const char* text) { ASSERT_TRUE(box.userType(text)); };
  const auto ok = [](TFrmRecebeCx& d) { ASSERT_TRUE(d.BitBtn1.userClick()); };
  const auto giveUp = [&](TFrmRecebeCx& d) {
    dialogs.expectMessage(kGiveUp);
    ASSERT_TRUE(d.BitBtn2.userClick());
  };
  const Case cases[] = {
      {"interest 12,50 counted: one entry closes at once",
       [&](TFrmRecebeCx& d) {
         type(d.ejur, "12,50");
         ASSERT_TRUE(d.rvlcre.setFocus());
         EXPECT_EQ(d.rvlcre.text(), "112,50");
         EXPECT_EQ(d.erecjur.text(), "112,50");
         ok(d);
         EXPECT_TRUE(closedOk(d));
       },
       true, 1},
      {"interest 12,50 not counted: the entry is larger than the total",
       [&](TFrmRecebeCx& d) {
         type(d.ejur, "12,50");
         ASSERT_TRUE(d.lejur.userClick());
         EXPECT_FALSE(d.lejur.checked());
         dialogs.expectMessage(kMore);
         ok(d);
         EXPECT_EQ(d.vlpago.text(), "0,00");
         EXPECT_EQ(d.cash.vvalorlanc, *Decimal::parse("100"));
         giveUp(d);
       },
       false, 0},
      {"60,00 of 100,00: a second entry of 40,00 classified alike",
       [&](TFrmRecebeCx& d) {
         type(d.ejur, "0");
         type(d.rvlcre, "60,00");
         dialogs.expectMessage(kLess);
         ok(d);
         EXPECT_EQ(d.difere.text(), "40,00");
         EXPECT_EQ(amount(d, "CREDITO"), "40,00");
         EXPECT_EQ(d.lanc.fieldByName("GRUPO").asInt64() * 100 + d.lanc.fieldByName("CONTA").asInt64() * 10 +
                       d.lanc.fieldByName("SUBCONTA").asInt64(),
                   345);
         ok(d);
         EXPECT_TRUE(closedOk(d));
         EXPECT_EQ(d.vlpago.text(), "100,00");
         EXPECT_EQ(d.cash.vrealizado, *Decimal::parse("100"));
       },
       true, 2},
      // Each entry takes the sign of what is left and never passes it (the
      // random walk of the shop met -1290,01 taken "a menor" with seed 2).
      {"-60,00 of 100,00: refused for its sign",
       [&](TFrmRecebeCx& d) {
         type(d.ejur, "0");
         type(d.rvlcre, "-60,00");
         dialogs.expectMessage(sign("positivo", "100,00"));
         ok(d);
         EXPECT_EQ(d.vlpago.text(), "0,00") << "nothing taken";
         giveUp(d);
       },
       false, 0},
      {"60,00 then -10,00 of 100,00: the second refused for its sign",
       [&](TFrmRecebeCx& d) {
         type(d.ejur, "0");
         type(d.rvlcre, "60,00");
         dialogs.expectMessage(kLess);
         ok(d);
         type(d.rvlcre, "-10,00");
         dialogs.expectMessage(sign("positivo", "40,00"));
         ok(d);
         type(d.rvlcre, "40,00");
         ok(d);
         EXPECT_TRUE(closedOk(d));
       },
       true, 2},
      {"a return of -100,00: 60,00 refused for its sign",
       [&](TFrmRecebeCx& d) {
         type(d.rvlcre, "60,00");
         dialogs.expectMessage(sign("negativo", "-100,00"));
         ok(d);
         giveUp(d);
       },
       false, 0, "-100"},
      {"a return of -100,00: -120,00 passes it",
       [&](TFrmRecebeCx& d) {
         type(d.rvlcre, "-120,00");
         dialogs.expectMessage(kMore);
         ok(d);
         giveUp(d);
       },
       false, 0, "-100"},
      {"a return of -100,00 handed back in two entries",
       [&](TFrmRecebeCx& d) {
         type(d.rvlcre, "-60,00");
         dialogs.expectMessage(kLess);
         ok(d);
         EXPECT_EQ(amount(d, "CREDITO"), "-40,00");
         ok(d);
         EXPECT_TRUE(closedOk(d));
       },
       true, 2, "-100"},
      {"no amount",
       [&](TFrmRecebeCx& d) {
         type(d.rvlcre, "0");
         dialogs.expectMessage("Informe o valor da operação");
         ok(d);
         EXPECT_FALSE(closedOk(d));
         giveUp(d);
       },
       false, 0},
      {"no nature",
       [&](TFrmRecebeCx& d) {
         d.lanc.fieldByName("CONTA").clear();
         dialogs.expectMessage("Informe a classificação da operação");
         ok(d);
         giveUp(d);
       },
       false, 0},
      {"service 10 %, nothing received: Recebido is the Total Geral",
       [&](TFrmRecebeCx& d) {
         type(d.ejur, "0");
         type(d.ed10, "10");
         ASSERT_TRUE(d.rvlcre.setFocus());
         EXPECT_EQ(d.edger.text(), "110,00");
         ok(d);
         EXPECT_EQ(d.recebido.text(), "110,00");
         EXPECT_EQ(d.troco.text(), "0,00");
       },
       true, 1},
      {"service 10 %, 120,00 received: Troco is Total Geral less Recebido",
       [&](TFrmRecebeCx& d) {
         type(d.ejur, "0");
         type(d.ed10, "10");
         type(d.recebido, "120,00");
         ASSERT_TRUE(d.rvlcre.setFocus());
         EXPECT_EQ(d.troco.text(), "-10,00");
         // Shown amounts read back, thousands and all.
         type(d.recebido, "1.234,56");
         ASSERT_TRUE(d.rvlcre.setFocus());
         EXPECT_EQ(d.troco.text(), "-1.124,56");
         type(d.recebido, "120,00");
         ok(d);
         EXPECT_EQ(d.troco.text(), "-10,00");
       },
       true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(std::string("update contarec set baixa=null, codcaixa=null, selecionai=null, cartbanco=1, valor=") + c.valor +
         " where codigo=1001");
    mark({1001});
    const std::int64_t before = entries();
    receive([&](TFrmRecebeCx& d) {
      c.script(d);
      if (c.settled) dialogs.expectQuestion(kPrintQuestion, DialogResult::No);
    });
    EXPECT_EQ(entries() - before, c.newEntries);
    EXPECT_EQ(!baixa(1001).empty(), c.settled);
    EXPECT_EQ(dialogs.pending(), 0u);
  }
}

TEST_F(SettleTest, ReceiptIntoAPortfolioThatSettlesAtOnce) {
  exec("update configura set o080='S', o081='S'");
  mark({1001, 1002});
  const std::int64_t before = entries();
  const Date day = addDays(today(), -1);
  std::string pending;
  receive([&](TFrmRecebeCx& d) {
    EXPECT_EQ(d.ed10.text(), "10");
    ASSERT_TRUE(d.dtabx.userSetDate(day));
    ASSERT_TRUE(d.statuscomi.userSelectText("Bloqueado"));
    ASSERT_TRUE(d.vcar.userSelectText("Cobrança"));
    EXPECT_EQ(d.lbpend.caption(), "Pendente");
    ASSERT_TRUE(d.vcar.userSelectText("Caixa Loja"));
    pending = d.lbpend.caption();
    // A refused Ok and a partial one write only their entries.
    ASSERT_TRUE(d.rvlcre.userType("0"));
    dialogs.expectMessage("Informe o valor da operação");
    ASSERT_TRUE(d.BitBtn1.userClick());
    ASSERT_TRUE(d.rvlcre.userType("105,00"));
    dialogs.expectMessage(kLess);
    ASSERT_TRUE(d.BitBtn1.userClick());
    EXPECT_EQ(count("select count(*) from contarec where condpagto=11"), 0);
    ASSERT_TRUE(d.vcar.userSelectText("Caixa Loja"));
    dialogs.expectQuestion(kPrintQuestion, DialogResult::No);
    ASSERT_TRUE(d.BitBtn1.userClick());
  });
  EXPECT_EQ(pending, "Quitar");
  EXPECT_EQ(entries() - before, 2);
  EXPECT_EQ(money("select sum(credito) from caixa where codigo<>3001 and registro=1001"), "205,00");
  for (std::int64_t t : {1001, 1002}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(text("select baixa || ' ' || quitacomissao || ' ' || codcaixa || ' ' || bancocart || '/' || cartbanco "
                   "|| ' ' || coalesce(selecionai, 0) from contarec where codigo=:c",
                   {{"c", std::int64_t{t}}}),
              toIso(day) + " B 1 1/1 0");
  }
  const std::string obs = text("select obs from contarec where codigo=1001");
  EXPECT_EQ(obs.size(), 200u);
  EXPECT_EQ(obs.substr(195), " Usua");
  EXPECT_NE(text("select obs from contarec where codigo=1002").find(" Usuario 1 Ana Baixa "), std::string::npos);
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai is not null"), 0);
  EXPECT_EQ(text("select count(*) || ' ' || sum(valor) || ' ' || min(baixa) || ' ' || min(codcli) || ' ' || "
                 "min(pedido) from contarec where condpagto=11"),
            "1 20.00 " + toIso(today()) + " 1 123")
      << "one service charge on the first title";
  EXPECT_EQ(text("select list(codigo || bloqueio) from clientes where bloqueio='I'"), "1I") << "the first client only";
}

// A commission paid off while its title was open stays paid whatever the
// cashier leaves in the dialog's "Comissão" box; a pending one takes it.
TEST_F(SettleTest, AReceiptKeepsACommissionPaidOffBeforeIt) {
  struct Case {
    const char* box;  // the dialog's "Comissão"; empty leaves it as it opens
    const char* paidAfter;
    const char* pendingAfter;
  } const cases[] = {{"", "Q", "P"}, {"Pendente", "Q", "P"}, {"Bloqueado", "Q", "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    exec("update contarec set baixa=null, codcaixa=null, quitacomissao='Q' where codigo=1001");
    exec("update contarec set baixa=null, codcaixa=null, quitacomissao='P' where codigo=1002");
    mark({1001, 1002});
    receive([&](TFrmRecebeCx& d) {
      if (*c.box) {
        ASSERT_TRUE(d.statuscomi.userSelectText(c.box));
      }
      ASSERT_TRUE(d.vcar.userSelectText("Caixa Loja"));
      dialogs.expectQuestion(kPrintQuestion, DialogResult::No);
      ASSERT_TRUE(d.BitBtn1.userClick());
    });
    EXPECT_EQ(text("select quitacomissao from contarec where codigo=1001 and baixa is not null"), c.paidAfter);
    EXPECT_EQ(text("select quitacomissao from contarec where codigo=1002 and baixa is not null"), c.pendingAfter);
  }
}

TEST_F(SettleTest, AReceiptIntoAPortfolioThatWaitsForTheBankLeavesTheTitlesOpen) {
  mark({1001, 1002});
  receive([&](TFrmRecebeCx& d) {
    ASSERT_TRUE(d.vcar.userSelectText("Cobrança"));
    ASSERT_TRUE(d.vbco.userSelectText("Banco Dois"));
    EXPECT_EQ(d.lbpend.caption(), "Pendente");
    dialogs.expectQuestion(
        "Recebimento registrado; os títulos ficam em aberto até a compensação da carteira Cobrança. Deseja imprimir "
        "recibo ?",
        DialogResult::No);
    ASSERT_TRUE(d.BitBtn1.userClick());
  });
  for (std::int64_t t : {1001, 1002})
    EXPECT_EQ(
        text("select coalesce(baixa, '-') || ' ' || coalesce(quitacomissao, '-') || ' ' || codcaixa || ' ' || "
             "bancocart || '/' || cartbanco || ' ' || coalesce(selecionai, 0) || ' ' || "
             "trim(iif(coalesce(obs, '') containing 'Usuario', 'stamped', 'clean')) from contarec where codigo=:c",
             {{"c", t}}),
        "- - 1 2/2 0 clean");
  EXPECT_EQ(money("select sum(credito) from caixa where baixa is not null and carteira=2"), "205,00");

  // One title says so of itself.
  mark({1003});
  receive([&](TFrmRecebeCx& d) {
    ASSERT_TRUE(d.vcar.userSelectText("Cobrança"));
    ASSERT_TRUE(d.vbco.userSelectText("Banco Dois"));
    dialogs.expectQuestion(
        "Recebimento registrado; o título fica em aberto até a compensação da carteira Cobrança. Deseja imprimir "
        "recibo ?",
        DialogResult::No);
    ASSERT_TRUE(d.BitBtn1.userClick());
  });
  EXPECT_EQ(text("select coalesce(baixa, '-') || ' ' || codcaixa from contarec where codigo=1003"), "- 1");
}

TEST_F(SettleTest, SairUndoesOnlyThisSettlement) {
  // A settled title another window marked with the terminal's name.
  exec("update contarec set seleciona='07-Caixa' where codigo=1005");
  mark({1001, 1002});
  const std::string before = text(
      "select list(codigo || coalesce(baixa, '') || coalesce(obs, '') || bancocart || cartbanco || "
      "coalesce(selecionai, 0), ';') from contarec");
  const std::int64_t entriesBefore = entries();
  receive([&](TFrmRecebeCx& d) {
    ASSERT_TRUE(d.rvlcre.userType("60,00"));
    dialogs.expectMessage(kLess);
    ASSERT_TRUE(d.BitBtn1.userClick());
    EXPECT_EQ(entries(), entriesBefore + 2);
    dialogs.expectMessage(kGiveUp);
    ASSERT_TRUE(d.BitBtn2.userClick());
  });
  EXPECT_EQ(entries(), entriesBefore);
  EXPECT_EQ(count("select count(*) from caixa where codigo=3001"), 1) << "the title's earlier entry stays";
  EXPECT_EQ(text("select list(codigo || coalesce(baixa, '') || coalesce(obs, '') || bancocart || cartbanco || "
                 "coalesce(selecionai, 0), ';') from contarec"),
            before)
      << "titles unchanged, marks kept";
  EXPECT_FALSE(baixa(1005).empty());
}

TEST_F(SettleTest, TheCloseBoxAndEscGiveUpToo) {
  mark({1001});
  for (bool esc : {false, true}) {
    receive([&](TFrmRecebeCx& d) {
      dialogs.expectMessage(kGiveUp);
      if (esc)
        d.userPressKey(forms::VK_ESCAPE);
      else
        d.userClose();
    });
    EXPECT_FALSE(dialog->visible());
    EXPECT_EQ(cash.vconfirma, "n");
    EXPECT_EQ(baixa(1001), "");
    EXPECT_EQ(count("select count(*) from caixa where registro=1001"), 1);
  }
}

TEST_F(SettleTest, RefusalsLeaveNoEntryAndClearTheMarks) {
  // 1003 was received at the counter into a portfolio the bank settles: open,
  // but its money is in the cash already.
  exec("update contarec set codcaixa=1, cartbanco=2, bancocart=2 where codigo=1003");
  struct Case {
    const char* name;
    std::initializer_list<std::int64_t> titles;
    const char* message;
  } const cases[] = {{"a settled title among the marks", {1001, 1005}, kRefused},
                     {"nothing marked", {}, kRefused},
                     {"a title received at the counter", {1001, 1003}, "O título 1003 já foi recebido no caixa e fica em aberto até a compensação da carteira: não é recebido de novo."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mark(c.titles);
    const std::int64_t before = entries();
    dialogs.expectMessage(c.message);
    withDesk([](TFormcaixa& w) { ASSERT_TRUE(w.btnbaixa.userClick()); });
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(baixa(1001), "");
    EXPECT_EQ(count("select count(*) from contarec where selecionai is not null"), 0);
    EXPECT_EQ(count("select count(*) from itenspedido where selecionai is not null"), 0);
  }
}

// "Baixar" of the "Itens" page receives the marked titles as the one of
// "A Receber" does, then goes back to the first page.
TEST_F(SettleTest, BaixarOfTheItemsPageReceivesTheMarkedTitles) {
  struct Case {
    const char* page;
    std::int64_t title;
    bool items;
  } const cases[] = {{"A Receber", 1001, false}, {"Itens", 1002, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    mark({c.title});
    const std::int64_t before = entries();
    inDialog([&](TFrmRecebeCx& d) {
      ASSERT_TRUE(d.vcar.userSelectText("Caixa Loja"));
      dialogs.expectQuestion(kPrintQuestion, DialogResult::No);
      ASSERT_TRUE(d.BitBtn1.userClick());
    });
    withDesk([&](TFormcaixa& w) {
      ASSERT_TRUE(w.PageCaixa.userSelectPage(c.items ? 4 : 0));
      ASSERT_TRUE((c.items ? w.btnbxitens : w.btnbaixa).userClick());
      EXPECT_EQ(w.PageCaixa.activePageIndex(), 0);
    });
    EXPECT_EQ(entries(), before + 1);
    EXPECT_EQ(baixa(c.title), toIso(today()));
    EXPECT_EQ(count("select count(*) from contarec where selecionai is not null"), 0);
  }
}

TEST_F(SettleTest, AFailureOnTheSecondTitleLeavesNothing) {
  exec("create exception e_teste 'falha de teste'");
  exec(
      "create trigger t_falha for contarec before update as begin if (new.codigo=1002 and new.baixa is not null) "
      "then exception e_teste; end");
  conexao.IB_TVKTAB.commitRetaining();
  mark({1001, 1002});
  const std::int64_t before = entries();
  dialogs.expectError();
  receive([&](TFrmRecebeCx& d) { ASSERT_TRUE(d.BitBtn1.userClick()); });
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(baixa(1001), "");
  EXPECT_EQ(text("select bancocart || coalesce(codcaixa, 0) from contarec where codigo=1001"), "10");
}

TEST_F(SettleTest, ATerminalWithoutANumberRefusesBaixar) {
  state.vterminal = "Caixa-Central";
  mark({1001});
  dialogs.expectMessage();
  withDesk([](TFormcaixa& w) { ASSERT_TRUE(w.btnbaixa.userClick()); });
  EXPECT_NE(dialogs.shown().back().text.find("não tem número"), std::string::npos);
  EXPECT_EQ(entries(), 4);
}

TEST_F(SettleTest, TheSatStepFollowsAReceiptWhenTheShopHasACouponPrinter) {
  exec("update configura set o056='S'");
  int sat = 0;
  session.menuWindows.sat = [&] { ++sat; };
  mark({1001});
  dialogs.expectQuestion(kPrintQuestion, DialogResult::No).expectQuestion("Imprimir Cupom/SAT ?", DialogResult::Yes);
  receive([&](TFrmRecebeCx& d) { ASSERT_TRUE(d.BitBtn1.userClick()); });
  EXPECT_EQ(sat, 1);
  // After "Sair" nothing is asked.
  mark({1003});
  receive([&](TFrmRecebeCx& d) {
    dialogs.expectMessage(kGiveUp);
    ASSERT_TRUE(d.BitBtn2.userClick());
  });
  EXPECT_EQ(sat, 1);
}

// After a receipt the SAT window opens for the cashier whatever the main
// menu's "SAT" button flag (O086) says.
TEST_F(SettleTest, TheSatWindowOpensAfterAReceiptWhateverTheMenusSatFlag) {
  exec("update configura set o056='S'");
  sat::SatState satState;
  sat::installSatWindow(session, satState);
  int opened = 0;
  app.setModalHandler("Tfrmprincipal", [&](forms::Form& f) {
    ++opened;
    f.close();
  });
  std::int64_t title = 1001;
  for (const char* o086 : {"N", "S"}) {
    SCOPED_TRACE(o086);
    exec(std::string("update vendedor set o086='") + o086 + "' where cod=1");
    funcoes->LoadUserByCode(1);
    mark({title});
    dialogs.expectQuestion(kPrintQuestion, DialogResult::No).expectQuestion("Imprimir Cupom/SAT ?", DialogResult::Yes);
    receive([&](TFrmRecebeCx& d) { ASSERT_TRUE(d.BitBtn1.userClick()); });
    EXPECT_FALSE(baixa(title).empty()) << "the receipt stands";
    ++title;
  }
  EXPECT_EQ(opened, 2);
}

}  // namespace
}  // namespace lumenar::finance::test
