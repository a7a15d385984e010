#pragma once
// The administrative layouts over the stock layouts' small shop: company 1
// "Casa Bela Vista" with its support phone "0800 123", address and trade
// name, the administrative hooks installed too. Rows come from the real tables
// or from statements the tests write, as a caller's statement would.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/base/number_format.h"
#include "platform/db/value.h"
#include "platform/report/render/render.h"
#include "reports/adm/install_adm.h"
#include "reports/adm/requests.h"
#include "tests/platform/report/zbar_reader.h"
#include "tests/reports/stock/stock_fixture.h"

namespace lumenar::reports::test {

class AdmLayoutsTest : public StockLayoutsTest {
 protected:
  void SetUp() override {
    StockLayoutsTest::SetUp();
    exec("update empresa set fonesuporte='0800 123', empfantasia='Bela Vista', logra='R', endereco='das Flores', "
         "numero='10', cep='01000-000', cidade='São Paulo', estado='SP', fone='11 5555-0000' where codigo=1");
    exec("insert into configura (o001, o029) values ('N', 'S')");
    conexao.IB_TVKTAB.commitRetaining();
    installAdmLayouts(session, reports);
  }

  // An independent total: the statement's one value in the money mask.
  std::string money(const std::string& sql) { return formatMoney(db::toDecimal(value(sql), 2)); }
  // The last message the user was shown.
  std::string lastMessage() const {
    const Strings shown = dialogs.texts(forms::DialogKind::Message);
    return shown.empty() ? std::string() : shown.back();
  }

  static void matchesReference(report::PageModel m, const std::string& name) {
    matchesReferenceIn(std::move(m), ADM_TEST_DATA, "adm-", name);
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

  static std::string i(const std::string& v) { return "cast(" + v + " as integer)"; }
  static std::string d(const std::string& isoDate) { return "cast('" + isoDate + "' as date)"; }
};

}  // namespace lumenar::reports::test
