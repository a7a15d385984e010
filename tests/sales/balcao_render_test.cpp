// The counter sale as the running program shows it: the demo user opens
// "Vendas", chooses "F5-Venda balcão", presses F2, scans three products and
// finishes the sale with F6; and a sale paid at the counter that the cash desk
// is then asked to receive again.
#include <algorithm>

#include "core/data/conexao.h"
#include "finance/cash/formcaixa.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/report/preview/preview.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"
#include "tests/sales/demo_program.h"

namespace lumenar::sales::test {
namespace {

TEST(BalcaoRender, ThreeScannedLinesFromTheHubsCounterRadio) {
  lumenar::test::TestDatabase file;
  demoDatabase(file, 200);
  DemoProgram demo;
  demo.dialogs.setAcceptUnscriptedMessages(true);
  demo.logIn();
  auto* hub = demo.application.findForm<TFrmpendentes>("TFrmpendentes");
  auto* balcao = demo.application.findForm<TFormbalcao>("TFormbalcao");
  ASSERT_NE(balcao, nullptr) << "built at the menu's first opening";

  const std::filesystem::path png = lumenar::test::scratchDir() / "balcao.png";
  // The finish prints the sale: its preview is closed as the user would.
  int previews = 0;
  demo.application.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
    ++previews;
    p.close();
  });
  demo.application.setModalHandler("TFormbalcao", [&](forms::Form&) {
    EXPECT_EQ(balcao->caption(), "Venda direta");
    EXPECT_TRUE(balcao->saleOpen());
    for (const char* code : {"2001420000012", "2001420000029", "3*2001420000036"}) {
      ASSERT_TRUE(balcao->codbar.setFocus());
      balcao->codbar.setText(code);
      ASSERT_TRUE(balcao->userKeyDown(forms::VK_RETURN));
    }
    EXPECT_EQ(balcao->venda.qitensorca.recordCount(), 3);
    demo.windows.savePng(*balcao, png.string());
    // The README's road runs to a confirmed sale and the next one.
    const std::int64_t sale = demo.session().conexao.orcamento.fieldByName("CODIGO").asInt64();
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
    EXPECT_GT(balcao->sales.vultimavenda, 0);
    EXPECT_EQ(previews, 1) << "the confirmed sale's print";
    EXPECT_TRUE(balcao->saleOpen());
    EXPECT_NE(demo.session().conexao.orcamento.fieldByName("CODIGO").asInt64(), sale);
    ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
  });
  demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
    ASSERT_TRUE(hub->vbalcao.userClick());
    ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
    hub->close();
  });
  ASSERT_TRUE(demo.session().menu1->bt1.userClick());
  QImage img(QString::fromStdString(png.string()));
  ASSERT_FALSE(img.isNull());
  EXPECT_GE(img.width(), 780);
  EXPECT_GT(inkPixels(img), 4000) << png << " looks blank";
}

// Money taken at the counter is counted once. The title of a sale paid on
// the spot is settled at once when its portfolio settles at once; in a
// portfolio the bank settles it stays open, and the cash desk refuses to
// receive it again. Either way the sale has one cash entry.
TEST(BalcaoRender, ASalePaidAtTheCounterIsNotReceivedAgainAtTheCashDesk) {
  struct Case {
    const char* name;
    bool bankPortfolio;  // "Venda à vista" collected by the bank's portfolio (BAIXAR 'N')
    const char* refusal;
    bool settled;
  } const cases[] = {
      {"own portfolio", false, "Conta já baixada ou não foi selecionado pedido", true},
      {"bank portfolio", true, "já foi recebido no caixa e fica em aberto", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lumenar::test::TestDatabase file;
    demoDatabase(file, 50, [&](db::Transaction& tr) {
      db::execute(tr, "update configura set o014='N', o056='N'");
      if (c.bankPortfolio)
        db::execute(tr,
                    "update condpagto set carteira=(select max(codigo) from carteira where baixar='N'), "
                    "banco=(select max(banco) from carteira where baixar='N') where nome='Venda à vista'");
    });
    DemoProgram demo;
    demo.dialogs.setAcceptUnscriptedMessages(true);
    demo.logIn();
    auto* hub = demo.application.findForm<TFrmpendentes>("TFrmpendentes");
    auto* balcao = demo.application.findForm<TFormbalcao>("TFormbalcao");
    auto* desk = demo.application.findForm<finance::TFormcaixa>("TFormcaixa");
    db::Transaction& tr = demo.session().conexao.IB_TVKTAB;
    demo.application.setModalHandler(report::preview::ReportPreview::kFormName, [](forms::Form& p) { p.close(); });
    bool classified = false;
    demo.application.setModalHandler("TFrmRecebeCx", [&](forms::Form& d) {
      classified = true;
      d.close();
    });
    std::int64_t pedido = 0;
    demo.application.setModalHandler("TFormcaixa", [&](forms::Form&) {
      desk->vpedido.setText(std::to_string(pedido));
      ASSERT_TRUE(desk->btnpesquisar.userClick());
      ASSERT_EQ(desk->qreceber.recordCount(), 1);
      ASSERT_TRUE(desk->BitBtn18.userClick());
      ASSERT_TRUE(desk->btnbaixa.userClick());
      desk->close();
    });
    demo.application.setModalHandler("TFormbalcao", [&](forms::Form&) {
      ASSERT_TRUE(balcao->codbar.setFocus());
      balcao->codbar.setText("2001420000012");
      ASSERT_TRUE(balcao->userKeyDown(forms::VK_RETURN));
      ASSERT_TRUE(balcao->userKeyDown(forms::VK_F6));
      pedido = db::toInt64(db::selectValue(tr, "select max(pedido) from contarec"));
      ASSERT_TRUE(balcao->btcaixa.userClick());
      ASSERT_TRUE(balcao->userKeyDown(forms::VK_F9));
    });
    demo.application.setModalHandler("TFrmpendentes", [&](forms::Form&) {
      ASSERT_TRUE(hub->vbalcao.userClick());
      ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
      hub->close();
    });
    ASSERT_TRUE(demo.session().menu1->bt1.userClick());
    ASSERT_GT(pedido, 0);
    const std::int64_t title =
        db::toInt64(db::selectValue(tr, "select max(codigo) from contarec where pedido=:p", {{"p", pedido}}));
    // The refusal names the title it refuses.
    const std::string refusal =
        c.bankPortfolio ? "O título " + std::to_string(title) + " " + c.refusal : std::string(c.refusal);
    const std::vector<std::string> messages = demo.dialogs.texts(forms::DialogKind::Message);
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [&](const std::string& m) { return m.rfind(refusal, 0) == 0; }))
        << testing::PrintToString(messages);
    EXPECT_FALSE(classified) << "the cash desk must not take the money again";
    EXPECT_EQ(db::toInt64(db::selectValue(tr, "select count(*) from caixa where registro=:t", {{"t", title}})), 1)
        << "one cash entry for the money";
    EXPECT_EQ(db::isNull(db::selectValue(tr, "select baixa from contarec where codigo=:t", {{"t", title}})),
              !c.settled);
    EXPECT_EQ(db::toInt64(db::selectValue(tr, "select count(*) from contarec where selecionai is not null")), 0)
        << "the refusal clears the marks";
  }
}

}  // namespace
}  // namespace lumenar::sales::test
