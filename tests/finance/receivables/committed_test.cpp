// Every action of the receivables window that writes is committed as one
// unit before it ends: the reversal, a deletion, the edit page's changes, the
// commission status box and the sale lines page's operations.
#include "tests/finance/committed_actions.h"
#include "tests/finance/receivables/ctarec_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

TEST_F(CtarecTest, EachWritingActionIsCommittedAsOneUnit) {
  exec("update contarec set baixa='2024-06-01', codcaixa=1 where codigo=60");
  exec("update vendedor set o029='S', o068='S' where cod=1");  // the sale lines page's buttons
  conexao.IB_TVKTAB.commitRetaining();
  TFormctarec& f = open();
  db::DataSet& title = conexao.contarec;
  // Each action starts from the list, with no edit left from the last ending.
  const auto on = [&](std::int64_t code, int page = TFormctarec::kControles) {
    if (title.active() && title.state() != db::DataSetState::Browse) title.cancel();
    f.framereceber.userSelectPage(TFormctarec::kControles);
    listAll();
    go(code);
    if (page != TFormctarec::kControles) f.framereceber.userSelectPage(page);
  };
  const CommittedAction actions[] = {
      {"Estorno", "select count(*) from contarec where codigo=60 and baixa is null",
       "update contarec set obs=obs where codigo=60",
       [&](Ending e) {
         on(60);
         expectEnding(dialogs, e, "Baixa cancelada");
         f.btnestrec.userClick();
       }},
      {"Excluir, a title without sale lines", "select count(*) from contarec where codigo=61",
       "update contarec set obs=obs where codigo=61",
       [&](Ending e) {
         on(61);
         dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
         expectEnding(dialogs, e);
         f.btnexcrec.userClick();
       }},
      {"an edit of the title", "select coalesce(obs, '') from contarec where codigo=59",
       "update contarec set obs=obs where codigo=59",
       [&](Ending e) {
         on(59, TFormctarec::kEditar);
         if (title.state() == db::DataSetState::Browse) title.edit();
         title.fieldByName("OBS").setAsString("Conferido");
         expectEnding(dialogs, e);
         f.framereceber.userSelectPage(TFormctarec::kControles);
       }},
      {"the commission status box",
       "select quitacomissao || (select list(comissaostatus) from itenspedido "
       "where pedido=1203) from contarec where codigo=58",
       "update itenspedido set qtde=qtde where pedido=1203",
       [&](Ending e) {
         on(58, TFormctarec::kEditar);
         f.statuscomi.setItemIndex(1);  // "Bloqueado"
         expectEnding(dialogs, e);
         f.statuscomi.OnExit();
       }},
      {"Retira on a sale line", "select count(*) from itenspedido where pedido=1203 and ree='R'",
       "update itenspedido set qtde=qtde where pedido=1203",
       [&](Ending e) {
         on(57, TFormctarec::kItens);
         expectEnding(dialogs, e, "Item definido como Retira");
         f.bt2.userClick();
       }},
  };
  for (const CommittedAction& a : actions) expectCommittedAsOneUnit(a, file.path(), conexao.IB_TVKTAB, dialogs);
}

}  // namespace
}  // namespace lumenar::finance::test
