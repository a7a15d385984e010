/*
 * Keeps the diary of contacts with clients: it lists entries, opens one for writing, deletes,
 * searches and prints them. Reading and writing go through different datasets: ocorre holds the
 * list, while the entry being written sits alone in the ocorrencia dataset shared through the
 * session's connection. Two sets of controls lie on the same spot, one bound to each dataset, and
 * showEditSet() picks which is seen. Handlers that load another entry or search again call
 * settle() first, since it ends a pending edit by posting and committing it or by dropping it.
 */
#include "registrations/clients/cliente_contatos.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/lock_retry.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/clients/cliente_layout.h"
#include "registrations/clients/formcliente.h"

namespace lumenar::registrations {
namespace {

// The order of the tables matters. Both have CODIGO and NOME, and the rest of the code takes the
// plain names as the entry's and NOME1 as the client's. The join also leaves out an entry whose
// client no longer exists.
constexpr const char* kEntries =
    "select * from OCORRENCIAS,clientes where ocorrencias.tipo='Cli' and ocorrencias.colaborador=:vfor and "
    "ocorrencias.colaborador=clientes.codigo order by ocorrencias.data desc,ocorrencias.hora desc";
// Loads a single entry for writing. With code 0 it serves novo() as an open dataset to append to.
constexpr const char* kOneEntry = "select * from ocorrencias where codigo=:vcod";
// Key that "L" puts in the seller lookup. pesquisa() has no special case for it and skips the
// seller only when the lookup shows no text, so no row of vendedor may have COD 99999.
constexpr std::int64_t kAllSellers = 99999;

bool editing(db::DataSet& d) {
  return d.active() && (d.state() == db::DataSetState::Insert || d.state() == db::DataSetState::Edit);
}

// A new entry nobody wrote in goes: blank text, and the follow-up date and
// the status as "Novo" set them. One whose "Agendamento" or status was
// chosen is a follow-up, kept with or without text.
bool untouchedNewEntry(db::DataSet& entry) {
  // An existing entry is never dropped, even when its text was erased; only an insert can be.
  if (entry.state() != db::DataSetState::Insert) return false;
  if (entry.fieldByName("OBS").asString().find_first_not_of(" \r\n\t") != std::string::npos) return false;
  const db::Field& agenda = entry.fieldByName("AGENDA");
  const db::Field& data = entry.fieldByName("DATA");
  // The follow-up date is compared with the entry's own date, not with today, so an entry begun
  // before midnight and left after it still counts as untouched. A cleared follow-up date counts
  // as a choice and keeps the entry.
  return !agenda.isNull() && !data.isNull() && agenda.asDate() == data.asDate() &&
         entry.fieldByName("BAIXA").asString() == "P";
}

}  // namespace

// Builds the controls, lays them out and wires the buttons. The handlers capture this, so the
// object must stay at its address as long as the controls can fire.
ClienteContatos::ClienteContatos(TFormcliente& f)
    : form(f),
      ocorre(f.session.conexao.IB_TVKTAB, "ocorre"),
      qvendobs(f.session.conexao.IB_TVKTAB, "qvendobs"),
      gridocorre(f.tscontatos, "gridocorre"),
      DBMemo2(f.tscontatos, "DBMemo2"),
      DBMemo3(f.tscontatos, "DBMemo3"),
      opcoesbd(f.tscontatos, "opcoesbd"),
      opcoesqu(f.tscontatos, "opcoesqu"),
      dtagendabd(f.tscontatos, "dtagendabd"),
      dtagendaqu(f.tscontatos, "dtagendaqu"),
      btnovo(f.tscontatos, "btnovo"),
      bteditar(f.tscontatos, "bteditar"),
      btconcluir(f.tscontatos, "btconcluir"),
      btexcluir(f.tscontatos, "btexcluir"),
      btatual(f.tscontatos, "btatual"),
      btpesquisa(f.tscontatos, "btpesquisa"),
      btlimpavend(f.tscontatos, "btlimpavend"),
      bthistorico(f.tscontatos, "bthistorico"),
      opcoespesq(f.tscontatos, "opcoespesq"),
      opdata(f.tscontatos, "opdata"),
      opagenda(f.tscontatos, "opagenda"),
      dtini(f.tscontatos, "dtini"),
      dtfim(f.tscontatos, "dtfim"),
      agini(f.tscontatos, "agini"),
      agfim(f.tscontatos, "agfim"),
      lvendobs(f.tscontatos, "lvendobs"),
      vendobs(f.tscontatos, "vendobs") {
  core::Tconexao& dm = f.session.conexao;
  f.tscontatos.setCaption("Contatos Obs");
  ocorre.setSql(kEntries);
  qvendobs.setSql("select * from vendedor order by nome");
  gridocorre.setBounds(4, 4, 560, 244);
  gridocorre.setDataSource(&qocorre);
  gridocorre.setRowSelect(true);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"BAIXA", "Sts", 28}, {"AGENDA", "Agenda", 72}, {"DATA", "Data", 72}, {"HORA", "Hora", 56},
      {"NOME1", "Cliente", 140}, {"OBS", "Obs", 200}, {"BAIXA", "Bx", 28}, {"NOME", "Usuário", 90}};
  for (const auto& [field, title, width] : columns) gridocorre.addColumn(field, title, width);

  // Both sets share one place; only one shows at a time.
  for (auto [memo, status, agenda, source] : {std::tuple{&DBMemo2, &opcoesbd, &dtagendabd, &dm.ds_ocorrencia},
                                              std::tuple{&DBMemo3, &opcoesqu, &dtagendaqu, &qocorre}}) {
    memo->setBounds(570, 4, 240, 150);
    memo->setDataSource(source);
    memo->setDataField("OBS");
    memo->setMaxLength(200);
    status->setBounds(570, 160, 120, layout::kEditHeight);
    status->setStyle(forms::ComboStyle::DropDownList);
    // The column holds only the first letter of the label: P, C or I. novo(), untouchedNewEntry()
    // and pesquisa() rely on those letters, so a new label needs an initial of its own.
    status->setStoreFirstChar(true);
    status->items().assign({"Pendente", "Concluído", "Inativo"});
    status->setDataSource(source);
    status->setDataField("BAIXA");
    agenda->setBounds(700, 160, 110, layout::kEditHeight);
    agenda->setDataSource(source);
    agenda->setDataField("AGENDA");
  }
  // The view set only mirrors the list's row; changes go through the edit set.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&DBMemo3, &opcoesqu, &dtagendaqu}) c->setEnabled(false);
  showEditSet(false);

  const std::pair<forms::Button*, const char*> buttons[] = {{&btnovo, "Novo"},       {&bteditar, "Editar"},
                                                            {&btconcluir, "Concluir"}, {&btexcluir, "Excluir"},
                                                            {&btatual, "Atual"},     {&btpesquisa, "Pesquisa"}};
  int left = 570;
  int top = 188;
  for (const auto& [button, caption] : buttons) {
    button->setCaption(caption);
    button->setBounds(left, top, 76, 25);
    left += 80;
    // Three buttons fit in a row, at 570, 650 and 730. The next position, 810, passes 740, so the
    // fourth button starts again at 570, 30 lower.
    if (left > 740) {
      left = 570;
      top += 30;
    }
  }
  opcoespesq.setBounds(4, 262, 110, layout::kEditHeight);
  opcoespesq.setStyle(forms::ComboStyle::DropDownList);
  // pesquisa() filters by the first letter of these labels and compares "Geral" by its full text,
  // so rewording one changes the search.
  opcoespesq.items().assign({"Pendentes", "Concluídos", "Inativos", "Geral"});
  opcoespesq.setItemIndex(0);
  opdata.setCaption("Data");
  opdata.setBounds(120, 264, 50, 17);
  dtini.setBounds(172, 262, 96, layout::kEditHeight);
  dtfim.setBounds(272, 262, 96, layout::kEditHeight);
  opagenda.setCaption("Agenda");
  opagenda.setBounds(120, 290, 60, 17);
  agini.setBounds(182, 288, 96, layout::kEditHeight);
  agfim.setBounds(282, 288, 96, layout::kEditHeight);
  layout::labelled(lvendobs, vendobs, 384, 250, 150, "Vendedor");
  vendobs.setListSource(&dsvendobs);
  vendobs.setKeyField("COD");
  vendobs.setListField("NOME");
  btlimpavend.setCaption("L");
  btlimpavend.setHint("Todos os vendedores");
  btlimpavend.setBounds(538, 262, 22, 22);
  bthistorico.setCaption("Imprimir");
  bthistorico.setHint("Histórico de atendimentos");
  bthistorico.setBounds(4, 316, 84, 30);

  btnovo.OnClick = [this] { novo(); };
  bteditar.OnClick = [this] { editar(); };
  // There is no save button: leaving the text saves the entry. A button pressed while writing may
  // find the entry already settled, which settle() accepts.
  DBMemo2.OnExit = [this] { salvar(); };
  btconcluir.OnClick = [this] { concluir(); };
  btexcluir.OnClick = [this] { excluir(); };
  btatual.OnClick = [this] { atual(); };
  btpesquisa.OnClick = [this] { pesquisa(); };
  btlimpavend.OnClick = [this] { vendobs.setKeyValue(kAllSellers); };
  gridocorre.OnDblClick = [this] { dblClick(); };
  bthistorico.OnClick = [this] { imprimir(); };
  f.later.contatos = [this] { show(); };
}

void ClienteContatos::resetDates() {
  for (forms::DateTimePicker* d : {&dtini, &dtfim, &agini, &agfim}) d->setDate(today());
}

// Switches visibility only; a pending entry is neither posted nor dropped here.
void ClienteContatos::showEditSet(bool edit) {
  for (forms::Control* c : std::initializer_list<forms::Control*>{&DBMemo2, &opcoesbd, &dtagendabd}) c->setVisible(edit);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&DBMemo3, &opcoesqu, &dtagendaqu})
    c->setVisible(!edit);
}

void ClienteContatos::listClient() {
  ocorre.close();
  // pesquisa() puts its own text in this same query, so the client's statement is set again before
  // vfor is bound.
  ocorre.setSql(kEntries);
  ocorre.paramByName("vfor").setValue(form.loadedCode_);
  ocorre.open();
}

void ClienteContatos::show() {
  qvendobs.close();
  qvendobs.open();
  listClient();
  showEditSet(false);
}

void ClienteContatos::novo() {
  db::DataSet& entry = form.session.conexao.ocorrencia;
  // The shared dataset is about to be closed and reused, so a pending entry has to be settled
  // first.
  settle();
  if (form.loadedCode_ == 0) return;
  entry.close();
  entry.setSql(kOneEntry);
  entry.setParam("vcod", std::int64_t{0});
  entry.open();
  entry.append();
  // untouchedNewEntry() recognizes an untouched entry by these defaults: DATA equal to AGENDA, and
  // BAIXA "P". Change them in both places.
  entry.fieldByName("DATA").setAsDate(today());
  entry.fieldByName("HORA").setAsTime(timeNow());
  entry.fieldByName("AGENDA").setAsDate(today());
  entry.fieldByName("TIPO").setAsString("Cli");
  entry.fieldByName("BAIXA").setAsString("P");
  // Without an open user record the entry is still created, with a blank user name.
  db::Query* user = form.session.frmfuncoes ? &form.session.frmfuncoes->fusuario : nullptr;
  entry.fieldByName("NOME").setAsString(user && user->active() && !user->isEmpty() ? user->fieldByName("NOME").asString()
                                                                                  : std::string());
  entry.fieldByName("COLABORADOR").setAsInteger(form.loadedCode_);
  showEditSet(true);
  DBMemo2.setFocus();
}

void ClienteContatos::editar() {
  if (!ocorre.active() || ocorre.isEmpty()) return;
  // settle() does not reread the list, so the CODIGO read below is still that of the row ocorre
  // stands on.
  settle();
  db::DataSet& entry = form.session.conexao.ocorrencia;
  entry.close();
  entry.setSql(kOneEntry);
  entry.setParam("vcod", ocorre.fieldByName("CODIGO").asInt64());
  entry.open();
  showEditSet(true);
  DBMemo2.setFocus();
}

// Does nothing when no edit is pending, so it can be called repeatedly and from any handler.
void ClienteContatos::settle() {
  db::DataSet& entry = form.session.conexao.ocorrencia;
  if (!editing(entry)) return;
  if (untouchedNewEntry(entry)) {
    entry.cancel();
    return;
  }
  entry.post();
  // A retaining commit makes the entry permanent without ending the transaction context the open
  // list is read in.
  form.session.conexao.IB_TVKTAB.commitRetaining();
}

void ClienteContatos::salvar() {
  settle();
  // Rereads the list to include the saved entry. This also replaces a search result with the
  // loaded client's entries.
  listClient();
  showEditSet(false);
}

void ClienteContatos::concluir() {
  const int row = ocorre.active() ? ocorre.recNo() : 0;
  settle();
  listClient();
  // The row is kept within the reread list: row 5 of a list that now has 4 goes to 4, and 0, from
  // a list that was closed, goes to 1.
  if (!ocorre.isEmpty()) ocorre.setRecNo(std::min(std::max(row, 1), ocorre.recordCount()));
  showEditSet(false);
  form.session.app.dialogs().message("Concluido a observação");
}

void ClienteContatos::excluir() {
  if (!ocorre.active() || ocorre.isEmpty()) return;
  forms::Dialogs& dialogs = form.session.app.dialogs();
  if (form.userFlag("O002") != "S") return dialogs.message("Opção não permitida");
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  const int row = ocorre.recNo();
  db::Transaction& tr = form.session.conexao.IB_TVKTAB;
  // The unit returns an empty text on success and the message otherwise. CODIGO is read inside it,
  // so the list must stay on the chosen row until it has run.
  const std::string failure = db::runCommittedUnit(tr, [&] {
    db::execute(tr, "delete from ocorrencias where ocorrencias.codigo=:vcod",
                {{"vcod", ocorre.fieldByName("CODIGO").asInt64()}});
  });
  if (!failure.empty()) return dialogs.message(failure);
  listClient();
  // The row was at least 1, as the list was not empty, so only the upper end is limited: deleting
  // row 7 of 7 leaves the list on 6.
  if (!ocorre.isEmpty()) ocorre.setRecNo(std::min(row, ocorre.recordCount()));
}

void ClienteContatos::atual() {
  settle();
  listClient();
  showEditSet(false);
}

// Searches the entries of all clients, not just the loaded one. Each condition adds its SQL and
// its values together, so the parameters bound at the end are exactly those named in the
// statement.
void ClienteContatos::pesquisa() {
  settle();
  std::string sql =
      "select * from OCORRENCIAS,clientes where ocorrencias.tipo='Cli' and ocorrencias.colaborador=clientes.codigo ";
  db::NamedValues params;
  const db::Value seller = vendobs.keyValue();
  if (!vendobs.text().empty() && !db::isNull(seller)) {
    sql += " and clientes.vendedor=:vvend";
    params.push_back({"vvend", db::toInt64(seller)});
  }
  if (opdata.checked()) {
    sql += " and ocorrencias.data>=:vdti and ocorrencias.data<=:vdtf ";
    params.push_back({"vdti", dtini.date()});
    params.push_back({"vdtf", dtfim.date()});
  }
  if (opagenda.checked()) {
    // Entries without a follow-up date pass the range too: for 1 to 5 May, one dated 3 May and one
    // with no date are listed, one dated 6 May is not. The outer parentheses keep the "or" from
    // undoing the other conditions.
    sql += " and (( ocorrencias.agenda>=:vagi and ocorrencias.agenda<=:vagf) or (ocorrencias.agenda is null)) ";
    params.push_back({"vagi", agini.date()});
    params.push_back({"vagf", agfim.date()});
  }
  const std::string status = opcoespesq.text();
  if (status != "Geral" && !status.empty()) {
    sql += "and ocorrencias.baixa=:vbai ";
    // "Concluídos" becomes "C", the letter stored in BAIXA; "Geral" adds no condition.
    params.push_back({"vbai", status.substr(0, 1)});
  }
  sql += " order by ocorrencias.data desc,ocorrencias.hora desc";
  ocorre.close();
  ocorre.setSql(sql);
  for (auto& [name, value] : params) ocorre.paramByName(name).setValue(value);
  ocorre.open();
  showEditSet(false);
}

void ClienteContatos::dblClick() {
  if (!ocorre.active() || ocorre.isEmpty()) return;
  // The client's code is copied before the pending entry is settled and the window moves to
  // another page and client.
  const std::int64_t code = ocorre.fieldByName("COLABORADOR").asInt64();
  settle();
  form.framecliente.setActivePageIndex(TFormcliente::kControle);
  form.frameclienteChange();
  form.editpesquisa.clear();
  form.Edit1.setText(std::to_string(code));
  form.pesqclie();
}

void ClienteContatos::imprimir() {
  core::Session& s = form.session;
  core::ClientLayoutPrint print;
  // The print receives the page's own query, so it covers what the list currently holds, a search
  // result included. The title takes the client's name from the row the list stands on and has
  // none when the list is empty.
  print.query = &ocorre;
  print.source = &qocorre;
  print.labels["tithist"] = "Histórico de atendimentos " +
                            (ocorre.active() && !ocorre.isEmpty() ? ocorre.fieldByName("NOME1").asString() : std::string());
  core::callWindow(s, s.reports.historicocli, print);
}

}  // namespace lumenar::registrations
