#pragma once
// The administrative layouts over a small shop: company 1 "Casa Bela Vista"
// (support phone "0800 123"), the layouts' hooks installed on the session,
// and every preview they show kept as its page model, with the messages shown
// before it. Rows come from the real tables or from statements the tests
// write (a union of literal rows), as a caller's statement would.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "platform/base/number_format.h"
#include "platform/db/value.h"
#include "platform/report/export.h"
#include "platform/report/page_model.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"
#include "reports/adm/install_adm.h"
#include "reports/adm/requests.h"
#include "reports/state.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/platform/report/zbar_reader.h"
#include "tests/support/gui_app.h"
#include "tests/support/reference_file.h"

namespace lumenar::reports::test {

using Strings = std::vector<std::string>;

class AdmLayoutsTest : public core::test::SessionTest {
 protected:
  ReportsState reports;
  std::vector<report::PageModel> previews;

  void SetUp() override {
    lumenar::test::ensureGuiApplication();
    SessionTest::SetUp();
    exec("insert into empresa (codigo, nome, fonesuporte, empfantasia, logra, endereco, numero, cep, cidade, estado, "
         "fone) values (1, 'Casa Bela Vista', '0800 123', 'Bela Vista', 'R', 'das Flores', '10', '01000-000', "
         "'São Paulo', 'SP', '11 5555-0000')");
    exec("insert into configura (o001, o029) values ('N', 'S')");
    conexao.IB_TVKTAB.commitRetaining();
    state.loginCompanyCode = 1;
    installAdmLayouts(session, reports);
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      previews.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
  }
  void TearDown() override { dialogs.verifyAllConsumed(); }

  // An independent total: the statement's one value in the money mask.
  std::string money(const std::string& sql) { return formatMoney(db::toDecimal(value(sql), 2)); }
  // The last message the user was shown.
  std::string lastMessage() const {
    const Strings shown = dialogs.texts(forms::DialogKind::Message);
    return shown.empty() ? std::string() : shown.back();
  }

  // The one preview a hook showed.
  template <class Hook, class Request>
  report::PageModel shown(const Hook& hook, const Request& request) {
    previews.clear();
    hook(request);
    EXPECT_EQ(previews.size(), 1u);
    return previews.empty() ? report::PageModel{} : previews.front();
  }

  // The page text with the clock's cell blanked, compared with its reference.
  static void matchesReference(report::PageModel m, const std::string& name) {
    for (report::Page& page : m.pages)
      for (report::PageItem& item : page.items)
        if (item.element == "emissao") std::get<report::TextItem>(item.shape).text.clear();
    lumenar::test::expectMatchesReference(report::toPlainText(m, {.charWidth = 6, .lineHeight = 12}),
                                          std::string(ADM_TEST_DATA) + "/" + name + ".txt", "adm-" + name + ".actual.txt");
  }

 public:
  // What zbar reads of one bar code element in each print of its band, from
  // the page drawn at 300 dpi ("" where the band drew no bars).
  static Strings decodedBarcodes(const report::PageModel& m, const std::string& band, const std::string& element) {
    std::map<int, report::render::PageImage> pages;
    Strings out;
    for (int print : m.printsOf(band)) {
      const int page = m.bands.at(static_cast<std::size_t>(print)).page;
      std::optional<report::Rect> bars;
      for (const report::PageItem& item : m.pages.at(static_cast<std::size_t>(page)).items) {
        const auto* box = std::get_if<report::BoxItem>(&item.shape);
        if (!box || item.bandPrint != print || item.element != element) continue;
        if (!bars) {
          bars = box->rect;
          continue;
        }
        const double right = std::max(bars->x + bars->w, box->rect.x + box->rect.w);
        const double bottom = std::max(bars->y + bars->h, box->rect.y + box->rect.h);
        bars->x = std::min(bars->x, box->rect.x);
        bars->y = std::min(bars->y, box->rect.y);
        bars->w = right - bars->x;
        bars->h = bottom - bars->y;
      }
      std::string read;
      if (bars) {
        if (!pages.count(page)) pages[page] = report::render::renderPage(m, page, 300);
        const report::render::PageImage& image = pages[page];
        const report::Rect area{bars->x - 25, bars->y - 3, bars->w + 50, bars->h + 6};
        for (const auto& symbol : report::test::readSymbols(report::test::crop(image.argb, image.width, area, 300)))
          read += symbol.data;
      }
      out.push_back(read);
    }
    return out;
  }

  // "select <row 1> from rdb$database union all select <row 2> ..."
  static std::string rows(const Strings& selects) {
    std::string sql;
    for (const std::string& s : selects) sql += (sql.empty() ? "select " : " union all select ") + s + " from rdb$database";
    return sql;
  }
  static std::string i(const std::string& v) { return "cast(" + v + " as integer)"; }
  static std::string n(const std::string& v) { return "cast(" + v + " as numeric(18,2))"; }
  static std::string s(const std::string& v, int size = 40) {
    std::string quoted;
    for (char c : v) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return "cast('" + quoted + "' as varchar(" + std::to_string(size) + "))";
  }
  static std::string d(const std::string& isoDate) { return "cast('" + isoDate + "' as date)"; }
};

}  // namespace lumenar::reports::test
