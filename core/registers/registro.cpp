// The small registrations' life and common buttons: activation, the search,
// the record page and its save, and the close that restores the dataset.
#include "core/registers/registro.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "core/window_place.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/sql_text.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"

namespace lumenar::core {
namespace {

constexpr std::size_t kNameLength = 50;
constexpr int kGeral = 2;
constexpr const char* kTypeLetters[] = {"D", "R", ""};

std::string orderColumns(const RegisterTraits& traits, std::string_view caption) {
  for (const OrderChoice& o : traits.orders)
    if (caption == o.caption) return o.columns;
  return traits.orders.front().columns;
}

}  // namespace

TFormregistro::TFormregistro(Session& s, const RegisterTraits& t) : Form(s.app, t.formName), session(s), traits(t) {
  design();
  designRecord();
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  paginas.OnChange = [this] { paginasChange(); };
  btconsultar.OnClick = [this] { pesquisa(); };
  btnovo.OnClick = [this] { btnovoClick(); };
  bteditar.OnClick = [this] { bteditarClick(); };
  btconsulta.OnClick = [this] { btconsultaClick(); };
  btok.OnClick = [this] { btokClick(); };
  btexcluir.OnClick = [this] { btexcluirClick(); };
  btaplicar.OnClick = [this] { btaplicarClick(); };
  btsair.OnClick = [this] { btsairClick(); };
  gridlista.OnDblClick = [this] { gridlistaDblClick(); };
}

db::DataSet& TFormregistro::dataset() { return session.conexao.*traits.dataset; }

bool TFormregistro::userMay(std::string_view flag) const {
  return session.frmfuncoes && session.frmfuncoes->UserFlag(flag) == "S";
}

std::int64_t TFormregistro::currentCode() {
  db::DataSet& d = dataset();
  return d.active() && !d.isEmpty() ? d.fieldByName("CODIGO").asInt64() : 0;
}

bool TFormregistro::post() {
  try {
    postPending(dataset());
  } catch (const db::DbError& e) {
    session.app.dialogs().showException(e);
    return false;
  }
  return true;
}

void TFormregistro::FormShow() { prepared_ = false; }

// Once per showing: the windows this one opens must not reset it when they close.
void TFormregistro::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  Tconexao& dm = session.conexao;
  placeBesideMenu(*this);
  paginas.setActivePage(&tscontroles);
  db::DataSet& d = dataset();
  if (!d.active()) d.open();
  btexcluir.setEnabled(userMay("O002"));
  if (traits.kind == RegisterKind::Subgrupo) editpesquisa.clear();
  if (traits.kind == RegisterKind::Ctagpo && !dm.grupocta.active()) dm.grupocta.open();
  if (traits.kind == RegisterKind::Gposub) {
    const std::pair<db::DataSet*, const char*> lists[] = {
        {&dm.ctagrupo, "select * from contagpo order by contagpo.nome"},
        {&dm.grupocta, "select * from grupocta order by grupocta.nome"}};
    for (const auto& [list, sql] : lists) {
      list->close();
      list->setSql(sql);
      list->open();
    }
  }
  if (traits.kind == RegisterKind::Transportadora)
    for (db::Query* list : {session.clients.cidades, session.clients.dUF})
      if (list) list->reopen();
  editpesquisa.setFocus();
}

bool TFormregistro::pesquisa() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!forms::searchTextAccepted(dialogs, session.conexao.TVKTAB, editpesquisa.text())) return false;
  const char* name = traits.upperCase ? "upper(nome)" : "nome";
  const std::string like = " like cast(:vnome as varchar(60)) escape '\\'";
  std::string where = std::string(name) + like;
  if (traits.searchTradeName) where = "(" + where + " or upper(fantasia)" + like + ")";
  db::NamedValues params{{"vnome", db::likeParameter(editpesquisa.text(), true, kNameLength,
                                                     traits.upperCase)}};
  const int type = tipo.itemIndex() < 0 ? kGeral : tipo.itemIndex();
  if (traits.typeFilter == TypeFilter::Like) {
    where += " and dr like cast(:vdr as varchar(3))";
    params.emplace_back("vdr", std::string("%") + kTypeLetters[type] + "%");
  } else if (traits.typeFilter == TypeFilter::Equal && type != kGeral) {
    where += " and dr=:vdr";
    params.emplace_back("vdr", std::string(kTypeLetters[type]));
  }
  db::DataSet& d = dataset();
  if (!post()) return false;
  try {
    d.close();
    d.setSql("select * from " + std::string(traits.table) + " where " + where + " order by " +
             orderColumns(traits, listaordem.text()));
    for (const auto& [param, value] : params) d.paramByName(param).setValue(value);
    d.open();
  } catch (const db::DbError& e) {
    dialogs.showException(e);
    return false;
  }
  return true;
}

void TFormregistro::showRecord(bool focusName) {
  paginas.setActivePage(&tsregistro);
  forms::Control* target = focusName ? findControl("dbNOME") : &btok;
  if (target) target->setFocus();
}

void TFormregistro::paginasChange() {
  if (!post()) paginas.setActivePage(&tsregistro);
}

void TFormregistro::btnovoClick() {
  db::DataSet& d = dataset();
  if (!post()) return;
  if (!d.active()) d.open();
  d.insert();
  if (traits.newExpense) d.fieldByName("DR").setAsString("D");
  showRecord(true);
}

void TFormregistro::bteditarClick() {
  if (currentCode() == 0) {
    session.app.dialogs().message("Nenhum registro listado.");
    return;
  }
  showRecord(true);
}

void TFormregistro::btconsultaClick() {
  if (currentCode() == 0) return;
  showRecord(false);
}

void TFormregistro::btokClick() {
  if (traits.kind == RegisterKind::Transportadora) {
    saveCarrier();
    return;
  }
  if (!post()) return;
  paginas.setActivePage(&tscontroles);
}

void TFormregistro::btsairClick() { close(); }

// A refused post is shown and keeps the window open with the row in edit.
void TFormregistro::FormCloseQuery(bool& canClose) {
  if (!post()) canClose = false;
}

void TFormregistro::FormClose() {
  db::DataSet& d = dataset();
  session.conexao.IB_TVKTAB.commitRetaining();
  const std::string design = session.conexao.designSql(d);
  if (design.empty() || d.sql().text() == design) return;
  const bool wasOpen = d.active();
  d.close();
  d.setSql(design);
  if (wasOpen) d.open();
}

void TFormregistro::openLinked(const std::function<void()>& opener, db::DataSet& list, const char* sql) {
  if (!openWindow(session, opener)) return;
  list.close();
  list.setSql(sql);
  list.open();
}

}  // namespace lumenar::core
