// The desk's order tools: cancellation, copy, bank slip, duplicata,
// collection run and rental invoice.
#include <algorithm>
#include <functional>
#include <optional>

#include "finance/cash/order_copy.h"
#include "invoices/collection_run.h"
#include "invoices/desk_slips.h"
#include "invoices/order_cancel.h"
#include "platform/base/datetime.h"
#include "platform/base/modulo11.h"
#include "platform/db/database.h"
#include "platform/forms/observer.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/invoices/order_tools_fixture.h"

namespace lumenar::invoices::test {
namespace {

using forms::DialogResult;

// Another workstation's uncommitted change of one row.
struct OtherAttachment {
  // A connection of its own, so its default transaction is separate from the fixture's, and what
  // it changes stays pending beside the desk's work.
  db::Database db{"outro"};
  // Opens the same database file a second time and runs the statement without committing. The row
  // stays taken from here until the destructor, so the object has to be alive during the click
  // that should meet the conflict.
  OtherAttachment(const std::string& path, const std::string& sql) {
    db.setDatabaseName(path);
    db.open();
    db::execute(db.defaultTransaction(), sql);
  }
  // Rolling back gives the row free again with its old values, so a test that ends the conflict
  // finds the data as it was.
  ~OtherAttachment() { db.defaultTransaction().rollback(); }
};

// Needs at least one dialog already shown. It serves messages that cannot be announced word for
// word beforehand, such as one carrying a number the click itself creates.
std::string lastMessage(const forms::ScriptedDialogs& d) { return d.shown().back().text; }

// The key of company 1's NF-e 9, its check digit computed.
const std::string kWaitingKey = [] {
  // These are 43 digits, and the modulo 11 digit appended below makes the 44 of an NF-e key. The
  // 000000009 within it is the invoice number that the refusal message must name.
  const std::string body = "3526032481635900010855001000000009100000001";
  return body + std::to_string(modulo11Digit(body, 9));
}();

// The positions a progress bar goes through.
struct ProgressSteps : forms::Observer {
  // Held by reference, so the bar must outlive this object; the destructor still calls it.
  forms::ProgressBar& bar;
  std::vector<std::string> seen;
  // Recording starts here, so the object is created before the click whose steps are wanted.
  explicit ProgressSteps(forms::ProgressBar& b) : bar(b) { bar.addObserver(this); }
  // Takes itself off the bar's observers, because the desk and its bar live on after the local
  // recorder is gone.
  ~ProgressSteps() override { bar.removeObserver(this); }
  // A change of value is recorded as "position/max", with the maximum read at that moment: the
  // second of four steps gives "2/4". Other kinds of change add nothing.
  void changed(forms::Component&, forms::Change what) override {
    if (what == forms::Change::Value)
      seen.push_back(std::to_string(bar.position()) + "/" + std::to_string(bar.max()));
  }
};

// The money a receivable took at the cash desk: what a cancellation gives back.
constexpr const char* kReceiptOf70 =
    "insert into caixa (descricao, credito, debito, registro, grupo, conta, subconta, banco, carteira, pagto, "
    "empresa, npedido) select 'Recebimento', valor, 0, codigo, grupocta, ctagrupo, subctagpo, bancocart, cartbanco, "
    "condpagto, empresa, pedido from contarec where codigo=70";

// Order 700 has four lines of 2 pieces and a stock of 10 per product. After the cancellation "V"
// and "B" stand at 12, "D" falls to 8 because its goods go out again, and "M" stays at 10. Only
// receivable 70 has a cash receipt, so one entry is given back although the order has two
// receivables.
TEST_F(OrderToolsTest, CancellingAnOrderBringsItBackAsAPendingQuote) {
  exec(kReceiptOf70);
  open(3);
  EXPECT_EQ(desk->BitBtn5.hint(), "Cancela um pedido de venda");
  markOrderOf(70);
  desk->BitBtn5Click();
  ASSERT_TRUE(desk->gpcance.visible());
  desk->dbmotivocancela.setKeyValue(db::Value{std::int64_t{81}});
  // The text is left open here and compared after the click, since it ends with the number of the
  // quote being created.
  dialogs.expectMessage();
  ProgressSteps steps(desk->prog2);
  desk->BitBtn22Click();
  // One step per sale line returned, then back to the start.
  ASSERT_FALSE(steps.seen.empty());
  // The maximum is still 4 when the position returns to 0, so the last record is "0/4" and not
  // "0/0".
  EXPECT_EQ(steps.seen.back(), "0/4");
  EXPECT_NE(std::find(steps.seen.begin(), steps.seen.end(), "4/4"), steps.seen.end());
  EXPECT_NE(std::find(steps.seen.begin(), steps.seen.end(), "1/4"), steps.seen.end());
  // The new quote has the highest code; the checks below use it to find the quote and its lines.
  const std::int64_t quote = count("select max(codigo) from orcamento");
  EXPECT_EQ(lastMessage(dialogs), "Pedido cancelado. Lançado nos orcamentos pendentes. Número " + std::to_string(quote));
  EXPECT_FALSE(desk->gpcance.visible());
  // One row records the cancelled order. Its valor is 100, the amount of the settled receivable
  // 70, not the 250 that both receivables add up to.
  EXPECT_EQ(count("select count(*) from cancelaos where motivo=81 and numorc=700 and cliente=10 and valor=100 and "
                  "terminal='01-Vendas' and tipo='Ped.Venda' and usuario=3"),
            1);
  EXPECT_EQ(count("select count(*) from orcamento where codigo=:q and vo='V' and situacao='P' and rcp='C' and "
                  "tipo='P' and codcli=10 and carteira=1 and grupo=3",
                  {{"q", quote}}),
            1);
  EXPECT_EQ(count("select count(*) from caixa"), 2) << "the receipt and the one entry giving it back";
  // The entry mirrors the receipt: the credit of 100 comes back as a debit of 100 on the same
  // registro. The description joins order, receivable and first name, here with the blank that
  // "Ana Paula" leaves after "Ana".
  EXPECT_EQ(count("select count(*) from caixa where registro=70 and debito=100 and credito=0 and motivo=81 and "
                  "descricao='Ped Canc 700/70 Ana ' and pedinterno='01-Vendas' and npedido=700"),
            1);
  EXPECT_EQ(count("select count(*) from caixa where registro=71"), 0)
      << "no money of the open title passed the cash: no entry of 0,00";
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=:q", {{"q", quote}}), 4);
  // Product 903 was sold as "M", yet its quote line reads "V": the kind is not carried over
  // unchanged.
  EXPECT_EQ(text("select vd from itensorca where orcamento=:q and produto=903", {{"q", quote}}), "V");
  // The values 3, 4 and 5 come from grupocta, ctagrupo and subctagpo, which the fixture sets on
  // the receivables; all four quote lines must take them.
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=:q and cc=3 and nat=4 and apl=5", {{"q", quote}}), 4);
  // Each line gives back what its kind took: the gift's goods come back too;
  // the sale that moved no stock ("M") moves none now.
  for (auto [product, stock] : {std::pair{900, 12}, {901, 8}, {902, 12}, {903, 10}})
    EXPECT_EQ(count("select estoque from produtos where codigo=:c", {{"c", std::int64_t{product}}}), stock) << product;
  // Counts cannot be negative, so a sum of 0 proves that receivables, lines and deliveries are
  // each gone.
  EXPECT_EQ(count("select count(*) from contarec where pedido=700") + count("select count(*) from itenspedido where "
                                                                            "pedido=700") +
                count("select count(*) from entregas where pedido=700"),
            0);
  EXPECT_EQ(count("select selecionai from contarec where codigo=72"), 2) << "another terminal's order stays";
}

// The name is cut after its first blank, and that blank is kept: "Ana Paula" gives "Ana ". A name
// without a blank is taken whole, so user 4 leaves no blank at the end of the cash description.
TEST_F(OrderToolsTest, TheCashEntryNamesTheUserByFirstName) {
  EXPECT_EQ(firstNameForCash("Ana"), "Ana");
  EXPECT_EQ(firstNameForCash("Ana Paula"), "Ana ");
  exec(kReceiptOf70);
  open(4);
  markOrderOf(70);
  desk->BitBtn5Click();
  desk->dbmotivocancela.setKeyValue(db::Value{std::int64_t{81}});
  dialogs.expectMessage();
  desk->BitBtn22Click();
  EXPECT_EQ(count("select count(*) from caixa where descricao='Ped Canc 700/70 Ana'"), 1);
}

// Each case prepares one obstacle, tries the cancellation and checks that no table was written.
// All cases share one desk and one database, so the end of the loop has to remove what the case
// set up; otherwise the next one could be refused for the previous reason.
TEST_F(OrderToolsTest, ARefusedCancellationWritesNothing) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    // Tells where the refusal comes: false when BitBtn5 already refuses, true when the reason
    // panel opens and BitBtn22 refuses.
    bool reachesOk;
    std::string message;
  };
  // Declared outside the cases because the conflicting change must outlast the prepare function
  // that makes it and still be pending when the cancellation runs.
  std::optional<OtherAttachment> other;
  const Case cases[] = {
      {"nothing marked", [] {}, false, kNoOrderMarked},
      {"an invoiced line, not the last", [&] {
         // The mark is on product 900, the first of the four lines, so a check that looked at just
         // the last line would let the order through.
         markOrderOf(70);
         exec("update itenspedido set nota=88 where pedido=700 and produto=900");
       }, true, kInvoicedOrder},
      // The order's receivables carry the key of an NF-e this terminal issued.
      {"an NF-e awaiting the state, its number not yet on the order", [&] {
         markOrderOf(70);
         exec("insert into notas (empresa,nota,chave,seleciona,emissao) values (1,9,'" + kWaitingKey +
              "','05-Balcao',current_date)");
         // Both receivables get the key while the lines keep no number, so the key is what leads
         // from the order to invoice 9.
         exec("update contarec set chavenfe='" + kWaitingKey + "' where pedido=700");
       }, false, "A nota 9 (chave " + kWaitingKey + ") aguarda a resposta da SEFAZ e o seu número ainda não foi "
                 "gravado no pedido: consulte-a na tela da NF-e, página \"Pendentes\", antes de selecionar ou liberar "
                 "outro pedido neste terminal."},
      // A coupon stands until its cancellation is recorded: the sale keeps
      // what the coupon says.
      {"a CF-e recorded on the receivables", [&] {
         markOrderOf(70);
         exec("update contarec set cupom=118848, chavesat='CFe35260324816359000108590000012301188481234567' where "
              "pedido=700");
       }, true, couponedOrderMessage(700, 118848)},
      {"a coupon typed on the lines only", [&] {
         // Here the receivables carry no coupon; the number 4512 can be found on the lines alone,
         // and the refusal has to name it.
         markOrderOf(70);
         exec("update itenspedido set cupom=4512 where pedido=700");
       }, true, couponedOrderMessage(700, 4512)},
      {"one of two receivables", [&] {
         // BitBtn10 marks the current receivable by itself, unlike the double click of
         // markOrderOf, so 70 is marked and 71 of the same order is not.
         listAll();
         gotoTitle(70);
         desk->BitBtn10Click();
       }, true, kNotWholeOrder},
      {"a product in use elsewhere", [&] {
         // Product 901 is held by the other connection, and its stock would have to change. The
         // check on product 900 below then shows that no other line's return was kept either.
         markOrderOf(70);
         conexao.IB_TVKTAB.commitRetaining();
         other.emplace(file.path(), "update produtos set nome='outro' where codigo=901");
       }, true, kRowInUse},
      {"no reason", [&] { markOrderOf(70); }, true, "Escolha um motivo"},
      {"two orders", [&] {
         // Receivable 1 belongs to order 500, so two orders are marked and the refusal comes
         // before the panel opens.
         markOrderOf(70);
         markOrderOf(1);
       }, false, kSeveralOrders},
  };
  open(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    // An expected message is announced before the click that shows it, so the two kinds of refusal
    // announce theirs at different places.
    if (!c.reachesOk) dialogs.expectMessage(c.message);
    desk->BitBtn5Click();
    if (c.reachesOk) {
      ASSERT_TRUE(desk->gpcance.visible());
      // The case is recognised by its name, so renaming "no reason" would give it reason 81 and
      // its refusal would not come. The other cases choose a reason, to be refused for their own
      // obstacle.
      desk->dbmotivocancela.setKeyValue(std::string(c.name) == "no reason" ? db::Value{} : db::Value{std::int64_t{81}});
      dialogs.expectMessage(c.message);
      desk->BitBtn22Click();
    }
    // Ends the other connection's change, if there was one; left pending, it would also stand in
    // the way of the cases that follow.
    other.reset();
    EXPECT_EQ(count("select count(*) from cancelaos") + count("select count(*) from orcamento") +
                  count("select count(*) from caixa") + count("select count(*) from itensorca"),
              0);
    EXPECT_EQ(count("select count(*) from contarec where pedido=700"), 2);
    EXPECT_EQ(count("select count(*) from itenspedido where pedido=700"), 4);
    EXPECT_EQ(count("select estoque from produtos where codigo=900"), 10);
    desk->BitBtn23Click();
    // From here on the obstacles are undone: invoice and coupon numbers on the lines, then keys
    // and marks on the receivables, then invoice 9.
    exec("update itenspedido set nota=0, cupom=0 where pedido=700");
    // The second condition also reaches order 500, which the last case marks. Marks of value 2 on
    // other orders belong to the other terminal and are left.
    exec("update contarec set selecionai=null,chavenfe=null,cupom=0,chavesat=null where pedido=700 or selecionai=1");
    exec("delete from notas where nota=9");
    exec("update itenspedido set selecionai=null where selecionai=1");
  }
}

TEST_F(OrderToolsTest, TheCopyClearsTheMarksOnlyWhenItPrinted) {
  std::vector<finance::OrderCopyRequest> asked;
  bool prints = false;
  // The hook returns the variable by reference, so the test can switch from a copy that failed to
  // one that printed without installing a new hook.
  session.finance.imprimeCopiaPedido = [&](const finance::OrderCopyRequest& r) {
    asked.push_back(r);
    return prints;
  };
  open(3);
  dialogs.expectMessage("Nenhum título escolhido para a cópia");
  desk->BitBtn6Click();
  markOrderOf(70);
  markOrderOf(1);
  dialogs.expectMessage(kSeveralOrders);
  desk->BitBtn6Click();
  EXPECT_TRUE(asked.empty());
  // A second double click takes the marks of order 500 off again, which leaves order 700 as the
  // one marked.
  markOrderOf(1);
  desk->BitBtn6Click();
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked[0].pedido, 700);
  EXPECT_EQ(asked[0].ree1 + asked[0].ree2 + asked[0].ree3 + asked[0].ree4, "RTFE");
  EXPECT_TRUE(asked[0].values.prices && asked[0].values.dueDates);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 2) << "not printed: marks kept";
  prints = true;
  // Nothing is marked anew before this click: it works because the failed copy left both
  // receivables marked.
  desk->BitBtn6Click();
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1") +
                count("select count(*) from itenspedido where selecionai=1"),
            0);
  EXPECT_TRUE(desk->qcontarec.isEmpty());
}

// One slip sums the marked receivables and takes the latest due date. With 150 and 50 set here,
// the total of 300 leaves 100 for receivable 1, and the dates up to 50 days ahead give 50.
TEST_F(OrderToolsTest, OneSlipCoversTheMarkedReceivables) {
  exec("update contarec set valor=150, vencto=current_date + 40 where codigo=2");
  exec("update contarec set valor=50, vencto=current_date + 50 where codigo=3");
  open(3);
  markOrderOf(1);
  desk->BitBtn4Click();
  ASSERT_EQ(slips.size(), 1U);
  // The wallet stored 41; the slip takes the next number, 42, and the wallet keeps 42 as the last
  // one used.
  EXPECT_EQ(count("select count(*) from boleto where valor=300 and vencimento=current_date + 50 and "
                  "nossonumero='42' and carteira=1 and banco=1 and cliente=10 and pedido=500"),
            1);
  EXPECT_EQ(count("select nossonumero from carteira where codigo=1"), 42);
  EXPECT_EQ(count("select count(*) from contarec where pedido=500 and boleto=:b", {{"b", slips[0].boleto}}), 3);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
  // Each receivable adds its own "Ped 500 " with the blank, so three of one order repeat it three
  // times.
  EXPECT_EQ(slips[0].nnotas, "Ped 500 Ped 500 Ped 500 ");
  EXPECT_EQ(slips[0].contarec->fieldByName("CODIGO").asInt64(), 1);
  EXPECT_EQ(slips[0].cliente->fieldByName("CODIGO").asInt64(), 10);
}

// Marked receivables of two portfolios: the slip is numbered from the first
// one's portfolio and carries that portfolio and bank, so its nosso número
// stays unique within the portfolio the bank reads it under.
TEST_F(OrderToolsTest, ASlipCarriesThePortfolioItIsNumberedFrom) {
  exec("insert into banco (codigo, nome) values (2, 'Banco Dois')");
  exec("insert into carteira (codigo, nome, banco, nossonumero, seqdupl) values (2, 'Carteira Dois', 2, 90, 0)");
  // Receivable 3 alone moves to the second portfolio; receivable 1 stays the first of the marked
  // ones and decides the numbering.
  exec("update contarec set bancocart=2, cartbanco=2 where codigo=3");
  open(3);
  markOrderOf(1);
  desk->BitBtn4Click();
  ASSERT_EQ(slips.size(), 1U);
  EXPECT_EQ(count("select count(*) from boleto where nossonumero='42' and carteira=1 and banco=1"), 1);
  EXPECT_EQ(count("select nossonumero from carteira where codigo=2"), 90) << "the second portfolio numbers nothing";
}

// The same click is made twice with the same marks. The first is refused and must leave slip table
// and number untouched; the second differs just by the accepted recipient and covers the three
// receivables of order 500 and the one of order 501.
TEST_F(OrderToolsTest, ASlipForSeveralClientsNeedsAnAcceptedRecipient) {
  open(3);
  markOrderOf(1);
  markOrderOf(4);
  dialogs.expectMessage(kSlipSeveralClients);
  desk->BitBtn4Click();
  EXPECT_EQ(count("select count(*) from boleto"), 0);
  EXPECT_EQ(count("select nossonumero from carteira"), 41);
  invoices.vclientealterado = "s";
  desk->BitBtn4Click();
  EXPECT_EQ(count("select count(*) from contarec where boleto is not null and boleto<>500 and pedido in (500,501)"), 4);
}

// A company whose form type is "01-NFe Retrato" (the demo's) takes no slip
// from the desk, and is told why and where they are issued.
TEST_F(OrderToolsTest, ASlipNumbersNothingWhenItCannot) {
  open(3);
  markOrderOf(1);
  // The form type is read at the time of the click, since it changes here after the desk was
  // opened and the order marked.
  exec("update empresa set nnf2=1 where codigo=1");
  dialogs.expectMessage(
      "A empresa 1 - Loja Centro tem o tipo de formulário 01-NFe Retrato (cadastro da empresa): com ele a mesa de "
      "documentos não emite boleto. Emita-o em Contas a receber, página Boletos. Nada foi numerado.");
  desk->BitBtn4Click();
  exec("update empresa set nnf2=0 where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  {
    // This holds the wallet row whose number the slip must raise. The block ends the conflict
    // before the counts below, which cover both refusals together.
    OtherAttachment other(file.path(), "update carteira set nome='outra' where codigo=1");
    dialogs.expectMessage(kRowInUse);
    desk->BitBtn4Click();
  }
  EXPECT_TRUE(slips.empty());
  EXPECT_EQ(count("select count(*) from boleto"), 0);
  EXPECT_EQ(count("select nossonumero from carteira"), 41);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 3) << "the marks stay for another try";
}

// The duplicata counts on seqdupl, stored as 7, and so becomes number 8; the nossonumero of the
// same wallet belongs to slips. Its own code is written back to the receivable, and a whole amount
// such as 100 is spelled without a part for the cents.
TEST_F(OrderToolsTest, ADuplicataWritesItsAmountInWordsAndTakesTheNextNumber) {
  exec("update contarec set valor=12.5 where codigo=1");
  open(3);
  listAll();
  gotoTitle(1);
  desk->BitBtn2Click();
  ASSERT_EQ(duplicatas.size(), 1U);
  EXPECT_EQ(duplicatas[0].extdppad, "Doze reais e Cincoenta centavos");
  EXPECT_EQ(duplicatas[0].nformulario, 8);
  EXPECT_EQ(count("select count(*) from dupl where nformulario=8 and valor=12.5 and cliente=10 and baixa is null"), 1);
  EXPECT_EQ(count("select dupl from contarec where codigo=1"), duplicatas[0].dupl);
  EXPECT_EQ(duplicataWords(Decimal::fromInt(100)), "Cem reais");
}

// Given up after the conflict question, the duplicata leaves no row and no
// number, and the terminal's marks go as they do when one is issued.
TEST_F(OrderToolsTest, ADuplicataOnABusyWalletAsksAndMayBeDropped) {
  open(3);
  markOrderOf(1);
  conexao.IB_TVKTAB.commitRetaining();
  // Makes sure lines are marked at all; without this the final count of 0 would prove nothing.
  ASSERT_GT(count("select count(*) from itenspedido where selecionai=1"), 0);
  OtherAttachment other(file.path(), "update carteira set nome='outra' where codigo=1");
  // Yes tries again and meets the same conflict, as the other connection holds the wallet until
  // the test ends, so the question comes twice. No then gives up and brings the closing message.
  dialogs.expectQuestion(kDuplicataConflict, DialogResult::Yes)
      .expectQuestion(kDuplicataConflict, DialogResult::No)
      .expectMessage(kDuplicataDropped);
  desk->BitBtn2Click();
  EXPECT_TRUE(duplicatas.empty());
  EXPECT_EQ(count("select count(*) from dupl"), 0);
  EXPECT_EQ(count("select count(*) from contarec where dupl is not null"), 0);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1"), 0);
}

// The days are weighted by value: (100 x 10 + 300 x 30) / 400 = 25. The fraction is dropped, so
// (100 x 1 + 200 x 2) / 300 = 1.67 gives 1. Five days stand in when no title falls due after the
// day, or when the values add to 0 and there is nothing to divide by.
TEST(CollectionDueDate, IsTheValueWeightedMeanOrFiveDays) {
  const Date day = makeDate(2026, 3, 1);
  const auto row = [&](int value, int days) {
    return CollectionRow{0, 1, Decimal::fromInt(value), addDays(day, days)};
  };
  struct Case {
    const char* name;
    std::vector<CollectionRow> rows;
    int days;
  };
  const Case cases[] = {
      {"100 in 10 and 300 in 30", {row(100, 10), row(300, 30)}, 25},
      {"all overdue", {row(100, -3), row(50, 0)}, 5},
      {"values adding to 0", {row(100, 10), row(-100, 20)}, 5},
      {"truncated", {row(100, 1), row(200, 2)}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(collectionDueDate(c.rows, day), addDays(day, c.days)) << c.name;
}

// Groups are runs of neighbouring rows with the same client, not clients: client 10 appears twice,
// apart, and gets both 41 and 43. Unlike a slip, the first group takes the stored number itself,
// and the wallet ends on the next free one, 41 + 4 = 45.
TEST_F(OrderToolsTest, ACollectionRunGivesEachClientGroupItsNumber) {
  title(73, 702, 30, "1");
  exec("update contarec set valor=300, vencto=current_date + 30 where codigo=73");
  // Client 20 carries the mark before the run, so the count of 3 afterwards means 10 and 30 gained
  // it and 20 kept it.
  exec("update clientes set etiq='S' where codigo=20");
  open(3);
  desk->cobbco.setKeyValue(db::Value{std::int64_t{1}});
  desk->cobcar.setKeyValue(db::Value{std::int64_t{1}});
  desk->cobfecha.setDate(today());
  listCodes("1,4,71,73");  // clients 10, 20, 10, 30: four groups
  dialogs.expectQuestion("Imprimir endereço ?", DialogResult::Yes);
  desk->BitBtn9Click();
  EXPECT_EQ(count("select boleto from contarec where codigo=1"), 41);
  EXPECT_EQ(count("select boleto from contarec where codigo=4"), 42);
  EXPECT_EQ(count("select boleto from contarec where codigo=71"), 43);
  EXPECT_EQ(count("select boleto from contarec where codigo=73"), 44);
  EXPECT_EQ(count("select nossonumero from carteira"), 45);
  // A group of one title has its own date as the mean, so the 30 days remain.
  EXPECT_EQ(count("select count(*) from contarec where codigo=73 and vencto=current_date + 30 and cartbanco=1"), 1);
  EXPECT_EQ(count("select count(*) from clientes where etiq='S'"), 3);
  ASSERT_EQ(collections.size(), 1U);
  EXPECT_TRUE(collections[0].address);
  // The print finds its titles by the terminal's mark, so the marks have to exist while it runs
  // and can be cleared after it.
  EXPECT_NE(collections[0].sql.find("contarec.selecionai=1 order by"), std::string::npos);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0) << "the run's marks are cleared";
}

// A settled title the desk lists beside pending ones is not asked for again:
// it keeps its due date, bank, wallet and number, and takes no part in its
// client's mean; a list of settled titles alone writes nothing.
TEST_F(OrderToolsTest, ACollectionRunLeavesSettledTitlesAsTheyAre) {
  struct Case {
    const char* name;
    const char* listed;
    const char* settled;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {"a settled title among pending ones", "1,4,71", "4", std::nullopt},
      {"settled titles alone (70 was settled yesterday)", "4,70", "4", std::string(kNothingPending)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the settled title into a state the run would visibly change: a past due date and no
    // bank, wallet or number.
    exec(std::string("update contarec set baixa=current_date, vencto=current_date - 5, bancocart=null, "
                     "cartbanco=null, boleto=null where codigo in (") + c.settled + ")");
    open(3);
    desk->cobbco.setKeyValue(db::Value{std::int64_t{1}});
    desk->cobcar.setKeyValue(db::Value{std::int64_t{1}});
    desk->cobfecha.setDate(today());
    listCodes(c.listed);
    // The address question comes even when the run is then refused for having nothing pending.
    dialogs.expectQuestion("Imprimir endereço ?", DialogResult::Yes);
    if (c.refusal) dialogs.expectMessage(*c.refusal);
    // Taken anew in each pass, because the first case uses up a number and prints once.
    const std::int64_t numberBefore = count("select nossonumero from carteira");
    const std::size_t printedBefore = collections.size();
    desk->BitBtn9Click();
    // The expected count is the number of codes in the settled list, found as its commas plus one:
    // "4" has no comma and gives 1.
    EXPECT_EQ(count(std::string("select count(*) from contarec where codigo in (") + c.settled +
                    ") and vencto=current_date - 5 and bancocart is null and cartbanco is null and boleto is null"),
              std::count(c.settled, c.settled + std::string(c.settled).size(), ',') + 1);
    if (c.refusal) {
      EXPECT_EQ(count("select nossonumero from carteira"), numberBefore);
      EXPECT_EQ(collections.size(), printedBefore);
    } else {
      // Client 10's titles, apart in the list only by the settled one, make one group.
      EXPECT_EQ(count("select boleto from contarec where codigo=1"), numberBefore);
      EXPECT_EQ(count("select boleto from contarec where codigo=71"), numberBefore);
      EXPECT_EQ(count("select nossonumero from carteira"), numberBefore + 1);
      EXPECT_EQ(collections.size(), printedBefore + 1);
    }
    desk->hide();
  }
}

// "Listagem" takes no right of its own: a user without the receivables right
// (2) meets its own refusals, as any other does.
TEST_F(OrderToolsTest, ACollectionRunIsRefusedBeforeWriting) {
  struct Case {
    std::int64_t user;
    bool wallet;
    bool listed;
    std::string message;
  };
  const Case cases[] = {
      {2, false, true, kChooseBankWallet},
      {3, false, true, kChooseBankWallet},
      {3, true, false, kNothingListed},
  };
  for (const Case& c : cases) {
    open(c.user);
    desk->cobbco.setKeyValue(c.wallet ? db::Value{std::int64_t{1}} : db::Value{});
    desk->cobcar.setKeyValue(c.wallet ? db::Value{std::int64_t{1}} : db::Value{});
    // No receivable has code 0, so this opens an empty list.
    if (c.listed) listCodes("1,4"); else listCodes("0");
    dialogs.expectMessage(c.message);
    desk->BitBtn9Click();
    EXPECT_EQ(count("select nossonumero from carteira"), 41) << c.message;
    EXPECT_TRUE(collections.empty());
    desk->hide();
  }
}

// The desk stands on receivable 71, yet 70 gets the same contract: the number belongs to the
// order. Printing again reuses it, so retornobco still has one row after the second click.
TEST_F(OrderToolsTest, TheRentalInvoiceKeepsOneContractPerOrder) {
  open(3);
  listAll();
  gotoTitle(71);
  desk->btncertificadoClick();
  ASSERT_EQ(rentals.size(), 2U) << "\"2 Vias\" by default";
  const std::int64_t contract = count("select contrato from contarec where codigo=70");
  EXPECT_GT(contract, 0);
  EXPECT_EQ(count("select contrato from contarec where codigo=71"), contract);
  // The stored text fills the contract with zeros to six digits, so 1 reads "Contrato 000001",
  // while the print shows the bare number. The padding here holds for contracts of up to six
  // digits.
  EXPECT_EQ(text("select motivo from retornobco where codigo=:c", {{"c", contract}}),
            "Contrato " + std::string(6 - std::to_string(contract).size(), '0') + std::to_string(contract));
  EXPECT_EQ(rentals[0].lnpedido, "No. " + std::to_string(contract));
  EXPECT_EQ(rentals[0].imageFatura, "c:\\txt1\\logo1.jpg");
  // The list holds three texts per receivable: number, due date and amount. Receivable 70 fills
  // places 0 to 2 and 71 places 3 to 5.
  EXPECT_EQ(rentals[0].fat[0], "700-1");
  EXPECT_EQ(rentals[0].fat[2], "100,00");
  EXPECT_EQ(rentals[0].fat[3], "700-2");
  EXPECT_EQ(rentals[0].fat[5], "150,00");
  // The name was read inside the hook, while the print's dataset stood on the client; the stored
  // request keeps a pointer to that dataset, not the row.
  EXPECT_EQ(rentalClients[0], "D'Ávila Comércio");
  EXPECT_NE(rentals[0].aviso2.find("pagável à Loja Centro, ou a sua ordem"), std::string::npos);
  rentals.clear();
  // Index 3 asks for four copies, and each gets its own label in this order.
  desk->nvias.setItemIndex(3);
  desk->btncertificadoClick();
  ASSERT_EQ(rentals.size(), 4U);
  const char* labels[] = {"1a. Via - Cliente", "2a. Via - Remetente", "3a. Via - Transporte", "4a. Via - Arquivo"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rentals[k].nvias2, labels[k]);
  EXPECT_EQ(rentals[0].lnpedido, "No. " + std::to_string(contract));
  EXPECT_EQ(count("select count(*) from retornobco"), 1) << "a reprint creates nothing";
}

}  // namespace
}  // namespace lumenar::invoices::test
