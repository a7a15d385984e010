// A client's pending titles, collection sheet and the items of their orders,
// printed through the clients window's session members (today 31/03/2024).
// Titles 50..53 of client 100, due 10 and 1 days ago, today and in 4 days,
// worth 300, 100, −50 and 80; the payment condition's rate 3 % a month, the
// company's 2 %. Order 850 has a sold and a returned line, order 851 one
// sold line.
#include <gtest/gtest.h>


#include "core/client_print_hooks.h"
#include "core/session.h"
#include "platform/db/query.h"
#include "platform/report/render/render.h"
#include "reports/financial/financial.h"
#include "tests/reports/financial_lists.h"

namespace lumenar::reports::test {
namespace {

// These tests print prepared receivables and sale lines through the session's report members and
// check the resulting page models field by field. The fixture writes and commits the rows, then
// printTitles and printItems each open a query, fill a ClientLayoutPrint, call a session member
// and return the page model it left in `shown`. Expected lists follow the order of the query, so
// titles come by due date: 50, 51, 52, 53. The session also carries state between prints: the
// pending titles' discounts reach the next items print, so the order of the calls matters.
constexpr const char* kTitles =
    "select contarec.*,banco.nome nbco,carteira.nome ncar,condpagto.nome npagto,vendedor.nome nvende,"
    "condpagto.juros,empresa.juros jurosemp ,clientes.* from contarec,banco,carteira,condpagto,vendedor,empresa,"
    "clientes where contarec.codcli=clientes.codigo and contarec.bancocart=banco.codigo and "
    "contarec.empresa=empresa.codigo and contarec.cartbanco=carteira.codigo and contarec.condpagto=condpagto.codigo "
    "and contarec.vendedor=vendedor.cod and contarec.codigo between 50 and 53 order by contarec.vencto";
// Inner joins: a line whose product has no matching brand would vanish from the list. Sorting by
// order first keeps each order's lines together for the PEDIDO group.
constexpr const char* kItems =
    "select itenspedido.*,produtos.nome npro,produtos.unidade,marca.nome nmarca,produtos.codfabrica from "
    "itenspedido,produtos,marca where itenspedido.produto=produtos.codigo and produtos.marca=marca.codigo and "
    "itenspedido.pedido in (850, 851) order by itenspedido.pedido,itenspedido.codigo";

// Adds to the shared financial fixture one client's titles and order lines, plus a helper for each
// of the two queries. Each helper clears `shown` first, so it returns only the print it asked for.
class ClientPendingTest : public FinancialListTest {
 protected:
  void SetUp() override {
    FinancialListTest::SetUp();
    // Title code, due date, value and order. The last two belong to no order (0), so only titles
    // 50 and 51 lead to sale lines.
    const std::tuple<int, const char*, const char*, int> titles[] = {
        {50, "2024-03-21", "300", 850}, {51, "2024-03-30", "100", 851}, {52, "2024-03-31", "-50", 0},
        {53, "2024-04-04", "80", 0}};
    for (const auto& [code, due, valor, order] : titles)
      title(code, 2, valor, "0", "2024-03-01", due, "null", order);
    // The only discount set here: it is the 5,00 that the items print takes off its total.
    exec("update contarec set desconto=5, nota=12 where codigo=50");
    // The two rates differ so that the printed charges show which one was applied.
    exec("update condpagto set juros=3 where codigo=1");
    exec("update empresa set juros=2 where codigo=1");
    // The items query joins the brand, so product 700 needs one before its lines can be listed.
    exec("insert into marca (codigo, nome) values (1, 'Coral')");
    exec("update produtos set marca=1, unidade='GL', codfabrica='T-1' where codigo=700");
    // Home and billing addresses differ in every part, so the collection sheet cannot pass by
    // printing one in place of the other.
    exec("update clientes set logra='Rua', endereco='Sete', numero='12', logracob='Av.', enderecocob='Brasil', "
         "numerocob='900', cpf='123.456.789-09' where codigo=100");
    // The expected order totals follow from these lines: 50 × 2 sold less 30 × 1 returned gives 70
    // for order 850, and 20 × 1 gives 20 for order 851.
    line(60, 850, 2, "2024-03-01", "V", "50", "2", "20");
    line(61, 850, 2, "2024-03-01", "D", "30", "1", "20");
    line(62, 851, 2, "2024-03-02", "V", "20", "1", "10");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Prints the titles on a layout member, then (when asked) their items.
  report::PageModel printTitles(const std::function<void(const core::ClientLayoutPrint&)>& member) {
    db::Query q(conexao.IB_TVKTAB, "pendencia");
    q.setSql(kTitles);
    q.open();
    core::ClientLayoutPrint p;
    // The print only borrows the query, which lives on this function's stack, so the member must
    // be done with it before returning.
    p.query = &q;
    p.vpendcli = "s";
    p.labels["titpend"] = "100 Cliente D'Avila";
    p.labels["lpendcli"] = "Vendedor";
    // Must name a column of the query: NVENDE is the alias kTitles gives the seller's name.
    p.fields["dbpendcli"] = "NVENDE";
    shown.clear();
    member(p);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. The empty model below covers a print that never arrived.
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? report::PageModel{} : shown.back();
  }
  // Prints the lines of both orders. With "s" the total loses the discounts left by an earlier
  // pendencia print; with "" it is the history list, which takes none.
  report::PageModel printItems(const char* vpendcli) {
    db::Query q(conexao.IB_TVKTAB, "penditens");
    q.setSql(kItems);
    q.open();
    core::ClientLayoutPrint p;
    p.query = &q;
    p.vpendcli = vpendcli;
    p.labels["tititensped"] = "Itens dos pedidos de venda pendentes";
    p.labels["titpenditens"] = "100 Cliente D'Avila";
    p.groupField = "PEDIDO";
    p.paperHeightMm = 137;
    shown.clear();
    session.reports.itenspedpend(p);
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? report::PageModel{} : shown.back();
  }
};

// The clients window and the documents desk no longer say their prints are
// not available.
TEST_F(ClientPendingTest, TheCallersFindTheirPrintsInstalled) {
  EXPECT_TRUE(core::windowAvailable(session, session.reports.pendencia && session.reports.fichacobra &&
                                                 session.reports.itenspedpend));
  EXPECT_TRUE(core::windowAvailable(session, session.reports.boleto4 && session.reports.dppadrao));
  for (const char* name : {"pendencia", "fichacobra", "itenspedpend", "reldebitos", "reccolabora", "despcolabora",
                           "bcogpocta", "Creditodebito", "ocorrencias", "boleto4", "dppadrao", "boletoper"})
    EXPECT_TRUE(reports.layouts.contains(name)) << name;
}

// Days, charges by the condition's rate (the company's when it has none),
// and what is overdue or still to come.
TEST_F(ClientPendingTest, PendingTitlesChargeLateDaysAtTheRateThatApplies) {
  struct Case {
    const char* conditionRate;
    std::vector<std::string> charges;
    const char* total, *overall;
  };
  // Charges are value × monthly rate × days / 30: at 3 %, 300 for 10 days gives 3,00 and 100 for 1
  // day gives 0,10. At the company's 2 % they are 2,00 and 0,07 (0,0667 rounded). The values add
  // up to 430, hence 433,10 and 432,07 overall.
  const Case cases[] = {
      {"3", {"3,00", "0,10", "0,00", "0,00"}, "3,10", "433,10"},
      {"0", {"2,00", "0,07", "0,00", "0,00"}, "2,07", "432,07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conditionRate);
    exec(std::string("update condpagto set juros=") + c.conditionRate + " where codigo=1");
    conexao.IB_TVKTAB.commitRetaining();
    const report::PageModel m = printTitles(session.reports.pendencia);
    // Title 53, due in 4 days, shows 0 here, while the collection sheet shows -4 for it.
    EXPECT_EQ(texts(m, "dias"), (std::vector<std::string>{"10", "1", "0", "0"}));
    EXPECT_EQ(texts(m, "encargos"), c.charges);
    EXPECT_EQ(last(m, "totencargos"), c.total);
    EXPECT_EQ(last(m, "totvalor"), total("select sum(valor) from contarec where codigo between 50 and 53"));
    EXPECT_EQ(last(m, "totgeral"), c.overall);
    // Title 52, due today, counts as overdue, so the sum is 300 + 100 − 50 = 350 and only title 53
    // is still to come.
    EXPECT_EQ(last(m, "totvencidos"), total("select sum(valor) from contarec where codigo between 50 and 52"));
    EXPECT_EQ(last(m, "totavencer"), "80,00");
    EXPECT_EQ(last(m, "lpendcli"), "Vendedor");
    EXPECT_EQ(last(m, "dbpendcli"), "Beto Vendas");
    // The two cases print different charges under one reference name, so only the 3 % case can be
    // compared with it.
    if (std::string_view(c.conditionRate) == "3") expectReference(m, "pendencia");
  }
}

TEST_F(ClientPendingTest, CollectionSheetCountsDelayAndInterestOnlyOnWhatIsLate) {
  const report::PageModel m = printTitles(session.reports.fichacobra);
  // The delay keeps its sign, so a title not yet due is negative, yet its interest below stays at
  // zero instead of becoming a credit.
  EXPECT_EQ(texts(m, "atraso"), (std::vector<std::string>{"10", "1", "0", "-4"}));
  EXPECT_EQ(texts(m, "juros"), (std::vector<std::string>{"3,00", "0,10", "0,00", "0,00"}));
  EXPECT_EQ(texts(m, "total"), (std::vector<std::string>{"303,00", "100,10", "-50,00", "80,00"}));
  EXPECT_EQ(last(m, "totvalor"), total("select sum(valor) from contarec where codigo between 50 and 53"));
  EXPECT_EQ(last(m, "totjuros"), "3,10");
  EXPECT_EQ(last(m, "totficha"), "433,10");
  EXPECT_EQ(last(m, "endereco"), "Rua Sete 12");
  EXPECT_EQ(last(m, "enderecocob"), "Av. Brasil 900");
  // Stops the test here if there is no page, since the next lines index pages[0].
  ASSERT_EQ(m.pageCount(), 1);
  EXPECT_NEAR(m.pages[0].width, report::mmToUnits(211), 0.5);
  EXPECT_NEAR(m.pages[0].height, report::mmToUnits(137), 0.5);
  expectReference(m, "fichacobra");
  const report::render::PageImage img = report::render::renderPage(m, 0);
  EXPECT_NEAR(img.width, report::mmToUnits(211), 1);
  EXPECT_NEAR(img.height, report::mmToUnits(137), 1);
  report::render::savePng(m, 0, lumenar::test::scratchFile("fichacobra.png").string(), 96);
}

// The items after the titles: returns subtracted, the titles' discounts
// taken off the total once; the history list (no titles before it) has none.
// Nothing is marked in the database.
TEST_F(ClientPendingTest, PendingItemsSubtractReturnsAndTheTitlesDiscounts) {
  // Called for its effect on the session, not for its page: it leaves the 5,00 of discounts for
  // the items print that follows.
  printTitles(session.reports.pendencia);
  const report::PageModel m = printItems("s");
  EXPECT_EQ(texts(m, "totped"), (std::vector<std::string>{"70,00", "20,00"}));
  EXPECT_EQ(last(m, "totdescontos"), total("select sum(desconto) from contarec where codigo between 50 and 53"));
  // 70 + 20 = 90 for the two orders, less the 5,00 discount.
  EXPECT_EQ(last(m, "tottotal"), "85,00");
  EXPECT_NEAR(m.pages[0].height, report::mmToUnits(137), 0.5);
  expectReference(m, "itenspedpend");
  // The first items print used up the discounts, so the same call without new titles before it
  // takes off nothing.
  const report::PageModel again = printItems("s");
  EXPECT_EQ(last(again, "totdescontos"), "0,00");
  // A titles print does come before the history list here, and its total must still be the full
  // 90,00.
  printTitles(session.reports.fichacobra);
  const report::PageModel history = printItems("");
  EXPECT_EQ(last(history, "totdescontos"), "0,00");
  EXPECT_EQ(last(history, "tottotal"), "90,00");
  EXPECT_EQ(value("select count(*) from itenspedido where selecionai is not null"), db::Value{std::int64_t{0}});
}

}  // namespace
}  // namespace lumenar::reports::test
