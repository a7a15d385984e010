// Showing, page changes and closing of the cash desk. The reset runs when the
// window is shown, not each time it becomes active again, so closing one of
// the windows it opens (receivables, clients...) keeps the cashier's lists,
// marks and totals as they were.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "core/window_place.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"

namespace lumenar::finance {
namespace {

constexpr int kEntryPage = 3, kItemsPage = 4, kProductsPage = 5;

void openIfClosed(db::Query& q) {
  if (!q.active()) q.open();
}

}  // namespace

void TFormcaixa::FormActivate() {
  core::placeBesideMenu(*this);
  core::Tconexao& d = session.conexao;
  for (db::Query* q : std::initializer_list<db::Query*>{&d.Condpagto, &d.caixa, &d.fornecedor, &d.grupocta, &d.ctagrupo,
                                                        &d.subctagrupo, &d.banco, &d.carteira, &d.empresa})
    openIfClosed(*q);
  d.contarec.close();
  d.contarec.setSql("select * from contarec where contarec.codigo=1");
  d.contarec.open();

  PageCaixa.setActivePageIndex(0);
  // Each showing starts from the window's defaults: no list, search or total
  // of the last session, whose figures may be stale by now (the marks stay
  // in the database, and the next search shows them).
  for (db::Query* list : {&qreceber, &qpagar}) list->close();
  for (forms::Edit* search : {&pesqcod, &editpesquisa, &vpedido, &editpesquisap, &vpedidop, &editpesquisac, &vpedidoc})
    search->setText("");

  cash.dtabx = today();
  for (forms::DateTimePicker* date : {&peri, &perf, &vperic, &vperfc, &vperip, &vperfp}) date->setDate(today());
  for (forms::Edit* total : {&Edit1, &edsele, &edselejur, &Edit2, &edselepg}) total->setText("0,00");
  pesqcod.setFocus();

  db::DataSet& codigos = d.codigos;
  if (codigos.active() && !codigos.isEmpty()) {
    if (codigos.state() == db::DataSetState::Browse) codigos.edit();
    for (const char* column : {"BANCO", "CARTEIRA", "ENTREGADOR"}) codigos.fieldByName(column).clear();
  }
  applyPermissions();
  qnterminal.close();
  qnterminal.open();
  qempresas.close();
  qempresas.open();
  refreshSelectedTotal();
}

// "Excluir" of the ledger takes the right to delete; the buttons that open
// other windows are every cashier's (the main menu's button flags are the
// menu's own).
void TFormcaixa::applyPermissions() { btnexccx.setEnabled(userFlag("O002") == "S"); }

void TFormcaixa::PageCaixaChange() {
  switch (PageCaixa.activePageIndex()) {
    case kEntryPage:
      if (postLedger()) protectDescription();
      break;
    case kItemsPage:
      reopenItens();
      break;
    case kProductsPage:
      showProducts();
      break;
    default:
      postLedger();
      break;
  }
}

void TFormcaixa::sair() {
  if (!postLedger()) return;
  core::Tconexao& d = session.conexao;
  for (db::Query* q : std::initializer_list<db::Query*>{&d.contarec, &d.contapag, &d.colabora}) postPending(*q);
  close();
}

void TFormcaixa::FormClose() {
  core::Tconexao& d = session.conexao;
  d.IB_TVKTAB.commitRetaining();
  // The session's user is the one the login verified, whatever the login
  // window's user box shows by now.
  if (session.frmfuncoes && session.state.authenticatedUserCode != 0)
    session.frmfuncoes->LoadUserByCode(session.state.authenticatedUserCode);
}

}  // namespace lumenar::finance
