// The purchase window as the running program shows it: "Compras" on the main
// menu, the hub's "F3-Editar" on a purchase of three lines, and the window
// drawn offscreen on its list, on "Editar item" and with the instalments.
#include "core/data/conexao.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "registrations/purchases/formitenscpa.h"
#include "registrations/purchases/frmcompras.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/sales/demo_program.h"

namespace lumenar::registrations::test {
namespace {

using sales::test::DemoProgram;
using sales::test::inkPixels;

TEST(ComprasRender, FromTheMenuThroughTheHub) {
  lumenar::test::TestDatabase file;
  sales::test::demoDatabase(file, 50, [](db::Transaction& tr) {
    db::execute(tr,
                "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, empresa, dtorca, entrega, vc01, vl01) "
                "select 90001, 'C', 'C', 'R', 1, min(codigo), 1, current_date, current_date, current_date, 120 "
                "from fornecedor");
    db::execute(tr,
                "insert into itensorca (orcamento, produto, qtde, unitario, total, vd, empresa) select first 3 90001, "
                "codigo, 10, custo, 10 * custo, 'C', 1 from produtos order by codigo");
  });
  DemoProgram demo;
  demo.logIn();
  core::Session& s = demo.session();
  auto* hub = demo.application.findForm<sales::TFrmpendentes>("TFrmpendentes");
  auto* compras = demo.application.findForm<TFrmcompras>("TFrmcompras");
  ASSERT_NE(compras, nullptr) << "built at the menu's first opening";
  std::vector<std::filesystem::path> pngs;
  auto save = [&](const char* name) {
    pngs.push_back(lumenar::test::scratchDir() / name);
    demo.windows.savePng(*compras, pngs.back().string());
  };
  demo.application.setModalHandler("TFrmcompras", [&](forms::Form&) {
    EXPECT_EQ(compras->caption(), "Compras");
    EXPECT_EQ(compras->headerCode(), 90001);
    EXPECT_EQ(compras->qitensorca.recordCount(), 3);
    EXPECT_FALSE(compras->nomefor.text().empty());
    save("compras.png");
    EXPECT_TRUE(compras->pgitens.userSelectPage(compras->tseditar));
    save("compras-editar-item.png");
    EXPECT_TRUE(compras->pgitens.userSelectPage(compras->tsitens));
    EXPECT_TRUE(compras->pgvencto.userSelectPage(compras->tsvencto1));
    EXPECT_TRUE(compras->Pgclass.userSelectPage(compras->tsdetalhe));
    save("compras-vencimento1.png");
    compras->close();
  });
  demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    EXPECT_EQ(hub->caption(), "Orçamentos de compra pendentes");
    ASSERT_TRUE(hub->btnpesquisa.userClick());
    ASSERT_TRUE(hub->qorcamento.locate("CODIGO", db::Value{std::int64_t{90001}}));
    ASSERT_TRUE(hub->BitBtn4.userClick());
    hub->close();
  });
  ASSERT_TRUE(s.menu1->bt2.userClick());
  ASSERT_EQ(pngs.size(), 3u);
  for (const std::filesystem::path& png : pngs) {
    QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull()) << png;
    EXPECT_EQ(img.width(), 791) << png;
    EXPECT_GT(inkPixels(img), 2000) << png << " looks blank";
  }
  EXPECT_NO_THROW(demo.dialogs.verifyAllConsumed());
}

// The demo's open purchase, opened from the hub and left by each way out
// (Esc, "Sair", the close box): its lines make its total, and looking at it
// writes nothing.
TEST(ComprasRender, TheDemoPurchaseHasItsLinesAndLookingAtItWritesNothing) {
  lumenar::test::TestDatabase file;
  sales::test::demoDatabase(file, 50);
  DemoProgram demo;
  demo.logIn();
  core::Session& s = demo.session();
  db::Transaction& tr = s.conexao.IB_TVKTAB;
  const std::int64_t code = db::toInt64(
      db::selectValue(tr, "select first 1 codigo from orcamento where vo='C' and tipo='C' order by codigo"));
  const std::string headerSql =
      "select total || '|' || coalesce(totalliq, '-') || '|' || coalesce(desconto, '-') || '|' || vl01 || '|' || "
      "vl02 || '|' || vl03 || '|' || coalesce(vc01, '-') from orcamento where codigo=:c";
  const std::string linesSql =
      "select list(codigo || ':' || qtde || 'x' || unitario || '=' || total || vd, ' ') from itensorca where "
      "orcamento=:c";
  const std::string header = db::toText(db::selectValue(tr, headerSql, {{"c", code}}));
  const std::string lines = db::toText(db::selectValue(tr, linesSql, {{"c", code}}));
  EXPECT_EQ(db::toText(db::selectValue(tr, "select sum(i.total) || '=' || max(o.total) from itensorca i join orcamento o "
                                            "on o.codigo=i.orcamento where i.orcamento=:c and i.vd='C'",
                                       {{"c", code}})),
            "3600.00=3600.00")
      << "the lines make the total";
  auto* hub = demo.application.findForm<sales::TFrmpendentes>("TFrmpendentes");
  auto* compras = demo.application.findForm<TFrmcompras>("TFrmcompras");
  struct Way {
    const char* what;
    std::function<void()> leave;
  } const ways[] = {
      {"Esc", [&] { EXPECT_TRUE(compras->userKeyDown(forms::VK_ESCAPE)); }},
      {"Sair", [&] { EXPECT_TRUE(compras->btsair.userClick()); }},
      {"the close box", [&] { compras->userClose(); }},
  };
  db::Database second("second");
  second.setDatabaseName(file.path());
  second.open();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    bool shown = false;
    demo.application.setModalHandler("TFrmcompras", [&](forms::Form&) {
      shown = true;
      EXPECT_EQ(compras->headerCode(), code);
      EXPECT_GT(compras->qitensorca.recordCount(), 0);
      EXPECT_TRUE(compras->pgitens.userSelectPage(compras->tseditar));
      EXPECT_TRUE(compras->pgitens.userSelectPage(compras->tsitens));
      way.leave();
      EXPECT_NE(compras->modalResult(), forms::ModalResult::None) << "the purchase is left";
      if (compras->modalResult() == forms::ModalResult::None) compras->close();
    });
    demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
      ASSERT_TRUE(hub->btnpesquisa.userClick());
      ASSERT_TRUE(hub->qorcamento.locate("CODIGO", db::Value{code}));
      ASSERT_TRUE(hub->BitBtn4.userClick());
      hub->close();
    });
    ASSERT_TRUE(s.menu1->bt2.userClick());
    ASSERT_TRUE(shown);
    EXPECT_EQ(db::toText(db::selectValue(second.defaultTransaction(), headerSql, {{"c", code}})), header);
    EXPECT_EQ(db::toText(db::selectValue(second.defaultTransaction(), linesSql, {{"c", code}})), lines);
  }
  EXPECT_NO_THROW(demo.dialogs.verifyAllConsumed());
}

// The hub's "Itens da compra" on the demo purchases, drawn on both pages.
TEST(ComprasRender, ThePurchaseItemsBrowserFromTheHub) {
  lumenar::test::TestDatabase file;
  sales::test::demoDatabase(file, 50, [](db::Transaction&) {});
  DemoProgram demo;
  demo.logIn();
  core::Session& s = demo.session();
  std::vector<std::filesystem::path> pngs;
  demo.application.setModalHandler(TFormitenscpa::kFormName, [&](forms::Form& f) {
    auto& browser = dynamic_cast<TFormitenscpa&>(f);
    EXPECT_GT(browser.itens.recordCount(), 0) << "the entered demo purchase's items";
    pngs.push_back(lumenar::test::scratchDir() / "itenscpa.png");
    demo.windows.savePng(browser, pngs.back().string());
    EXPECT_TRUE(browser.frameitenscpa.userSelectPage(browser.tsitens));
    EXPECT_GT(s.conexao.itenscompra.fieldByName("CODIGO").asInt64(), 0) << "the listed item in hand";
    pngs.push_back(lumenar::test::scratchDir() / "itenscpa-item.png");
    demo.windows.savePng(browser, pngs.back().string());
    browser.close();
  });
  ASSERT_TRUE(s.tableEntries.count("menuitenscpaClick"));
  s.tableEntries.at("menuitenscpaClick")();
  ASSERT_EQ(pngs.size(), 2u);
  for (const std::filesystem::path& png : pngs) {
    QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull()) << png;
    EXPECT_EQ(img.width(), 796) << png;
    EXPECT_GT(inkPixels(img), 2000) << png << " looks blank";
  }
}

}  // namespace
}  // namespace lumenar::registrations::test
