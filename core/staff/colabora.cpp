/*
 * Runs the staff window over the data module's shared colabora dataset, with queries of its own
 * for the lookups and the dependent lists. The constructor sets the statements, has the pages
 * built and ties each event to its handler. Page changes and buttons first consult the current
 * user's flags, and changing page posts pending edits before dependent lists are opened. Closing
 * posts and commits, remembers the current collaborator, puts the shared list back to its
 * unfiltered form and reloads the login user.
 */
#include "core/staff/colabora.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/routines/text_routines.h"
#include "core/security/password.h"
#include "core/state.h"
#include "core/window_place.h"
#include "platform/db/dataset.h"
#include "platform/db/search_open.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

// These are page indexes of framecolabora and must keep the order in which its tab sheets are
// declared.
enum Page { kList = 0, kRecord = 1, kOccurrences = 2, kPermissions = 3, kClients = 4 };

// Pairs a text of the order combo with the column it sorts by; callers pass listaordem's text to
// clause().
const db::OrderBy& staffOrder() {
  static const db::OrderBy order{{"Nome", "nome"}, {"Endereco", "endereco"}, {"CPF", "cpf"}, {"Cod", "cod"}};
  return order;
}

// Each limit goes into both the LIKE clause and its parameter, so the two must change together.
constexpr std::size_t kNameChars = 50;  // VENDEDOR.NOME
constexpr std::size_t kCityChars = 30;  // VENDEDOR.CIDADE

// Does nothing on a closed or merely browsed dataset, so callers need not check the state first.
void postIfEditing(db::DataSet& ds) {
  if (ds.state() == db::DataSetState::Edit || ds.state() == db::DataSetState::Insert) ds.post();
}

// The join supplies the collaborator's name, and it drops occurrences whose collaborator has no
// row in VENDEDOR.
constexpr const char* kOccurrencesOfCollaborator =
    "select ocorrencias.*,vendedor.nome nomecola from ocorrencias,vendedor where "
    "ocorrencias.colaborador=vendedor.cod and ocorrencias.colaborador=:vcod and ocorrencias.tipo='Oco' "
    "order by ocorrencias.data,ocorrencias.colaborador,ocorrencias.obs";

}  // namespace

TFormcolabora::TFormcolabora(Session& s)
    : Form(s.app, "TFormcolabora"),
      session(s),
      tipo(s.conexao.IB_TVKTAB, "tipo"),
      listacolabora(s.conexao.IB_TVKTAB, "listacolabora"),
      ocorre(s.conexao.IB_TVKTAB, "ocorre"),
      clientesvda(s.conexao.IB_TVKTAB, "clientesvda"),
      qlistaempresa(s.conexao.IB_TVKTAB, "qlistaempresa"),
      sele(s.conexao.IB_TVKTAB, "sele") {
  // 'Tvd' is the same mark that lfuncaoClick() puts in vtipomotivo before opening the code table.
  tipo.setSql("select * from  CANCELAMOTIVO where tipo='Tvd' order by nome");
  listacolabora.setSql("select * from vendedor order by nome");
  // Needs :vvend, so it is opened on entering the clients page and not in FormShow().
  clientesvda.setSql("select * from clientes where clientes.vendedor=:vvend order by clientes.nome");
  qlistaempresa.setSql("select codigo, nome from empresa order by nome");

  setCaption("Tabela de Colaboradores / Representantes");
  setBounds(0, 190, 800, 415);
  framecolabora.setBounds(0, 0, 792, 388);
  designCollaboratorsPage();
  designRecordPage();
  designOccurrencesPage();
  designPermissionPages();
  designClientsPage();

  OnShow = [this] { FormShow(); };
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  framecolabora.OnChange = [this] { framecolaboraChange(); };
  oppermissao.OnChange = [this] { oppermissaoChange(); };
  btconsultar.OnClick = [this] { btconsultarClick(); };
  btnovo.OnClick = [this] { btnovoClick(); };
  bteditar.OnClick = [this] { bteditarClick(); };
  btconsultareg.OnClick = [this] { bteditarClick(); };
  btexcluir.OnClick = [this] { btexcluirClick(); };
  btlistagem.OnClick = [this] { btlistagemClick(); };
  btcinterna.OnClick = [this] { btcinternaClick(); };
  btcomissao.OnClick = [this] { btcomissaoClick(); };
  btatcomis.OnClick = [this] { btatcomisClick(); };
  btsair.OnClick = [this] { btsairClick(); };
  dbcpf.OnExit = [this] { dbcpfExit(); };
  edsenhacad.OnExit = [this] { edsenhacadExit(); };
  lfuncao.OnClick = [this] { lfuncaoClick(); };
  btperiodo.OnClick = [this] { btperiodoClick(); };
  gridocorre.OnCellClick = [this](const forms::GridColumn&) { gridocorreCellClick(); };
  bteditaoco.OnClick = [this] { bteditaocoClick(); };
  btnovooco.OnClick = [this] { btnovoocoClick(); };
  btokoco.OnClick = [this] { btokocoClick(); };
  btexcluioco.OnClick = [this] { btexcluiocoClick(); };
  btimprimeoco.OnClick = [this] { btimprimeocoClick(); };
  btrecibo.OnClick = [this] { btreciboClick(); };
  btsairoco.OnClick = [this] { framecolabora.setActivePageIndex(kList); };
}

// Size, place and first page are set once per showing: activation also
// follows every modal window this one opens (previews, the code tables), and
// must not throw the user back to the first page.
void TFormcolabora::FormShow() {
  placeBesideMenu(*this);
  framecolabora.setActivePageIndex(kList);
  oppermissao.setActivePageIndex(0);
  // An already open query is left alone, so a search in the shared list survives. The cast gives
  // the list's pointers one common type.
  for (db::Query* q : {static_cast<db::Query*>(&session.conexao.colabora), &listacolabora, &tipo, &qlistaempresa})
    if (!q->active()) q->open();
  db::Query& user = session.frmfuncoes->fusuario;
  if (user.active()) loginUser_ = user.fieldByName("COD").asInt64();
}

// These buttons need an explicit "S": a missing or empty flag disables them, whereas the page
// checks refuse only on "N".
void TFormcolabora::FormActivate() {
  btnovo.setEnabled(userFlag("O025") == "S");
  btexcluir.setEnabled(userFlag("O002") == "S");
  btcomissao.setEnabled(userFlag("O042") == "S");
  btatcomis.setEnabled(userFlag("O036") == "S");
}

void TFormcolabora::FormClose() {
  Tconexao& dm = session.conexao;
  postPendingStaff();
  postIfEditing(dm.ocorrencia);
  dm.IB_TVKTAB.commitRetaining();
  // Read before colabora is closed below, since the reopened list no longer stands on the user's
  // row.
  chosen_.reset();
  if (dm.colabora.active() && !dm.colabora.isEmpty())
    chosen_ = Chosen{dm.colabora.fieldByName("COD").asInt64(), dm.colabora.fieldByName("NOME").asString()};
  dm.colabora.close();
  // The pattern matches any name that is not null, so neither the name search nor the city filter
  // outlives the window; only the chosen order does.
  dm.colabora.setSql("select * from vendedor where upper(nome) LIKE " + db::quote("%%%") +
                     staffOrder().clause(listaordem.text()));
  dm.colabora.open();
  session.frmfuncoes->fusuario.reopen();
  // Zero means that no user was loaded when the window was shown.
  if (loginUser_ != 0) session.frmfuncoes->LoadUserByCode(loginUser_);
}

// With no open user query or no such column the result is "", which fails the tests for "S" and
// also those for "N".
std::string TFormcolabora::userFlag(std::string_view column) const {
  db::Query& user = session.frmfuncoes->fusuario;
  if (!user.active()) return {};
  const db::Field* f = user.findField(column);
  return f ? f->asString() : std::string();
}

bool TFormcolabora::isCurrentUserRow() const {
  db::Query& user = session.frmfuncoes->fusuario;
  db::DataSet& staff = session.conexao.colabora;
  return user.active() && !user.isEmpty() && staff.active() && !staff.isEmpty() &&
         staff.fieldByName("COD").asInt64() == user.fieldByName("COD").asInt64();
}

std::int64_t TFormcolabora::staffCode() const {
  db::DataSet& staff = session.conexao.colabora;
  return staff.active() ? staff.fieldByName("COD").asInt64() : 0;
}

void TFormcolabora::refuse() {
  session.app.dialogs().message("Opção não permitida");
  framecolabora.setActivePageIndex(kList);
}

// Emptied on every call, so a password typed for one record cannot be hashed into another.
void TFormcolabora::showPasswordField(bool show) {
  edsenhacad.clear();
  lsenhacad.setVisible(show);
  edsenhacad.setVisible(show);
}

void TFormcolabora::postPendingStaff() { postIfEditing(session.conexao.colabora); }

// Reuses the one statement: the text is set first because the parameters belong to it. Nothing is
// committed here.
void TFormcolabora::exec(std::string_view sql, const db::NamedValues& params) {
  sele.close();
  sele.sql().setText(sql);
  for (const auto& [name, value] : params) sele.paramByName(name).setValue(value);
  sele.execQuery();
}

void TFormcolabora::framecolaboraChange() {
  // Posted even when the page is then refused, so typed data is kept either way.
  postPendingStaff();
  const int page = framecolabora.activePageIndex();
  if ((page == kRecord && userFlag("O010") == "N") || (page == kOccurrences && userFlag("O026") == "N") ||
      (page == kPermissions && userFlag("O025") == "N")) {
    refuse();
    return;
  }
  showPasswordField(isCurrentUserRow() || userFlag("O025") == "S");
  oppermissao.setActivePageIndex(0);
  if (page == kOccurrences) {
    ocorre.close();
    // The whole statement is set again, not just its parameter, so each entry to the page starts
    // from the collaborator's full list.
    ocorre.setSql(kOccurrencesOfCollaborator);
    ocorre.setParam("vcod", staffCode());
    ocorre.open();
  } else if (page == kClients) {
    clientesvda.close();
    clientesvda.setParam("vvend", staffCode());
    clientesvda.open();
  }
}

void TFormcolabora::oppermissaoChange() {
  // Must come before the reopening, or the user's flags would be read without the change just
  // made.
  postPendingStaff();
  session.frmfuncoes->fusuario.reopen();
}

void TFormcolabora::btconsultarClick() {
  db::DataSet& staff = session.conexao.colabora;
  // Typed "%" and "_" are letters; the list is shared, so a refused search leaves it as it was.
  std::string sql = "select * from vendedor where upper(nome)" + db::likeClause("vnome", kNameChars);
  db::NamedValues params{{"vnome", db::likeParameter(editpesquisa.text(), true, kNameChars)}};
  const std::string city = listacidade.text();
  // The condition and its parameter are added together; without a city neither is present.
  if (!city.empty()) {
    sql += " and cidade" + db::likeClause("vcidade", kCityChars);
    params.emplace_back("vcidade", db::likeParameter(city, true, kCityChars, false));
  }
  db::openReplacing(staff, sql + staffOrder().clause(listaordem.text()), params);
}

void TFormcolabora::btnovoClick() {
  session.conexao.colabora.insert();
  framecolabora.setActivePageIndex(kRecord);
  showPasswordField(true);
  dbnome.setFocus();
}

void TFormcolabora::bteditarClick() {
  showPasswordField(isCurrentUserRow());
  if (userFlag("O010") != "N")
    framecolabora.setActivePageIndex(kRecord);
  else
    refuse();
}

// Nobody deletes himself, nor the last collaborator who administers users:
// the shop would be left without a way to its own user administration.
void TFormcolabora::btexcluirClick() {
  // Posted first so that the O025 test and the count below see the row as edited.
  postPendingStaff();
  forms::Dialogs& dialogs = session.app.dialogs();
  db::DataSet& staff = session.conexao.colabora;
  if (!staff.active() || staff.isEmpty()) return;
  const std::int64_t cod = staff.fieldByName("COD").asInt64();
  if (cod == loginUser_) {
    dialogs.message("Não é possível excluir o usuário que está usando o sistema.");
    return;
  }
  // Counts the administrators other than this row. If 7 and 9 both have "S", deleting 7 counts one
  // and goes on; if only 7 has it, the count is zero and the deletion is refused.
  if (staff.fieldByName("O025").asString() == "S" &&
      db::toInt64(db::selectValue(session.conexao.IB_TVKTAB,
                                  "select count(*) from vendedor where o025 = 'S' and cod <> :c", {{"c", cod}})) == 0) {
    dialogs.message("Não é possível excluir o último usuário com acesso ao controle de usuários (opção 025).");
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  // Becomes durable with the commit in FormClose().
  staff.remove();
}

void TFormcolabora::btsairClick() { close(); }

// The typed password never reaches the column: only its hash does, when the
// edit is left, and the edit is emptied at once.
void TFormcolabora::edsenhacadExit() {
  const std::string typed = edsenhacad.text();
  // Leaving the edit empty keeps the present password.
  if (typed.empty()) return;
  edsenhacad.clear();
  db::DataSet& staff = session.conexao.colabora;
  if (!staff.active()) return;
  // A record being inserted stays in that state and takes the hash with its other fields; the post
  // comes later.
  if (staff.state() == db::DataSetState::Browse) staff.edit();
  staff.fieldByName("SENHA").setAsString(security::hashPassword(typed));
}

void TFormcolabora::dbcpfExit() {
  db::DataSet& staff = session.conexao.colabora;
  if (!staff.active() || staff.isEmpty()) return;
  postPendingStaff();
  const std::string digits = DigitsOnly(staff.fieldByName("CPF").asString());
  // Drops the two check digits: 11 digits leave 9, treated as a CPF, and 14 leave 12, a CNPJ. The
  // size test keeps the unsigned subtraction from wrapping on fewer than two digits.
  const std::string base = digits.substr(0, digits.size() < 2 ? 0 : digits.size() - 2);
  const std::string kind = base.size() < 10 ? "CPF" : "CNPJ";
  forms::Dialogs& dialogs = session.app.dialogs();
  // The check digits are worked out again from the base, and the result is compared with the whole
  // number typed.
  if (CpfCnpjCheckDigits(base, [&](const std::string& text) { dialogs.message(text); }) == digits) return;
  // Focus moves are posted: this runs while the focus is leaving the field.
  if (dialogs.confirm(kind + " inválido !!! Digitar novamente ?")) {
    session.app.post([this] { dbcpf.setFocus(); });
    return;
  }
  // Declining to retype empties the field. The row was posted above, so it has to be put back into
  // edit first.
  staff.edit();
  staff.fieldByName("CPF").clear();
  staff.post();
  session.app.post([this] { dbrg.setFocus(); });
}

void TFormcolabora::lfuncaoClick() {
  if (forms::Form* codes = session.app.findForm("TFormmotivo")) {
    codes->setCaption("Classificação de colaboradores");
    session.state.vtipomotivo = "Tvd";
    codes->showModal();
  }
  // Reopened after the modal window returns, so functions added or renamed there appear in the
  // lookup.
  tipo.close();
  tipo.open();
}

}  // namespace lumenar::core
