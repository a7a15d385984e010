// The invoice, payables and billing layouts: their rows, the rules that hide
// lines and the totals, checked against an independent sum.
#include "core/desk_prints.h"
#include "core/session.h"
#include "core/staff/print_requests.h"
#include "platform/db/query.h"
#include "tests/reports/adm/adm_fixture.h"
#include "tests/reports/page_texts.h"

namespace lumenar::reports::test {
namespace {

using T = AdmLayoutsTest;

// Checks the finance layouts against rows made of SQL literals, so no table has to be filled.
// Small row builders write one select each and T::rows joins them into a single statement. A test
// passes that statement to the layout as text or through an open query, then reads the printed
// bands back. Several totals are compared with a sum the database runs over the same statement,
// which keeps the expected value independent of the layout's own adding up.
std::string duplicatas() {
  // A null baixa marks an unpaid title. It is written as a cast so that the column stays a date in
  // both rows.
  const auto row = [](const char* n, const char* nome, const char* v, const char* baixa) {
    return T::i(n) + " NFORMULARIO, " + T::s(nome) + " NCLI, " + T::n(v) + " VALOR, " + T::d("2026-11-02") +
           " EMISSAO, " + T::d("2026-12-02") + " VENCIMENTO, " + (baixa ? T::d(baixa) : "cast(null as date)") +
           " BAIXA, " + T::i("4521") + " NOTA, " + T::s("Banco D'Avila") + " NBCO, " + T::s("Simples") + " NCAR";
  };
  return T::rows({row("1001", "Cliente D'Ávila", "1234.56", nullptr), row("1002", "Maria Silva", "99.90", "2026-12-01")});
}

TEST_F(AdmLayoutsTest, DuplicataRegisterAndItsTotal) {
  const report::PageModel m = shown(session.reports.duplicatas, core::FinanceReportRequest{duplicatas(), {}, "Duplicatas", {}});
  matchesReference(m, "Duplicatas");
  // The database adds 1234.56 and 99.90, giving 1334.46, so the paid title counts as well as the
  // open one.
  EXPECT_EQ(m.texts("bdtotdupl", "totvalor"), Strings{money("select sum(valor) from (" + duplicatas() + ")")});
}

// Holds the query as a member because the request carries only a pointer to it, and the rows must
// stay open until the layout has printed. Calling open() again replaces the rows under any earlier
// request.
class InvoiceListTest : public AdmLayoutsTest {
 protected:
  db::Query notas{conexao.IB_TVKTAB, "qnotas"};
  core::InvoiceListingRequest open(const std::string& sql) {
    // The same query object is reused with new SQL, so the previous result is closed first.
    notas.close();
    notas.setSql(sql);
    notas.open();
    core::InvoiceListingRequest r;
    r.rows = &notas;
    r.title = "Relação de Notas Fiscais no período de 01/11/2026 a 30/11/2026";
    return r;
  }
  static std::string invoices() {
    const auto row = [](const char* nota, const char* c, const char* nome, const char* base, const char* total) {
      return T::d("2026-11-05") + " EMISSAO, " + T::i(nota) + " NOTA, " + T::s(c, 1) + " CANCELADA, " + T::s(nome) +
             " NOME, " + T::n(base) + " BASE, " + T::n("18") + " ICMS, " + T::n(total) + " VALORNOTA, " + T::n(total) +
             " TOTALPRO, " + T::n("0") + " DESCONTO, " + T::s("5102") + " CFOP, " + T::n("0") + " IPI, " + T::n("0") +
             " BASEICMSSUB, " + T::n("0") + " VALORICMSSUB, " + T::s("05/12/2026 05/01/2027", 200) + " VENCTOS, " +
             T::s("12.345.678/0001-90") + " CPF, " + T::s("123.456") + " RG";
    };
    // Invoice 4522 is cancelled, yet it is expected both as a printed line and in the total: 100 +
    // 250.5 = 350.5.
    return T::rows({row("4521", "N", "Cliente D'Ávila", "100", "100"), row("4522", "S", "Maria Silva", "250.5", "250.5")});
  }
};

TEST_F(InvoiceListTest, InvoiceRegisterPrintsTheDueDatesLineOnlyWhenAsked) {
  core::InvoiceListingRequest r = open(invoices());
  r.dueDates = true;
  const report::PageModel with = shown(session.reports.relnotas, r);
  matchesReference(with, "relnotas");
  EXPECT_EQ(with.texts("bdvenctos", "cpf").size(), 2u);
  EXPECT_EQ(with.texts("bdtotnotas", "totvalornota"), Strings{money("select sum(valornota) from (" + invoices() + ")")});
  // Opening again gives the second print a fresh result and a new request, in which dueDates is
  // back at its default.
  r = open(invoices());
  const report::PageModel without = shown(session.reports.relnotas, r);
  EXPECT_TRUE(without.texts("bdvenctos", "cpf").empty());
  EXPECT_EQ(without.texts("bdnotas", "nota"), (Strings{"4521", "4522"}));
}

TEST_F(InvoiceListTest, TaxSituationTotalsOnePerInvoiceAndSituation) {
  const auto row = [](const char* nota, const char* trib, const char* v) {
    return T::i(nota) + " NOTA, " + T::s(trib, 3) + " TRIB, " + T::n(v) + " VLTRIB, " + T::d("2026-11-05") + " EMISSAO, " +
           T::s("Cliente D'Ávila") + " NOME, " + T::s("N", 1) + " CANCELADA, " + T::n("5") + " DESCONTO, " + T::n("300") +
           " TOTALPRO, " + T::n("295") + " VALORNOTA";
  };
  // Invoice 4521 has two rows for situation 000, which must merge into one line. The sort by NOTA
  // and then TRIB keeps the rows of each pair next to each other.
  const std::string sql =
      T::rows({row("4521", "000", "100"), row("4521", "000", "50"), row("4521", "060", "150"), row("4522", "000", "70")}) +
      " order by 1, 2";
  const report::PageModel m = shown(session.reports.somast, open(sql));
  // "000" appears twice because the invoice is part of the key. For 4521 the lines are 100 + 50 =
  // 150 under 000 and 150 under 060; for 4522 there is 70 under 000.
  EXPECT_EQ(m.texts("bdtotsomast", "trib"), (Strings{"000", "060", "000"}));
  EXPECT_EQ(m.texts("bdtotsomast", "vltrib"), (Strings{"150,00", "150,00", "70,00"}));
  EXPECT_TRUE(m.printsOf("bdtotal").empty()) << "no closing total: each line is one invoice and situation";
  EXPECT_TRUE(m.texts("bdtotal", "totvltrib").empty());
  matchesReference(m, "somast");
}

// An invoice kept out of accounting prints no line, yet counts in the totals.
TEST_F(AdmLayoutsTest, EntryInvoicesHideNonAccountingOnesButCountThem) {
  const auto row = [](const char* nota, const char* nome, const char* gera, const char* v) {
    return T::i(nota) + " NOTA, " + T::d("2026-11-03") + " EMISSAO, " + T::s(nome) + " NOME1, " + T::s(gera, 1) +
           " GERACONTABIL, " + T::n("100") + " BASE, " + T::n("18") + " ICMS, " + T::n("0") + " BASEICMSST, " +
           T::n("0") + " VALORICMSST, " + T::n("5") + " PAGARIPI, " + T::n("1.65") + " PIS, " + T::n("7.6") + " COFINS, " +
           T::n(v) + " VALOR";
  };
  // Invoice 10 is split over two rows that must print as one line of 60 + 40 = 100. GERACONTABIL
  // is "S", "N" and blank in turn, and only "N" hides the line, so invoice 12 still prints.
  const std::string sql = T::rows({row("10", "Fornecedor Norte", "S", "60"), row("10", "Fornecedor Norte", "S", "40"),
                                   row("11", "Atacadão Sul", "N", "500"), row("12", "Casa D'Ávila", "", "25")}) +
                          " order by 1";
  const report::PageModel m =
      shown(session.reports.relnotaspg, core::FinanceReportRequest{sql, {}, "Relação de notas de entrada", {}});
  EXPECT_EQ(m.texts("bdtotnotaspg", "nota"), (Strings{"10", "12"}));
  EXPECT_EQ(m.texts("bdtotnotaspg", "valor"), (Strings{"100,00", "25,00"}));
  EXPECT_EQ(m.texts("bdtotal", "totvalor"), Strings{money("select sum(valor) from (" + sql + ")")});
  // The fixed figure is 100 + 500 + 25, which shows that the 500 of hidden invoice 11 is included.
  // It also pins the printed format, which the comparison with money() alone would not.
  EXPECT_EQ(m.texts("bdtotal", "totvalor"), Strings{"625,00"});
  matchesReference(m, "relnotaspg");
}

// Builds four clients that cover the percentage cases: mixed billing, only VALORSNF, nothing at
// all, and only VALORCNF. VALORGER is written as the sum of the other two amounts, so it cannot
// drift from them.
std::string billing() {
  const auto row = [](const char* cod, const char* nome, const char* cnf, const char* snf) {
    return T::i(cod) + " CODIGO, " + T::s(nome) + " NOME, " + T::s("") + " FANTASIA, " + T::n(cnf) + " VALORCNF, " +
           T::n(snf) + " VALORSNF, " + T::n(cnf) + " + " + T::n(snf) + " VALORGER";
  };
  return T::rows({row("1", "Com nota", "300", "100"), row("2", "Sem nota", "0", "80"), row("3", "Sem faturamento", "0", "0"),
                  row("4", "Depois", "20", "0")});
}

TEST_F(AdmLayoutsTest, AccountingBillingPercentagesAndClientsWithoutBilling) {
  // Client 3 has no billing and is listed only when listasemfat is true. The others print in both
  // cases.
  struct Case {
    bool listasemfat;
    Strings codes;
  } cases[] = {{false, {"1", "2", "4"}}, {true, {"1", "2", "3", "4"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listasemfat);
    FatcontRequest r;
    r.rows.sql = billing();
    r.title = "Relatório contabil Casa Bela Vista Geral";
    r.subtitle = "Período: 01/11/2026 a 30/11/2026";
    r.listasemfat = c.listasemfat;
    const report::PageModel m = shown(session.reports.fatcont, r);
    EXPECT_EQ(m.texts("bdfatcont", "codigo"), c.codes);
    // Each percentage is a share of the client's own VALORGER: client 1 has 300 of 400, or 75,00.
    // Client 3 has a zero total and must print 0,00 in both columns instead of dividing by zero.
    const Strings pfat = c.listasemfat ? Strings{"75,00", "0,00", "0,00", "100,00"} : Strings{"75,00", "0,00", "100,00"};
    const Strings psfat = c.listasemfat ? Strings{"25,00", "100,00", "0,00", "0,00"} : Strings{"25,00", "100,00", "0,00"};
    EXPECT_EQ(m.texts("bdfatcont", "pfat"), pfat);
    EXPECT_EQ(m.texts("bdfatcont", "psfat"), psfat);
    // The totals are the same in both passes, since client 3 adds nothing whether it is listed or
    // not.
    EXPECT_EQ(m.texts("bdtotfatcont", "totvalorger"), Strings{money("select sum(valorger) from (" + billing() + ")")});
    EXPECT_EQ(m.texts("bdtotfatcont", "totpfat"), Strings{"64,00"});  // 320 of 500
    // The remaining 180 of 500.
    EXPECT_EQ(m.texts("bdtotfatcont", "totpsfat"), Strings{"36,00"});
    if (!c.listasemfat) matchesReference(m, "fatcont");
  }
}

// The totals run over every page: 60 clients billed with invoice (1..60),
// 60 without (61..120).
TEST_F(AdmLayoutsTest, AccountingBillingTotalsSpanEveryPage) {
  FatcontRequest r;
  // The recursive query counts from 1 to 120, starting from Firebird's one-row table rdb$database.
  // Each client is billed its own number, so the expected sums follow from the series: 1 to 120
  // gives 7260 and 1 to 60 gives 1830.
  r.rows.sql =
      "with recursive n(i) as (select 1 from rdb$database union all select i + 1 from n where i < 120) "
      "select i codigo, 'Cliente ' || i nome, '' fantasia, cast(iif(i <= 60, i, 0) as numeric(18,2)) valorcnf, "
      "cast(iif(i > 60, i, 0) as numeric(18,2)) valorsnf, cast(i as numeric(18,2)) valorger from n";
  const report::PageModel m = shown(session.reports.fatcont, r);
  // With a single page the test would prove nothing about totals carried across pages, so it stops
  // here if the rows ever fit on one.
  ASSERT_GT(m.pages.size(), 1u);
  EXPECT_EQ(m.texts("bdtotfatcont", "totvalorger"), Strings{"7.260,00"});
  EXPECT_EQ(m.texts("bdtotfatcont", "totpfat"), Strings{"25,21"});  // 1830 / 7260
  // 5430 / 7260, the share of clients 61 to 120.
  EXPECT_EQ(m.texts("bdtotfatcont", "totpsfat"), Strings{"74,79"});
}

TEST_F(AdmLayoutsTest, AnEmptyResultPrintsTitlesAndZeroTotals) {
  FatcontRequest r;
  // The filter removes every row but keeps the columns, so the layout can still bind its fields.
  r.rows.sql = "select * from (" + billing() + ") where codigo < 0";
  r.subtitle = "Período: 01/11/2026 a 30/11/2026";
  const report::PageModel m = shown(session.reports.fatcont, r);
  // The request sets no title, so this caption is the one the layout prints without it.
  EXPECT_EQ(pageTexts(m, "titulo"), Strings{"Faturamento Contabil"});
  EXPECT_EQ(m.texts("bdtotfatcont", "totvalorger"), Strings{"0,00"});
  // With a grand total of zero the percentage must come out as 0,00, not as a failed division.
  EXPECT_EQ(m.texts("bdtotfatcont", "totpfat"), Strings{"0,00"});
}

}  // namespace
}  // namespace lumenar::reports::test
