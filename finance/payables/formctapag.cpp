// The payables window's life: creation, activation with the user's rights,
// the page changes, the record posts and the close.
#include "finance/payables/formctapag.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "core/window_place.h"
#include "finance/receivables/session_actor.h"
#include "finance/receivables/user_steps.h"
#include "finance/state.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

// The payables window whose hooks the session holds: the last one created.
// Another window freed later must not empty them.
const TFormctapag*& hookOwner() {
  // Starts null and lives as long as the program. The pointer is only compared with "this", never
  // read through, hence the const.
  static const TFormctapag* owner = nullptr;
  return owner;
}

}  // namespace

// Gives the window's queries their statements on the one connection, IB_TVKTAB, without opening
// them: FormActivate or the pages do that later. The session's hooks go in last, once the controls
// exist and the handlers are connected.
TFormctapag::TFormctapag(core::Session& s, FinanceState& st)
    : Form(s.app, "TFormctapag"),
      session(s),
      state(st),
      qpagar(s.conexao.IB_TVKTAB, "qpagar"),
      qitens(s.conexao.IB_TVKTAB, "qitens"),
      qpendente(s.conexao.IB_TVKTAB, "qpendente"),
      nempresa(s.conexao.IB_TVKTAB, "nempresa"),
      condpg(s.conexao.IB_TVKTAB, "condpg"),
      motivos(s.conexao.IB_TVKTAB, "motivos"),
      qcheca1(s.conexao.IB_TVKTAB, "qcheca1"),
      qcheca2(s.conexao.IB_TVKTAB, "qcheca2") {
  // The added " and" relies on kPayablesSelect already ending inside a where clause. Code 0 stands
  // for no payable, as in currentPayable(), so the window opens without listing the whole table.
  // listShown_ must keep the same statement as qpagar.
  listShown_.sql = std::string(kPayablesSelect) + " and contapag.codigo=0" + kPayablesOrder;
  qpagar.setSql(listShown_.sql);
  // The left joins keep an item whose buyer, company or brand is missing; the plain join on
  // produtos drops one whose product is gone. :vped needs a value before the query is opened.
  qitens.setSql(
      "select itenscompra.*,produtos.codfabrica,produtos.nome,produtos.estoque,produtos.custo pcusto,"
      "produtos.valor1,produtos.setor,produtos.unidade,vendedor.nome ncomprador,empresa.nome nemp,marca.nome nmarca "
      "from itenscompra join produtos on itenscompra.produto=produtos.codigo left join vendedor on "
      "itenscompra.comprador=vendedor.cod left join empresa on itenscompra.empresa=empresa.codigo left join marca on "
      "produtos.marca=marca.codigo where itenscompra.pedido=:vped order by produtos.nome,itenscompra.datacompra desc,"
      "itenscompra.codigo");
  qpendente.setSql(
      "select itenscompra.*,produtos.nome,produtos.estoque,produtos.custo pcusto,produtos.valor1,produtos.setor,"
      "produtos.codbarra2,marca.nome nmarca from itenscompra join produtos on itenscompra.produto=produtos.codigo "
      "left join marca on produtos.marca=marca.codigo where itenscompra.vd='P' order by produtos.nome,"
      "itenscompra.datacompra desc,itenscompra.codigo");
  nempresa.setSql("select * from empresa order by nome");
  condpg.setSql("select * from condpagto order by nome");
  motivos.setSql("select * from cancelamotivo where cancelamotivo.tipo='Ped' order by nome");
  // Purchases that lack a payable, a supplier or a buyer. A null supplier or buyer matches nothing
  // in its subquery, so it is listed too. "distinct" folds the items together: a purchase of 10
  // items with one supplier and one buyer gives one row. Numbers 0 and 1, and null, are left out.
  qcheca1.setSql(
      "select distinct itenscompra.pedido, itenscompra.fornecedor, itenscompra.comprador from itenscompra where "
      "itenscompra.pedido>1 and (not exists (select 1 from contapag where contapag.pedido=itenscompra.pedido) or not "
      "exists (select 1 from fornecedor where fornecedor.codigo=itenscompra.fornecedor) or not exists (select 1 from "
      "vendedor where vendedor.cod=itenscompra.comprador)) order by itenscompra.pedido");
  // One row per payable, so a purchase in three instalments with a missing supplier shows three
  // times, each with its value.
  qcheca2.setSql(
      "select contapag.pedido, contapag.codcli, contapag.vendedor, contapag.valor, contapag.emissao from contapag "
      "where not exists (select 1 from fornecedor where fornecedor.codigo=contapag.codcli) order by "
      "contapag.pedido,contapag.codigo");

  design();
  connectHandlers();
  // Claimed together with the two hooks below. Both capture this window, so the destructor has to
  // clear them before it is gone.
  hookOwner() = this;
  session.finance.ctapagVisible = [this] { return visible(); };
  // Gives a copy of the list's current row, or nothing while the list is closed or empty. A null
  // bank or portfolio field comes out as 0, so a caller cannot tell null from 0.
  session.finance.ctapagCurrent = [this]() -> std::optional<core::Session::FinanceWindows::CurrentPayable> {
    if (!qpagar.active() || qpagar.isEmpty()) return std::nullopt;
    core::Session::FinanceWindows::CurrentPayable p;
    p.codigo = qpagar.fieldByName("CODIGO").asInt64();
    p.bancocart = qpagar.fieldByName("BANCOCART").isNull() ? 0 : qpagar.fieldByName("BANCOCART").asInt64();
    p.cartbanco = qpagar.fieldByName("CARTBANCO").isNull() ? 0 : qpagar.fieldByName("CARTBANCO").asInt64();
    p.valor = qpagar.fieldByName("VALOR").asDecimal();
    p.nome = qpagar.fieldByName("NOME").asString();
    return p;
  };
}

TFormctapag::~TFormctapag() {
  if (hookOwner() != this) return;
  hookOwner() = nullptr;
  session.finance.ctapagVisible = nullptr;
  session.finance.ctapagCurrent = nullptr;
}

void TFormctapag::connectHandlers() {
  // Each showing clears the flag, so the next activation runs the full setup again; later
  // activations of the same showing skip it.
  OnShow = [this] { activated_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  OnKeyPress = [this](char32_t& key) { FormKeyPress(key); };
  framepagar.OnChange = [this] { application().guarded([this] { framepagarChange(); }); };
  // Turns a member function into a click or exit handler run through application().guarded. The
  // inner lambda copies "this" and the member pointer, so it stays valid after connectHandlers
  // returns.
  const auto guarded = [this](void (TFormctapag::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  btnpesq.OnClick = guarded(&TFormctapag::btnpesqClick);
  BtnSelecionados.OnClick = guarded(&TFormctapag::BtnSelecionadosClick);
  btnfiltro.OnClick = guarded(&TFormctapag::filtro);
  dbpagar.OnDblClick = guarded(&TFormctapag::dbpagarDblClick);
  btnnovo.OnClick = guarded(&TFormctapag::btnnovoClick);
  btneditar.OnClick = guarded(&TFormctapag::btneditarClick);
  btnexcluir.OnClick = guarded(&TFormctapag::btnexcluirClick);
  btnconf.OnClick = guarded(&TFormctapag::btnconfClick);
  btnbaixar.OnClick = guarded(&TFormctapag::btnbaixarClick);
  btnestorno.OnClick = guarded(&TFormctapag::btnestornoClick);
  btnrecibo.OnClick = guarded(&TFormctapag::btnreciboClick);
  btncopia.OnClick = guarded(&TFormctapag::btncopiaClick);
  btnlistanf.OnClick = guarded(&TFormctapag::btnlistanfClick);
  btnfornec.OnClick = guarded(&TFormctapag::btnfornecClick);
  btncheques.OnClick = [this] { core::openWindow(session, session.finance.bancario); };
  lcodcli.OnClick = guarded(&TFormctapag::lcodcliClick);
  dbvalor.OnExit = guarded(&TFormctapag::dbvalorExit);
  cp.OnExit = guarded(&TFormctapag::cpExit);
  btntotal.OnClick = guarded(&TFormctapag::btntotalClick);
  btnentrega.OnClick = guarded(&TFormctapag::btnentregaClick);
  btnativar.OnClick = guarded(&TFormctapag::btnativarClick);
  btnbuscaxml.OnClick = guarded(&TFormctapag::btnbuscaxmlClick);
  btnimportaxml.OnClick = guarded(&TFormctapag::btnimportaxmlClick);
  btnsair.OnClick = guarded(&TFormctapag::btnsairClick);
}

core::Tconexao& TFormctapag::dm() { return session.conexao; }

// Empty when the session has no frmfuncoes, which may() then takes as a refusal.
std::string TFormctapag::userFlag(std::string_view column) const {
  return session.frmfuncoes ? session.frmfuncoes->UserFlag(column) : std::string();
}

// Only an exact "S" grants the right; an empty flag or another letter denies it.
bool TFormctapag::may(const char* flag) const { return userFlag(flag) == "S"; }

Actor TFormctapag::actor() const { return sessionActor(session); }

// 0 means no current row; callers pass it on, as framepagarChange does to loadRecord.
std::int64_t TFormctapag::currentPayable() {
  if (!qpagar.active() || qpagar.isEmpty()) return 0;
  return qpagar.fieldByName("CODIGO").asInt64();
}

// Runs once per showing: coming back from a window this one opened keeps the
// user's page, list and filters.
void TFormctapag::FormActivate() {
  if (activated_) return;
  // Set before the work, so an activation raised during the setup returns at once instead of
  // starting it again.
  activated_ = true;
  core::Tconexao& d = dm();
  PeriodoI.setDate(today());
  PeriodoF.setDate(today());
  core::placeBesideMenu(*this);
  framepagar.setActivePageIndex(kControles);
  pgfiltro.setActivePageIndex(0);
  listaordem.setItemIndex(listaordem.items().indexOf("Codigo"));
  // The shared lookups are opened only when closed, which leaves alone those another window
  // already uses; the window's own two are reopened below to show fresh rows.
  for (db::Query* q : std::initializer_list<db::Query*>{&d.fornecedor, &d.transportadora, &d.colabora, &d.Condpagto,
                                                        &d.grupocta, &d.ctagrupo, &d.subctagrupo, &d.banco,
                                                        &d.carteira})
    if (!q->active()) q->open();
  for (db::Query* q : {&nempresa, &condpg}) q->reopen();
  d.contapag.close();
  // Other windows leave their own statement on the shared dataset.
  d.contapag.setSql("select * from contapag where codigo=:vcod");
  // No payable is loaded yet. loadRecord only changes :vcod and reopens, so it depends on the
  // statement set here.
  d.contapag.paramByName("vcod").setAsInteger(0);
  d.contapag.open();
  if (!qpagar.active()) qpagar.open();
  for (forms::DBLookupComboBox* box : {&pgempresa, &pggpo, &pgcta, &pgsub, &pgbco, &pgcar, &pgcomp, &pgcondpg})
    box->setKeyValue(kAll);
  applyRights();
  if (visible()) editpesquisa.setFocus();
}

// Settling and undoing a settlement share one right, O032; deletion has its own, O002.
void TFormctapag::applyRights() {
  btnexcluir.setEnabled(may("O002"));
  btnbaixar.setEnabled(may("O032"));
  btnestorno.setEnabled(may("O032"));
  // The record's panel is the payables right's; "Novo" and the CT-e import
  // create payables with their amounts, so they take it too.
  const bool edits = may("O004");
  for (forms::Control* c : std::initializer_list<forms::Control*>{&edtpagar, &btnnovo, &btnimportaxml})
    c->setEnabled(edits);
}

// Reopens the shared contapag on one payable. The supplier's name comes from the list's current
// row, not from the record, so the list must stand on the same payable.
void TFormctapag::loadRecord(std::int64_t codigo) {
  db::DataSet& t = dm().contapag;
  t.close();
  t.paramByName("vcod").setAsInteger(codigo);
  t.open();
  nomefor.setText(qpagar.active() && !qpagar.isEmpty() ? qpagar.fieldByName("NOME1").asString() : std::string());
  // Without O004 the dataset stays in Browse, and postRecord then has nothing to post.
  if (!t.isEmpty() && may("O004")) t.edit();
}

// Saves the pending edit in steps: take the typed value, check condition, signs and payments, then
// post and commit. True also means there was nothing to save, so callers can go on; false means
// the message was shown and they must stop.
bool TFormctapag::postRecord() {
  db::DataSet& t = dm().contapag;
  if (!t.active() || t.state() == db::DataSetState::Browse) return true;
  // The value typed counts before it is checked, whichever key posts it.
  dbvalor.updateRecord();
  forms::Dialogs& dialogs = session.app.dialogs();
  const db::Field& condition = t.fieldByName("CONDPAGTO");
  // The list joins on the condition: a payable without one would never show again.
  if (condition.isNull() ||
      db::isNull(db::selectValue(dm().IB_TVKTAB, "select codigo from condpagto where codigo=:c",
                                 {{"c", condition.asInt64()}}))) {
    dialogs.message("Escolha a condição de pagamento");
    return false;
  }
  // A payable is what the shop owes: a negative value or discount is a slip.
  for (const char* column : {"VALOR", "DESCONTO"})
    if (const db::Field& f = t.fieldByName(column); !f.isNull() && f.asDecimal() < Decimal()) {
      dialogs.message("O valor e o desconto de uma conta a pagar não podem ser negativos.");
      return false;
    }
  // Nothing typed: the post writes nothing, and there is nothing to commit.
  if (!t.modified()) {
    // Posting the unchanged record still ends its edit state, so the next postRecord returns at
    // its first test.
    t.post();
    return true;
  }
  // Asked only for a changed record and before the post, so a refusal leaves the edit open with
  // what was typed.
  if (!valueCoversPayments(session.app.dialogs(), t, TitleSide::Payable)) return false;
  try {
    return committed([&] { t.post(); });
  } catch (const std::exception& e) {
    // A post undone with its unit leaves the record as the database holds it.
    if (t.state() == db::DataSetState::Browse) t.refresh();
    dialogs.message("Alterações não puderam ser salvas no momento verifique !!\n" + std::string(e.what()));
    return false;
  }
}

bool TFormctapag::committed(const std::function<void()>& work) {
  return commitUnit(dm().IB_TVKTAB, session.app.dialogs(), work);
}

// The page has already changed when this runs, so the edit left behind is saved first. Only then
// does the new page load its data, which lets the list show the saved values.
void TFormctapag::framepagarChange() {
  const int page = framepagar.activePageIndex();
  for (forms::Edit* e : {&titens, &tped, &tdesc}) e->clear();
  if (!postRecord()) {
    // Goes back to the refused edit and returns before the switch: loadRecord would reopen the
    // record and lose what was typed.
    framepagar.setActivePageIndex(kEditar);
    return;
  }
  switch (page) {
    case kEditar:
      loadRecord(currentPayable());
      break;
    case kControles:
      // The row number is read before the list is closed and reopened, so the cursor can return to
      // it.
      if (qpagar.active()) reopenList(qpagar.recNo());
      break;
    case kItens:
      vdtaentped.setDate(today());
      openItems();
      break;
    case kPendente:
      vdtent.setDate(today());
      openPending();
      break;
    case kConferir:
      // Refused only by an explicit "N", unlike the rights read through may(), which need "S".
      if (userFlag("O036") == "N") {
        session.app.dialogs().message("Sem permissão.. verifique a opção 36 do usuário");
      } else {
        qcheca1.reopen();
        qcheca2.reopen();
      }
      break;
    default:
      break;
  }
}

// Returns to a position, not to a payable: if row 5 was current and the new order puts another
// payable there, that one becomes current. A recNo of 0 leaves the cursor where the reopening puts
// it.
void TFormctapag::reopenList(int recNo) {
  if (!qpagar.active()) return;
  qpagar.reopen();
  if (recNo > 0 && !qpagar.isEmpty()) qpagar.setRecNo(recNo);
}

// Enter searches only on the list page, and not while the motive box is shown, since a search
// would rebuild the list under a waiting deletion. Zeroing the key keeps the control from handling
// it as well.
void TFormctapag::FormKeyPress(char32_t& key) {
  if (key == U'\r' && framepagar.activePageIndex() == kControles && !tmotivo.visible()) {
    key = 0;
    btnpesq.setFocus();
    pesqpag();
  }
}

// A refused post keeps the window open so the user can correct it; closing by the box goes
// straight to FormClose, which cancels the edit instead.
void TFormctapag::btnsairClick() {
  if (!postRecord()) return;
  close();
}

void TFormctapag::FormClose() {
  // Closed by its box: a payable the database or the condition check refuses
  // is left as it was before the edit (the message said why).
  db::DataSet& t = dm().contapag;
  // The state is tested again because a failed commit may already have put the record back in
  // Browse, with nothing left to cancel.
  if (!postRecord() && t.active() && t.state() != db::DataSetState::Browse) t.cancel();
  // Ends the unit of work while keeping the connection's open queries usable, which matters for
  // the shared datasets.
  dm().IB_TVKTAB.commitRetaining();
  if (tmotivo.visible()) {
    session.app.dialogs().message("Não finalizou a exclusão do pedido. Forneça um motivo");
    endMotiveWait();
  }
}

// The opener holds references to session and state, so both must outlive the menu entry.
void installPayablesWindow(core::Session& session, FinanceState& state) {
  session.menuWindows.pagar = [&session, &state] { forms::newForm<TFormctapag>(session, state)->showModal(); };
}

}  // namespace lumenar::finance
