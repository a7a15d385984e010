#pragma once
// The tables hub of TablesTest with its utilities installed, and a step that
// picks one entry on the shown hub and closes it again.
#include "core/tables/install.h"
#include "core/tables/tabela.h"
#include "tests/core/tables/tables_fixture.h"

namespace lumenar::core::test {

class HubUtilityTest : public TablesTest {
 protected:
  TFormtabela* hub = nullptr;

  void SetUp() override {
    TablesTest::SetUp();
    hub = &app.createForm<TFormtabela>(session);
    session.Formtabela = hub;
    installTablesWindows(session);
  }

  // The bar is hidden again once the utility is done.
  void choose(const char* entry) {
    use<TFormtabela>(*hub, [&](TFormtabela& h) {
      ASSERT_TRUE(h.entry(entry)->enabled()) << entry;
      ASSERT_TRUE(h.entry(entry)->userClick()) << entry;
      EXPECT_FALSE(h.pro1.visible());
      ASSERT_TRUE(h.entry("Sair1")->userClick());
    });
  }
};

}  // namespace lumenar::core::test
