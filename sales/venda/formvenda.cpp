// The sales window's construction: its queries, the events of its controls
// and keys, the hooks through which the hub and the pickers reach it, and the
// little helpers every handler uses.
#include "sales/venda/formvenda.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/itemvda/frmitemvda.h"
#include "sales/state.h"
#include "sales/venda/condition.h"

namespace lumenar::sales {
namespace {

// Shared by the five quantity queries. The constructor binds :vd once for each of them; :vorca
// must be set before one is opened.
constexpr const char* kQuantityOfLetter =
    "select sum(itensorca.qtde) qtde from itensorca where itensorca.vd=:vd and itensorca.orcamento=:vorca";

}  // namespace

// Builds the window in a fixed order: queries first, then layout and data binding, then events,
// and the hooks last, so that outside code can reach the window only once it is complete. The
// queries share the connection's transaction IB_TVKTAB, so they read within the same unit as the
// header and the posting. Nothing is opened here; the queries only get their SQL.
TFormvenda::TFormvenda(core::Session& s, SalesState& state)
    : Form(s.app, "TFormvenda"),
      session(s),
      sales(state),
      qitensorca(s.conexao.IB_TVKTAB, "qitensorca"),
      qprodutos(s.conexao.IB_TVKTAB, "qprodutos"),
      qvendedor(s.conexao.IB_TVKTAB, "qvendedor"),
      achacta(s.conexao.IB_TVKTAB, "achacta"),
      nempresa(s.conexao.IB_TVKTAB, "nempresa"),
      clipontos(s.conexao.IB_TVKTAB, "clipontos"),
      qsvda(s.conexao.IB_TVKTAB, "qsvda"),
      qsorca(s.conexao.IB_TVKTAB, "qsorca"),
      qsdevolve(s.conexao.IB_TVKTAB, "qsdevolve"),
      qstroca(s.conexao.IB_TVKTAB, "qstroca"),
      qsbrinde(s.conexao.IB_TVKTAB, "qsbrinde"),
      DBEdit51(*this, "DBEdit51", s.app.dialogs(), "Código de cliente inválido"),
      dbpontos(tspontos, "dbpontos", s.app.dialogs(), "Código de cliente inválido") {
  qprodutos.setSql("select * from PRODUTOS where produtos.codigo=:vcod");
  // The seller list carries no password: the confirmation reads a seller's hash only to check it.
  qvendedor.setSql(
      "select cod, nome, comissao, o031, o041 from VENDEDOR where O041='2' or O041='3' or O041='S' order by nome");
  achacta.setSql("select * from condpagto where condpagto.bloqueado<>'B' order by nome");
  nempresa.setSql("select * from empresa order by nome");
  clipontos.setSql("select * from clientes where codigo=:vcod order by nome");
  const std::pair<db::Query*, const char*> sums[] = {
      {&qsvda, "V"}, {&qsorca, "O"}, {&qsdevolve, "D"}, {&qstroca, "T"}, {&qsbrinde, "B"}};
  // Each query keeps its letter as a parameter value, so later only the quote's code changes
  // between openings.
  for (auto [q, letter] : sums) {
    q->setSql(kQuantityOfLetter);
    q->paramByName("vd").setAsString(letter);
  }
  setCaption("Pedido de Venda/Devolução");
  setKeyPreview(true);
  layout();
  bindData();
  connectEvents();
  installHooks();
}

// The hooks hold `this`, so they must go before the window does; one left behind would call into a
// destroyed object. The list mirrors installHooks: a hook added there needs its line here.
TFormvenda::~TFormvenda() {
  core::Session::SalesWindows& s = session.sales;
  s.vendaVisible = nullptr;
  s.vclientepontos = nullptr;
  s.listatabela = nullptr;
  s.alttabitem = nullptr;
  s.nvendedorEnabled = nullptr;
  s.reopenItems = nullptr;
  s.vescolheitem = nullptr;
  s.currentItemProduct = nullptr;
  s.pesqproText = nullptr;
  s.vtotvda = nullptr;
  s.itemDialog = nullptr;
  session.editors.venda = nullptr;
}

// The lambdas read the window when they are called, not when they are installed, so callers get
// the present table, text or item. They stay valid until the destructor clears them.
void TFormvenda::installHooks() {
  core::Session::SalesWindows& s = session.sales;
  s.vendaVisible = [this] { return visible(); };
  s.vclientepontos = [this] { return sales.vclientepontos; };
  // The number becomes text, the form in which the table list is read back when prices are looked
  // up.
  s.listatabela = [this](int table) { listatabela.setText(std::to_string(table)); };
  s.alttabitem = [this] { alttabitem(); };
  s.nvendedorEnabled = [this](bool enabled) { nvendedor.setEnabled(enabled); };
  s.reopenItems = [this] { reopenItems(); };
  s.vescolheitem = [this] { return sales.vescolheitem; };
  s.currentItemProduct = [this]() -> std::int64_t {
    // 0 when the items are not open or there are none, so a caller can ask at any moment.
    return qitensorca.active() && !qitensorca.isEmpty() ? qitensorca.fieldByName("PRODUTO").asInt64() : 0;
  };
  s.pesqproText = [this] { return pesqpro.text(); };
  s.vtotvda = [this] { vtotvda(); };
  // The item dialog of every pick into an open document, a new one each time;
  // a linked product takes its price on the order's table.
  s.itemDialog = [this](const registrations::ItemEntry& entry, const registrations::ItemWriter& writer) {
    forms::newForm<TFrmitemvda>(session, entry, writer, listatabela.text())->showModal();
  };
  // A new document is edited without waiting, its seller open to choice; an
  // opened one modally.
  session.editors.venda = [this](bool newDocument) {
    // Remembers the code of a document that has just been created; for an existing one it is 0. It
    // must be set before the window shows, since the show handlers may run at once.
    newDocument_ = newDocument ? headerCode() : 0;
    if (newDocument) {
      nvendedor.setEnabled(true);
      show();
    } else {
      showModal();
    }
  };
}

// Ties controls and keys to the handlers. The date box pointers in `vencimentos` are followed
// here, so they must be filled beforehand; box n sits at index n - 1, and each lambda copies n so
// that it keeps its own number after the loop.
void TFormvenda::connectEvents() {
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };

  btclientes.OnClick = [this] { definecli(); };
  DBEdit51.OnExit = [this] { DBEdit51Exit(); };
  dbpontos.OnExit = [this] { dbpontosExit(); };
  btclipontos.OnClick = [this] { btclipontosClick(); };
  btcancelapontos.OnClick = [this] { btcancelapontosClick(); };
  nvendedor.OnExit = [this] { nvendedorExit(); };
  dbnpagto.OnEnter = [this] { dbnpagtoEnter(); };
  dbnpagto.OnClick = [this] { dbnpagtoClick(); };
  listatabela.OnClick = [this] { alttab(); };
  listatabela.OnExit = [this] { listatabelaExit(); };
  tpoper.OnClick = [this] { tpoperClick(); };
  // The quote type shares the operation's handler, so a change to tpoperClick affects both groups.
  tporc.OnClick = [this] { tpoperClick(); };
  DBRadioGroup1.OnClick = [this] { DBRadioGroup1Click(); };
  // Boxes 2 to 12 guard their dates; the picture name box shares the 12th's handler.
  for (int n = 2; n <= 12; ++n) vencimentos[n - 1]->OnClick = [this, n] { vencimentoClick(n); };
  dbpastaimagem.OnClick = [this] { vencimentoClick(12); };
  pgitens.OnChange = [this] { pgitensChange(); };
  btordem.OnClick = [this] { btordemClick(); };
  pgobsped.OnChange = [this] { pgobspedChange(); };
  btlocalizar.OnClick = [this] { btlocalizarClick(); };
  btvolume.OnClick = [this] { btvolumeClick(); };
  btentregas.OnClick = [this] { btentregasClick(); };
  btaplicagrupo.OnClick = [this] { btaplicagrupoClick(); };
  btsomar.OnClick = [this] { btsomarClick(); };
  btescolheitem.OnClick = [this] { btescolheitemClick(); };
  btcriaorca.OnClick = [this] { btcriaorcaClick(); };
  btaviso.OnClick = [this] { btavisoClick(); };
  dbentregar.OnDblClick = [this] { dbentregarDblClick(); };
  dbaguardar.OnDblClick = [this] { dbaguardarDblClick(); };
  pgentrega.OnChange = [this] { pgentregaChange(); };
  dbdep.OnDblClick = [this] { dbdepDblClick(); };
  dbdep.OnTitleClick = [this](const forms::GridColumn& column) { dbdepTitleClick(column); };
  pesqcod.OnEnter = [this] { pesqcodEnter(); };
  // A click on the code search hands the focus on to the product search box.
  pesqcod.OnClick = [this] { pesqpro.setFocus(); };
  lcondpagto.OnClick = [this] { lcondpagtoClick(); };
  lvendedor.OnClick = [this] { lvendedorClick(); };
  lbtransp.OnClick = [this] { lbtranspClick(); };
  btprodutos.OnClick = [this] { btprodutosClick(); };
  dbitensorca.OnDblClick = [this] { dbitensorcaDblClick(); };
  for (forms::Control* box : std::initializer_list<forms::Control*>{&dbqtde, &dbserie, &dblote})
    box->OnExit = [this] { dbqtdeExit(); };
  dbunitario.OnExit = [this] { dbunitarioExit(); };
  // Discount and total leave through the same handler, so it must cope with either box having been
  // changed.
  dbdescitem.OnExit = [this] { dbtotalitemExit(); };
  dbtotalitem.OnExit = [this] { dbtotalitemExit(); };
  dbembalagem.OnExit = [this] { dbembalagemExit(); };
  dbmargem.OnExit = [this] { dbmargemExit(); };
  bttabela.OnClick = [this] { bttabelaClick(); };
  btvoltar.OnClick = [this] { btvoltarClick(); };
  // Receiving the focus is enough to go back; the handler can therefore run for the focus and
  // again for the click.
  btvoltar.OnEnter = [this] { btvoltarClick(); };
  btexcluir.OnClick = [this] { deletaiten(); };
  btpadraoobs.OnClick = [this] { btpadraoobsClick(); };
  btdefineitem.OnClick = [this] { btdefineitemClick(); };
  btestoque.OnClick = [this] { btestoqueClick(); };
  BitBtn7.OnClick = [this] { BitBtn7Click(); };
  bt11.OnClick = [this] { bt11Click(); };
  // The order window's quote may be sold on another terminal meanwhile (the
  // counter's is its own): F6 looks before its checks.
  btf6.OnClick = [this] {
    // The order of the two tests matters: a quote already gone ends the step before the box being
    // typed in is looked at. Only when both pass does the confirmation start.
    if (!quoteGoneElsewhere() && typedBoxAccepted()) btnimppedClick();
  };

  F2.OnExecute = [this] {
    if (session.frmfuncoes) session.frmfuncoes->ShowInternalMessages();
  };
  F3.OnExecute = [this] { definecli(); };
  F4.OnExecute = [this] { btprodutosClick(); };
  F5.OnExecute = [this] { F5Execute(); };
  F6.OnExecute = [this] {
    // The same guard as on the button; the key does not pass through btf6, so a change to one must
    // be made to the other.
    if (!quoteGoneElsewhere() && typedBoxAccepted()) vimppedvda();
  };
  F7.OnExecute = [this] { nvendedor.setFocus(); };
  F8.OnExecute = [this] { dbnpagto.setFocus(); };
  F9.OnExecute = [this] {
    // The notes page is brought forward first, so that the box is on the visible page when it
    // receives the focus.
    pgobsped.setActivePage(&tsobsped);
    restoreNotesGroup();
    dbobs.setFocus();
  };
  F10.OnExecute = [this] { F10Execute(); };
  F11.OnExecute = [this] { F11Execute(); };
  F12.OnExecute = [this] { listatabela.setFocus(); };
  CtrlF2.OnExecute = [this] { dbdesconto.setFocus(); };
  CtrlF3.OnExecute = [this] { fecha(); };
  // These keys get an empty handler, so pressing them runs nothing.
  for (forms::Action* none : {&CtrlF4, &CtrlF5, &CtrlF6}) none->OnExecute = [] {};
  CtrlF7.OnExecute = [this] { cbtipoimp.setFocus(); };
}

// The dataset belongs to the session's connection, not to this window, so edits made here are seen
// by other code that uses it.
db::DataSet& TFormvenda::header() { return session.conexao.orcamento; }

// 0 means that no quote is open; the confirmation and headerCondition use it as their guard before
// they touch the header's fields.
std::int64_t TFormvenda::headerCode() {
  db::DataSet& h = header();
  return h.active() && !h.isEmpty() ? h.fieldByName("CODIGO").asInt64() : 0;
}

// Called before a field is set. A header already in Edit or Insert is left as it is, so pending
// changes continue in the same edit; the caller still has to post them.
void TFormvenda::editHeader() {
  db::DataSet& h = header();
  if (h.state() != db::DataSetState::Edit && h.state() != db::DataSetState::Insert) h.edit();
}

std::string TFormvenda::userFlag(std::string_view name) { return sales::userFlag(session, name); }

// The user record of the functions form comes first; when the form is missing, or its query is
// closed or empty, the code kept at login is used.
std::int64_t TFormvenda::userCode() {
  if (session.frmfuncoes) {
    db::Query& user = session.frmfuncoes->fusuario;
    if (user.active() && !user.isEmpty()) return user.fieldByName("COD").asInt64();
  }
  return session.state.authenticatedUserCode;
}

std::string TFormvenda::systemSwitch(std::string_view name) { return sales::systemSwitch(session, name); }

// Reads the condition afresh on each call, so a new CODPAGTO in the header counts at once, even
// before it is posted. Gives nothing when no quote is open or the code has no condition.
std::optional<Condition> TFormvenda::headerCondition() {
  if (headerCode() == 0) return std::nullopt;
  return readCondition(session.conexao.IB_TVKTAB, header().fieldByName("CODPAGTO").asInt64());
}

void TFormvenda::showNotAvailable() { session.app.dialogs().message(kFunctionNotAvailable); }

}  // namespace lumenar::sales
