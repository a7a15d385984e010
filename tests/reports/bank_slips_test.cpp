// The bank tree, credits against debits, a collaborator's occurrences with
// their settlement, and the documents desk's slip and duplicata, printed as
// their panels and the desk call them (today 31/03/2024).
#include <gtest/gtest.h>

#include <algorithm>

#include "core/desk_prints.h"
#include "core/session.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/render/render.h"
#include "reports/financial/financial.h"
#include "reports/panels/bank_totals_query.h"
#include "reports/panels/commission_query.h"
#include "tests/reports/financial_lists.h"

namespace lumenar::reports::test {
namespace {

// Adds bank movements to the financial lists' set-up. The occurrence and slip fixtures below
// derive from it, so a change here reaches their tests too.
class BankSlipsTest : public FinancialListTest {
 protected:
  // The amounts and the date are spliced into the statement as SQL text, so callers must pass
  // plain literals such as "30.50" with a point; the codes are bound. Due date and settlement date
  // are fixed at 28 and 29 March, apart from the issue dates used below, so a test can tell which
  // of the three dates was printed.
  void cash(int code, int bank, int wallet, int group, const char* credit, const char* debit, const char* date) {
    exec("insert into caixa (codigo, banco, carteira, grupo, conta, subconta, credito, debito, descricao, cadastro, "
         "vencimento, baixa, empresa) values (:c, :b, :w, :g, 1, 1, " + std::string(credit) + ", " + debit +
             ", 'Mov', '" + date + "', '2024-03-28', '2024-03-29', 1)",
         {{"c", std::int64_t{code}}, {"b", std::int64_t{bank}}, {"w", std::int64_t{wallet}}, {"g", std::int64_t{group}}});
  }
};

// Bank 3 holds wallets 2 and 6; bank 5 wallet 4. Each level totals its own
// moves; "Acumulado" runs across all of them.
TEST_F(BankSlipsTest, BankTreeTotalsEachLevelAndRunsTheBalanceAcross) {
  // Worked balances: bank 3 wallet 2 gives 100 - 30.50 = 69.50, bank 3 wallet 6 gives 50 - 10 =
  // 40, and bank 5 wallet 4 gives -40.
  cash(1, 3, 2, 1, "100", "0", "2024-03-02");
  cash(2, 3, 2, 2, "0", "30.50", "2024-03-03");
  cash(3, 3, 6, 1, "50", "10", "2024-03-04");
  cash(4, 5, 4, 1, "0", "40", "2024-03-05");
  // Commits the rows and keeps the transaction open for the calls that follow. A reader in another
  // transaction would not see them before this.
  conexao.IB_TVKTAB.commitRetaining();
  // Built once, on the issue date, and shared by the three cases: the options change the date
  // column that is printed, not the rows selected.
  const BankTotalsQuery q = buildBankTotalsQuery({DateBasis::Emissao, makeDate(2024, 3, 1), makeDate(2024, 3, 31)});
  struct Case {
    const char* option;
    const char* firstDate;
  };
  for (const Case& c : {Case{"gop1", "02/03/2024"}, Case{"gop2", "29/03/2024"}, Case{"gop3", "28/03/2024"}}) {
    SCOPED_TRACE(c.option);
    LayoutRun run{.layout = "bcogpocta", .queries = {q.query}};
    run.captions["titbcogpo"] = q.title;
    run.bandHeights["bcoanalitic"] = 18;
    // One option is "S" and the other two are set to "N" explicitly, so the layout sees exactly
    // one choice per pass.
    for (const char* o : {"gop1", "gop2", "gop3"}) run.options[o] = std::string_view(o) == c.option ? "S" : "N";
    const report::PageModel m = preview(run);
    EXPECT_EQ(texts(m, "data").front(), c.firstDate);
    // The balance runs 100, then 100 - 30.50 = 69.50, then + 50 - 10 = 109.50, then - 40 = 69.50.
    // It does not start again at bank 5, unlike the totals checked next.
    EXPECT_EQ(texts(m, "acumulado"), (std::vector<std::string>{"100,00", "69,50", "109,50", "69,50"}));
    EXPECT_EQ(texts(m, "salbanco"),
              (std::vector<std::string>{total("select sum(credito) - sum(debito) from caixa where banco=3"),
                                        total("select sum(credito) - sum(debito) from caixa where banco=5")}));
    EXPECT_EQ(texts(m, "crebanco").front(), "150,00");
    // Wallet totals follow the tree order: wallets 2 and 6 of bank 3, then wallet 4 of bank 5. The
    // first two add up to the 109.50 of their bank.
    EXPECT_EQ(texts(m, "salcart"), (std::vector<std::string>{"69,50", "40,00", "-40,00"}));
    // Group 1 occurs in all three wallets and is totalled in each separately, which makes four
    // group totals rather than two.
    EXPECT_EQ(texts(m, "salgrupo"), (std::vector<std::string>{"100,00", "-30,50", "40,00", "-40,00"}));
    // The date column differs from case to case, so the stored reference can match just one of
    // them.
    if (std::string_view(c.option) == "gop1") expectReference(m, "bcogpocta");
  }
}

TEST_F(BankSlipsTest, CreditDebitBalancesEachDateAndTheReport) {
  // Two moves on the first date and one on the second, with cents in the last: 100 - 30 = 70, then
  // 70 + 25.25 - 60 = 35.25.
  const std::tuple<int, const char*, const char*, const char*> rows[] = {
      {1, "01/03/2024", "100", "0"}, {2, "01/03/2024", "0", "30"}, {3, "02/03/2024", "25.25", "60"}};
  for (const auto& [seq, date, credit, debit] : rows)
    exec("insert into grafico (codigo, nusuario, campo01, campo02, campo03, campo04, campo05, campo06, campo07, "
         "valor1, valor2) values (:c, 1, '500', '21', 'Cliente D''Avila', :d, 'Luz', '900', '7', " +
             std::string(credit) + ", " + debit + ")",
         {{"c", std::int64_t{seq}}, {"d", std::string(date)}});
  conexao.IB_TVKTAB.commitRetaining();
  // The rows are narrowed to one nusuario and ordered by codigo. That order is what keeps the
  // moves of a date adjacent, as campo04 holds the date as text and would not sort by calendar.
  LayoutRun run{.layout = "Creditodebito",
                .queries = {{"qgrafico", "select * from grafico where grafico.nusuario=:vtermi order by grafico.codigo",
                             {{"vtermi", std::int64_t{1}}}}}};
  run.captions["titdebcre"] = "Relatório de Crédito/Débito";
  run.captions["tipodata"] = "Vencimento";
  run.bandHeights["RLBand9"] = 17;
  const report::PageModel m = preview(run);
  EXPECT_EQ(texts(m, "acumulado"), (std::vector<std::string>{"100,00", "70,00", "35,25"}));
  // The balance of a date is carried over from the dates before it. The second date alone would
  // give 25.25 - 60 = -34.75, yet it prints 35,25. The debits below are not carried: 30 and 60.
  EXPECT_EQ(texts(m, "saldodata"), (std::vector<std::string>{"70,00", "35,25"}));
  EXPECT_EQ(texts(m, "totdeb"), (std::vector<std::string>{"30,00", "60,00"}));
  EXPECT_EQ(last(m, "saldototal"), total("select sum(valor1) - sum(valor2) from grafico"));
  EXPECT_EQ(last(m, "totgcre"), total("select sum(valor1) from grafico"));
  expectReference(m, "Creditodebito");
}

// Occurrences of seller 2 in March: +50 open, −20 open (null kind), −5 open,
// +7 already settled, and one in April outside the period.
class OccurrencesTest : public BankSlipsTest {
 protected:
  void SetUp() override {
    BankSlipsTest::SetUp();
    // The last two columns are listagem and baixa, written as SQL literals with their own quotes
    // so that a row can also hold a real null.
    const std::tuple<int, const char*, const char*, const char*, const char*> rows[] = {
        {1, "2024-03-02", "50", "'N'", "'N'"}, {2, "2024-03-03", "20", "null", "'N'"},
        {3, "2024-03-04", "5", "'S'", "'N'"},  {4, "2024-03-05", "7", "'N'", "'S'"},
        {5, "2024-04-02", "9", "'N'", "'N'"}};
    for (const auto& [code, date, valor, listagem, baixa] : rows)
      exec("insert into ocorrencias (codigo, colaborador, data, valor, obs, listagem, baixa, tipo) values (:c, 2, '" +
               std::string(date) + "', " + valor + ", 'Ocorrência " + std::to_string(code) + "', " + listagem + ", " +
               baixa + ", 'Oco')",
           {{"c", std::int64_t{code}}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Previews as the commission panel's run does, with or without the pay-off unit.
  report::PageModel print(bool settle) {
    LayoutRun run{.layout = "ocorrencias", .queries = {occurrencesQuery(input(CommissionBasis::TipoCarteira))}};
    run.captions["titocorre"] = "Ocorrências no período de 01/03/2024 a 31/03/2024";
    run.captions["titocorre1"] = "Movimentação de: Beto Vendas";
    run.captions["assvendedor"] = "Beto Vendas";
    // Declared outside the if so that it lives through the preview: reports.printWrites holds a
    // bare pointer to it.
    std::optional<financial::PrintWrites> unit;
    reports.vquitacomissao = settle ? "s" : "n";
    if (settle) reports.printWrites = &unit.emplace(conexao.IB_TVKTAB);
    const report::PageModel m = preview(run);
    // The pointer must be cleared before this method returns, because the unit it refers to is a
    // local. Both settings go back to their idle state so that a later print in the same test does
    // not settle by accident.
    reports.printWrites = nullptr;
    reports.vquitacomissao = "n";
    // The unit is finished after the preview has read and drawn the rows, and the conflict flag is
    // read after finish. When print runs without settling, both members keep the values of the
    // print before.
    if (unit) finished = unit->finish(), lockConflict = unit->lockConflict();
    return m;
  }
  // The inner select sorts the codes before list() joins them, so the text can be compared as a
  // whole, for example "1,2,3,4".
  std::string settledCodes() {
    return db::toText(value("select list(codigo) from (select codigo from ocorrencias where baixa='S' order by codigo)"));
  }
  bool finished = false, lockConflict = false;
};

TEST_F(OccurrencesTest, SettlementShowsTheRowsAsReadThenOk) {
  const report::PageModel first = print(true);
  EXPECT_TRUE(finished);
  // Four rows, as the April one is outside the period. A null kind prints "+" like 'N', and just
  // 'S' prints "-".
  EXPECT_EQ(texts(first, "sinal"), (std::vector<std::string>{"+", "+", "-", "+"}));
  // The three open rows still show "Pd" although this very print settles them: the page holds what
  // was read before the writes. The database check below sees them settled.
  EXPECT_EQ(texts(first, "situacao"), (std::vector<std::string>{"Pd", "Pd", "Pd", "Ok"}));
  // The total takes the open rows: 50 - 20 - 5 = 25. The null kind counts as a deduction here
  // despite its printed "+", and the settled 7 is left out.
  EXPECT_EQ(last(first, "totocorre"), "25,00");
  EXPECT_EQ(last(first, "acao"), "Acrescentar");
  EXPECT_EQ(settledCodes(), "1,2,3,4");
  expectReference(first, "ocorrencias");
  // Printed without settling, to read back what the first print wrote. With nothing open the total
  // is 0, and a zero total prints "Descontar", not "Acrescentar".
  const report::PageModel second = print(false);
  EXPECT_EQ(texts(second, "situacao"), (std::vector<std::string>{"Ok", "Ok", "Ok", "Ok"}));
  EXPECT_EQ(last(second, "totocorre"), "0,00");
  EXPECT_EQ(last(second, "acao"), "Descontar");
}

TEST_F(OccurrencesTest, ARowHeldElsewhereSettlesNothing) {
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  // This update is left uncommitted, so the second connection holds row 3 and the settlement in
  // print cannot write it.
  db::execute(other.defaultTransaction(), "update ocorrencias set obs='Em uso' where codigo=3");
  print(true);
  EXPECT_FALSE(finished);
  EXPECT_TRUE(lockConflict);
  // Gives the row back before the result is read. Rows 1 and 2 were free, yet they stay open too:
  // the settlement is all or nothing, and only row 4, settled from the start, is listed.
  other.defaultTransaction().rollback();
  EXPECT_EQ(settledCodes(), "4");
}

// The desk's slip and duplicata of title 53 (no note, order 850).
class SlipsTest : public BankSlipsTest {
 protected:
  void SetUp() override {
    BankSlipsTest::SetUp();
    title(53, 2, "80", "0", "2024-03-01", "2024-04-04", "null", 850);
    exec("update clientes set logra='Rua', endereco='Sete', numero='12', bairro='Centro', cidade='Campinas', "
         "estado='SP', cep='13000-000', cpf='123.456.789-09', msgboleto='Não receber após 30 dias' where codigo=100");
    exec("update empresa set logra='Av.', endereco='Norte', numero='1', cep='13100-000', cidade='Campinas', "
         "estado='SP', cnpj='12.345.678/0001-90' where codigo=1");
    // The slip's amount, 180.40, differs on purpose from the title's 80, so the tests can tell
    // from which of the two records a printed value was taken.
    exec("insert into boleto (codigo, cliente, empresa, valor, emissao, vencimento) values "
         "(70, 100, 1, 180.40, '2024-03-01', '2024-04-04')");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // The desk's title query, on title 53.
  void openTitle(db::Query& q) {
    q.setSql("select * from contarec where contarec.codigo=:vcod");
    q.setParam("vcod", std::int64_t{53});
    q.open();
  }
  // Runs the slip through the session hook and returns the page it showed. The record list is
  // cleared first, so the size check counts this call alone. The query is a local passed by
  // pointer and has to stay open until the hook returns.
  report::PageModel slip() {
    db::Query q(conexao.IB_TVKTAB, "qcontarec");
    openTitle(q);
    core::SlipPrint p;
    p.boleto = 70;
    p.nnotas = "Ped 850 ";
    p.contarec = &q;
    shown.clear();
    session.reports.boleto4(p);
    EXPECT_EQ(shown.size(), 1u);
    // EXPECT_EQ lets the method go on after a failure, so the empty case needs its own answer:
    // calling back() on an empty list is undefined.
    return shown.empty() ? report::PageModel{} : shown.back();
  }
  // Works like slip() for the duplicata. The caller supplies the logo path, and the amount in
  // words is passed ready-made and printed as given.
  report::PageModel duplicata(const std::string& logo) {
    db::Query q(conexao.IB_TVKTAB, "qcontarec");
    openTitle(q);
    core::DuplicataPrint p;
    p.nformulario = 7;
    p.extdppad = "oitenta reais";
    p.logo = logo;
    p.contarec = &q;
    shown.clear();
    session.reports.dppadrao(p);
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? report::PageModel{} : shown.back();
  }
};

TEST_F(SlipsTest, SlipShowsTheLateChargeOnlyForAWalletThatHasOneAndTheRightAddress) {
  struct Case {
    const char* jurosdia;
    const char* nota;
    const char* collection;
    std::vector<std::string> charge;
    const char* number;
    const char* street;
  };
  // The late charge is a daily percentage of the title: 80 x 0.333 / 100 = 0.2664, printed as
  // "0,27"; on the slip's 180.40 it would be 0,60. A note of 0 falls back to order 850, while note
  // 12 is printed itself.
  const Case cases[] = {
      {"0", "0", "null", {}, "850", "Rua Sete 12"},
      {"0.333", "12", "'Brasil'", {"0,27"}, "12", "Av. Brasil 900"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jurosdia);
    exec(std::string("update carteira set jurosdia=") + c.jurosdia + " where codigo=2");
    exec(std::string("update contarec set nota=") + c.nota + " where codigo=53");
    // Street type and number of the collection address are filled in both cases and just
    // enderecocob varies. With it null the slip uses the main address, so that one column decides
    // the choice.
    exec(std::string("update clientes set logracob='Av.', enderecocob=") + c.collection +
         ", numerocob='900' where codigo=100");
    conexao.IB_TVKTAB.commitRetaining();
    const report::PageModel m = slip();
    EXPECT_EQ(texts(m, "jurosdia"), c.charge);
    // The label has to vanish with the value, or a wallet without a charge would print a caption
    // with nothing beside it.
    EXPECT_EQ(texts(m, "ljurosdia").size(), c.charge.size());
    EXPECT_EQ(last(m, "numero"), c.number);
    EXPECT_EQ(last(m, "endereco"), c.street);
    EXPECT_EQ(last(m, "valorboleto"), "180,40");
    EXPECT_EQ(last(m, "nnotas"), "Ped 850 ");
    ASSERT_EQ(m.pageCount(), 1);
    EXPECT_NEAR(m.pages[0].width, report::mmToUnits(210), 0.5);
    EXPECT_NEAR(m.pages[0].height, report::mmToUnits(102), 0.5);
    if (std::string_view(c.jurosdia) == "0") expectReference(m, "boleto4");
  }
}

TEST_F(SlipsTest, DuplicataNumbersByOrderAndPrintsWithoutAMissingLogo) {
  // The logo path names no existing file, and the page must still print in full. The number comes
  // from the order, 850, not from the form number 7 passed in by duplicata().
  const report::PageModel m = duplicata("c:\\txt1\\nao_existe.jpg");
  EXPECT_EQ(last(m, "ordem"), "850");
  EXPECT_EQ(last(m, "endereco"), "Rua Sete 12");
  EXPECT_EQ(last(m, "praca"), "13000-000 - Campinas SP");
  EXPECT_EQ(last(m, "empcep"), "CEP 13100-000 - Campinas - SP - BRASIL");
  EXPECT_EQ(last(m, "extdppad"), "oitenta reais");
  EXPECT_EQ(last(m, "dtemissao"), "01/03/2024");
  EXPECT_EQ(last(m, "assemitente"), "Assinatura do Emitente");
  // Starts false, so a missing signature element fails the test just as one at another angle does.
  // The rotation is read from text items alone, as other shapes are stepped over by get_if.
  bool rotated = false;
  for (const report::PageItem& item : m.pages.at(0).items)
    if (item.element == "assemitente")
      if (const auto* t = std::get_if<report::TextItem>(&item.shape)) rotated = t->rotation == 90;
  EXPECT_TRUE(rotated);
  expectReference(m, "dppadrao");
}

// Drawn offscreen: each form fills its own paper with ink.
TEST_F(SlipsTest, SlipAndDuplicataDrawTheirPage) {
  // Both helpers clear the same record list, but they return the page by value, so the second call
  // does not disturb the first page.
  const std::tuple<report::PageModel, double, double, const char*> pages[] = {
      {slip(), 210, 102, "boleto4.png"}, {duplicata(""), 210, 297, "dppadrao.png"}};
  for (const auto& [m, w, h, png] : pages) {
    SCOPED_TRACE(png);
    const report::render::PageImage img = report::render::renderPage(m, 0);
    EXPECT_NEAR(img.width, report::mmToUnits(w), 1);
    EXPECT_NEAR(img.height, report::mmToUnits(h), 1);
    // The mask drops the alpha byte and the rest is compared as one number, so red weighs most:
    // white (0xffffff) is not counted and black is. The threshold below asks for more than a few
    // stray dots.
    const auto ink = std::count_if(img.argb.begin(), img.argb.end(), [](std::uint32_t p) { return (p & 0xffffff) < 0x808080; });
    EXPECT_GT(ink, 2000);
    report::render::savePng(m, 0, lumenar::test::scratchFile(png).string(), 96);
  }
}

// The registered-collection slip has no caller; from the table it prints the
// title, its wallet and its drawee.
TEST_F(SlipsTest, RegisteredSlipPrintsFromTheTable) {
  exec("update carteira set cedente='Casa Bela Vista Ltda', carteira='09', especie='DM' where codigo=2");
  conexao.IB_TVKTAB.commitRetaining();
  // The layout is run directly with its three queries. Title 53, client 100 and wallet 2 are bound
  // separately, so they must be kept in step by hand if the set-up changes.
  const report::PageModel m = preview(LayoutRun{
      .layout = "boletoper",
      .queries = {{"dcontarec", "select * from contarec where codigo=:vcod", {{"vcod", std::int64_t{53}}}},
                  {"dqclientes", "select * from clientes where codigo=:vcod", {{"vcod", std::int64_t{100}}}},
                  {"carteira", "select * from carteira where codigo=:vcod", {{"vcod", std::int64_t{2}}}}}});
  EXPECT_EQ(last(m, "cedente"), "Casa Bela Vista Ltda");
  // This form prints the title's own value, 80, and not the 180.40 of the slip record.
  EXPECT_EQ(last(m, "valor"), "80,00");
  EXPECT_EQ(last(m, "nome"), "Cliente D'Avila");
  expectReference(m, "boletoper");
}

}  // namespace
}  // namespace lumenar::reports::test
