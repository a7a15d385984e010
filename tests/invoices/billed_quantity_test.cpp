// What an invoice line bills, as every reader of it reads it: on the desk its
// lines, its line editor, "Calcular", the NF-e and the paper invoice; once
// the invoice is issued and written back, the register's items and item
// detail, the accountant's notas1 and notas2 and the EFD's items. A line
// whose billed quantity is stored (QTDE2) bills that; a line that stores none
// (null, or the 0 an unmarked line keeps, as lines of older databases and of
// the demo, or lines the receivables window marked) bills what was ordered
// (QTDE), as the register's repair stores it.
//
// Order 500's line of product 900: two ordered at 10,00, PIS and COFINS by
// quantity (situation 03) at 0,50 and 1,00 a unit.
#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include "invoices/accounting_file.h"
#include "invoices/formnota.h"
#include "invoices/invoice_file.h"
#include "invoices/paper_prints.h"
#include "reports/fiscal_files/efd.h"
#include "tests/invoices/nfe_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::invoices::test {
namespace {

// What the line stores when the desk turns it into the invoice: its billed
// quantity and total, and what it then bills.
struct Stored {
  const char* name;
  const char* qtde2;  // nullptr: none stored
  const char* total2;
  const char* billed;  // "2" (the order's) or "1"
};
void PrintTo(const Stored& s, std::ostream* os) { *os << s.name; }

// Each reader and the text it shows or writes for a line that bills 2 and
// for one that bills 1.
struct Reader {
  const char* name;
  const char *two, *one;
};
const Reader kReaders[] = {
    {"desk, lines of the page NF-e (Qtde)", "2,000", "1,000"},
    {"desk, line editor (Qtde)", "2,000", "1,000"},
    {"Calcular, the line's PIS base by quantity (PISB)", "2.00", "1.00"},
    {"Calcular, the line's PIS by quantity (PISV)", "1.00", "0.50"},
    {"NF-e and its DANFE, qCom", "2.00", "1.00"},
    {"NF-e and its DANFE, qTrib", "2.00", "1.00"},
    {"NF-e, PIS qBCProd", "2.00", "1.00"},
    {"paper invoice, the line's quantity", "2", "1"},
    {"register, items (Qtde)", "2,000", "1,000"},
    {"register, item detail (Base PIS)", "2", "1"},
    {"register, item detail (Qtde)", "2", "1"},
    {"notas1, record 30 quantity", "2,0000", "1,0000"},
    {"notas2, E222 quantity in thousandths", "00000000002000", "00000000001000"},
    {"EFD, C170 QTD", "2,00000", "1,00000"},
    {"EFD, C170 QUANT_BC_PIS", "2,000", "1,000"},
};

// The fields of a "|" line, the text before its first bar first.
std::vector<std::string> barFields(const std::string& line) {
  std::vector<std::string> f;
  std::istringstream fields(line);
  for (std::string v; std::getline(fields, v, '|');) f.push_back(v);
  return f;
}

class BilledQuantityTest : public NfeTest, public ::testing::WithParamInterface<Stored> {
 protected:
  std::map<std::string, std::string> read;  // reader -> what it read

  void SetUp() override {
    NfeTest::SetUp();
    lumenar::test::ensureGuiApplication();
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (81, 'Cid', 'Campinas', '3509502')");
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (85, 'Pai', 'Brasil', '1058')");
    exec(
        "update empresa set nomecontador='Marcia Duarte', cnpjcontador='123.456.789-09', crccontador='1SP234567/O-8', "
        "emailcontador='contabil@duarte.example', versao='013', codcontabilidade='12' where codigo=1");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (62, 'Stp', '03 - Aliquota por unidade de produto')");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (63, 'Stc', '03 - Aliquota por unidade de produto')");
    exec("update produtos set codstpis=62, codstcofins=63, vlpis=0.5, vlcofins=1 where codigo=900");
    conexao.IB_TVKTAB.commitRetaining();
  }

  // The text of the row of `grid` whose column "Produto" (or "Cód.Produto")
  // reads 900, in its column `title`.
  static std::string cell(forms::DBGrid& grid, const std::string& product, const std::string& title) {
    int productColumn = -1, column = -1;
    for (int c = 0; c < grid.columnCount(); ++c) {
      if (grid.titleText(c) == product) productColumn = c;
      if (grid.titleText(c) == title) column = c;
    }
    if (productColumn < 0 || column < 0) return "(no column " + title + ")";
    for (int r = 0; r < grid.rowCount(); ++r)
      if (grid.cellText(r, productColumn) == "900") return grid.cellText(r, column);
    return "(no line of product 900)";
  }

  // Order 500 marked and drafted by "N.F.", its line of product 900 storing
  // what the case stores.
  void draftStoring(const Stored& s) {
    open();
    listAll();
    gotoTitle(1);
    desk->DBGrid1DblClick();
    exec("update itenspedido set qtde2=:q, total2=:t, unitario2=10 where pedido=500 and produto=900",
         {{"q", s.qtde2 ? db::Value{*Decimal::parse(s.qtde2)} : db::Value{}}, {"t", *Decimal::parse(s.total2)}});
    conexao.IB_TVKTAB.commitRetaining();
    desk->BitBtn1Click();
  }

  void readTheDesk() {
    read["desk, lines of the page NF-e (Qtde)"] = cell(desk->gridnfe, "Produto", "Qtde");
    ASSERT_TRUE(desk->qitensnf.locate("PRODUTO", db::Value{std::int64_t{900}}));
    desk->BitBtn24Click();
    read["desk, line editor (Qtde)"] = desk->GroupBox1.qtde.text();
    desk->GroupBox1.group.setVisible(false);
    desk->BitBtn16Click();
    ASSERT_TRUE(invoices.computed);
    for (const auto& [reader, column] : {std::pair{"Calcular, the line's PIS base by quantity (PISB)", "pisb"},
                                         std::pair{"Calcular, the line's PIS by quantity (PISV)", "pisv"}})
      read[reader] =
          db::toDecimal(value(std::string("select ") + column + " from itenspedido where pedido=500 and produto=900"),
                        2)
              .toString();
    const NfeGenerated out = generate();
    ASSERT_EQ(out.refusal, "");
    const Xml x(out.lote);
    const std::string det = "//det[prod/cProd='900']";
    read["NF-e and its DANFE, qCom"] = x.one(det + "/prod/qCom");
    read["NF-e and its DANFE, qTrib"] = x.one(det + "/prod/qTrib");
    read["NF-e, PIS qBCProd"] = x.one(det + "/imposto/PIS/PISQtde/qBCProd");
    desk->qitensnf.first();
    PaperInvoiceData paper = readPaperInvoice(conexao.IB_TVKTAB, invoices.draftKey, desk->qitensnf);
    const report::PageModel page = nffatura13Report(paper).run();
    const std::vector<std::string> codes = page.texts("bd13tot", "l13cod"),
                                   quantities = page.texts("bd13tot", "l13qtde");
    const auto at = std::find(codes.begin(), codes.end(), "900");
    read["paper invoice, the line's quantity"] =
        at == codes.end() || quantities.size() != codes.size() ? "(no line)" : quantities[at - codes.begin()];
  }

  void readTheIssuedInvoice() {
    db::Transaction& tr = conexao.IB_TVKTAB;
    const Date day = today();
    const InvoiceFileContent notas1 = buildInvoiceFile(tr, {1, day, day, {invoices.draftKey}, {}});
    std::istringstream lines1(notas1.notas);
    for (std::string l; std::getline(lines1, l);) {
      if (!l.starts_with("30|900|")) continue;
      const std::vector<std::string> f = barFields(l);
      read["notas1, record 30 quantity"] = f.size() > 5 ? f[5] : "(short record)";
    }
    const AccountingFileContent notas2 = buildAccountingFile(tr, {1, {invoices.draftKey}, {}});
    std::istringstream lines2(notas2.bytes);
    for (std::string l; std::getline(lines2, l);)
      if (l.starts_with("E222") && l.size() > 87 && l.substr(52, 14).starts_with("900 "))
        read["notas2, E222 quantity in thousandths"] = l.substr(73, 14);
    reports::fiscal::EfdInput in;
    in.company = 1;
    in.from = day.year() / day.month() / 1;
    in.to = Date{day.year() / day.month() / std::chrono::last};
    in.today = day;
    const std::string efd = reports::fiscal::buildEfd(tr, in).bytes();
    std::istringstream efdLines(efd);
    for (std::string l; std::getline(efdLines, l);) {
      const std::vector<std::string> f = barFields(l);
      if (f.size() < 30 || f[1] != "C170" || f[3] != "0000000900") continue;
      read["EFD, C170 QTD"] = f[5];            // field 05 QTD
      read["EFD, C170 QUANT_BC_PIS"] = f[28];  // field 28 QUANT_BC_PIS
    }

    TFormnota& reg = app.createForm<TFormnota>(session);
    reg.show();
    reg.dtini.setDate(day);
    reg.dtfim.setDate(day);
    ASSERT_TRUE(reg.BitBtn15.userClick());
    ASSERT_TRUE(reg.qnotas.locate("CODIGO", db::Value{invoices.draftKey}));
    ASSERT_TRUE(reg.framenota.userSelectPage(TFormnota::kItens));
    read["register, items (Qtde)"] = cell(reg.gridItens, "Cód.Produto", "Qtde");
    ASSERT_TRUE(reg.qitens.locate("PRODUTO", db::Value{std::int64_t{900}}));
    ASSERT_TRUE(reg.framenota.userSelectPage(TFormnota::kDetalhe));
    read["register, item detail (Base PIS)"] = reg.dbpisb ? reg.dbpisb->text() : "(no box)";
    read["register, item detail (Qtde)"] = reg.dbqtde ? reg.dbqtde->text() : "(no box)";
  }

  // The register's detail of the issued invoice's line of product 900.
  TFormnota& lineDetail() {
    TFormnota& reg = app.createForm<TFormnota>(session);
    reg.show();
    reg.dtini.setDate(today());
    reg.dtfim.setDate(today());
    EXPECT_TRUE(reg.BitBtn15.userClick());
    EXPECT_TRUE(reg.qnotas.locate("CODIGO", db::Value{invoices.draftKey}));
    EXPECT_TRUE(reg.framenota.userSelectPage(TFormnota::kItens));
    EXPECT_TRUE(reg.qitens.locate("PRODUTO", db::Value{std::int64_t{900}}));
    EXPECT_TRUE(reg.framenota.userSelectPage(TFormnota::kDetalhe));
    return reg;
  }
  std::string storedQtde2() {
    conexao.IB_TVKTAB.commitRetaining();
    return db::toText(db::selectValue(
        conexao.IB_TVKTAB, "select coalesce(cast(qtde2 as varchar(20)), '-') from itenspedido where pedido=500 and "
                           "produto=900"));
  }
};

TEST_P(BilledQuantityTest, EveryReaderTakesTheQuantityTheLineBills) {
  const Stored& s = GetParam();
  draftStoring(s);
  ASSERT_NO_FATAL_FAILURE(readTheDesk());
  ASSERT_NO_FATAL_FAILURE(issueOnPaper());
  ASSERT_NO_FATAL_FAILURE(readTheIssuedInvoice());
  for (const Reader& r : kReaders) EXPECT_EQ(read[r.name], std::string(s.billed) == "2" ? r.two : r.one) << r.name;
}

// The item detail's "Qtde" shows what the line bills, and a quantity typed
// there and saved is what it bills from then on.
TEST_P(BilledQuantityTest, TheRegistersQtdeBoxShowsAndStoresWhatTheLineBills) {
  const Stored& s = GetParam();
  draftStoring(s);
  ASSERT_NO_FATAL_FAILURE(issueOnPaper());
  // The register's edits are for a user with the header's right.
  exec("update vendedor set o087='S' where cod=1");
  conexao.IB_TVKTAB.commitRetaining();
  funcoes->LoadUserByCode(1);
  TFormnota& reg = lineDetail();
  ASSERT_NE(reg.dbqtde, nullptr);
  EXPECT_EQ(reg.dbqtde->text(), s.billed);
  EXPECT_EQ(storedQtde2(), std::string(s.billed) + ".000") << "what it bills, stored";
  ASSERT_TRUE(reg.dbqtde->userType("3"));
  ASSERT_TRUE(reg.BitBtn17.userClick());
  EXPECT_EQ(storedQtde2(), "3.000");
  reg.close();
}

INSTANTIATE_TEST_SUITE_P(Stored, BilledQuantityTest,
                         ::testing::Values(Stored{"none", nullptr, "20.00", "2"}, Stored{"zero", "0", "20.00", "2"},
                                           Stored{"oneOfTwo", "1", "10.00", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::invoices::test
