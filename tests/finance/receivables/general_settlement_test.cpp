// "Baixa Geral": the listed titles of one client settled against one amount,
// the last one split when the money ends inside it.
#include "finance/receivables/general_settlement.h"
#include "finance/titles/cash_entry.h"
#include "platform/db/statement.h"
#include "platform/report/export.h"
#include "platform/report/preview/preview.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

class GeneralSettlementTest : public CtarecTest {
 protected:
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }
  void SetUp() override {
    CtarecTest::SetUp();
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      printed.push_back(report::toPlainText(dynamic_cast<report::preview::ReportPreview&>(p).model()));
      p.close();
    });
  }
  // Lists the titles of client A (57, 58, 59, 100,00 each) in code order.
  void listClientA() {
    open();
    frm->edcodcli.setText("10");
    listAll();
    ASSERT_EQ(frm->qrecebe.recordCount(), 3);
  }
  void settle(const std::string& amount) {
    dialogs.expectQuestion("Deseja realmente baixar todos os lançamentos listados ?", DialogResult::Yes)
        .expectInput("15/06/2024", "Data")
        .expectInput(amount, "Valor");
    frm->bxgeral.userClick();
  }
  std::string col(const char* column, std::int64_t t) {
    return text(std::string("select ") + column + " from contarec where codigo=:c", {{"c", t}});
  }
  std::vector<std::string> printed;
};

TEST_F(GeneralSettlementTest, TheAmountSettlesTitlesInListOrderAndSplitsTheOneItEndsIn) {
  struct Case {
    const char* amount;
    const char* baixa57;
    const char* baixa58;
    const char* baixa59;
    const char* valor57;
    const char* split;  // the new open title's value, "" for none
  };
  const Case cases[] = {
      {"300,00", "15/06/2024", "15/06/2024", "15/06/2024", "100.00", ""},
      {"40,00", "15/06/2024", "", "", "40.00", "60.00"},
      {"150,00", "15/06/2024", "15/06/2024", "", "100.00", "50.00"},
      {"99,996", "15/06/2024", "", "", "100.00", ""},  // compared at cents: settles 57 whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    exec("update contarec set baixa=null, valor=100, obs=null where codigo in (57, 58, 59)");
    exec("delete from contarec where codigo>1000");
    listClientA();
    settle(c.amount);
    EXPECT_EQ(col("baixa", 57), c.baixa57);
    EXPECT_EQ(col("baixa", 58), c.baixa58);
    EXPECT_EQ(col("baixa", 59), c.baixa59);
    EXPECT_EQ(col("cast(valor as varchar(20))", 57), c.valor57);
    const std::string split = text("select cast(valor as varchar(20)) from contarec where codigo>1000");
    EXPECT_EQ(split, c.split);
    if (!split.empty()) {
      const std::int64_t partial = std::string(c.amount) == "40,00" ? 57 : 58;
      EXPECT_EQ(col("obs", partial), " Parcial Vl Original 100,00");
      EXPECT_EQ(count("select count(*) from contarec where codigo>1000 and baixa is null and pedido=1203 and "
                      "codcli=10 and obs=:o and parcela=:p and vencto='2024-06-02'",
                      {{"o", std::string(" Dif pagto de ") + (partial == 57 ? "40,00" : "50,00") + " Dia 15/06/2024"},
                       {"p", std::string(partial == 57 ? "01/03" : "02/03")}}),
                1);
    }
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed.back().find("Cliente A"), std::string::npos) << printed.back();
    EXPECT_NE(printed.back().find("Ped 1203 - Vencto: 02/06/2024 Vl. "), std::string::npos) << printed.back();
    EXPECT_EQ(count("select count(*) from caixa"), 1) << "no cash entry without the cash desk on screen";
    frm->hide();
  }
}

// The rest of a title paid in part is of the same fiscal document: it carries
// the title's coupon and keys, so the sale reads as covered by one document.
TEST_F(GeneralSettlementTest, TheSplitRestCarriesEveryFiscalColumnOfItsTitle) {
  struct Case {
    const char* what;
    const char* set;
  };
  const Case cases[] = {
      {"CF-e", "cupom=264615, chavesat='CFe35261218274635000142590000000000012646150001'"},
      {"NF-e", "nota=77, chavenfe='35261218274635000142550010000000771000000772', dtnota='2024-06-01', "
               "tpambnota='2'"},
  };
  const std::string fiscal = "coalesce(cast(cupom as varchar(20)), '') || '|' || coalesce(chavesat, '') || '|' || "
                             "coalesce(cast(nota as varchar(20)), '') || '|' || coalesce(chavenfe, '') || '|' || "
                             "coalesce(cast(dtnota as varchar(20)), '') || '|' || coalesce(tpambnota, '')";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("update contarec set baixa=null, valor=100, obs=null, cupom=null, chavesat=null, nota=null, chavenfe=null, "
         "dtnota=null, tpambnota=null where codigo in (57, 58, 59)");
    exec("delete from contarec where codigo>1000");
    exec(std::string("update contarec set ") + c.set + " where codigo=57");
    listClientA();
    settle("40,00");
    const std::string rest = text("select " + fiscal + " from contarec where codigo>1000");
    EXPECT_EQ(rest, col(fiscal.c_str(), 57));
    EXPECT_NE(rest, "|||||");
    frm->hide();
  }
}

// The release of a blocked commission leaves a line whose commission was
// paid paid: it is not paid again.
TEST_F(GeneralSettlementTest, AReleaseKeepsALinesPaidCommissionPaid) {
  exec("update contarec set quitacomissao='B', selecionai=1 where codigo=57");
  exec("update itenspedido set comissaostatus='Q' where codigo=(select min(codigo) from itenspedido where "
       "pedido=1203)");
  listClientA();
  settle("100,00");  // 57 whole
  EXPECT_EQ(col("quitacomissao", 57), "L");
  EXPECT_EQ(text("select list(comissaostatus, '') from (select comissaostatus from itenspedido where pedido=1203 "
                 "order by codigo)"),
            "QL");
}

TEST_F(GeneralSettlementTest, ReleasesBlockedCommissionsAndClearsTheTerminalsMarksInTheSameUnit) {
  exec("update contarec set quitacomissao='B', selecionai=1 where codigo in (57, 59)");
  exec("update contarec set selecionai=2 where codigo=60");
  listClientA();
  settle("140,00");  // 57 whole, 58 split
  EXPECT_EQ(col("quitacomissao", 57), "L");
  EXPECT_EQ(col("quitacomissao", 59), "B") << "not settled";
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and comissaostatus='L'"), 2);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
  EXPECT_EQ(selected(60), "2") << "another terminal's mark stays";
}

TEST_F(GeneralSettlementTest, WithTheCashDeskShownTheMoneyIsOneCashEntry) {
  session.finance.caixaVisible = [] { return true; };
  listClientA();
  const std::int64_t before = count("select coalesce(max(codigo), 0) from caixa");
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes)
      .expectInput("15/06/2024")
      .expectInput("250,00")
      .expectMessage(std::nullopt);
  frm->bxgeral.userClick();
  EXPECT_EQ(count("select count(*) from caixa where codigo>:b and credito=250 and debito=0 and "
                  "descricao='Rec. Parc.Cliente A' and obs containing ' Usuário 1'",
                  {{"b", before}}),
            1);
  const std::string shown = dialogs.texts(forms::DialogKind::Message).back();
  EXPECT_EQ(shown.rfind("Lançamento no caixa número ", 0), 0u) << shown;
}

// The general settlement's one entry carries its titles: "Estorno" of each,
// in either order, gives back what that title took (the split one its part),
// and all of them the whole entry.
TEST_F(GeneralSettlementTest, EachTitleOfTheEntryIsReversedForWhatItTook) {
  session.finance.caixaVisible = [] { return true; };
  struct Case {
    const char* amount;
    std::vector<std::int64_t> order;
    const char* given;  // what each reversal gave back, in order
  } const cases[] = {
      {"250,00", {58, 57, 59}, "100 100 50"},
      {"300,00", {59, 57, 58}, "100 100 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    exec("update contarec set baixa=null, valor=100, obs=null, codcaixa=null where codigo in (57, 58, 59)");
    exec("delete from contarec where codigo>1000");
    exec("delete from caixa");
    listClientA();
    dialogs.expectQuestion(std::nullopt, DialogResult::Yes)
        .expectInput("15/06/2024")
        .expectInput(c.amount)
        .expectMessage(std::nullopt);
    frm->bxgeral.userClick();
    frm->hide();
    TFormctarec& f = open();
    listAll();
    std::string given;
    for (std::int64_t t : c.order) {
      go(t);
      dialogs.expectMessage("Baixa cancelada");
      f.btnestrec.userClick();
      given += (given.empty() ? "" : " ") +
               text("select sum(debito) from caixa where registro=:t and descricao starting with 'Ped Esto'",
                    {{"t", t}});
    }
    EXPECT_EQ(given, c.given);
    EXPECT_EQ(text("select sum(credito - debito) from caixa"), "0") << "every title reversed: all given back";
    frm->hide();
  }
}

TEST_F(GeneralSettlementTest, AListChangedSinceTheAmountWasTypedSettlesAndBooksNothing) {
  // What another workstation did between the user's reading of the list and the unit.
  struct Case {
    const char* meanwhile;
    GeneralOutcome outcome;
  };
  const Case cases[] = {
      {"update contarec set baixa='2024-06-14' where codigo in (57, 58, 59)", GeneralOutcome::NothingOpen},
      {"update contarec set baixa='2024-06-14' where codigo=58", GeneralOutcome::Changed},
      {"update contarec set valor=60 where codigo=59", GeneralOutcome::Changed},
      {"update contarec set obs='visto' where codigo=59", GeneralOutcome::Settled},
  };
  const std::vector<std::int64_t> titles{57, 58, 59};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    exec("update contarec set baixa=null, valor=100, obs=null where codigo in (57, 58, 59)");
    const std::int64_t before = count("select max(codigo) from caixa");
    GeneralSettlement how;
    how.date = makeDate(2024, 6, 15);
    how.received = Decimal::fromInt(300);
    how.shown = readListedTitles(conexao.IB_TVKTAB, titles);
    CashEntry entry;
    entry.credito = how.received;
    how.cashEntry = entry;
    exec(c.meanwhile);
    const GeneralSettlementResult done = settleGeneral(conexao.IB_TVKTAB, titles, how);
    EXPECT_EQ(done.outcome, c.outcome);
    const bool settled = c.outcome == GeneralOutcome::Settled;
    EXPECT_EQ(count("select count(*) from contarec where baixa='2024-06-15'"), settled ? 3 : 0);
    EXPECT_EQ(count("select count(*) from caixa where codigo>:b", {{"b", before}}), settled ? 1 : 0);
    EXPECT_EQ(done.cashEntry.has_value(), settled);
  }
}

TEST_F(GeneralSettlementTest, NothingIsSettledWhenRefusedCancelledOrFailing) {
  listClientA();
  // Cancel at the date box, then at the amount box.
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes).expectInputCancel("Data");
  frm->bxgeral.userClick();
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes).expectInput("15/06/2024").expectInputCancel("Valor");
  frm->bxgeral.userClick();
  // Not an amount above zero.
  for (const char* typed : {"0", "-5", "abc"}) {
    dialogs.expectQuestion(std::nullopt, DialogResult::Yes)
        .expectInput("15/06/2024")
        .expectInput(typed)
        .expectMessage("'" + std::string(typed) + "' não é um valor válido: informe um valor maior que zero");
    frm->bxgeral.userClick();
  }
  // More than the listed titles owe: the surplus would stand as a title's money beyond its value.
  for (const char* typed : {"300,01", "350"}) {
    dialogs.expectQuestion(std::nullopt, DialogResult::Yes)
        .expectInput("15/06/2024")
        .expectInput(typed)
        .expectMessage("O valor recebido (" + std::string(std::string(typed) == "350" ? "350,00" : typed) +
                       ") é maior que o total em aberto dos títulos listados (300,00): informe no máximo esse total. "
                       "Nada foi baixado.");
    frm->bxgeral.userClick();
  }
  EXPECT_EQ(count("select count(*) from contarec where baixa is not null"), 0);
  // A failure on the second title undoes the first.
  exec("create exception recusa_baixa 'falha de teste'");
  exec(
      "create trigger recusa_58 for contarec before update as begin if (new.codigo=58 and new.baixa is not null) then "
      "exception recusa_baixa; end");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes).expectInput("15/06/2024").expectInput("300").expectError();
  frm->bxgeral.userClick();
  EXPECT_EQ(count("select count(*) from contarec where baixa is not null"), 0);
  EXPECT_EQ(count("select count(*) from contarec where codigo>1000"), 0);
  EXPECT_TRUE(printed.empty());
}

TEST_F(GeneralSettlementTest, TitlesOfTwoClientsOrAUserWithoutTheRightAreRefused) {
  open();
  listAll();
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes)
      .expectMessage("A baixa geral exige títulos de um só cliente: pesquise os títulos do cliente.");
  frm->bxgeral.userClick();
  frm->hide();
  open(3);
  frm->edcodcli.setText("10");
  listAll();
  dialogs.expectMessage("Usuário sem permissão para baixar títulos. Verifique a opção 67 do perfil do usuário");
  frm->bxgeralClick();
  EXPECT_EQ(count("select count(*) from contarec where baixa is not null"), 0);
}

}  // namespace
}  // namespace lumenar::finance::test
