// The scratch table: a run clears and reads only its owner's rows, whether
// the owner is a terminal, a user or both.
#include "reports/scratch.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

class ScratchTest : public ReportsTest {};

TEST_F(ScratchTest, ARunTouchesOnlyItsOwnersRows) {
  db::Transaction& tr = conexao.IB_TVKTAB;
  const ScratchOwner terminal{"03-D'Avila", std::nullopt}, other{"01-Caixa", std::nullopt}, user{"", 7},
      both{"03-D'Avila", 7};
  for (const ScratchOwner* o : {&terminal, &other, &user})
    addScratchRow(tr, *o, {{"CAMPO01", std::string("a")}, {"VALOR2", Decimal::fromInt(2)}});
  addScratchRow(tr, terminal, {{"CAMPO01", std::string("b")}});
  const auto rowsOf = [&](const ScratchOwner& o) {
    const ScratchSelect s = scratchRows(o, "grafico.campo01");
    return rows({"grafico", s.sql, s.params});
  };
  EXPECT_EQ(rowsOf(terminal), 2);
  EXPECT_EQ(rowsOf(user), 1);
  EXPECT_EQ(rowsOf(both), 3);
  clearScratch(tr, terminal);
  EXPECT_EQ(rowsOf(terminal), 0);
  EXPECT_EQ(rowsOf(other), 1);
  EXPECT_EQ(rowsOf(user), 1);
  clearScratch(tr, both);
  EXPECT_EQ(count("select count(*) from grafico"), 1);
}

}  // namespace
}  // namespace lumenar::reports::test
