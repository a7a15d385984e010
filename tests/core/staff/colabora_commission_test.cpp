// Commission actions: the report asks the password of the user at the
// keyboard and hands a runnable query to the reports subsystem; the update
// rewrites the percentage of the collaborator's receivables; the listing.
#include "platform/db/query.h"
#include "platform/report/preview/preview.h"
#include "reports/adm/adm_layouts.h"
#include "tests/support/gui_app.h"
#include "tests/core/staff/colabora_fixture.h"

namespace lumenar::core::test {
namespace {

using forms::DialogResult;

// Checks the commission report, the commission update and the staff listing by catching what the
// window hands to the reports subsystem. The callbacks in session.reports are replaced by ones
// that keep each request, so a test can inspect its title and run its SQL on the test database.
// The report takes two clicks of btcomissao: the first shows the password field, the second checks
// the password, asks for a date and sends the request. Other tests install the real layouts or
// remove the callbacks altogether.
class CommissionTest : public ColaboraTest {
 protected:
  std::vector<CommissionReportRequest> requests;

  void SetUp() override {
    ColaboraTest::SetUp();
    session.reports.commissionBySettlement = [this](const CommissionReportRequest& r) { requests.push_back(r); };
  }

  // The logged user and the opened row are different people on purpose, so a check made against
  // the wrong one of them shows up. The period is the whole of May 2024.
  TFormcolabora& onBeto() {
    TFormcolabora& f = open(kAna, kBeto);
    f.vdtini.setDate(makeDate(2024, 5, 1));
    f.vdtfin.setDate(makeDate(2024, 5, 31));
    return f;
  }
};

TEST_F(CommissionTest, AsksThePasswordOfTheUserAtTheKeyboard) {
  struct Case {
    const char* password;
    bool printed;
  };
  // Beto's own password opens nothing: the check is Ana's, who is logged in.
  const Case cases[] = {{"bet123", false}, {"adm12", false}, {"adm123", true}};
  TFormcolabora& f = onBeto();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    // The vector belongs to the fixture and grows with each report, so it is emptied before the
    // count is checked.
    requests.clear();
    f.btcomissao.userClick();
    ASSERT_TRUE(f.edsenha.visibleInTree()) << "the first click asks for the password";
    EXPECT_EQ(f.activeControl(), &f.edsenha);
    f.edsenha.userType(c.password);
    // The second click meets a different dialog in each case: the date input after the right
    // password, the refusal after a wrong one. "adm12" shows that a mere beginning of the password
    // is not enough.
    if (c.printed)
      dialogs.expectInput("01/01/2024", "Data");
    else
      dialogs.expectMessage("Senha não confere com a do usuário ativo (Ana Admin)");
    f.btcomissao.userClick();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(requests.size(), c.printed ? 1u : 0u);
    // After success and refusal alike the field is hidden and emptied, which is why the next pass
    // can again expect its first click to ask for the password.
    EXPECT_FALSE(f.edsenha.visible());
    EXPECT_EQ(f.edsenha.text(), "");
  }
}

TEST_F(CommissionTest, ReportRequestRunsOnTheDatabase) {
  // The receivables below refer to these three rows by code 1.
  exec("insert into condpagto (codigo, nome, receita) values (1, 'A vista', 'S')");
  exec("insert into carteira (codigo, nome) values (1, 'Carteira')");
  exec("insert into clientes (codigo, nome) values (1, 'Cliente Um')");
  const char* insert =
      "insert into contarec (codigo, vendedor, codcli, condpagto, cartbanco, emissao, baixa, valor) values "
      "(gen_id(gen_contasrec_id, 1), 2, 1, 1, 1, :e, :b, 100)";
  exec(insert, {{"e", makeDate(2024, 4, 20)}, {"b", makeDate(2024, 5, 10)}});  // sold in April, paid in May
  exec(insert, {{"e", makeDate(2024, 5, 5)}, {"b", makeDate(2024, 6, 2)}});    // sold in May, paid in June
  struct Case {
    int periodChoice;
    const char* title;
    int rows;
  };
  // Each choice must find one of the two receivables: the sales period the one issued on 5 May,
  // the receipts period the one paid on 10 May. A query that ignored the period would return both.
  const Case cases[] = {{0, "Comissão de Beto Balcão Vendas no período 01/05/2024 a 31/05/2024", 1},
                        {1, "Comissão de Beto Balcão Receb. no período 01/05/2024 a 31/05/2024", 1}};
  TFormcolabora& f = onBeto();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    requests.clear();
    f.opperiodo.setItemIndex(c.periodChoice);
    f.btcomissao.userClick();
    f.edsenha.userType("adm123");
    dialogs.expectInput("01/01/2024", "Data");
    f.btcomissao.userClick();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, c.title);
    // The SQL and its named parameters are used exactly as received, so a missing parameter or a
    // wrong column name fails here and not at print time.
    db::Query q(conexao.IB_TVKTAB, "qcomissao");
    q.setSql(requests[0].sql);
    for (const auto& [name, v] : requests[0].params) q.setParam(name, v);
    q.open();
    EXPECT_EQ(q.recordCount(), c.rows);
    EXPECT_EQ(q.fieldByName("NOVEND").asString(), "Beto Balcão");
  }
}

TEST_F(CommissionTest, MalformedStartDatePrintsNothing) {
  TFormcolabora& f = onBeto();
  f.btcomissao.userClick();
  f.edsenha.userType("adm123");
  // 31 February does not exist, so the input ends in an error; the password was right, yet no
  // request may go out.
  dialogs.expectInput("31/02/2024", "Data").expectError();
  f.btcomissao.userClick();
  EXPECT_TRUE(requests.empty());
}

TEST_F(CommissionTest, UpdateRewritesThePercentageFromTheFirstDate) {
  // Set before the window opens. The question below shows this 2.5 as "2,5".
  exec("update vendedor set comissao = 2.5 where cod = :c", {{"c", kBeto}});
  const char* insert =
      "insert into contarec (codigo, vendedor, emissao, comissao) values "
      "(gen_id(gen_contasrec_id, 1), :v, :e, 1)";
  // The four rows mark the limits of the update: 30 April is one day too early, 1 May is included,
  // 9 July is included although the final date is 31 May, and the last row belongs to Carlos.
  exec(insert, {{"v", kBeto}, {"e", makeDate(2024, 4, 30)}});
  exec(insert, {{"v", kBeto}, {"e", makeDate(2024, 5, 1)}});
  exec(insert, {{"v", kBeto}, {"e", makeDate(2024, 7, 9)}});
  exec(insert, {{"v", kCarlos}, {"e", makeDate(2024, 5, 9)}});
  TFormcolabora& f = onBeto();
  const char* question = "Deseja atualizar a comissão das vendas efetuadas a partir de 01/05/2024 para o % de 2,5 ?";
  // The first click takes the No and must change nothing; the second takes the Yes and then the
  // confirmation.
  dialogs.expectQuestion(question, DialogResult::No)
      .expectQuestion(question, DialogResult::Yes)
      .expectMessage("Comissão atualizada");
  f.btatcomis.userClick();
  EXPECT_EQ(text("select list(comissao, ' ') from (select comissao from contarec order by codigo)"),
            "1.00 1.00 1.00 1.00");
  f.btatcomis.userClick();
  EXPECT_EQ(text("select list(comissao, ' ') from (select comissao from contarec order by codigo)"),
            "1.00 2.50 2.50 1.00");
}

// With the administrative layouts installed, "Listagem" previews the staff
// on the suppliers list instead of saying it is not available.
TEST_F(CommissionTest, ListingPreviewsTheStaffOnTheSuppliersList) {
  lumenar::test::ensureGuiApplication();
  reports::adm::installRegistryLayouts(session);
  std::vector<report::PageModel> shown;
  // The handler runs in place of the modal preview: it keeps the page model and closes the form,
  // so the click can return.
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&shown](forms::Form& p) {
    shown.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
    p.close();
  });
  TFormcolabora& f = open(kAna, kAna);
  f.btlistagem.userClick();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].texts("bdfornece", "nome").empty());
}

TEST_F(CommissionTest, ListingQueryFeedsTheSuppliersLayoutColumns) {
  std::vector<StaffListingRequest> listings;
  session.reports.staffListing = [&](const StaffListingRequest& r) { listings.push_back(r); };
  TFormcolabora& f = open(kAna, kAna);
  f.btlistagem.userClick();
  ASSERT_EQ(listings.size(), 1u);
  EXPECT_EQ(listings[0].title, "Relatório geral de colaboradores");
  db::Query q(conexao.IB_TVKTAB, "qfornece");
  q.setSql(listings[0].sql);
  q.open();
  // findField gives null for an unknown column, so the loop names each missing one instead of
  // stopping at the first.
  for (const char* column : {"COD", "NOME", "ENDERECO", "CIDADE", "BAIRRO", "FONE", "NTIPO", "LOGRA", "NUMERO",
                             "VCOMPRAS", "ESTADO", "CEP", "CNPJ", "IE", "EMAIL"})
    EXPECT_NE(q.findField(column), nullptr) << column;
  // Four is the whole staff of the fixture. NTIPO must be the role's name, found through tipo 10,
  // and not the code.
  EXPECT_EQ(q.recordCount(), 4);
  EXPECT_EQ(q.fieldByName("NTIPO").asString(), "Vendedor");
}

// Without the reports subsystem each print button says so, before it asks
// anything, instead of doing nothing.
TEST_F(CommissionTest, PrintsWithoutTheReportsWindowSayTheyAreNotAvailable) {
  // Clears every report callback, including the one set in SetUp.
  session.reports = {};
  TFormcolabora& f = onBeto();
  for (forms::Button* button : {&f.btcomissao, &f.btlistagem}) {
    SCOPED_TRACE(button->caption());
    dialogs.expectMessage(kWindowNotAvailable);
    ASSERT_TRUE(button->userClick());
    dialogs.verifyAllConsumed();
    EXPECT_FALSE(f.edsenha.visible()) << "no password is asked for a report that cannot print";
  }
}

}  // namespace
}  // namespace lumenar::core::test
