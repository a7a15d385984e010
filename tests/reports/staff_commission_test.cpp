// The staff window's "Comissão" prints the commission by settlement for real:
// its request runs on the reports window's layout, titled as it says.
#include "platform/report/preview/preview.h"
#include "reports/install.h"
#include "reports/state.h"
#include "tests/core/staff/colabora_fixture.h"
#include "tests/reports/page_texts.h"
#include "tests/support/gui_app.h"

namespace lumenar::reports::test {
namespace {

class StaffCommissionTest : public core::test::ColaboraTest {
 protected:
  ReportsState reports;
  // Keeps its own page model for each preview, because the handler closes the form right after
  // reading it.
  std::vector<report::PageModel> shown;

  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  void SetUp() override {
    ColaboraTest::SetUp();
    state.loginCompanyCode = 1;
    exec("insert into condpagto (codigo, nome, receita) values (1, 'A vista', 'S')");
    exec("insert into carteira (codigo, nome) values (1, 'Carteira')");
    exec("insert into clientes (codigo, nome, fantasia) values (1, 'Cliente Um', 'Loja Um')");
    // The commission is 5 on each title and works as a percentage: 100 gives 5,00 and 60 gives
    // 3,00.
    const char* insert =
        "insert into contarec (codigo, vendedor, codcli, condpagto, cartbanco, emissao, baixa, valor, comissao, "
        "pedido, parcela) values (:c, 2, 1, 1, 1, :e, :b, :v, 5, :c, '1')";
    // Emitted in April but paid in May, so it appears only if the settlement date, not the
    // emission, decides the period.
    exec(insert, {{"c", std::int64_t{1}},
                  {"e", makeDate(2024, 4, 20)},
                  {"b", makeDate(2024, 5, 10)},
                  {"v", std::string("100")}});
    exec(insert,
         {{"c", std::int64_t{2}}, {"e", makeDate(2024, 5, 5)}, {"b", makeDate(2024, 5, 12)}, {"v", std::string("60")}});
    // The mirror case, emitted in May and paid on 2 June: its 2,00 would raise the printed total
    // from 8,00 to 10,00 if it slipped in.
    exec(insert,
         {{"c", std::int64_t{3}}, {"e", makeDate(2024, 5, 6)}, {"b", makeDate(2024, 6, 2)}, {"v", std::string("40")}});
    conexao.IB_TVKTAB.commitRetaining();
    reports.now = Timestamp{makeDate(2024, 6, 30), Time{9, 30, 0, 0}};
    installReportsWindow(session, reports);
    // The handler takes the user's place at the modal preview: it reads the model and closes the
    // form so that the click can return. The reference cast throws if another kind of form arrives
    // under this name.
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      shown.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
  }

  static std::vector<std::string> texts(const report::PageModel& m, std::string_view element) {
    return pageTexts(m, element);
  }
};

TEST_F(StaffCommissionTest, TheCommissionBySettlementPrintsTheRequestedTitles) {
  core::TFormcolabora& f = open(core::test::kAna, core::test::kBeto);
  f.vdtini.setDate(makeDate(2024, 5, 1));
  f.vdtfin.setDate(makeDate(2024, 5, 31));
  f.opperiodo.setItemIndex(1);
  // The password goes in between two clicks on the same button, and the single preview below shows
  // that just one of them printed.
  f.btcomissao.userClick();
  f.edsenha.userType("adm123");
  // Queued before the click that asks for it. The title still shows 01/05 to 31/05, so the period
  // comes from the two date boxes and not from this answer.
  dialogs.expectInput("01/01/2024", "Data");
  f.btcomissao.userClick();
  ASSERT_EQ(shown.size(), 1u);
  const report::PageModel& m = shown.front();
  EXPECT_EQ(texts(m, "titcomiquita"),
            std::vector<std::string>{"Comissão de Beto Balcão Receb. no período 01/05/2024 a 31/05/2024"});
  // Titles 1 and 2, paid in May, each on its day; the trade name stands for the client.
  EXPECT_EQ(texts(m, "qtcomissao"), (std::vector<std::string>{"5,00", "3,00"}));
  EXPECT_EQ(texts(m, "qtcliente"), (std::vector<std::string>{"Loja Um", "Loja Um"}));
  EXPECT_EQ(texts(m, "qtcomtot"), std::vector<std::string>{"8,00"});
  EXPECT_TRUE(texts(m, "lquita").empty()) << "the day title band is hidden";
}

}  // namespace
}  // namespace lumenar::reports::test
