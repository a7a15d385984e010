/*
 * Runs the payment conditions window over the shared Condpagto dataset. The constructor builds the
 * pages and wires the handlers, and the first activation of a showing reloads the full list. A
 * page change posts pending edits and reruns the exit rules, so that the enabled controls fit the
 * current row. A new condition takes codes over from the row that was current. Saving and leaving
 * go through commit, while closing uses saveOnClose.
 */
#include "core/conditions/condpag.h"

#include <string>

#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "core/layout/whole_number_edit.h"
#include "core/window_place.h"
#include "platform/db/search_open.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

constexpr const char* kConditions = "select * from CONDPAGTO order by nome";

// The first text of each pair must match an item of the ordem combo, whose text btconsultarClick
// passes to clause().
const db::OrderBy& conditionOrder() {
  static const db::OrderBy order{{"Nome", "nome"}, {"Natureza", "natureza"}, {"Codigo", "codigo"}};
  return order;
}

// What a new condition takes from the one that was current.
constexpr const char* kCopiedColumns[] = {
    "GRUPO", "CONTA", "SUBCONTA", "BANCO",    "CARTEIRA", "OPERACAOFISCAL", "OPERACAOFISCALFORA",
    "ICMS1", "ICMS2", "ICMS3",    "NATUREZA", "ESTADO1",  "ESTADO2",        "ESTADO3"};

// OPPAG05 and OPPAG06 are absent here because btnovoClick fills them from the company's
// DESTACAICMS.
constexpr std::pair<const char*, const char*> kNewDefaults[] = {
    {"PPV", "N"},      {"BLOQUEADO", "N"}, {"GERACONTABIL", "S"}, {"DESTACAJUROS", "N"}, {"MOVESTOQUE", "S"},
    {"IGVENCTO", "N"}, {"IGITENS", "N"},   {"SOVALORICM", "N"},   {"RECEITA", "S"},      {"TRANSFERE", "N"},
    {"OPPAG01", "N"},  {"OPPAG02", "N"},   {"OPPAG03", "N"},      {"OPPAG04", "N"}};

}  // namespace

TFormcondpag::TFormcondpag(Session& s)
    : Form(s.app, "TFormcondpag"), session(s), contas(s.conexao.IB_TVKTAB, "contas") {
  contas.setSql("select * from contarec where contarec.condpagto=:vcod");
  // The design calls must come before the handlers are wired: the loops below find controls by
  // name and use the pointer at once, so a column without a control would be a null dereference.
  designList();
  designConditionPage();
  designSettingsPage();

  OnShow = [this] { FormShow(); };
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  framecondpagto.OnChanging = [this](bool& allow) { framecondpagtoChanging(allow); };
  btconsultar.OnClick = [this] { btconsultarClick(); };
  btnovo.OnClick = [this] { btnovoClick(); };
  bteditar.OnClick = [this] { bteditarClick(); };
  btexcluir.OnClick = [this] { btexcluirClick(); };
  btsair.OnClick = [this] { btsairClick(); };
  btsalvar1.OnClick = [this] { btsalvarClick(); };
  btsalvar2.OnClick = [this] { btsalvarClick(); };
  for (const char* column : {"PARCELAS", "CODIGO"}) fieldControl(column)->OnExit = [this] { parcelasExit(); };
  for (const char* column : {"PPV", "OPPAG01", "OPPAG02", "OPPAG05", "OPPAG06"})
    fieldControl(column)->OnExit = [this] { entradaExit(); };
  diasem.OnClick = [this] { diasemClick(); };
  memoformas.OnDblClick = [this] { memoformasDblClick(); };
  btassociar1.OnClick = [this] { associarClick("NASSTRIBUTO"); };
  btassociar2.OnClick = [this] { associarClick("NASSTRIBUTO1"); };
}

// The "db" name wins when both exist. The result is null when neither does, and callers in this
// class use it without a test.
forms::Control* TFormcondpag::fieldControl(std::string_view column) const {
  if (forms::Control* c = findControl("db" + std::string(column))) return c;
  return findControl("chk" + std::string(column));
}

// Without a functions window in the session the answer is no, so the rights it guards stay off.
bool TFormcondpag::userMay(std::string_view flag) const {
  return session.frmfuncoes && session.frmfuncoes->UserFlag(flag) == "S";
}

void TFormcondpag::FormShow() { prepared_ = false; }

// Once per showing: the windows this one opens (cost centres, message boxes)
// must not reset the page the user is on when they close.
void TFormcondpag::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  Tconexao& dm = session.conexao;
  btexcluir.setEnabled(userMay("O002"));
  placeBesideMenu(*this);
  framecondpagto.setActivePage(&tscontroles);
  // A search replaces the SQL of this shared query, so each showing puts the full list back before
  // opening it.
  dm.Condpagto.close();
  dm.Condpagto.setSql(kConditions);
  dm.Condpagto.open();
  for (db::Query* list : {&dm.grupocta, &dm.ctagrupo, &dm.subctagrupo, &dm.banco, &dm.carteira})
    if (!list->active()) list->open();
  // A condition that stops moving stock is operation control, as "Status" is.
  fieldControl("MOVESTOQUE")->setEnabled(userMay("O036"));
  gotoLoginCompany(dm, session.state);
  pgportador.setActivePage(&tsportador1);
}

void TFormcondpag::commit() {
  // Pending edits have to be posted first, or the commit would not include them.
  postPending(session.conexao.Condpagto);
  session.conexao.IB_TVKTAB.commitRetaining();
}

// Leaves the allow flag as it came, so this handler does not refuse a page change itself.
void TFormcondpag::framecondpagtoChanging(bool&) {
  postPending(session.conexao.Condpagto);
  pgcfop.setActivePage(&tscfop);
  dbBLOQUEADO.setEnabled(userMay("O036"));
  db::DataSet& cond = session.conexao.Condpagto;
  // DIASEM is shown only while OPPAG01 is "S"; otherwise the combo is blank, even if the column
  // holds a day.
  const bool weekday = cond.active() && !cond.isEmpty() && cond.fieldByName("OPPAG01").asString() == "S";
  diasem.setText(weekday ? cond.fieldByName("DIASEM").asString() : std::string());
  parcelasExit();
  entradaExit();
}

void TFormcondpag::btconsultarClick() {
  if (ordem.text().empty()) {
    session.app.dialogs().message("Defina a ordem de apresentação");
    return;
  }
  // The conditions list is shared with the sales and cash windows: a search
  // the database refuses leaves it as it was. Typed "%" and "_" are letters.
  constexpr std::size_t kNameChars = 50;  // CONDPAGTO.NOME
  db::openReplacing(session.conexao.Condpagto,
                    "select * from condpagto where nome" + db::likeClause("vnome", kNameChars) +
                        conditionOrder().clause(ordem.text()),
                    {{"vnome", db::likeParameter(pesquisa.text(), true, kNameChars, false)}});
}

void TFormcondpag::btnovoClick() {
  Tconexao& dm = session.conexao;
  db::DataSet& cond = dm.Condpagto;
  postPending(cond);
  std::vector<db::Value> copied;
  // The values are read before insert(), because afterwards the fields belong to the new row. With
  // an empty list, null values are collected, which keeps the positions in step with
  // kCopiedColumns for the loop that writes them back.
  for (const char* column : kCopiedColumns)
    copied.push_back(cond.isEmpty() ? db::Value{} : cond.fieldByName(column).value());
  gotoLoginCompany(dm, session.state);
  const std::string destaca = dm.empresa.isEmpty() ? std::string() : dm.empresa.fieldByName("DESTACAICMS").asString();

  cond.insert();
  cond.fieldByName("PARCELAS").setAsInteger(1);
  for (const auto& [column, value] : kNewDefaults) cond.fieldByName(column).setAsString(value);
  cond.fieldByName("OPPAG05").setAsString(destaca);
  cond.fieldByName("OPPAG06").setAsString(destaca);
  for (std::size_t i = 0; i < std::size(kCopiedColumns); ++i) cond.fieldByName(kCopiedColumns[i]).setValue(copied[i]);
  framecondpagto.setActivePage(&tscondicoes);
  fieldControl("NOME")->setFocus();
}

void TFormcondpag::bteditarClick() {
  framecondpagto.setActivePage(&tscondicoes);
  fieldControl("NOME")->setFocus();
}

void TFormcondpag::btsalvarClick() { commit(); }

void TFormcondpag::btsairClick() {
  commit();
  close();
}

void TFormcondpag::FormClose(forms::CloseAction&) { saveOnClose(session.app, session.conexao.Condpagto); }

// "Com entrada" needs at least two instalments.
void TFormcondpag::parcelasExit() {
  db::DataSet& cond = session.conexao.Condpagto;
  const bool instalments = cond.active() && !cond.isEmpty() && cond.fieldByName("PARCELAS").asInt64() >= 2;
  fieldControl("PPV")->setEnabled(instalments);
}

// A down payment is due at the sale: the first instalment's days are 0.
void TFormcondpag::entradaExit() {
  db::DataSet& cond = session.conexao.Condpagto;
  const bool entrada = cond.active() && !cond.isEmpty() && cond.fieldByName("PPV").asString() == "S";
  // The test for 0 matters because this also runs on page changes: without it, merely looking at a
  // condition with a down payment would put the record into edit mode.
  if (entrada && cond.fieldByName("DIAS1PAGTO").asInt64() != 0) {
    cond.edit();
    cond.fieldByName("DIAS1PAGTO").setAsInteger(0);
  }
  fieldControl("DIAS1PAGTO")->setEnabled(!entrada);
}

// The combo is not bound to the dataset, so the chosen day is written into the record here.
void TFormcondpag::diasemClick() {
  db::DataSet& cond = session.conexao.Condpagto;
  if (!cond.active()) return;
  cond.edit();
  cond.fieldByName("DIASEM").setAsString(diasem.text());
}

// page counts from 0, so page 1 clears BANCO2 and CARTEIRA2. Page 0 must not be passed: the first
// portfolio's columns have no number, and its tab has no delete button.
void TFormcondpag::excluiportadorClick(int page) {
  db::DataSet& cond = session.conexao.Condpagto;
  if (!cond.active() || cond.isEmpty()) return;
  const std::string n = std::to_string(page + 1);
  cond.edit();
  cond.fieldByName("BANCO" + n).clear();
  cond.fieldByName("CARTEIRA" + n).clear();
}

void TFormcondpag::lformapagtoClick() {
  memoformas.setBounds(64, 88, memoformas.width(), memoformas.height());
  memoformas.setVisible(true);
}

void TFormcondpag::memoformasDblClick() { memoformas.setVisible(false); }

void TFormcondpag::openLinked(const std::function<void()>& opener, db::Query& list) {
  // The lookup list is reopened only when openWindow returns true, so that rows changed in the
  // other window show up here.
  if (openWindow(session, opener)) list.reopen();
}

void TFormcondpag::associarClick(std::string_view column) {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::DataSet& cond = session.conexao.Condpagto;
  const std::string shown = fieldControl(column)->text();
  // Only two fixed texts reach the statement; the value is bound.
  const std::string sql = column == "NASSTRIBUTO1" ? "update condpagto set condpagto.nasstributo1=:vass"
                                                   : "update condpagto set condpagto.nasstributo=:vass";
  // The statement has no where clause: all rows of condpagto take the value, including those the
  // current search leaves out of the list.
  session.conexao.sele.run(sql, {{"vass", shown}});
  commit();
  // The update went past the dataset, so its rows are read again to show the new value.
  cond.refresh();
  dialogs.message("Atualizado em todas as cond pagtos");
}

}  // namespace lumenar::core
