// Every action of the payables window that writes is committed as one unit
// before it ends: deletions, edits, the settlement and its reversal, the
// supplier change, delivery dates and "Ativar Compra".
#include "tests/finance/committed_actions.h"
#include "tests/finance/payables/ctapag_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

constexpr const char* kDeleteQuestion = "Deseja realmente excluir esse item ?";

// The entries run in order on one window and one database, so each sees what the earlier ones
// committed. That is why 204 has its delivery date, note and supplier changed before it is
// settled. Each entry gives a name, a query that shows the effect, an update that touches the same
// data without changing any value, and the steps for a given ending.
TEST_F(CtapagTest, EachWritingActionIsCommittedAsOneUnit) {
  // Answers the supplier search at once with 40. Payable 204 belongs to supplier 10, so the choice
  // differs from the current one and brings up the change question.
  session.suppliers.pickSupplier = [](std::int64_t) {
    return std::optional<core::SupplierWindows::Picked>(core::SupplierWindows::Picked{40, "Promoção 50% Ltda"});
  };
  TFormctapag& f = open();
  db::DataSet& record = conexao.contapag;
  // Each action starts from the list, with no edit left from the last ending.
  const auto on = [&](std::int64_t code, int page = TFormctapag::kControles) {
    // A run whose commit failed can leave the record in edit or insert state; the edit is dropped
    // before moving to another row.
    if (record.active() && record.state() != db::DataSetState::Browse) record.cancel();
    f.framepagar.userSelectPage(TFormctapag::kControles);
    // The list is loaded again because an earlier action may have removed or changed rows.
    listAll();
    go(code);
    // The page is chosen last, when the wanted payable is already the current one.
    if (page != TFormctapag::kControles) f.framepagar.userSelectPage(page);
  };
  const CommittedAction actions[] = {
      {"Excluir, a payable without items", "select count(*) from contapag where codigo=205",
       "update contapag set obs=obs where codigo=205",
       [&](Ending e) {
         // 205 is the sole instalment of purchase 2003, which has no items, so the plain question
         // is the only one expected.
         on(205);
         dialogs.expectQuestion(kDeleteQuestion, DialogResult::Yes);
         expectEnding(dialogs, e);
         f.btnexcluir.userClick();
       }},
      {"Estorno", "select count(*) from contapag where codigo=206 and baixa is null",
       "update contapag set obs=obs where codigo=206",
       [&](Ending e) {
         // 206 is the payable the fixture enters already settled; the query counts it once its
         // settlement date is null again.
         on(206);
         expectEnding(dialogs, e, "Baixa cancelada. Nenhum valor havia saído pelo caixa.");
         f.btnestorno.userClick();
       }},
      {"Ativar Compra", "select vd from itenscompra where pedido=2004",
       "update itenscompra set qtde=qtde where pedido=2004",
       [&](Ending e) {
         on(204, TFormctapag::kPendente);
         // The purchase to activate is typed by number. 2004 has a pending item and no payable, so
         // 204 merely gives the window a current record.
         f.nped.setText("2004");
         expectEnding(dialogs, e, "Pedido Liberado");
         f.btnativar.userClick();
       }},
      {"delivery date of the purchase's items",
       "select count(*) from itenscompra where pedido=2002 and dtentrega='2024-07-01'",
       "update itenscompra set qtde=qtde where pedido=2002",
       [&](Ending e) {
         on(204, TFormctapag::kItens);
         // 204 belongs to purchase 2002, which has one item, so the query goes from 0 to 1.
         f.vdtaentped.setDate(makeDate(2024, 7, 1));
         f.todos.setChecked(true);
         expectEnding(dialogs, e);
         f.btnentrega.userClick();
       }},
      {"an edit of the record", "select coalesce(obs, '') from contapag where codigo=204",
       "update contapag set obs=obs where codigo=204",
       [&](Ending e) {
         on(204);
         f.btneditar.userClick();
         record.fieldByName("OBS").setAsString("Conferido");
         if (e == Ending::CommitFails)
           dialogs.expectMessage();  // "Alterações não puderam ser salvas..." with the error
         else
           expectEnding(dialogs, e);
         // Leaving the edit page is what saves the record; no save button is pressed.
         f.framepagar.userSelectPage(TFormctapag::kControles);
       }},
      {"supplier change", "select codcli from contapag where codigo=204",
       "update contapag set obs=obs where codigo=204",
       [&](Ending e) {
         on(204, TFormctapag::kEditar);
         dialogs.expectQuestion("Fornecedor escolhido é diferente do atual. Deseja Alterar ?", DialogResult::Yes);
         expectEnding(dialogs, e);
         f.lcodcli.OnClick();
       }},
      {"Baixar", "select count(*) from contapag where codigo=204 and baixa is not null",
       "update contapag set obs=obs where codigo=204",
       [&](Ending e) {
         on(204);
         dialogs.expectInput("21/06/2024", "Baixa");
         // A successful settlement ends by offering the receipt, and No keeps the printing out of
         // the test.
         if (e == Ending::Done)
           dialogs.expectQuestion("Baixa efetuada. Deseja imprimir recibo ?", DialogResult::No);
         else
           expectEnding(dialogs, e);
         f.btnbaixar.userClick();
       }},
      {"Excluir, a whole purchase after its motive", "select count(*) from contapag where pedido=2001",
       "update contapag set obs=obs where codigo=203",
       [&](Ending e) {
         // 201 is one of three instalments of purchase 2001, and the query counts all three. The
         // update names 203, not the selected row, so the deletion has to stand or fall for the
         // whole purchase.
         on(201);
         dialogs.expectQuestion(kDeleteQuestion, DialogResult::Yes)
             .expectMessage("Atenção lançamento faz parte de um pedido de compra !")
             .expectQuestion(
                 "Este lançamento faz parte de um pedido de Compra. Deseja excluir todo o lançamento do pedido?",
                 DialogResult::Yes);
         // Nothing is deleted by this click alone: the window waits for a motive, and btnconf then
         // deletes. The ending is therefore expected only after the motive is set.
         f.btnexcluir.userClick();
         f.dbmotivocancela.setKeyValue(std::int64_t{70});
         expectEnding(dialogs, e, "Pedido excluído !!");
         f.btnconf.userClick();
       }},
  };
  // IB_TVKTAB is the transaction in which the fixture committed the shop, and file is the database
  // that the outcome is judged in.
  for (const CommittedAction& a : actions) expectCommittedAsOneUnit(a, file.path(), conexao.IB_TVKTAB, dialogs);
  EXPECT_EQ(count("select count(*) from itenscompra where pedido=2001"), 0) << "the purchase's items went with it";
  // The deletion is tried for more than one ending, yet only the completed one may leave a log
  // row.
  EXPECT_EQ(count("select count(*) from cancelaos"), 1) << "logged once";
}

}  // namespace
}  // namespace lumenar::finance::test
