// The payment of marked payables and the settlement of a pending ledger entry
// at the cash desk, both through the classification dialog.
#include <vector>

#include "tests/finance/cash/settle_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

void payBaixar(TFormcaixa& w) {
  ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
  ASSERT_TRUE(w.btnbaixap.userClick());
}

TEST_F(SettleTest, PaymentSettlesThePayablesFromTheDialogsPortfolioAndDate) {
  markPayables({2001, 2002});
  const std::string contarec = text(
      "select list(codigo || coalesce(baixa, '') || coalesce(obs, '') || "
      "coalesce(selecionai, 0) || bancocart || cartbanco, ';') from contarec");
  const Date day = addDays(today(), -2);
  app.setModalHandler("TFrmRecebeCx", [&](forms::Form& f) {
    auto& d = dynamic_cast<TFrmRecebeCx&>(f);
    EXPECT_TRUE(d.rvldeb.visible());
    EXPECT_FALSE(d.rvlcre.visible());
    EXPECT_FALSE(d.statuscomi.visible());
    EXPECT_EQ(d.epg.text(), "150,00");
    EXPECT_EQ(amount(d, "DEBITO"), "150,00");
    EXPECT_EQ(d.rvldeb.text(), "150,00");
    ASSERT_TRUE(d.dtabx.userSetDate(day));
    ASSERT_TRUE(d.BitBtn1.userClick());
  });
  dialogs.expectMessage("Baixa efetuada !!");
  withDesk(payBaixar);
  for (std::int64_t p : {2001, 2002}) {
    const std::string obs = text("select obs from contapag where codigo=:c", {{"c", p}});
    EXPECT_EQ(obs.rfind("NF 1 Usuario 1 Ana Baixa " + toBr(today()), 0), 0u) << obs;
    EXPECT_EQ(text("select baixa || ' ' || coalesce(seleciona, '-') from contapag where codigo=:c", {{"c", p}}),
              toIso(day) + " -");
  }
  EXPECT_EQ(money("select sum(debito) from caixa where registro=2001"), "150,00");
  EXPECT_EQ(count("select count(*) from caixa where registro=2001"), 1);
  EXPECT_EQ(text("select list(codigo || coalesce(baixa, '') || coalesce(obs, '') || coalesce(selecionai, 0) || "
                 "bancocart || cartbanco, ';') from contarec"),
            contarec)
      << "a payment touches no receivable";
}

// A receipt with interest given up, then a payment on the same desk: the
// dialog's interest boxes, disabled for the payment, show none of the receipt's.
TEST_F(SettleTest, APaymentShowsNoInterestOfTheReceiptBefore) {
  mark({1001, 1002});
  receive([&](TFrmRecebeCx& d) {
    EXPECT_EQ(d.ejur.text(), "5,00");
    dialogs.expectMessage(kGiveUp);
    ASSERT_TRUE(d.BitBtn2.userClick());
  });
  exec("update contarec set selecionai=null");
  markPayables({2001});
  std::string ejur, erecjur;
  app.setModalHandler("TFrmRecebeCx", [&](forms::Form& f) {
    auto& d = dynamic_cast<TFrmRecebeCx&>(f);
    EXPECT_FALSE(d.ejur.enabled());
    ejur = d.ejur.text();
    erecjur = d.erecjur.text();
    dialogs.expectMessage(kGiveUp);
    ASSERT_TRUE(d.BitBtn2.userClick());
  });
  withDesk(payBaixar);
  EXPECT_EQ(ejur, "0,00");
  EXPECT_EQ(erecjur, "0,00");
}

TEST_F(SettleTest, AGivenUpPaymentSettlesNothing) {
  markPayables({2001});
  app.setModalHandler("TFrmRecebeCx", [&](forms::Form& f) {
    dialogs.expectMessage(kGiveUp);
    ASSERT_TRUE(dynamic_cast<TFrmRecebeCx&>(f).BitBtn2.userClick());
  });
  withDesk(payBaixar);
  EXPECT_EQ(text("select coalesce(baixa, '-') || ' ' || obs || ' ' || seleciona from contapag where codigo=2001"),
            "- NF 1 07-Caixa");
  EXPECT_EQ(count("select count(*) from caixa where registro=2001"), 0);

  // Nothing marked, or a settled payable among the marks: refused. The open
  // payable keeps its mark; the settled one loses it, since "Pendentes" no
  // longer lists it and its mark would refuse every later payment.
  exec("update contapag set seleciona=null");
  dialogs.expectMessage("Não selecionado registro").expectMessage(kRefused);
  withDesk(payBaixar);
  exec("update contapag set baixa=current_date where codigo=2002");
  markPayables({2001, 2002});
  dialogs.expectMessage(kRefused);
  withDesk(payBaixar);
  EXPECT_EQ(text("select list(codigo, ' ') from contapag where seleciona='07-Caixa'"), "2001");
  EXPECT_EQ(text("select coalesce(baixa, '-') from contapag where codigo=2001"), "-");
}

// A payment through a portfolio that settles later ("Cobrança") leaves the
// payable open naming who paid it; the desk then refuses it, as it refuses a
// payable a bank movement pays, until it is settled. A cashier's code of 0
// names nobody.
TEST_F(SettleTest, APayableWaitingForItsPortfolioIsNotPaidAgain) {
  app.setModalHandler("TFrmRecebeCx", [&](forms::Form& f) {
    auto& d = dynamic_cast<TFrmRecebeCx&>(f);
    ASSERT_TRUE(d.vcar.userSelectText("Cobrança"));
    ASSERT_TRUE(d.BitBtn1.userClick());
  });
  markPayables({2001});
  dialogs.expectMessage("Baixa efetuada !!");
  withDesk(payBaixar);
  EXPECT_EQ(text("select coalesce(baixa, '-') || ' ' || codcaixa || ' ' || coalesce(seleciona, '-') from contapag "
                 "where codigo=2001"),
            "- 1 -");
  EXPECT_EQ(money("select sum(debito) from caixa where registro=2001"), "100,00");

  struct Case {
    const char* what;
    std::int64_t payable;
    std::vector<const char*> setup;
    bool refused;
  } const cases[] = {
      {"paid at the desk, waiting", 2001, {}, true},
      {"a cheque pays it", 2002,
       {"insert into bancario (codigo, nome, valordeb, pedido) values (9001, 'Cheque', 50, 2002)"}, true},
      {"a cashier's code of 0", 2002, {"delete from bancario", "update contapag set codcaixa=0 where codigo=2002"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* sql : c.setup) exec(sql);
    markPayables({c.payable});
    const std::int64_t entries = count("select count(*) from caixa");
    // The refusal names the payable it refuses.
    dialogs.expectMessage(c.refused ? "A conta a pagar " + std::to_string(c.payable) +
                                          " já foi paga (no caixa ou por lançamento bancário) e fica em aberto até a "
                                          "compensação da carteira: não é paga de novo."
                                    : std::string("Baixa efetuada !!"));
    withDesk(payBaixar);
    EXPECT_EQ(count("select count(*) from caixa"), entries + (c.refused ? 0 : 1));
    exec("update contapag set seleciona=null");
  }
}

// A bill paid in parts: the cheques that pay part of a payable and the desk
// add up to its value. The desk pays what the cheques left (its entry and
// its share of it), and a payable whose cheques pay all of it, or that the
// desk already paid, is refused by its number; a reversal gives back what the
// desk paid and no more.
TEST_F(SettleTest, APayablePaidInPartsIsPaidForWhatIsLeft) {
  exec("insert into cancelamotivo (codigo, tipo, nome) values (71, 'Ped', 'Erro de digitação')");
  struct Case {
    const char* what;
    std::vector<const char*> cheques;  // debits of bank movements paying payable 2001 (100,00)
    const char* portfolio;             // the desk's first payment; the second follows on the same payable
    const char* paidAtDesk;            // the desk's entry for 2001, "": refused
    bool secondRefused;                // paying 2001 again at the desk
  } const cases[] = {
      {"a cheque, then the desk", {"40"}, "Caixa Loja", "60,00", false},
      {"two cheques, then the desk", {"40", "60"}, "Caixa Loja", "", false},
      {"a cheque, then the desk through a portfolio that settles later, then the desk", {"40"}, "Cobrança", "60,00",
       true},
      {"the desk through a portfolio that settles later, then the desk", {}, "Cobrança", "100,00", true},
  };
  const std::string refusal =
      "A conta a pagar 2001 já foi paga (no caixa ou por lançamento bancário) e fica em aberto até a compensação da "
      "carteira: não é paga de novo.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("delete from caixatitulo");
    exec("delete from caixa where registro=2001");
    exec("delete from bancario");
    exec("update contapag set baixa=null, codcaixa=null, seleciona=null where codigo=2001");
    int n = 0;
    for (const char* debit : c.cheques)
      exec("insert into bancario (codigo, nome, cheque, valordeb, pedido) values (:c, 'Cheque', :c, :v, 2001)",
           {{"c", 9001 + n++}, {"v", std::string(debit)}});
    markPayables({2001});
    std::string asked;
    inDialog([&](TFrmRecebeCx& d) {
      asked = amount(d, "DEBITO");
      ASSERT_TRUE(d.vcar.userSelectText(c.portfolio));
      ASSERT_TRUE(d.BitBtn1.userClick());
    });
    dialogs.expectMessage(*c.paidAtDesk ? std::string("Baixa efetuada !!") : refusal);
    withDesk(payBaixar);
    EXPECT_EQ(asked, *c.paidAtDesk ? c.paidAtDesk : "") << "the desk is asked for what is left";
    EXPECT_EQ(money("select coalesce(sum(debito), 0) from caixa where registro=2001"),
              *c.paidAtDesk ? c.paidAtDesk : "0,00");
    EXPECT_EQ(money("select coalesce(sum(valor), 0) from caixatitulo where titulo=2001 and lado='P'"),
              *c.paidAtDesk ? c.paidAtDesk : "0,00")
        << "the title's share is what it took";
    if (!*c.paidAtDesk) continue;

    // Paying it again at the desk.
    exec("update contapag set seleciona=null");
    markPayables({2001});
    dialogs.expectMessage(c.secondRefused ? refusal : std::string(kRefused));
    withDesk(payBaixar);
    EXPECT_EQ(money("select sum(debito) from caixa where registro=2001"), c.paidAtDesk) << "no money leaves again";

    // The desk's "Estorno" gives back what the desk paid; the cheques stay.
    exec("update contapag set seleciona=null");
    markPayables({2001});
    dialogs.expectMessage("Documento cancelado a baixa");
    withDesk([](TFormcaixa& w) {
      ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
      ASSERT_TRUE(w.btnestornop.userClick());
      ASSERT_TRUE(w.dbmotivo2.userSelectText("Erro de digitação"));
      ASSERT_TRUE(w.BitBtn43.userClick());
    });
    EXPECT_EQ(money("select sum(credito) from caixa where registro=2001 and motivo=71"), c.paidAtDesk);
    EXPECT_EQ(money("select sum(debito) - sum(credito) from caixa where registro=2001"), "0,00");
    EXPECT_EQ(count("select count(*) from bancario where pedido=2001"), static_cast<std::int64_t>(c.cheques.size()));
  }
}

// Lists the ledger with the pending entry in the middle and puts the cursor on it.
void listLedger(TFormcaixa& w, std::int64_t entry) {
  ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
  w.vperic.setDate(addDays(today(), -30));
  ASSERT_TRUE(w.BitBtn2.userClick());
  ASSERT_TRUE(w.session.conexao.caixa.locate("CODIGO", db::Value{entry}));
}

TEST_F(SettleTest, APendingEntrySettlesItsOwnAmount) {
  const std::int64_t before = entries();
  app.setModalHandler("TFrmRecebeCx", [&](forms::Form& f) {
    auto& d = dynamic_cast<TFrmRecebeCx&>(f);
    EXPECT_TRUE(d.rvlcre.visible());
    EXPECT_TRUE(d.ecx.visible());
    EXPECT_FALSE(d.erec.visible());
    EXPECT_EQ(d.rvlcre.text(), "50,00");
    ASSERT_TRUE(d.BitBtn1.userClick());
    EXPECT_TRUE(closedOk(d)) << "one Ok";
  });
  dialogs.expectQuestion("Documento 3002 Será baixado !", DialogResult::Yes)
      .expectQuestion("Deseja autenticar o documento ?", DialogResult::No);
  withDesk([&](TFormcaixa& w) {
    listLedger(w, 3002);
    ASSERT_TRUE(w.btnbaixacx.userClick());
  });
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(text("select baixa || ' ' || credito from caixa where codigo=3002"), toIso(today()) + " 50.00");
  const std::string obs = text("select obs from caixa where codigo=3002");
  EXPECT_EQ(obs.rfind("avulso " + toBr(today()) + " ", 0), 0u) << obs;
  EXPECT_NE(obs.find(" Usuário 1"), std::string::npos) << obs;

  dialogs.expectMessage("Documento já foi autenticado");
  withDesk([&](TFormcaixa& w) {
    listLedger(w, 3002);
    ASSERT_TRUE(w.btnbaixacx.userClick());
  });
}

TEST_F(SettleTest, APendingEntryGivenUpOrNotConfirmedStaysAsItWas) {
  const std::string before =
      text("select coalesce(baixa, '-') || ' ' || obs || ' ' || credito from caixa where codigo=3002");
  app.setModalHandler("TFrmRecebeCx", [&](forms::Form& f) {
    auto& d = dynamic_cast<TFrmRecebeCx&>(f);
    ASSERT_TRUE(d.vcar.userSelectText("Cobrança"));
    ASSERT_TRUE(d.rvlcre.userType("45,00"));
    dialogs.expectMessage(kGiveUp);
    ASSERT_TRUE(d.BitBtn2.userClick());
  });
  dialogs.expectQuestion("Documento 3002 Será baixado !", DialogResult::No)
      .expectQuestion("Documento 3002 Será baixado !", DialogResult::Yes);
  withDesk([&](TFormcaixa& w) {
    listLedger(w, 3002);
    ASSERT_TRUE(w.btnbaixacx.userClick());
    ASSERT_TRUE(w.btnbaixacx.userClick());
  });
  EXPECT_EQ(text("select coalesce(baixa, '-') || ' ' || obs || ' ' || credito from caixa where codigo=3002"), before);
  EXPECT_EQ(text("select carteira from caixa where codigo=3002"), "1");
}

// An entry without an amount has nothing to classify: "Baixar" says so
// before the classification opens, and the entry stays as it was.
TEST_F(SettleTest, APendingEntryWithoutAmountIsRefusedBeforeTheClassification) {
  exec("update caixa set credito=0, debito=0 where codigo=3002");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string before = text("select coalesce(baixa, '-') || ' ' || obs from caixa where codigo=3002");
  bool opened = false;
  app.setModalHandler("TFrmRecebeCx", [&](forms::Form& f) {
    opened = true;
    dialogs.expectMessage(kGiveUp);
    dynamic_cast<TFrmRecebeCx&>(f).BitBtn2.userClick();
  });
  dialogs.expectMessage("O lançamento 3002 não tem valor: informe o crédito ou o débito antes de baixá-lo.");
  withDesk([&](TFormcaixa& w) {
    listLedger(w, 3002);
    ASSERT_TRUE(w.btnbaixacx.userClick());
  });
  EXPECT_FALSE(opened) << "the classification could never close on an entry of 0,00";
  EXPECT_EQ(text("select coalesce(baixa, '-') || ' ' || obs from caixa where codigo=3002"), before);
}

}  // namespace
}  // namespace lumenar::finance::test
