// The hub's modes as the menu sets them, each showing's set-up, and closing.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/quote_search.h"
#include "sales/state.h"

namespace lumenar::sales {

// One form serves both modes, so this sets every control that modoCompras hides, disables or
// renames; a control changed in one of the two has to be set back in the other.
void TFrmpendentes::modoVendas(const core::Session::MenuWindows::SalesQuotes& list) {
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{&btnarq, &btnarqped, &cliigual1, &cliigual, &btnclientes})
    c->setVisible(false);
  BitBtn3.setEnabled(true);
  BitBtn4.setEnabled(true);
  btnaplicar.setEnabled(true);
  lbvend.setCaption("Vendedor");
  btnlistaorca.setVisible(true);
  cbordem.setItemIndex(kOrderCodigoDesc);
  ptipoform.setVisible(true);
  vpedido.setChecked(true);
  setCaption("Orçamentos de vendas pendentes");
  // Starts empty: the list waits for a search.
  BuiltQuery empty{list.sql, {{"vtipo", list.vtipo}}};
  // The parameter is bound only when the menu gives a seller, so list.sql has to name :vvend in
  // just that case.
  if (list.vvend) empty.params.emplace_back("vvend", *list.vvend);
  openQuery(qorcamento, empty);
}

// Unlike modoVendas, this closes the list instead of opening it on a query, so it has no rows
// until a search runs.
void TFrmpendentes::modoCompras() {
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{&btnarq, &btnarqped, &cliigual1, &cliigual, &btnclientes})
    c->setVisible(true);
  lbvend.setCaption("Comprador");
  btnlistaorca.setVisible(false);
  // Users without the right of new purchases (O004 "N") neither create nor
  // open purchase documents here.
  const bool allowed = userFlag("O004") != "N";
  BitBtn3.setEnabled(allowed);
  BitBtn4.setEnabled(allowed);
  btnaplicar.setEnabled(true);
  ptipoform.setVisible(false);
  // The sales radios are hidden along with ptipoform, so they are cleared too; otherwise a choice
  // left from sales would remain checked out of sight.
  for (forms::RadioButton* r : {&vpedido, &vbalcao, &voservico}) r->setChecked(false);
  serviceOrderGrid(false);
  setCaption("Orçamentos de compra pendentes");
  qorcamento.close();
  cbordem.setItemIndex(0);
}

// A form is shown before it is activated, so clearing the flag makes the next FormActivate run its
// full set-up once.
void TFrmpendentes::FormShow() { prepared_ = false; }

// The part above the prepared_ test runs at every activation, because other windows share these
// datasets and may have closed or moved them. The part below runs once per showing, so returning
// from an editor does not reset the user's choices.
void TFrmpendentes::FormActivate() {
  core::CoreState& state = session.state;
  if (state.vorigempendente != "C") {
    cliigual2.setCaption("Vda.Ext.");
  } else {
    state.vtipoorca = "C";
    state.vmodopendente = "C";
    cliigual2.setCaption("Seleciona");
  }
  core::Tconexao& dm = session.conexao;
  for (db::Query* q : std::initializer_list<db::Query*>{&dm.orcamento, &dm.vendedor, &dm.cliente, &dm.colabora,
                                                        &dm.itensorcamento, &dm.fornecedor})
    q->open();
  dm.transp.close();
  dm.transp.setSql("select * from transportadora order by nome");
  dm.transp.open();
  dm.empresa.open();
  dm.empresa.setRecNo(state.vregempresa);

  // Coming back from an editor or another window keeps the user's tab, radio and list.
  if (prepared_) return;
  prepared_ = true;
  hidePanel();
  cbordem.setItemIndex(kOrderCodigoDesc);
  if (!purchases()) {
    // vpedido starts checked only when O030 allows it; otherwise vbalcao does, so the form does
    // not start on a radio just disabled.
    const bool pedido = systemSwitch("O030") == "S";
    vpedido.setEnabled(pedido);
    (pedido ? vpedido : vbalcao).setChecked(true);
    voservico.setEnabled(systemSwitch("O031") == "S");
    vbalcao.setEnabled(systemSwitch("O032") == "S");
  }
  btnrestaura.setEnabled(userFlag("O036") == "S");
  deliveryControl_ = systemSwitch("O001") == "S";

  // The form lines up 18 to the right of the menu's button panel: with the panel at 120 it opens
  // at 138. Without the menu or its panel it opens at 18.
  int left = 18;
  if (forms::Form* menu = session.app.findForm("Tmenu1"))
    if (forms::Control* panel = menu->findControl("botoesg")) left = panel->left() + 18;
  setBounds(left, 190, 800, 415);
  serviceOrderGrid(false);
  pgorcamentos.setActivePage(&tsorcamentos);
  sales.vnovoorcamento = "n";
}

// FormClose closes conexao.orcamento, which the sales window is still using, so the hub stays open
// until that window is done.
void TFrmpendentes::FormCloseQuery(bool& canClose) {
  if (salesWindowHoldsDocument()) canClose = false;
}

// The order matters: an edit that saveGeral could not store is cancelled first, then the finished
// work is committed, and only then is the shared document dataset closed.
void TFrmpendentes::FormClose(forms::CloseAction&) {
  hidePanel();
  if (!saveGeral()) orcager.cancel();
  core::Tconexao& dm = session.conexao;
  dm.IB_TVKTAB.commitRetaining();
  dm.orcamento.close();
  // The session user stays the one the login verified.
  if (session.frmfuncoes) session.frmfuncoes->LoadUserByCode(session.state.authenticatedUserCode);
}

namespace {
// The sales window while it shows a document opened without waiting.
forms::Form* salesWindowWithoutWaiting(forms::Application& app) {
  // A modal sales window does not count: while one is up the hub takes no input, so it cannot get
  // in the way.
  forms::Form* venda = app.findForm("TFormvenda");
  return venda && venda->visible() && !venda->modal() ? venda : nullptr;
}
}  // namespace

// Also brings the sales window to the front, so callers simply return on true and the user sees
// what holds them up.
bool TFrmpendentes::salesWindowHoldsDocument() {
  forms::Form* venda = salesWindowWithoutWaiting(session.app);
  if (!venda) return false;
  session.app.activateForm(*venda);
  return true;
}

// 0 stands for no document: no such window, or a closed or empty dataset. Bulk deletion compares
// each listed code with the result and skips the match.
std::int64_t TFrmpendentes::documentInSalesWindow() {
  if (!salesWindowWithoutWaiting(session.app)) return 0;
  db::DataSet& doc = session.conexao.orcamento;
  if (!doc.active() || doc.isEmpty()) return 0;
  return doc.fieldByName("CODIGO").asInt64();
}

bool TFrmpendentes::heldBySalesWindow(std::int64_t codigo) {
  // The test for 0 is needed because documentInSalesWindow answers 0 when there is no window: 0
  // would match 0, and the next line would dereference a null pointer.
  if (codigo == 0 || documentInSalesWindow() != codigo) return false;
  session.app.activateForm(*salesWindowWithoutWaiting(session.app));
  return true;
}

}  // namespace lumenar::sales
