// The deliveries control as the running program shows it: the tables hub's
// "Controle de entrega" opens it, a load is listed and it renders.
#include "core/state.h"
#include "platform/db/statement.h"
#include "sales/entrega/formentrega.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

TEST(EntregaRender, FromTheTablesHub) {
  lumenar::test::TestDatabase file;
  demoDatabase(file, 50, [](db::Transaction& tr) {
    // min(codigo) without a group gives one row, so exactly one quote is added, for the client
    // with the lowest code; the second statement gives it the first three products, ten of each.
    db::execute(tr,
                "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, empresa, dtorca, emissao) "
                "select 90001, 'P', 'O', 'R', 1, min(codigo), 1, current_date, current_date from clientes");
    db::execute(tr,
                "insert into itensorca (orcamento, produto, qtde, unitario, total, vd, empresa) select first 3 90001, "
                "codigo, 10, valor1, 10 * valor1, 'V', 1 from produtos order by codigo");
  });
  DemoProgram demo;
  demo.logIn();
  core::Session& s = demo.session();
  const std::filesystem::path png = lumenar::test::scratchDir() / "entrega.png";
  demo.renderFromTablesHub<TFormentrega>("Itensdeentrega1", png, 3000, [&](TFormentrega& w) {
    EXPECT_EQ(w.caption(), "Controle de Entregas");
    EXPECT_EQ(w.carrega.pages.activePage(), &w.carrega.tslista);
    EXPECT_TRUE(w.carrega.localizar.userClick()) << "every document of any client";
    ASSERT_TRUE(w.carrega.lista.locate("PEDIDO", db::Value{std::int64_t{90001}}));
    // recNo counts from 1 and the grid's rows from 0, hence the minus one.
    EXPECT_TRUE(w.carrega.gridlista.userDblClickRow(w.carrega.lista.recNo() - 1));
    // The double click toggles the mark; on a row not yet marked it writes "C-" and the terminal's
    // name, the form used for a load.
    EXPECT_EQ(w.carrega.lista.fieldByName("SELECIONA").asString(), "C-" + s.state.vterminal);
  });
}

}  // namespace
}  // namespace lumenar::sales::test
