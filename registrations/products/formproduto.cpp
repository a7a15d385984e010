// The products window's life: creation and its hooks, activation with the
// user's rights, the page changes that post and reload the product, and the
// close that leaves the chosen product for the caller.
#include "registrations/products/formproduto.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "core/layout/whole_number_edit.h"
#include "core/login/formlogin.h"
#include "core/state.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/product_search.h"
#include "registrations/state.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kCodeList = "select * from cancelamotivo where tipo=:vtipo order by nome";

void codeList(db::Query& q, const char* tipo) {
  q.close();
  q.setSql(kCodeList);
  q.paramByName("vtipo").setAsString(tipo);
  q.open();
}

// "0", "12", "234": one digit, or digits each one above the one before.
bool orderProfileWellFormed(std::string_view o) {
  if (o.empty()) return false;
  for (std::size_t i = 0; i < o.size(); ++i) {
    if (o[i] < '0' || o[i] > '9') return false;
    if (i > 0 && o[i] != o[i - 1] + 1) return false;
  }
  return true;
}

}  // namespace

TFormproduto::TFormproduto(core::Session& s, RegistrationsState& st)
    : Form(s.app, "TFormproduto"),
      session(s),
      state(st),
      qproduto(s.conexao.IB_TVKTAB, "qproduto"),
      qclasse(s.conexao.IB_TVKTAB, "qclasse"),
      qstpis(s.conexao.IB_TVKTAB, "qstpis"),
      qstcofins(s.conexao.IB_TVKTAB, "qstcofins"),
      csosn(s.conexao.IB_TVKTAB, "csosn"),
      qsto(s.conexao.IB_TVKTAB, "qsto"),
      qstt(s.conexao.IB_TVKTAB, "qstt"),
      qbci(s.conexao.IB_TVKTAB, "qbci"),
      qbst(s.conexao.IB_TVKTAB, "qbst"),
      qtipo(s.conexao.IB_TVKTAB, "qtipo"),
      enquadraipi(s.conexao.IB_TVKTAB, "enquadraipi"),
      qemb(s.conexao.IB_TVKTAB, "qemb"),
      unid(s.conexao.IB_TVKTAB, "unid"),
      nmarca(s.conexao.IB_TVKTAB, "nmarca"),
      qngrupo(s.conexao.IB_TVKTAB, "qngrupo"),
      subpro(s.conexao.IB_TVKTAB, "subpro"),
      ncontrole(s.conexao.IB_TVKTAB, "ncontrole"),
      fornece(s.conexao.IB_TVKTAB, "fornece"),
      nempresas(s.conexao.IB_TVKTAB, "nempresas"),
      upre(s.conexao.IB_TVKTAB, "upre"),
      achaitensorca(s.conexao.IB_TVKTAB, "achaitensorca"),
      somaped(s.conexao.IB_TVKTAB, "somaped"),
      reserva(s.conexao.IB_TVKTAB, "reserva"),
      servico(s.conexao.IB_TVKTAB, "servico"),
      testeque(s.conexao.IB_TVKTAB, "testeque"),
      bkrest(s.conexao.bktr, "bkrest") {
  nmarca.setSql("select * from marca order by nome");
  qngrupo.setSql("select * from grupopro order by nome");
  subpro.setSql("select * from grupoprosub order by nome");
  ncontrole.setSql("select * from controle order by nome");
  fornece.setSql("select * from FORNECEDOR order by nome");
  nempresas.setSql("select * from empresa order by nome");
  achaitensorca.setSql(
      "select * from itensorca where itensorca.produto=:vpro and itensorca.orcamento=:vorc and itensorca.vd=:vvd");
  somaped.setSql("select sum(itensorca.total) totped from itensorca where itensorca.orcamento=:vorca");
  reserva.setSql(
      "select sum(itensorca.qtde) reservado from orcamento,itensorca where orcamento.RCP='R' and "
      "itensorca.orcamento=orcamento.codigo and itensorca.produto=:vprod and orcamento.vo<>'C'");

  setCaption("Tabela de produtos");
  setKeyPreview(true);
  int left = 18;
  if (forms::Form* menu = session.app.findForm("Tmenu1"))
    if (forms::Control* panel = menu->findControl("botoesg")) left = panel->left() + 18;
  setBounds(left, 190, 800, 415);
  frameproduto.setBounds(0, 0, 825, 388);
  F4.setCaption("F4-Sair");
  F4.setShortCut("F4");
  designListPage();
  designFilterPages();
  designDescriptionPage();
  designValuesPage();
  designFiscalPages();
  designObsPage();
  designSectorPage();
  designOutputsPage();
  designLegendPage();
  designPricesPage();
  designBulkControls();
  designPriceRun();
  designPriceList();
  designConsultationPages();
  connectHandlers();
  connectBulkHandlers();
  connectPriceRun();
  connectPriceList();
  captionShortcuts();
  installHooks();
}

TFormproduto::~TFormproduto() {
  session.products.listedCodes = previousListedCodes_;
  session.products.listedCodesFromCurrent = previousListedCodesFromCurrent_;
}

// Windows opened from this one (the code-table editor's "Aplicar") read this
// window's list while it is open; the one it covers gets it back on close.
void TFormproduto::installHooks() {
  previousListedCodes_ = session.products.listedCodes;
  session.products.listedCodes = [this] { return listedCodes(); };
  previousListedCodesFromCurrent_ = session.products.listedCodesFromCurrent;
  session.products.listedCodesFromCurrent = [this] { return listedCodesFromCurrent(); };
}

void TFormproduto::connectHandlers() {
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  F4.OnExecute = [this] { close(); };
  frameproduto.OnChange = [this] { frameprodutoChange(); };
  // The search runs as the focus enters "Consultar"; a click that brought the
  // focus there has searched already.
  btnpesquisar.OnEnter = [this] {
    *searchedOnEnter_ = true;
    // The reset runs after this entry's events, maybe after a modal window
    // was freed: it holds the flag, never the window.
    session.app.post([flag = searchedOnEnter_] { *flag = false; });
    if (parameterGiven(false))
      pesqpro();
    else
      session.app.dialogs().message("Defina pelo menos um parametro");
  };
  btnpesquisar.OnClick = [this] {
    if (!*searchedOnEnter_) btnpesquisarEnter();
    *searchedOnEnter_ = false;
  };
  dbgrid1.OnDblClick = [this] { dbgrid1DblClick(); };
  dbgrid1.OnCellClick = [this](const forms::GridColumn&) { dbgrid1CellClick(); };
  BitBtn21.OnClick = [this] { BitBtn21Click(); };
  BitBtn9.OnClick = [this] { BitBtn9Click(); };
  lbvda2.OnClick = [this] { lbvda2Click(); };
  btnovopro.OnClick = [this] { btnovoproClick(); };
  btnedpro.OnClick = [this] { btnedproClick(); };
  btnedpro1.OnClick = [this] { btnedpro1Click(); };
  btnedpro2.OnClick = [this] { btnedpro2Click(); };
  btajuste.OnClick = [this] { btajusteClick(); };
  btnedpro3.OnClick = [this] { btnedpro3Click(); };
  BitBtn3.OnClick = [this] { BitBtn3Click(); };
  BitBtn4.OnClick = [this] { BitBtn4Click(); };
  BitBtn26.OnClick = [this] { BitBtn26Click(); };
  BitBtn11.OnClick = [this] { BitBtn11Click(); };
  for (forms::Button* save : {&BitBtn22, &btsalvar2, &btsalvar3, &btsalvar13, &btsalvar14})
    save->OnClick = [this] { BitBtn22Click(); };
  dbcodigo.OnExit = [this] { dbcodigoExit(); };
  dbsto.OnExit = [this] { dbstoExit(); };
  dbstt.OnExit = [this] { dbsttExit(); };
  DBEdit66.OnExit = [this] { DBEdit66Exit(); };
  btpastaimagem.OnClick = [this] { btpastaimagemClick(); };
  btpastacert.OnClick = [this] { btpastacertClick(); };
  btabreimagem.OnClick = [this] { btabreimagemClick(); };
  btabrecert.OnClick = [this] { btabrecertClick(); };
  pgsaidas.OnChange = [this] { pgsaidasChange(); };
  btnovolanc.OnClick = [this] { btnovolancClick(); };
  btsalvarlanc.OnClick = [this] { btsalvarlancClick(); };
  btfiltrar.OnClick = [this] { btfiltrarClick(); };
  connectPriceHandlers();
}

core::Tconexao& TFormproduto::dm() { return session.conexao; }
db::Transaction& TFormproduto::sharedTransaction() { return session.conexao.IB_TVKTAB; }
db::DataSet& TFormproduto::product() { return session.conexao.produtos; }

std::string TFormproduto::userFlag(std::string_view column) const {
  return session.frmfuncoes ? session.frmfuncoes->UserFlag(column) : std::string();
}

std::string TFormproduto::configSwitch(std::string_view column) const {
  if (!session.Formlogin) return {};
  db::Query& config = session.Formlogin->config;
  const db::Field* f = config.active() && !config.isEmpty() ? config.findField(column) : nullptr;
  return f ? f->asString() : std::string();
}

bool TFormproduto::saleOnScreen() const {
  return visible(session.sales.vendaVisible) || visible(session.sales.balcaoVisible);
}

std::int64_t TFormproduto::listedCode() {
  return qproduto.active() && !qproduto.isEmpty() ? qproduto.fieldByName("CODIGO").asInt64() : 0;
}

std::int64_t TFormproduto::companyCode() {
  db::DataSet& e = dm().empresa;
  return e.active() && !e.isEmpty() ? e.fieldByName("CODIGO").asInt64() : session.state.loginCompanyCode;
}

void TFormproduto::FormShow() { prepared_ = false; }

// The rights gates run on every activation, so a right taken away while the
// window was covered holds when it comes back; they never undo what the user
// typed. The rest runs once per showing; see the file header.
void TFormproduto::FormActivate() {
  // The session user is the one the login verified.
  if (session.frmfuncoes && session.state.authenticatedUserCode != 0)
    session.frmfuncoes->LoadUserByCode(session.state.authenticatedUserCode);
  const bool firstActivation = !prepared_;
  applyRightsGates(firstActivation);
  if (!firstActivation) return;
  prepared_ = true;
  int left = 18;
  if (forms::Form* menu = session.app.findForm("Tmenu1"))
    if (forms::Control* panel = menu->findControl("botoesg")) left = panel->left() + 5;
  setBounds(left, 190, 833, 415);

  state.products.vqtdeitem.assign(1, '1');  // not "= \"1\"": GCC 12 warns falsely on it
  openLists();
  const Date now = today();
  for (forms::DateTimePicker* d : {&vdtatualiza, &dtuvda, &dtucpa, &dtaestentrega, &dtaentregaconf}) d->setDate(now);
  for (forms::Edit* e : {&edeentrega, &edeentregaconf, &edeger, &edcoditem}) e->clear();
  listColumns();

  listaordem.setItemIndex(orderFromProfile());
  pgfiltro.setActivePageIndex(configSwitch("O088") == "S"   ? tsestoque.pageIndex()
                              : configSwitch("O068") == "S" ? tsobs2.pageIndex()
                                                            : 0);
  const bool document = visible(session.sales.vendaVisible) || visible(session.sales.comprasVisible);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&lbvda1, &pesc, &lbvda2, &lbvda3, &lbvdars})
    c->setVisible(document);
  frameproduto.setActivePageIndex(kControle);
  const bool codeTyped = session.sales.pesqproText && !session.sales.pesqproText().empty();
  if (codeTyped)
    dbgrid1.setFocus();
  else
    editpesquisa.setFocus();
}

// "Excluir" by O002, "Acerto" by O034, the edit gate by O043, the commission
// and control boxes by O036, "Novo" by O022 (or the purchase window). The
// first activation of a showing closes the panels until "Editar"; a later one
// closes them only for a user who may no longer edit, so a page being edited
// stays open with what was typed.
void TFormproduto::applyRightsGates(bool firstActivation) {
  BitBtn3.setEnabled(userFlag("O002") == "S");
  BitBtn4.setEnabled(userFlag("O034") == "S");
  if (firstActivation) {
    applyEditGate(true);
  } else {
    const std::string rule = userFlag("O043");
    if (rule == "1" || rule == "0" || rule == "2")
      for (forms::Button* b : std::initializer_list<forms::Button*>{&btnedpro, &btnedpro1, &btnedpro2, &btnedpro3})
        b->setEnabled(rule != "1");
    if (rule == "1") setPanelsEnabled(false);
    if (!mayEditPrices()) Panel2.setEnabled(false);
  }
  const bool control = userFlag("O036") == "S";
  for (forms::Control* c : controlledControls_) c->setEnabled(control);
  btnovopro.setEnabled(userFlag("O022") == "S" || visible(session.sales.comprasVisible));
}

void TFormproduto::openLists() {
  for (db::Query* q : {&nmarca, &qngrupo, &subpro, &ncontrole, &fornece, &nempresas}) q->reopen();
  codeList(csosn, "Cso");
  unid.close();
  unid.setSql("select * from cancelamotivo where cancelamotivo.tipo=:vtipo");
  unid.paramByName("vtipo").setAsString("Uni");
  unid.open();
  if (!dm().caixa.active()) dm().caixa.open();
}

void TFormproduto::reopenCodeLists() {
  const std::pair<db::Query*, const char*> lists[] = {
      {&qemb, "Emb"},  {&qsto, "Sto"},  {&qstt, "Stt"},   {&qbci, "Bci"},      {&qbst, "Bst"},       {&qclasse, "Cla"},
      {&qtipo, "Tip"}, {&csosn, "Cso"}, {&qstpis, "Stp"}, {&qstcofins, "Stc"}, {&enquadraipi, "Qip"}};
  for (const auto& [q, tipo] : lists) codeList(*q, tipo);
}

// Table 2 and the cost show only to users allowed to see them; the others
// see the dollar price column in their place, under the same titles.
void TFormproduto::listColumns() {
  const std::string table2 = userFlag("O012") == "S" ? "VALOR2" : "DOLAR";
  const std::string cost = userFlag("O001") == "S" ? "CUSTO" : "DOLAR";
  const std::tuple<std::string, const char*, int> columns[] = {{"CODFABRICA", "Cod.Original", 80},
                                                               {"CODIGO", "Código", 50},
                                                               {"NOME", "Descrição", 220},
                                                               {"NMARCA", "Marca", 90},
                                                               {"ESTOQUE", "Qt_Estoque", 70},
                                                               {"UNIDADE", "Unid", 36},
                                                               {"VALOR1", "Tabela 1", 70},
                                                               {table2, "Tabela 2", 70},
                                                               {"QTEMBALA", "Embalagem", 64},
                                                               {"ATUALIZA1", "Atualização", 74},
                                                               {"CODBARRA2", "Cod.Barras", 90},
                                                               {cost, "Custo", 70},
                                                               {"ETIQUETA", "Etq", 30},
                                                               {"DTCOMRA", "Dt.Compra", 74},
                                                               {"ATUALIZA1", "Atualização", 74},
                                                               {"PRECOTABELA", "PreçoTabela", 74},
                                                               {"CLASSIFICACAOFISCAL", "Clas.Fiscal", 80},
                                                               {"CEST", "CEST", 64},
                                                               {"ICMSCUPOM", "ICMS Cupom", 64},
                                                               {"NFOR", "Fornecedor", 140},
                                                               {"ICMSNF", "ICMS N.F.", 64},
                                                               {"PRECOMEDIO", "Imp.Aprox.", 64}};
  std::vector<forms::GridColumn> list;
  for (const auto& [field, title, width] : columns) {
    forms::GridColumn column;
    column.fieldName = field;
    column.title = title;
    column.width = width;
    list.push_back(std::move(column));
  }
  dbgrid1.setColumns(std::move(list));
}

// O043: "0" edits always, "1" never, "2" after "Editar", "3" after "Editar"
// and never the prices. Other values leave the buttons as they are.
void TFormproduto::applyEditGate(bool disablePanels) {
  const std::string rule = userFlag("O043");
  const std::initializer_list<forms::Button*> buttons{&btnedpro, &btnedpro1, &btnedpro2, &btnedpro3};
  if (rule == "1" || rule == "0" || rule == "2") {
    for (forms::Button* b : buttons) b->setEnabled(rule != "1");
    setPanelsEnabled(rule == "0");
  }
  if (!mayEditPrices()) Panel2.setEnabled(false);
  if (disablePanels) setPanelsEnabled(false);
}

// "3-Não editar preços" keeps the record's prices closed; every other value
// lets "Editar" of the Valores page open them.
bool TFormproduto::mayEditPrices() const { return userFlag("O043") != "3"; }

void TFormproduto::setPanelsEnabled(bool enabled) {
  Panel1.setEnabled(enabled);
  Panel2.setEnabled(enabled && mayEditPrices());
  Panel3.setEnabled(enabled);
}

// O001 shows the cost chain; O036 opens the margins and prices and, for a
// product nothing refers to yet, the code.
void TFormproduto::applyProductRights() {
  const bool cost = userFlag("O001") == "S";
  for (forms::Control* c : costControls_) c->setVisible(cost);
  const bool control = userFlag("O036") == "S";
  for (forms::Control* c : priceControls_)
    if (auto* edit = dynamic_cast<forms::DBEdit*>(c)) edit->setReadOnly(!control);
  dbcodigo.setReadOnly(!control || loadedCode_ == 0 || referenced(loadedCode_));
}

// The order of the list from the user's profile; a profile the staff window
// could not have written is pointed out first.
int TFormproduto::orderFromProfile() {
  const std::string profile = userFlag("O054");
  if (!orderProfileWellFormed(profile))
    session.app.dialogs().message("Verifique a opção 54 do perfil do usuário (Tab/Cad/Colaborador)");
  const std::optional<std::int64_t> n = core::wholeNumber(profile);
  return n && *n >= 0 && *n < kProductOrderCount ? static_cast<int>(*n) : 0;
}

// Work in progress is posted before the window closes; a post the database
// refuses is shown and dropped, so the window can always close.
void TFormproduto::FormCloseQuery(bool&) { codeAcceptable(); }

void TFormproduto::FormClose() {
  state.products.vprodescolhido = listedCode();
  state.products.vnomeprodescolhido =
      state.products.vprodescolhido ? qproduto.fieldByName("NOME").asString() : std::string();
  core::saveOnClose(session.app, dm().servicos);
  core::saveOnClose(session.app, product());
  for (db::Query* q : std::initializer_list<db::Query*>{
           &product(), &somaped,  &fornece, &nempresas, &unid,      &nmarca,        &qngrupo, &subpro,   &csosn,
           &ncontrole, &qproduto, &servico, &upre,      &reserva,   &achaitensorca, &qsto,    &qstt,     &qbci,
           &qbst,      &qclasse,  &qtipo,   &qstpis,    &qstcofins, &enquadraipi,   &qemb,    &testeque, &bkrest,
           &pesq_ped,  &qcpa,     &compra,  &saldos,    &cent,      &reservas,      &vdacliped, &vinculo})
    q->close();
  // The focus leaves its field now, with the product closed: the field's exit
  // checks must not run against another product.
  setActiveControl(nullptr);
}

void TFormproduto::frameprodutoChange() {
  if (!pricesPageAllowed()) return;
  const int row = qproduto.active() ? qproduto.recNo() : 0;
  applyEditGate(false);
  postProduct(PostFailure::Unsaved);
  if (listedCode() != 0) achapro();
  const int page = frameproduto.activePageIndex();
  if (page == kFiscais)
    pgfiscal.setActivePageIndex(0);
  else
    showPicture();
  if (page == kFiscais || page == kAlterarPrecos) reopenCodeLists();
  switch (page) {
    case kControle:
      if (qproduto.active()) qproduto.reopen();
      break;
    case kValores:
      try {
        if (product().active() && !product().isEmpty()) product().edit();
      } catch (const db::DbError&) {
      }
      break;
    case kAlterarPrecos:
      op11Cop.setChecked(false);
      BitBtn15Click();
      break;
    case kVendas:
    case kCompras:
    case kOrcCompra:
    case kDistrib:
    case kReservas:
    case kVdaCliente:
    case kVP:
    case kVS:
      if (!openConsultationPage(page)) return;
      break;
    case kSaidas:
      pgsaidas.setActivePageIndex(0);
      pfiltroservico.setVisible(true);
      servdata.clear();
      servlote.clear();
      btfiltrarClick();
      break;
    default:
      break;
  }
  dm().IB_TVKTAB.commitRetaining();
  if (qproduto.active()) qproduto.setRecNo(row);
}

}  // namespace lumenar::registrations
