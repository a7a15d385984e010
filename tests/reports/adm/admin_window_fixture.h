#pragma once
// The reports window over its small shop with the administrative layouts for
// real: a menu item or panel button previews, and each preview shown is kept
// as its page model. Today is fixed at 14/12/2026.
#include <string>
#include <vector>

#include "platform/report/export.h"
#include "platform/report/page_model.h"
#include "platform/report/preview/preview.h"
#include "tests/reports/page_texts.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/gui_app.h"
#include "tests/support/reference_file.h"

namespace lumenar::reports::test {

using Strings = std::vector<std::string>;

class AdminWindowTest : public ReportsTest {
 protected:
  std::vector<report::PageModel> previews;

  void SetUp() override {
    lumenar::test::ensureGuiApplication();
    ReportsTest::SetUp();
    reports.now = Timestamp{makeDate(2026, 12, 14), Time{10, 0, 0, 0}};
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      previews.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
  }

  // The previews the user's steps showed, the window shown while they run.
  template <class Steps>
  std::vector<report::PageModel> shownBy(Steps steps) {
    previews.clear();
    use([&](TFormrelatorios&) { steps(); });
    return previews;
  }
  // The one preview a menu item showed (an empty model when none).
  report::PageModel clicked(const char* item) {
    const auto shown = shownBy([&] { EXPECT_TRUE(window->item(item)->userClick()) << item; });
    EXPECT_EQ(shown.size(), 1u) << item;
    return shown.empty() ? report::PageModel{} : shown.front();
  }

  // The page text, the clock's cell blanked, against its reviewed reference.
  static void matchesReference(report::PageModel m, const std::string& name) {
    for (report::Page& page : m.pages)
      for (report::PageItem& item : page.items)
        if (item.element == "emissao") std::get<report::TextItem>(item.shape).text.clear();
    lumenar::test::expectMatchesReference(report::toPlainText(m, {.charWidth = 6, .lineHeight = 12}),
                                          std::string(ADM_TEST_DATA) + "/" + name + ".txt", "adm-" + name + ".actual.txt");
  }
};

}  // namespace lumenar::reports::test
