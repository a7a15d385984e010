// "Novo", "Excluir" with its motive, "Baixar" with its receipt, "Estorno",
// the supplier change and the pages of purchase items and pending entries.
#include <set>
#include <thread>
#include <tuple>

#include "core/staff/print_requests.h"
#include "finance/titles/purchase_number.h"
#include "platform/base/codepage.h"
#include "platform/db/database.h"
#include "tests/finance/payables/ctapag_fixture.h"

namespace lumenar::finance::test {
namespace {

using Codes = std::vector<std::int64_t>;
using forms::DialogResult;

// The first question of a deletion. Refusals that concern the chosen row itself, such as purchase
// number 1 or a cheque that pays it, come before it.
constexpr const char* kAsk = "Deseja realmente excluir esse item ?";
// Follows the first question when the purchase has items; a payable without them is deleted with
// no further word.
constexpr const char* kPartOfPurchase = "Atenção lançamento faz parte de um pedido de compra !";
// Yes leads to the motive panel and deletes nothing yet; No leads on to the question about the
// single instalment.
constexpr const char* kWholePurchase =
    "Este lançamento faz parte de um pedido de Compra. Deseja excluir todo o lançamento do pedido?";
constexpr const char* kOnlyInstalment = "Deseja excluir somente a parcela?";
// Asked once the payment is recorded, so answering No skips the receipt and leaves the payable
// settled.
constexpr const char* kReceipt = "Baixa efetuada. Deseja imprimir recibo ?";

// The new row takes value, supplier and delivery confirmation from 204, but gets its own purchase
// number, today's issue date and empty notes. March has 31 days, so 10 March plus 30 days is 9
// April.
TEST_F(CtapagTest, NovoCopiesTheRowUnderAFreshCommittedNumberDueThirtyDaysLater) {
  exec("update contapag set vencto='2024-03-10', obs='não copiar' where codigo=204");
  TFormctapag& f = open();
  listAll();
  go(204);
  f.btnnovo.userClick();
  const std::int64_t created = f.qpagar.fieldByName("CODIGO").asInt64();
  // The list now holds the new row alone, although it showed all payables before the click.
  EXPECT_EQ(listed(), Codes{created});
  EXPECT_EQ(f.framepagar.activePageIndex(), TFormctapag::kEditar);
  EXPECT_EQ(column("vencto", created), "09/04/2024");
  EXPECT_EQ(column("emissao", created), toBr(today()));
  EXPECT_EQ(column("valor", created), "80");
  EXPECT_EQ(column("codcli", created), "10");
  EXPECT_EQ(column("confirmaentrega", created), "S");
  EXPECT_EQ(column("obs", created), "");
  EXPECT_EQ(f.nomefor.text(), "Fornecedor D'Avila");
  const std::int64_t number = db::toInt64(value("select pedido from contapag where codigo=:c", {{"c", created}}));
  // Just a lower bound is checked, so the test does not depend on the exact number the sequence
  // has reached.
  EXPECT_GT(number, 5000);

  // Committed at once: another attachment sees the number taken.
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  EXPECT_EQ(db::toInt64(db::selectValue(other.defaultTransaction(), "select count(*) from seqcompra where codigo=:n",
                                        {{"n", number}})),
            1);
}

TEST_F(CtapagTest, TwoAttachmentsTakingPurchaseNumbersAtOnceNeverShareOne) {
  // Commits what the fixture's transaction still holds, since the workers read the same file
  // through attachments of their own and cannot see uncommitted rows.
  conexao.IB_TVKTAB.commitRetaining();
  std::vector<std::int64_t> numbers[2];
  std::thread workers[2];
  for (int w = 0; w < 2; ++w)
    workers[w] = std::thread([&, w] {
      // Each worker opens its own connection inside its thread, so the two compete through the
      // database and share no transaction.
      db::Database own("compras" + std::to_string(w));
      own.setDatabaseName(file.path());
      own.open();
      for (int i = 0; i < 20; ++i) {
        // Each thread appends to its own vector, so no lock is needed; the vectors are read after
        // both joins.
        numbers[w].push_back(newPurchaseNumber(own.defaultTransaction()));
        // A commit after each number lets the two workers interleave, where one long transaction
        // per worker would test far less.
        own.defaultTransaction().commitRetaining();
      }
    });
  // The joins must come before the vectors are read, and a std::thread destroyed while still
  // joinable ends the program.
  for (std::thread& t : workers) t.join();
  std::set<std::int64_t> all(numbers[0].begin(), numbers[0].end());
  all.insert(numbers[1].begin(), numbers[1].end());
  // Two workers take 20 numbers each. A number handed out twice would collapse in the set and
  // leave fewer than 40.
  EXPECT_EQ(all.size(), 40u);
}

// No search is run after opening, so the list has no row to copy. The count of 6 is the fixture's
// payables, 201 to 206.
TEST_F(CtapagTest, NovoOnAnEmptyListWritesNothing) {
  TFormctapag& f = open();
  dialogs.expectMessage("Não há conta na lista para servir de modelo: pesquise uma conta antes de usar Novo.");
  f.btnnovo.userClick();
  EXPECT_EQ(count("select count(*) from contapag"), 6);
}

// The supplier documents a key entered (an NF-e under 2001, a CT-e under
// the payable 205, another NF-e under 2002) go with what they entered, and
// only then.
std::vector<std::string> enteredDocuments() {
  // Returns insert statements for the caller to run. They go in as 2001, 2003, 2002, which is why
  // the checks sort by pedido before joining the list.
  std::vector<std::string> rows;
  for (const auto& [key, model, pedido] : {std::tuple{"35240101234567000189550010000050011000050011", "55", 2001},
                                           std::tuple{"35240101234567000189570010000000401000000401", "57", 2003},
                                           std::tuple{"35240101234567000189550010000080011000080011", "55", 2002}})
    rows.push_back("insert into docentrada (chave, modelo, pedido) values ('" + std::string(key) + "', '" + model +
                   "', " + std::to_string(pedido) + ")");
  return rows;
}

// The steps share one window and one database, so they depend on their order: each expected list
// already lacks what earlier steps deleted.
TEST_F(CtapagTest, DeletionAsOneTableOfCases) {
  for (const std::string& row : enteredDocuments()) exec(row);
  TFormctapag& f = open();
  listAll();
  // Purchase number 1 is never deleted.
  go(206);
  // The refusal comes at once, with no question before it.
  dialogs.expectMessage("Não é permitido excluir pedido número 1");
  f.btnexcluir.userClick();
  // The only instalment of a purchase with items: only with the purchase.
  go(204);
  // The dialogs are listed in the order the deletion meets them. 204 is the last payable of its
  // purchase, so even Yes to the single instalment ends in a refusal.
  dialogs.expectQuestion(kAsk, DialogResult::Yes)
      .expectMessage(kPartOfPurchase)
      .expectQuestion(kWholePurchase, DialogResult::No)
      .expectQuestion(kOnlyInstalment, DialogResult::Yes)
      .expectMessage("Só há 1 parcela, a exclusão só será possível se optar pela exclusão do pedido");
  f.btnexcluir.userClick();
  EXPECT_EQ(count("select count(*) from contapag where codigo=204"), 1);
  // One instalment of three goes alone.
  go(202);
  // The same answers as for 204, but 202 is one of three instalments, so no refusal follows and
  // the row goes.
  dialogs.expectQuestion(kAsk, DialogResult::Yes)
      .expectMessage(kPartOfPurchase)
      .expectQuestion(kWholePurchase, DialogResult::No)
      .expectQuestion(kOnlyInstalment, DialogResult::Yes);
  f.btnexcluir.userClick();
  // The list is already up to date here, without another search.
  EXPECT_EQ(listed(), (Codes{201, 203, 204, 205, 206}));
  // Without items: at once.
  go(205);
  // Purchase 2003 has no items, so neither the warning nor the question about the whole purchase
  // appears.
  dialogs.expectQuestion(kAsk, DialogResult::Yes);
  f.btnexcluir.userClick();
  EXPECT_EQ(listed(), (Codes{201, 203, 204, 206}));
  // Deleting a single payable leaves no entry in the cash, unlike the deletion of a whole
  // purchase.
  EXPECT_EQ(count("select count(*) from caixa"), 0);
  // 2001 still has 201 and 203, and 2002 still has 204, so their documents stay; 205 was the last
  // payable of 2003.
  EXPECT_EQ(text("select list(pedido, ',') from (select pedido from docentrada order by pedido)"), "2001,2002")
      << "the CT-e entered as payable 205 goes with it; a purchase that keeps payables keeps its document";
}

// A carrier's CT-e enters only payables: its record stands while one of
// them does, though the purchase has no item.
TEST_F(CtapagTest, ACarriersDocumentStaysEnteredWhileOneOfItsPayablesStands) {
  for (const std::string& row : enteredDocuments()) exec(row);
  exec("update contapag set parcela='01/02' where codigo=205");
  // Gives purchase 2003 a second payable, so that deleting 205 no longer empties it.
  payable(207, 2003, "02/02", 40, "50", "2024-06-15", "empresa=2");
  TFormctapag& f = open();
  listAll();
  go(205);
  dialogs.expectQuestion(kAsk, DialogResult::Yes);
  f.btnexcluir.userClick();
  // 207 remains, and that alone keeps the document recorded.
  EXPECT_EQ(count("select count(*) from contapag where pedido=2003"), 1);
  EXPECT_EQ(text("select list(pedido, ',') from (select pedido from docentrada order by pedido)"), "2001,2002,2003")
      << "the CT-e's second payable stands";
  go(207);
  // Still one question, since the purchase has no items; what differs from the first deletion is
  // that no payable is left afterwards.
  dialogs.expectQuestion(kAsk, DialogResult::Yes);
  f.btnexcluir.userClick();
  EXPECT_EQ(text("select list(pedido, ',') from (select pedido from docentrada order by pedido)"), "2001,2002")
      << "its last payable gone, the CT-e may be entered again";
}

TEST_F(CtapagTest, AWholePurchaseGoesOnlyAfterConfirmaWithAMotive) {
  // A stock of 99 matches no item. Ending at 2 and 0 shows that stock is recomputed from the
  // remaining items: product 501 had 4 units in this purchase, and a subtraction would have left
  // 95.
  exec("update produtos set estoque=99");
  for (const std::string& row : enteredDocuments()) exec(row);
  TFormctapag& f = open();
  listAll();
  go(201);
  // Yes to the whole purchase opens the motive panel, and the deletion waits for its confirm
  // button.
  dialogs.expectQuestion(kAsk, DialogResult::Yes)
      .expectMessage(kPartOfPurchase)
      .expectQuestion(kWholePurchase, DialogResult::Yes);
  f.btnexcluir.userClick();
  ASSERT_TRUE(f.tmotivo.visible());
  // The grid and the settle button are locked meanwhile, so the chosen row cannot change or be
  // paid before the motive is given.
  EXPECT_FALSE(f.dbpagar.enabled());
  EXPECT_FALSE(f.btnbaixar.enabled());
  EXPECT_EQ(count("select count(*) from contapag where pedido=2001"), 3) << "nothing before the motive";

  // Confirming with no motive is refused and the panel stays usable, so the next try can succeed.
  dialogs.expectMessage("Escolha um motivo");
  f.btnconf.userClick();
  EXPECT_EQ(count("select count(*) from contapag where pedido=2001"), 3);

  // This key is the motive that must turn up in cancelaos below.
  f.dbmotivocancela.setKeyValue(std::int64_t{70});
  dialogs.expectMessage("Pedido excluído !!");
  f.btnconf.userClick();
  EXPECT_FALSE(f.tmotivo.visible());
  EXPECT_TRUE(f.btnbaixar.enabled());
  EXPECT_EQ(count("select count(*) from contapag where pedido=2001"), 0);
  EXPECT_EQ(count("select count(*) from itenscompra where pedido=2001"), 0);
  EXPECT_EQ(text("select list(pedido, ',') from (select pedido from docentrada order by pedido)"), "2002,2003")
      << "the deleted purchase's document is no longer recorded as entered";
  EXPECT_EQ(text("select estoque from produtos where codigo=500"), "2") << "purchase 2002's item remains";
  EXPECT_EQ(text("select estoque from produtos where codigo=501"), "0");
  // The deletion is logged in the cash as one entry of zero credit and zero debit, so it leaves a
  // trace without moving the balance. The text names the purchase, the payable it was started from
  // and its invoice number.
  EXPECT_EQ(text("select descricao || '|' || obs || '|' || pedinterno || '|' || credito || '|' || debito from caixa"),
            "Cpa Exc Ped 2001/Cod201/Nf5001|01-Caixa Administrador|01-Caixa|0.00|0.00");
  // The value recorded is 316.67, that of one instalment, and not the 950.00 the three add up to.
  EXPECT_EQ(text("select motivo || '|' || valor || '|' || cliente || '|' || numorc || '|' || usuario || '|' || tipo "
                 "from cancelaos"),
            "70|316.67|20|2001|1|Ped.Compra");
}

TEST_F(CtapagTest, ClosingWhileTheMotiveIsAwaitedDeletesNothing) {
  TFormctapag& f = open();
  listAll();
  go(203);
  // The first three dialogs belong to the delete button; the last one comes from closing the
  // window while the motive is pending.
  dialogs.expectQuestion(kAsk, DialogResult::Yes)
      .expectMessage(kPartOfPurchase)
      .expectQuestion(kWholePurchase, DialogResult::Yes)
      .expectMessage("Não finalizou a exclusão do pedido. Forneça um motivo");
  f.btnexcluir.userClick();
  f.close();
  EXPECT_EQ(count("select count(*) from contapag where pedido=2001"), 3);
  EXPECT_EQ(count("select count(*) from itenscompra where pedido=2001"), 2);
  // Counts cannot be negative, so a sum of zero means that both tables are empty.
  EXPECT_EQ(count("select count(*) from caixa") + count("select count(*) from cancelaos"), 0);
}

TEST_F(CtapagTest, BaixarSettlesTheMarkedOpenOnesCutsTheNoteAndClearsTheMarks) {
  // This terminal marks two open payables and one already settled, to show that the settled one is
  // passed over.
  exec("update contapag set seleciona='01-Caixa' where codigo in (201, 202, 206)");
  // A mark from another terminal must neither be settled nor cleared here.
  exec("update contapag set seleciona='02-Caixa' where codigo=204");
  // 195 characters leave room for 5 more in a note that stops at 200, so the settlement text has
  // to be cut.
  exec("update contapag set obs=:o where codigo=201", {{"o", std::string(195, 'x')}});
  core::ReceiptRequest printed;
  // Replaces the printing hook to capture the request, so that its fields can be checked below.
  session.finance.printReceipt = [&](const core::ReceiptRequest& r) { printed = r; };
  TFormctapag& f = open();
  listAll();
  // The current row carries no mark, so settling it would show that the marks were ignored.
  go(205);
  // The date is asked once and applies to all the marked payables.
  dialogs.expectInput("20/06/2024", "Baixa").expectQuestion(kReceipt, DialogResult::Yes);
  f.btnbaixar.userClick();
  for (std::int64_t c : {201, 202}) {
    EXPECT_EQ(column("baixa", c), "20/06/2024") << c;
    EXPECT_EQ(column("codcaixa", c), "1") << c;
  }
  EXPECT_EQ(column("baixa", 206), "05/05/2024") << "settled before: kept";
  EXPECT_EQ(column("baixa", 205), "") << "the current row is not taken while marks exist";
  const std::string note = column("obs", 201);
  // The limit is counted in characters, not bytes, so accented text is not cut short.
  EXPECT_EQ(utf8Length(note), 200u);
  // The first five characters of the added text, starting with the space that parts it from the
  // old note.
  EXPECT_EQ(note.substr(195, 5), " Bx A");
  // A search from position 0 that returns 0 means "starts with". This note begins with the added
  // text itself, so there is no leading space.
  EXPECT_EQ(column("obs", 202).rfind("Bx Administrador " + toBr(today()) + " ", 0), 0u) << column("obs", 202);
  // The mark on 206 is cleared as well, though its payment was left alone.
  EXPECT_EQ(count("select count(*) from contapag where seleciona='01-Caixa'"), 0);
  EXPECT_EQ(column("seleciona", 204), "02-Caixa");
  // The list comes back empty, although open payables such as 205 remain in the table.
  EXPECT_EQ(listed(), Codes{});
  EXPECT_EQ(printed.name, "Materiais Souza");
  // The receipt shows the value of one payable, though two were settled in this run.
  EXPECT_EQ(printed.value.toString(), "316.67");
  EXPECT_EQ(printed.lref1, "Administrativo");
  EXPECT_EQ(printed.lref2, "Fornecedores");
  EXPECT_EQ(printed.lref3, "Mercadorias");
  // Looks for part of the text, so the wording around the whole reais is left free.
  EXPECT_NE(printed.lvalor1.find("Trezentos e Dezesseis reais"), std::string::npos) << printed.lvalor1;
}

TEST_F(CtapagTest, BaixarWithoutMarksSettlesTheCurrentRowAndCancelOrABadDateNothing) {
  TFormctapag& f = open();
  listAll();
  go(205);
  // Cancelling the date ends the operation with no message and no receipt question.
  dialogs.expectInputCancel("Baixa");
  f.btnbaixar.userClick();
  // 31 February has the right form but is no date, so it is refused after typing and nothing is
  // settled.
  dialogs.expectInput("31/02/2024", "Baixa").expectMessage("'31/02/2024' não é uma data válida");
  f.btnbaixar.userClick();
  // The one settled payable is 206, which was paid from the start.
  EXPECT_EQ(count("select count(*) from contapag where baixa is not null"), 1);
  dialogs.expectInput("21/06/2024", "Baixa").expectQuestion(kReceipt, DialogResult::No);
  f.btnbaixar.userClick();
  EXPECT_EQ(column("baixa", 205), "21/06/2024");
  EXPECT_EQ(count("select count(*) from contapag where baixa is not null"), 2);

  // No payable carries the number 9, so the list is empty. With no mark and no current row there
  // is nothing to settle.
  f.pedpesq.setText("9");
  f.btnpesqClick();
  dialogs.expectMessage("Não foi selecionado contas para baixa");
  f.btnbaixar.userClick();
}

TEST_F(CtapagTest, EstornoReopensASettledPayableAndRefusesAnOpenOne) {
  TFormctapag& f = open();
  listAll();
  go(205);
  dialogs.expectMessage("Esta conta não está baixada");
  f.btnestorno.userClick();
  go(206);
  dialogs.expectMessage("Baixa cancelada. Nenhum valor havia saído pelo caixa.");
  f.btnestorno.userClick();
  // The joined text is empty only if the date and the cash desk were both cleared.
  EXPECT_EQ(column("baixa", 206) + column("codcaixa", 206), "");
  // The list stays on the same payable after the reversal, which the next steps rely on.
  EXPECT_EQ(f.qpagar.fieldByName("CODIGO").asInt64(), 206);
  // Paid at the desk: the window says the money is back, so nobody reverses it twice.
  exec("update contapag set baixa='2024-05-05', codcaixa=1 where codigo=206");
  // The registro column ties this cash entry to payable 206; its debit of 120 is the money the
  // next reversal has to bring back.
  exec("insert into caixa (descricao, debito, credito, registro) values ('Conta de luz', 120, 0, 206)");
  dialogs.expectMessage("Baixa cancelada. 120,00 voltaram ao caixa: não há lançamento a estornar.");
  f.btnestorno.userClick();
  // The entry inserted above has a credit of 0, so the credit of 120 can only come from the
  // reversal.
  EXPECT_EQ(count("select count(*) from caixa where credito=120 and registro=206"), 1);
}

TEST_F(CtapagTest, SupplierChangeMovesTheItemsOfARealPurchaseOnly) {
  std::optional<core::SupplierWindows::Picked> pick;
  // The lambda holds pick by reference, so assigning to it below changes what the next click on
  // the supplier returns. An empty value stands for a cancelled choice.
  session.suppliers.pickSupplier = [&](std::int64_t) { return pick; };
  TFormctapag& f = open();
  listAll();
  go(201);
  f.framepagar.userSelectPage(TFormctapag::kEditar);
  EXPECT_EQ(f.nomefor.text(), "Materiais Souza");
  f.lcodcli.OnClick();  // cancelled: nothing
  pick = core::SupplierWindows::Picked{20, "Materiais Souza"};
  f.lcodcli.OnClick();  // the same supplier: nothing
  pick = core::SupplierWindows::Picked{40, "Promoção 50% Ltda"};
  // The question appears only when the chosen supplier differs from the current one.
  dialogs.expectQuestion("Fornecedor escolhido é diferente do atual. Deseja Alterar ?", DialogResult::Yes);
  f.lcodcli.OnClick();
  EXPECT_EQ(column("codcli", 201), "40");
  // Both items of purchase 2001 move to the new supplier, though just one of its three payables
  // does.
  EXPECT_EQ(count("select count(*) from itenscompra where pedido=2001 and fornecedor=40"), 2);
  EXPECT_EQ(column("codcli", 202), "20") << "the other instalments keep theirs";
  EXPECT_EQ(f.nomefor.text(), "Promoção 50% Ltda");

  f.framepagar.userSelectPage(TFormctapag::kControles);
  go(206);
  f.framepagar.userSelectPage(TFormctapag::kEditar);
  // pick still holds supplier 40, so the same choice is now applied to a payable of purchase
  // number 1.
  dialogs.expectQuestion("Fornecedor escolhido é diferente do atual. Deseja Alterar ?", DialogResult::Yes);
  f.lcodcli.OnClick();
  EXPECT_EQ(column("codcli", 206), "40");
  // The count of 2 is still the items of 2001.
  EXPECT_EQ(count("select count(*) from itenscompra where fornecedor=40"), 2) << "purchase 1 reaches no items";
}

TEST_F(CtapagTest, EditingKeepsACondition) {
  TFormctapag& f = open();
  listAll();
  go(205);
  f.btneditar.userClick();
  // The window edits this shared dataset, so the test can change fields here as the page's
  // controls would.
  db::DataSet& t = conexao.contapag;
  ASSERT_EQ(t.state(), db::DataSetState::Edit);
  t.fieldByName("NOME").clear();
  // Leaving the value field fills an emptied name again from the supplier.
  f.dbvalorExit();
  EXPECT_EQ(t.fieldByName("NOME").asString(), "Promoção 50% Ltda");
  t.fieldByName("CONDPAGTO").clear();
  dialogs.expectMessage("Escolha a condição de pagamento");
  // The exit button checks the record first; without a payment condition it refuses and neither
  // saves nor closes.
  f.btnsairClick();
  EXPECT_EQ(t.state(), db::DataSetState::Edit) << "the edit is kept and the window stays";
  EXPECT_TRUE(f.visible());
  // With a condition set, the same button saves the record and closes the window.
  t.fieldByName("CONDPAGTO").setAsInteger(1);
  f.btnsairClick();
  EXPECT_FALSE(f.visible());
  EXPECT_EQ(column("nome", 205), "Promoção 50% Ltda");
}

// A payable owes the supplier: a value typed negative (or a discount) is a
// slip, refused with the edit kept. (The random walk met it with seed 41.)
TEST_F(CtapagTest, ANegativeValueOrDiscountIsRefused) {
  TFormctapag& f = open();
  listAll();
  // Value and discount are kept as one text, so a change to either breaks the comparison.
  const std::string before = column("valor", 205) + " " + column("desconto", 205);
  for (const char* field : {"VALOR", "DESCONTO"}) {
    // The refused exit of the previous pass left the window open, so each pass goes back to the
    // list before choosing the row.
    f.framepagar.userSelectPage(TFormctapag::kControles);
    go(205);
    f.btneditar.userClick();
    db::DataSet& t = conexao.contapag;
    ASSERT_EQ(t.state(), db::DataSetState::Edit);
    // -2500 with two decimal places is -25.00.
    t.fieldByName(field).setAsDecimal(Decimal::fromScaled(-2500, 2));
    dialogs.expectMessage("O valor e o desconto de uma conta a pagar não podem ser negativos.");
    f.btnsairClick();
    EXPECT_EQ(t.state(), db::DataSetState::Edit) << field << ": the edit is kept and the window stays";
    EXPECT_TRUE(f.visible()) << field;
    // Drops the refused edit, so the stored values can be compared and the next pass can start a
    // new one.
    t.cancel();
    EXPECT_EQ(column("valor", 205) + " " + column("desconto", 205), before) << field;
  }
}

TEST_F(CtapagTest, TotalComparesItemsWithPayables) {
  TFormctapag& f = open();
  listAll();
  go(202);
  f.framepagar.userSelectPage(TFormctapag::kItens);
  EXPECT_EQ(f.qitens.recordCount(), 2);
  f.btntotal.userClick();
  // Purchase 2001 has items worth 1,000.00 and payables worth 950.00; the 50.00 left over is shown
  // as the discount.
  EXPECT_EQ(f.titens.text(), "1.000,00");
  EXPECT_EQ(f.tped.text(), "950,00");
  EXPECT_EQ(f.tdesc.text(), "50,00");
  f.vdtaentped.setDate(makeDate(2024, 7, 1));
  // With this box checked, the delivery date goes to both items and not just to the current one.
  f.todos.setChecked(true);
  f.btnentrega.userClick();
  EXPECT_EQ(count("select count(*) from itenscompra where dtentrega='2024-07-01'"), 2);
}

TEST_F(CtapagTest, AtivarCompraActivatesThatPurchaseOnlyAndRaisesItsStock) {
  TFormctapag& f = open();
  f.framepagar.userSelectPage(TFormctapag::kPendente);
  // The two waiting items belong to purchases 2004 and 2005.
  EXPECT_EQ(f.qpendente.recordCount(), 2);
  // Pasted into a query, this text would match every row. It is refused as not being a whole
  // number, and both items keep waiting.
  f.nped.setText("1 or 1=1");
  dialogs.expectMessage("'1 or 1=1' não é um valor inteiro válido");
  f.btnativar.userClick();
  EXPECT_EQ(count("select count(*) from itenscompra where vd='P'"), 2);
  f.nped.setText("2004");
  dialogs.expectMessage("Pedido Liberado");
  f.btnativar.userClick();
  // Activation turns the item's vd from P to C and leaves that of purchase 2005 alone.
  EXPECT_EQ(text("select vd from itenscompra where pedido=2004"), "C");
  EXPECT_EQ(text("select vd from itenscompra where pedido=2005"), "P");
  EXPECT_EQ(text("select estoque from produtos where codigo=501"), "9") << "4 of 2001 and 5 of 2004";
  EXPECT_EQ(f.qpendente.recordCount(), 1);
  // Nothing left waiting in it, or no such purchase: told so, nothing moves.
  for (const char* typed : {"2004", "99999"}) {
    SCOPED_TRACE(typed);
    f.nped.setText(typed);
    dialogs.expectMessage("Nenhum item com entrada pendente neste pedido: nada foi liberado.");
    f.btnativar.userClick();
    EXPECT_EQ(text("select estoque from produtos where codigo=501"), "9");
  }
}

// The payment date is the money's: the edit page shows it and takes no typing
// (set, clear or change), whether the payable's money went through the cash
// or not; "Baixar" and "Estorno" are its roads.
TEST_F(CtapagTest, ThePaymentDateIsNotTypedOnTheEditPage) {
  // Makes 206 a payable whose money went through the cash, while 205 is still open.
  exec("insert into caixa (descricao, debito, credito, registro) values ('Conta de luz', 120, 0, 206)");
  struct Case {
    const char* name;
    std::int64_t payable;
    const char* typed;
  } const cases[] = {
      {"set on an open payable", 205, "01/06/2024"},
      {"cleared on one paid at the desk", 206, ""},
      {"changed on one paid at the desk", 206, "01/01/2024"},
  };
  TFormctapag& f = open();
  listAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // coalesce turns nulls into comparable text: an open payable such as 205 reads as "/0".
    const std::string before = column("coalesce(baixa, '') || '/' || coalesce(codcaixa, 0)", c.payable);
    go(c.payable);
    f.btneditar.userClick();
    forms::Control* date = f.findControl("dbBAIXA");
    ASSERT_NE(date, nullptr);
    // The cast is to a reference, so a control of another type throws instead of passing
    // unnoticed.
    EXPECT_FALSE(dynamic_cast<forms::DBEdit&>(*date).userSetText(c.typed)) << "read-only";
    f.btnsairClick();
    EXPECT_EQ(column("coalesce(baixa, '') || '/' || coalesce(codcaixa, 0)", c.payable), before);
    // The one entry is the row inserted at the top of the test.
    EXPECT_EQ(count("select count(*) from caixa"), 1) << "no money moved";
    // The exit may have closed the window, so it is opened and filled again for the next case.
    if (!f.visible()) {
      open();
      listAll();
    }
  }
}

// A payable a cheque pays is not deleted under it, alone or with its purchase:
// the cheque would then settle a bill that no longer exists.
TEST_F(CtapagTest, APayableACheckPaysIsNotDeleted) {
  // pedido here holds the code of the payable, 202, and not a purchase number, as the refusal text
  // shows.
  exec("insert into bancario (codigo, nome, valordeb, pedido, cheque) values (1, 'Cheque', 316.67, 202, 901)");
  const std::string refusal =
      "A conta a pagar 202 é paga pelo lançamento bancário 1 (cheque 901): exclua aquele lançamento antes de excluir "
      "a conta. Nada foi excluído.";
  TFormctapag& f = open();
  listAll();
  go(202);
  // For the paid payable itself the refusal comes before the first question.
  dialogs.expectMessage(refusal);
  f.btnexcluir.userClick();
  go(201);
  // 201 is not the one the cheque pays, so the questions and the motive go through. The refusal
  // comes at the confirmation, because 202 belongs to the same purchase.
  dialogs.expectQuestion(kAsk, DialogResult::Yes)
      .expectMessage(kPartOfPurchase)
      .expectQuestion(kWholePurchase, DialogResult::Yes);
  f.btnexcluir.userClick();
  f.dbmotivocancela.setKeyValue(std::int64_t{70});
  dialogs.expectMessage(refusal);
  f.btnconf.userClick();
  // The panel closes even though the deletion was refused, and the payables, the items and the
  // cash are as before.
  EXPECT_FALSE(f.tmotivo.visible());
  EXPECT_EQ(count("select count(*) from contapag where pedido=2001"), 3);
  EXPECT_EQ(count("select count(*) from itenscompra where pedido=2001"), 2);
  EXPECT_EQ(count("select count(*) from caixa"), 0);
}

}  // namespace
}  // namespace lumenar::finance::test
