// The registers' lists printed for real through the session members their
// windows call: the receivables listing per client (group titles by the
// chosen order, days late), the received cheques (a destination takes a
// second line), the bank control (credits − debits) and the bank slips.
// Totals are checked against the same rows summed by SQL.
#include <gtest/gtest.h>

#include "core/bank_hooks.h"
#include "core/desk_prints.h"
#include "core/staff/print_requests.h"
#include "finance/titles/receivable_title.h"
#include "reports/financial/financial.h"
#include "tests/reports/financial_lists.h"

namespace lumenar::reports::test {
namespace {

using RegisterListsTest = FinancialListTest;

// The receivables window's list, with the number each slip carries.
const std::string kReceivablesColumns =
    "select contarec.*,clientes.*,vendedor.*,condpagto.*," + std::string(finance::kSlipNumber) + " nossonumboleto";
// Ordering by client name keeps each client's titles adjacent, so each client gets a single group
// header. The code as second key fixes the row order that the "atra" expectation below depends on.
// The joins are inner, so a title without its seller, condition or client drops out.
const std::string kReceivables =
    kReceivablesColumns +
    " from contarec,clientes,vendedor,condpagto where contarec.vendedor=vendedor.cod and "
    "contarec.condpagto=condpagto.codigo and contarec.codcli=clientes.codigo and contarec.codigo in "
    "(21,22,23,24,29,40) order by clientes.nome, contarec.codigo";

TEST_F(RegisterListsTest, EveryRegisterListIsInstalled) {
  // Each hook is a callable that tests true only once an implementation has been assigned to it.
  EXPECT_TRUE(session.reports.relctarec);
  EXPECT_TRUE(session.reports.relboleto);
  EXPECT_TRUE(session.reports.chequeform);
  EXPECT_TRUE(session.reports.ctrlbco);
  for (const char* name : {"relctarec", "relboleto", "chequeform", "ctrlbco"})
    EXPECT_TRUE(reports.layouts.contains(name)) << name;
}

// Group titles by the listing's order and "Atra" (today 31/03/2024).
TEST_F(RegisterListsTest, ReceivablesListingGroupsByTheChosenOrderAndCountsDaysLate) {
  // 40: due 10/03, settled late on 15/03 → 5 days.
  title(40, 6, "25", "5", "2024-03-01", "2024-03-10", "'2024-03-15'", 0);
  // These columns make up client 100's group title. Client 101 keeps blank address fields, which
  // shows that an empty field still leaves its " - " separators in the title.
  exec("update clientes set cidade='Campinas', logra='Rua', endereco='Sete', numero='12', fone='3232', "
       "bairro='Centro' where codigo=100");
  // Commits the rows and keeps the transaction context open, so the fixture can go on using the
  // same connection.
  conexao.IB_TVKTAB.commitRetaining();
  struct Case {
    const char* group;
    std::vector<std::string> titles;
  };
  // The query sorts by client whatever the group is. Client 100 is wholly in Campinas and client
  // 101 in Vitória, so "Cidade" also gives two unbroken groups. "Empresa" gives one group with an
  // empty title.
  const Case cases[] = {
      {"codcli",
       {"100 - Cliente D'Avila - Campinas - Rua Sete 12 - 3232 - Centro", "101 - Maria 50% Silva - Vitória -    -  - "}},
      {"Cidade", {"Campinas", "Vitória"}},
      {"Empresa", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // The printed models pile up in shown, so without this the second case would find two and stop
    // at the size check.
    shown.clear();
    session.reports.relctarec(core::FinanceReportRequest{kReceivables, {}, "Faturamento por cliente", c.group});
    ASSERT_EQ(shown.size(), 1u);
    const report::PageModel& m = shown.back();
    EXPECT_EQ(texts(m, "lcliente"), c.titles);
    // The rows print in the same order for each grouping, so they are checked once. An open title
    // counts up to today: 21 gives 31 − 20 = 11 and 23 gives 31 − 15 = 16. A settled one stops at
    // its payment, so 40 gives 15 − 10 = 5. Title 24, not yet due, gives 0 and not a negative
    // number.
    if (std::string_view(c.group) == "codcli") {
      // Order: 21 (open, due 20/03), 22 (settled before due), 23 (open, due 15/03),
      // 24 (open, due 30/04), 40 (settled 5 days late), then 29 (client 101, open, due 30/04).
      EXPECT_EQ(texts(m, "atra"), (std::vector<std::string>{"11", "0", "16", "0", "5", "0"}));
      // Client 100's name sorts before client 101's, so the first client total is the one over its
      // five titles.
      EXPECT_EQ(texts(m, "totcli").front(),
                total("select sum(valor) from contarec where codcli=100 and codigo in (21,22,23,24,40)"));
      // The grand total also takes in title 29 of client 101, which the first client total leaves
      // out.
      EXPECT_EQ(last(m, "totgeral"), total("select sum(valor) from contarec where codigo in (21,22,23,24,29,40)"));
      expectReference(m, "relctarec");
    }
  }
}

// The listing prints the nosso número the payer's slip carries, as the
// receivables window's list hands it: the program's own, or the one the bank
// gave a slip it numbered.
TEST_F(RegisterListsTest, TheListingPrintsTheNumberTheSlipCarries) {
  exec("update contarec set nossonumero='00000000022' where codigo=22");
  // With its own number null, title 21 can only show the bank's number. Title 22 keeps its own, so
  // the two rows cover both sources.
  exec("update contarec set nossonumero=null, nossonumbanco='00000004567' where codigo=21");
  conexao.IB_TVKTAB.commitRetaining();
  shown.clear();
  // Reuses the shared column list, so the number arrives as nossonumboleto just as in the main
  // query. Sorting by code puts title 21, the one numbered by the bank, first in the expected
  // texts.
  session.reports.relctarec(core::FinanceReportRequest{
      kReceivablesColumns +
          " from contarec,clientes,vendedor,condpagto where contarec.vendedor=vendedor.cod and "
          "contarec.condpagto=condpagto.codigo and contarec.codcli=clientes.codigo and contarec.codigo in (21,22) "
          "order by contarec.codigo",
      {}, "Faturamento por cliente", "codcli"});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(texts(shown.back(), "nossonumero"), (std::vector<std::string>{"00000004567", "00000000022"}));
}

// The three cheques cover a filled destination, an empty string and a column left out of the
// insert. Only the first may print a destination line.
TEST_F(RegisterListsTest, ReceivedChequesTakeASecondLineOnlyForADestination) {
  exec("insert into chequerec (codigo, nome, cheque, banco, valor, destino, cadastro, vencimento, empresa) values "
       "(1, 'Ana', '100', 3, 50.25, 'Fornecedor Norte', '2024-03-01', '2024-03-10', 1)");
  exec("insert into chequerec (codigo, nome, cheque, banco, valor, destino, cadastro, vencimento, empresa) values "
       "(2, 'Bia', '101', 3, 70, '', '2024-03-02', '2024-03-12', 1)");
  exec("insert into chequerec (codigo, nome, cheque, banco, valor, cadastro, vencimento, empresa) values "
       "(3, 'Cid', '102', 5, 9.75, '2024-03-02', '2024-03-12', 1)");
  conexao.IB_TVKTAB.commitRetaining();
  // The heading goes in with its leading blank and double space, and the check below expects it
  // back unchanged.
  session.reports.chequeform(
      core::FinanceReportRequest{"select * from chequerec order by codigo", {}, " Cheques Geral  Período", {}});
  ASSERT_EQ(shown.size(), 1u);
  const report::PageModel& m = shown.back();
  // Comparing the whole vector also proves that cheques 2 and 3 print no blank destination text.
  EXPECT_EQ(texts(m, "destino"), (std::vector<std::string>{"Fornecedor Norte"}));
  EXPECT_EQ(texts(m, "subtitcheque"), (std::vector<std::string>{" Cheques Geral  Período"}));
  // The three cheques add up to 50.25 + 70 + 9.75 = 130.00, with or without a destination.
  EXPECT_EQ(last(m, "totcheque"), total("select sum(valor) from chequerec"));
  expectReference(m, "chequeform");
}

// The cheques panel's received and issued lists, previewed from the table.
TEST_F(RegisterListsTest, ChequesPanelListsTotalWhatTheyList) {
  exec("insert into chequerec (codigo, nome, cheque, banco, valor, destino, cadastro, vencimento, empresa) values "
       "(1, 'Ana', '100', 3, 50.25, 'Banco', '2024-03-01', '2024-03-10', 1)");
  exec("insert into bancario (codigo, nome, banco, carteira, cheque, valorcre, valordeb, cadastro, vencimento, "
       "vendedor, empresa) values (11, 'Luz', 3, 2, '77', 0, 31.30, '2024-03-05', '2024-03-05', 2, 1)");
  conexao.IB_TVKTAB.commitRetaining();
  // These two lists have no session hook in this test, so the run is described by hand: the
  // layout's name, the SQL under the query name the layout reads, and captions keyed by label.
  LayoutRun rec{.layout = "chequerec", .queries = {{"chequesr", "select * from chequerec", {}}}};
  rec.captions["subtitcherec"] = "Período 01/03/2024 a 31/03/2024";
  const report::PageModel r = preview(rec);
  EXPECT_EQ(texts(r, "destino"), (std::vector<std::string>{"Banco"}));
  EXPECT_EQ(last(r, "subtitcherec"), "Período 01/03/2024 a 31/03/2024");
  // A literal instead of total() pins the decimal comma independently of the helper that formats
  // the other expectations.
  EXPECT_EQ(last(r, "totcheque"), "50,25");
  // Bank and portfolio both have a nome column, so each gets its own alias next to bancario.*. The
  // joins are inner, so the movement must point to an existing bank and portfolio to be listed.
  const report::PageModel e = preview(LayoutRun{
      .layout = "chequeemi",
      .queries = {{"chequese",
                   "select bancario.*,banco.nome nbanco,carteira.nome ncarteira from bancario,banco,carteira where "
                   "bancario.banco=banco.codigo and bancario.carteira=carteira.codigo",
                   {}}}});
  EXPECT_EQ(last(e, "cheque"), "77");
  // Issued cheques are summed from the debit column. The list's own query has no condition on
  // cheque, so the two sums agree only while each listed row carries a cheque number.
  EXPECT_EQ(last(e, "totemi"), total("select sum(valordeb) from bancario where cheque is not null"));
}

TEST_F(RegisterListsTest, BankControlBalancesCreditsAgainstDebits) {
  // The amounts are kept as text and spliced into the SQL as written, so no binary floating point
  // rounding can reach the stored values.
  const std::tuple<int, const char*, const char*> moves[] = {{11, "100.10", "0"}, {12, "0", "30.05"}, {13, "5", "80"}};
  for (const auto& [code, cre, deb] : moves)
    exec("insert into bancario (codigo, nome, banco, carteira, cheque, valorcre, valordeb, cadastro, vencimento, "
         "vendedor, empresa) values (:c, 'Mov', 3, 2, null, " + std::string(cre) + ", " + deb +
             ", '2024-03-05', '2024-03-05', 2, 1)",
         {{"c", std::int64_t{code}}});
  conexao.IB_TVKTAB.commitRetaining();
  session.reports.ctrlbco(core::BankStatementRequest{
      "select bancario.*,banco.nome nbanco,carteira.nome ncarteira from bancario,banco,carteira where "
      "bancario.banco=banco.codigo and bancario.carteira=carteira.codigo order by bancario.codigo",
      {},
      "Período 01/03/2024 a 31/03/2024"});
  ASSERT_EQ(shown.size(), 1u);
  const report::PageModel& m = shown.back();
  // The bank and portfolio codes print joined by a slash: bank 3, portfolio 2.
  EXPECT_EQ(last(m, "bcocart"), "3/2");
  EXPECT_EQ(last(m, "totcre"), total("select sum(valorcre) from bancario"));
  EXPECT_EQ(last(m, "totdeb"), total("select sum(valordeb) from bancario"));
  EXPECT_EQ(last(m, "saldo"), total("select sum(valorcre) - sum(valordeb) from bancario"));
  // Credits are 100.10 + 0 + 5 = 105.10 and debits 0 + 30.05 + 80 = 110.05, so the balance is
  // −4.95. The literal fixes the sign and the comma without going through total().
  EXPECT_EQ(last(m, "saldo"), "-4,95");
  expectReference(m, "ctrlbco");
}

TEST_F(RegisterListsTest, SlipRegisterListSumsItsSlips) {
  exec("insert into boleto (codigo, cliente, empresa, valor, emissao, vencimento, cadastro, nossonumero, nota) "
       "values (1, 100, 1, 120.50, '2024-03-01', '2024-03-30', '2024-03-02', '0001', 12)");
  exec("insert into boleto (codigo, cliente, empresa, valor, emissao, vencimento, cadastro, nossonumero, nota) "
       "values (2, 101, 1, 79.50, '2024-03-03', '2024-04-02', '2024-03-04', '0002', 0)");
  conexao.IB_TVKTAB.commitRetaining();
  // The client's and the company's names are aliased apart, as both tables call the column nome.
  // The order by client name puts the slip of client 100 before that of client 101.
  session.reports.relboleto(core::FinanceReportRequest{
      "select boleto.*,clientes.nome ncli,clientes.endereco,clientes.cidade,clientes.bairro,empresa.nome nemp from "
      "boleto,clientes,empresa where boleto.empresa=empresa.codigo and boleto.cliente=clientes.codigo order by "
      "clientes.nome",
      {},
      "Relação dos boletos cadastrados",
      {}});
  ASSERT_EQ(shown.size(), 1u);
  const report::PageModel& m = shown.back();
  EXPECT_EQ(texts(m, "nossonumero"), (std::vector<std::string>{"0001", "0002"}));
  // The slips add up to 120.50 + 79.50 = 200.00. The second one has nota 0 and still counts.
  EXPECT_EQ(last(m, "totboleto"), total("select sum(valor) from boleto"));
  expectReference(m, "relboleto");
}

// The documents desk's collection list: the address block only when asked,
// a group per chosen field with its slip and "Sub-Total", "Valor Total".
TEST_F(RegisterListsTest, CollectionListGroupsByTheDesksOrderAndShowsTheAddressWhenAsked) {
  // Selection number 7 is what the query below filters on, so only titles 21, 23 and 24 are
  // listed. Two of them share slip 55, while 24 has its own.
  exec("update contarec set selecionai=7, boleto=55 where codigo in (21, 23)");
  exec("update contarec set selecionai=7, boleto=56 where codigo=24");
  exec("update clientes set endereco='Rua Sete, 12', cidade='Campinas' where codigo=100");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string sql =
      "select contarec.*,clientes.nome,clientes.fone,clientes.fonecom,carteira.nome ncart,clientes.endereco,"
      "clientes.cidade,clientes.estado,clientes.cep,clientes.bairro,clientes.cpf from contarec,clientes,carteira "
      "where contarec.codcli=clientes.codigo and contarec.cartbanco=carteira.codigo and contarec.selecionai=7 "
      "order by contarec.vencto";
  struct Case {
    bool address;
    const char* group;
    std::vector<std::string> slips, subtotals;
  };
  // By due date each title forms its own group: 23 (15/03, 80), 21 (20/03, 100), 24 (30/04, 60).
  // By client all three fall into one group of 240, whose title shows slip 55, from its first row,
  // although slip 56 is in it too.
  const Case cases[] = {
      {true, "vencto", {" Boleto 55", " Boleto 55", " Boleto 56"}, {"80,00", "100,00", "60,00"}},
      {false, "codcli", {" Boleto 55"}, {"240,00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    shown.clear();
    session.reports.cobranca({sql, c.address, c.group, "Cobrança direta - Pendências 01/03/2024 a 31/03/2024"});
    ASSERT_EQ(shown.size(), 1u);
    const report::PageModel& m = shown.back();
    EXPECT_EQ(texts(m, "nticob"), c.slips);
    EXPECT_EQ(texts(m, "subtotcob"), c.subtotals);
    // Three groups of one title each give three addresses. With the option off the field is not
    // printed at all, rather than printed empty.
    EXPECT_EQ(texts(m, "endereco").size(), c.address ? 3u : 0u);
    EXPECT_EQ(last(m, "totcob"), total("select sum(valor) from contarec where selecionai=7"));
    EXPECT_EQ(last(m, "titcobranca"), "Cobrança direta - Pendências 01/03/2024 a 31/03/2024");
    if (c.address) expectReference(m, "cobranca");
  }
}

}  // namespace
}  // namespace lumenar::reports::test
