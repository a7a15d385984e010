// The hub's repairs that walk receivables: the pause before every 500th, the
// company of a period's lines from their receivable, and each instalment's
// share of the order's cost.
#include <string>

#include "tests/core/maintenance/hub_utility_fixture.h"

namespace lumenar::core {
namespace {

// The fixture keeps the prices and rates fixed, and the tests vary only titles and lines, so each
// expected figure can be worked out from the values in SetUp.
class ReceivableWalksTest : public test::HubUtilityTest {
 protected:
  void SetUp() override {
    HubUtilityTest::SetUp();
    exec("insert into condpagto (codigo, nome, parcelas) values (1, 'Vista', 1)");
    exec("insert into condpagto (codigo, nome, parcelas) values (3, '3x', 3)");
    exec("update vendedor set comissao=5 where cod=1");
    exec("insert into produtos (codigo, nome, custo) values (1, 'Tinta', 3)");
  }

  // The seller is always 1, whose rate is 5, so a commission that turns into 5 was taken from the
  // seller.
  void title(std::int64_t code, std::int64_t order, std::int64_t condition, std::int64_t company,
             const char* commission, const char* cost, Date emission = today()) {
    exec(
        "insert into contarec (codigo, pedido, condpagto, vendedor, empresa, comissao, custo, nota, emissao) "
        "values (:c, :p, :k, 1, :e, :m, :u, 1, :d)",
        {{"c", code},
         {"p", order},
         {"k", condition},
         {"e", company},
         {"m", std::string(commission)},
         {"u", std::string(cost)},
         {"d", emission}});
  }
  // The line starts with codpagto 0, so a condition found there later was copied from a
  // receivable.
  void line(std::int64_t code, std::int64_t order, std::int64_t company, const char* qtde = "2") {
    exec(
        "insert into itenspedido (codigo, pedido, produto, qtde, empresa, codpagto, datavenda) "
        "values (:c, :p, 1, :q, :e, 0, :d)",
        {{"c", code}, {"p", order}, {"q", std::string(qtde)}, {"e", company}, {"d", today()}});
  }
};

TEST_F(ReceivableWalksTest, PaymentConditionsPauseBeforeEvery500th) {
  line(1, 1, 1);
  for (const int count : {499, 500}) {
    SCOPED_TRACE(count);
    exec("delete from contarec");
    // Only the last title has condition 3; title 1, on the same order as the line, has condition
    // 1.
    for (int i = 1; i <= count; ++i) title(i, i, i == count ? 3 : 1, 1, "0", "0");
    // It does double duty: if counted, it would bring the pause on in the round of 499, and its
    // condition 3 could replace the 1 expected on the line.
    title(count + 1, 1, 3, 1, "0", "0", addDays(today(), -91));  // too old to count
    if (count == 500) dialogs.expectMessage("Digite ok pra continuar a atualização (500/500)");
    dialogs.expectMessage("Acerto realizado com sucesso");
    choose("Acertodascondpagtodositensdospedidos1");
    EXPECT_EQ(text("select codpagto from itenspedido"), "1");
  }
}

TEST_F(ReceivableWalksTest, LineCompaniesFollowTheReceivableOnlyForTheCompanyAsked) {
  title(1, 10, 1, 2, "0", "0");
  line(1, 10, 7);
  line(2, 11, 7);  // no receivable
  line(3, 10, 1);  // another company
  // The entry asks for start, end and company in turn; these three attempts stop at each prompt,
  // and none may write.
  dialogs.expectInput("01/01/2020").expectInputCancel();
  choose("Verificaseaempresacadastradanositensamesmadopedido1");
  dialogs.expectInput("31/02/2020").expectMessage("'31/02/2020' não é uma data válida (dd/mm/aaaa)");
  choose("Verificaseaempresacadastradanositensamesmadopedido1");
  // The answer begins with a valid code but is refused whole, not cut down to 7.
  dialogs.expectInput("01/01/2020").expectInput(toBr(today())).expectInput("7 or 1=1");
  dialogs.expectMessage("'7 or 1=1' não é um código válido");
  choose("Verificaseaempresacadastradanositensamesmadopedido1");
  EXPECT_EQ(text("select list(empresa, '|') from (select empresa from itenspedido order by codigo)"), "7|7|1");

  dialogs.expectInput("01/01/2020").expectInput(toBr(today())).expectInput("7");
  dialogs.expectMessage("Solucionado entre 01/01/2020 a " + toBr(today()));
  choose("Verificaseaempresacadastradanositensamesmadopedido1");
  EXPECT_EQ(text("select list(empresa, '|') from (select empresa from itenspedido order by codigo)"), "2|7|1");
}

TEST_F(ReceivableWalksTest, CostSharesPerInstalmentAndOnlyZeroCommissionsTakeTheSellers) {
  // Two units at cost 3 make 6, shared over the condition's 3 instalments: 2.00 each. The divisor
  // is parcelas, not the two titles present, which would give 3.00.
  title(1, 10, 3, 1, "0", "0");
  title(2, 10, 3, 1, "4", "0");
  title(3, 11, 1, 1, "0", "9");                         // no lines: keeps its cost
  title(4, 12, 1, 1, "0", "0", addDays(today(), -30));  // outside the period
  line(1, 10, 1, "2");
  line(2, 12, 1, "1");
  dialogs.expectInput(toBr(addDays(today(), -10))).expectInput(toBr(today())).expectMessage("Custo atualizado");
  choose("Recalcularcustodospedidos1");
  // Title 2 keeps its own commission of 4. Title 3 is inside the period, but without lines it
  // keeps both its cost and its zero commission.
  EXPECT_EQ(
      text("select list(custo || '/' || comissao, '|') from (select custo, comissao from contarec order by codigo)"),
      "2.00/5.00|2.00/4.00|9.00/0.00|0.00/0.00");
}

}  // namespace
}  // namespace lumenar::core
