#pragma once
// The commission layouts over one seller's March 2024, previewed for real
// (fixed today 31/03/2024 10:00) and read back from the page models shown.
//
// Product 700 "Tinta A": levels 100 (3 %) and 90 (2 %), level 6 1 %.
// Sale lines of seller 2 (5 %), condition 1:
//   order 800 on 05/03: 2 × 95 = 190 (cost 50 each); the order's 120 line
//     belongs to seller 4
//   order 801 on 05/03: a return of 95 (cost 50)
//   order 802 on 06/03: a line given at unit 0 (cost 50)
// Titles of seller 2 (wallet 2 pays only settled titles, wallet 4 blocks
// overdue ones, wallet 6 neither):
//   21 w2 100 (5 %) open on 01/03           22 w2 100 (5 %) order 800, settled 10/03, cost 50
//   23 w4  80 (5 %) due 15/03 open  24 w6  60 (5 %) on 03/03, delivery not confirmed
//   25 w6 200 (2,5 %)               26 w6 210 (5 %) order 800, settled 10/03, cost 0
//   27 w6  40 (5 %) order 803 (no lines), settled 12/03
//   31 w6  50 (5 %) order 805 on 08/03, cost 0
// April discounts: 28 client 100 ("Atacado") -4 'P'; 29 client 101 -6 'B';
//   30 client 101 -1 'P'.
// Seller 2's margin ranges: 0-50 → 1 %, 50-100 → 2 %.
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/page_model.h"
#include "platform/report/preview/preview.h"
#include "reports/panels/commission_query.h"
#include "tests/reports/page_texts.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::reports::test {

class FinancialTest : public ReportsTest {
 protected:
  std::vector<report::PageModel> shown;

  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  void SetUp() override {
    ReportsTest::SetUp();
    reports.now = Timestamp{makeDate(2024, 3, 31), Time{10, 0, 0, 0}};
    exec("update empresa set fonesuporte='(19) 3300-0000' where codigo=1");
    exec("update vendedor set mar1i=0, mar1f=50, com01=1, mar2i=50, mar2f=100, com02=2 where cod=2");
    exec("update carteira set pgcomissao='S' where codigo=2");
    exec("update carteira set opcao2='S' where codigo=4");
    exec("update configura set o044='N', o048='N'");
    exec("insert into grupopro (codigo, nome, comissao) values (1, 'Tintas', 2)");
    exec(
        "insert into produtos (codigo, nome, grupo, valor1, valor2, comissao1, comissao2, comissao6) values "
        "(700, 'Tinta A', 1, 100, 90, 3, 2, 1)");
    line(1, 800, 2, "2024-03-05", "V", "95", "2", "50");
    line(2, 800, 4, "2024-03-05", "V", "120", "1", "50");
    line(3, 801, 2, "2024-03-05", "D", "95", "1", "50");
    line(4, 802, 2, "2024-03-06", "V", "0", "1", "50");
    title(21, 2, "100", "5", "2024-03-01", "2024-03-20", "null", 0);
    title(22, 2, "100", "5", "2024-03-02", "2024-03-20", "'2024-03-10'", 800);
    title(23, 4, "80", "5", "2024-03-03", "2024-03-15", "null", 0);
    title(24, 6, "60", "5", "2024-03-03", "2024-04-30", "null", 0);
    title(25, 6, "200", "2.5", "2024-03-04", "2024-04-30", "null", 0);
    title(26, 6, "210", "5", "2024-03-04", "2024-04-30", "'2024-03-10'", 800);
    title(27, 6, "40", "5", "2024-03-04", "2024-04-30", "'2024-03-12'", 803);
    title(31, 6, "50", "5", "2024-03-08", "2024-04-30", "null", 805);
    exec("update contarec set custo=50, parcela=1 where codigo=22");
    exec("update contarec set parcela=2, desconto=10 where codigo=26");
    exec("update contarec set confirmaentrega='N' where codigo=24");
    title(28, 6, "30", "5", "2024-04-02", "2024-04-30", "null", 0);
    title(29, 6, "30", "5", "2024-04-03", "2024-04-30", "null", 0);
    title(30, 6, "30", "5", "2024-04-04", "2024-04-30", "null", 0);
    exec("update contarec set desconto=-4, quitacomissao='P' where codigo=28");
    exec("update contarec set desconto=-6, quitacomissao='B', codcli=101 where codigo=29");
    exec("update contarec set desconto=-1, quitacomissao='P', codcli=101 where codigo=30");
    conexao.IB_TVKTAB.commitRetaining();
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      shown.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
  }

  void line(int code, int order, int seller, const char* date, const char* vd, const char* unit, const char* qty,
            const char* cost) {
    exec(
        "insert into itenspedido (codigo, pedido, produto, codcli, vendedor, codpagto, datavenda, vd, unitario, "
        "qtde, total, custo, itemvlcompra, comissao, comissaostatus) values (:c, :p, 700, 100, :v, 1, '" +
            std::string(date) + "', :vd, " + unit + ", " + qty + ", " + unit + "*" + qty + ", " + cost +
            ", 40, 4, 'P')",
        {{"c", std::int64_t{code}}, {"p", std::int64_t{order}}, {"v", std::int64_t{seller}}, {"vd", std::string(vd)}});
  }
  void title(int code, int wallet, const char* valor, const char* percent, const char* emissao, const char* vencto,
             const char* baixa, int order) {
    exec(
        "insert into contarec (codigo, codcli, vendedor, emissao, vencto, baixa, condpagto, cartbanco, bancocart, "
        "valor, comissao, pedido, empresa) values (:c, 100, 2, '" +
            std::string(emissao) + "', '" + vencto + "', " + baixa + ", 1, :w, 3, " + valor + ", " + percent +
            ", :p, 1)",
        {{"c", std::int64_t{code}}, {"w", std::int64_t{wallet}}, {"p", std::int64_t{order}}});
  }

  // The seller's input for a basis over March (or April), as the panel builds it.
  static CommissionInput input(CommissionBasis basis, unsigned month = 3) {
    CommissionInput in;
    in.basis = basis;
    in.seller = kSeller;
    in.from = makeDate(2024, month, 1);
    in.to = makeDate(2024, month, month == 3 ? 31 : 30);
    in.today = makeDate(2024, 3, 31);
    in.salesFrom = makeDate(2024, 1, 1);
    return in;
  }
  static LayoutRun runOf(const char* layout, std::vector<LayoutQuery> queries) {
    LayoutRun run;
    run.layout = layout;
    run.queries = std::move(queries);
    run.options["cop1"] = "S";
    run.options["cop2"] = "S";
    run.options["vvend"] = std::to_string(kSeller);
    return run;
  }
  // Previews the layout from the table; gives the pages shown.
  report::PageModel preview(const LayoutRun& run) {
    shown.clear();
    const auto it = reports.layouts.find(run.layout);
    if (it == reports.layouts.end())
      ADD_FAILURE() << run.layout << " is not in the table";
    else
      it->second(run);
    if (shown.empty()) {
      ADD_FAILURE() << run.layout << " showed nothing";
      return {};
    }
    return shown.back();
  }
  // The printed texts of an element, in print order.
  static std::vector<std::string> texts(const report::PageModel& m, std::string_view element) {
    return pageTexts(m, element);
  }
  static std::string last(const report::PageModel& m, std::string_view element) {
    const std::vector<std::string> all = texts(m, element);
    return all.empty() ? std::string("<none>") : all.back();
  }
};

}  // namespace lumenar::reports::test
