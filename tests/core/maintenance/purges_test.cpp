// The purges of old movement: what each deletes and keeps, the balancing
// lines that keep every stock count up to the cut-off or later unchanged,
// and a purge that fails midway leaving every row.
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/funcoes/stock_balance_preview.h"
#include "tests/core/maintenance/hub_utility_fixture.h"

namespace lumenar::core {
namespace {

using forms::DialogResult;

// The same day that the tests type as 30/06/2024; the two must change together. Rows dated on it
// belong to the purged side.
const Date kCut = makeDate(2024, 6, 30);

// The purge tests share one pattern: write movement, commit, take counts(), script the dialogs,
// choose the entry, then compare counts() again. Equal maps show that the balancing lines replaced
// exactly what was deleted, and balancingRows() shows how they did it. The helpers only insert, so
// a test commits before it starts the purge.
class PurgesTest : public test::HubUtilityTest {
 protected:
  void SetUp() override {
    HubUtilityTest::SetUp();
    // Products 1 to 3 are the ones counts() walks; a product added for a stock test has to be
    // added there too.
    for (int p = 1; p <= 3; ++p)
      exec("insert into produtos (codigo, nome, estoque) values (:c, :n, 0)",
           {{"c", std::int64_t{p}}, {"n", "Produto " + std::to_string(p)}});
    conexao.IB_TVKTAB.commitRetaining();
  }

  // Quantities travel as text, so no binary rounding enters the counts. An absent company becomes
  // NULL, which the purge must balance as a group of its own. All lines share sale 50, which has
  // no receivable unless a test adds one.
  void saleLine(std::int64_t product, const char* vd, const char* qtde, std::optional<std::int64_t> company,
                Date sold) {
    exec(
        "insert into itenspedido (codigo, produto, vd, qtde, empresa, datavenda, pedido) values "
        "(gen_id(gen_itenspedido_id, 1), :p, :v, :q, :e, :d, 50)",
        {{"p", product},
         {"v", std::string(vd)},
         {"q", std::string(qtde)},
         {"e", company ? db::Value(*company) : db::Value()},
         {"d", sold}});
  }
  // No purchase number is written, so no payable or supplier document can hold these lines back.
  void purchaseLine(std::int64_t product, const char* vd, const char* qtde, std::int64_t company, Date bought) {
    exec(
        "insert into itenscompra (codigo, produto, vd, qtde, empresa, datacompra) values "
        "(gen_id(gen_itenscompra_id, 1), :p, :v, :q, :e, :d)",
        {{"p", product}, {"v", std::string(vd)}, {"q", std::string(qtde)}, {"e", company}, {"d", bought}});
  }
  // Titles: settled before the cut-off, open before it, settled after it.
  void titles() {
    // The same three codes go into both title tables, so one expected list, "2,3", serves
    // receivables and payables alike.
    const std::tuple<int, Date, std::optional<Date>> rows[] = {{1, makeDate(2024, 4, 1), makeDate(2024, 5, 1)},
                                                               {2, makeDate(2024, 4, 1), std::nullopt},
                                                               {3, makeDate(2024, 7, 1), makeDate(2024, 7, 2)}};
    for (const auto& [code, emission, settled] : rows) {
      const db::NamedValues v{
          {"c", std::int64_t{code}}, {"e", emission}, {"b", settled ? db::Value(*settled) : db::Value()}};
      exec("insert into contarec (codigo, emissao, baixa) values (:c, :e, :b)", v);
      exec(
          "insert into contapag (codigo, grupocta, ctagrupo, subctagpo, condpagto, emissao, baixa) values (:c, 1, 1, "
          "1, 1, :e, "
          ":b)",
          v);
    }
  }

  // Every count the promise names: each product, each company and all, up
  // to the cut-off and later.
  std::map<std::string, std::string> counts() {
    // Three products, three company values and three dates give 27 counts. Company 0 stands for
    // all companies together. The dates start at the cut-off because earlier counts are not
    // promised: their lines are gone. Comparing whole maps makes a failure name the product,
    // company and day that moved.
    std::map<std::string, std::string> all;
    for (std::int64_t product = 1; product <= 3; ++product)
      for (int company : {0, 1, 2})
        for (Date upTo : {kCut, makeDate(2024, 7, 31), today()})
          all[std::to_string(product) + "/" + std::to_string(company) + "/" + toBr(upTo)] =
              stockBalance(conexao.IB_TVKTAB, 0, company, product, upTo).toString();
    return all;
  }

  // Writes each line marked 'R' as product:company:vd:quantity:sale date:delivery date:codpagto.
  // The coalesce matters: joining a NULL company would make the whole row NULL, and list() would
  // leave it out.
  std::string balancingRows() {
    return text(
        "select list(r, ' ') from (select produto || ':' || coalesce(empresa, '-') || ':' || vd || ':' || "
        "cast(qtde as numeric(18,3)) || ':' || datavenda || ':' || dtentrega || ':' || codpagto r from itenspedido "
        "where ree='R' order by produto, empresa)");
  }
};

TEST_F(PurgesTest, OrganizingKeepsEveryCountAndDeletesOnlySettledTitles) {
  // Product 1 in company 1 has 10 bought, less 3 (V) and 2 (T) up to the cut-off, which leaves 5.
  // The D line of July comes later, so it stays as a row and is not part of the balance.
  saleLine(1, "V", "3", 1, makeDate(2024, 5, 1));
  saleLine(1, "T", "2", 1, kCut);
  saleLine(1, "D", "1", 1, makeDate(2024, 7, 10));
  // In company 2 both kinds take stock out: 3 bought less 1 (O) and 4 (B) gives -2, so this
  // balance is a shortage.
  saleLine(1, "O", "1", 2, makeDate(2024, 3, 1));
  saleLine(1, "B", "4", 2, makeDate(2024, 4, 1));
  saleLine(2, "V", "5", std::nullopt, makeDate(2024, 1, 1));
  purchaseLine(1, "C", "10", 1, makeDate(2024, 2, 1));
  purchaseLine(1, "C", "3", 2, makeDate(2024, 2, 1));
  purchaseLine(2, "C", "7", 2, makeDate(2024, 8, 1));
  purchaseLine(3, "C", "2", 1, makeDate(2024, 1, 1));
  // Kind P does not count as stock: product 3 is balanced at 2, not 11.
  purchaseLine(3, "P", "9", 1, makeDate(2024, 1, 1));
  purchaseLine(2, "C", "1", 1, kCut);  // the cut-off day itself goes into the balance
  titles();
  // Issued and settled on the cut-off day: deleted with the older ones.
  exec("insert into contarec (codigo, emissao, baixa) values (4, :d, :d)", {{"d", kCut}});
  exec("insert into contapag (codigo, grupocta, ctagrupo, subctagpo, condpagto, emissao, baixa) values (4, 1, 1, 1, 1, "
       ":d, :d)",
       {{"d", kCut}});
  conexao.IB_TVKTAB.commitRetaining();
  // Taken after the commit and before the dialogs run, so it describes exactly the data the purge
  // will meet.
  const auto before = counts();

  dialogs.expectQuestion("Deseja organizar arquivos ?", DialogResult::Yes)
      .expectQuestion("Já fez o backup ?", DialogResult::Yes)
      .expectInput("30/06/2024", "Data")
      .expectMessage(
          "Tabelas organizadas até 30/06/2024. O estoque de cada produto, em cada empresa e no total, contado até "
          "30/06/2024 ou depois com todos os itens (não só os com nota), continua o mesmo.");
  choose("Organizartabelas1");

  EXPECT_EQ(counts(), before);
  // The sign picks the kind and the quantity is always positive: a surplus becomes a D line
  // (company 1 holds 5), a shortage a V line (company 2 is short 2). Lines without a company get a
  // balance without one. All are dated on the cut-off day, so a count up to that day still
  // includes them.
  EXPECT_EQ(balancingRows(),
            "1:1:D:5.000:2024-06-30:2024-06-30:1 1:2:V:2.000:2024-06-30:2024-06-30:1 "
            "2:-:V:5.000:2024-06-30:2024-06-30:1 2:1:D:1.000:2024-06-30:2024-06-30:1 "
            "3:1:D:2.000:2024-06-30:2024-06-30:1");
  // "is distinct from" also counts rows whose ree is NULL, as the lines from saleLine are; a plain
  // <> would skip them and pass without proving anything.
  EXPECT_EQ(text("select count(*) from itenspedido where datavenda<='2024-06-30' and ree is distinct from 'R'"), "0");
  // Only the purchase of August is left; the one made on the cut-off day went into product 2's
  // balance for company 1.
  EXPECT_EQ(text("select count(*) from itenscompra"), "1");
  // Titles 1 and 4 were issued and settled by the cut-off. Title 2 was never settled and title 3
  // belongs to July, so both stay.
  EXPECT_EQ(text("select list(codigo, ',') from (select codigo from contarec order by codigo)"), "2,3");
  EXPECT_EQ(text("select list(codigo, ',') from (select codigo from contapag order by codigo)"), "2,3");
  // Product 1: 5 plus the 1 returned in July less 2 in company 2 gives 4. Product 2: 7 plus 1 less
  // 5 gives 3. Product 3 keeps its 2. They all started at 0, so the purge wrote these values.
  EXPECT_EQ(text("select list(cast(estoque as numeric(18,3)), ',') from (select estoque from produtos order by "
                 "codigo)"),
            "4.000,3.000,2.000")
      << "the all-company count is stored";
}

TEST_F(PurgesTest, HistoryPurgeKeepsEachCompanysCountAndNamesTheAdjustmentCondition) {
  struct Case {
    bool adjustmentCondition;
    const char* codpagto;
  } const cases[] = {{true, "77"}, {false, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adjustmentCondition);
    // The second round starts from an empty slate. Purchases are not on the list: all of them date
    // from 2022, so the first round's purge has removed them already, and leftovers would double
    // the second round's balances.
    for (const char* table : {"itenspedido", "condpagto", "orcamento", "itensorca"})
      exec(std::string("delete from ") + table);
    // The balancing lines take the code of this condition, 77, as their codpagto; in the round
    // without it they carry 0.
    if (c.adjustmentCondition) exec("insert into condpagto (codigo, nome) values (77, 'ACERTO de Estoque')");
    // Company 1: 10 bought less 4 (V) and 2 (T) leaves 4. Company 2: 3 bought and nothing sold
    // leaves 3.
    for (int i = 0; i < 10; ++i) purchaseLine(1, "C", "1", 1, makeDate(2022, 3, 1));
    for (int i = 0; i < 4; ++i) saleLine(1, "V", "1", 1, makeDate(2022, 4, 1));
    for (int i = 0; i < 2; ++i) saleLine(1, "T", "1", 1, makeDate(2022, 5, 1));
    for (int i = 0; i < 3; ++i) purchaseLine(1, "C", "1", 2, makeDate(2022, 6, 1));
    // Sold after 31/12/2022, so it stays as a row and is left out of the balance of 4.
    saleLine(1, "V", "1", 1, makeDate(2023, 2, 1));
    exec("insert into orcamento (codigo, dtorca, vo) values (1, '2023-06-01', 'O')");
    exec("insert into orcamento (codigo, dtorca, vo) values (2, '2024-02-01', 'O')");
    exec("insert into itensorca (codigo, orcamento, produto) values (1, 1, 1)");
    exec("insert into itensorca (codigo, orcamento, produto) values (2, 2, 1)");
    // Dated on the documents' cut-off day: it goes too.
    exec("insert into orcamento (codigo, dtorca, vo) values (3, '2023-12-31', 'O')");
    exec("insert into itensorca (codigo, orcamento, produto) values (3, 3, 1)");
    // The row has no date, yet it goes: the table is emptied whatever the cut-off.
    exec("insert into grafico (codigo) values (1)");
    conexao.IB_TVKTAB.commitRetaining();
    const auto before = counts();

    // The first date limits the stock movement, the second the quotes and their items. The backup
    // question comes only after both.
    dialogs.expectInput("31/12/2022", "Data")
        .expectInput("31/12/2023", "Data")
        .expectQuestion("Foi feito Backup ?", DialogResult::Yes)
        .expectMessage(
            "Movimento excluido. O estoque de cada produto, em cada empresa e no total, contado até 31/12/2022 ou "
            "depois com todos os itens (não só os com nota), continua o mesmo.");
    choose("Excluirhistricodevendasantigas1");

    EXPECT_EQ(counts(), before);
    EXPECT_EQ(balancingRows(), std::string("1:1:D:4.000:2022-12-31:2022-12-31:") + c.codpagto +
                                   " 1:2:D:3.000:2022-12-31:2022-12-31:" + c.codpagto);
    // Documents 1 and 3 are dated up to 31/12/2023; only the one of February 2024 remains.
    EXPECT_EQ(text("select list(codigo) from orcamento"), "2");
    EXPECT_EQ(text("select list(codigo) from itensorca"), "2") << "a deleted document's lines go with it";
    EXPECT_EQ(text("select count(*) from grafico"), "0");
  }
}

// A purge takes old movement whole: a sale whose receivables stay (open, or
// issued after the cut-off) keeps its lines and its settled receivables, and
// one with a line sold after the cut-off keeps its titles, so its fiscal
// document's sale never loses them; a purchase keeps its lines while a payable or an entered
// supplier document names it; a paid payable a bank movement names stays
// with it. Each purge, and the stock counts stay as they were.
TEST_F(PurgesTest, APurgeLeavesNoSaleWithoutItsLinesAndNoLinkToAGoneRow) {
  struct Case {
    const char* entry;
    std::function<void()> script;
  } const cases[] = {
      {"Organizartabelas1",
       [this] {
         // The wording of the final message is pinned by the tests above, so none is given here.
         dialogs.expectQuestion("Deseja organizar arquivos ?", DialogResult::Yes)
             .expectQuestion("Já fez o backup ?", DialogResult::Yes)
             .expectInput("30/06/2024", "Data")
             .expectMessage();
       }},
      {"Excluirhistricodevendasantigas1",
       [this] {
         // The same day is typed for both cut-offs, so one set of expected lists holds for this
         // purge and for the other.
         dialogs.expectInput("30/06/2024", "Data")
             .expectInput("30/06/2024", "Data")
             .expectQuestion("Foi feito Backup ?", DialogResult::Yes)
             .expectMessage();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Balancing lines and kept rows of the first round would otherwise shift the second round's
    // counts and lists.
    for (const char* table : {"itenspedido", "itenscompra", "contarec", "contapag", "bancario", "docentrada"})
      exec(std::string("delete from ") + table);
    const Date sold = makeDate(2024, 5, 1), settled = makeDate(2024, 5, 2);
    // Sale 60 on credit, its receivable open; sale 61 settled; sale 62 settled after the cut-off.
    for (std::int64_t pedido : {60, 61, 62})
      exec(
          "insert into itenspedido (codigo, produto, vd, qtde, empresa, datavenda, pedido) values "
          "(gen_id(gen_itenspedido_id, 1), 1, 'V', 2, 1, :d, :p)",
          {{"d", sold}, {"p", pedido}});
    exec(
        "insert into contarec (codigo, pedido, emissao, baixa, chavenfe) values (60, 60, :e, null, "
        "'35240612345678000190550010000000601000000601')",
        {{"e", sold}});
    // Sale 61 is the plain case: sold, issued and settled by the cut-off, with nothing else naming
    // it. It is the only sale here that may go.
    exec("insert into contarec (codigo, pedido, emissao, baixa) values (61, 61, :e, :b)",
         {{"e", sold}, {"b", settled}});
    // Sold in May but billed in July, so the May line must outlast the cut-off along with its
    // title.
    exec("insert into contarec (codigo, pedido, emissao, baixa) values (62, 62, '2024-07-01', '2024-07-02')");
    // Sale 63 paid in part: its settled instalment stays with the open one.
    exec(
        "insert into itenspedido (codigo, produto, vd, qtde, empresa, datavenda, pedido) values "
        "(gen_id(gen_itenspedido_id, 1), 1, 'V', 1, 1, :d, 63)",
        {{"d", sold}});
    exec("insert into contarec (codigo, pedido, emissao, baixa) values (63, 63, :e, :b)",
         {{"e", sold}, {"b", settled}});
    exec("insert into contarec (codigo, pedido, emissao, baixa) values (64, 63, :e, null)", {{"e", sold}});
    // Titles 66 and 67 of no sale carry one NF-e's key, 67 still open: 66 stays with it.
    for (const char* t : {"66", "67"})
      exec(std::string("insert into contarec (codigo, pedido, emissao, baixa, chavenfe) values (") + t + ", 0, :e, " +
               (std::string(t) == "66" ? ":b" : "null") + ", '35240612345678000190550010000000661000000661')",
           {{"e", sold}, {"b", settled}});
    // Sale 68's title 680 carries the key of an NF-e whose title 682 of no sale is open: 680 stays, and
    // with it its sale's other settled title 681.
    const char* key2 = "'35240612345678000190550010000000681000000681'";
    // A chain of two links: the key ties 680 to the open title 682, and the sale number ties 681
    // to 680. A purge that followed only one link would delete 681.
    exec(std::string("insert into contarec (codigo, pedido, emissao, baixa, chavenfe) values (680, 68, :e, :b, ") + key2 +
             ")",
         {{"e", sold}, {"b", settled}});
    exec("insert into contarec (codigo, pedido, emissao, baixa) values (681, 68, :e, :b)", {{"e", sold}, {"b", settled}});
    exec(std::string("insert into contarec (codigo, pedido, emissao, baixa, chavenfe) values (682, 0, :e, null, ") +
             key2 + ")",
         {{"e", sold}});
    // Sale 65 sold after the cut-off, its settled title issued before it: the title stays with its line.
    exec(
        "insert into itenspedido (codigo, produto, vd, qtde, empresa, datavenda, pedido) values "
        "(gen_id(gen_itenspedido_id, 1), 1, 'V', 1, 1, '2024-07-01', 65)");
    exec("insert into contarec (codigo, pedido, emissao, baixa) values (65, 65, :e, :b)",
         {{"e", sold}, {"b", settled}});
    // Purchase 70 entered from a supplier's NF-e, purchase 71 with an open payable, purchase 72 paid off.
    for (std::int64_t pedido : {70, 71, 72})
      exec(
          "insert into itenscompra (codigo, produto, vd, qtde, empresa, datacompra, pedido) values "
          "(gen_id(gen_itenscompra_id, 1), 2, 'C', 5, 1, :d, :p)",
          {{"d", sold}, {"p", pedido}});
    // Purchase 70 has no payable at all; this supplier document alone keeps its lines.
    exec(
        "insert into docentrada (chave, modelo, pedido, data) values ('35240698765432000190550010000000701000000701', "
        "'55', 70, :d)",
        {{"d", sold}});
    const char* payable =
        "insert into contapag (codigo, pedido, grupocta, ctagrupo, subctagpo, condpagto, emissao, baixa) values (:c, "
        ":p, 1, 1, 1, 1, :e, :b)";
    // An empty baixa leaves payable 71 open, which holds the lines of purchase 71; purchase 72 is
    // paid and has no supplier document, so it goes.
    exec(payable, {{"c", std::int64_t{71}}, {"p", std::int64_t{71}}, {"e", sold}, {"b", db::Value()}});
    exec(payable, {{"c", std::int64_t{72}}, {"p", std::int64_t{72}}, {"e", sold}, {"b", settled}});
    // Payable 80, settled by a cheque the bank register keeps; payable 81 settled in cash.
    exec(payable, {{"c", std::int64_t{80}}, {"p", std::int64_t{1}}, {"e", sold}, {"b", settled}});
    // Same dates as payable 80, but no bank movement names it, so it is deleted while 80 stays.
    exec(payable, {{"c", std::int64_t{81}}, {"p", std::int64_t{1}}, {"e", sold}, {"b", settled}});
    // Here pedido holds the payable's code, 80, and not the number of a purchase.
    exec("insert into bancario (codigo, pedido, cheque, valordeb, cadastro, baixa) values (1, 80, 1565, 100, :d, :d)",
         {{"d", settled}});
    exec("update produtos set estoque=case codigo when 1 then -7 when 2 then 15 else 0 end");
    conexao.IB_TVKTAB.commitRetaining();
    const auto before = counts();

    c.script();
    choose(c.entry);

    EXPECT_EQ(counts(), before);
    // Only 61 is missing. Balancing lines are filtered out, because they carry sale numbers of
    // their own.
    EXPECT_EQ(text("select list(distinct pedido) from (select pedido from itenspedido where ree is distinct from 'R' "
                   "order by pedido)"),
              "60,62,63,65");
    // Eleven receivables were written and ten remain; only title 61 had no tie to an open title, a
    // later one or a later sale.
    EXPECT_EQ(text("select list(codigo) from (select codigo from contarec order by codigo)"), "60,62,63,64,65,66,67,680,681,682");
    EXPECT_EQ(text("select list(distinct pedido) from (select pedido from itenscompra order by pedido)"), "70,71");
    // Payables 72 and 81 are gone: both settled by the cut-off, and neither named by the bank
    // register.
    EXPECT_EQ(text("select list(codigo) from (select codigo from contapag order by codigo)"), "71,80");
    EXPECT_TRUE(stockDrifts(conexao.IB_TVKTAB, today()).empty());
  }
}

// A sale transferred to another company keeps its transfer lines (PEDIDO 1,
// the sale in ORCAMENTO) while it stands: sale 50, whose receivable stays
// open, keeps both its lines and its transfer's; sale 60, old and settled,
// goes whole with its transfer's lines. The stock counts stay as they were.
TEST_F(PurgesTest, ATransferStaysWhileItsSaleStands) {
  // Every line here is marked 'R', the mark balancing lines carry as well, so the mark alone
  // cannot tell the purge which rows to spare.
  const auto line = [&](std::int64_t pedido, std::optional<std::int64_t> orcamento, const char* vd, std::int64_t company) {
    exec(
        "insert into itenspedido (codigo, produto, vd, qtde, empresa, datavenda, pedido, orcamento, ree) values "
        "(gen_id(gen_itenspedido_id, 1), 1, :v, 2, :e, '2022-04-01', :p, :o, 'R')",
        {{"v", std::string(vd)}, {"e", company}, {"p", pedido}, {"o", orcamento ? db::Value(*orcamento) : db::Value()}});
  };
  line(50, std::nullopt, "V", 1);
  // The transfer's other half: product enters company 2 under PEDIDO 1, and only ORCAMENTO leads
  // back to sale 50.
  line(1, 50, "D", 2);
  line(60, std::nullopt, "V", 1);
  line(1, 60, "D", 2);
  // With no baixa this receivable is open and holds sale 50. Sale 60 gets no receivable, so
  // nothing holds it or its transfer.
  exec("insert into contarec (codigo, pedido, emissao) values (1, 50, '2022-04-01')");
  conexao.IB_TVKTAB.commitRetaining();
  const auto before = counts();
  dialogs.expectInput("31/12/2022", "Data")
      .expectInput("31/12/2023", "Data")
      .expectQuestion("Foi feito Backup ?", DialogResult::Yes)
      .expectMessage();
  choose("Excluirhistricodevendasantigas1");
  EXPECT_EQ(counts(), before);
  // Filtered by sale number and ORCAMENTO because ree cannot separate the new balancing lines from
  // these. A surviving transfer of sale 60 would show up as 1/60:D.
  EXPECT_EQ(text("select list(pedido || '/' || coalesce(orcamento, 0) || ':' || vd, ' ') from (select * from "
                 "itenspedido where pedido=50 or orcamento is not null order by codigo)"),
            "50/0:V 1/50:D");
}

TEST_F(PurgesTest, AFailingBalancingLineLeavesEveryRow) {
  // 10 bought less 3 sold leaves 7, so the purge has to write a balancing line, and that is the
  // insert which will fail.
  saleLine(1, "V", "3", 1, makeDate(2024, 5, 1));
  purchaseLine(1, "C", "10", 1, makeDate(2024, 2, 1));
  titles();
  // The existing lines have a NULL ree and satisfy the check; only a line marked 'R' breaks it.
  // The commit below puts the constraint in force before the purge starts.
  exec("alter table itenspedido add constraint ck_no_balancing_test check (ree is distinct from 'R')");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectQuestion("Deseja organizar arquivos ?", DialogResult::Yes)
      .expectQuestion("Já fez o backup ?", DialogResult::Yes)
      .expectInput("30/06/2024", "Data")
      .expectError();
  choose("Organizartabelas1");
  for (const char* table : {"itenspedido", "itenscompra", "contarec", "contapag"})
    EXPECT_NE(text(std::string("select count(*) from ") + table), "0") << table;
  // Title 1 was due for deletion, so a count of 3 shows that the whole purge was undone and not
  // just its last step.
  EXPECT_EQ(text("select count(*) from contarec"), "3");
}

TEST_F(PurgesTest, AnswersThatStopAPurgeWriteNothing) {
  saleLine(1, "V", "3", 1, makeDate(2024, 5, 1));
  conexao.IB_TVKTAB.commitRetaining();
  // Each round stops one step later than the one before: the first question, the backup question,
  // then a date that does not exist.
  dialogs.expectQuestion("Deseja organizar arquivos ?", DialogResult::No)
      .expectMessage("Tabelas não serão organizadas");
  choose("Organizartabelas1");
  dialogs.expectQuestion("Deseja organizar arquivos ?", DialogResult::Yes)
      .expectQuestion("Já fez o backup ?", DialogResult::No)
      .expectMessage("Tabelas não serão organizadas");
  choose("Organizartabelas1");
  dialogs.expectQuestion("Deseja organizar arquivos ?", DialogResult::Yes)
      .expectQuestion("Já fez o backup ?", DialogResult::Yes)
      .expectInput("31/02/2024", "Data")
      .expectMessage("'31/02/2024' não é uma data válida (dd/mm/aaaa)");
  choose("Organizartabelas1");
  // Cancelling a date ends the entry without a message, and so does answering No to the backup
  // question below.
  dialogs.expectInputCancel("Data");
  choose("Excluirhistricodevendasantigas1");
  dialogs.expectInput("31/12/2022", "Data")
      .expectInput("31/12/2023", "Data")
      .expectQuestion("Foi feito Backup ?", DialogResult::No);
  choose("Excluirhistricodevendasantigas1");
  dialogs.expectQuestion("Deseja realmente excluir os orçamentos cotação ?", DialogResult::No);
  choose("Excluircadastro1");
  dialogs.expectQuestion("Deseja realmente excluir os orçamentos cotação ?", DialogResult::Yes)
      .expectInputCancel("Dias");
  choose("Excluircadastro1");
  dialogs.expectQuestion("Deseja realmente excluir os orçamentos cotação ?", DialogResult::Yes)
      .expectInput("x", "Dias")
      .expectMessage("'x' não é um número de dias válido");
  choose("Excluircadastro1");
  // Still exactly one line: the sale was not deleted and no balancing line was added.
  EXPECT_EQ(text("select count(*) from itenspedido"), "1");
}

TEST_F(PurgesTest, UnfinishedQuotesGoByKindStateItemsAndDate) {
  // Must match the 30 typed under "Dias" below, since the documents are dated around this day.
  const Date cut = addDays(today(), -30);
  // The kept flag is the expected outcome, from which the list further down is built. A seller or
  // client of 0 means none.
  struct Doc {
    int code;
    const char* vo;
    const char* rcp;
    bool items;
    Date dated;
    int seller, client;
    bool kept;
  } const docs[] = {
      {1, "O", "C", true, cut, 1, 1, false},                   // closed, on the cut-off
      {2, "O", "C", false, addDays(cut, 1), 1, 1, true},       // closed, after it
      {3, "V", "R", false, addDays(cut, -1), 1, 1, false},     // open without items, before it
      {4, "V", "R", false, cut, 1, 1, true},                   // open without items, on the cut-off day
      {5, "D", "R", true, addDays(cut, -1), 1, 1, true},       // open with items
      {6, "D", "R", true, addDays(cut, -1), 0, 1, false},      // no seller, before the cut-off
      {7, "D", "R", true, cut, 1, 0, true},                    // no client, on the cut-off day
      {8, "X", "C", false, makeDate(2020, 1, 1), 1, 1, true},  // another kind
  };
  for (const Doc& d : docs) {
    exec("insert into orcamento (codigo, vo, rcp, dtorca, vendedor, codcli) values (:c, :v, :r, :d, :s, :l)",
         {{"c", std::int64_t{d.code}},
          {"v", std::string(d.vo)},
          {"r", std::string(d.rcp)},
          {"d", d.dated},
          {"s", std::int64_t{d.seller}},
          {"l", std::int64_t{d.client}}});
    // The item takes its document's code, so the items left over name the documents that kept
    // theirs.
    if (d.items)
      exec("insert into itensorca (codigo, orcamento, produto) values (:c, :c, 1)", {{"c", std::int64_t{d.code}}});
  }
  // Document 999 does not exist, so this item is an orphan and is cleared as well.
  exec("insert into itensorca (codigo, orcamento, produto) values (99, 999, 1)");
  const Date old = makeDate(2020, 1, 1);
  // Of the old notes, the one in state X goes, and so does the N without a number. An N with
  // number 123, an S with number 0 and an X issued today all stay.
  const std::tuple<int, const char*, std::optional<int>, Date> notes[] = {
      {1, "X", 55, old}, {2, "N", std::nullopt, old}, {3, "S", 0, old}, {4, "N", 123, old}, {5, "X", 56, today()}};
  for (const auto& [code, state, number, issued] : notes)
    exec("insert into notas (codigo, cancelada, nota, totalpro, icms, emissao) values (:c, :s, :n, 0, 0, :e)",
         {{"c", std::int64_t{code}},
          {"s", std::string(state)},
          {"n", number ? db::Value(std::int64_t{*number}) : db::Value()},
          {"e", issued}});
  // Forty sale codes come down to the thirty highest, 11 to 40, while the twenty purchase codes
  // are left whole.
  for (int code = 1; code <= 40; ++code) exec("insert into seqvenda (codigo) values (:c)", {{"c", std::int64_t{code}}});
  for (int code = 1; code <= 20; ++code)
    exec("insert into seqcompra (codigo) values (:c)", {{"c", std::int64_t{code}}});
  exec("insert into produtos (codigo, nome) values (10, 'Cópia')");
  exec("insert into produtos (codigo, nome) values (11, 'Cópia')");
  // Document 2 survives the purge, so its item keeps product 11; product 10, with the same name
  // and no reference, is deleted.
  exec("insert into itensorca (codigo, orcamento, produto) values (98, 2, 11)");
  exec("insert into produtos (codigo, nome) values (12, '')");
  exec("insert into produtos (codigo, nome) values (13, null)");
  // Product 13 has no name, like product 12, but this link names it, so only 12 goes.
  exec("insert into vinculo (codigo, principal, secundario) values (1, 1, 13)");
  exec("insert into clientes (codigo, nome, cadastro) values (20, null, '2020-01-01')");
  exec("insert into clientes (codigo, nome, cadastro) values (21, '', '2020-01-01')");
  // Client 21 has an empty name and is old, but this receivable keeps it. Client 20 has nothing
  // and goes; client 22 was registered today and stays.
  exec("insert into contarec (codigo, codcli) values (1, 21)");
  exec("insert into clientes (codigo, nome, cadastro) values (22, null, :d)", {{"d", today()}});
  conexao.IB_TVKTAB.commitRetaining();

  dialogs.expectQuestion("Deseja realmente excluir os orçamentos cotação ?", DialogResult::Yes)
      .expectInput("30", "Dias")
      .expectMessage("Orçamentos excluídos");
  choose("Excluircadastro1");

  std::string kept;
  // Comes to "2,4,5,7,8": closed documents go up to and including the cut-off day, open ones only
  // before it, and then only without items, seller or client.
  for (const Doc& d : docs)
    if (d.kept) kept += (kept.empty() ? "" : ",") + std::to_string(d.code);
  EXPECT_EQ(text("select list(codigo, ',') from (select codigo from orcamento order by codigo)"), kept);
  EXPECT_EQ(text("select list(codigo, ',') from (select codigo from itensorca order by codigo)"), "5,7,98");
  EXPECT_EQ(text("select list(codigo, ',') from (select codigo from notas order by codigo)"), "3,4,5");
  EXPECT_EQ(text("select min(codigo) || '-' || max(codigo) from seqvenda"), "11-40");
  EXPECT_EQ(text("select count(*) from seqcompra"), "20");
  EXPECT_EQ(text("select list(codigo, ',') from (select codigo from produtos where codigo>=10 order by codigo)"),
            "11,13");
  EXPECT_EQ(text("select list(codigo, ',') from (select codigo from clientes where codigo>=20 order by codigo)"),
            "21,22");

  // With 0 days every closed document up to today goes; an open one of today without items stays.
  exec("insert into orcamento (codigo, vo, rcp, dtorca) values (30, 'O', 'R', :d)", {{"d", today()}});
  exec("insert into orcamento (codigo, vo, rcp, dtorca) values (31, 'O', 'C', :d)", {{"d", today()}});
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectQuestion("Deseja realmente excluir os orçamentos cotação ?", DialogResult::Yes)
      .expectInput("0", "Dias")
      .expectMessage("Orçamentos excluídos");
  choose("Excluircadastro1");
  // Document 30 lacks items, seller and client, but open documents go only when dated before the
  // cut-off, which is now today.
  EXPECT_EQ(text("select count(*) from orcamento where codigo=30"), "1");
  // Document 2 is 29 days old: too recent for the 30-day run, within reach of this one. Closed
  // document 31 goes on its very first day.
  EXPECT_EQ(text("select count(*) from orcamento where codigo in (2, 31)"), "0");
}

}  // namespace
}  // namespace lumenar::core
