// The sold-items browser as the running program shows it: the tables hub's
// "Itens da venda" opens it on today's sale lines and it renders.
#include "core/state.h"
#include "core/tables/tabela.h"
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
  core::Session& s = demo.session();
  const std::filesystem::path png = lumenar::test::scratchDir() / "itensvda.png";
  bool shown = false;
  demo.application.setModalHandler(TFormitensvda::kFormName, [&](forms::Form& f) {
    auto& w = dynamic_cast<TFormitensvda&>(f);
    shown = true;
    EXPECT_EQ(w.caption(), "Itens dos Pedidos de venda");
    EXPECT_GE(w.itens.recordCount(), 6) << "today's lines, the demo's and these";
    demo.windows.savePng(w, png.string());
    w.close();
  });
  demo.application.setModalHandler("TFormtabela", [&](forms::Form&) {
    ASSERT_TRUE(s.Formtabela->entry("menuitensvda")->userClick());
    s.Formtabela->close();
  });
  s.Formtabela->showModal();
  ASSERT_TRUE(shown);
  QImage img(QString::fromStdString(png.string()));
  ASSERT_FALSE(img.isNull());
  EXPECT_GE(img.width(), 780);
  EXPECT_GT(inkPixels(img), 3000) << png << " looks blank";
}

}  // namespace
}  // namespace lumenar::sales::test
