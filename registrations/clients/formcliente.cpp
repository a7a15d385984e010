// The clients window's life: creation, activation with the user's rights,
// the page changes that post and reload the client, and the close.
#include "registrations/clients/formcliente.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/entry_button.h"
#include "core/login/formlogin.h"
#include "core/state.h"
#include "platform/base/datetime.h"
#include "registrations/clients/cliente_address_lookup.h"
#include "registrations/clients/cliente_spc.h"
#include "registrations/clients/cliente_bulk.h"
#include "registrations/clients/cliente_contatos.h"
#include "registrations/clients/cliente_prints.h"
#include "registrations/clients/cliente_email.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/state.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kClientByCode = "select * from clientes where codigo=:vcod";
constexpr const char* kAllSellers = "select * from vendedor order by nome";

// A code list of CANCELAMOTIVO by name.
// The code lists of this window, by the CANCELAMOTIVO type each lists.
struct CodeList {
  db::Query TFormcliente::*query;
  const char* tipo;
};
constexpr CodeList kCodeLists[] = {{&TFormcliente::qsetor, "Set"}, {&TFormcliente::cidades, "Cid"},
                                   {&TFormcliente::paises, "Pai"}, {&TFormcliente::dUF, "Est"},
                                   {&TFormcliente::logra, "Log"},  {&TFormcliente::qrota, "Rot"},
                                   {&TFormcliente::qtipo, "Tcl"}};

void codeListSql(db::Query& q, const char* tipo) {
  q.setSql("select * from cancelamotivo where tipo=:vtipo order by nome");
  q.paramByName("vtipo").setAsString(tipo);
}

}  // namespace

TFormcliente::TFormcliente(core::Session& s, RegistrationsState& st)
    : Form(s.app, "TFormcliente"),
      session(s),
      state(st),
      cliente(s.conexao.IB_TVKTAB, "cliente"),
      qsetor(s.conexao.IB_TVKTAB, "qsetor"),
      qrota(s.conexao.IB_TVKTAB, "qrota"),
      qtipo(s.conexao.IB_TVKTAB, "qtipo"),
      cidades(s.conexao.IB_TVKTAB, "cidades"),
      dUF(s.conexao.IB_TVKTAB, "dUF"),
      logra(s.conexao.IB_TVKTAB, "logra"),
      paises(s.conexao.IB_TVKTAB, "paises"),
      consultas(s.conexao.IB_TVKTAB, "consultas"),
      qcondpg(s.conexao.IB_TVKTAB, "qcondpg"),
      qtransp(s.conexao.IB_TVKTAB, "qtransp"),
      qachavend(s.conexao.IB_TVKTAB, "qachavend"),
      pedido(s.conexao.IB_TVKTAB, "pedido"),
      itenspedido(s.conexao.IB_TVKTAB, "itenspedido"),
      itenscompras(s.conexao.IB_TVKTAB, "itenscompras"),
      pendencia(s.conexao.IB_TVKTAB, "pendencia"),
      penditens(s.conexao.IB_TVKTAB, "penditens") {
  cliente.setSql("select clientes.* from clientes order by nome");
  // Other windows reopen the city, state and sector lists as lookups before
  // this one was ever shown: each holds its text from the start.
  for (const CodeList& l : kCodeLists) codeListSql(this->*l.query, l.tipo);
  qachavend.setSql("select * from vendedor where vendedor.cod=:vcod");
  qcondpg.setSql("select * from condpagto order by nome");
  qtransp.setSql("select * from TRANSPORTADORA order by nome");
  pedido.setSql(
      "SELECT contarec.*,clientes.*,vendedor.nome,condpagto.nome npagto,carteira.nome ncart FROM "
      "contarec,clientes,vendedor,condpagto,carteira WHERE contarec.cartbanco=carteira.codigo and "
      "contarec.codcli=clientes.codigo and contarec.vendedor=vendedor.cod and contarec.codcli=:vcod and "
      "contarec.condpagto=condpagto.codigo ORDER BY clientes.nome,contarec.emissao desc,contarec.valor");
  itenscompras.setSql(
      "select itenscompra.*,produtos.nome,marca.nome nmarca,fornecedor.nome nfornece from itenscompra "
      "inner join produtos on itenscompra.produto=produtos.codigo left join marca on produtos.marca=marca.codigo "
      "left join fornecedor on itenscompra.fornecedor=fornecedor.codigo where itenscompra.produto=:vpro and "
      "itenscompra.pedido>1 order by produtos.nome,itenscompra.datacompra");

  setCaption("Tabela de Clientes");
  setBounds(18, 190, 828, 456);
  setKeyPreview(true);
  framecliente.setBounds(0, 0, 820, 428);
  F4.setCaption("F4-Sair");
  F4.setShortCut("F4");
  designSearchPage();
  designDataPage();
  designAdminPage();
  designReferencesPage();
  designOrderPages();
  designLegendPage();
  designPhotoPage();
  connectHandlers();
  captionShortcuts();
  spc = std::make_unique<ClienteSpc>(*this);
  bulk = std::make_unique<ClienteBulk>(*this);
  contatos = std::make_unique<ClienteContatos>(*this);
  prints = std::make_unique<ClientePrints>(*this);
  email = std::make_unique<ClienteEmail>(*this);
  installAddressLookups(*this);

  session.menuWindows.clientes = [this] { showModal(); };
  core::Session::ClientWindow& w = session.clients;
  w.listedCodes = [this] { return listedCodes(); };
  w.pickClient = [this](const core::Session::ClientWindow::Pick& p) { return pickClient(p); };
  w.cidades = &cidades;
  w.qcidades = &qcidades;
  w.dUF = &dUF;
  w.qestado = &qestado;
  w.qsetor = &qsetor;
  w.pedido = &pedido;
  w.dspedido = &dspedido;
  w.penditens = &penditens;
  w.qpendeitens = &qpendeitens;
}

void TFormcliente::connectHandlers() {
  OnShow = [this] { FormShow(); };
  // Activation reads the database; its errors go to the error box like any handler's.
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  F4.OnExecute = [this] { close(); };
  framecliente.OnChange = [this] { frameclienteChange(); };
  pgconfigcli.OnChange = [this] { pgconfigcliChange(); };
  Pagesql.OnChange = [this] { PagesqlChange(); };
  // The search runs as the focus enters "Consultar" (Enter moves it there).
  core::runOnEntryOrClick(session.app, btnpesquisar, [this] { btnpesquisarEnter(); });
  dbcliente.OnDblClick = [this] { dbclienteDblClick(); };
  ExcFiltro.OnClick = [this] { ExcFiltroClick(); };
  btclinovo.OnClick = [this] { btclinovoClick(); };
  BitBtn17.OnClick = [this] { BitBtn17Click(); };
  edcli01.OnClick = [this] { edcliClick(tab01); };
  edcli02.OnClick = [this] { edcliClick(tab02); };
  edcli03.OnClick = [this] { edcliClick(tab03); };
  lcnpj.OnExit = [this] { lcnpjExit(); };
  dbnome.OnExit = [this] { dbnomeExit(); };
  dbcep.OnExit = [this] { dbcepExit(); };
  dbcodigo.OnExit = [this] { dbcodigoExit(); };
  dbcidade.OnExit = [this] { cityExit(dbcidade, "IBGECLIEND"); };
  dbcidadecob.OnExit = [this] { cityExit(dbcidadecob, "IBGECLICOB"); };
  dbcidadeent.OnExit = [this] { cityExit(dbcidadeent, "IBGECLIENT"); };
  btlimparest.OnClick = [this] { btlimparestClick(); };
  btlimpainat.OnClick = [this] { btlimpainatClick(); };
  BitBtn34.OnClick = [this] { BitBtn34Click(); };
  griditensped.OnCellClick = [this](const forms::GridColumn&) { griditenspedCellClick(); };
  BitBtn36.OnClick = [this] { BitBtn36Click(); };
  griditenscli.OnTitleClick = [this](const forms::GridColumn& column) { griditenscliTitleClick(column); };
  licodpro.OnClick = [this] { productPickerClick(); };
  licnomprod.OnClick = [this] { productPickerClick(); };
}

TFormcliente::~TFormcliente() = default;

core::Tconexao& TFormcliente::dm() { return session.conexao; }
db::DataSet& TFormcliente::client() { return session.conexao.cliente; }

std::string TFormcliente::userFlag(std::string_view column) const {
  if (!session.frmfuncoes) return {};
  db::Query& user = session.frmfuncoes->fusuario;
  const db::Field* f = user.active() ? user.findField(column) : nullptr;
  return f ? f->asString() : std::string();
}

std::string TFormcliente::configSwitch(std::string_view column) const {
  if (!session.Formlogin) return {};
  db::Query& config = session.Formlogin->config;
  const db::Field* f = config.active() ? config.findField(column) : nullptr;
  return f ? f->asString() : std::string();
}

std::int64_t TFormcliente::listedCode() {
  return cliente.active() && !cliente.isEmpty() ? cliente.fieldByName("CODIGO").asInt64() : 0;
}

void TFormcliente::postClient() {
  db::DataSet& c = client();
  if (c.state() != db::DataSetState::Edit && c.state() != db::DataSetState::Insert) return;
  dbcodigoExit();
  const std::int64_t code = c.isEmpty() ? 0 : c.fieldByName("CODIGO").asInt64();
  c.post();
  // A new code (allowed for a client nothing refers to) is listed in its place.
  if (loadedCode_ != 0 && code != loadedCode_) {
    loadedCode_ = code;
    if (cliente.active()) cliente.refresh();
  }
}

void TFormcliente::reloadClient(std::int64_t code) {
  client().close();
  client().setSql(kClientByCode);
  client().paramByName("vcod").setAsInteger(code);
  client().open();
  loadedCode_ = client().isEmpty() ? 0 : client().fieldByName("CODIGO").asInt64();
}

void TFormcliente::setPanelsEnabled(bool enabled) {
  for (forms::Panel* p : {&tab01, &tab02, &tab03}) p->setEnabled(enabled);
}

void TFormcliente::FormShow() {
  prepared_ = false;
  state.clientWritten = false;
}

// Runs once per showing; see the file header.
void TFormcliente::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  const Date now = today();
  cad1.setDate(now);
  cad2.setDate(now);

  vnovocliente = "n";
  int left = 18;
  if (forms::Form* menu = session.app.findForm("Tmenu1"))
    if (forms::Control* panel = menu->findControl("botoesg")) left = panel->left() + 14;
  setBounds(left, 190, 828, 456);
  framecliente.setActivePageIndex(kControle);
  listaordem.setText(listaordem.items()[0]);
  setPanelsEnabled(false);
  applyRights();

  listavendedor.setKeyValue(kNoSeller);
  core::Tconexao& d = dm();
  for (db::Query* q : std::initializer_list<db::Query*>{&d.cliente, &d.ocorrencia, &d.cancelamotivo, &d.colabora})
    if (!q->active()) q->open();
  reopenCodeLists();

  // The session user is the one the login verified; the login window's box
  // may name someone else by now.
  if (session.frmfuncoes && session.state.authenticatedUserCode != 0)
    session.frmfuncoes->LoadUserByCode(session.state.authenticatedUserCode);
  db::DataSet& codes = d.codigos;
  if (codes.active() && !codes.isEmpty()) {
    codes.edit();
    codes.fieldByName("SUBGPOPRO").clear();
    codes.fieldByName("VENDEDOR").clear();
  }
  listacidade.clear();
  listamala.setChecked(false);
  contatos->resetDates();
  Pagesql.setActivePageIndex(0);
  editpesquisa.setFocus();
}

void TFormcliente::applyRights() {
  const bool edits = userFlag("O010") == "S";
  for (forms::Button* b : {&edcli01, &edcli02, &edcli03}) b->setEnabled(edits);
  btclinovo.setEnabled(userFlag("O024") == "S");
  BitBtn17.setEnabled(userFlag("O002") == "S");
  const bool terms = userFlag("O007") == "S";
  for (forms::Control* c : std::initializer_list<forms::Control*>{&dbcredito, &dbtabela, &dbvendedor})
    c->setEnabled(terms);
  dbcodigo.setReadOnly(userFlag("O033") != "S");
  const bool control = userFlag("O036") == "S";
  for (forms::Control* c : std::initializer_list<forms::Control*>{&dbultpreco, &ltabela, &lcredito, &btlimparest,
                                                                  &btlimpainat, &dbliberado, &btnpend, &btnhist})
    c->setEnabled(control);
}

void TFormcliente::reopenCodeLists() {
  for (const CodeList& l : kCodeLists) {
    db::Query& q = this->*l.query;
    q.close();
    codeListSql(q, l.tipo);
    q.open();
  }
  qcondpg.close();
  qcondpg.setSql("select * from condpagto order by nome");
  qcondpg.open();
  qtransp.close();
  qtransp.setSql("select * from transportadora order by nome");
  qtransp.open();
}

// Work in progress is posted before anything closes; a refused post (the
// server's error is shown) keeps the window open with the client in edit.
void TFormcliente::FormCloseQuery(bool& canClose) {
  try {
    contatos->settle();
    postClient();
  } catch (const db::DbError& e) {
    session.app.dialogs().showException(e);
    canClose = false;
  }
}

void TFormcliente::FormClose() {
  if (later.closeSocket) later.closeSocket();
  core::Tconexao& d = dm();
  d.IB_TVKTAB.commitRetaining();
  for (db::Query* q :
       std::initializer_list<db::Query*>{&d.cliente, &d.ocorrencia, &d.cancelamotivo, &itenscompras, &itenspedido})
    q->close();
  // The focus leaves its field now, with the client closed: the field's exit
  // checks must not run against another client when the window comes back.
  setActiveControl(nullptr);
}

// Leaving a page ends the edit: the row is written and committed, so no
// other terminal waits on it while this window stays open.
void TFormcliente::frameclienteChange() {
  contatos->settle();
  postClient();
  dm().IB_TVKTAB.commitRetaining();
  const int row = cliente.active() ? cliente.recNo() : 0;
  reloadClient(listedCode());
  showPhoto();
  switch (framecliente.activePageIndex()) {
    case kControle:
      if (cliente.active()) {
        cliente.reopen();
        cliente.setRecNo(row);
      }
      vnovocliente = "n";
      setPanelsEnabled(false);
      break;
    case kAdministrativo:
      qachavend.close();
      qachavend.setSql(kAllSellers);
      qachavend.open();
      pgconfigcli.setActivePageIndex(0);
      break;
    case kPedidos:
      if (!allowedOrders("Acesso não permitido, verifique a opção 60 do configurador do usuario")) {
        framecliente.setActivePageIndex(kControle);
        return;
      }
      pedido.close();
      pedido.paramByName("vcod").setAsInteger(loadedCode_);
      pedido.open();
      break;
    case kItensPedido:
      if (!allowedOrders("Acesso não permitido. Verifique a opção 60 do configurador do usuario")) return;
      openClientItems(
          " and itenspedido.pedido=:vped and produtos.marca=marca.codigo ",
          {{"vped", pedido.active() && !pedido.isEmpty() ? pedido.fieldByName("PEDIDO").value() : db::Value{}}},
          "produtos.nome,itenspedido.datavenda");
      openPurchasesOfLine();
      break;
    case kItensCliente:
      if (!allowedOrders("Acesso não permitido. Verifique a opção 60 do configurador do usuario")) return;
      openClientItems(" and itenspedido.pedido>:vped and produtos.marca=marca.codigo ", {{"vped", std::int64_t{1}}},
                      "produtos.nome,itenspedido.datavenda");
      iccodpro.clear();
      icnomprod.clear();
      break;
    case kContatos:
      core::openWindow(session, later.contatos);
      break;
    case kSpc:
      core::openWindow(session, later.spc);
      break;
    case kEmail:
      core::openWindow(session, later.email);
      break;
    default:
      break;
  }
}

// Orders and sale lines: everyone with O060 '1', the client's own seller
// with '2'. A refused user sees none of them.
bool TFormcliente::allowedOrders(std::string_view refusal) {
  const std::string right = userFlag("O060");
  const std::int64_t user =
      session.frmfuncoes && session.frmfuncoes->fusuario.active() ? session.frmfuncoes->fusuario["COD"].asInt64() : 0;
  const bool own = !client().isEmpty() && client().fieldByName("VENDEDOR").asInt64() == user;
  if (right == "1" || (right == "2" && own)) return true;
  itenspedido.close();
  itenscompras.close();
  session.app.dialogs().message(refusal);
  return false;
}

void TFormcliente::showPhoto() {
  figuraclie.clear();
  figuraclie.setVisible(false);
  if (framecliente.activePageIndex() != kFoto || client().isEmpty()) return;
  const std::string path = client().fieldByName("PASTAIMAGEM").asString();
  if (path.empty()) return;
  figuraclie.setVisible(true);
  try {
    figuraclie.loadFromFile(mapPath(path).string());
  } catch (const std::exception&) {
    figuraclie.clear();
  }
}

void TFormcliente::pgconfigcliChange() {
  if (pgconfigcli.activePage() == &tscobranca && userFlag("O036") == "N") {
    pgconfigcli.setActivePageIndex(0);
    session.app.dialogs().message("Usuário sem permissão de acesso, verifique opção 36 do perfil");
  }
}

void TFormcliente::PagesqlChange() {
  if (Pagesql.activePage() != &tsvend) return;
  qachavend.close();
  qachavend.setSql(kAllSellers);
  qachavend.open();
  bulk->openSellers();
}

}  // namespace lumenar::registrations
