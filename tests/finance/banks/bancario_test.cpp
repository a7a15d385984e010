// The bank movements: the search, a new movement from the payable in view,
// settling a movement and then its payable, and the statement's request.
#include "core/bank_hooks.h"
#include "finance/banks/formbancario.h"
#include "tests/finance/banks/banks_fixture.h"

namespace lumenar::finance::test {
namespace {

using Codes = std::vector<std::int64_t>;
using forms::DialogResult;

class BancarioTest : public BanksTest {
 protected:
  std::unique_ptr<TFormbancario> frm;

  TFormbancario& open(std::int64_t user = 1) {
    logIn(user);
    frm = forms::newForm<TFormbancario>(session);
    frm->show();
    return *frm;
  }
  // Every movement of 2024 by entry date, whatever its state, bank or portfolio.
  void wholeYear(TFormbancario& f) {
    f.dtini.setDate(makeDate(2024, 1, 1));
    f.dtfim.setDate(makeDate(2024, 12, 31));
    f.periodo.setItemIndex(0);
    f.situacao.setItemIndex(2);
    f.btfiltroClick();
  }
  void order(TFormbancario& f, const char* caption) {
    f.listaordem.setItemIndex(f.listaordem.items().indexOf(caption));
  }
  void goTo(std::int64_t code) { ASSERT_TRUE(conexao.bancario.locate("CODIGO", db::Value{code})) << code; }
  // The movement's edit page with a payable number typed in "Pedido".
  void typePayable(TFormbancario& f, std::int64_t movement, const char* payable) {
    goTo(movement);
    ASSERT_TRUE(f.paginas.userSelectPage(TFormbancario::kEditar));
    ASSERT_TRUE(f.findControl("dbPEDIDO")->userType(payable));
  }
};

TEST_F(BancarioTest, SearchByChequeAloneOrByTheFiltersInEachOrder) {
  TFormbancario& f = open();
  EXPECT_EQ(f.dtfim.date(), today());
  EXPECT_EQ(f.dtini.date(), addDays(today(), -30));
  struct Case {
    const char* description;
    const char* cheque;
    const char* text;
    int period, state;
    const char* order;
    Codes listed;
  } const cases[] = {
      {"cheque alone ignores the rest", "1234", "tarifa", 2, 0, "Descrição", {401}},
      {"by credit", "", "", 0, 2, "Valor Crédito", {401, 404, 403, 405, 402}},
      {"by debit", "", "", 0, 2, "Valor Débito", {405, 402, 403, 401, 404}},
      {"by description", "", "", 0, 2, "Descrição", {401, 404, 405, 402, 403}},
      {"by cheque number", "", "cheque", 0, 2, "Num. Cheque", {401, 404}},
      {"text in any case", "", "sItO", 0, 2, "Dt. Cadastro", {402, 405}},
      {"quote kept", "", "d'avila", 0, 2, "Descrição", {401}},
      {"pending", "", "", 0, 0, "Descrição", {401}},
      {"settled in March", "", "", 2, 1, "Dt. Baixa", {402, 405}},
      {"due in the period", "", "", 1, 2, "Descrição", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    wholeYear(f);
    if (c.period == 2) {
      f.dtini.setDate(makeDate(2024, 3, 1));
      f.dtfim.setDate(makeDate(2024, 3, 31));
    }
    f.edcheque.setText(c.cheque);
    f.editpesquisa.setText(c.text);
    f.periodo.setItemIndex(c.period);
    f.situacao.setItemIndex(c.state);
    order(f, c.order);
    ASSERT_TRUE(f.pesquisa());
    EXPECT_EQ(codes(conexao.bancario), c.listed);
  }

  // Bank and portfolio from the user's saved choices; company and responsible when ticked.
  wholeYear(f);
  f.edcheque.clear();
  f.editpesquisa.clear();
  order(f, "Descrição");
  conexao.codigos.fieldByName("BANCO").setAsInteger(3);
  conexao.codigos.fieldByName("CARTEIRA").setAsInteger(2);
  ASSERT_TRUE(f.pesquisa());
  EXPECT_EQ(codes(conexao.bancario), (Codes{402, 403}));
  f.btfiltroClick();
  exec("update bancario set empresa=2, vendedor=2 where codigo=405");
  f.ckempresa.setChecked(true);
  f.dbempresa.setKeyValue(std::int64_t{2});
  ASSERT_TRUE(f.pesquisa());
  EXPECT_EQ(codes(conexao.bancario), (Codes{405}));
  f.ckempresa.setChecked(false);
  f.ckresponsavel.setChecked(true);
  f.dbresponsavel.setKeyValue(std::int64_t{1});
  ASSERT_TRUE(f.pesquisa());
  EXPECT_EQ(codes(conexao.bancario), Codes{});

  // A cheque number that is not a number keeps the list.
  f.ckresponsavel.setChecked(false);
  ASSERT_TRUE(f.pesquisa());
  f.edcheque.setText("12a");
  dialogs.expectMessage("'12a' não é um valor inteiro válido");
  EXPECT_FALSE(f.pesquisa());
  EXPECT_EQ(codes(conexao.bancario).size(), 5u);
}

TEST_F(BancarioTest, NewMovementTakesThePayableInViewOrTheCurrentBankAndPortfolio) {
  // Payable 502 has no movement yet; 301 is paid by cheque 1234 (movement 401).
  core::Session::FinanceWindows::CurrentPayable payable{502, 3, 2, Decimal::fromScaled(1000, 2), "Compra"};
  exec("update contapag set valor=1000 where codigo=502");
  bool visible = true;
  session.finance.ctapagVisible = [&] { return visible; };
  session.finance.ctapagCurrent = [&] { return std::optional(payable); };
  TFormbancario& f = open();
  wholeYear(f);
  ASSERT_TRUE(f.pesquisa());
  goTo(402);
  f.btnovoClick();
  EXPECT_EQ(f.paginas.activePage(), &f.tseditar);
  db::DataSet& d = conexao.bancario;
  EXPECT_EQ(d.fieldByName("VALORDEB").asDecimal(), Decimal::fromScaled(1000, 2));
  EXPECT_EQ(d.fieldByName("PEDIDO").asInt64(), 502);
  EXPECT_EQ(d.fieldByName("BANCO").asInt64(), 3);
  EXPECT_EQ(d.fieldByName("CARTEIRA").asInt64(), 2);
  EXPECT_EQ(d.fieldByName("NOME").asString(), "Compra");
  EXPECT_EQ(d.fieldByName("VENDEDOR").asInt64(), 1);
  EXPECT_EQ(d.fieldByName("CADASTRO").asDate(), today());
  f.btok.userClick();
  EXPECT_EQ(count("select count(*) from bancario where pedido=502"), 1);

  // A payable a movement already pays, or a settled one, gets no second one.
  for (const std::int64_t paid : {std::int64_t{301}, std::int64_t{302}}) {
    payable = {paid, 5, 4, Decimal::fromScaled(25000, 2), "Fornecedor D'Avila"};
    goTo(402);
    dialogs.expectMessage(paid == 301 ? "A conta a pagar 301 já é paga pelo lançamento bancário 401 (cheque 1234): "
                                        "não recebe outro pagamento. Cancele aquele lançamento para pagá-la de outra "
                                        "forma."
                                      : "A conta a pagar 302 já está baixada: não recebe outro pagamento.");
    f.btnovoClick();
    EXPECT_EQ(d.state(), db::DataSetState::Browse);
    EXPECT_EQ(count("select count(*) from bancario where pedido=:p", {{"p", paid}}), 1);
  }

  visible = false;
  goTo(402);
  f.btnovoClick();
  EXPECT_EQ(d.fieldByName("BANCO").asInt64(), 3);
  EXPECT_EQ(d.fieldByName("CARTEIRA").asInt64(), 2);
  EXPECT_TRUE(d.fieldByName("PEDIDO").isNull());
  // The payable typed into "Registro do contas pagar" is checked alike on "OK".
  ASSERT_TRUE(f.findControl("dbVALORDEB")->userType("80,00"));
  ASSERT_TRUE(f.findControl("dbPEDIDO")->userType("302"));
  dialogs.expectMessage("A conta a pagar 302 já está baixada: não recebe outro pagamento. Lançamento não salvo.");
  f.btok.userClick();
  EXPECT_EQ(d.state(), db::DataSetState::Insert) << "kept for the user to correct";
  EXPECT_EQ(count("select count(*) from bancario where pedido=302"), 1);
  d.cancel();
}

// A bill paid in parts: cheques for a payable (560,00) add up to its value
// and never pass it. "Novo" on the payable in view offers what is left of it;
// a cheque of more than that is not saved, one for exactly the rest is; then
// nothing is left and no further cheque is offered. Each cheque clears on its
// own "Baixa", and the payable's own "Baixa" settles it.
TEST_F(BancarioTest, ABillIsPaidInPartsByChequesUpToItsValue) {
  payable(601, "Material", "560", 5, 4, "null");
  struct Case {
    const char* name;
    const char* first;   // the first cheque's debit
    const char* second;  // the second's, typed over the rest "Novo" offers
    const char* offered;  // what "Novo" offers for the second
    const char* refusal;  // on the second's "OK"; nullptr: saved
  } const cases[] = {
      {"two halves", "280,00", "280,00", "280,00", nullptr},
      {"unequal parts", "100,00", "460,00", "460,00", nullptr},
      {"one cent over the value", "280,00", "280,01", "280,00",
       "A conta a pagar 601 vale 560,00 e já tem 280,00 pagos: restam 280,00. Um pagamento de 280,01 passaria do "
       "valor da conta. Lançamento não salvo."},
      {"one cent over, the first alone", "560,01", nullptr, nullptr,
       "A conta a pagar 601 vale 560,00. Um pagamento de 560,01 passaria do valor da conta. Lançamento não salvo."},
  };
  core::Session::FinanceWindows::CurrentPayable inView{601, 5, 4, Decimal::fromScaled(56000, 2), "Material"};
  session.finance.ctapagVisible = [] { return true; };
  session.finance.ctapagCurrent = [&] { return std::optional(inView); };
  db::DataSet& d = conexao.bancario;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("delete from bancario where pedido=601");
    exec("update contapag set baixa=null where codigo=601");
    conexao.IB_TVKTAB.commitRetaining();
    TFormbancario& f = open();
    wholeYear(f);
    f.dtfim.setDate(today());  // the new cheques stay listed as they are read again
    ASSERT_TRUE(f.pesquisa());
    int cheque = 901;
    const auto newCheque = [&](const char* debit, const char* refusal) {
      ASSERT_TRUE(f.findControl("dbVALORDEB")->userType(debit));
      ASSERT_TRUE(f.findControl("dbCHEQUE")->userType(std::to_string(cheque++)));
      if (refusal) dialogs.expectMessage(refusal);
      f.btok.userClick();
      if (refusal) {
        EXPECT_EQ(d.state(), db::DataSetState::Insert) << "kept for the clerk to correct";
        d.cancel();
      }
    };
    f.btnovoClick();
    EXPECT_EQ(d.fieldByName("VALORDEB").asDecimal(), Decimal::fromScaled(56000, 2));
    newCheque(c.first, c.second ? nullptr : c.refusal);
    if (c.second) {
      f.btnovoClick();
      EXPECT_EQ(d.fieldByName("VALORDEB").asDecimal().formatBr(2), c.offered) << "what is left";
      newCheque(c.second, c.refusal);
    }
    const std::int64_t saved = c.refusal ? (c.second ? 1 : 0) : 2;
    EXPECT_EQ(count("select count(*) from bancario where pedido=601"), saved);
    if (c.refusal) {
      f.close();
      continue;
    }
    EXPECT_EQ(text("select sum(valordeb) from bancario where pedido=601"), "560");
    dialogs.expectMessage("A conta a pagar 601 já é paga pelo lançamento bancário " +
                          text("select min(codigo) from bancario where pedido=601") +
                          " (cheque 901): não recebe outro pagamento. Cancele aquele lançamento para pagá-la de "
                          "outra forma.");
    f.btnovoClick();
    EXPECT_EQ(d.state(), db::DataSetState::Browse) << "nothing is left to pay";
    // Each cheque clears: neither is a second payment of the bill.
    for (const std::string& code : {text("select min(codigo) from bancario where pedido=601"),
                                    text("select max(codigo) from bancario where pedido=601")}) {
      ASSERT_TRUE(f.paginas.userSelectPage(TFormbancario::kControles));
      goTo(std::stoll(code));
      dialogs.expectMessage("Conta baixada com sucesso")
          .expectMessage("Baixe agora o pedido do contas a pagar referente ao cheque");
      f.btbaixa.userClick();
      EXPECT_EQ(text("select baixa from bancario where codigo=" + code), toBr(today()));
    }
    dialogs.expectMessage("Conta baixada com sucesso");
    f.btbaixapag.userClick();
    EXPECT_EQ(text("select baixa from contapag where codigo=601"), toBr(today()));
    f.close();
  }
}

// A movement that pays a payable takes its money as a debit above zero: a
// credit, alone or beside a debit, or a negative debit would read as money
// coming back for the bill, on a new movement or an edited one. (The random
// walk of the shop met a credit of 3.500,00 linked to a payable of 560,00,
// which then held -3.500,00, with seeds 100, 111 and 113, and a cheque of
// -560,01 with seeds 19 and 35.)
TEST_F(BancarioTest, AMovementThatPaysABillTakesNoCredit) {
  payable(601, "Material", "560", 5, 4, "null");
  core::Session::FinanceWindows::CurrentPayable inView{601, 5, 4, Decimal::fromScaled(56000, 2), "Material"};
  session.finance.ctapagVisible = [] { return true; };
  session.finance.ctapagCurrent = [&] { return std::optional(inView); };
  db::DataSet& d = conexao.bancario;
  const std::string refused =
      "O lançamento que paga a conta a pagar 601 leva um valor maior que zero em \"Valor Débito\" e nenhum em "
      "\"Valor Crédito\". Lançamento não salvo.";
  TFormbancario& f = open();
  wholeYear(f);
  f.dtfim.setDate(today());
  ASSERT_TRUE(f.pesquisa());
  struct Case {
    const char* debit;
    const char* credit;
  } const cases[] = {{"", "100,00"}, {"100,00", "50,00"}, {"-560,01", ""}, {"-10,00", "10,00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.debit) + "/" + c.credit);
    f.btnovoClick();
    forms::Control& debit = *f.findControl("dbVALORDEB");
    if (*c.debit) {
      ASSERT_TRUE(debit.userType(c.debit));
    } else {
      ASSERT_TRUE(debit.setFocus());
      ASSERT_TRUE(dynamic_cast<forms::TextControl&>(debit).userSetText(""));  // the offered rest emptied
    }
    if (*c.credit) ASSERT_TRUE(f.findControl("dbVALORCRE")->userType(c.credit));
    ASSERT_TRUE(f.findControl("dbCHEQUE")->userType("901"));
    dialogs.expectMessage(refused);
    f.btok.userClick();
    EXPECT_EQ(d.state(), db::DataSetState::Insert) << "kept for the clerk to correct";
    d.cancel();
  }
  EXPECT_EQ(count("select count(*) from bancario where pedido=601"), 0);
  // A movement of the bank's credit, linked to the bill afterwards on its edit page.
  session.finance.ctapagVisible = [] { return false; };
  f.btnovoClick();
  ASSERT_TRUE(f.findControl("dbVALORCRE")->userType("3500,00"));
  f.btok.userClick();
  const std::int64_t movement = count("select max(codigo) from bancario");
  ASSERT_EQ(count("select count(*) from bancario where codigo=:c and valorcre=3500", {{"c", movement}}), 1);
  // On its edit page: as stored (the credit), or made a debit of 0,00.
  for (const char* debit : {"", "0,00"}) {
    SCOPED_TRACE(std::string("debit '") + debit + "'");
    goTo(movement);
    f.bteditarClick();
    ASSERT_TRUE(f.findControl("dbPEDIDO")->userType("601"));
    if (*debit) {
      ASSERT_TRUE(f.findControl("dbVALORDEB")->userType(debit));
      auto& credit = dynamic_cast<forms::TextControl&>(*f.findControl("dbVALORCRE"));
      ASSERT_TRUE(credit.setFocus());
      ASSERT_TRUE(credit.userSetText(""));
    }
    dialogs.expectMessage(refused);
    f.btok.userClick();
    d.cancel();
    EXPECT_EQ(count("select count(*) from bancario where pedido=601"), 0);
  }
  f.close();
  dialogs.verifyAllConsumed();
}

// A cheque and the cash desk pay one bill (560,00) together: the desk paid
// its part through a portfolio the bank settles later (the payable open,
// CODCAIXA set, its entry held). The cheque clears when the two add up to the
// value at most, and is refused when they would pass it; the payable's
// "Estorno" gives back exactly what the desk paid, and the cheque stays.
TEST_F(BancarioTest, AChequeAndTheDeskPayOneBillTogether) {
  struct Case {
    const char* name;
    const char* desk;  // what the desk paid
    bool clears;
  } const cases[] = {
      {"the desk paid the rest", "280", true},
      {"the desk paid one cent more than the rest", "280.01", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("delete from caixa where registro=601");
    exec("delete from contapag where codigo=601");
    payable(601, "Material", "560", 5, 4, "null");
    exec("update contapag set codcaixa=1 where codigo=601");
    exec("insert into caixa (descricao, credito, debito, registro, banco, carteira) values ('Material', 0, :v, 601, "
         "5, 4)",
         {{"v", std::string(c.desk)}});
    exec("delete from bancario where codigo=1601");
    movement(1601, "Cheque Material", "cheque=901, valordeb=280, cadastro='2024-06-01', banco=5, carteira=4, pedido=601");
    conexao.IB_TVKTAB.commitRetaining();
    TFormbancario& f = open();
    wholeYear(f);
    ASSERT_TRUE(f.pesquisa());
    goTo(1601);
    if (c.clears)
      dialogs.expectMessage("Conta baixada com sucesso")
          .expectMessage("Baixe agora o pedido do contas a pagar referente ao cheque");
    else
      dialogs.expectMessage(
          "A conta a pagar 601 vale 560,00 e já tem 280,01 pagos: restam 279,99. Um pagamento de 280,00 passaria do "
          "valor da conta. Este lançamento não foi baixado.");
    f.btbaixa.userClick();
    EXPECT_EQ(text("select baixa from bancario where codigo=1601"), c.clears ? toBr(today()) : "");
    if (!c.clears) {
      f.close();
      continue;
    }
    dialogs.expectMessage("Estorno efetuado com sucesso");
    ASSERT_TRUE(f.btestornopag.userClick());
    EXPECT_EQ(text("select sum(credito) from caixa where registro=601 and descricao starting with 'Baixa Cta pagar'"),
              "280");
    EXPECT_EQ(text("select sum(debito) - sum(credito) from caixa where registro=601"), "0");
    EXPECT_EQ(count("select count(*) from bancario where pedido=601"), 1) << "the cheque stays";
    f.close();
  }
}

// What "OK" saves: a new movement needs a value (leaving it drops it); an
// edit of a movement keeps the payable it pays whatever that payable's state;
// a payable typed in is checked.
TEST_F(BancarioTest, OkSavesAMovementWithItsValueAndAPayableStillToPay) {
  TFormbancario& f = open();
  wholeYear(f);
  ASSERT_TRUE(f.pesquisa());
  db::DataSet& d = conexao.bancario;
  const std::int64_t before = count("select count(*) from bancario");
  // Nothing typed, or 0,00 typed in both values: no value to record.
  for (const char* typed : {"", "0,00"}) {
    SCOPED_TRACE(std::string("typed '") + typed + "'");
    f.btnovoClick();
    if (*typed) {
      ASSERT_TRUE(f.findControl("dbVALORDEB")->userType(typed));
      ASSERT_TRUE(f.findControl("dbVALORCRE")->userType(typed));
    }
    dialogs.expectMessage("Lançamento não salvo: informe o valor de crédito ou de débito.");
    f.btok.userClick();
    EXPECT_EQ(d.state(), db::DataSetState::Insert);
    ASSERT_TRUE(f.paginas.userSelectPage(TFormbancario::kControles));
    EXPECT_EQ(d.state(), db::DataSetState::Browse) << "left empty, dropped";
    EXPECT_EQ(count("select count(*) from bancario"), before);
  }
  // A negative value is refused and kept on the page: money
  // out is a debit (the random walk met "-101,43" stored with seed 5).
  for (const char* column : {"dbVALORDEB", "dbVALORCRE"}) {
    SCOPED_TRACE(column);
    f.btnovoClick();
    ASSERT_TRUE(f.findControl(column)->userType("-101,43"));
    dialogs.expectMessage("Lançamento não salvo: o crédito e o débito não podem ser negativos.");
    f.btok.userClick();
    EXPECT_EQ(d.state(), db::DataSetState::Insert);
    d.cancel();
    ASSERT_TRUE(f.paginas.userSelectPage(TFormbancario::kControles));
    EXPECT_EQ(count("select count(*) from bancario"), before);
  }

  // Movement 404 pays payable 302, settled since: its notes still change.
  goTo(404);
  ASSERT_TRUE(f.paginas.userSelectPage(TFormbancario::kEditar));
  ASSERT_TRUE(f.findControl("dbOBS")->userType("compensado"));
  f.btok.userClick();
  EXPECT_EQ(text("select obs from bancario where codigo=404"), "compensado");

  // Movement 402 pays nothing and the bank cleared it: its payable is money
  // that left already, and does not change.
  ASSERT_NO_FATAL_FAILURE(typePayable(f, 402, "502"));
  dialogs.expectMessage(
      "O lançamento bancário 402 já foi compensado: o seu valor e a conta a pagar que ele paga não são alterados. "
      "Lançamento não salvo.");
  f.btok.userClick();
  EXPECT_EQ(d.state(), db::DataSetState::Edit);
  EXPECT_EQ(d.fieldByName("PEDIDO").asString(), "") << "as stored";
  f.paginas.userSelectPage(TFormbancario::kControles);
  EXPECT_EQ(text("select coalesce(pedido, 0) from bancario where codigo=402"), "0");

  // Made pending again, the deposit 402 is a credit: it pays no bill (below).
  exec("update bancario set baixa=null where codigo=402");
  conexao.IB_TVKTAB.commitRetaining();
  d.refresh();

  // A pending debit that pays nothing: given the settled payable 302, it is
  // refused and stays in edit; given the open 502, it is saved. The deposit
  // 402, a credit, pays no bill at all.
  f.btnovoClick();
  ASSERT_TRUE(f.findControl("dbVALORDEB")->userType("7,50"));
  f.btok.userClick();
  const std::int64_t debit = count("select max(codigo) from bancario");
  ASSERT_EQ(count("select count(*) from bancario where codigo=:c and valordeb=7.5", {{"c", debit}}), 1);
  ASSERT_NO_FATAL_FAILURE(typePayable(f, debit, "302"));
  dialogs.expectMessage("A conta a pagar 302 já está baixada: não recebe outro pagamento. Lançamento não salvo.");
  f.btok.userClick();
  EXPECT_EQ(d.state(), db::DataSetState::Edit);
  ASSERT_TRUE(f.findControl("dbPEDIDO")->userType("502"));
  f.btok.userClick();
  EXPECT_EQ(text("select pedido from bancario where codigo=:c", {{"c", debit}}), "502");
  ASSERT_NO_FATAL_FAILURE(typePayable(f, 402, "502"));
  dialogs.expectMessage(
      "O lançamento que paga a conta a pagar 502 leva um valor maior que zero em \"Valor Débito\" e nenhum em "
      "\"Valor Crédito\". Lançamento não salvo.");
  f.btok.userClick();
  d.cancel();
  EXPECT_EQ(text("select coalesce(pedido, 0) from bancario where codigo=402"), "0");

  // A payable number 0 names no payable: nothing to check.
  f.btnovoClick();
  ASSERT_TRUE(f.findControl("dbVALORCRE")->userType("15,00"));
  ASSERT_TRUE(f.findControl("dbPEDIDO")->userType("0"));
  f.btok.userClick();
  EXPECT_EQ(count("select count(*) from bancario where pedido=0 and valorcre=15"), 1);
}

// A pending movement that pays no payable: settled, nothing said of a payable.
TEST_F(BancarioTest, SettlingAMovementWithoutAPayable) {
  exec("update bancario set baixa=null where codigo=402");
  TFormbancario& f = open();
  wholeYear(f);
  ASSERT_TRUE(f.pesquisa());
  goTo(402);
  dialogs.expectMessage("Conta baixada com sucesso");
  f.btbaixa.userClick();
  EXPECT_EQ(text("select baixa from bancario where codigo=402"), toBr(today()));
  EXPECT_EQ(f.paginas.activePage(), &f.tscontroles);
}

TEST_F(BancarioTest, SettlingAMovementThenItsPayableNeedsTheCashRight) {
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right ? "O032 S" : "O032 N");
    exec("update vendedor set o032=:v where cod=1", {{"v", std::string(right ? "S" : "N")}});
    exec("update bancario set baixa=null where codigo=401");
    exec("update contapag set baixa=null where codigo=301");
    TFormbancario& f = open();
    wholeYear(f);
    ASSERT_TRUE(f.pesquisa());
    goTo(401);
    dialogs.expectMessage("Conta baixada com sucesso")
        .expectMessage("Baixe agora o pedido do contas a pagar referente ao cheque");
    f.btbaixa.userClick();
    EXPECT_EQ(text("select baixa from bancario where codigo=401"), toBr(today()));
    EXPECT_EQ(text("select baixa from contapag where codigo=301"), "") << "the payable waits for its own Baixa";
    EXPECT_EQ(f.paginas.activePage(), &f.tscontapag);
    EXPECT_EQ(codes(f.achacta), Codes{301});
    dialogs.expectMessage("Lançamento já baixado");
    f.btbaixaClick();

    EXPECT_EQ(f.btbaixapag.enabled(), right);
    if (!right) {
      dialogs.expectMessage("Opção não permitida");
      f.btbaixapagClick();
      EXPECT_EQ(text("select baixa from contapag where codigo=301"), "");
      f.close();
      continue;
    }
    dialogs.expectMessage("Esta conta não está baixada");
    f.btestornopag.userClick();
    dialogs.expectMessage("Conta baixada com sucesso");
    f.btbaixapag.userClick();
    EXPECT_EQ(text("select baixa from contapag where codigo=301"), toBr(today()));
    EXPECT_EQ(text("select valor from contapag where codigo=301"), "250");
    dialogs.expectMessage("Esta conta já está baixada");
    f.btbaixapag.userClick();
    dialogs.expectMessage("Estorno efetuado com sucesso");
    f.btestornopag.userClick();
    EXPECT_EQ(text("select baixa from contapag where codigo=301"), "");

    // A movement that pays no payable.
    ASSERT_TRUE(f.paginas.userSelectPage(TFormbancario::kControles));
    goTo(402);
    ASSERT_TRUE(f.paginas.userSelectPage(TFormbancario::kContaPagar));
    dialogs.expectMessage("Este lançamento não tem conta a pagar");
    f.btbaixapag.userClick();
    f.close();
  }
}

// Users x controls: settling a movement is every user's; settling or
// reopening the payable it pays changes that payable as the payables
// window's own "Baixar" and "Estorno" do, and takes their cash right (O032),
// which the hub's "Controle bancário" does not ask for.
TEST_F(BancarioTest, ThePayablesSettlementAndReversalTakeTheCashRight) {
  const struct Case {
    const char* o032;
    bool right;
  } cases[] = {{"S", true}, {"N", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O032 '") + c.o032 + "'");
    exec("update vendedor set o032=:v where cod=2", {{"v", std::string(c.o032)}});
    exec("update bancario set baixa=null where codigo=401");
    exec("update contapag set baixa=null where codigo=301");
    conexao.IB_TVKTAB.commitRetaining();
    TFormbancario& f = open(2);
    wholeYear(f);
    ASSERT_TRUE(f.pesquisa());
    goTo(401);
    dialogs.expectMessage("Conta baixada com sucesso")
        .expectMessage("Baixe agora o pedido do contas a pagar referente ao cheque");
    ASSERT_TRUE(f.btbaixa.userClick());
    EXPECT_EQ(text("select baixa from bancario where codigo=401"), toBr(today()));
    EXPECT_EQ(f.btbaixapag.enabled(), c.right);
    EXPECT_EQ(f.btestornopag.enabled(), c.right);
    if (c.right) {
      dialogs.expectMessage("Conta baixada com sucesso");
      ASSERT_TRUE(f.btbaixapag.userClick());
      EXPECT_EQ(text("select baixa from contapag where codigo=301"), toBr(today()));
      dialogs.expectMessage("Estorno efetuado com sucesso");
      ASSERT_TRUE(f.btestornopag.userClick());
    } else {
      dialogs.expectMessage("Opção não permitida");
      f.btbaixapagClick();
      exec("update contapag set baixa='2024-05-06' where codigo=301");
      conexao.IB_TVKTAB.commitRetaining();
      f.achacta.refresh();
      dialogs.expectMessage("Opção não permitida");
      f.btestornopagClick();
      EXPECT_EQ(text("select baixa from contapag where codigo=301"), "06/05/2024") << "not reopened";
      exec("update contapag set baixa=null where codigo=301");
    }
    EXPECT_EQ(text("select baixa from contapag where codigo=301"), "");
    f.close();
  }
}

TEST_F(BancarioTest, DeletingAMovementAsksAndNeedsTheRight) {
  TFormbancario& f = open(2);
  EXPECT_FALSE(f.btexcluir.enabled());
  dialogs.expectMessage("Opção não permitida");
  f.btexcluirClick();
  f.close();
  TFormbancario& g = open(1);
  wholeYear(g);
  // Cheque 1235 was cleared and paid payable 302: it stays (see below).
  g.edcheque.setText("1235");
  ASSERT_TRUE(g.pesquisa());
  dialogs.expectMessage(std::nullopt);
  g.btexcluir.userClick();
  EXPECT_EQ(count("select count(*) from bancario where codigo=404"), 1);
  g.edcheque.setText("1234");
  ASSERT_TRUE(g.pesquisa());
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::No);
  g.btexcluir.userClick();
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  g.btexcluir.userClick();
  EXPECT_EQ(count("select count(*) from bancario where codigo=401"), 0);
  dialogs.expectMessage("Todos os registros já foram excluídos");
  g.btexcluir.userClick();
}

TEST_F(BancarioTest, StatementRefusesPendingBySettlementAndBindsThePeriod) {
  std::vector<core::BankStatementRequest> requests;
  TFormbancario& f = open();
  wholeYear(f);
  f.periodo.setItemIndex(2);
  f.situacao.setItemIndex(0);
  dialogs.expectMessage("Não é possível relacionar os cheques pendentes, por data de baixa, redefina as condições");
  f.btextrato.userClick();

  f.situacao.setItemIndex(1);
  dialogs.expectMessage(core::kWindowNotAvailable);
  f.btextrato.userClick();

  session.reports.ctrlbco = [&](const core::BankStatementRequest& r) { requests.push_back(r); };
  f.dtini.setDate(makeDate(2024, 3, 1));
  f.dtfim.setDate(makeDate(2024, 3, 31));
  f.editpesquisa.setText("tarifa");  // not applied to the statement
  order(f, "Dt. Baixa");
  f.btextrato.userClick();
  ASSERT_EQ(requests.size(), 1u);
  const core::BankStatementRequest& r = requests.front();
  EXPECT_EQ(r.subtitle, "Período 01/03/2024-31/03/2024 Dt. Baixa - Quitados");
  db::Query chequese(conexao.IB_TVKTAB, "chequese");
  chequese.setSql(r.sql);
  for (const auto& [name, v] : r.params) chequese.setParam(name, v);
  chequese.open();
  EXPECT_EQ(codes(chequese), (Codes{402, 405}));
  chequese.first();
  EXPECT_EQ(chequese.fieldByName("NBANCO").asString(), "Banco Bradesco S.A.");
  EXPECT_EQ(chequese.fieldByName("NCARTEIRA").asString(), "Cobrança Bradesco");

  conexao.codigos.fieldByName("BANCO").setAsInteger(5);
  f.btextrato.userClick();
  ASSERT_EQ(requests.size(), 2u);
  chequese.close();
  chequese.setSql(requests.back().sql);
  for (const auto& [name, v] : requests.back().params) chequese.setParam(name, v);
  chequese.open();
  EXPECT_EQ(codes(chequese), Codes{405});
}

// A movement's clearing date is typed nowhere: "Baixa" clears it, and with it
// the payable its cheque pays. Set, cleared or changed on the edit page, on a
// cheque that pays a payable and on a plain deposit, nothing is written.
// A movement another workstation deleted while this one edits it: the edit
// is dropped with the reason, nothing is written, and the window closes.
TEST_F(BancarioTest, AMovementDeletedElsewhereWhileEditedDoesNotHoldTheWindowOpen) {
  TFormbancario& f = open();
  wholeYear(f);
  goTo(403);
  ASSERT_TRUE(f.paginas.userSelectPage(TFormbancario::kEditar));
  ASSERT_TRUE(f.findControl("dbCHEQUE")->userType("7172"));
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "delete from bancario where codigo=403");
  other.defaultTransaction().commit();
  dialogs.expectError();
  ASSERT_TRUE(f.userClose());
  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_NE(dialogs.shown().back().text.find("foi excluído por outro terminal"), std::string::npos)
      << dialogs.shown().back().text;
  EXPECT_EQ(conexao.bancario.state(), db::DataSetState::Browse) << "the edit is dropped";
  if (f.visible()) ASSERT_TRUE(f.userClose());
  EXPECT_FALSE(f.visible());
  EXPECT_EQ(count("select count(*) from bancario where codigo=403 or cheque='7172'"), 0);
}

TEST_F(BancarioTest, TheClearingDateIsNotTypedOnTheEditPage) {
  struct Case {
    const char* name;
    std::int64_t movement;
    const char* typed;
  } const cases[] = {
      {"set on a cheque paying a payable", 401, "20/03/2024"},
      {"cleared on a deposit", 402, ""},
      {"changed on a deposit", 402, "01/04/2024"},
  };
  TFormbancario& f = open();
  wholeYear(f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sql = "select coalesce(baixa, '') from bancario where codigo=:c";
    const std::string before = text(sql, {{"c", c.movement}});
    goTo(c.movement);
    f.bteditarClick();
    forms::Control* date = f.findControl("dbBAIXA");
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(dynamic_cast<forms::DBEdit&>(*date).userSetText(c.typed)) << "read-only";
    f.btok.userClick();
    EXPECT_EQ(text(sql, {{"c", c.movement}}), before);
    EXPECT_EQ(text("select coalesce(baixa, '') from contapag where codigo=301"), "");
  }
}

// Deleting a cheque that pays a payable: a pending one goes (the bill is
// open again, no money left); one the bank cleared, or whose payable it
// settled, stays with the reason, and nothing is asked.
TEST_F(BancarioTest, AChequeThatPaidItsBillIsNotDeleted) {
  struct Case {
    const char* name;
    const char* movement;  // the state of movement 401 (cheque 1234 paying 301)
    const char* payable;   // the state of payable 301
    const char* refusal;   // empty: asked, and deleted on Yes
    DialogResult answer = DialogResult::Yes;
  } const cases[] = {
      {"cleared by the bank", "baixa='2024-03-20'", "baixa=null",
       "O lançamento bancário 401 (cheque 1234) já foi compensado e pagou a conta a pagar 301: não pode ser "
       "excluído."},
      {"its payable settled", "baixa=null", "baixa='2024-03-20'",
       "O lançamento bancário 401 (cheque 1234) paga a conta a pagar 301, que já está baixada: faça o estorno da "
       "conta antes de excluir o lançamento."},
      {"pending, its payable open as 01/01/1900", "baixa=null", "baixa='1900-01-01'", "", DialogResult::No},
      {"pending, its payable open", "baixa=null", "baixa=null", ""},
  };
  TFormbancario& f = open(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(std::string("update bancario set ") + c.movement + " where codigo=401");
    exec(std::string("update contapag set ") + c.payable + " where codigo=301");
    conexao.IB_TVKTAB.commitRetaining();
    wholeYear(f);
    f.edcheque.setText("1234");
    ASSERT_TRUE(f.pesquisa());
    if (*c.refusal)
      dialogs.expectMessage(c.refusal);
    else
      dialogs.expectQuestion("Deseja realmente excluir esse item ?", c.answer);
    f.btexcluir.userClick();
    EXPECT_EQ(count("select count(*) from bancario where codigo=401"),
              *c.refusal || c.answer == DialogResult::No ? 1 : 0);
  }
}

// "Estorno" of the payable a movement pays, by the payable's state: settled,
// or open while a cash desk paid it through a portfolio the bank settles
// later (CODCAIXA set, its cash entry held), it is reopened and what left
// the cash comes back; open and untouched, nothing is done.
TEST_F(BancarioTest, ThePayablesReversalGivesBackWhatTheDeskPaid) {
  struct Case {
    const char* name;
    const char* payable;  // the state of payable 301
    bool paidAtDesk;      // a cash entry of 250,00 paid it
    const char* message;
    const char* givenBack;  // the credit written back for 301
  } const cases[] = {
      {"settled, no money through the cash", "baixa='2024-05-06', codcaixa=1", false, "Estorno efetuado com sucesso",
       ""},
      {"open, paid at the desk through a bank portfolio", "baixa=null, codcaixa=1", true,
       "Estorno efetuado com sucesso", "250"},
      {"open, untouched", "baixa=null, codcaixa=null", false, "Esta conta não está baixada", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("delete from caixa");
    exec(std::string("update contapag set ") + c.payable + " where codigo=301");
    if (c.paidAtDesk)
      exec("insert into caixa (descricao, debito, credito, registro, banco, carteira) values ('Fornecedor', 250, 0, "
           "301, 5, 4)");
    conexao.IB_TVKTAB.commitRetaining();
    TFormbancario& f = open(1);
    wholeYear(f);
    ASSERT_TRUE(f.pesquisa());
    goTo(401);
    ASSERT_TRUE(f.paginas.userSelectPage(TFormbancario::kContaPagar));
    dialogs.expectMessage(c.message);
    ASSERT_TRUE(f.btestornopag.userClick());
    EXPECT_EQ(text("select sum(credito) from caixa where registro=301 and descricao starting with 'Baixa Cta pagar'"),
              c.givenBack);
    EXPECT_EQ(text("select coalesce(baixa, '') || '/' || coalesce(codcaixa, 0) from contapag where codigo=301"), "/0")
        << "open, nobody holds it paid";
    f.close();
  }
}

}  // namespace
}  // namespace lumenar::finance::test
