// "Copiar" and "Orc1+Orc2": what a copy keeps and leaves empty, the merge's
// typed number, and that each is all or nothing.
#include <gtest/gtest.h>

#include "sales/pendentes/hub_texts.h"
#include "tests/sales/hub_actions_fixture.h"

namespace lumenar::sales::test {
namespace {

// Document 2001 (client 7) gets three lines on products named out of code
// order, a release, an invoice text, totals and two instalments.
class CopiesTest : public HubActionsTest {
 protected:
  void SetUp() override {
    HubActionsTest::SetUp();
    // By name these sort 32 Areia, 33 Brita, 31 Cimento; by code 31, 32, 33. The two orders start
    // with different products, so the first copied line tells which one was used.
    exec("insert into produtos (codigo, nome) values (31, 'Cimento')");
    exec("insert into produtos (codigo, nome) values (32, 'Areia')");
    exec("insert into produtos (codigo, nome) values (33, 'Brita')");
    // The instalments of 30 and 28.5 add up to the net 58.5. They must be filled here, or finding
    // them empty in the copy would prove nothing.
    exec(
        "update orcamento set fatura='NF 55 / boleto', total=60, totalliq=58.5, fatdir=77, "
        "vc01='2026-04-10', vl01=30, vc02='2026-05-10', vl02=28.5 where codigo=2001");
    // Quantity 333 belongs to product 33 alone and is what the constraint of the failing copy
    // looks for. qts and comissao are filled so that the copy has something to clear.
    for (auto [produto, qtde] : {std::pair{31, "1"}, {32, "2"}, {33, "333"}})
      exec(
          "insert into itensorca (orcamento, produto, qtde, unitario, total, vd, qts, comissao, obs) "
          "values (2001, :p, :q, 10, 10, 'V', 5, 3, 'linha')",
          {{"p", std::int64_t{produto}}, {"q", std::string(qtde)}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  std::int64_t lines(std::int64_t doc) {
    return count("select count(*) from itensorca where orcamento=" + std::to_string(doc));
  }
};

TEST_F(CopiesTest, CopyKeepsHeaderAndLinesWithoutInstalmentsOrCommission) {
  // Read before the click, because the expected message carries the new number and is registered
  // before the window opens.
  const std::int64_t novo = lastGenerated() + 1;
  dialogs.expectQuestion("Deseja realmente duplicar orcamento ?", forms::DialogResult::Yes)
      .expectMessage("Orçamento copiado número " + std::to_string(novo));
  use(false, [&](TFrmpendentes& h) {
    listAndSelect(h, 2001);
    ASSERT_TRUE(h.btncopiar.userClick());
  });
  const std::string n = std::to_string(novo);
  EXPECT_EQ(text("select liberado from orcamento where codigo=" + n), "Lib.: Ana 01-Vendas");
  EXPECT_EQ(text("select fatura from orcamento where codigo=" + n), "NF 55 / boleto");
  // A null operand makes the whole concatenation null in SQL, so a single column lost in the copy
  // fails the comparison.
  EXPECT_EQ(text("select cast(totalliq as varchar(20)) || '/' || cast(total as varchar(20)) || '/' || fatdir "
                 "from orcamento where codigo=" + n),
            "58.50/60.00/77");
  EXPECT_EQ(count("select count(*) from orcamento where codigo=" + n + " and vc01 is null and vl01 is null"), 1);
  EXPECT_EQ(lines(novo), 3);
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=" + n +
                  " and qts is null and comissao is null and obs='linha'"),
            3);
  // Line numbers follow the product names.
  EXPECT_EQ(count("select first 1 produto from itensorca where orcamento=" + n + " order by codigo"), 32);
  EXPECT_EQ(lines(2001), 3) << "the source keeps its lines";
}

TEST_F(CopiesTest, ACopyWhoseLineFailsLeavesNothing) {
  // The source's own line satisfies the second half of the check. In a copy, quantities 1 and 2
  // pass and 333 is refused.
  exec("alter table itensorca add constraint ck_copia check (qtde <> 333 or orcamento = 2001)");
  // Firebird carries out a table change at commit; without this the constraint would not yet act
  // on the copy.
  conexao.IB_TVKTAB.commitRetaining();
  const std::int64_t before = count("select count(*) from orcamento");
  dialogs.expectQuestion("Deseja realmente duplicar orcamento ?", forms::DialogResult::Yes).expectError();
  use(false, [&](TFrmpendentes& h) {
    listAndSelect(h, 2001);
    ASSERT_TRUE(h.btncopiar.userClick());
  });
  EXPECT_EQ(count("select count(*) from orcamento"), before);
  // Finds stray lines under any number other than 2001, which the header count cannot show.
  EXPECT_EQ(count("select count(*) from itensorca where orcamento <> 2001 and produto in (31, 32, 33)"), 0);
}

TEST_F(CopiesTest, MergeTakesOnlyAnExistingWholeNumber) {
  // The typed number is the source; target is the selected document that receives the lines. The
  // cases share one database, so linesAfter accumulates: 1002 goes from 0 to 3 and 2001 from 3 to
  // 6. Merging 2001 into itself must stay last, or 1002 would receive 6 lines.
  struct Case {
    const char* typed;
    std::int64_t target;
    std::string message;
    std::int64_t linesAfter;
  } const cases[] = {
      {"0", 2001, "Defina um orçamento a ser copiado", 3},
      {"x", 2001, "Defina um orçamento a ser copiado", 3},
      {"1 or 1=1", 2001, "Defina um orçamento a ser copiado", 3},
      {"999", 2001, "Orçamento 999 não encontrado", 3},
      {"2001", 1002, "Orçamento 1002 foi associado ao 2001", 3},
      {" 2001", 2001, "Orçamento 2001 foi associado ao 2001", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs.expectInput(c.typed, "N.Orçamento").expectMessage(c.message);
    use(false, [&](TFrmpendentes& h) {
      listAndSelect(h, c.target);
      ASSERT_TRUE(h.btnjuntar.userClick());
    });
    EXPECT_EQ(lines(c.target), c.linesAfter);
  }
  EXPECT_EQ(lines(2001), 6) << "merged into itself: its lines twice";
}

TEST_F(CopiesTest, MergeIntoADocumentHeldElsewhereAddsNothing) {
  OtherWorkstation holder(file.path());
  dialogs.expectInput("2001", "N.Orçamento").expectMessage("Registro em uso por outro usuário");
  use(false, [&](TFrmpendentes& h) {
    listAndSelect(h, 1002);
    // Runs after the list is read, so that the merge itself meets the conflict, not the search.
    // The held document is the target, not the source.
    holder.execute("update orcamento set obs='em uso' where codigo=1002");
    ASSERT_TRUE(h.btnjuntar.userClick());
  });
  EXPECT_EQ(lines(1002), 0);
}

}  // namespace
}  // namespace lumenar::sales::test
