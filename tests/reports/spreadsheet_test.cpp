// The yearly spreadsheet: month boundaries counted from the 1st and the 15th
// on each basis, titles of today outside every column on the backward
// bases, revenue conditions only, code 0 never listed, names with
// apostrophes and "%" found anywhere, and the purchases mode.
#include "reports/panels/spreadsheet.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

// The field names run one above the array index: pvm12 is checked against pvm[11] and pvm01
// against pvm[0], while pvm[12] is today itself. From 15/03/2024 by due date the next boundaries
// are 01/04 and 01/05/2024, ending at 01/03/2025. On the 1st the first boundary is that same day,
// so the chain ends a month earlier and the last caption is 01/2025 instead of 02/2025.
TEST(MonthBoundaries, CountForwardOnTheDueDateAndBackwardOtherwise) {
  struct Case {
    Date today;
    SheetBasis basis;
    Date pvm12, pvm11, pvm01;
    const char* lm01;
    const char* lm12;
  } const cases[] = {
      {makeDate(2024, 3, 1), SheetBasis::Vencimento, makeDate(2024, 3, 1), makeDate(2024, 4, 1),
       makeDate(2025, 2, 1), "03/2024", "01/2025"},
      {makeDate(2024, 3, 15), SheetBasis::Vencimento, makeDate(2024, 4, 1), makeDate(2024, 5, 1),
       makeDate(2025, 3, 1), "03/2024", "02/2025"},
      {makeDate(2024, 3, 1), SheetBasis::Emissao, makeDate(2024, 3, 1), makeDate(2024, 2, 1),
       makeDate(2023, 4, 1), "03/2024", "04/2023"},
      {makeDate(2024, 3, 15), SheetBasis::Baixa, makeDate(2024, 3, 1), makeDate(2024, 2, 1),
       makeDate(2023, 4, 1), "03/2024", "04/2023"},
  };
  for (const Case& c : cases) {
    const MonthBoundaries b = monthBoundaries(c.today, c.basis);
    EXPECT_EQ(b.pvm[12], c.today);
    EXPECT_EQ(b.pvm[11], c.pvm12);
    EXPECT_EQ(b.pvm[10], c.pvm11);
    EXPECT_EQ(b.pvm[0], c.pvm01);
    // The captions need the basis as well as the boundaries: months[11] lies ahead of today by due
    // date and behind it otherwise, 04/2023 in both backward rows.
    const auto months = monthCaptions(b, c.basis);
    EXPECT_EQ(months[0], c.lm01);
    EXPECT_EQ(months[11], c.lm12);
  }
}

class SpreadsheetTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // Dates are offsets from today(), so the expected sums do not depend on a fixed month. The
    // values double from 10 to 320, so a total tells which titles went into it: 50 can only be 10
    // + 40.
    const Date t = today();
    const Date firstOfMonth = makeDate(static_cast<int>(t.year()), static_cast<unsigned>(t.month()), 1);
    // Client 100: today, earlier this month (or last month on the 1st), in
    // two months; client 101 earlier this month; a barter; client 0.
    title(1, 100, t, 1, "10");
    // On the 1st, firstOfMonth would be today, which the backward bases leave out, and client 100
    // would lose its expected 20. Three days back puts the title in the previous month instead.
    title(2, 100, t.day() == std::chrono::day{1} ? addDays(t, -3) : firstOfMonth, 1, "20");
    title(3, 100, addDays(t, 62), 1, "40");
    title(4, 101, addDays(t, -1), 1, "80");
    title(5, 100, addDays(t, -1), 2, "160");
    title(6, 0, addDays(t, -1), 1, "320");
    exec("insert into contapag (codigo, codcli, nome, emissao, vencto, condpagto, valor, vendedor, empresa, grupocta, "
         "ctagrupo, subctagpo, bancocart, cartbanco) values (21, 200, 'Compra', :d, :d, 1, 15, 2, 1, 1, 1, 1, 3, 2)",
         {{"d", addDays(t, -1)}});
    conexao.IB_TVKTAB.commitRetaining();
    recordLayouts({"planilhavda"});
  }
  // The same date goes into emissao and vencto, so what changes between the bases is the window
  // and not the data. valor is spliced into the statement as a literal, so it must be a valid SQL
  // number.
  void title(int code, int client, Date d, int cond, const char* valor) {
    exec("insert into contarec (codigo, codcli, emissao, vencto, condpagto, valor, vendedor) values (:c, :cli, :d, "
         ":d, :cond, " + std::string(valor) + ", 2)",
         {{"c", std::int64_t{code}}, {"cli", std::int64_t{client}}, {"d", d}, {"cond", std::int64_t{cond}}});
  }
  // The listing's rows: code -> total.
  std::map<std::int64_t, double> totals(const LayoutRun& run) {
    // Runs the recorded statement again with its own bound parameters. A code appearing twice
    // would keep only its last total, and the map hides the listing's order.
    db::Query q(conexao.IB_TVKTAB, "sheet");
    q.setSql(run.query("qnomes")->sql);
    for (const auto& [name, v] : run.query("qnomes")->params) q.setParam(name, v);
    q.open();
    std::map<std::int64_t, double> out;
    for (q.first(); !q.eof(); q.next()) out[q.fieldByName("CODCLI").asInt64()] = q.fieldByName("TOTAL").asFloat();
    return out;
  }
};

TEST_F(SpreadsheetTest, BasesNamesAndPurchases) {
  struct Case {
    const char* name;
    bool purchases;
    forms::RadioButton SpreadsheetPanel::*basis;
    const char* typed;
    std::map<std::int64_t, double> rows;
  } const cases[] = {
      // Today's title and one in two months fall in the forward window.
      {"due date", false, &SpreadsheetPanel::oppla2, "", {{100, 50.0}}},
      // Backward: today is outside every column.
      {"emission", false, &SpreadsheetPanel::oppla1, "", {{100, 20.0}, {101, 80.0}}},
      {"name with an apostrophe", false, &SpreadsheetPanel::oppla1, "d'avila", {{100, 20.0}}},
      {"name with a percent sign", false, &SpreadsheetPanel::oppla1, "50%", {{101, 80.0}}},
      {"purchases", true, &SpreadsheetPanel::oppla1, "", {{200, 15.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs.clear();
    use([&](TFormrelatorios& w) {
      SpreadsheetPanel& p = *w.spreadsheet;
      ASSERT_TRUE(w.item(c.purchases ? "Compras2" : "Vendas2")->userClick());
      EXPECT_EQ(p.plasetor.visible(), !c.purchases);
      (p.*c.basis).setChecked(true);
      p.opnomepla.setText(c.typed);
      ASSERT_TRUE(p.BitBtn3.userClick());
    });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].wait);
    EXPECT_EQ(totals(runs[0]), c.rows);
    EXPECT_EQ(runs[0].captions.at("placolnome"), c.purchases ? "Fornecedores" : "Clientes");
  }
}

TEST_F(SpreadsheetTest, TheCityFilterBindsItsName) {
  // Client 101 gets the same city so that the class alone separates the two clients: its 80 would
  // be listed if the Atacado filter were dropped. The doubled apostrophe is SQL's escape and
  // stores Sant'Ana.
  exec("update clientes set cidade='Sant''Ana' where codigo=101");
  use([&](TFormrelatorios& w) {
    SpreadsheetPanel& p = *w.spreadsheet;
    ASSERT_TRUE(w.item("Vendas2")->userClick());
    p.oppla1.setChecked(true);
    ASSERT_TRUE(p.plarota.userSelectText("Sant'Ana"));
    ASSERT_TRUE(p.placlacli.userSelectText("Atacado"));
    ASSERT_TRUE(p.BitBtn3.userClick());
  });
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(totals(runs[0]), (std::map<std::int64_t, double>{{100, 20.0}})) << "client 101 has no class";
  EXPECT_EQ(runs[0].captions.at("platitulo2"), " Atacado  Sant'Ana Dt. Emissão");
}

}  // namespace
}  // namespace lumenar::reports::test
