#pragma once
// The order prints through the real confirmation: the print window TFormpedido
// on the confirmation fixture, its previews caught as page models. More data:
//   product 104 DIVERSOS (the catch-all product), weight 2
//   validity undefined (O011 "0"), item details name and note (O036 "1")
//   the logo of company 1 in c:\txt1\logo1.jpg
#include <filesystem>
#include <string>
#include <vector>


#include "platform/base/paths.h"
#include "platform/forms/application.h"
#include "platform/report/page_model.h"
#include "platform/report/preview/preview.h"
#include "sales/pedido/formpedido.h"
#include "tests/sales/confirm_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::sales::test {

inline constexpr std::int64_t kDiversos = 104;

class PedidoPrintTest : public ConfirmTest {
 protected:
  TFormpedido* pedido = nullptr;
  std::vector<report::PageModel> previews;

  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  void SetUp() override {
    ConfirmTest::SetUp();
    product(kDiversos, "DIVERSOS", {"1.0000", "1.00", "1.00", "1.00", "1.00", "1.00"});
    exec("update produtos set peso=2, estoque=100 where codigo=104");
    exec("update configura set o011='0', o036='1'");
    conexao.IB_TVKTAB.commitRetaining();
    login->config.reopen();
    pedido = &app.createForm<TFormpedido>(session, sales);
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      previews.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
    writeLogo(1);
  }

  static void writeLogo(int company) {
    lumenar::test::writeTestPicture(mapPath(R"(c:\txt1\logo)" + std::to_string(company) + ".jpg"), lumenar::test::kDarkBlue);
  }

  // The four-item order: cement, the catch-all product with blanks around
  // its note, a bonus line and a line with a delivery date.
  void fourItems(const std::string& set = "") {
    quote(kThree,
          {{kCimento, "2", "10"},
           {kDiversos, "1", "5", "V", "obs='  Corte sob medida  '"},
           {kAreia, "3", "2", "B"},
           {kCimento, "1", "10", "V", "dtentrega='2025-03-20', ree='T'"}},
          set);
  }

  // F5, the print type, F6: the preview caught.
  const report::PageModel& printOn(int printType, std::int64_t code = kQuote) {
    TFormvenda& w = totalled(code);
    w.cbtipoimp.setItemIndex(printType);
    const std::size_t before = previews.size();
    confirm(w);
    EXPECT_EQ(previews.size(), before + 1) << "no preview";
    static const report::PageModel none;
    return previews.size() > before ? previews.back() : none;
  }

  static std::string allText(const report::PageModel& m) {
    std::string all;
    for (int p = 0; p < m.pageCount(); ++p) all += m.pageText(p) + "\n";
    return all;
  }
  static bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }
};

}  // namespace lumenar::sales::test
