// Each registration window opened first thing in a fresh session, from the
// tables hub as the user does: no window leans on another having been shown
// before it (the lists one window shares with others hold their own text from
// the start), and the carrier's and the company's city and state show from
// their own rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registers/registro.h"
#include "core/tables/tabela.h"
#include "core/tables/tabela_menu.h"
#include "platform/db/dataset.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "tests/sales/demo_program.h"

namespace lumenar::app {
namespace {

// The entries of "Cadastros" that open a window.
std::vector<std::string> registrationEntries() {
  std::vector<std::string> out;
  bool inside = false;
  for (const core::HubEntry& e : core::hubEntries()) {
    if (e.level == 0) inside = e.componentName() == "Cadastros1";
    if (inside && e.level == 1 && e.action != core::HubAction::Menu && e.action != core::HubAction::Nothing)
      out.emplace_back(e.componentName());
  }
  return out;
}

// What a lookup box of the window shows for the current row.
std::string shown(forms::Form& f, const std::string& column) {
  for (forms::Component* c : f.components())
    if (auto* box = dynamic_cast<forms::DBLookupComboBox*>(c); box && box->dataField() == column) {
      const int row = box->itemIndex();
      return row < 0 ? std::string() : box->itemText(row);
    }
  return "(no box)";
}

TEST(FreshSession, EveryRegistrationWindowOpensFirstThing) {
  const std::vector<std::string> entries = registrationEntries();
  ASSERT_GE(entries.size(), 10u);
  for (const std::string& entry : entries) {
    SCOPED_TRACE(entry);
    lumenar::test::TestDatabase file;
    sales::test::demoDatabase(file, 20);
    sales::test::DemoProgram p;
    p.logIn();
    core::Session& s = p.session();
    std::vector<std::string> opened;
    p.application.setModalHandler([&](forms::Form& f) {
      opened.push_back(f.name());
      if (auto* carriers = dynamic_cast<core::TFormregistro*>(&f);
          carriers && carriers->traits.kind == core::RegisterKind::Transportadora) {
        ASSERT_TRUE(carriers->pesquisa());
        ASSERT_FALSE(carriers->dataset().isEmpty());
        EXPECT_EQ(shown(f, "CIDADE"), "Campinas");
        EXPECT_EQ(shown(f, "ESTADO"), "SP");
      }
      if (f.name() == "TFormempresa") {
        EXPECT_EQ(shown(f, "CIDADE"), "Campinas");
        EXPECT_EQ(shown(f, "ESTADO"), "SP");
      }
      f.close();
    });
    p.application.setModalHandler("TFormtabela", [&](forms::Form& f) {
      ASSERT_TRUE(s.Formtabela->entry(entry)->userClick());
      f.close();
    });
    try {
      s.Formtabela->showModal();
      p.dialogs.verifyAllConsumed();
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_FALSE(opened.empty()) << "no window opened";
  }
}

}  // namespace
}  // namespace lumenar::app
