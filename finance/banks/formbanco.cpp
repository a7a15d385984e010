/*
 * Lets the user list, search, add, edit and delete banks, working directly on the data module's
 * shared banco dataset. The grid and the edit page are bound to the same data source, so the row
 * selected in the list is the one the edit page shows. Searching, starting a new bank, OK and
 * closing the window go through save() first and stop when it refuses, which keeps the pending row
 * from being lost. The posting, searching and deleting themselves are done by helpers shared with
 * the other bank windows.
 */
#include "finance/banks/formbanco.h"

#include "core/data/conexao.h"
#include "core/layout/field_grid.h"
#include "core/registers/search_box.h"
#include "core/window_place.h"
#include "finance/banks/bank_list.h"
#include "finance/banks/replacement.h"
#include "platform/db/dataset.h"
#include "platform/db/sql_text.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/keys.h"

namespace lumenar::finance {
namespace {

// Each pair is the caption offered in listaordem and the column list to sort by; pesquisa() passes
// the chosen caption together with this table.
const db::OrderBy kOrders{{"Nome", "nome"}, {"Codigo", "codigo"}};
constexpr DigitColumn kBankDigits[] = {{"NOSSONUMEROBCO", "Sequencia do Nosso Numero"}};

}  // namespace

TFormbanco::TFormbanco(core::Session& s) : Form(s.app, "TFormbanco"), session(s) {
  design();
  // Cleared at each showing so that the next activation prepares the window again.
  OnShow = [this] { prepared_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  btconsultar.OnClick = [this] { pesquisa(); };
  btnovo.OnClick = [this] { btnovoClick(); };
  bteditar.OnClick = [this] { bteditarClick(); };
  btconsulta.OnClick = [this] { btconsultaClick(); };
  btok.OnClick = [this] { btokClick(); };
  btexcluir.OnClick = [this] { btexcluirClick(); };
  btsair.OnClick = [this] { close(); };
  gridbanco.OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState) {
    if (key != forms::VK_DELETE) return;
    // Zeroed to mark the key as handled, so the grid does not act on Delete as well.
    key = 0;
    btexcluirClick();
  };
}

void TFormbanco::design() {
  core::Tconexao& dm = session.conexao;
  setCaption("Bancos");
  setBounds(18, 190, 800, 415);
  paginas.setAlign(forms::Align::Client);
  tscontroles.setCaption("Controles");
  tsbancos.setCaption("Bancos");
  gridbanco.setBounds(4, 4, 560, 318);
  gridbanco.setRowSelect(true);
  gridbanco.setDataSource(&dm.ds_banco);
  gridbanco.addColumn("CODIGO", "Código", 60);
  gridbanco.addColumn("NOME", "Banco", 360);
  gridbanco.addColumn("CODANTES", "Num. Banco", 90);
  core::designSearchBox(gppesquisa, editpesquisa, btconsultar, gpfiltro, listaordem);
  // A fixed list: the text pesquisa() reads can only be one of the captions from kOrders.
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  placeButtons({{&btnovo, "Novo"},
                {&bteditar, "Editar"},
                {&btconsulta, "Consultar"},
                {&btexcluir, "Excluir"},
                {&btsair, "Sair"}},
               330, 88, 92);

  core::FieldGrid g(tsbancos, dm.ds_banco, 4, 180);
  g.edit("Código", "CODIGO").setReadOnly(true);
  g.edit("Descrição", "NOME", 3);
  g.newRow();
  g.edit("Número do banco", "CODANTES");
  g.edit("Sequencia do Nosso Numero", "NOSSONUMEROBCO");
  g.newRow();
  btok.setCaption("OK");
  g.place({}, btok);
}

// Once per showing: the windows this one opens must not reset it when they close.
void TFormbanco::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  core::placeBesideMenu(*this);
  paginas.setActivePage(&tscontroles);
  listaordem.items().assign(kOrders.captions());
  listaordem.setItemIndex(0);
  db::DataSet& d = session.conexao.banco;
  // A dataset that is already open is left as it is, rows and position included.
  if (!d.active()) d.open();
  btexcluir.setEnabled(userMay(session, "O002"));
  editpesquisa.setFocus();
}

// The counter is checked before posting, and a refusal there means postList is not reached.
// Callers must treat false as "stay on this record".
bool TFormbanco::save() {
  db::DataSet& d = session.conexao.banco;
  return countersAccepted(session, d, kBankDigits, "NOSSONUMEROBCO") && postList(session, d);
}

bool TFormbanco::pesquisa() {
  if (!save()) return false;
  return searchByName(session, session.conexao.banco, "banco", editpesquisa.text(), kOrders, listaordem.text());
}

void TFormbanco::btnovoClick() {
  db::DataSet& d = session.conexao.banco;
  // Must come before append(), which would otherwise move off a row still being edited.
  if (!save()) return;
  if (!d.active()) d.open();
  d.append();
  showRecordPage(*this, paginas, tsbancos);
}

void TFormbanco::bteditarClick() {
  if (currentCode(session.conexao.banco) == 0) return;
  paginas.setActivePage(&tsbancos);
}

void TFormbanco::btconsultaClick() {
  if (currentCode(session.conexao.banco) == 0) return;
  paginas.setActivePage(&tsbancos);
  // Consulting opens the same page as editing; only the focus differs, starting on OK instead of
  // in a field.
  btok.setFocus();
}

void TFormbanco::btokClick() {
  if (!save()) return;
  paginas.setActivePage(&tscontroles);
}

void TFormbanco::btexcluirClick() {
  // save is handed over as a callback, so the shared deletion can settle a pending edit of this
  // window itself.
  deleteCurrent(session, session.conexao.banco, BankRegister::Banco, [this] { return save(); });
}

void TFormbanco::FormCloseQuery(bool& canClose) {
  if (!save()) canClose = false;
}

void TFormbanco::FormClose() { closeList(session, session.conexao.banco); }

}  // namespace lumenar::finance
