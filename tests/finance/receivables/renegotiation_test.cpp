// Renegotiation of marked titles into the instalments of a condition.
#include "tests/support/decimals.h"
#include "core/funcoes/stock_balance_preview.h"
#include "finance/receivables/renegotiation.h"
#include "finance/titles/receivable_title.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "tests/finance/receivables/ctarec_fixture.h"

namespace lumenar::finance::test {
namespace {

using lumenar::test::dec;

// The tests choose titles through the table itself: mark() sets selecionai, run() is given no
// title codes and works on what is marked, and column() or count() then reads the rows that
// result.
class RenegotiationTest : public CtarecTest {
 protected:
  void SetUp() override {
    // The base fixture comes first because condpagto must exist for the insert. Condition 5 splits
    // into 3 instalments 30 days apart, the first due after 10 days; tests that need another ppv,
    // movestoque or parcelas update this row.
    CtarecTest::SetUp();
    exec("insert into condpagto (codigo, nome, parcelas, intervalo, dias1pagto, ppv, movestoque) values "
         "(5, 'Reneg', 3, 30, 10, 'N', 'S')");
  }
  db::Transaction& tr() { return conexao.IB_TVKTAB; }
  // Marks add up: titles marked earlier stay marked, so a test that loops has to clear selecionai
  // itself or rely on what the previous run left.
  void mark(std::initializer_list<std::int64_t> titles) {
    for (std::int64_t t : titles) exec("update contarec set selecionai=1 where codigo=:c", {{"c", t}});
  }
  // Runs in the same transaction column() reads from, so results are visible without a commit. Due
  // dates go through the real AdjustDueDate of funcoes; a test that needs its own rule calls
  // renegotiate directly.
  RenegotiationResult run(RenegotiationSwitches s = {}, std::int64_t condition = 5) {
    const Actor who{1, "Administrador", "01-Caixa", {today(), {}}};
    DueDateRule rule = [this](std::string_view a, std::string_view b, Date d, std::string_view c, std::string_view e,
                              std::string_view f) { return funcoes->AdjustDueDate(a, b, d, c, e, f); };
    return renegotiate(tr(), 1, condition, s, who, rule);
  }
  // Gives the first field of each row as its display string, so expected amounts are written "100"
  // or "33,33", with a decimal comma and no trailing zeros. Row order is that of the query, hence
  // the order by in multi-row checks.
  std::vector<std::string> column(const std::string& sql) {
    db::Query q(tr(), "q");
    q.setSql(sql);
    std::vector<std::string> out;
    for (q.open(); !q.eof(); q.next()) out.push_back(q.fields().at(0)->asString());
    return out;
  }
};

// Each instalment after the first is the total divided and rounded to cents, and the first takes
// what is left. For 100 in 3 that is 33.33 twice and 100 - 66.66 = 33.34 first.
TEST_F(RenegotiationTest, InstalmentsAddUpToTheTotalWithTheRoundingOnTheFirst) {
  const auto text = [](const std::vector<Decimal>& v) {
    std::string s;
    for (const Decimal& d : v) s += d.toString() + " ";
    return s;
  };
  EXPECT_EQ(text(instalmentValues(dec("100"), 3)), "33.34 33.33 33.33 ");
  EXPECT_EQ(text(instalmentValues(dec("100"), 4)), "25.00 25.00 25.00 25.00 ");
  // Tells the rounding modes apart: half up would make the second instalment 0.03 and leave 0.02
  // for the first, the two values swapped.
  EXPECT_EQ(text(instalmentValues(dec("0.05"), 2)), "0.03 0.02 ") << "half to even: 0,025 gives 0,02";
  // A count of 0 or 26 gives an empty list instead of a division or an oversized plan; the same
  // two counts are refused as NoInstalments and TooManyInstalments further down.
  EXPECT_TRUE(instalmentValues(dec("100"), 0).empty());
  EXPECT_TRUE(instalmentValues(dec("100"), 26).empty());
}

TEST_F(RenegotiationTest, PerSaleReplacesTheMarkedTitlesByTheConditionsInstalments) {
  // Only 57 gets a remark, yet the check on obs below expects one distinct value, so each new
  // title must carry it even though 58 and 59 had none of their own.
  exec("update contarec set obs='combinado' where codigo=57");
  mark({57, 58, 59});
  const RenegotiationResult r = run({.deliveryToConfirm = true});
  ASSERT_EQ(r.outcome, Renegotiation::Done);
  EXPECT_EQ(r.titles.size(), 3u);
  EXPECT_EQ(count("select count(*) from contarec where codigo in (57, 58, 59)"), 0);
  EXPECT_EQ(column("select valor from contarec where pedido=1203 order by parcela"),
            (std::vector<std::string>{"100", "100", "100"}));
  EXPECT_EQ(column("select parcela from contarec where pedido=1203 order by parcela"),
            (std::vector<std::string>{"01/03", "02/03", "03/03"}));
  // Four columns in one string: confirmaentrega N from the deliveryToConfirm switch, selecionai 1,
  // condpagto 5 and codcli 10. A null in one of them would make the whole concatenation null and
  // fail the comparison. The 1 means new titles come out already marked.
  EXPECT_EQ(column("select distinct confirmaentrega || selecionai || condpagto || codcli from contarec where pedido=1203"),
            std::vector<std::string>{"N1510"});
  EXPECT_EQ(column("select distinct trim(obs) from contarec where pedido=1203"), std::vector<std::string>{"combinado"});
  // With ppv 'N' the first due date is today plus the condition's dias1pagto, here 10.
  EXPECT_EQ(column("select vencto from contarec where pedido=1203 order by parcela").at(0), toBr(addDays(today(), 10)));
}

// With ppv 'S' the first instalment is due today and the 10 days of dias1pagto are not applied;
// the others follow at 30 and 60 days. The rounding can also make the first one smaller: 50 / 3
// rounds up to 16.67, which leaves 16.66.
TEST_F(RenegotiationTest, FirstInstalmentDueTodayWithPpv) {
  exec("update condpagto set ppv='S' where codigo=5");
  mark({60});
  exec("update contarec set codcli=10 where codigo=60");
  ASSERT_EQ(run().outcome, Renegotiation::Done);
  EXPECT_EQ(column("select vencto from contarec where pedido=1300 order by parcela"),
            (std::vector<std::string>{toBr(today()), toBr(addDays(today(), 30)), toBr(addDays(today(), 60))}));
  EXPECT_EQ(column("select valor from contarec where pedido=1300 order by parcela"),
            (std::vector<std::string>{"16,66", "16,67", "16,67"}))
      << "the rounding on the first: 50,00 - 2 x 16,67";
}

TEST_F(RenegotiationTest, RefusalsLeaveEveryTitleAsItWas) {
  // Each case breaks one rule on otherwise acceptable titles. Sale 1203 holds 57 to 59, and 60
  // belongs to another client until a test changes its codcli.
  struct Case {
    const char* setup;
    std::initializer_list<std::int64_t> marked;
    Renegotiation outcome;
  } cases[] = {
      {"update contarec set codcli=10 where 1=0", {57, 60}, Renegotiation::OtherClient},
      {"update contarec set nota=12 where codigo=58", {57, 58}, Renegotiation::Invoiced},
      {"update contarec set nota=12 where codigo=59", {57, 58}, Renegotiation::Invoiced},  // another title of the sale
      {"update contarec set arqrem='CB010301.REM' where codigo=58", {57, 58}, Renegotiation::Slip},
      {"update contarec set nossonumbanco='00012345' where codigo=58", {57, 58}, Renegotiation::Slip},
      {"update contarec set baixa='2024-06-01' where codigo=58", {57, 58}, Renegotiation::Settled},
      {"update condpagto set parcelas=0 where codigo=5", {57}, Renegotiation::NoInstalments},
      {"update condpagto set parcelas=26 where codigo=5", {57}, Renegotiation::TooManyInstalments},
      {"update contarec set selecionai=null", {}, Renegotiation::NothingSelected},
  };
  for (const Case& c : cases) {
    // Puts back the columns the setups touch, so that a case meets only its own obstacle; without
    // it the nota of one case would still refuse the next. A new setup that changes another column
    // has to be undone here too.
    exec("update contarec set selecionai=null, nota=0, baixa=null, arqrem=null, nossonumbanco=null");
    exec("update condpagto set parcelas=3 where codigo=5");
    // The first setup matches no row on purpose: marking 57 and 60 together is enough for that
    // refusal. The setups run before mark(), so the last one can clear selecionai and leave
    // nothing marked.
    exec(c.setup);
    mark(c.marked);
    const std::int64_t before = count("select count(*) from contarec");
    EXPECT_EQ(run().outcome, c.outcome) << c.setup;
    EXPECT_FALSE(renegotiationMessage(c.outcome).empty());
    EXPECT_EQ(count("select count(*) from contarec"), before) << c.setup;
    // The marks must survive a refusal too, so the user can correct the obstacle and try again
    // without selecting the titles anew.
    EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), static_cast<std::int64_t>(c.marked.size()));
  }
}

TEST_F(RenegotiationTest, PerSaleTakesOnlyTheMarkedTitlesOfTheSale) {
  // A settled title of the same sale does not block the run as long as it is unmarked, unlike an
  // invoiced one, which refuses the whole sale even when it is not marked.
  exec("update contarec set baixa='2024-06-01' where codigo=59");
  mark({58});
  ASSERT_EQ(run().outcome, Renegotiation::Done);
  // Only the 100 of title 58 is split, into 33.34 and twice 33.33. Sorting by valor puts the
  // larger first instalment third, ahead of the untouched 100.
  EXPECT_EQ(column("select valor from contarec where pedido=1203 and baixa is null order by valor"),
            (std::vector<std::string>{"33,33", "33,33", "33,34", "100"}))
      << "the three new ones and the unmarked open 57";
  EXPECT_EQ(count("select count(*) from contarec where codigo=59"), 1) << "the settled one stays";
}

TEST_F(RenegotiationTest, ASaleSummingZeroUndoesTheSalesBeforeIt) {
  // Gives 60 the client of 57, so that the run gets past the client check and reaches the zero sum
  // of sale 1300.
  exec("update contarec set codcli=10, valor=0 where codigo=60");
  mark({57, 60});
  EXPECT_EQ(run().outcome, Renegotiation::NothingSelected);
  // Had the work on sale 1203 been kept, it would hold five titles: 58, 59 and three instalments
  // in place of 57. The checks below add that 57 itself is back with its value and that no row is
  // left with selecionai at 1000.
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1000"), 0);
  EXPECT_EQ(text("select valor from contarec where codigo=57"), "100");
}

// Under singleSale the marked titles of both sales end up in 1203, together with the item lines of
// 1300. The line inserted here gives 1300 something to move: 1203 goes from two lines to three.
TEST_F(RenegotiationTest, SingleSaleMovesTheOtherSalesLinesAndLogsEachOldTitle) {
  exec("update contarec set codcli=10 where codigo=60");
  exec("insert into itenspedido (pedido, produto, qtde, vd, codcli, empresa, vendedor, codpagto) values "
       "(1300, 500, 1, 'V', 10, 1, 1, 1)");
  mark({57, 60});
  ASSERT_EQ(run({.singleSale = true}).outcome, Renegotiation::Done);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1300"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203"), 3);
  // Limited to selecionai=1 because 58 and 59 stay unmarked in the same sale and would add 200.
  // The new titles carry 100 from 57 plus 50 from 60.
  EXPECT_EQ(column("select sum(valor) from contarec where pedido=1203 and selecionai=1"),
            std::vector<std::string>{"150"});
  EXPECT_EQ(column("select distinct emissao from contarec where selecionai=1"), std::vector<std::string>{toBr(today())});
  // One caixa entry per replaced title: the first number is the sale the title came from, the last
  // is the sale that takes them all, so the entry of 1300 also ends in 1203.
  EXPECT_EQ(column("select descricao from caixa where descricao starting with 'Ped Reneg' order by descricao"),
            (std::vector<std::string>{"Ped Reneg 1203-02/05/2024-Ped.Unico 1203",
                                      "Ped Reneg 1300-02/05/2024-Ped.Unico 1203"}));
  EXPECT_EQ(count("select count(*) from caixa c join cancelamotivo m on c.motivo=m.codigo where m.nome='Renegociação' "
                  "and m.tipo='Ped'"),
            2);
}

// With conditionRulesStock on, moving to a condition with movestoque 'N' turns the sold lines from
// V to M, while a D line keeps its letter whatever the condition says.
TEST_F(RenegotiationTest, TheNewConditionsStockRuleHoldsForTheLinesWhenSwitchedOn) {
  exec("update condpagto set movestoque='S' where codigo=1");
  exec("update condpagto set movestoque='N' where codigo=5");
  exec("insert into itenspedido (pedido, produto, qtde, vd, codcli, empresa, vendedor, codpagto) values "
       "(1203, 500, 1, 'D', 10, 1, 1, 1)");
  mark({57, 58, 59});
  ASSERT_EQ(run({.conditionRulesStock = true}).outcome, Renegotiation::Done);
  EXPECT_EQ(column("select vd from itenspedido where pedido=1203 order by vd"),
            (std::vector<std::string>{"D", "M", "M"}))
      << "returns stay returns";
}

// A sale of 2 x 500 and 1 x 501 with 1 x 500 returned, under a condition that
// moves stock, taken to a condition of each kind and back, on the receivables'
// edit and on the renegotiation: returns stay returns, and the stored stock
// stays with the recount after every step.
TEST_F(RenegotiationTest, AConditionChangedAndBackKeepsReturnsAndTheStockWithTheRecount) {
  exec("update condpagto set movestoque='S' where codigo in (1, 5)");
  exec("insert into condpagto (codigo, nome, parcelas, movestoque) values (6, 'Consignado', 1, 'N')");
  exec("insert into condpagto (codigo, nome, parcelas) values (7, 'Sem regra', 1)");
  exec("insert into condpagto (codigo, nome, parcelas, movestoque) values (8, 'Outra à vista', 1, 'S')");
  line(1203, 500, "1", "D");
  // Sets the stored stock equal to the recount once, before the first step. From then on a
  // difference in checkStep comes from a step and not from the fixture's starting figures.
  const auto atRecount = [&] {
    for (std::int64_t p : {500, 501})
      exec("update produtos set estoque=:e where codigo=:c",
           {{"e", core::stockBalance(tr(), 0, 0, p, today())}, {"c", p}});
  };
  // Checks both sides of a step: the letters of the lines and, for each product, the stored stock
  // against a fresh recount. Letters are compared in sorted order, so expected lists start with D.
  const auto checkStep = [&](const std::vector<std::string>& letters) {
    EXPECT_EQ(column("select vd from itenspedido where pedido=1203 order by vd"), letters);
    for (std::int64_t p : {500, 501})
      EXPECT_EQ(db::toDecimal(value("select estoque from produtos where codigo=:c", {{"c", p}}), 3),
                core::stockBalance(tr(), 0, 0, p, today()))
          << "product " << p;
  };
  const std::vector<std::string> moving{"D", "V", "V"}, still{"D", "M", "M"};
  struct Kind {
    std::int64_t condition;
    // A reference, so the vector it names has to outlive the table; moving and still are declared
    // before kinds for that reason.
    const std::vector<std::string>& letters;
  } const kinds[] = {{6, still}, {7, moving}, {8, moving}};  // an empty rule moves stock, as at the posting
  atRecount();
  TFormctarec& f = open();
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.condition);
    // The receivables' edit of the title's condition, there and back.
    listAll();
    go(58);
    ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kEditar));
    // Each kind is tried and then undone by going back to condition 1. The int64_t{1} is needed: a
    // plain 1 would give the second pair another type, and the braced list could not be deduced.
    for (const auto& [condition, letters] : {std::pair{k.condition, k.letters}, std::pair{std::int64_t{1}, moving}}) {
      conexao.contarec.edit();
      conexao.contarec.fieldByName("CONDPAGTO").setValue(condition);
      // Setting the field stands for typing; leaving it is what the form reacts to, so the exit is
      // called by hand before the lines and stock are checked.
      f.lineFieldExit(LineField::Condition, "CONDPAGTO");
      checkStep(letters);
    }
  }
  // The renegotiation into each kind and back into a condition that moves.
  exec("update contarec set condpagto=5, selecionai=null");
  // Marked once for the whole loop: the titles a run writes have selecionai 1, so each following
  // run picks up the instalments of the one before. Condition 6 makes one title of the three, and
  // the return to 5 splits it again.
  mark({57, 58, 59});
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.condition);
    ASSERT_EQ(run({.conditionRulesStock = true}, k.condition).outcome, Renegotiation::Done);
    checkStep(k.letters);
    ASSERT_EQ(run({.conditionRulesStock = true}, 5).outcome, Renegotiation::Done);
    checkStep(moving);
  }
}

// A commission paid off on open titles stays paid on the instalments that
// replace them; paid and unpaid titles together are refused, and so is
// commission paid to two sellers, whether in one sale or, with the
// single-sale switch, across two.
TEST_F(RenegotiationTest, TheNewTitlesCarryWhetherTheCommissionWasPaid) {
  struct Case {
    const char* letters;  // of 57, 58 and 59
    const char* sellers;  // of 57, 58 and 59
    bool otherSale;       // 59 is of another sale of the client, renegotiated under the single-sale switch
    Renegotiation outcome;
    const char* newStatus;
  } const cases[] = {
      {"QQQ", "111", false, Renegotiation::Done, "Q"},
      {"PBP", "121", false, Renegotiation::Done, "P"},
      {"QPQ", "111", false, Renegotiation::MixedCommission, ""},
      {"QQQ", "112", false, Renegotiation::SellersCommission, ""},
      {"QQQ", "112", true, Renegotiation::SellersCommission, ""},
      {"QQP", "112", true, Renegotiation::MixedCommission, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.letters) + " " + c.sellers + (c.otherSale ? " across sales" : ""));
    // Clears both sales, including instalments written by an earlier accepted case, so that 57 to
    // 59 can be created again with the letters and sellers of this one.
    exec("delete from contarec where pedido in (1203, 1204)");
    for (std::int64_t k = 0; k < 3; ++k) {
      title(57 + k, k == 2 && c.otherSale ? 1204 : 1203, 10, instalmentLabel(static_cast<int>(k + 1), 3).c_str());
      exec("update contarec set quitacomissao=:q, comissao=5, vendedor=:v where codigo=:c",
           {{"q", std::string(1, c.letters[k])}, {"v", std::int64_t{c.sellers[k] - '0'}}, {"c", 57 + k}});
    }
    mark({57, 58, 59});
    EXPECT_EQ(run({.singleSale = c.otherSale}).outcome, c.outcome);
    if (c.outcome == Renegotiation::Done) {
      EXPECT_EQ(column("select distinct quitacomissao from contarec where pedido=1203"),
                std::vector<std::string>{c.newStatus});
    } else {
      EXPECT_FALSE(renegotiationMessage(c.outcome).empty());
      // Joins the letters in order of codigo over both sales, so the result can be compared with
      // the case's own string; a replaced, missing or changed title would alter it.
      EXPECT_EQ(column("select list(quitacomissao, '') from (select quitacomissao from contarec where pedido in "
                       "(1203, 1204) order by codigo)"),
                std::vector<std::string>{c.letters})
          << "nothing changed";
    }
    exec("update contarec set selecionai=null");
  }
}

// Another workstation settles a marked title while the run writes the new
// instalments: it meets the run's lock, so the run never deletes a title
// settled after its check and the client owes what he owed.
TEST_F(RenegotiationTest, ATitleSettledElsewhereDuringTheRunIsNotDeleted) {
  mark({57, 58});
  // Commits the marks first. Otherwise the test's own uncommitted update of 58 would already hold
  // the row, and the refusal would say nothing about the lock the run takes.
  tr().commitRetaining();
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  db::Transaction& elsewhere = other.defaultTransaction();
  bool tried = false, refused = false;
  // The due date rule serves as a hook into the middle of the run, since renegotiate calls it
  // while it prepares the instalments. It is called again for later ones, so tried limits the
  // settlement to one attempt.
  const DueDateRule settleMeanwhile = [&](std::string_view, std::string_view, Date d, std::string_view,
                                          std::string_view, std::string_view) {
    if (!tried) {
      tried = true;
      try {
        db::execute(elsewhere, "update contarec set baixa=current_date where codigo=58");
        elsewhere.commit();
      } catch (const db::DbError& e) {
        // Only a lock conflict counts as refused; another database error leaves it false and fails
        // the test. The call sits on the same thread as the run, so the second connection has to
        // get an error here, as waiting for the lock would not end.
        refused = e.isLockConflict();
        elsewhere.rollback();
      }
    }
    return d;
  };
  const Actor who{1, "Administrador", "01-Caixa", {today(), {}}};
  const RenegotiationResult r = renegotiate(tr(), 1, 5, {}, who, settleMeanwhile);
  // Shows that the hook was reached; without it a run that did not call the rule would look like a
  // missing lock.
  ASSERT_TRUE(tried);
  EXPECT_TRUE(refused) << "the other workstation's settlement meets the lock";
  EXPECT_EQ(r.outcome, Renegotiation::Done);
  tr().commitRetaining();
  EXPECT_EQ(count("select count(*) from contarec where baixa is not null"), 0) << "no settlement was lost";
  // The 200 of 57 and 58 comes back as 66.66 and twice 66.67, and with the unmarked 59 the sale
  // still totals 300.
  EXPECT_EQ(column("select sum(valor) from contarec where pedido=1203"), std::vector<std::string>{"300"});
}

}  // namespace
}  // namespace lumenar::finance::test
