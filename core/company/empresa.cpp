#include "core/company/empresa.h"

#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "core/window_place.h"
#include "core/motivo/code_table_call.h"
#include "core/state.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {

TFormempresa::TFormempresa(Session& s)
    : Form(s.app, "TFormempresa"),
      session(s),
      cliente(s.conexao.IB_TVKTAB, "cliente"),
      pagtos(s.conexao.IB_TVKTAB, "pagtos"),
      consultas(s.conexao.IB_TVKTAB, "consultas"),
      consulta2(s.conexao.IB_TVKTAB, "consulta2"),
      cidades(s.conexao.IB_TVKTAB, "cidades"),
      dUF(s.conexao.IB_TVKTAB, "dUF"),
      Tipoform(tsconfig3, "Tipoform", s.app.dialogs()) {
  cliente.setSql("select codigo, nome from clientes order by nome");
  pagtos.setSql("select * from condpagto order by nome");
  consultas.setSql("select * from cancelamotivo where cancelamotivo.tipo=:vtipo order by nome");
  consulta2.setSql("select * from cancelamotivo where cancelamotivo.tipo=:vtipo order by nome");
  layout();

  OnShow = [this] { FormShow(); };
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  pgempresa.OnChange = [this] { pgempresaChange(); };
  btnovo.OnClick = [this] { btnovoClick(); };
  btexcluir.OnClick = [this] { btexcluirClick(); };
  aplica.OnClick = [this] { aplicaClick(); };
  btsair.OnClick = [this] { btsairClick(); };
  btcertificado.OnClick = [this] { btcertificadoClick(); };
  btserie.OnClick = [this] { btserieClick(); };
  btsat1.OnClick = [this] { btsat1Click(); };
  btsat2.OnClick = [this] { btsat2Click(); };
  lcidade->OnClick = [this] { lcidadeClick(); };
  lestado->OnClick = [this] { lestadoClick(); };
  lregime->OnClick = [this] { lregimeClick(); };
  ltipoempresa->OnClick = [this] { ltipoempresaClick(); };
}

TFormempresa::~TFormempresa() = default;

forms::Control* TFormempresa::fieldControl(std::string_view column) const {
  return findControl("db" + std::string(column));
}

SecretField* TFormempresa::secret(std::string_view column) const {
  for (const auto& s : secrets_)
    if (s && s->column() == column) return s.get();
  return nullptr;
}

bool TFormempresa::userMay(std::string_view flag) const {
  return session.frmfuncoes && session.frmfuncoes->UserFlag(flag) == "S";
}

// The clients window owns these lists; the window's own queries stand in for
// them with the same texts until it is wired here.
// The city and state picks share the clients window's lists, so a city added
// there shows here at once; the window's own lists serve where the clients
// window is not created (the core alone, in its tests).
TFormempresa::CodeLists TFormempresa::codeLists() {
  if (session.clients.qcidades && session.clients.qestado) return {*session.clients.qcidades, *session.clients.qestado};
  return {dcidades, ddUF};
}

void TFormempresa::reopenCities() {
  db::Query& list = *codeLists().cities.dataSet();
  list.close();
  list.setSql("select * from cancelamotivo where tipo='Cid' order by nome");
  list.open();
}

void TFormempresa::reopenStates() {
  db::Query& list = *codeLists().states.dataSet();
  list.close();
  list.setSql("select * from cancelamotivo where tipo=:vtipo order by nome");
  list.paramByName("vtipo").setAsString("Est");
  list.open();
}

void TFormempresa::reopenConsultas(std::string_view tipo) {
  consultas.close();
  consultas.paramByName("vtipo").setAsString(tipo);
  consultas.open();
}

// A database without company types gets the two the fiscal desk knows.
void TFormempresa::ensureCompanyTypes() {
  consulta2.close();
  consulta2.paramByName("vtipo").setAsString("Tem");
  consulta2.open();
  if (!consulta2.isEmpty()) return;
  for (const char* name : {"1-Industria", "2-Comércio"})
    db::execute(session.conexao.IB_TVKTAB,
                "insert into cancelamotivo (codigo, tipo, nome) values (gen_id(cancelamotivo, 1), 'Tem', :vnome)",
                {{"vnome", std::string(name)}});
  session.conexao.IB_TVKTAB.commitRetaining();
  consulta2.reopen();
}

void TFormempresa::FormShow() { prepared_ = false; }

// Once per showing: coming back from the code tables or a file box must not
// throw the user back to the first page.
void TFormempresa::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  pgempresa.setActivePage(&tsempresa);
  pgsat.setActivePage(&tssat1);
  placeBesideMenu(*this);
  ensureCompanyTypes();
  if (!session.conexao.empresa.active()) session.conexao.empresa.open();
  const CodeLists lists = codeLists();
  if (auto* city = dynamic_cast<forms::DBLookupComboBox*>(fieldControl("CIDADE"))) city->setListSource(&lists.cities);
  if (auto* state = dynamic_cast<forms::DBLookupComboBox*>(fieldControl("ESTADO"))) state->setListSource(&lists.states);
  reopenStates();
  reopenCities();

  const bool guarded = userMay("O036");
  for (const char* column : {"CONCLUIENTRE", "CANCELAPED", "ENTREGA"}) fieldControl(column)->setEnabled(guarded);
  findControl("lENTREGA")->setEnabled(guarded);
  for (const auto& s : secrets_)
    if (s) s->setEditable(guarded);
  btexcluir.setEnabled(userMay("O002"));
}

void TFormempresa::pgempresaChange() {
  for (db::Query* list : {&cliente, &pagtos})
    if (!list->active()) list->open();
  reopenConsultas(pgempresa.activePage() == &tsconfig1 ? "Cst" : "Spc");
}

void TFormempresa::btnovoClick() {
  session.conexao.empresa.insert();
  rememberLoginCompanyRow(session.conexao, session.state);
  pgempresa.setActivePage(&tsempresa);
  fieldControl("NOME")->setFocus();
}

// A company's rows hang on it everywhere: deleting it takes the right to
// delete registrations.
void TFormempresa::btexcluirClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::DataSet& empresa = session.conexao.empresa;
  if (!userMay("O002")) {
    dialogs.message("Opção não permitida");
    return;
  }
  if (empresa.isEmpty()) return;
  if (empresa.fieldByName("CODIGO").asInt64() == session.state.loginCompanyCode) {
    dialogs.message("A empresa em uso nesta sessão não pode ser excluída");
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  empresa.remove();
  rememberLoginCompanyRow(session.conexao, session.state);
}

void TFormempresa::aplicaClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!dialogs.confirm("Deseja realmente atualizar todos as empresas dos produtos ?")) return;
  postPending(session.conexao.empresa);
  session.conexao.sele.run("update produtos set produtos.empresa=:vemp",
                           {{"vemp", session.conexao.empresa.fieldByName("CODIGO").asInt64()}});
  dialogs.message("Empresa atualizado");
}

void TFormempresa::btsairClick() {
  postPending(session.conexao.empresa);
  close();
}

void TFormempresa::FormClose(forms::CloseAction&) {
  saveOnClose(session.app, session.conexao.empresa);
  gotoLoginCompany(session.conexao, session.state);
  aplica.setEnabled(false);
}

void TFormempresa::lcidadeClick() {
  showCodeTable(session, "Cadastros de Cidades", "Cid", CodeTableExtra::ShortNames);
  reopenCities();
}

void TFormempresa::lestadoClick() {
  showCodeTable(session, "Cadastros de Estados", "Est");
  reopenStates();
}

void TFormempresa::lregimeClick() {
  showCodeTable(session, "Regime tributário da empresa", "Cst");
  reopenConsultas("Cst");
}

void TFormempresa::ltipoempresaClick() {
  showCodeTable(session, "Tipo de empresa", "Tem");
  consulta2.reopen();
}

}  // namespace lumenar::core
