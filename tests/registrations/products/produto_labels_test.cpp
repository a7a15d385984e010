// Shelf labels and listings from the products window: the label counts, the
// GRAFICO rows of each terminal, the label-printer files and the requests the
// layouts receive.
#include <filesystem>

#include "core/labels/shelf_labels.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "reports/stock/requests.h"
#include "tests/registrations/products/produto_fixture.h"

namespace lumenar::registrations::test {
namespace {

using forms::DialogResult;

// Clicks the label and listing buttons of an open products window, then compares the rows left in
// GRAFICO, the files on disk and the requests handed over. SetUp seeds the pending copies; the
// window writes rows under the terminal's name and, where a layout is installed, passes it a
// request that reads them back. Layouts exist only once installLayouts has run, so a test can also
// click without them. Dialog answers must be queued before the click that uses them.
class LabelsTest : public ProductsTest {
 protected:
  // One entry per call of a layout, in click order, so the sizes also count how often the window
  // reached a layout.
  std::vector<reports::ProductLabelsRequest> prints;
  std::vector<reports::RelestoqueRequest> listings;
  std::vector<reports::RelestoquetotRequest> totals;

  void SetUp() override {
    ProductsTest::SetUp();
    // Emptied first, so that the .dat files a test finds can only come from its own clicks.
    std::filesystem::remove_all(mapPath(R"(c:\etq)"));
    // The name GRAFICO rows are written under; rows("CAIXA1") reads them back.
    state.vterminal = "CAIXA1";
    // 1 waits three labels, 2 two, 5 marked by a price change, 4 on a control without row.
    exec("update produtos set etiqueta=3, controle=1 where codigo=1");
    // Only control 1 is inserted below, so control 77 has no row. An inner join on CONTROLE would
    // lose these two copies and count 3 instead of 5.
    exec("update produtos set etiqueta=2, controle=77 where codigo=2");
    // A mark, not a quantity: the row lists expected below hold only 3 + 2 copies.
    exec("update produtos set etiqueta=9999 where codigo=5");
    exec("insert into controle (codigo, nome) values (1, 'P')");
    // Another terminal's rows stay apart.
    exec("insert into grafico (usuario, vl3) values ('CAIXA2', 8)");
  }
  void TearDown() override {
    std::filesystem::remove_all(mapPath(R"(c:\etq)"));
    ProductsTest::TearDown();
  }
  // The hooks capture this fixture, so they must not be called once it is gone.
  void installLayouts() {
    session.reports.etiquetas = [this](const reports::ProductLabelsRequest& p) { prints.push_back(p); };
    session.reports.relestoque = [this](const reports::RelestoqueRequest& p) { listings.push_back(p); };
    session.reports.relestoquetot = [this](const reports::RelestoquetotRequest& p) { totals.push_back(p); };
  }
  // The inner select sorts before list() joins the values, which keeps the text stable: three
  // copies of product 1 and two of product 2 read "1,1,1,2,2". A terminal without rows gives an
  // empty text.
  std::string rows(const char* terminal) {
    return text(
        "select list(vl3, ',') from (select vl3 from grafico where usuario=:t order by vl3)", {{"t", std::string(terminal)}});
  }
};

// Three clicks in the same window, each with the questions of its own model. Five rows remain
// after the third click, not fifteen, because each click replaces the terminal's rows.
TEST_F(LabelsTest, EtiquetaWritesOneRowPerCopyForThisTerminalAndHandsTheModelOver) {
  installLayouts();
  TFormproduto& f = open();
  // Model 3: a price, table 4 cash, no term price. Model 7: 40 mm per copy (3 + 2).
  dialogs.expectInput("3", "Modelo 1 ao 18")
      .expectQuestion("Imprimir preço ?", DialogResult::Yes)
      .expectInput("4", "Tabela Vista")
      .expectInput("0", "Tabela Prazo (0 pra omitir tabela)");
  ASSERT_TRUE(f.BitBtn14.userClick());
  dialogs.expectInput("7", "Modelo 1 ao 18");
  ASSERT_TRUE(f.BitBtn14.userClick());
  dialogs.expectInput("17", "Modelo 1 ao 18").expectInput("001 - lote 9", "Lote/Fabricação");
  ASSERT_TRUE(f.BitBtn14.userClick());
  // Asserted rather than expected, as the indexes below would otherwise run past the end.
  ASSERT_EQ(prints.size(), 3u);
  EXPECT_EQ(prints[0].model, 3);
  EXPECT_EQ(prints[0].priceSwitch, "s");
  EXPECT_EQ(prints[0].cashTable, 4);
  EXPECT_EQ(prints[0].termTable, 0);
  EXPECT_EQ(prints[0].logoFile, "") << "no logo file: the label prints without it";
  EXPECT_EQ(prints[1].priceSwitch, "") << "model 7 asks no price";
  EXPECT_EQ(prints[2].lotText, "001 - lote 9");
  // The query takes a single parameter, the terminal, and so picks out this terminal's rows.
  ASSERT_EQ(prints[2].rows.params.size(), 1u);
  EXPECT_EQ(db::toText(prints[2].rows.params[0].second), "CAIXA1");
  // Model 3 was answered Yes, so "n" shows that a later model resets the choice.
  EXPECT_EQ(regs.products.vetqpreco, "n") << "the last model asked no price";
  EXPECT_EQ(rows("CAIXA1"), "1,1,1,2,2") << "the rows replaced, not added to";
  EXPECT_EQ(rows("CAIXA2"), "8");
  // Every copy joins its product, a control without row included.
  EXPECT_EQ(text("select count(*) from (" + prints[2].rows.sql + ")", prints[2].rows.params), "5");

  // A model outside 1..18 or not a number writes nothing.
  exec("delete from grafico where usuario='CAIXA1'");
  // 19 and 0 sit just outside the two ends of the range and "x" is no number. The rows were
  // deleted first, so anything written by a refused model would show.
  for (const char* bad : {"19", "x", "0"}) {
    dialogs.expectInput(bad, "Modelo 1 ao 18").expectMessage("Modelo não defindo");
    ASSERT_TRUE(f.BitBtn14.userClick());
  }
  EXPECT_EQ(rows("CAIXA1"), "");
  EXPECT_EQ(prints.size(), 3u);
}

// No layout is installed on purpose: models 4 and 5 write a file and need none, while model 6
// needs one and ends in the message.
TEST_F(LabelsTest, ModelsFourAndFiveWriteTheLabelPrinterFile) {
  TFormproduto& f = open();
  dialogs.expectInput("4").expectQuestion("Imprimir preço ?", DialogResult::Yes).expectInput("2", "Tabela Vista");
  ASSERT_TRUE(f.BitBtn14.userClick());
  dialogs.expectInput("5");
  ASSERT_TRUE(f.BitBtn14.userClick());
  EXPECT_TRUE(std::filesystem::exists(mapPath(R"(c:\etq\etipdv001.dat)")));
  EXPECT_TRUE(std::filesystem::exists(mapPath(R"(c:\etq\etipdv002.dat)")));
  // Without the layouts the other models say so, after writing their rows.
  dialogs.expectInput("6").expectMessage(core::kWindowNotAvailable);
  ASSERT_TRUE(f.BitBtn14.userClick());
  EXPECT_EQ(rows("CAIXA1"), "1,1,1,2,2");
}

TEST_F(LabelsTest, NovaQtdClearsTheCountsButKeepsThePriceMarks) {
  TFormproduto& f = open();
  dialogs.expectMessage("Nova seleção preparada");
  ASSERT_TRUE(f.BitBtn10.userClick());
  // Counts become 0 and not null: the condition on null would drop a nulled product from the text.
  EXPECT_EQ(text("select list(codigo||':'||etiqueta, ' ') from produtos where etiqueta is not null and codigo in (1,2,5)"),
            "1:0 2:0 5:9999");
}

// Four clicks, of which two reach a layout: the second gives the plain listing and the fourth the
// totals. The first finds no layout and the third is stopped by its table number.
TEST_F(LabelsTest, ListagemHandsTheListToTheListings) {
  TFormproduto& f = open();
  dialogs.expectQuestion("Totalizar o estoque ?", DialogResult::No)
      .expectQuestion("Imprimir valores ?", DialogResult::Yes)
      .expectMessage(core::kWindowNotAvailable);
  ASSERT_TRUE(f.BitBtn8.userClick());
  // Installed only after the first click, which had to find nothing to call.
  installLayouts();
  ASSERT_TRUE(search("Cimento"));
  // Comes out as byNcm in the request of the next click.
  f.vcf.setChecked(true);
  dialogs.expectQuestion("Totalizar o estoque ?", DialogResult::No).expectQuestion("Imprimir valores ?", DialogResult::No);
  ASSERT_TRUE(f.BitBtn8.userClick());
  dialogs.expectQuestion("Totalizar o estoque ?", DialogResult::Yes).expectInput("7", "Tabela")
      .expectMessage("Tabela de preço inválida: digite um número de 1 a 6.");
  ASSERT_TRUE(f.BitBtn8.userClick());
  dialogs.expectQuestion("Totalizar o estoque ?", DialogResult::Yes).expectInput("3", "Tabela");
  ASSERT_TRUE(f.BitBtn8.userClick());
  ASSERT_EQ(listings.size(), 1u);
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_TRUE(listings[0].byNcm);
  EXPECT_FALSE(listings[0].showValues);
  // The listings read the list as it stands: the search's statement and values.
  EXPECT_EQ(listings[0].rows.sql, f.qproduto.sql().text());
  // Runs the captured statement with its captured values; it must return as many records as the
  // grid holds.
  EXPECT_EQ(text("select count(*) from (" + listings[0].rows.sql + ")", listings[0].rows.params),
            std::to_string(f.qproduto.recordCount()));
  EXPECT_EQ(totals[0].priceTable, "3");
  EXPECT_EQ(regs.products.vtabelabase, "3");
}

}  // namespace
}  // namespace lumenar::registrations::test
