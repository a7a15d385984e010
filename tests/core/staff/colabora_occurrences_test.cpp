// The occurrences register: entries written for the collaborator, the
// printed listing of a period and the receipt of one entry.

#include <cstdlib>
#include <filesystem>

#include "platform/report/export.h"
#include "platform/report/preview/preview.h"
#include "tests/core/staff/colabora_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::core::test {
namespace {

namespace fs = std::filesystem;

// Checks the occurrences page: the list and its period filter, adding, editing and deleting an
// entry, the printed listing and the receipt. SetUp stores entries that differ in person, date and
// type, so each test can tell which ones the page must leave out. Tests start from onOccurrences,
// which opens Carlos's row as Ana and selects the page. Printed output is caught either as page
// models through a modal handler or as a ReceiptRequest through session.finance.
class OccurrencesTest : public ColaboraTest {
 protected:
  // Runs once, before the first test of the suite, because the print test opens the report
  // preview.
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  void SetUp() override {
    ColaboraTest::SetUp();
    // Carlos has two entries in May and one in June. The "Cli" entry and Beto's must never appear
    // in his list. The second has listagem "N" and is listed and printed all the same.
    addOccurrence(kCarlos, makeDate(2024, 5, 2), "-250.00", "Vale transporte", "S", "Oco");
    addOccurrence(kCarlos, makeDate(2024, 5, 10), "1234.56", "Comissão de abril", "N", "Oco");
    addOccurrence(kCarlos, makeDate(2024, 6, 1), "99.00", "Fora do período", "S", "Oco");
    addOccurrence(kCarlos, makeDate(2024, 5, 3), "77.00", "Contato de cliente", "S", "Cli");
    addOccurrence(kBeto, makeDate(2024, 5, 4), "55.00", "Vale do Beto", "S", "Oco");
    conexao.IB_TVKTAB.commitRetaining();
  }

  // The parsed amount is used without a check, so it must be valid decimal text with a point, such
  // as "-250.00". The fixed time 09:30:00 reappears in the receipt test.
  void addOccurrence(std::int64_t who, Date date, const char* amount, const char* obs, const char* listagem,
                     const char* tipo) {
    exec(
        "insert into ocorrencias (codigo, colaborador, data, hora, valor, obs, listagem, baixa, tipo) values "
        "(gen_id(gen_ocorrencia_id, 1), :c, :d, '09:30:00', :v, :o, :l, 'N', :t)",
        {{"c", who},
         {"d", date},
         {"v", *Decimal::parse(amount)},
         {"o", std::string(obs)},
         {"l", std::string(listagem)},
         {"t", std::string(tipo)}});
  }

  TFormcolabora& onOccurrences() {
    TFormcolabora& f = open(kAna, kCarlos);
    EXPECT_TRUE(f.framecolabora.userSelectPage(2));
    return f;
  }

  // Reads column 2, the description, in the order the grid shows its rows.
  std::vector<std::string> listed(TFormcolabora& f) {
    std::vector<std::string> out;
    for (int row = 0; row < f.gridocorre.rowCount(); ++row) out.push_back(f.gridocorre.cellText(row, 2));
    return out;
  }
};

TEST_F(OccurrencesTest, ListEditAndDeleteTheCollaboratorsEntries) {
  TFormcolabora& f = onOccurrences();
  // No period has been applied yet, so the June entry is listed too.
  EXPECT_EQ(listed(f), (std::vector<std::string>{"Vale transporte", "Comissão de abril", "Fora do período"}));

  f.btnovooco.userClick();
  EXPECT_TRUE(f.gpregistro.visibleInTree());
  EXPECT_EQ(f.activeControl(), &f.dbobsoco);
  f.dbobsoco.userType("Adiantamento");
  // Typed with a decimal comma; "150,5" must be stored as 150.50.
  f.dbvaloroco.userType("150,5");
  f.btokoco.userClick();
  EXPECT_FALSE(f.gpregistro.visible());
  const db::NamedValues obs{{"o", std::string("Adiantamento")}};
  // The columns are joined into one text: collaborator 4, type "Oco", listagem "S", baixa "N".
  // None of them was typed, so the window fills them in.
  EXPECT_EQ(text("select colaborador || tipo || listagem || baixa from ocorrencias where obs = :o", obs), "4OcoSN");
  EXPECT_EQ(db::toDecimal(value("select valor from ocorrencias where obs = :o", obs), 2), *Decimal::parse("150.50"));
  EXPECT_EQ(db::toDate(value("select data from ocorrencias where obs = :o", obs)), today());
  EXPECT_EQ(listed(f).size(), 4u) << "the list shows the new entry";

  f.dti.setDate(makeDate(2024, 5, 1));
  f.dtf.setDate(makeDate(2024, 5, 31));
  f.btperiodo.userClick();
  // The period drops the June entry and also the new one, which carries today's date.
  EXPECT_EQ(listed(f), (std::vector<std::string>{"Vale transporte", "Comissão de abril"}));

  // Rows count from 0, so this is "Comissão de abril". The filter stays on through the edit and
  // the deletion, which is why the list ends with a single entry.
  ASSERT_TRUE(f.gridocorre.userClickCell(1, 0));
  f.bteditaoco.userClick();
  f.dbobsoco.userType("Comissão de abril (paga)");
  f.btokoco.userClick();
  EXPECT_EQ(listed(f)[1], "Comissão de abril (paga)");

  f.gridocorre.userClickCell(0, 0);
  f.btexcluioco.userClick();
  EXPECT_EQ(listed(f), (std::vector<std::string>{"Comissão de abril (paga)"}));
  EXPECT_EQ(db::toInt64(value("select count(*) from ocorrencias where obs = 'Vale transporte'")), 0);
}

TEST_F(OccurrencesTest, PrintListsThePeriodWithBrazilianAmounts) {
  TFormcolabora& f = onOccurrences();
  // btperiodo is not clicked here: the print takes its period straight from the two date fields.
  f.dti.setDate(makeDate(2024, 5, 1));
  f.dtf.setDate(makeDate(2024, 5, 31));
  std::vector<report::PageModel> printed;
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](forms::Form& p) {
    printed.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
    p.close();
  });
  f.btimprimeoco.userClick();
  // The second print shows whether the total is reset: -250.00 + 1234.56 gives 984.56, and a total
  // carried over would give 1969.12.
  f.btimprimeoco.userClick();
  ASSERT_EQ(printed.size(), 2u);
  for (const report::PageModel& m : printed) {
    const std::string page = report::toPlainText(m);
    for (const char* shown : {"Casa Bela Vista Ltda", "Ocorrências no período de 01/05/2024 a 31/05/2024",
                              "Movimentação de: Carlos Vendedor", "Vale transporte", "-250,00", "1.234,56"})
      EXPECT_NE(page.find(shown), std::string::npos) << shown << "\n" << page;
    for (const char* left : {"Fora do período", "Contato de cliente", "Vale do Beto"})
      EXPECT_EQ(page.find(left), std::string::npos) << left;
    EXPECT_EQ(m.texts("resumo", "totocorre"), std::vector<std::string>{"984,56"}) << "the total starts at zero";
    EXPECT_EQ(m.texts("resumo", "assvendedor"), std::vector<std::string>{"Carlos Vendedor"});
  }
}

TEST_F(OccurrencesTest, ReceiptOfOneEntry) {
  struct Case {
    int row;
    const char* reference2;
    const char* reference3;
    const char* reference4;
    const char* words;
  };
  // The sign picks the wording and is then left out of the amount in words: -250.00 gives
  // "Descontar" and "Duzentos e Cincoenta reais", with no cents part because there are none. A
  // positive amount gives "Creditar".
  const Case cases[] = {
      {0, "02/05/2024 09:30:00", "Descontar", "Vale transporte", "Duzentos e Cincoenta reais"},
      {1, "10/05/2024 09:30:00", "Creditar", "Comissão de abril",
       "Um mil, Duzentos e Trinta e Quatro reais e Cincoenta e Seis centavos"},
  };
  std::vector<ReceiptRequest> receipts;
  session.finance.printReceipt = [&](const ReceiptRequest& r) { receipts.push_back(r); };
  TFormcolabora& f = onOccurrences();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference3);
    receipts.clear();
    // The receipt is for the entry open for editing, so the row is selected and opened first.
    // Printing closes the entry panel, which is checked at the end of the pass.
    f.gridocorre.userClickCell(c.row, 0);
    f.bteditaoco.userClick();
    f.btrecibo.userClick();
    ASSERT_EQ(receipts.size(), 1u);
    const ReceiptRequest& r = receipts.front();
    EXPECT_EQ(r.lref1, "Lançamento direto a colaboradores");
    EXPECT_EQ(r.lref2, c.reference2);
    EXPECT_EQ(r.lref3, c.reference3);
    EXPECT_EQ(r.lref4, c.reference4);
    EXPECT_EQ(r.lvalor1, c.words);
    EXPECT_EQ(r.name, "Carlos Vendedor");
    EXPECT_FALSE(f.gpregistro.visible());
  }
  // Without the receipts layout the button says so.
  session.finance.printReceipt = nullptr;
  // The last case's row is still selected, but its entry must be opened again because printing the
  // receipt closed it.
  f.bteditaoco.userClick();
  dialogs.expectMessage(kWindowNotAvailable);
  f.btrecibo.userClick();
  dialogs.verifyAllConsumed();
}

}  // namespace
}  // namespace lumenar::core::test
