#pragma once
// The stock layouts over a small shop: company 1 "Casa Bela Vista" (support
// line "Suporte 0800"), the layouts' hooks installed on the session, and
// every preview they show kept as its page model. Rows come from statements
// the tests write (a union of literal rows), as a panel's statement would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "platform/report/export.h"
#include "platform/report/page_model.h"
#include "platform/report/preview/preview.h"
#include "reports/state.h"
#include "reports/stock/install_stock.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/support/gui_app.h"
#include "tests/support/reference_file.h"

namespace lumenar::reports::test {

using Strings = std::vector<std::string>;

class StockLayoutsTest : public core::test::SessionTest {
 protected:
  ReportsState reports;
  std::vector<report::PageModel> previews;

  void SetUp() override {
    lumenar::test::ensureGuiApplication();
    SessionTest::SetUp();
    exec("insert into empresa (codigo, nome, suporte) values (1, 'Casa Bela Vista', 'Suporte 0800')");
    conexao.IB_TVKTAB.commitRetaining();
    state.loginCompanyCode = 1;
    installStockLayouts(session, reports);
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      previews.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
  }
  void TearDown() override { dialogs.verifyAllConsumed(); }

  // The one preview a hook showed.
  template <class Hook, class Request>
  report::PageModel shown(const Hook& hook, const Request& request) {
    previews.clear();
    hook(request);
    EXPECT_EQ(previews.size(), 1u);
    return previews.empty() ? report::PageModel{} : previews.front();
  }

  // The page text with the clock's cell blanked, compared with its reference;
  // a grid of 16 characters and 8 lines an inch keeps each cell and row apart.
  static void matchesReference(report::PageModel m, const std::string& name) {
    matchesReferenceIn(std::move(m), STOCK_TEST_DATA, "stock-", name);
  }
  static void matchesReferenceIn(report::PageModel m, const std::string& dir, const std::string& prefix,
                                 const std::string& name) {
    for (report::Page& page : m.pages)
      for (report::PageItem& item : page.items)
        if (item.element == "emissao") std::get<report::TextItem>(item.shape).text.clear();
    lumenar::test::expectMatchesReference(report::toPlainText(m, {.charWidth = 6, .lineHeight = 12}),
                                          dir + "/" + name + ".txt", prefix + name + ".actual.txt");
  }


 public:
  // "select <row 1> from rdb$database union all select <row 2> ..."
  static std::string rows(const Strings& selects) {
    std::string sql;
    for (const std::string& s : selects) sql += (sql.empty() ? "select " : " union all select ") + s + " from rdb$database";
    return sql;
  }
  static std::string n(const std::string& v) { return "cast(" + v + " as numeric(18,4))"; }
  static std::string s(const std::string& v, int size = 40) {
    std::string quoted;
    for (char c : v) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return "cast('" + quoted + "' as varchar(" + std::to_string(size) + "))";
  }
};

}  // namespace lumenar::reports::test
