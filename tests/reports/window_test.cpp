// The reports window: menus follow the authenticated user's rights, items
// reach their panel or say they are not available, idle items are disabled,
// panels open on their page from their defaults, "Sair" leaves the bare
// menu, closing hides the pages, and the main menu's buttons reach it.
#include "core/state.h"
#include "reports/install.h"
#include "reports/panels/cheques.h"
#include "reports/panels/filters.h"
#include "reports/panels/forecast.h"
#include "reports/report_menu.h"
#include "reports/report_pages.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

class WindowTest : public ReportsTest {};

TEST_F(WindowTest, MenusFollowTheAuthenticatedUsersRights) {
  struct Case {
    std::int64_t user;
    bool estoque, financeiro, administrativos, comissao;
  } const cases[] = {{kAdmin, true, true, true, true}, {kClerk, false, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    logIn(c.user);
    // Someone else's name in the login box changes nothing.
    login->vnusuario.setText(c.user == kAdmin ? "3-Carla Caixa" : "1-Ana Admin");
    use([&](TFormrelatorios& w) {
      EXPECT_EQ(w.item("Estoque1")->enabled(), c.estoque);
      EXPECT_EQ(w.item("Financeiro1")->enabled(), c.financeiro);
      EXPECT_EQ(w.item("Administrativos1")->enabled(), c.administrativos);
      EXPECT_EQ(w.item("Comissoporvendas1")->enabled(), c.comissao);
      EXPECT_TRUE(w.item("Contabilidade1")->enabled());
      EXPECT_TRUE(w.item("Sair1")->enabled());
    });
  }
  // Each flag of the commission pair alone is not enough.
  for (const char* missing : {"O036", "O042"}) {
    SCOPED_TRACE(missing);
    exec("update vendedor set o036='S', o042='S' where cod=1");
    exec(std::string("update vendedor set ") + missing + "='N' where cod=1");
    logIn(kAdmin);
    use([&](TFormrelatorios& w) { EXPECT_FALSE(w.item("Comissoporvendas1")->enabled()); });
  }
  // A right changed while the program runs holds from the next opening.
  logIn(kClerk);
  use([&](TFormrelatorios& w) { EXPECT_FALSE(w.item("Estoque1")->enabled()); });
  exec("update vendedor set o006='S' where cod=" + std::to_string(kClerk));
  use([&](TFormrelatorios& w) { EXPECT_TRUE(w.item("Estoque1")->enabled()); });
}

TEST_F(WindowTest, ItemsOpenTheirPanelSayNotAvailableOrStayDisabled) {
  use([&](TFormrelatorios& w) {
    for (const ReportMenuEntry& e : reportMenuEntries()) {
      forms::MenuItem* item = w.item(e.componentName());
      ASSERT_NE(item, nullptr) << e.componentName();
      EXPECT_EQ(item->caption(), e.caption);
      if (e.kind == MenuKind::Idle) {
        EXPECT_FALSE(item->enabled()) << e.componentName();
      }
    }
    EXPECT_EQ(w.pgrel.pageCount(), 39);
    EXPECT_FALSE(w.pgrel.visible());
    // Every item with a report of its own reaches its panel or prints.
    for (const ReportMenuEntry& e : reportMenuEntries()) {
      if (e.kind == MenuKind::Item) {
        EXPECT_TRUE(w.hasOpener(e.handler)) << e.handler;
      }
    }

    const std::pair<const char*, int> panels[] = {{"ReceitasDespesas1", kPagePrevisao},
                                                  {"Financeiro3", kPagePrevisao},
                                                  {"Comissoporvendas1", kPageComissao},
                                                  {"Relaodecheques1", kPageCheques},
                                                  {"Vendas2", kPagePlanilha},
                                                  {"Compras2", kPagePlanilha}};
    for (const auto& [item, page] : panels) {
      SCOPED_TRACE(item);
      ASSERT_TRUE(w.item(item)->userClick());
      EXPECT_TRUE(w.pgrel.visible());
      EXPECT_EQ(w.pgrel.activePageIndex(), page);
      EXPECT_TRUE(w.panel(page).visible());
    }
    EXPECT_EQ(w.panel(kPagePrevisao).caption(), "Centro de Custo");
    EXPECT_EQ(w.page(kPagePlanilha).caption(), "Planilha de Compras");
    ASSERT_TRUE(w.item("Relaodecheques1")->userClick());
    ASSERT_TRUE(w.cheques->BitBtn8.userClick());
    EXPECT_FALSE(w.pgrel.visible());
    EXPECT_FALSE(w.panel(kPageCheques).visible());
  });
}

TEST_F(WindowTest, APanelOpenedTwiceStartsFromItsDefaults) {
  use([&](TFormrelatorios& w) {
    ForecastPanel& f = *w.forecast;
    ASSERT_TRUE(w.item("ReceitasDespesas1")->userClick());
    ASSERT_TRUE(f.nbanco.userSelectText("Banco D'Avila"));
    ASSERT_TRUE(f.dbnterminal.userSelectText("03-D'Avila"));
    f.edncli.setText("000100-Cliente D'Avila");
    f.op12.setChecked(true);
    f.op15.setChecked(true);
    f.ini.setDate(makeDate(2020, 1, 1));
    ASSERT_TRUE(w.forecast->BitBtn2.userClick());
    ASSERT_TRUE(w.item("ReceitasDespesas1")->userClick());
    EXPECT_EQ(f.nbanco.itemIndex(), -1);
    EXPECT_EQ(db::toInt64(f.nbanco.keyValue()), 99999);
    EXPECT_EQ(f.dbnterminal.itemIndex(), -1);
    EXPECT_EQ(f.edncli.text(), "");
    EXPECT_FALSE(f.op12.checked());
    EXPECT_FALSE(f.op15.checked());
    EXPECT_EQ(f.ini.date(), addDays(today(), -30));
    EXPECT_EQ(f.fim.date(), today());
    // The key 99999 adds no filter.
    const ForecastInput in = f.input();
    EXPECT_FALSE(in.banco);
    EXPECT_TRUE(in.terminal.empty());
    EXPECT_FALSE(in.party);
  });
}

TEST_F(WindowTest, ClosingHidesThePagesAndTheMainMenuReachesTheWindow) {
  int shown = 0;
  app.setModalHandler("TFormrelatorios", [&](forms::Form& f) {
    auto& w = dynamic_cast<TFormrelatorios&>(f);
    ++shown;
    if (shown == 1) {
      EXPECT_FALSE(w.pgrel.visible());
      EXPECT_EQ(w.forecast->ini.date(), today());
      ASSERT_TRUE(w.item("Relaodecheques1")->userClick());
    } else {
      // "Contabilidade" opens on the inventory page; the cheques page is gone.
      EXPECT_TRUE(w.pgrel.visible());
      EXPECT_EQ(w.pgrel.activePageIndex(), 38);
    }
    w.close();
  });
  window->forecast->ini.setDate(makeDate(2020, 1, 1));
  session.menuWindows.relatorios();
  session.menuWindows.contabilidade();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(session.reportsState, &reports);
}

// The period prompts take two real dates around one "-", blanks optional,
// the second not before the first; a bad answer or Cancel runs nothing.
TEST_F(WindowTest, PeriodPromptsReadTwoDatesInOrder) {
  struct Case {
    std::optional<std::string> typed;  // nothing: Cancel
    bool valid;
  } const cases[] = {{"01/03/2024 - 31/03/2024", true}, {"01/03/2024-31/03/2024", true},
                     {"31/02/2024 - 01/03/2024", false}, {"01/04/2024 - 01/03/2024", false},
                     {"", false}, {"01/03/2024", false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.value_or("cancel"));
    if (c.typed) {
      dialogs.expectInput(*c.typed, "Data");
      if (!c.valid) dialogs.expectMessage("Período inválido: informe como 01/03/2024 - 31/03/2024");
    } else {
      dialogs.expectInputCancel("Data");
    }
    const auto period = askPeriod(session, "Período", "Data", periodText(makeDate(2024, 1, 1), makeDate(2024, 1, 1)));
    ASSERT_EQ(period.has_value(), c.valid);
    if (period) {
      EXPECT_EQ(period->from, makeDate(2024, 3, 1));
      EXPECT_EQ(period->to, makeDate(2024, 3, 31));
    }
  }
  EXPECT_TRUE(periodInOrder(session, makeDate(2024, 3, 1), makeDate(2024, 3, 1)));
  dialogs.expectMessage("A data final é anterior à data inicial");
  EXPECT_FALSE(periodInOrder(session, makeDate(2024, 3, 2), makeDate(2024, 3, 1)));
}

}  // namespace
}  // namespace lumenar::reports::test
