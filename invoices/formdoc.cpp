// The documents desk's life: creation with its queries and hooks, the
// activation once per showing, the page changes and the close.
#include "invoices/formdoc.h"

#include <initializer_list>

#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/state.h"
#include "core/window_place.h"
#include "finance/titles/fiscal_numbers.h"
#include "finance/titles/terminal_marks.h"
#include "invoices/draft_invoice.h"
#include "invoices/emission.h"
#include "invoices/nfe_pending.h"
#include "invoices/order_marks.h"
#include "invoices/state.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"

namespace lumenar::invoices {

// Builds the documents desk and runs its life from first showing to close. The constructor ties
// the queries to the shared IB_TVKTAB transaction, gives them their SQL, wires the handlers and
// then lends the session functions that show or refresh the window. Each showing re-arms
// FormActivate, which opens the lists and sets the starting pages and permissions once. After that
// the current row of qcontarec drives the desk: pgdocChange reads its code, order or company to
// load the page being entered. FormClose settles the invoice being edited, deletes the terminal's
// drafts and commits, in that order.
TFormdoc::TFormdoc(core::Session& s, InvoicesState& st)
    : Form(s.app, "TFormdoc"),
      session(s),
      state(st),
      qcontarec(s.conexao.IB_TVKTAB, "qcontarec"),
      qitens(s.conexao.IB_TVKTAB, "qitens"),
      qitensnf(s.conexao.IB_TVKTAB, "qitensnf"),
      dclientes(s.conexao.IB_TVKTAB, "dclientes"),
      docempresa(s.conexao.IB_TVKTAB, "docempresa"),
      condpag(s.conexao.IB_TVKTAB, "condpag"),
      transp(s.conexao.IB_TVKTAB, "transp"),
      qsoma(s.conexao.IB_TVKTAB, "qsoma"),
      qsomadev(s.conexao.IB_TVKTAB, "qsomadev"),
      banco(s.conexao.IB_TVKTAB, "banco"),
      carteira(s.conexao.IB_TVKTAB, "carteira"),
      vcancelamot(s.conexao.IB_TVKTAB, "vcancelamot") {
  // Gives the list the statement of a default search dated today without opening it; listHasRow
  // and refreshReceivables test active() for this reason.
  DocSearchInput designed;
  designed.today = today();
  qcontarec.setSql(buildDocSearch(designed).sql);
  // The inner join leaves out a line whose product is no longer in produtos. pgdocChange fills
  // :vcod with the order of the current receivable.
  qitens.setSql(
      "select itenspedido.*,itenspedido.pedido numorca,produtos.nome nprod,produtos.unidade unidpro,"
      "produtos.icmscupom,produtos.ctr7 itenprestacao from itenspedido,produtos where "
      "itenspedido.produto=produtos.codigo and itenspedido.pedido=:vcod order by itenspedido.codigo");
  dclientes.setSql("select * from clientes where codigo=:vcod");
  // The company's secrets stay out of the desk's list.
  docempresa.setSql(
      "select codigo,nome,empfantasia,cnpj,ie,im,iest,logra,endereco,numero,bairro,cidade,estado,cep,orgao,fone,"
      "email,website,suporte,fonesuporte,codcontabilidade,versao,serie,definecfop,icmssimples,destacaicms,"
      "percenticms,icmsaproveita,regimetrib,tipoempresa,empipi,emppiscof,pis,cofins,stpis,stcofins,versaoenfe,"
      "obsfixa,obsfixa1,obsfixa2,obsfixa3,fonecontador from empresa order by nome");
  condpag.setSql("select * from condpagto order by nome");
  transp.setSql("select * from transportadora order by nome");
  // With no marked receivable these sums still return one row, holding nulls rather than zeros.
  qsoma.setSql(
      "select sum(valor) totped,sum(desconto) totdes,sum(vlfrete) totfrete from contarec where "
      "contarec.selecionai=:vsel");
  // Returned lines (vd='D') are summed apart, under the same mark as qsoma; a line with null vd is
  // not counted.
  qsomadev.setSql(
      "select sum(total) totdev from itenspedido where itenspedido.selecionai=:vsel and itenspedido.vd='D'");
  banco.setSql("select * from banco order by nome");
  carteira.setSql("select * from carteira order by nome");

  // The hooks come last because one of them can show the window, which needs its layout and
  // handlers ready.
  design();
  connectHandlers();
  installHooks();
}

// The hooks capture this, so they are emptied before the desk goes away and nobody calls into a
// destroyed form. A hook added in installHooks needs its reset here. The reset is unconditional,
// so it relies on one desk existing at a time.
TFormdoc::~TFormdoc() {
  session.menuWindows.documentos = nullptr;
  session.counter.documentos = nullptr;
  session.counter.refreshReceivables = nullptr;
  session.windows.docVisible = nullptr;
  session.windows.docCurrentMark = nullptr;
}

void TFormdoc::installHooks() {
  // The menu's way in resets BitBtn1 and opcob10 before showing; the counter's way in below leaves
  // both as they were.
  session.menuWindows.documentos = [this] {
    BitBtn1.setEnabled(true);
    opcob10.setChecked(false);
    showModal();
  };
  session.counter.documentos = [this] { showModal(); };
  // The record number is read before reopenList closes the query, so the refresh returns to the
  // same position.
  session.counter.refreshReceivables = [this] {
    if (!qcontarec.active()) return;
    reopenList(qcontarec.recNo());
  };
  session.windows.docVisible = [this] { return visible(); };
  // 0 stands for no mark: the window is hidden or the list has no current row.
  session.windows.docCurrentMark = [this]() -> std::int64_t {
    if (!visible() || !listHasRow()) return 0;
    return qcontarec.fieldByName("SELECIONAI").asInt64();
  };
}

void TFormdoc::connectHandlers() {
  // OnActivate can fire many times in one showing, OnShow once; clearing the flag here lets only
  // the first activation do the set-up.
  OnShow = [this] { activated_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction&) { application().guarded([this] { FormClose(); }); };
  OnKeyPress = [this](char32_t& key) { FormKeyPress(key); };
  pgdoc.OnChange = [this] { application().guarded([this] { pgdocChange(); }); };
  // Turns a member function into an event handler run under guarded. The inner lambda copies this
  // and the member pointer, so it stays valid after connectHandlers returns.
  const auto guarded = [this](void (TFormdoc::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  btnpesqDOC.OnClick = guarded(&TFormdoc::btnpesqDOCClick);
  btnpesqDOC.OnEnter = guarded(&TFormdoc::btnpesqDOCEnter);
  btnselec.OnClick = guarded(&TFormdoc::btnselecClick);
  DBGrid1.OnDblClick = guarded(&TFormdoc::DBGrid1DblClick);
  BitBtn10.OnClick = guarded(&TFormdoc::BitBtn10Click);
  BitBtn19.OnClick = guarded(&TFormdoc::BitBtn19Click);
  BitBtn18.OnClick = guarded(&TFormdoc::BitBtn18Click);
  BitBtn7.OnClick = guarded(&TFormdoc::BitBtn7Click);
  BitBtn8.OnClick = guarded(&TFormdoc::BitBtn8Click);
  BitBtn11.OnClick = guarded(&TFormdoc::BitBtn11Click);
  BitBtn14.OnClick = guarded(&TFormdoc::BitBtn14Click);
  BitBtn12.OnClick = guarded(&TFormdoc::BitBtn12Click);
  BitBtn1.OnClick = guarded(&TFormdoc::BitBtn1Click);
  BitBtn29.OnClick = guarded(&TFormdoc::BitBtn29Click);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&dnaturezaop, &DBLookupComboBox10})
    c->OnExit = guarded(&TFormdoc::dnaturezaopExit);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&vnemp, &DBLookupComboBox9}) {
    c->OnExit = guarded(&TFormdoc::vnempExit);
    c->OnClick = guarded(&TFormdoc::vnempClick);
  }
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{&vntransp, &DBLookupComboBox11, &dbcondpg, &DBLookupComboBox12})
    c->OnExit = guarded(&TFormdoc::vntranspExit);
  Label3.OnClick = guarded(&TFormdoc::Label3Click);
  Label23.OnClick = guarded(&TFormdoc::Label23Click);
  lnfecli.OnClick = guarded(&TFormdoc::Label23Click);
  Label57.OnClick = guarded(&TFormdoc::Label57Click);
  lnfeforn.OnClick = guarded(&TFormdoc::Label57Click);
  Label38.OnClick = guarded(&TFormdoc::Label38Click);
  lnfetransp.OnClick = guarded(&TFormdoc::Label38Click);
  BitBtn21.OnClick = guarded(&TFormdoc::BitBtn21Click);
  btnsairNFe.OnClick = guarded(&TFormdoc::BitBtn21Click);
  // The item's position is itself the line filter, so reordering the items of comitens changes
  // what each one selects.
  comitens.OnChange = [this] { application().guarded([this] { seleitens(comitens.itemIndex()); }); };
  // The tax computation and the emission.
  BitBtn16.OnClick = guarded(&TFormdoc::BitBtn16Click);
  BitBtn30.OnClick = guarded(&TFormdoc::BitBtn16Click);
  // Switches that change what "Calcular" gives.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&ODesp, &defVLICMS, &defVLICMSST})
    c->OnClick = [this] { state.computed = false; };
  for (forms::DBGrid* g : {&gridItensNf, &gridnfe}) g->OnDblClick = guarded(&TFormdoc::DBGrid3DblClick);
  // Buttons wired in pairs run the same handler, which receives no sender and so cannot tell from
  // its arguments which one was clicked.
  for (forms::Button* b : std::initializer_list<forms::Button*>{&BitBtn24, &BitBtn37})
    b->OnClick = guarded(&TFormdoc::BitBtn24Click);
  for (forms::Button* b : std::initializer_list<forms::Button*>{&edpreco.ok, &GroupBox1.ok})
    b->OnClick = guarded(&TFormdoc::BitBtn25Click);
  for (forms::Button* b : std::initializer_list<forms::Button*>{&BitBtn26, &BitBtn36})
    b->OnClick = guarded(&TFormdoc::BitBtn26Click);
  for (forms::Button* b : std::initializer_list<forms::Button*>{&BitBtn27, &BitBtn38})
    b->OnClick = guarded(&TFormdoc::BitBtn27Click);
  for (forms::Button* b : std::initializer_list<forms::Button*>{&edparcela.ok, &GroupBox2.ok})
    b->OnClick = guarded(&TFormdoc::BitBtn28Click);
  for (forms::Button* b : std::initializer_list<forms::Button*>{&btnnfe, &BitBtn34})
    b->OnClick = guarded(&TFormdoc::btnnfeClick);
  connectOrderTools();
}

forms::Dialogs& TFormdoc::dialogs() { return session.app.dialogs(); }

// Empty when frmfuncoes does not exist, so a comparison with "S" fails and the permission counts
// as not given.
std::string TFormdoc::userFlag(std::string_view column) const {
  return session.frmfuncoes ? session.frmfuncoes->UserFlag(column) : std::string();
}

// Empty when there is no login form, its config query is closed or has no row, or the column is
// missing; callers comparing with "S" then see the switch as off.
std::string TFormdoc::configSwitch(std::string_view column) const {
  if (!session.Formlogin) return {};
  db::Query& config = session.Formlogin->config;
  const db::Field* f = config.active() && !config.isEmpty() ? config.findField(column) : nullptr;
  return f ? f->asString() : std::string();
}

// Tells the user about the refusal itself, so a caller only has to return on false. Only an exact
// "S" grants.
bool TFormdoc::allowed(std::string_view flag) {
  if (userFlag(flag) == "S") return true;
  dialogs().message("Opção não permitida");
  return false;
}

// 0 means the terminal has no usable number; it must not be taken for a mark.
int TFormdoc::terminalNo() const { return finance::terminalNumber(session.state.vterminal).value_or(0); }

// An empty refusal text means marking is allowed. Otherwise the user has been told already and the
// caller gets nothing to mark with.
std::optional<int> TFormdoc::markingTerminal() {
  const std::string refusal = terminalMarkRefusal(session.conexao.IB_TVKTAB, session.state.vterminal);
  if (refusal.empty()) return terminalNo();
  dialogs().message(refusal);
  return std::nullopt;
}

// True means the caller must stop; the message about the waiting NF-e has been shown by then.
bool TFormdoc::heldByPendingNfe() {
  const std::optional<PendingNfe> held = awaitingState(session.conexao.IB_TVKTAB, session.state.vterminal);
  if (held) dialogs().message(awaitingStateMessage(*held));
  return held.has_value();
}

// The order of the tests matters: the row is looked at only once the query is known to be open.
bool TFormdoc::listHasRow() { return qcontarec.active() && !qcontarec.isEmpty() && qcontarec.recNo() > 0; }

// Returns to a position, not to a key: from row 5, if one row above has left the result, the
// cursor lands on what was row 6.
void TFormdoc::reopenList(int recNo) {
  qcontarec.close();
  qcontarec.open();
  if (recNo > 0 && !qcontarec.isEmpty()) qcontarec.setRecNo(recNo);
}

// Runs once per showing: coming back from a window the desk opened keeps the
// user's page, list and draft.
void TFormdoc::FormActivate() {
  if (activated_) return;
  // Set before the work, so that a dialog closing during the set-up and activating the window
  // again does not start it twice.
  activated_ = true;
  core::Tconexao& d = session.conexao;
  setBounds(core::besideMenuLeft(*this) - 4, 190, 828, 456);
  d.contarec.close();
  d.contarec.setSql("select * from contarec where contarec.codigo=:vcod");
  // -1 is the desk's code for no row: the data set opens with its fields but no title until
  // pgdocChange loads one.
  d.contarec.paramByName("vcod").setAsInteger(-1);
  d.contarec.open();
  // "Nota" of the "Documento" page edits the title on this data set.
  finance::guardFiscalNumbers(d.contarec);
  // These data sets are shared through the session, so one already open is left alone and keeps
  // its position.
  for (db::Query* q : std::initializer_list<db::Query*>{&d.itenspedido, &d.colabora, &d.Condpagto, &d.grupocta,
                                                        &d.ctagrupo, &d.subctagrupo, &d.banco, &d.boleto})
    if (!q->active()) q->open();
  // The desk's own lists are read again at each showing, to take in what other windows changed
  // meanwhile.
  for (db::Query* q : {&condpag, &transp, &banco, &carteira, &docempresa}) q->reopen();
  const Date day = today();
  dperi.setDate(day);
  dperf.setDate(day);
  cobfecha.setDate(day);
  descreducao.setText("00%");
  cheprod.setChecked(true);
  Cheserv.setChecked(true);
  pgdoc.setActivePageIndex(kPedidos);
  pgpesq.setActivePageIndex(0);
  pgopdoc.setActivePageIndex(0);
  const auto yes = [this](const char* flag) { return userFlag(flag) == "S"; };
  descreducao.setEnabled(yes("O027"));
  BitBtn5.setEnabled(yes("O008"));
  BitBtn6.setEnabled(yes("O021"));
  btnatvalor.setEnabled(yes("O036"));
  eddoc.setEnabled(yes("O003"));
  // O069 comes from the login configuration and holds for whoever is logged in, unlike the user's
  // own flags above.
  const bool pisCofins = configSwitch("O069") == "S";
  somapis.setChecked(pisCofins);
  somacofins.setChecked(pisCofins);
  core::gotoLoginCompany(d, session.state);
  consultPendingNfe(session);
}

void TFormdoc::FormClose() {
  core::Tconexao& d = session.conexao;
  // What was typed on the invoice's pages is kept: an issued invoice's
  // edit is posted, not dropped with the window.
  if (d.nota.state() == db::DataSetState::Edit || d.nota.state() == db::DataSetState::Insert) {
    try {
      // Every field is checked before the post, so a rejected text stops the whole edit and not
      // just its own field.
      for (const auto& f : d.nota.fields()) forms::checkStorable(*f, f->asString());
      d.nota.post();
    } catch (const std::exception& e) {
      dialogs().showException(e);
      // After a failed check or post the edit is dropped and closing goes on; the data set must
      // leave edit state before the steps below.
      d.nota.cancel();
    }
  }
  // Has to run before the delete, while the draft row and its number can still be read.
  warnUnusedNumber();
  // Removes every draft of this terminal, not just state.draftKey. Issued rows survive because
  // their CANCELADA is null, which never equals 'X'. Without a terminal name there is no mark to
  // delete by.
  if (!session.state.vterminal.empty())
    db::execute(d.IB_TVKTAB, "delete from notas where notas.cancelada='X' and notas.seleciona=:vterm",
                {{"vterm", draftMark(session.state.vterminal)}});
  d.nota.close();
  state.draftKey = 0;
  // Makes the post and the delete permanent together, while keeping the transaction's context so
  // that other open data sets on it go on working.
  d.IB_TVKTAB.commitRetaining();
}

void TFormdoc::FormKeyPress(char32_t& key) {
  if (key != U'\r' || pgdoc.activePageIndex() != kPedidos) return;
  // Zeroing the key swallows the Enter; the focus then moves to the search button, whose OnEnter
  // runs btnpesqDOCEnter.
  key = 0;
  btnpesqDOC.setFocus();
}

void TFormdoc::pgdocChange() {
  core::Tconexao& d = session.conexao;
  // Taken before the switch, since the cases below use it to choose between the current row's
  // values and the no-row ones.
  const bool row = listHasRow();
  switch (pgdoc.activePageIndex()) {
    case kPedidos:
      // Posted before the list is read again, so the list shows what was typed on the "Documento"
      // page.
      if (d.contarec.state() == db::DataSetState::Edit) d.contarec.post();
      if (qcontarec.active()) reopenList(qcontarec.recNo());
      break;
    case kDocumento:
      d.contarec.close();
      d.contarec.setSql("select * from contarec where codigo=:vcod");
      d.contarec.paramByName("vcod").setAsInteger(row ? qcontarec.fieldByName("CODIGO").asInt64() : -1);
      d.contarec.open();
      // Enabled only for a receivable this terminal marked. The test above 0 matters when the
      // terminal has no number: terminalNo() is then 0 and would match a row whose SELECIONAI is
      // 0.
      BitBtn12.setEnabled(row && qcontarec.fieldByName("SELECIONAI").asInt64() == terminalNo() && terminalNo() > 0);
      dbcupom.setText(row && !qcontarec.fieldByName("CUPOM").isNull() ? qcontarec.fieldByName("CUPOM").asString()
                                                                       : std::string());
      // Without a row the lookup gets an empty value, so it does not keep the previous title's
      // company.
      dbempresadoc.setKeyValue(row ? qcontarec.fieldByName("EMPRESA").value() : db::Value{});
      break;
    case kItens:
      qitens.close();
      qitens.setParam("vcod", row ? qcontarec.fieldByName("PEDIDO").asInt64() : std::int64_t{-1});
      qitens.open();
      break;
    case kDetalhes:
      // Puts the receivable's company into the shared codigos record, only when there is a record
      // to edit. The record is left in edit state here, not posted.
      if (row && d.codigos.active() && !d.codigos.isEmpty()) {
        d.codigos.edit();
        d.codigos.fieldByName("EMPRESA").setAsInteger(qcontarec.fieldByName("EMPRESA").asInt64());
      }
      docempresa.reopen();
      break;
    default:
      break;
  }
}

void TFormdoc::BitBtn11Click() { core::openWindow(session, session.menuWindows.arqnotas); }

void TFormdoc::BitBtn14Click() { close(); }

}  // namespace lumenar::invoices
