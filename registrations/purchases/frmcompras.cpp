// The purchase window's construction: its queries, the events of its controls
// and keys, the hooks through which the hub, the products window and the
// clients window reach it, and the helpers every handler uses.
#include "registrations/purchases/frmcompras.h"

#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/state.h"
#include "sales/flags/flags.h"

namespace lumenar::registrations {

// Ties the purchase window to the session's shared connection, data sets and hooks. Every query
// runs on the same database handle, and all but qitensorca get their fixed statement here. The
// controls are laid out before data and events are attached, because the instalment groups are
// reached through pointers that start null, and the hooks come last, so other windows reach only a
// finished one. The helpers work on the data module's header and line, not on copies held by the
// window.
TFrmcompras::TFrmcompras(core::Session& s, RegistrationsState& st)
    : Form(s.app, "TFrmcompras"),
      session(s),
      state(st),
      qitensorca(s.conexao.IB_TVKTAB, "qitensorca"),
      qsoma(s.conexao.IB_TVKTAB, "qsoma"),
      achapro(s.conexao.IB_TVKTAB, "achapro"),
      nempresa(s.conexao.IB_TVKTAB, "nempresa"),
      achacli(s.conexao.IB_TVKTAB, "achacli"),
      condpagto(s.conexao.IB_TVKTAB, "condpagto"),
      qcomprador(s.conexao.IB_TVKTAB, "qcomprador") {
  // A line counts when it belongs to the purchase or carries the mark, and one that meets both
  // tests counts once: own lines of 100 and marked lines of 40 give 140. With no matching line the
  // sum is null, not zero.
  qsoma.setSql(
      "select sum(total) totped from itensorca where vd='C' and (itensorca.orcamento=:vorca  or itensorca.obs=:vobs)");
  achapro.setSql("select * from produtos where codigo=:vcod");
  nempresa.setSql("select * from empresa order by nome");
  achacli.setSql("select * from clientes where clientes.codant=:vcod");
  condpagto.setSql("select * from CONDPAGTO where condpagto.bloqueado='C'");
  // The buyer list carries no password.
  qcomprador.setSql("select cod, nome from vendedor order by nome");
  setCaption("Compras");
  setKeyPreview(true);
  layout();
  bindData();
  connectEvents();
  installHooks();
}

// The hooks hold this window's pointer, so they are emptied before it goes; a call through one
// left behind would reach a destroyed object.
TFrmcompras::~TFrmcompras() {
  session.sales.comprasVisible = nullptr;
  session.sales.reopenComprasItems = nullptr;
  session.editors.compras = nullptr;
}

void TFrmcompras::installHooks() {
  // The answer is taken at the moment of the call, so callers learn whether the window is showing
  // now, not whether it exists.
  session.sales.comprasVisible = [this] { return visible(); };
  session.sales.reopenComprasItems = [this] { reopenItems(); };
  session.editors.compras = [this](bool newDocument) {
    // Set before showModal, which returns only when the window closes, so the handlers of this
    // showing already find the right value.
    newDocument_ = newDocument;
    showModal();
  };
}

void TFrmcompras::connectEvents() {
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };

  // Code entry hangs on the button receiving the focus, by key or by mouse. The click only sends
  // the focus back to the code box, ready for the next code and so that the button can be entered
  // again.
  pesqcod.OnEnter = [this] { pesqcodEnter(); };
  pesqcod.OnClick = [this] { pesqpro.setFocus(); };
  btprodutos.OnClick = [this] { btprodutosClick(); };
  btfornecedores.OnClick = [this] { btfornecedoresClick(); };
  dbitens.OnDblClick = [this] { dbitensDblClick(); };
  dbitens.OnTitleClick = [this](const forms::GridColumn& column) { dbitensTitleClick(column); };
  btsuprimir.OnClick = [this] { btsuprimirClick(); };
  pgitens.OnChange = [this] { pgitensChange(); };
  tqtde.OnExit = [this] { tqtdeExit(); };
  dbvd.OnExit = [this] { tqtdeExit(); };
  tunitario.OnExit = [this] { tunitarioExit(); };
  ttotal.OnExit = [this] { ttotalExit(); };
  edembala.OnExit = [this] { edembalaExit(); };
  btpadrao.OnClick = [this] { btpadraoClick(); };
  lempresa.OnExit = [this] { lempresaExit(); };
  lentrega.OnClick = [this] { lentregaClick(); };
  dbcondpagtocompra.OnClick = [this] { dbcondpagtocompraClick(); };
  btcliente.OnClick = [this] { btclienteClick(); };
  btcancela.OnClick = [this] { btcancelaClick(); };
  Pgclass.OnChange = [this] { PgclassChange(); };
  btcusto.OnClick = [this] { btcustoClick(); };
  // The group number is captured by value, so each handler keeps its own 0, 1 or 2; a reference
  // would outlive the loop variable.
  for (int g = 0; g < 3; ++g) gbvencto[g]->OnDblClick = [this, g] { clearInstalments(g); };
  BitBtn5.OnClick = [this] { BitBtn5Click(); };
  btsalvar.OnClick = [this] { btsalvarClick(); };
  btsair.OnClick = [this] { btsairClick(); };
  cance.OnClick = [this] { canceClick(); };
  BitBtn4.OnClick = [this] { BitBtn4Click(); };
  BitBtn6.OnClick = [this] { BitBtn6Click(); };
  btimpxml.OnClick = [this] { btimpxmlClick(); };
}

db::DataSet& TFrmcompras::header() { return session.conexao.orcamento; }
db::DataSet& TFrmcompras::line() { return session.conexao.itensorcamento; }

std::int64_t TFrmcompras::headerCode() {
  db::DataSet& h = header();
  // The closed test comes first, so no field is read from a data set that is not open or has no
  // row.
  return h.active() && !h.isEmpty() ? h.fieldByName("CODIGO").asInt64() : 0;
}

void TFrmcompras::editHeader() {
  db::DataSet& h = header();
  // A header already being edited or inserted is left as it is, so its pending values stay and
  // handlers can call this repeatedly.
  if (h.state() != db::DataSetState::Edit && h.state() != db::DataSetState::Insert) h.edit();
}

std::string TFrmcompras::systemSwitch(std::string_view name) { return sales::systemSwitch(session, name); }

std::int64_t TFrmcompras::currentLine() {
  return qitensorca.active() && !qitensorca.isEmpty() ? qitensorca.fieldByName("CODIGO").asInt64() : 0;
}

void TFrmcompras::notAvailable() { session.app.dialogs().message(core::kWindowNotAvailable); }


}  // namespace lumenar::registrations
