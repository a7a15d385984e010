// The sold-items browser as the running program shows it: the tables hub's
// "Itens da venda" opens it on today's sale lines and it renders.
#include "platform/db/statement.h"
#include "sales/itensvda/formitensvda.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

TEST(ItensvdaRender, FromTheTablesHub) {
  lumenar::test::TestDatabase file;
  demoDatabase(file, 50, [](db::Transaction& tr) {
    db::execute(tr,
                "insert into itenspedido (pedido, produto, qtde, unitario, total, vd, codcli, vendedor, codpagto, "
                "datavenda, empresa, devolucao) select first 6 90001, p.codigo, 2, p.valor1, 2 * p.valor1, 'V', "
                "(select min(codigo) from clientes), (select min(cod) from vendedor), (select min(codigo) from "
                "condpagto), current_date, 1, 0 from produtos p order by p.codigo");
  });
  DemoProgram demo;
  demo.logIn();
  const std::filesystem::path png = lumenar::test::scratchDir() / "itensvda.png";
  demo.renderFromTablesHub<TFormitensvda>("menuitensvda", png, 3000, [](TFormitensvda& w) {
    EXPECT_EQ(w.caption(), "Itens dos Pedidos de venda");
    EXPECT_GE(w.itens.recordCount(), 6) << "today's lines, the demo's and these";
  });
}

}  // namespace
}  // namespace lumenar::sales::test
